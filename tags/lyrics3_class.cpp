/*
 * Finds, decodes and writes the Lyrics3 tag that lies near the end of an audio file. Detect works
 * backwards from the trailer, sets TagSize and leaves the stream at the tag's first byte;
 * ReadFromStream relies on both, then DecodeFields cuts the bytes into fields and DecodeField
 * stores each one. Writing goes the other way: BuildTag assembles the complete tag in memory, and
 * WriteToStream puts it at the stream's current position. Failed reads and refused writes are
 * shown in a dialog, while Detect only keeps its reason in detectError_.
 */
#include "tags/lyrics3_class.h"

#include <QIODevice>

#include "platform/dialogs.h"

namespace {

const QByteArray kBegin = "LYRICSBEGIN";
const QByteArray kEnd = "LYRICS200";
constexpr int kBeginSize = 11;    // "LYRICSBEGIN"
constexpr int kTrailerSize = TLyrics3Object::TrailerSize;
// A three-letter id and five size digits.
constexpr int kFieldHeaderSize = 8;
// The largest size that five digits can state.
constexpr qint64 kMaxFieldBody = 99999;
// The largest size that six digits can state. It counts from "LYRICSBEGIN" up to the size digits,
// without the trailer.
constexpr qint64 kMaxTagContent = 999999;

// The value of `digits` when every byte is an ASCII digit; -1 otherwise.
qint64 digitValue(QByteArrayView digits) {
  // Without this, a missing number would pass as size 0.
  if (digits.isEmpty()) return -1;
  qint64 value = 0;
  for (char c : digits) {
    if (c < '0' || c > '9') return -1;
    value = value * 10 + (c - '0');
  }
  return value;
}

bool isFieldId(const QByteArray& id) {
  static const QByteArray ids[] = {"IND", "LYR", "INF", "AUT", "EAL", "EAR", "ETT", "IMG"};
  for (const QByteArray& known : ids)
    if (id == known) return true;
  return false;
}

// Splits a field body into lines: a carriage return ends a line and a line feed right
// after it belongs to the break. The last line is kept when it is not empty, or always
// with `keepEmptyLast`.
QStringList splitLines(const QString& body, bool keepEmptyLast) {
  // "a\r\nb\r\n" gives "a" and "b", and with keepEmptyLast a third, empty line. A line feed
  // without a carriage return before it stays inside its line.
  QStringList lines;
  QString line;
  for (qsizetype i = 0; i < body.size(); ++i) {
    if (body.at(i) == u'\r') {
      lines.append(line);
      line.clear();
      if (i + 1 < body.size() && body.at(i + 1) == u'\n') ++i;
    } else {
      line.append(body.at(i));
    }
  }
  if (keepEmptyLast || !line.isEmpty()) lines.append(line);
  return lines;
}

void reportDecodeError(const QString& why) {
  platform::dialogs().MessageDlg(
      QStringLiteral("Unknown error occurred while decoding Lyrics 3. Error: ") + why,
      platform::MsgType::Error, platform::MsgButton::OK);
}

void reportRefusal(const QString& why) {
  platform::dialogs().MessageDlg(QStringLiteral("The Lyrics 3 tag was not written: ") + why,
                                 platform::MsgType::Error, platform::MsgButton::OK);
}

QString trimRightSpacesAndBreaks(QString text) {
  qsizetype n = text.size();
  while (n > 0 && (text.at(n - 1) == u' ' || text.at(n - 1) == u'\r' || text.at(n - 1) == u'\n')) --n;
  text.truncate(n);
  return text;
}

}  // namespace

// Pads but never shortens: 42 with 5 digits gives "00042", while a longer number keeps all its
// digits. BuildTag therefore checks its limits before the sizes are written.
QString TLyrics3Object::ZeroPad(qint64 number, int digits) {
  return QString::number(number).rightJustified(digits, u'0');
}

