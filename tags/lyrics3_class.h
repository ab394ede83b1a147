#pragma once
// The Lyrics3 v2.00 tag: a block at the end of an audio file, right before the ID3v1 tag
// when there is one, holding lyrics, an information text, extended title, artist and
// album, an author and image links.
//
// Layout (numbers are ASCII decimal digits):
//   "LYRICSBEGIN", fields, 6-digit size of "LYRICSBEGIN" plus the fields, "LYRICS200"
// Each field is a 3-character id, a 5-digit body size and the body. Text is ISO-8859-1.

#include <QByteArray>
#include <QString>
#include <QStringList>

class QIODevice;

class TLyrics3Object {
 public:
  // The six size digits and "LYRICS200" that end the tag.
  static constexpr int TrailerSize = 15;
  TLyrics3Object() = default;
  // Back to what a new object holds, keeping the memory of its lists.
  void Clear();

  // Looks for a tag ending `trailingSize` bytes before the end of `stream` (128 when the
  // file has an ID3v1 tag, else 0). A tag counts only when its size field is six digits,
  // the size fits the file and "LYRICSBEGIN" stands where the size says; anything else is
  // no tag, and DetectError() tells why when a "LYRICS200" trailer was there but unsound.
  // On success sets TagSize and Found and leaves the stream at the tag's first byte.
  bool Detect(QIODevice& stream, qint64 trailingSize);
  const QString& DetectError() const { return detectError_; }

  // Reads TagSize bytes (set by Detect) from the stream's position and decodes the fields.
  // Problems are reported through the dialogs seam; fields decoded before a faulty field
  // stay. False when the tag could not be read or a field was unsound.
  bool ReadFromStream(QIODevice& stream);

  // Writes the tag at the stream's position; nothing when every field is empty. A field
  // body over 99,999 bytes or a tag over 999,999 bytes cannot be expressed in the size
  // fields: such a tag is refused with a message and nothing is written (false).
  bool WriteToStream(QIODevice& stream);

  // Image links. ImageEntries holds the descriptions, ImageFiles and ImageTimestamps the
  // file names and timestamps of the same lines; they are written back as
  // "file||description||timestamp". Change them only through ClearImages/AddImageLine so
  // the three lists stay parallel.
  void ClearImages();
  void AddImageLine(const QString& line);  // "file||description||timestamp"
  const QStringList& ImageEntries() const { return imageEntries_; }
  const QStringList& ImageFiles() const { return imageFiles_; }
  const QStringList& ImageTimestamps() const { return imageTimestamps_; }

  // The decimal text of `number` with leading zeros up to `digits` characters.
  static QString ZeroPad(qint64 number, int digits);

  bool Found = false;
  int TagSize = -1;  // "LYRICSBEGIN" through "LYRICS200"
  bool LyricsPresent = false;
  bool TimeStamps = false;
  QString Author;  // AUT
  QString Album;   // EAL
  QString Artist;  // EAR
  QString Title;   // ETT
  QStringList LyricsLines;
  QStringList InfoLines;

 private:
  void ResetFields();
  bool DecodeFields(const QByteArray& tag);
  void DecodeField(const QByteArray& id, const QByteArray& body);
  bool BuildTag(QByteArray& tag);

  QStringList imageEntries_;
  QStringList imageFiles_;
  QStringList imageTimestamps_;
  QString detectError_;
};
