#pragma once
// MCDI: the table of contents of the audio CD a file was taken from, stored as the CD's
// own binary table: a 4-byte header (table length, first and last track) and one 8-byte
// entry per track plus the lead-out (numbered AA), each with the track's logical block
// address (LBA = CD-frame offset from the disc start - 150).

#include <QString>
#include <QVector>

#include "tags/ID32_BaseFrame.h"
#include "tags/id32_functions.h"

class TMCDIFrame : public TID32BaseFrame {
 public:
  // Entries read from one frame at most (99 tracks and the lead-out).
  static constexpr int MaxEntries = 100;

  struct TTrackEntry {
    quint8 TrackNumber = 0;
    qint32 Address = 0;      // LBA as stored
    int LengthMinutes = 0;   // distance from the previous entry: the previous track's length
    int LengthSeconds = 0;
    qint32 Offset = 0;       // CD-frame offset (LBA + 150), the first entry's is its LBA
  };

  explicit TMCDIFrame(const QString& FrameID = QStringLiteral("MCDI"));

  DynamicArray TOCData;          // the body; as read until the tracks are set anew
  QVector<TTrackEntry> Tracks;   // tracks, then the lead-out
  int TrackCount = 0;            // SetTrackCount: tracks; after Decode: entries read

  bool HasData() const override { return !TOCData.isEmpty() || Rebuild; }

  // Count tracks and the lead-out, all at offset 0; makes the frame present. Count is
  // kept within 0 .. MaxEntries - 1.
  void SetTrackCount(int Count);
  // Tracks[Index].Offset := Offset (a CD-frame offset); an index outside is ignored.
  void SetTrackStart(int Index, qint32 Offset);
  // "mm:ss" of Tracks[Index]; empty for an index outside.
  QString GetTrackLengthText(int Index) const;
  // Tracks[Index].Offset in decimal; empty for an index outside.
  QString GetTrackStartText(int Index) const;
  // "150" followed by the offsets of entries 1 to TrackCount - 1, space-separated.
  QString GetTOCText() const;

  // When the tracks were set anew, TOCData := the table built from them.
  void PrepareHeader(bool WriteV24) override;

 protected:
  void ResetContent() override;
  void DecodeBody(QByteArrayView Body, qint64 At) override;
  QByteArray EncodeBody(bool) const override { return TOCData; }

 private:
  bool Rebuild = false;  // the tracks were set since the last decode
};