// trailingSize counts the bytes that follow the tag, such as an ID3v1 tag. When false comes back,
// a filled detectError_ means a trailer marker was found but the tag around it is damaged; an
// empty one means no marker could be read.
bool TLyrics3Object::Detect(QIODevice& stream, qint64 trailingSize) {
  Found = false;
  detectError_.clear();
  const qint64 end = stream.size() - trailingSize;
  if (trailingSize < 0 || end < kTrailerSize) return false;
  if (!stream.seek(end - kTrailerSize)) return false;
  // Read into place: every file of a list is asked.
  char trailerBytes[kTrailerSize];
  if (stream.read(trailerBytes, kTrailerSize) != kTrailerSize) return false;
  const QByteArrayView trailer(trailerBytes, kTrailerSize);
  if (!trailer.contains(kEnd)) return false;

  // The marker is in the window but not at its end, so the six bytes in front cannot be taken for
  // the size.
  if (!trailer.endsWith(kEnd)) {
    detectError_ = QStringLiteral("\"LYRICS200\" does not end the tag");
    return false;
  }
  const qint64 contentSize = digitValue(trailer.first(6));
  if (contentSize < 0) {
    detectError_ = QStringLiteral("the tag size is not six digits");
    return false;
  }
  // Even a tag without fields holds "LYRICSBEGIN", hence the lower bound. The upper one keeps the
  // start from falling before the file's first byte.
  if (contentSize < kBeginSize || contentSize + kTrailerSize > end) {
    detectError_ = QStringLiteral("the tag size %1 does not fit the file").arg(contentSize);
    return false;
  }
  // With end at 1000 and a stated size of 100, the 15-byte trailer starts at 985 and the tag at
  // 885; TagSize becomes 115.
  const qint64 start = end - kTrailerSize - contentSize;
  if (!stream.seek(start) || stream.read(kBeginSize) != kBegin) {
    detectError_ = QStringLiteral("\"LYRICSBEGIN\" is missing where the tag size says the tag starts");
    return false;
  }
  // The check above read past "LYRICSBEGIN"; ReadFromStream expects to start on it.
  stream.seek(start);
  TagSize = int(contentSize + kTrailerSize);
  Found = true;
  return true;
}

void TLyrics3Object::Clear() {
  // Every audio file object clears its tags when it is made, loaded and put away, and
  // nearly every file has no Lyrics3 tag: a tag that holds nothing is left as it is.
  if (!Found && TagSize == -1 && !LyricsPresent && !TimeStamps && Author.isNull() && Album.isNull() &&
      Artist.isNull() && Title.isNull() && LyricsLines.isEmpty() && InfoLines.isEmpty() && imageEntries_.isEmpty() &&
      imageFiles_.isEmpty() && imageTimestamps_.isEmpty() && detectError_.isNull())
    return;
  Found = false;
  // Below the minimum ReadFromStream accepts, so a read without a new Detect is refused.
  TagSize = -1;
  ResetFields();
  detectError_.clear();
}

// Leaves Found, TagSize and detectError_ alone, since ReadFromStream calls this while it still
// needs the size Detect found.
void TLyrics3Object::ResetFields() {
  LyricsPresent = false;
  TimeStamps = false;
  Author.clear();
  Album.clear();
  Artist.clear();
  Title.clear();
  LyricsLines.clear();
  InfoLines.clear();
  ClearImages();
}

// The stream must stand at the tag's start with TagSize set, as a successful Detect leaves them.
// Old fields are dropped first, so a failed read does not leave another tag's values behind.
bool TLyrics3Object::ReadFromStream(QIODevice& stream) {
  ResetFields();
  Found = true;
  if (TagSize < kBeginSize + kTrailerSize) {
    Found = false;
    reportDecodeError(QStringLiteral("no tag size is known"));
    return false;
  }
  const QByteArray tag = stream.read(TagSize);
  if (tag.size() != TagSize) {
    Found = false;
    reportDecodeError(QStringLiteral("the tag is cut short (%1 of %2 bytes)").arg(tag.size()).arg(TagSize));
    return false;
  }
  if (!tag.startsWith(kBegin)) {
    Found = false;
    reportDecodeError(QStringLiteral("the tag does not start with \"LYRICSBEGIN\""));
    return false;
  }
  return DecodeFields(tag);
}

bool TLyrics3Object::DecodeFields(const QByteArray& tag) {
  // Bodies must end before the trailer; one that ends exactly at it still fits.
  const qsizetype fieldsEnd = tag.size() - kTrailerSize;
  qsizetype pos = kBeginSize;
  while (pos + kFieldHeaderSize <= fieldsEnd) {
    const QByteArray id = tag.mid(pos, 3);
    if (!isFieldId(id)) break;  // the size digits, or a field this version does not know
    // For "IND0000210" at position 11 the size is 2, so the next field starts at 21.
    const qint64 bodySize = digitValue(tag.mid(pos + 3, 5));
    if (bodySize < 0) {
      reportDecodeError(QStringLiteral("the size of the field %1 is not five digits").arg(QString::fromLatin1(id)));
      return false;
    }
    if (pos + kFieldHeaderSize + bodySize > fieldsEnd) {
      reportDecodeError(QStringLiteral("the field %1 runs past the end of the tag").arg(QString::fromLatin1(id)));
      return false;
    }
    DecodeField(id, tag.mid(pos + kFieldHeaderSize, bodySize));
    pos += kFieldHeaderSize + bodySize;
  }
  return true;
}

