#include "platform/registry_reader.h"

#include <QBuffer>
#include <QStringDecoder>
#include <QSysInfo>
#include <QtEndian>
#include <algorithm>
#include <cstring>

namespace platform {

using namespace Qt::StringLiterals;

namespace {

// How much of the text is read and decoded at once.
constexpr qsizetype kBlock = 1 << 20;

enum class Encoding { Utf8, Utf16LE, Utf16BE };

// The text of a device a block at a time, decoded, and cut into lines without copying them.
// A block ends after a line end, so a line is handed on whole; only a line longer than a
// block is handed on in parts, each a block long but the last. The encoding is UTF-8 unless
// a byte-order mark says UTF-16; UTF-16 units are taken as they stand (an unpaired
// surrogate stays one), UTF-8 must be valid.
class LineSource {
 public:
  explicit LineSource(QIODevice& device) : device_(device) {}

  // The next part of the text: a whole line (`ends`), or the next part of a line longer
  // than a block (the last part `ends`). A "\r" before the line feed is dropped. The text
  // after the last line feed is a line of its own, empty or not. False at the end of the
  // text or on an error (then error() tells).
  bool next(QStringView& part, bool& ends) {
    for (;;) {
      if (haveBlock_) {
        const qsizetype feed = text_.indexOf(u'\n', pos_);
        if (feed >= 0) {
          part = QStringView(text_).sliced(pos_, feed - pos_);
          pos_ = feed + 1;
          return handOn(part, ends, true);
        }
        if (kind_ != Kind::Lines) {
          part = QStringView(text_).sliced(pos_);
          haveBlock_ = false;
          done_ = kind_ == Kind::Last;
          return handOn(part, ends, done_);
        }
        haveBlock_ = false;
      }
      if (done_ || !fill()) return false;
    }
  }
  // Whether another line follows the last one that ended.
  bool lineFollows() const { return !done_; }
  // The number of the line the last part belongs to, from 1.
  qint64 line() const { return line_; }
  // Why the text could not be read on, and the line where.
  const QString& error() const { return error_; }
  qint64 errorLine() const { return errorLine_; }

 private:
  // Lines: whole lines, each with its line feed. Part: a part of a long line. Last: the end
  // of the text, whose last line has no line feed.
  enum class Kind { Lines, Part, Last };

  bool handOn(QStringView& part, bool& ends, bool lineEnds) {
    if (lineEnded_) ++line_;
    lineEnded_ = ends = lineEnds;
    if (ends && part.endsWith(u'\r')) part.chop(1);
    return true;
  }

  // Reads more bytes after those not yet decoded (moved to the front of the one buffer the
  // reader keeps); false on a read error.
  bool readMore() {
    if (start_ > 0) {
      const qsizetype keep = raw_.size() - start_;
      std::memmove(raw_.data(), raw_.constData() + start_, size_t(keep));
      raw_.resize(keep);
      start_ = 0;
    }
    const qsizetype at = raw_.size();
    raw_.resize(at + kBlock);
    const qint64 n = device_.read(raw_.data() + at, kBlock);
    raw_.resize(at + std::max<qint64>(n, 0));
    if (n < 0)
      return fail(lineEnded_ ? line_ + 1 : line_,
                  QStringLiteral("the text cannot be read (%1)").arg(device_.errorString()));
    atEnd_ = n == 0;
    return true;
  }

  bool fail(qint64 line, const QString& why) {
    error_ = why;
    errorLine_ = line;
    return false;
  }

  // Where the bytes `b` (not yet decoded) may be cut: after their last line end, else, for
  // a line longer than a block, at the end but never inside a character (nor between the
  // units of a pair). Sets kind_.
  qsizetype cutPoint(QByteArrayView b) {
    if (atEnd_) {
      kind_ = Kind::Last;
      return b.size();
    }
    kind_ = Kind::Lines;
    const char* d = b.data();
    if (encoding_ == Encoding::Utf8) {
      if (const void* f = ::memrchr(d, '\n', size_t(b.size()))) return static_cast<const char*>(f) - d + 1;
      kind_ = Kind::Part;
      qsizetype cut = b.size(), lead = cut;
      while (lead > 0 && cut - lead < 3 && (quint8(d[lead - 1]) & 0xc0) == 0x80) --lead;
      if (lead > 0 && quint8(d[lead - 1]) >= 0xc0) {
        const quint8 first = quint8(d[lead - 1]);
        const qsizetype length = first >= 0xf0 ? 4 : first >= 0xe0 ? 3 : 2;
        if (cut - (lead - 1) < length) cut = lead - 1;
      }
      return cut;
    }
    const auto unitAt = [&](qsizetype i) {
      return encoding_ == Encoding::Utf16LE ? qFromLittleEndian<char16_t>(d + i) : qFromBigEndian<char16_t>(d + i);
    };
    qsizetype whole = b.size() - b.size() % 2;
    for (qsizetype i = whole - 2; i >= 0; i -= 2)
      if (unitAt(i) == u'\n') return i + 2;
    kind_ = Kind::Part;
    if (QChar::isHighSurrogate(unitAt(whole - 2))) whole -= 2;
    return whole;
  }

