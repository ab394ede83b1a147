#include "tags/id31_class.h"

#include <QIODevice>
#include <algorithm>
#include <array>
#include <cstring>
#ifdef __SSE2__
#include <emmintrin.h>
#endif

#include "tags/LibraryHelpers.h"
#include "tags/genre_class.h"

namespace {

constexpr int kTitle = 3, kArtist = 33, kAlbum = 63, kYear = 93, kComment = 97;
constexpr int kTrackFlag = 125, kTrackByte = 126, kGenre = 127;
constexpr int kTextWidth = 30, kYearWidth = 4, kCommentWidth = 28;

const TGenreObject& genres() {
  static const TGenreObject list;
  return list;
}

// Trimmed, cut at the first NUL, and trimmed once more: a blank left before the NUL would
// otherwise be written back as the field's end and read differently the next time. (Taken
// on the bytes, which are ISO-8859-1 and so each one character.)
// The same in one walk: past the leading blanks (NULs among them), up to the first NUL
// after them, back over the blanks before it -- what lies between that NUL and the last
// character before the padding is blank, so trimming the padding first changes nothing.
QByteArrayView tidied(QByteArrayView bytes) {
  const auto blank = [](char c) { return quint8(c) <= 0x20; };
  const char* begin = bytes.data();
  const char* end = begin + bytes.size();
  // An unused field is all NULs: those are passed eight at a time.
  for (quint64 word = 0; end - begin >= 8; begin += 8) {
    std::memcpy(&word, begin, sizeof word);
    if (word != 0) break;
  }
  while (begin != end && blank(*begin)) ++begin;
  if (const void* nul = std::memchr(begin, 0, size_t(end - begin))) end = static_cast<const char*>(nul);
  while (end != begin && blank(end[-1])) --end;
  return QByteArrayView(begin, end - begin);
}

// The ISO-8859-1 bytes of `text` as UTF-16 units at `out`, which has room for them.
void widen(char16_t* out, QByteArrayView text) {
  const char* in = text.data();
  const qsizetype n = text.size();
#ifdef __SSE2__
  if (n >= 8) {
    // Eight at a time, the last eight once more where the text is no multiple of eight:
    // a field's text is seldom shorter, and every tag of a folder has a few.
    const __m128i zero = _mm_setzero_si128();
    const auto eight = [&](qsizetype at) {
      const __m128i bytes = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(in + at));
      _mm_storeu_si128(reinterpret_cast<__m128i*>(out + at), _mm_unpacklo_epi8(bytes, zero));
    };
    for (qsizetype at = 0; at + 8 <= n; at += 8) eight(at);
    eight(n - 8);
    return;
  }
#endif
  for (qsizetype i = 0; i < n; ++i) out[i] = quint8(in[i]);
}

// Clears `field`, keeping its buffer in `spare` when no one else holds it. (Every tag of a
// folder passes here: inlined.)
Q_ALWAYS_INLINE void retire(QString& field, QString& spare) {
  if (field.isDetached() && !spare.isDetached()) field.swap(spare);
  field.clear();
}

// Field = the tidied text of `bytes`. The text is written into a buffer the tag owns when
// it has one (the field's own, or the one Clear kept in `spare`): the same text
// QString::fromLatin1 makes, without an allocation. An empty text is the empty, not the
// null, text, as fromLatin1 makes it.
void readText(QString& field, QString& spare, QByteArrayView bytes, int width) {
  const QByteArrayView text = tidied(bytes);
  if (text.isEmpty()) {
    retire(field, spare);
    field = QString::fromLatin1(text);
    return;
  }
  if (!field.isDetached()) {
    if (spare.isDetached())
      field.swap(spare);
    else  // room for the widest text at once, so later files' texts fit the same buffer
      field = QString(width, Qt::Uninitialized);
  }
  field.resize(text.size());
  widen(reinterpret_cast<char16_t*>(field.data()), text);
}

// The year of a cleared tag. Every audio file object clears its tag before each load: the
// text is static, made and dropped without an allocation or a count.
QString noYear() { return QStringLiteral("\0\0\0\0"); }
bool isNoYear(const QString& year) { return year.constData() == noYear().constData(); }

// The track numbers' texts, made once: every tag of a folder names one.
const QString& trackText(quint8 track) {
  static const auto texts = [] {
    std::array<QString, 256> all;
    for (int i = 0; i < 256; ++i) all[size_t(i)] = QString::number(i);
    return all;
  }();
  return texts[track];
}

// The bytes a text field is written with: exactly what a read of the field gives back, so
// a text cut to the field's width (or cut short for the no-track marker) does not end in
// blanks or control characters that the next read would trim off.
QByteArray fieldBytes(const QString& text, int width) {
  const QString stored = Trim(CutAtNul(text));
  // A character ISO-8859-1 lacks would become a '?': such a field stays empty.
  if (!FitsID3v1(stored)) return {};
  QByteArray bytes = stored.toLatin1().left(width);
  while (!bytes.isEmpty() && quint8(bytes.back()) <= 0x20) bytes.chop(1);
  return bytes;
}

void put(QByteArray& block, int offset, int width, const QString& text) {
  const QByteArray bytes = fieldBytes(text, width);
  block.replace(offset, bytes.size(), bytes);
}

}  // namespace