// A repeated field replaces the earlier one. Flags missing from a short IND body count as off.
void TLyrics3Object::DecodeField(const QByteArray& id, const QByteArray& body) {
  const QString text = QString::fromLatin1(body);
  if (id == "IND") {
    LyricsPresent = body.size() > 0 && body.at(0) == '1';
    TimeStamps = body.size() > 1 && body.at(1) == '1';
  } else if (id == "AUT") {
    Author = text;
  } else if (id == "EAL") {
    Album = text;
  } else if (id == "EAR") {
    Artist = text;
  } else if (id == "ETT") {
    Title = text;
  } else if (id == "LYR") {
    // BuildTag ends every lyrics line with a break, so the empty piece after the last one is no
    // line. INF is written without a closing break, so there the last piece counts even when
    // empty.
    LyricsLines = splitLines(text, false);
  } else if (id == "INF") {
    InfoLines = splitLines(text, true);
  } else if (id == "IMG") {
    ClearImages();
    for (const QString& line : splitLines(text, false)) AddImageLine(line);
  }
}

void TLyrics3Object::ClearImages() {
  imageEntries_.clear();
  imageFiles_.clear();
  imageTimestamps_.clear();
}

// "a.jpg||Cover||[00:10]" gives file, description and timestamp. A line without a separator is all
// description, and any "||" after the second stays in the timestamp. Each call appends once to all
// three lists, which keeps them parallel for BuildTag.
void TLyrics3Object::AddImageLine(const QString& line) {
  const QLatin1StringView sep("||");
  QString file, description, timestamp;
  const qsizetype first = line.indexOf(sep);
  if (first < 0) {
    description = line;
  } else {
    file = line.left(first);
    const QString rest = line.mid(first + 2);
    const qsizetype second = rest.indexOf(sep);
    if (second < 0) {
      description = rest;
    } else {
      description = rest.left(second);
      timestamp = rest.mid(second + 2);
    }
  }
  imageFiles_.append(file);
  imageEntries_.append(description);
  imageTimestamps_.append(timestamp);
}

// Returns true with an empty tag when there is nothing to store, and false, after a message, when
// a size limit is exceeded.
bool TLyrics3Object::BuildTag(QByteArray& tag) {
  tag.clear();
  // Taken from the lines themselves, so the flag read from a file does not outlive its lyrics.
  LyricsPresent = !LyricsLines.isEmpty();

  QString lyricsBody;
  for (const QString& line : LyricsLines) lyricsBody += line + QStringLiteral("\r\n");
  QString infoBody;
  for (const QString& line : InfoLines) infoBody += line + QStringLiteral("\r\n");
  // Information made only of blank lines becomes empty here, and its field is then left out.
  infoBody = trimRightSpacesAndBreaks(infoBody);
  QStringList imageLines;
  for (qsizetype i = 0; i < imageEntries_.size(); ++i)
    imageLines.append(imageFiles_.at(i) + QStringLiteral("||") + imageEntries_.at(i) + QStringLiteral("||") +
                      imageTimestamps_.at(i));
  const QString imageBody = imageLines.join(QStringLiteral("\r\n"));

  const std::pair<const char*, QByteArray> fields[] = {
      {"AUT", Author.toLatin1()},    {"EAL", Album.toLatin1()},     {"EAR", Artist.toLatin1()},
      {"ETT", Title.toLatin1()},     {"LYR", lyricsBody.toLatin1()}, {"INF", infoBody.toLatin1()},
      {"IMG", imageBody.toLatin1()},
  };
  bool anything = false;
  // All sizes are checked before anything is assembled, in encoded bytes, as the size digits count
  // them.
  for (const auto& [id, body] : fields) {
    if (body.isEmpty()) continue;
    anything = true;
    if (body.size() > kMaxFieldBody) {
      reportRefusal(QStringLiteral("its %1 field holds %2 bytes, more than the 99,999 a field can hold.")
                        .arg(QString::fromLatin1(id))
                        .arg(body.size()));
      return false;
    }
  }
  // The IND flags alone are no reason to write a tag.
  if (!anything) return true;

  // IND comes first; its body is always the two flag digits, so its size is fixed.
  tag = kBegin + "IND00002" + (LyricsPresent ? "1" : "0") + (TimeStamps ? "1" : "0");
  for (const auto& [id, body] : fields) {
    if (body.isEmpty()) continue;
    tag += id + ZeroPad(body.size(), 5).toLatin1() + body;
  }
  if (tag.size() > kMaxTagContent) {
    reportRefusal(QStringLiteral("it would be %1 bytes long, more than the 999,999 a tag can hold.").arg(tag.size()));
    tag.clear();
    return false;
  }
  // The size is taken before the trailer is added. A tag with only the title "Song" has 11 + 10 +
  // 12 = 33 bytes, so it ends in "000033LYRICS200".
  tag += ZeroPad(tag.size(), 6).toLatin1() + kEnd;
  return true;
}

// Nothing reaches the stream when BuildTag refuses. True can also mean that there was nothing to
// write; a short write gives false.
bool TLyrics3Object::WriteToStream(QIODevice& stream) {
  QByteArray tag;
  if (!BuildTag(tag)) return false;
  return tag.isEmpty() || stream.write(tag) == tag.size();
}