  // Reads and decodes the next block into text_; false at the end of the text or on an error.
  bool fill() {
    while (!atEnd_ && raw_.size() - start_ < kBlock)
      if (!readMore()) return false;
    if (!started_) {
      started_ = true;
      const QByteArrayView head(raw_);
      if (head.startsWith("\xff\xfe")) {
        encoding_ = Encoding::Utf16LE;
        start_ = 2;
      } else if (head.startsWith("\xfe\xff")) {
        encoding_ = Encoding::Utf16BE;
        start_ = 2;
      } else if (head.startsWith("\xef\xbb\xbf")) {
        start_ = 3;
      }
    }
    const QByteArrayView bytes = QByteArrayView(raw_).sliced(start_);
    const QByteArrayView block = bytes.first(cutPoint(bytes));
    if (!decode(block)) return false;
    start_ += block.size();
    pos_ = 0;
    haveBlock_ = true;
    return true;
  }

  bool decode(QByteArrayView block) {
    if (encoding_ != Encoding::Utf8) {
      text_.resize(block.size() / 2);  // an odd last byte is no unit
      if (encoding_ == Encoding::Utf16LE)
        qFromLittleEndian<char16_t>(block.data(), text_.size(), text_.data());
      else
        qFromBigEndian<char16_t>(block.data(), text_.size(), text_.data());
      return true;
    }
    QStringDecoder decoder = utf8Decoder();
    text_.resize(decoder.requiredSpace(block.size()));
    const QChar* end = decoder.appendToBuffer(text_.data(), block);
    text_.truncate(end - text_.constData());
    if (!decoder.hasError()) return true;
    // The line that holds the fault.
    qint64 line = lineEnded_ ? line_ + 1 : line_;
    for (QByteArrayView rest = block;; ++line) {
      const qsizetype feed = rest.indexOf('\n');
      QStringDecoder lineDecoder = utf8Decoder();
      lineDecoder(rest.first(feed < 0 ? rest.size() : feed));
      if (lineDecoder.hasError() || feed < 0) break;
      rest = rest.sliced(feed + 1);
    }
    return fail(line, QStringLiteral("the text is not valid UTF-8"));
  }

  // Each call decodes characters whole (blocks are cut between them), so a sequence cut
  // short is a fault; a byte-order mark after the first is a character like any other.
  static QStringDecoder utf8Decoder() {
    return QStringDecoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless | QStringDecoder::Flag::ConvertInitialBom);
  }

