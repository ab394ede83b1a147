#pragma once
// The common face of the stream-information readers (MPEG, Musepack, Ogg Vorbis):
// whatever the file's kind, the rest of the program asks for bit rate, sample rate,
// channel mode, duration, encoder and format through these operations.

#include <QString>
#include <QtGlobal>
#include <memory>

class QIODevice;

class TAbstractAudioType {
 public:
  TAbstractAudioType() = default;
  virtual ~TAbstractAudioType() = default;

  virtual bool IsVBR() const = 0;
  virtual QString GetEncoder() const = 0;
  virtual QString GetFormatText() const = 0;
  virtual int GetBitRate() const = 0;     // kbit/s
  virtual int GetSampleRate() const = 0;  // Hz
  virtual QString GetChannelModeText() const = 0;
  virtual int GetChannelMode() const = 0;
  virtual double GetDuration() const = 0;  // seconds
  // Offset of the first audio frame in the file; -1 where the kind has no frames.
  virtual qint64 GetFirstFramePosition() const = 0;
  virtual qint64 GetFileSize() const = 0;

  // A fresh, empty reader of the same kind.
  virtual std::unique_ptr<TAbstractAudioType> Create() const = 0;
  // Reads the stream information. `stream` stands at the audio start; `id3v2Size` is the
  // size of the ID3v2 tag in front of the audio less its 10-byte header (0 without one),
  // so every reader starts at id3v2Size + 10; `hasID3v1` tells that the file ends in a
  // 128-byte ID3v1 tag. Malformed input leaves the reader empty; nothing is thrown.
  virtual int ReadFromStream(QIODevice& stream, qint64 id3v2Size, bool hasID3v1, const QString& fileName) = 0;
  // The same read in two steps, for a loader that reads the end of the file itself (the
  // trailing tags): ReadStreamStart before that read, ReadStreamEnd after it. In between,
  // EndBytesWanted tells how many bytes before the end of the file (a 128-byte ID3v1 tag's
  // included) the second step will look at, so that the loader's one read of the end can
  // take them too; 0 when it looks at none. A reader that reads everything in one step
  // does so in ReadStreamEnd.
  virtual void ReadStreamStart(QIODevice& stream, qint64 id3v2Size) {
    Q_UNUSED(stream);
    Q_UNUSED(id3v2Size);
  }
  virtual qint64 EndBytesWanted() const { return 0; }
  virtual int ReadStreamEnd(QIODevice& stream, qint64 id3v2Size, bool hasID3v1, const QString& fileName) {
    return ReadFromStream(stream, id3v2Size, hasID3v1, fileName);
  }
  // Copies this reader's stream information into `dest`, a reader of the same kind
  // (a reader of another kind is left alone).
  virtual void AssignTo(TAbstractAudioType& dest) const = 0;

 protected:
  TAbstractAudioType(const TAbstractAudioType&) = default;
  TAbstractAudioType& operator=(const TAbstractAudioType&) = default;
};
