#include "platform/database.h"

#include <fcntl.h>
#include <sqlite3.h>
#include <unistd.h>

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QUuid>
#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cerrno>
#include <cstring>
#include <limits>
#include <optional>
#include <string>
#include <string_view>
#include <vector>
#ifdef __SSE2__
#include <emmintrin.h>
#endif

#include "platform/copied_attributes.h"
#include "platform/database_locks.h"
#include "platform/kept_attributes.h"
#include "platform/link_chain.h"
#include "platform/safe_write.h"
#include "platform/steady_read.h"

namespace platform {

namespace {

QString sqliteMessage(sqlite3* db, int rc) {
  const int code = db ? sqlite3_extended_errcode(db) : rc;
  const QString file = db ? QString::fromUtf8(sqlite3_db_filename(db, "main")) : QString();
  // SQLite's own words ("attempt to write a readonly database") do not say that the file
  // this connection opened is gone: another program (another Vantor2 compacting it, say)
  // put a new file in its place, and only a new start reaches that one.
  if (code == SQLITE_READONLY_DBMOVED)
    return QStringLiteral("The database file %1 was replaced by another program while it was open here (another "
                          "Vantor2 may have compacted it), so nothing more can be saved to it. Close Vantor2 and "
                          "start it again to work with the new file.")
        .arg(file);
  if (code == SQLITE_READONLY)
    return QStringLiteral("The database file %1 is read-only (%2). Make the file and its folder writable, then try "
                          "again.")
        .arg(file, QString::fromUtf8(sqlite3_errmsg(db)));
  return QString::fromUtf8(db ? sqlite3_errmsg(db) : sqlite3_errstr(rc));
}

// --- Unicode case-blind text -------------------------------------------------------

bool isAscii(const unsigned char* s, int len) {
  for (int i = 0; i < len; ++i)
    if (s[i] >= 0x80) return false;
  return true;
}

unsigned char asciiFold(unsigned char c) { return c >= 'A' && c <= 'Z' ? c + ('a' - 'A') : c; }

// Works on the UTF-8 the files store, so SQLite converts nothing. Equal bytes, and ASCII
// bytes equal when folded, are passed over in place; from the first code point where the
// texts differ otherwise, the rest of both is compared as Unicode case-folded text, which
// orders exactly as a whole comparison would (folding maps one code point to one).
// Passing identical bytes keeps names that share a non-ASCII start, as whole libraries of
// one script do, from being decoded at every comparison.
int collateNoCaseU(void*, int len1, const void* s1, int len2, const void* s2) {
  const auto* a = static_cast<const unsigned char*>(s1);
  const auto* b = static_cast<const unsigned char*>(s2);
  const int common = len1 < len2 ? len1 : len2;
  int i = 0;
  for (; i < common; ++i) {
    if (a[i] == b[i]) continue;
    if (a[i] >= 0x80 || b[i] >= 0x80) {
      // Back to the start of the code point the difference lies in; the bytes before it
      // are identical, so both texts share that boundary.
      while (i > 0 && (a[i] & 0xC0) == 0x80) --i;
      break;
    }
    const unsigned char x = asciiFold(a[i]);
    const unsigned char y = asciiFold(b[i]);
    if (x != y) return x < y ? -1 : 1;
  }
  if (i == common && (i == len1 || i == len2)) return len1 == len2 ? 0 : (len1 < len2 ? -1 : 1);
  const QString restA = QString::fromUtf8(reinterpret_cast<const char*>(a + i), len1 - i);
  const QString restB = QString::fromUtf8(reinterpret_cast<const char*>(b + i), len2 - i);
  return restA.compare(restB, Qt::CaseInsensitive);
}

QString valueText(sqlite3_value* v) {
  const auto* data = reinterpret_cast<const char*>(sqlite3_value_text(v));
  return QString::fromUtf8(data, sqlite3_value_bytes(v));
}

void resultText(sqlite3_context* ctx, const QString& s) {
  const QByteArray utf8 = s.toUtf8();
  sqlite3_result_text(ctx, utf8.constData(), static_cast<int>(utf8.size()), SQLITE_TRANSIENT);
}

struct LikeToken {
  enum Kind { Literal, AnyOne, AnySequence } kind;
  char32_t ch;
};

// A pattern compiled once per statement: its case-folded tokens, and the escape it was
// compiled with.
struct LikePattern {
  std::vector<LikeToken> tokens;
  std::optional<char32_t> escape;
  // The longest run of literal ASCII characters, letters folded to lower case. A text
  // that matches holds the run: each of its characters decodes from its own byte (a
  // letter in either case), except that "s" and "k" also come from the two characters
  // outside ASCII that fold into an ASCII letter, the long s and the Kelvin sign. A text
  // without the run (and without those two, where they count) is refused before it is
  // decoded: most texts of a search are.
  std::string anchor;
  bool anchorHasLetter = false;
  bool anchorFoldsFromOthers = false;  // the run holds an "s" or a "k"
  bool matchesEmpty = true;  // only "%" tokens: the empty text matches
  // The pattern ends in an escape with nothing after it: as in SQLite's own LIKE, no text
  // matches it, the empty text included.
  bool matchesNothing = false;
};

// The escape is recognised as SQLite recognises it: by the character itself, not by its
// folded form (with the escape "A", an "a" of the pattern is a letter like any other), and
// before "%" and "_" (an escape "%" makes "%" no wildcard). Literals are case-folded.
LikePattern compileLike(const QString& pattern, std::optional<char32_t> escape) {
  const QList<uint> pat = pattern.toUcs4();
  LikePattern compiled{{}, escape, {}, true};
  for (qsizetype i = 0; i < pat.size(); ++i) {
    const char32_t c = pat[i];
    if (escape && c == *escape) {
      if (i + 1 == pat.size()) {
        compiled.matchesNothing = true;
        break;
      }
      compiled.tokens.push_back({LikeToken::Literal, QChar::toCaseFolded(char32_t(pat[++i]))});
    } else if (c == U'%') {
      compiled.tokens.push_back({LikeToken::AnySequence, 0});
    } else if (c == U'_') {
      compiled.tokens.push_back({LikeToken::AnyOne, 0});
    } else {
      compiled.tokens.push_back({LikeToken::Literal, QChar::toCaseFolded(c)});
    }
  }
  std::string run;
  for (const LikeToken& token : compiled.tokens) {
    if (token.kind != LikeToken::AnySequence) compiled.matchesEmpty = false;
    if (token.kind == LikeToken::Literal && token.ch < 0x80) {
      run.push_back(char(token.ch));
      if (run.size() > compiled.anchor.size()) compiled.anchor = run;
    } else {
      run.clear();
    }
  }
  for (const char c : compiled.anchor) {
    if (c >= 'a' && c <= 'z') compiled.anchorHasLetter = true;
    if (c == 's' || c == 'k') compiled.anchorFoldsFromOthers = true;
  }
  return compiled;
}

// "%" matches any run of characters, "_" any one; the escape character makes the next
// pattern character literal. Greedy matching with one backtrack point keeps this linear in
// practice and never recursive. `str` is the case-folded text.
template <typename Char>
bool matchLike(const std::vector<LikeToken>& tokens, const Char* str, size_t n) {
  const size_t none = static_cast<size_t>(-1);
  size_t p = 0, t = 0, starP = none, starT = 0;
  while (t < n) {
    if (p < tokens.size() && (tokens[p].kind == LikeToken::AnyOne ||
                              (tokens[p].kind == LikeToken::Literal && tokens[p].ch == char32_t(str[t])))) {
      ++p;
      ++t;
    } else if (p < tokens.size() && tokens[p].kind == LikeToken::AnySequence) {
      starP = p++;
      starT = t;
    } else if (starP != none) {
      p = starP + 1;
      t = ++starT;
    } else {
      return false;
    }
  }
  while (p < tokens.size() && tokens[p].kind == LikeToken::AnySequence) ++p;
  return p == tokens.size();
}

// Decodes well-formed UTF-8 straight into case-folded code points, into a buffer reused
// from row to row. Folding text maps each code point to one, without regard to its
// neighbours, so this gives what decoding and folding the whole text gives. Returns false
// for what it does not vouch for (a malformed or overlong sequence, an encoded surrogate,
// a byte order mark, which decoding may drop); the caller then takes the general way.
bool foldUtf8(const unsigned char* s, int len, std::u32string& out) {
  out.clear();
  for (int i = 0; i < len;) {
    const unsigned char b = s[i];
    if (b < 0x80) {
      out.push_back(asciiFold(b));
      ++i;
      continue;
    }
    char32_t c;
    int more;
    if (b >= 0xC2 && b <= 0xDF) {
      c = b & 0x1F;
      more = 1;
    } else if (b >= 0xE0 && b <= 0xEF) {
      c = b & 0x0F;
      more = 2;
    } else if (b >= 0xF0 && b <= 0xF4) {
      c = b & 0x07;
      more = 3;
    } else {
      return false;
    }
    if (len - i <= more) return false;
    for (int k = 1; k <= more; ++k) {
      if ((s[i + k] & 0xC0) != 0x80) return false;
      c = (c << 6) | (s[i + k] & 0x3F);
    }
    if ((more == 2 && c < 0x800) || (more == 3 && (c < 0x10000 || c > 0x10FFFF)) || (c >= 0xD800 && c <= 0xDFFF) ||
        c == 0xFEFF)
      return false;
    out.push_back(QChar::toCaseFolded(c));
    i += more + 1;
  }
  return true;
}

// Whether two byte runs are equal, compared inline eight bytes at a time: the texts are
// short, and a library call per comparison costs more than comparing.
bool sameBytes(const char* a, const char* b, size_t n) {
  for (; n >= 8; a += 8, b += 8, n -= 8) {
    quint64 x, y;
    std::memcpy(&x, a, 8);
    std::memcpy(&y, b, 8);
    if (x != y) return false;
  }
  for (; n > 0; ++a, ++b, --n)
    if (*a != *b) return false;
  return true;
}

// Calls Verify(position) for every position from which the byte pair (First, Second)
// may start, ORing each byte with Mask first (0x20 finds an ASCII letter in either case,
// among a few other bytes), until Verify answers true; whether one did. Sixteen positions
// are looked at a time: the texts are short, and most hold no such pair at all.
template <class Verify>
bool anyPairStart(const unsigned char* bytes, size_t len, unsigned char First, unsigned char Second,
                  unsigned char Mask, Verify verify) {
  if (len < 2) return false;
  const size_t last = len - 2;  // the last position a pair may start at
  size_t i = 0;
#ifdef __SSE2__
  const __m128i mask = _mm_set1_epi8(char(Mask));
  const __m128i first = _mm_set1_epi8(char(First | Mask));
  const __m128i second = _mm_set1_epi8(char(Second | Mask));
  for (; i + 16 <= last + 1; i += 16) {
    const __m128i a = _mm_or_si128(_mm_loadu_si128(reinterpret_cast<const __m128i*>(bytes + i)), mask);
    const __m128i b = _mm_or_si128(_mm_loadu_si128(reinterpret_cast<const __m128i*>(bytes + i + 1)), mask);
    unsigned hits = unsigned(_mm_movemask_epi8(_mm_and_si128(_mm_cmpeq_epi8(a, first), _mm_cmpeq_epi8(b, second))));
    while (hits) {
      if (verify(i + size_t(__builtin_ctz(hits)))) return true;
      hits &= hits - 1;
    }
  }
#endif
  for (; i <= last; ++i)
    if ((bytes[i] | Mask) == (First | Mask) && (bytes[i + 1] | Mask) == (Second | Mask) && verify(i)) return true;
  return false;
}

// Whether the bytes hold the run: exactly, or (AnyCase) with its letters, folded to lower
// case, in either case.
bool holdsRun(const unsigned char* bytes, size_t len, const std::string& run, bool AnyCase) {
  if (run.size() > len) return false;
  const auto* r = reinterpret_cast<const unsigned char*>(run.data());
  if (run.size() == 1) {
    for (size_t i = 0; i < len; ++i)
      if ((AnyCase ? asciiFold(bytes[i]) : bytes[i]) == r[0]) return true;
    return false;
  }
  const size_t lastStart = len - run.size();
  return anyPairStart(bytes, len, r[0], r[1], AnyCase ? 0x20 : 0x00, [&](size_t p) {
    if (p > lastStart) return false;
    if (!AnyCase) return sameBytes(reinterpret_cast<const char*>(bytes + p), run.data(), run.size());
    for (size_t k = 0; k < run.size(); ++k)
      if (asciiFold(bytes[p + k]) != r[k]) return false;
    return true;
  });
}

// Whether the text holds the long s (U+017F, C5 BF) or the Kelvin sign (U+212A, E2 84 AA),
// the only characters outside ASCII that fold into an ASCII letter ("s" and "k").
bool holdsLetterFoldingIntoAscii(const unsigned char* bytes, size_t len) {
  return anyPairStart(bytes, len, 0xC5, 0xBF, 0x00, [](size_t) { return true; }) ||
         anyPairStart(bytes, len, 0xE2, 0x84, 0x00, [&](size_t p) { return p + 2 < len && bytes[p + 2] == 0xAA; });
}

// Whether the text may match, judged from its bytes: false when it lacks the pattern's run.
bool mayHoldAnchor(const LikePattern& pattern, const unsigned char* bytes, size_t len) {
  if (pattern.anchor.empty()) return true;
  if (!pattern.anchorHasLetter) return holdsRun(bytes, len, pattern.anchor, false);
  if (holdsRun(bytes, len, pattern.anchor, true)) return true;
  return pattern.anchorFoldsFromOthers && holdsLetterFoldingIntoAscii(bytes, len);
}

bool likeMatchText(const LikePattern& pattern, const unsigned char* bytes, int len) {
  if (pattern.matchesNothing) return false;
  if (len <= 0) return pattern.matchesEmpty;
  if (!mayHoldAnchor(pattern, bytes, size_t(len))) return false;
  if (isAscii(bytes, len)) {
    // ASCII folds byte by byte: no conversion at all for the common case.
    thread_local std::string folded;
    folded.resize(size_t(len));
    for (int i = 0; i < len; ++i) folded[size_t(i)] = char(asciiFold(bytes[i]));
    return matchLike(pattern.tokens, reinterpret_cast<const unsigned char*>(folded.data()), folded.size());
  }
  // Other text is folded as it is decoded: no string built per row.
  thread_local std::u32string decoded;
  if (foldUtf8(bytes, len, decoded)) return matchLike(pattern.tokens, decoded.data(), decoded.size());
  const QList<uint> str = QString::fromUtf8(reinterpret_cast<const char*>(bytes), len).toCaseFolded().toUcs4();
  return matchLike(pattern.tokens, str.constData(), size_t(str.size()));
}

// The bytes of a text that LIKE reads: SQLite's own LIKE reads its pattern, text and escape
// as C strings, so each ends at its first NUL.
int likeBytes(sqlite3_value* v, const unsigned char* text) {
  const int bytes = sqlite3_value_bytes(v);
  const void* nul = text ? std::memchr(text, 0, size_t(bytes)) : nullptr;
  return nul ? int(static_cast<const unsigned char*>(nul) - text) : bytes;
}

constexpr const char* kEscapeError = "ESCAPE expression must be a single character";

// The character of an ESCAPE text, or nullopt when the text (up to its first NUL, as SQLite
// reads it) is not one character.
std::optional<char32_t> escapeCharacter(sqlite3_value* v, const unsigned char* text) {
  const QList<uint> e = QString::fromUtf8(reinterpret_cast<const char*>(text), likeBytes(v, text)).toUcs4();
  if (e.size() != 1) return std::nullopt;
  return char32_t(e.front());
}

// The compiled pattern of a pattern text and escape text (nullptr: none), or nullptr after
// setting the error of an escape that is not one character. The last pattern compiled is
// kept with its texts: one search compares one pattern with many columns of many rows, and
// comparing the texts is cheaper than SQLite's per-call-site lookup, which walks every LIKE
// of the statement, and far cheaper than decoding the escape again at every call.
const LikePattern* cachedLike(sqlite3_context* ctx, sqlite3_value* patternValue, const unsigned char* patternText,
                              sqlite3_value* escapeValue, const unsigned char* escapeText) {
  struct LastPattern {
    std::string text;
    std::string escapeText;
    bool hasEscape = false;
    LikePattern compiled;
    bool valid = false;
  };
  thread_local LastPattern last;
  const std::string_view pattern(reinterpret_cast<const char*>(patternText),
                                 size_t(likeBytes(patternValue, patternText)));
  const std::string_view escapeBytes =
      escapeText
          ? std::string_view(reinterpret_cast<const char*>(escapeText), size_t(likeBytes(escapeValue, escapeText)))
          : std::string_view();
  if (last.valid && last.hasEscape == (escapeText != nullptr) && last.text.size() == pattern.size() &&
      last.escapeText.size() == escapeBytes.size() && sameBytes(last.text.data(), pattern.data(), pattern.size()) &&
      sameBytes(last.escapeText.data(), escapeBytes.data(), escapeBytes.size()))
    return &last.compiled;
  std::optional<char32_t> escape;
  if (escapeText && !(escape = escapeCharacter(escapeValue, escapeText))) {
    sqlite3_result_error(ctx, kEscapeError, -1);
    return nullptr;
  }
  last.valid = false;
  last.compiled = compileLike(QString::fromUtf8(pattern.data(), qsizetype(pattern.size())), escape);
  last.text.assign(pattern);
  last.escapeText.assign(escapeBytes);
  last.hasEscape = escapeText != nullptr;
  last.valid = true;
  return &last.compiled;
}

// A value's text, or nullptr for NULL. Only a NULL value has no text (or one memory ran
// out for, which its type tells apart): the text is taken at once, the type asked only then.
const unsigned char* textOrNull(sqlite3_value* v, bool& isNull) {
  const unsigned char* text = sqlite3_value_text(v);
  isNull = !text && sqlite3_value_type(v) == SQLITE_NULL;
  return text;
}

// Whether the pattern (its text taken already) is longer than the connection lets a LIKE
// pattern be, as SQLite's own LIKE says, which then refuses it with this error.
bool patternTooLong(sqlite3_context* ctx, sqlite3_value* pattern) {
  if (sqlite3_value_bytes(pattern) <= sqlite3_limit(sqlite3_context_db_handle(ctx), SQLITE_LIMIT_LIKE_PATTERN_LENGTH, -1))
    return false;
  sqlite3_result_error(ctx, "LIKE or GLOB pattern too complex", -1);
  return true;
}

// One "Text LIKE Pattern [ESCAPE Escape]" as SQLite's own LIKE answers it, checked in its
// order: a blob on either side matches nothing where this SQLite was built so (Debian's is),
// a pattern longer than the connection's limit is an error, a NULL escape gives NULL, an
// escape that is not one character is an error, a NULL pattern or text gives NULL; only then
// are they compared. `compiled` keeps the pattern compiled for the next text of one call.
enum class LikeAnswer { NoMatch, Match, Null, Error };

LikeAnswer likeOne(sqlite3_context* ctx, sqlite3_value* patternValue, sqlite3_value* textValue,
                   sqlite3_value* escapeValue, const LikePattern*& compiled) {
  static const bool blobsMatchNothing = sqlite3_compileoption_used("LIKE_DOESNT_MATCH_BLOBS") != 0;
  if (blobsMatchNothing &&
      (sqlite3_value_type(patternValue) == SQLITE_BLOB || sqlite3_value_type(textValue) == SQLITE_BLOB))
    return LikeAnswer::NoMatch;
  bool patternNull = false, textNull = false, escapeNull = false;
  const unsigned char* patternText = textOrNull(patternValue, patternNull);
  if (patternTooLong(ctx, patternValue)) return LikeAnswer::Error;
  const unsigned char* escapeText = escapeValue ? textOrNull(escapeValue, escapeNull) : nullptr;
  if (escapeNull) return LikeAnswer::Null;
  const unsigned char* text = textOrNull(textValue, textNull);
  if (patternNull || textNull) {
    // The escape is checked before either is looked at.
    if (escapeText && !escapeCharacter(escapeValue, escapeText)) {
      sqlite3_result_error(ctx, kEscapeError, -1);
      return LikeAnswer::Error;
    }
    return LikeAnswer::Null;
  }
  if (!compiled && !(compiled = cachedLike(ctx, patternValue, patternText, escapeValue, escapeText)))
    return LikeAnswer::Error;
  return likeMatchText(*compiled, text, likeBytes(textValue, text)) ? LikeAnswer::Match : LikeAnswer::NoMatch;
}

// like(X, Y[, E]) implements "Y LIKE X [ESCAPE E]": the pattern comes first.
void likeFunction(sqlite3_context* ctx, int argc, sqlite3_value** argv) {
  const LikePattern* compiled = nullptr;
  switch (likeOne(ctx, argv[0], argv[1], argc == 3 ? argv[2] : nullptr, compiled)) {
    case LikeAnswer::NoMatch:
      return sqlite3_result_int(ctx, 0);
    case LikeAnswer::Match:
      return sqlite3_result_int(ctx, 1);
    case LikeAnswer::Null:
      return sqlite3_result_null(ctx);
    case LikeAnswer::Error:
      return;  // set already
  }
}

// like_any(P, E, X1, ..., Xn) is "(X1 LIKE P ESCAPE E) OR ... OR (Xn LIKE P ESCAPE E)" in
// one call: a search of one text in many columns costs one call per row, not one per
// column. The same answer in every case: 1 at the first text that matches (later ones are
// not looked at, as OR does not look at them); an error where that text's LIKE is one;
// otherwise NULL when a LIKE gave NULL, else 0.
void likeAnyFunction(sqlite3_context* ctx, int argc, sqlite3_value** argv) {
  if (argc < 3) return sqlite3_result_error(ctx, "like_any needs a pattern, an escape and at least one text", -1);
  const LikePattern* compiled = nullptr;
  bool sawNull = false;
  for (int i = 2; i < argc; ++i) {
    switch (likeOne(ctx, argv[0], argv[i], argv[1], compiled)) {
      case LikeAnswer::NoMatch:
        break;
      case LikeAnswer::Match:
        return sqlite3_result_int(ctx, 1);
      case LikeAnswer::Null:
        sawNull = true;
        break;
      case LikeAnswer::Error:
        return;
    }
  }
  if (sawNull) return sqlite3_result_null(ctx);
  sqlite3_result_int(ctx, 0);
}

// like_within(P, E, J): J holds the texts X1..Xn of like_any(P, E, X1, ..., Xn) one after
// the other. When P begins and ends with "%", a text that matches P makes every longer text
// that holds it match too, so J matches whenever one of them does: 0 from here means
// like_any gives 0 (or NULL for a NULL text). The same decoding and folding must hold for
// each text as for the joined whole: it does for well-formed UTF-8, which maps each code
// point on its own; anything else, and any other pattern, answers 1 and leaves it to like_any.
// A pattern too long for LIKE is the same error here.
void likeWithinFunction(sqlite3_context* ctx, int, sqlite3_value** argv) {
  bool patternNull = false, escapeNull = false, joinedNull = false;
  const unsigned char* patternText = textOrNull(argv[0], patternNull);
  const unsigned char* escapeText = textOrNull(argv[1], escapeNull);
  if (patternNull || escapeNull) return sqlite3_result_null(ctx);
  const unsigned char* joined = textOrNull(argv[2], joinedNull);
  if (joinedNull) return sqlite3_result_int(ctx, 1);
  // A pattern each LIKE of like_any refuses is refused here too, never answered 0.
  if (patternTooLong(ctx, argv[0])) return;
  const LikePattern* pattern = cachedLike(ctx, argv[0], patternText, argv[1], escapeText);
  if (!pattern) return;
  const std::vector<LikeToken>& tokens = pattern->tokens;
  if (tokens.empty() || tokens.front().kind != LikeToken::AnySequence || tokens.back().kind != LikeToken::AnySequence)
    return sqlite3_result_int(ctx, 1);
  const int len = sqlite3_value_bytes(argv[2]);
  if (isAscii(joined, len)) return sqlite3_result_int(ctx, likeMatchText(*pattern, joined, len) ? 1 : 0);
  if (!mayHoldAnchor(*pattern, joined, size_t(len))) return sqlite3_result_int(ctx, 0);
  thread_local std::u32string decoded;
  if (!foldUtf8(joined, len, decoded)) return sqlite3_result_int(ctx, 1);
  sqlite3_result_int(ctx, matchLike(tokens, decoded.data(), decoded.size()) ? 1 : 0);
}

void upperFunction(sqlite3_context* ctx, int, sqlite3_value** argv) {
  if (sqlite3_value_type(argv[0]) == SQLITE_NULL) return sqlite3_result_null(ctx);
  resultText(ctx, valueText(argv[0]).toUpper());
}

void lowerFunction(sqlite3_context* ctx, int, sqlite3_value** argv) {
  if (sqlite3_value_type(argv[0]) == SQLITE_NULL) return sqlite3_result_null(ctx);
  resultText(ctx, valueText(argv[0]).toLower());
}

std::shared_ptr<sqlite3_stmt> wrap(sqlite3_stmt* stmt) {
  return std::shared_ptr<sqlite3_stmt>(stmt, [](sqlite3_stmt* s) { sqlite3_finalize(s); });
}

}  // namespace

DatabaseError::DatabaseError(const QString& message, int code)
    : std::runtime_error(message.toStdString()), message_(message), code_(code) {}

bool DatabaseError::isLocked() const { return (code_ & 0xff) == SQLITE_BUSY; }

// How a connection waits for locks; shared by its commands.
struct LockWaits {
  bool on = false;  // it waits for other programs through the file waiter
  // How long SQLite itself waits for another program's lock before it answers "locked".
  int otherMs = Connection::kDefaultBusyTimeoutMs;
  // What the process's connections of the file share (none for an in-memory database).
  std::shared_ptr<DatabaseFileLocks> file;
  const void* owner = nullptr;  // the connection's SQLite handle: the gate's owner
  // The present refusal: since when it waits for another program, and whether it counted a
  // wait of our own.
  QElapsedTimer otherSince;
  bool ownCounted = false;
};

namespace {

// A program's own lock held this long is a fault of the program, not a wait: the refusal
// is answered then.
constexpr int kOwnWaitCeilingMs = 60000;

// SQLite's busy handler of every connection. A refusal by another program is waited for as
// long as the connection says (otherMs); one by this process's own readers or committing
// writer is waited out (they end by themselves), except where the holder is on this very
// thread, which could never let go while it waits.
int busyHandler(void* arg, int count) {
  auto* w = static_cast<LockWaits*>(arg);
  if (count == 0) {
    w->otherSince.invalidate();
    w->ownCounted = false;
  }
  const bool other = !w->file || w->file->otherProgramHolds();
  if (!other) {
    if (w->file->heldOnThisThreadByOther(w->owner)) return 0;
    if (!w->ownCounted) {
      w->ownCounted = true;
      noteOwnLockWait();
    }
    // Measured in SQLite's sleeps: about a millisecond each, a few at first.
    if (count * 2 > kOwnWaitCeilingMs) return 0;
    sqlite3_sleep(count < 10 ? 1 : 2);
    return 1;
  }
  if (!w->otherSince.isValid()) w->otherSince.start();
  const qint64 left = w->otherMs - w->otherSince.elapsed();
  if (left <= 0) return 0;
  sqlite3_sleep(int(std::min<qint64>(left, 10)));
  return 1;
}

// What a statement is to the write gate, from its first word.
enum class StatementKind { Other, Begins, Ends };

StatementKind kindOf(sqlite3_stmt* stmt) {
  const char* sql = sqlite3_sql(stmt);
  if (!sql) return StatementKind::Other;
  while (*sql == ' ' || *sql == '\t' || *sql == '\n' || *sql == '\r') ++sql;
  const auto startsWith = [sql](const char* word) { return qstrnicmp(sql, word, qstrlen(word)) == 0; };
  if (startsWith("BEGIN") || startsWith("SAVEPOINT")) return StatementKind::Begins;
  if (startsWith("COMMIT") || startsWith("END") || startsWith("ROLLBACK") || startsWith("RELEASE"))
    return StatementKind::Ends;
  return StatementKind::Other;
}

}  // namespace

// --- Command -----------------------------------------------------------------------

Command& Command::bind(int position, const QVariant& value) {
  sqlite3_stmt* s = stmt_.get();
  if (position < 1 || position > sqlite3_bind_parameter_count(s))
    throw DatabaseError(QStringLiteral("No parameter at position %1").arg(position));
  int rc = SQLITE_OK;
  if (!value.isValid() || value.isNull()) {
    rc = sqlite3_bind_null(s, position);
  } else {
    switch (value.typeId()) {
      case QMetaType::QString: {
        const QString& text = *static_cast<const QString*>(value.constData());
        // A null pointer would bind NULL; an empty text stays an empty text. Most of a
        // track's texts are empty: they need no conversion and no copy of their own.
        if (text.isEmpty()) {
          rc = sqlite3_bind_text(s, position, "", 0, SQLITE_STATIC);
          break;
        }
        // UTF-8 has no form for it: the conversion would store "?" in its place.
        if (!text.isValidUtf16())
          throw DatabaseError(QStringLiteral("Parameter %1 holds an unpaired UTF-16 surrogate").arg(position));
        const QByteArray utf8 = text.toUtf8();
        rc = sqlite3_bind_text(s, position, utf8.constData(), static_cast<int>(utf8.size()), SQLITE_TRANSIENT);
        break;
      }
      case QMetaType::Int:
      case QMetaType::UInt:
      case QMetaType::LongLong:
      case QMetaType::Short:
      case QMetaType::UShort:
      case QMetaType::Bool:
        rc = sqlite3_bind_int64(s, position, value.toLongLong());
        break;
      case QMetaType::ULongLong:
        if (value.toULongLong() > static_cast<qulonglong>(std::numeric_limits<qint64>::max()))
          throw DatabaseError(QStringLiteral("Parameter %1 is too large for an integer column").arg(position));
        rc = sqlite3_bind_int64(s, position, value.toLongLong());
        break;
      case QMetaType::Double:
      case QMetaType::Float:
        rc = sqlite3_bind_double(s, position, value.toDouble());
        break;
      case QMetaType::QByteArray: {
        const QByteArray bytes = value.toByteArray();
        rc = sqlite3_bind_blob64(s, position, bytes.isEmpty() ? "" : bytes.constData(),
                                 static_cast<sqlite3_uint64>(bytes.size()), SQLITE_TRANSIENT);
        break;
      }
      default:
        throw DatabaseError(QStringLiteral("Unsupported parameter type %1").arg(QString::fromLatin1(value.typeName())));
    }
  }
  if (rc != SQLITE_OK) throw DatabaseError(sqliteMessage(db_, rc), rc);
  return *this;
}

Command& Command::bindText(int position, const QByteArray& utf8) {
  sqlite3_stmt* s = stmt_.get();
  if (position < 1 || position > sqlite3_bind_parameter_count(s))
    throw DatabaseError(QStringLiteral("No parameter at position %1").arg(position));
  const int rc = sqlite3_bind_text64(s, position, utf8.isEmpty() ? "" : utf8.constData(),
                                     static_cast<sqlite3_uint64>(utf8.size()), SQLITE_TRANSIENT, SQLITE_UTF8);
  if (rc != SQLITE_OK) throw DatabaseError(sqliteMessage(db_, rc), rc);
  return *this;
}

Command& Command::bind(const QString& name, const QVariant& value) {
  const int position = sqlite3_bind_parameter_index(stmt_.get(), name.toUtf8().constData());
  if (position == 0) throw DatabaseError(QStringLiteral("No parameter named %1").arg(name));
  return bind(position, value);
}

Command& Command::bindAll(std::initializer_list<QVariant> values) {
  int position = 1;
  for (const QVariant& v : values) bind(position++, v);
  return *this;
}

Command& Command::bindList(const QVariantList& values) {
  for (qsizetype i = 0; i < values.size(); ++i) bind(int(i + 1), values[i]);
  return *this;
}

Command& Command::clearBindings() {
  sqlite3_clear_bindings(stmt_.get());
  return *this;
}

void Command::reset() { sqlite3_reset(stmt_.get()); }

bool Command::mayWaitAgain(int rc) const {
  if (!waits_ || !waits_->on || (rc & 0xff) != SQLITE_BUSY) return false;
  // Outside a transaction the refused statement was rolled back whole (or was the BEGIN).
  if (sqlite3_get_autocommit(db_)) return true;
  // A refused COMMIT (or the RELEASE that ends the transaction) leaves the transaction as it
  // was: it may be asked again.
  const QByteArray sql = QByteArray(sqlite3_sql(stmt_.get())).trimmed().toUpper();
  return sql.startsWith("COMMIT") || sql.startsWith("END") || sql.startsWith("RELEASE");
}

void enterWriteGate(sqlite3* db, LockWaits& w) {
  DatabaseFileLocks& gate = *w.file;
  if (gate.tryEnter(db)) return;
  // Another connection of this very thread holds it: waiting could never end. SQLite decides.
  if (gate.heldOnThisThreadByOther(db)) return;
  if (!w.on || !onWindowThread() || !hasFileWaiter()) {
    gate.enter(db);
    return;
  }
  // The window's thread waits through the file waiter, answering meanwhile: the gate's owner
  // may be waiting for another program, whose sign then shows and lets the user stop.
  noteOwnLockWait();
  FileWaits waits(QString::fromUtf8(sqlite3_db_filename(db, "main")));
  while (!gate.tryEnter(db)) {
    const FileWait why = gate.ownerWaitsForOtherProgram() ? FileWait::Locked : FileWait::Ours;
    if (!waits.wait(why, Connection::kLockPollMs))
      throw DatabaseError(QStringLiteral("Another program is using the database %1, and Vantor2 stopped waiting for "
                                         "it.")
                              .arg(QString::fromUtf8(sqlite3_db_filename(db, "main"))),
                          SQLITE_BUSY);
  }
}

void leaveWriteGateIfDone(sqlite3* db, LockWaits& w) {
  if (w.file && sqlite3_get_autocommit(db) && w.file->heldBy(db)) w.file->leave(db);
}

int Command::execute() {
  // The program's own writers of the file pass one at a time: a statement that writes outside
  // a transaction, or one that begins a transaction, enters the gate; the transaction keeps it
  // until it ends.
  LockWaits* w = waits_ ? const_cast<LockWaits*>(waits_.get()) : nullptr;
  if (w && w->file) {
    leaveWriteGateIfDone(db_, *w);  // a transaction that SQLite ended by itself
    if (sqlite3_get_autocommit(db_) && !w->file->heldBy(db_) && sqlite3_db_readonly(db_, "main") != 1 &&
        (kindOf(stmt_.get()) == StatementKind::Begins || !sqlite3_stmt_readonly(stmt_.get())))
      enterWriteGate(db_, *w);
  }
  struct LeaveWhenDone {
    sqlite3* db;
    LockWaits* w;
    ~LeaveWhenDone() {
      if (w && w->file) {
        w->file->setOwnerWaitsForOtherProgram(db, false);
        leaveWriteGateIfDone(db, *w);
      }
    }
  } leaveWhenDone{db_, w};
  // The waits of this statement, made once it is refused for a lock; they end with it.
  std::optional<FileWaits> waits;
  int slept = 0;
  for (;;) {
    reset();
    int rc;
    while ((rc = sqlite3_step(stmt_.get())) == SQLITE_ROW) {
    }
    if (rc == SQLITE_DONE) break;
    const QString msg = sqliteMessage(db_, rc);
    reset();
    // Without a waiter of the program's own nobody sees the wait or can stop it: it sleeps
    // no longer than SQLite's own wait would have.
    if (mayWaitAgain(rc) && (hasFileWaiter() || slept < Connection::kDefaultBusyTimeoutMs)) {
      if (!waits) waits.emplace(QString::fromUtf8(sqlite3_db_filename(db_, "main")));
      // The program's own writers that wait for the gate meanwhile wait for that program too.
      if (w && w->file) w->file->setOwnerWaitsForOtherProgram(db_, true);
      if (waits->wait(FileWait::Locked, Connection::kLockPollMs)) {
        slept += Connection::kLockPollMs;
        continue;
      }
      throw DatabaseError(QStringLiteral("Another program is using the database %1, and Vantor2 stopped waiting for "
                                         "it (%2).")
                              .arg(QString::fromUtf8(sqlite3_db_filename(db_, "main")), msg),
                          rc);
    }
    throw DatabaseError(msg, rc);
  }
  reset();
  return sqlite3_changes(db_);
}

RowSet Command::query() {
  reset();
  return RowSet(db_, stmt_);
}

QVariant Command::scalar() {
  RowSet rows = query();
  return rows.next() ? rows.value(0) : QVariant();
}

// --- RowSet ------------------------------------------------------------------------

RowSet::RowSet(sqlite3* db, std::shared_ptr<sqlite3_stmt> stmt)
    : db_(db), stmt_(std::move(stmt)), columns_(sqlite3_column_count(stmt_.get())) {
  for (int i = 0; i < columns_; ++i) {
    const QString key = QString::fromUtf8(sqlite3_column_name(stmt_.get(), i)).toCaseFolded();
    if (!names_.contains(key)) names_.insert(key, i);  // the first of equal names wins
  }
}

RowSet::~RowSet() {
  if (stmt_) sqlite3_reset(stmt_.get());  // releases the statement's read lock
}

bool RowSet::next() {
  if (!stmt_) return false;
  const int rc = sqlite3_step(stmt_.get());
  if (rc == SQLITE_ROW) return onRow_ = true;
  onRow_ = false;
  const QString msg = sqliteMessage(db_, rc);
  sqlite3_reset(stmt_.get());
  stmt_.reset();  // the end is final: a further next() does not run the query again
  if (rc != SQLITE_DONE) throw DatabaseError(msg, rc);
  return false;
}

int RowSet::columnCount() const { return stmt_ ? sqlite3_column_count(stmt_.get()) : 0; }

QString RowSet::columnName(int index) const {
  const char* name = stmt_ ? sqlite3_column_name(stmt_.get(), index) : nullptr;
  return name ? QString::fromUtf8(name) : QString();
}

int RowSet::columnIndex(const QString& name) const {
  const auto it = names_.find(name.toCaseFolded());
  if (it == names_.end()) throw DatabaseError(QStringLiteral("No column named %1").arg(name));
  return it.value();
}

void RowSet::failColumn(int index) const {
  if (!onRow_ || !stmt_) throw DatabaseError(QStringLiteral("No current row"));
  throw DatabaseError(QStringLiteral("No column at index %1").arg(index));
}

QVariant RowSet::value(int index) const {
  checkColumn(index);
  sqlite3_stmt* s = stmt_.get();
  switch (sqlite3_column_type(s, index)) {
    case SQLITE_INTEGER:
      return QVariant(static_cast<qint64>(sqlite3_column_int64(s, index)));
    case SQLITE_FLOAT:
      return QVariant(sqlite3_column_double(s, index));
    case SQLITE_TEXT:
      return QVariant(text(index));
    case SQLITE_BLOB:
      return QVariant(blob(index));
    default:
      return QVariant();
  }
}

bool RowSet::isNull(int index) const {
  checkColumn(index);
  return sqlite3_column_type(stmt_.get(), index) == SQLITE_NULL;
}

QString RowSet::text(int index) const {
  checkColumn(index);
  const auto* data = reinterpret_cast<const char*>(sqlite3_column_text(stmt_.get(), index));
  return data ? QString::fromUtf8(data, sqlite3_column_bytes(stmt_.get(), index)) : QString();
}

QByteArrayView RowSet::utf8(int index) const {
  checkColumn(index);
  // Asked for its length first, a value that is no UTF-8 text (a number, another encoding)
  // becomes one; an empty one needs nothing more. The bytes are then taken where the row
  // holds them: asking for the text would have SQLite copy each into a buffer of its own
  // to end it with a NUL.
  const int size = sqlite3_column_bytes(stmt_.get(), index);
  if (size <= 0) return {};
  return QByteArrayView(static_cast<const char*>(sqlite3_column_blob(stmt_.get(), index)), size);
}

qint64 RowSet::integer(int index) const {
  checkColumn(index);
  return sqlite3_column_int64(stmt_.get(), index);
}

double RowSet::real(int index) const {
  checkColumn(index);
  return sqlite3_column_double(stmt_.get(), index);
}

QByteArray RowSet::blob(int index) const {
  checkColumn(index);
  const void* data = sqlite3_column_blob(stmt_.get(), index);
  const int size = sqlite3_column_bytes(stmt_.get(), index);
  return data ? QByteArray(static_cast<const char*>(data), size) : QByteArray();
}

// --- Connection --------------------------------------------------------------------

Connection::Connection(const QString& path, Mode mode) : path_(path), waits_(std::make_shared<LockWaits>()) {
  // A connection is used by one thread at a time, as its commands and rows are: SQLite's
  // own lock around every call (each column of each row read) guards nothing then.
  int flags = (mode == Mode::ReadExisting ? SQLITE_OPEN_READONLY : SQLITE_OPEN_READWRITE) | SQLITE_OPEN_NOMUTEX;
  if (mode == Mode::CreateNew) {
    if (QFileInfo::exists(path))
      throw DatabaseError(QStringLiteral("Cannot create database %1: the file already exists").arg(path));
    flags |= SQLITE_OPEN_CREATE;
  }
  const int rc = sqlite3_open_v2(QFile::encodeName(path).constData(), &db_, flags, nullptr);
  if (rc != SQLITE_OK) {
    const QString msg = sqliteMessage(db_, rc);
    sqlite3_close(db_);
    db_ = nullptr;
    throw DatabaseError(QStringLiteral("Cannot open database %1: %2").arg(path, msg), rc);
  }
  sqlite3_extended_result_codes(db_, 1);
  waits_->owner = db_;
  waits_->file = DatabaseFileLocks::of(QString::fromUtf8(sqlite3_db_filename(db_, "main")));
  try {
    setBusyTimeout(kDefaultBusyTimeoutMs);
    registerFunctions();
    // Reading the catalogue makes a file that is not a database fail here, not later.
    scalar(QStringLiteral("SELECT count(*) FROM sqlite_master"));
  } catch (const DatabaseError& e) {
    close();
    throw DatabaseError(QStringLiteral("Cannot open database %1: %2").arg(path, e.message()), e.code());
  }
}

Connection::Connection(Connection&& other) noexcept
    : db_(other.db_), path_(std::move(other.path_)), immediate_(other.immediate_), waits_(std::move(other.waits_)) {
  other.db_ = nullptr;
}

Connection& Connection::operator=(Connection&& other) noexcept {
  if (this != &other) {
    close();
    db_ = other.db_;
    path_ = std::move(other.path_);
    immediate_ = other.immediate_;
    waits_ = std::move(other.waits_);
    other.db_ = nullptr;
  }
  return *this;
}

Connection::~Connection() { close(); }

void Connection::close() {
  if (db_) {
    if (waits_ && waits_->file && waits_->file->heldBy(db_)) waits_->file->leave(db_);
    sqlite3_close_v2(db_);  // waits for statements still held by commands
  }
  db_ = nullptr;
}

void Connection::leaveWriteGateIfDone() {
  if (db_ && waits_) platform::leaveWriteGateIfDone(db_, *waits_);
}

void Connection::fail(int rc, const QString& context) const {
  const QString msg = sqliteMessage(db_, rc);
  throw DatabaseError(context.isEmpty() ? msg : context + QStringLiteral(": ") + msg, rc);
}

int registerTextFunctions(sqlite3* db) {
  const int text = SQLITE_UTF8 | SQLITE_DETERMINISTIC;
  int rc = sqlite3_create_collation_v2(db, "NOCASE_U", SQLITE_UTF8, nullptr, collateNoCaseU, nullptr);
  if (rc == SQLITE_OK) rc = sqlite3_create_function(db, "like", 2, text, nullptr, likeFunction, nullptr, nullptr);
  if (rc == SQLITE_OK) rc = sqlite3_create_function(db, "like", 3, text, nullptr, likeFunction, nullptr, nullptr);
  if (rc == SQLITE_OK) rc = sqlite3_create_function(db, "like_any", -1, text, nullptr, likeAnyFunction, nullptr, nullptr);
  if (rc == SQLITE_OK)
    rc = sqlite3_create_function(db, "like_within", 3, text, nullptr, likeWithinFunction, nullptr, nullptr);
  if (rc == SQLITE_OK) rc = sqlite3_create_function(db, "upper", 1, text, nullptr, upperFunction, nullptr, nullptr);
  if (rc == SQLITE_OK) rc = sqlite3_create_function(db, "lower", 1, text, nullptr, lowerFunction, nullptr, nullptr);
  return rc;
}

void Connection::registerFunctions() {
  const int rc = registerTextFunctions(db_);
  if (rc != SQLITE_OK) fail(rc, QStringLiteral("Cannot register text functions"));
}

Command Connection::prepare(const QString& sql) {
  if (!db_) throw DatabaseError(QStringLiteral("The database is not open"));
  const QByteArray utf8 = sql.toUtf8();
  sqlite3_stmt* stmt = nullptr;
  const char* tail = nullptr;
  int rc = sqlite3_prepare_v2(db_, utf8.constData(), static_cast<int>(utf8.size()), &stmt, &tail);
  if (rc != SQLITE_OK) fail(rc);
  auto owned = wrap(stmt);
  if (!stmt) throw DatabaseError(QStringLiteral("No SQL statement in the command text"));
  // Anything but blanks and comments after the first statement is refused.
  sqlite3_stmt* extra = nullptr;
  const int rest = static_cast<int>(utf8.constData() + utf8.size() - tail);
  rc = sqlite3_prepare_v2(db_, tail, rest, &extra, nullptr);
  if (extra) {
    sqlite3_finalize(extra);
    throw DatabaseError(QStringLiteral("A command holds exactly one SQL statement"));
  }
  if (rc != SQLITE_OK) fail(rc);
  return Command(db_, std::move(owned), waits_);
}

int Connection::execute(const QString& sql, std::initializer_list<QVariant> values) {
  return prepare(sql).bindAll(values).execute();
}

RowSet Connection::query(const QString& sql, std::initializer_list<QVariant> values) {
  return prepare(sql).bindAll(values).query();
}

QVariant Connection::scalar(const QString& sql, std::initializer_list<QVariant> values) {
  return prepare(sql).bindAll(values).scalar();
}

void Connection::executeScript(const QString& sql) {
  if (!db_) throw DatabaseError(QStringLiteral("The database is not open"));
  // A script writes (a schema, an upgrade): through the gate, as a transaction would.
  if (waits_->file && sqlite3_get_autocommit(db_) && !waits_->file->heldBy(db_) && sqlite3_db_readonly(db_, "main") != 1)
    enterWriteGate(db_, *waits_);
  struct LeaveWhenDone {
    Connection& c;
    ~LeaveWhenDone() { c.leaveWriteGateIfDone(); }
  } leaveWhenDone{*this};
  char* err = nullptr;
  const int rc = sqlite3_exec(db_, sql.toUtf8().constData(), nullptr, nullptr, &err);
  if (rc != SQLITE_OK) {
    const QString msg = err ? QString::fromUtf8(err) : sqliteMessage(db_, rc);
    sqlite3_free(err);
    throw DatabaseError(msg, rc);
  }
}

qint64 Connection::lastInsertId() const { return db_ ? sqlite3_last_insert_rowid(db_) : 0; }

int Connection::changes() const { return db_ ? sqlite3_changes(db_) : 0; }

void Connection::setBusyTimeout(int milliseconds) {
  waits_->otherMs = std::max(0, milliseconds);
  const int rc = sqlite3_busy_handler(db_, busyHandler, waits_.get());
  if (rc != SQLITE_OK) fail(rc);
}

void Connection::setWaitsForOtherPrograms(bool wait) {
  if (!waits_) waits_ = std::make_shared<LockWaits>();
  waits_->on = wait;
  setBusyTimeout(wait ? kLockMomentMs : kDefaultBusyTimeoutMs);
}

bool Connection::waitsForOtherPrograms() const { return waits_ && waits_->on; }

std::optional<Connection> Connection::openReader() {
  if (!db_ || inTransaction()) return std::nullopt;
  // The file as SQLite opened it (an absolute path); empty for one in memory or temporary.
  const char* file = sqlite3_db_filename(db_, "main");
  if (!file || !*file) return std::nullopt;
  // SQLite keeps a temporary view's text as "CREATE VIEW ...": made again as that, on a
  // read-only connection, it must go into the temporary schema by name.
  static const QLatin1String made("CREATE VIEW ");
  QStringList views;
  RowSet temp = query(QStringLiteral("SELECT type, sql FROM temp.sqlite_master WHERE sql IS NOT NULL"));
  while (temp.next()) {
    const QString sql = temp.text(1);
    if (temp.text(0) != QLatin1String("view") || !sql.startsWith(made, Qt::CaseInsensitive)) return std::nullopt;
    views << QStringLiteral("CREATE TEMP VIEW ") + sql.mid(made.size());
  }
  // A reader that cannot be had (the file gone read-only for others, a journal to roll back
  // first) leaves the caller to read on this connection.
  try {
    Connection reader(QString::fromUtf8(file), Mode::ReadExisting);
    for (const QString& view : views) reader.execute(view);
    return reader;
  } catch (const DatabaseError&) {
    return std::nullopt;
  }
}

void Connection::interrupt() {
  if (db_) sqlite3_interrupt(db_);
}

void Connection::stopWhen(const std::atomic<bool>* stop) {
  if (!db_) return;
  // SQLite asks once per this many of its virtual machine's steps: often enough that a stop
  // is seen at once, seldom enough to cost nothing.
  constexpr int kStepsPerLook = 1000;
  if (!stop) {
    sqlite3_progress_handler(db_, 0, nullptr, nullptr);
    return;
  }
  sqlite3_progress_handler(
      db_, kStepsPerLook,
      [](void* flag) { return static_cast<const std::atomic<bool>*>(flag)->load(std::memory_order_relaxed) ? 1 : 0; },
      const_cast<std::atomic<bool>*>(stop));
}

bool Connection::inTransaction() const { return db_ && sqlite3_get_autocommit(db_) == 0; }

bool Connection::isReadOnly() const {
  if (!db_) return true;
  if (sqlite3_db_readonly(db_, "main") == 1) return true;
  const QByteArray folder = QFile::encodeName(QFileInfo(path_).absolutePath());
  return ::faccessat(AT_FDCWD, folder.constData(), W_OK | X_OK, AT_EACCESS) != 0;
}

bool Connection::tableExists(const QString& table) {
  return scalar(QStringLiteral("SELECT count(*) FROM sqlite_master WHERE type IN ('table','view') AND name = ? "
                               "COLLATE NOCASE_U"),
                {table})
             .toLongLong() > 0;
}

bool Connection::columnExists(const QString& table, const QString& column) {
  return scalar(QStringLiteral("SELECT count(*) FROM pragma_table_info(?) WHERE name = ? COLLATE NOCASE_U"),
                {table, column})
             .toLongLong() > 0;
}

namespace {

// The hidden copy a compaction writes: ".<name>.compact-<uuid>".
QString compactionCopyName(const QString& fileName) {
  return QStringLiteral(".%1.compact-%2").arg(fileName, QUuid::createUuid().toString(QUuid::WithoutBraces));
}

}  // namespace

int Connection::removeCompactionLeftovers(const QString& path) {
  const QFileInfo original(path);
  // The copy, and the journal SQLite may have kept beside it.
  const QRegularExpression pattern(
      QStringLiteral("^\\.%1\\.compact-[0-9a-f]{8}-[0-9a-f]{4}-[0-9a-f]{4}-[0-9a-f]{4}-[0-9a-f]{12}(-journal|-wal|-shm)?$")
          .arg(QRegularExpression::escape(original.fileName())));
  int removed = 0;
  const QDir folder = original.dir();
  for (const QString& name : folder.entryList(QDir::Files | QDir::Hidden | QDir::System))
    if (pattern.match(name).hasMatch() && QFile::remove(folder.filePath(name))) ++removed;
  return removed;
}

void Connection::verifyFile(const QString& path, const QStringList& requiredTables) {
  Connection check(path, Mode::OpenExisting);
  const QString verdict = check.scalar(QStringLiteral("PRAGMA integrity_check")).toString();
  if (verdict != QLatin1String("ok")) throw DatabaseError(QStringLiteral("%1 is damaged: %2").arg(path, verdict));
  for (const QString& table : requiredTables)
    if (!check.tableExists(table))
      throw DatabaseError(QStringLiteral("%1 lacks the table %2").arg(path, table));
}

void Connection::copyDatabase(const QString& source, const QString& target, const QStringList& requiredTables,
                              QStringList* notKept) {
  const QByteArray targetName = QFile::encodeName(target);
  // Made empty and private before the backup fills it (SQLite writes into an empty file as into
  // a new one): the rows are never more open in the copy than in the file, whatever the umask.
  const int made = ::open(targetName.constData(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0600);
  if (made < 0) {
    if (errno == EEXIST) throw DatabaseError(QStringLiteral("%1 exists already").arg(target));
    throw DatabaseError(QStringLiteral("Cannot create %1: %2").arg(target, QString::fromLocal8Bit(std::strerror(errno))));
  }
  ::close(made);
  try {
    {
      Connection from(source, Mode::OpenExisting);
      Connection to(target, Mode::OpenExisting);
      sqlite3_backup* backup = sqlite3_backup_init(to.handle(), "main", from.handle(), "main");
      if (!backup) to.fail(sqlite3_errcode(to.handle()), QStringLiteral("Cannot copy %1").arg(source));
      int rc = SQLITE_OK;
      // A writer that is committing holds the file for a moment: wait as long as a query would.
      for (int waited = 0;; waited += 20) {
        rc = sqlite3_backup_step(backup, -1);
        if ((rc != SQLITE_BUSY && rc != SQLITE_LOCKED) || waited >= kDefaultBusyTimeoutMs) break;
        sqlite3_sleep(20);
      }
      sqlite3_backup_finish(backup);
      if (rc != SQLITE_DONE) to.fail(rc, QStringLiteral("Cannot copy %1").arg(source));
    }
    verifyFile(target, requiredTables);
    // Then it gets what the file carries, as a copy of a file does (copied_attributes.h).
    const int in = ::open(QFile::encodeName(source).constData(), O_RDONLY | O_CLOEXEC);
    const int out = ::open(targetName.constData(), O_RDWR | O_CLOEXEC | O_NOFOLLOW);
    if (in < 0 || out < 0) {
      const QString why = QString::fromLocal8Bit(std::strerror(errno));
      if (in >= 0) ::close(in);
      if (out >= 0) ::close(out);
      throw DatabaseError(QStringLiteral("Cannot copy %1: %2").arg(source, why));
    }
    const QStringList lost = keepAttributesOfCopy(in, out);
    const bool flushed = ::fsync(out) == 0;
    ::close(in);
    ::close(out);
    if (!flushed) throw DatabaseError(QStringLiteral("Cannot flush %1").arg(target));
    if (notKept) *notKept << lost;
  } catch (...) {
    QFile::remove(target);
    QFile::remove(target + QStringLiteral("-journal"));
    throw;
  }
}

void Connection::compact(const QString& path) {
  // A file reached through symbolic links is compacted where it lies: the copy replaces
  // the file at the chain's end, and every link stays.
  const LinkEnd end = followLinks(path);
  if (!end.ok()) throw DatabaseError(QStringLiteral("Cannot compact %1: %2").arg(path, end.error));
  const QString target = end.path;
  const QFileInfo original(target);
  if (!original.isFile()) throw DatabaseError(QStringLiteral("Cannot compact %1: no such file").arg(path));
  // A file the user may not write is not replaced by a rename that the folder would allow.
  if (!original.isWritable()) throw DatabaseError(QStringLiteral("Cannot compact %1: the file is read-only").arg(path));
  const QString copy = original.dir().filePath(compactionCopyName(original.fileName()));
  const QByteArray copyName = QFile::encodeName(copy);
  // Made empty and private before VACUUM INTO fills it (SQLite writes into an empty file as
  // into a new one): the library's rows are never more open in the copy than in the file.
  const int made = ::open(copyName.constData(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0600);
  if (made < 0) throw DatabaseError(QStringLiteral("Cannot compact %1: %2").arg(path, QString::fromLocal8Bit(std::strerror(errno))));
  ::close(made);
  try {
    // No other program may be writing the file while the copy is made and put in its place:
    // a transaction of another program open on the file would commit into the replaced file
    // and be lost. The write lock is held from before the copy to after the rename; a file
    // another program holds is left as it is (a compaction is never needed, and not waited for).
    Connection guard(target, Mode::OpenExisting);
    guard.setBusyTimeout(kLockMomentMs);
    try {
      guard.execute(QStringLiteral("BEGIN IMMEDIATE"));
    } catch (const DatabaseError& e) {
      throw DatabaseError(QStringLiteral("Cannot compact %1: another program is using it (%2)").arg(path, e.message()),
                          e.code());
    }
    {
      Connection source(target, Mode::OpenExisting);
      source.execute(QStringLiteral("VACUUM INTO ?"), {copy});
    }
    verifyFile(copy, {});
    // The copy gets what the file carries (owner, permissions, ACL, extended attributes).
    // A compaction is never needed: one that cannot keep all of it leaves the file as it is.
    const int handle = ::open(copyName.constData(), O_RDWR | O_CLOEXEC | O_NOFOLLOW);
    if (handle < 0) throw DatabaseError(QStringLiteral("Cannot open %1").arg(copy));
    const KeptAttributes kept = keepAttributes(-1, target, handle);
    const bool flushed = ::fsync(handle) == 0;
    ::close(handle);
    if (!kept.ok()) throw DatabaseError(QStringLiteral("Cannot compact %1: %2").arg(path, kept.refusal));
    if (!kept.lost.isEmpty())
      throw DatabaseError(QStringLiteral("Cannot compact %1: the compacted copy cannot be given its attributes %2")
                              .arg(path, kept.lost.join(QStringLiteral(", "))));
    if (!flushed) throw DatabaseError(QStringLiteral("Cannot flush %1").arg(copy));
    if (std::rename(QFile::encodeName(copy).constData(), QFile::encodeName(target).constData()) != 0)
      throw DatabaseError(QStringLiteral("Cannot replace %1 with its compacted copy").arg(target));
    syncParentFolder(target);
  } catch (...) {
    QFile::remove(copy);
    throw;
  }
}

// --- OnePassRead --------------------------------------------------------------------

OnePassRead::OnePassRead(Connection& db) : db_(db) {
  saved_ = db_.scalar(QStringLiteral("PRAGMA cache_size")).toLongLong();
  db_.execute(QStringLiteral("PRAGMA cache_size = %1").arg(-kCacheKiB));
}

OnePassRead::~OnePassRead() {
  try {
    db_.execute(QStringLiteral("PRAGMA cache_size = %1").arg(saved_));
  } catch (...) {
  }
}

// --- Transaction and Savepoint -----------------------------------------------------

namespace {
QString BeginStatement(const Connection& db) {
  return db.immediateTransactions() ? QStringLiteral("BEGIN IMMEDIATE") : QStringLiteral("BEGIN");
}
}  // namespace

Transaction::Transaction(Connection& db, Begin begin) : db_(db) {
  db_.execute(begin == Begin::ReadFirst ? QStringLiteral("BEGIN") : BeginStatement(db_));
}

void Transaction::RunReadFirst(Connection& db, const std::function<void()>& work) {
  try {
    Transaction t(db, Begin::ReadFirst);
    work();
    t.commit();
    return;
  } catch (const DatabaseError& e) {
    if (!e.isLocked()) throw;
  }
  // A transaction of its own that takes the lock at its start, whatever the connection's
  // transactions do.
  db.execute(QStringLiteral("BEGIN IMMEDIATE"));
  Transaction t(db, Begun{});
  work();
  t.commit();
}

Transaction::~Transaction() {
  if (!active_) return;
  try {
    rollback();
  } catch (...) {
  }
}

void Transaction::commit() {
  db_.execute(QStringLiteral("COMMIT"));
  active_ = false;
}

void Transaction::rollback() {
  active_ = false;
  if (db_.inTransaction()) db_.execute(QStringLiteral("ROLLBACK"));
  db_.leaveWriteGateIfDone();
}

namespace {
std::atomic<int> savepointCounter{0};
}

Savepoint::Savepoint(Connection& db) : db_(db) {
  // A savepoint outside a transaction begins a deferred one, which cannot wait for the
  // write lock once it has read: one that must wait is a transaction of its own.
  if (db_.immediateTransactions() && !db_.inTransaction()) {
    db_.execute(BeginStatement(db_));
    return;
  }
  name_ = QStringLiteral("vantor_sp_%1").arg(savepointCounter.fetch_add(1) + 1);
  db_.execute(QStringLiteral("SAVEPOINT ") + name_);
}

Savepoint::~Savepoint() {
  if (!active_) return;
  try {
    rollback();
  } catch (...) {
  }
}

void Savepoint::release() {
  db_.execute(name_.isEmpty() ? QStringLiteral("COMMIT") : QStringLiteral("RELEASE ") + name_);
  active_ = false;
}

void Savepoint::rollback() {
  active_ = false;
  if (name_.isEmpty()) {
    if (db_.inTransaction()) db_.execute(QStringLiteral("ROLLBACK"));
    db_.leaveWriteGateIfDone();
    return;
  }
  db_.execute(QStringLiteral("ROLLBACK TO ") + name_);
  db_.execute(QStringLiteral("RELEASE ") + name_);
}

}  // namespace platform