  QIODevice& device_;
  Encoding encoding_ = Encoding::Utf8;
  bool started_ = false;
  bool atEnd_ = false;  // the device has no more bytes
  QByteArray raw_;      // bytes read; those from start_ on are not decoded yet
  qsizetype start_ = 0;
  QString text_;  // the block being handed on, from pos_ on
  qsizetype pos_ = 0;
  Kind kind_ = Kind::Lines;
  bool haveBlock_ = false;
  bool done_ = false;  // the last line was handed on
  bool lineEnded_ = true;
  qint64 line_ = 0;
  QString error_;
  qint64 errorLine_ = 0;
};

int hexDigit(QChar c) {
  const char16_t u = c.unicode();
  if (u >= u'0' && u <= u'9') return u - u'0';
  if (u >= u'a' && u <= u'f') return u - u'a' + 10;
  if (u >= u'A' && u <= u'F') return u - u'A' + 10;
  return -1;
}

// Whether `text` starts with `word` (lower-case ASCII) in any case. (No character outside
// ASCII folds to the letters of the words asked for.)
bool startsWithWord(QStringView text, QLatin1StringView word) {
  if (text.size() < word.size()) return false;
  for (qsizetype i = 0; i < word.size(); ++i) {
    const char16_t c = text[i].unicode();
    const char w = word[i].toLatin1();
    if (c != char16_t(w) && !(w >= 'a' && w <= 'z' && c == char16_t(w - 'a' + 'A'))) return false;
  }
  return true;
}

bool onlyBlanks(QStringView text) {
  return std::all_of(text.begin(), text.end(), [](QChar c) { return c.isSpace(); });
}

QStringView trimmedStart(QStringView text) {
  qsizetype i = 0;
  while (i < text.size() && text[i].isSpace()) ++i;
  return text.sliced(i);
}

// A quoted name starting at s[pos] == '"', with "\\" and "\"" escaped; nullopt when the
// closing quote is missing or another character is escaped. Leaves pos after the quote.
std::optional<QString> readQuotedName(QStringView s, qsizetype& pos) {
  qsizetype end = pos + 1;
  bool escaped = false;
  for (; end < s.size() && s[end] != u'"'; ++end) {
    if (s[end] != u'\\') continue;
    if (end + 1 >= s.size() || (s[end + 1] != u'\\' && s[end + 1] != u'"')) return std::nullopt;
    escaped = true;
    ++end;
  }
  if (end >= s.size()) return std::nullopt;
  QString name;
  if (!escaped) {
    name = s.sliced(pos + 1, end - pos - 1).toString();
  } else {
    name.reserve(end - pos);
    for (qsizetype i = pos + 1; i < end; ++i) name.append(s[s[i] == u'\\' ? ++i : i]);
  }
  pos = end + 1;
  return name;
}

// Whether one of the four UTF-16 units in `w` is `unit`.
bool holdsUnit(quint64 w, char16_t unit) {
  const quint64 v = w ^ (quint64(unit) * 0x0001000100010001u);
  return ((v - 0x0001000100010001u) & ~v & 0x8000800080008000u) != 0;
}

// A quoted text value, read after its opening quote into its stored form (UTF-16LE units
// and a terminating null) from a line in one or more parts, in one pass that copies the
// units between escapes four at a time.
class QuotedText {
 public:
  // Room for `units` units: a line read whole is copied once into memory of its final size.
  explicit QuotedText(qsizetype units) { units_.reserve((units + 1) * 2); }
  // Reads on; false when the text is malformed: an escape of another character than "\"
  // and "\\", or anything but blanks after the closing quote.
  bool read(QStringView s) {
    if (closed_) return onlyBlanks(s);
    const qsizetype at = units_.size();
    units_.resize(at + s.size() * 2);  // room for every unit of the part, cut back below
    char* out = units_.data() + at;
    const char16_t* u = s.utf16();
    const qsizetype n = s.size();
    const auto put = [&out](char16_t c) {
      qToLittleEndian(c, out);
      out += 2;
    };
    qsizetype i = 0;
    bool ok = true;
    if (escape_ && n > 0) {
      escape_ = false;
      ok = u[0] == u'\\' || u[0] == u'"';
      put(u[0]);
      i = 1;
    }
    while (ok && i < n) {
      if (quint64 w; i + 4 <= n) {
        std::memcpy(&w, u + i, sizeof w);
        if (!holdsUnit(w, u'"') && !holdsUnit(w, u'\\')) {
          if constexpr (QSysInfo::ByteOrder == QSysInfo::LittleEndian)
            std::memcpy(out, &w, sizeof w);
          else
            qToLittleEndian<char16_t>(u + i, 4, out);
          out += 8;
          i += 4;
          continue;
        }
      }
      const char16_t c = u[i++];
      if (c == u'"') {
        closed_ = true;
        ok = onlyBlanks(s.sliced(i));
        break;
      }
      if (c != u'\\') {
        put(c);
      } else if (i == n) {
        escape_ = true;  // the escaped character begins the next part
      } else {
        ok = u[i] == u'\\' || u[i] == u'"';
        put(u[i++]);
      }
    }
    units_.truncate(out - units_.constData());
    return ok;
  }
  bool closed() const { return closed_; }
  QByteArray take() {
    units_.append(2, '\0');
    // Grown a part at a time, the memory may be larger than the text.
    if (units_.capacity() - units_.size() > units_.size() / 8) units_.squeeze();
    return std::move(units_);
  }