QString CutAtNul(const QString& text) {
  const qsizetype nul = text.indexOf(QChar(0));
  return nul < 0 ? text : text.left(nul);
}

bool FitsID3v1(const QString& text) {
  return std::all_of(text.begin(), text.end(), [](QChar c) { return c.unicode() <= 0xFF; });
}

TID31Object::TID31Object() { Clear(); }

bool TID31Object::HasTag(QIODevice& stream) {
  const qint64 size = stream.size();
  if (size < TagSize || !stream.seek(size - TagSize)) return false;
  char marker[3];
  return stream.read(marker, 3) == 3 && QByteArrayView(marker, 3) == "TAG";
}

void TID31Object::Clear() {
  // A tag is cleared when its object is made, loaded and put away: most often it is clear
  // already, and then nothing is written.
  if (!Present && Title.isNull() && Artist.isNull() && Comment.isNull() && Album.isNull() &&
      isNoYear(Year) && Track == NoTrack && TrackText.isNull() && genre_ == TGenreObject::NoGenre &&
      genreByte_ == TGenreObject::NoGenre && genreName_.isNull())
    return;
  Present = false;
  auto& spare = spare_.Text;
  retire(Title, spare[SpareTexts::Title]);
  retire(Artist, spare[SpareTexts::Artist]);
  retire(Comment, spare[SpareTexts::Comment]);
  retire(Album, spare[SpareTexts::Album]);
  if (!isNoYear(Year)) {
    retire(Year, spare[SpareTexts::Year]);
    Year = noYear();
  }
  Track = NoTrack;
  TrackText.clear();
  genre_ = genreByte_ = TGenreObject::NoGenre;
  genreName_.clear();
}

bool TID31Object::ReadFromStream(QIODevice& stream) {
  char tag[TagSize];
  const qint64 read = stream.read(tag, TagSize);
  return ReadFromBytes(QByteArrayView(tag, std::max<qint64>(0, read)));
}

bool TID31Object::ReadFromBytes(QByteArrayView tag) {
  if (tag.size() != TagSize) {
    Clear();
    return false;
  }
  // Every field is set below, over what the tag held: no Clear first.
  const auto byte = [&tag](int i) { return quint8(tag[i]); };
  const auto field = [&tag](int offset, int width) { return tag.sliced(offset, width); };

  auto& spare = spare_.Text;
  readText(Title, spare[SpareTexts::Title], field(kTitle, kTextWidth), kTextWidth);
  readText(Artist, spare[SpareTexts::Artist], field(kArtist, kTextWidth), kTextWidth);
  readText(Album, spare[SpareTexts::Album], field(kAlbum, kTextWidth), kTextWidth);
  readText(Year, spare[SpareTexts::Year], field(kYear, kYearWidth), kYearWidth);
  if (Year.isEmpty()) Year = QStringLiteral("0");

  int commentWidth = kCommentWidth;
  Track = NoTrack;
  if (byte(kTrackFlag) == 0) {
    Track = byte(kTrackByte);
    TrackText = trackText(Track);
  } else {
    TrackText.clear();
    if (byte(kTrackFlag) != NoTrack) commentWidth += 2;  // ID3v1.0: the comment runs on
  }
  readText(Comment, spare[SpareTexts::Comment], field(kComment, commentWidth), kTextWidth);

  genreByte_ = byte(kGenre);
  genre_ = genreByte_ > genres().GetMaxIndex() ? TGenreObject::NoGenre : genreByte_;
  genreName_ = genres().GetGenreName(genre_);
  Present = true;
  return true;
}

bool TID31Object::WriteToStream(QIODevice& stream) {
  const QString trimmedYear = Trim(Year);
  if (trimmedYear.isEmpty() || trimmedYear == u"0" || Year == u"0000") Year = noYear();

  QByteArray block(TagSize, '\0');
  block.replace(0, 3, "TAG");
  put(block, kTitle, kTextWidth, Title);
  put(block, kArtist, kTextWidth, Artist);
  put(block, kAlbum, kTextWidth, Album);
  put(block, kYear, kYearWidth, Year);

  // Without a track number a comment longer than 28 characters (as an ID3v1.0 tag holds)
  // keeps its last two characters in bytes 125 and 126 rather than losing them; a 29th
  // character 0xFF would read back as the no-track marker, so that comment is cut.
  const QByteArray comment = fieldBytes(Comment, kTextWidth);
  if (Track == NoTrack && comment.size() > kCommentWidth && quint8(comment.at(kCommentWidth)) != NoTrack) {
    block.replace(kComment, comment.size(), comment);
  } else {
    put(block, kComment, kCommentWidth, Comment);
    if (Track == NoTrack) {
      block[kTrackFlag] = char(NoTrack);
      block[kTrackByte] = 0;
    } else {
      block[kTrackFlag] = 0;
      block[kTrackByte] = char(Track);
    }
  }
  block[kGenre] = char(genreByte_);
  return stream.write(block) == TagSize;
}

void TID31Object::CopyTo(TID31Object& dest) const { dest = *this; }

void TID31Object::SetGenre(quint8 index) {
  genre_ = index > genres().GetMaxIndex() ? TGenreObject::NoGenre : index;
  genreByte_ = genre_;
  genreName_ = genres().GetGenreName(genre_);
}

void TID31Object::SetGenreName(const QString& name) { SetGenre(genres().IndexOfGenre(name)); }
