#pragma once
// Stream information of Ogg Vorbis files, and the eleven Vorbis comments the program edits.

#include "tags/AbstractAudioType.h"

namespace platform {
struct FileSnapshot;
}

// The comments the editors show, by the names they are stored under.
struct TOggVorbisFields {
  QString Version, Organization, Location, Copyright, Title, Artist, Album;
  // TRACKNUMBER: the track, and its total: the one a value "5/12" carries after its slash,
  // else the one the file keeps in a comment of its own (TRACKTOTAL or TOTALTRACKS); 0
  // without one. Both are written back where the file keeps them: "5/12" in TRACKNUMBER,
  // or "5" there and "12" in the total's own comment.
  quint8 TrackNumber = 0;
  quint8 TrackTotal = 0;
  QString Date, Genre, Comment;

  bool operator==(const TOggVorbisFields&) const = default;
};

class TOggVorbisAudioType final : public TAbstractAudioType {
 public:
  TOggVorbisAudioType() = default;

  bool IsVBR() const override { return true; }
  QString GetEncoder() const override { return Vendor; }
  QString GetFormatText() const override { return QStringLiteral("Ogg Vorbis"); }
  int GetBitRate() const override { return CodecValid ? int(CodecNominalBitRate / 1000) : 0; }
  int GetSampleRate() const override { return CodecValid ? int(CodecRate) : 0; }
  QString GetChannelModeText() const override { return QString::number(GetChannelMode()); }
  int GetChannelMode() const override { return CodecValid ? CodecChannels : 0; }
  double GetDuration() const override;
  qint64 GetFirstFramePosition() const override { return -1; }
  qint64 GetFileSize() const override { return FileSize; }

  std::unique_ptr<TAbstractAudioType> Create() const override { return std::make_unique<TOggVorbisAudioType>(); }
  int ReadFromStream(QIODevice& stream, qint64 id3v2Size, bool hasID3v1, const QString& fileName) override;
  void AssignTo(TAbstractAudioType& dest) const override;

  // Writes the fields into `oggFileName`. The file's other comments are kept, and so are
  // the comments of a field whose value is what the file already says (several ARTIST
  // entries, a TRACKNUMBER of "7/12"); a changed field replaces all comments of its name.
  // A track's total goes where the file keeps it: into a TRACKTOTAL (or TOTALTRACKS)
  // comment when the file has one beside a TRACKNUMBER without a slash, else after the
  // track's slash, so that the file never holds two totals that disagree.
  // With `expected` (the file as the load the fields come from found it), a file that is
  // no longer so is refused (`changed` set); `written` receives the file as written. False,
  // with the reason in `error`, when nothing was written.
  bool WriteComments(const QString& oggFileName, QString* error = nullptr,
                     const platform::FileSnapshot* expected = nullptr, platform::FileSnapshot* written = nullptr,
                     bool* changed = nullptr);
  // Writes `oggFileName` with no comments at all.
  bool WipeComments(const QString& oggFileName, QString* error = nullptr);

  // The fields as a list of comments would set them: names compared upper-cased, the first
  // comment of a name counting; TRACKNUMBER "n" or "n/m" gives the track n (0 when it is
  // not a number from 0 to 255) and the total m (0 without a track, without one or when it
  // is no such number); without such an m, the first TRACKTOTAL or TOTALTRACKS comment
  // gives the total (the same numbers), with a track or without.
  static TOggVorbisFields FieldsFromComments(const QList<QByteArray>& comments);
  // The year a DATE comment gives: the number it is, or the year a full date starts with
  // ("2010-05-06" gives 2010); 0 when it gives neither.
  static int YearOfDate(const QString& date);
  // `date` with another year: a full date keeps its month and day, anything else becomes
  // the year alone.
  static QString DateWithYear(const QString& date, int year);

  TOggVorbisFields Fields;

  bool IsValid() const { return Valid; }
  bool GetHasComments() const { return HasComments; }
  // Where the three headers end in the file (0 when they were not found): a save of the
  // comments writes over what lies before.
  qint64 GetHeaderEnd() const { return HeaderEnd; }
  QString GetFileName() const { return FileName; }
  qint64 GetSamples() const { return Samples; }

 private:
  bool Rewrite(const QString& oggFileName, bool wipe, QString* error, const platform::FileSnapshot* expected,
               platform::FileSnapshot* written, bool* changed);

  bool HasID3v1 = false;
  qint64 HeaderOffset = 0;
  QString FileName;
  bool Valid = false;  // the identification header was found
  qint64 FileSize = 0;
  quint8 Channels = 0;  // 1 or 2, else 0
  qint64 SampleRate = 0;
  int NominalBitRate = 0;  // kbit/s
  qint64 Samples = 0;      // granule position of the last page
  qint64 HeaderEnd = 0;
  bool HasComments = false;
  QString Vendor;
  // What libvorbis reports once all three headers were accepted.
  bool CodecValid = false;
  int CodecChannels = 0;
  qint64 CodecRate = 0;
  qint64 CodecNominalBitRate = 0;
};