 private:
  QByteArray units_;
  bool escape_ = false;
  bool closed_ = false;
};

// A hex list ("0a, ff,1": one or two hex digits a byte, separated by commas, blanks around
// each), read a part at a time and over the lines a "\" at a line's end joins: what follows
// on the next line goes on where the "\" stood, the next line's leading blanks dropped.
class HexList {
 public:
  explicit HexList(qsizetype chars) { bytes_.reserve(chars / 3 + 1); }
  // Reads on; false when the list is malformed.
  bool read(QStringView s) {
    for (const QChar c : s) {
      if (state_ == State::Joined) {
        if (!c.isSpace()) return false;
      } else if (c == u',') {
        if (state_ == State::Before) return false;
        endByte();
        state_ = State::Before;
        any_ = true;
      } else if (c == u'\\') {
        resume_ = state_;
        state_ = State::Joined;
      } else if (c.isSpace()) {
        if (state_ == State::Digits) state_ = State::After;
      } else {
        const int d = hexDigit(c);
        if (d < 0 || state_ == State::After || digits_ == 2) return false;
        value_ = value_ * 16 + d;
        ++digits_;
        state_ = State::Digits;
        any_ = true;
      }
    }
    return true;
  }
  enum class End { Done, Continues, Malformed };
  // The line ended; `lineFollows`: another line comes after it.
  End lineEnded(bool lineFollows) {
    if (state_ == State::Joined) {
      if (!lineFollows) return End::Malformed;
      state_ = resume_;
      return End::Continues;
    }
    if (state_ == State::Before) return any_ ? End::Malformed : End::Done;  // an empty last byte
    endByte();
    return End::Done;
  }
  QByteArray take() { return std::move(bytes_); }

 private:
  // Before: at the start of a byte, blanks only so far; Digits: in its digits; After: in
  // the blanks after them; Joined: after a "\", which only blanks may follow on its line.
  enum class State { Before, Digits, After, Joined };
  void endByte() {
    bytes_.append(char(value_));
    value_ = digits_ = 0;
  }
  QByteArray bytes_;
  State state_ = State::Before, resume_ = State::Before;
  int value_ = 0, digits_ = 0;
  bool any_ = false;  // a byte or a comma was read
};

class Reader {
 public:
  Reader(QIODevice& device, RegTextSink& sink) : lines_(device), sink_(sink) {}

  bool run(QString* error) {
    QStringView part;
    bool ends = false;
    while (lines_.next(part, ends))
      if (!(ends ? line(part) : longLine(part))) {
        if (error) *error = error_;
        return false;
      }
    if (lines_.error().isEmpty()) return true;
    if (error) *error = lineError(lines_.errorLine(), lines_.error());
    return false;
  }

 private:
  static QString lineError(qint64 line, const QString& why) { return QStringLiteral("Line %1: %2").arg(line).arg(why); }
  bool fail(const QString& why) {
    error_ = lineError(lines_.line(), why);
    return false;
  }
  // The sink's answer.
  bool accepted(const QString& refusal) { return refusal.isEmpty() || fail(refusal); }
  // The next part of a line that goes on; false (with the reason) when there is none.
  bool nextPart(QStringView& part, bool& ends) {
    if (lines_.next(part, ends)) return true;
    error_ = lineError(lines_.errorLine(), lines_.error());
    return false;
  }

  bool line(QStringView text) {
    const QStringView t = text.trimmed();
    if (t.isEmpty() || t.startsWith(u';')) return true;
    if (!headerSeen_) {
      if (t != QStringView(kRegTextHeader)) return fail(QStringLiteral("expected \"%1\"").arg(kRegTextHeader));
      headerSeen_ = true;
      return true;
    }
    if (t.startsWith(u'[')) return section(t);
    if (!sectionOpen_) return fail(QStringLiteral("value outside a key"));
    return valueLine(t, true);
  }

  // The first part of a line longer than a block. A value's text or hex list is read a
  // part at a time; a comment is passed over; anything else is put together and read as
  // one line.
  bool longLine(QStringView first) {
    const QStringView t = trimmedStart(first);
    if (t.startsWith(u';')) {
      QStringView part;
      for (bool ends = false; !ends;)
        if (!nextPart(part, ends)) return false;
      return true;
    }
    if (headerSeen_ && sectionOpen_ && (t.startsWith(u'"') || t.startsWith(u'@'))) return valueLine(t, false);
    return wholeLine(first);
  }

  // Puts the rest of a long line after `first` and reads it as one line.
  bool wholeLine(QStringView first) {
    QString whole = first.toString();
    QStringView part;
    for (bool ends = false; !ends;) {
      if (!nextPart(part, ends)) return false;
      whole += part;
    }
    return line(whole);
  }

