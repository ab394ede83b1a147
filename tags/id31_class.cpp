#include "tags/id31_class.h"

#include <QIODevice>
#include <algorithm>
#include <array>
#include <cstring>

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
// on the bytes, which are ISO-8859-1 and so each one character: one text made per field.)
// The same in one walk: past the leading blanks (NULs among them), up to the first NUL
// after them, back over the blanks before it -- what lies between that NUL and the last
// character before the padding is blank, so trimming the padding first changes nothing.
QString tidy(QByteArrayView bytes) {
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
  return QString::fromLatin1(QByteArrayView(begin, end - begin));
}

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
  // Every audio file object clears its tag before each load: the blank year is one text,
  // shared.
  static const QString NoYear(kYearWidth, QChar(0));
  Present = false;
  Title.clear();
  Artist.clear();
  Comment.clear();
  Album.clear();
  if (!Year.isSharedWith(NoYear)) Year = NoYear;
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
  Clear();
  if (tag.size() != TagSize) return false;
  const auto byte = [&tag](int i) { return quint8(tag[i]); };
  const auto field = [&tag](int offset, int width) { return tag.sliced(offset, width); };

  Title = tidy(field(kTitle, kTextWidth));
  Artist = tidy(field(kArtist, kTextWidth));
  Album = tidy(field(kAlbum, kTextWidth));
  Year = tidy(field(kYear, kYearWidth));
  if (Year.isEmpty()) Year = QStringLiteral("0");

  int commentWidth = kCommentWidth;
  if (byte(kTrackFlag) == 0) {
    Track = byte(kTrackByte);
    TrackText = trackText(Track);
  } else if (byte(kTrackFlag) != NoTrack) {
    commentWidth += 2;  // ID3v1.0: the comment runs on
  }
  Comment = tidy(field(kComment, commentWidth));

  genreByte_ = byte(kGenre);
  genre_ = genreByte_ > genres().GetMaxIndex() ? TGenreObject::NoGenre : genreByte_;
  genreName_ = genres().GetGenreName(genre_);
  Present = true;
  return true;
}

bool TID31Object::WriteToStream(QIODevice& stream) {
  const QString trimmedYear = Trim(Year);
  if (trimmedYear.isEmpty() || trimmedYear == u"0" || Year == u"0000") Year = QString(kYearWidth, QChar(0));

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