  bool section(QStringView t) {
    if (!t.endsWith(u']')) return fail(QStringLiteral("unterminated key name"));
    QStringView path = t.sliced(1, t.size() - 2);
    const bool deleted = path.startsWith(u'-');
    if (deleted) path = path.sliced(1);
    if (path.isEmpty() || !isValidRegKeyPath(path)) return fail(QStringLiteral("invalid key name"));
    sectionOpen_ = !deleted;
    return accepted(sink_.key(path, deleted));
  }

  // A value line: whole (trimmed), or the first part of a long one (its leading blanks
  // dropped).
  bool valueLine(QStringView head, bool whole) {
    qsizetype pos = 0;
    QString name;
    if (head.startsWith(u'@')) {
      pos = 1;
    } else if (head.startsWith(u'"')) {
      auto quoted = readQuotedName(head, pos);
      if (!quoted) return whole ? fail(QStringLiteral("invalid value name")) : wholeLine(head);
      name = std::move(*quoted);
      if (!isStorableRegName(name)) return fail(QStringLiteral("invalid value name"));
    } else {
      return fail(QStringLiteral("unrecognised line"));
    }
    if (pos >= head.size() && !whole) return wholeLine(head);
    if (pos >= head.size() || head[pos] != u'=') return fail(QStringLiteral("\"=\" expected"));
    const QStringView data = whole ? head.sliced(pos + 1).trimmed() : trimmedStart(head.sliced(pos + 1));
    if (data.startsWith(u'"')) return quotedValue(std::move(name), data.sliced(1), whole);
    if (startsWithWord(data, "hex"_L1)) {
      const qsizetype colon = data.indexOf(u':');
      if (colon < 0) return whole ? fail(QStringLiteral("invalid hex value")) : wholeLine(head);
      const QStringView kind = data.first(colon);
      quint32 type = RegBinary;
      if (kind.size() != 3) {
        if (!startsWithWord(kind, "hex("_L1) || !kind.endsWith(u')'))
          return fail(QStringLiteral("invalid hex value"));
        bool ok = false;
        type = kind.sliced(4, kind.size() - 5).toUInt(&ok, 16);
        if (!ok) return fail(QStringLiteral("invalid value type"));
      }
      return hexValue(std::move(name), type, data.sliced(colon + 1), whole);
    }
    if (!whole) return wholeLine(head);
    if (data == u"-") return accepted(sink_.deleteValue(std::move(name)));
    if (startsWithWord(data, "dword:"_L1)) {
      const QStringView digits = data.sliced(6);
      bool ok = false;
      const uint n = digits.toUInt(&ok, 16);
      // Always eight digits: fewer means the line was cut short.
      if (!ok || digits.size() != 8) return fail(QStringLiteral("invalid dword value"));
      return accepted(sink_.value(std::move(name), RegValue::dword(n)));
    }
    return fail(QStringLiteral("invalid value data"));
  }

  bool quotedValue(QString name, QStringView rest, bool whole) {
    QuotedText text(whole ? rest.size() : 0);
    bool ok = text.read(rest);
    QStringView part;
    for (bool ends = whole; ok && !ends;) {
      if (!nextPart(part, ends)) return false;
      ok = text.read(part);
    }
    if (!ok || !text.closed()) return fail(QStringLiteral("invalid text value"));
    return accepted(sink_.value(std::move(name), RegValue{RegString, text.take()}));
  }

  bool hexValue(QString name, quint32 type, QStringView rest, bool whole) {
    HexList list(rest.size());
    bool ok = list.read(rest);
    bool ends = whole;
    QStringView part;
    for (;;) {
      while (ok && !ends) {
        if (!nextPart(part, ends)) return false;
        ok = list.read(part);
      }
      const HexList::End end = ok ? list.lineEnded(lines_.lineFollows()) : HexList::End::Malformed;
      if (end == HexList::End::Malformed) return fail(QStringLiteral("invalid hex value"));
      if (end == HexList::End::Done) break;
      if (!nextPart(part, ends)) return false;
      ok = list.read(trimmedStart(part));
    }
    return accepted(sink_.value(std::move(name), RegValue{type, list.take()}));
  }

  LineSource lines_;
  RegTextSink& sink_;
  bool headerSeen_ = false;
  bool sectionOpen_ = false;  // a section that is not a deletion is open
  QString error_;
};

// Keeps what the text says as a list of changes.
class OpList final : public RegTextSink {
 public:
  std::vector<RegOp> ops;
  QString key(QStringView path, bool deleted) override {
    section_ = path.toString();
    ops.push_back({deleted ? RegOp::DeleteKey : RegOp::CreateKey, section_, {}, {}});
    return {};
  }
  QString value(QString name, RegValue value) override {
    ops.push_back({RegOp::SetValue, section_, std::move(name), std::move(value)});
    return {};
  }
  QString deleteValue(QString name) override {
    ops.push_back({RegOp::DeleteValue, section_, std::move(name), {}});
    return {};
  }

 private:
  QString section_;
};

// The text of a line's first bytes in the file's encoding (bytes of a character cut off at
// the end are dropped).
QString decodeHead(const QByteArray& head, QStringDecoder::Encoding encoding) {
  QStringDecoder decoder(encoding, QStringDecoder::Flag::Stateless);
  return QString(decoder(head)).trimmed();
}

}  // namespace

bool readRegText(QIODevice& text, RegTextSink& sink, QString* error) { return Reader(text, sink).run(error); }

std::optional<std::vector<RegOp>> parseRegText(const QByteArray& text, QString* error) {
  QBuffer buffer;
  buffer.setData(text);
  buffer.open(QIODevice::ReadOnly);
  OpList list;
  if (!readRegText(buffer, list, error)) return std::nullopt;
  return std::move(list.ops);
}

RegLongLine longestRegLine(QIODevice& text) {
  // The encoding as the reader tells it: a byte-order mark, else UTF-8.
  const QByteArray mark = text.peek(2);
  QStringDecoder::Encoding encoding = QStringDecoder::Utf8;
  if (mark == "\xff\xfe") encoding = QStringDecoder::Utf16LE;
  if (mark == "\xfe\xff") encoding = QStringDecoder::Utf16BE;
  const qsizetype unit = encoding == QStringDecoder::Utf8 ? 1 : 2;
  const char feed[2] = {encoding == QStringDecoder::Utf16BE ? '\0' : '\n', encoding == QStringDecoder::Utf16LE ? '\0' : '\n'};
  // The first bytes of each line are kept: enough for a value's name or a key's path.
  constexpr qsizetype kHead = 4096;
  RegLongLine longest;
  QByteArray head, longestHead, section, longestSection;
  qint64 number = 1, length = 0;
  const auto endLine = [&] {
    if (longest.number == 0 || length > longest.bytes) {
      longest.number = number;
      longest.bytes = length;
      longestHead = head;
      longestSection = section;
    }
    if (decodeHead(head, encoding).startsWith(u'[')) section = head;
    head.clear();
    length = 0;
    ++number;
  };
  QByteArray block;
  bool first = true;
  while (true) {
    block += text.read(kBlock);  // after half a UTF-16 unit left from the block before
    const qsizetype whole = block.size() - block.size() % unit;
    if (whole == 0) break;
    const char* d = block.constData();
    qsizetype at = first && unit == 2 ? 2 : 0;  // past the mark
    first = false;
    while (at < whole) {
      qsizetype end = whole;
      if (unit == 1) {
        if (const void* f = std::memchr(d + at, '\n', size_t(whole - at))) end = static_cast<const char*>(f) - d;
      } else {
        for (qsizetype i = at; i < whole; i += 2)
          if (d[i] == feed[0] && d[i + 1] == feed[1]) {
            end = i;
            break;
          }
      }
      if (head.size() < kHead) head.append(d + at, std::min(end - at, kHead - head.size()));
      length += end - at;
      if (end == whole) break;
      length += unit;  // the line feed is the line's
      endLine();
      at = end + unit;
    }
    block.remove(0, whole);
  }
  if (length > 0) endLine();
  // What the longest line sets, when it is a value line.
  const QString line = decodeHead(longestHead, encoding);
  QString name;
  qsizetype pos = 0;
  bool isValue = false;
  if (line.startsWith(u'@')) {
    isValue = true;
  } else if (line.startsWith(u'"')) {
    if (auto n = readQuotedName(line, pos)) {
      name = *n;
      isValue = true;
    }
  }
  if (isValue) {
    QString key = decodeHead(longestSection, encoding);
    if (key.startsWith(u'[')) key.remove(0, 1);
    if (key.endsWith(u']')) key.chop(1);
    longest.value = RegValuePlace{key, name, longest.bytes};
  }
  return longest;
}

}  // namespace platform
