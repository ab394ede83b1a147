#pragma once
// Examines one MPEG audio file for damage: finds its tags, reads the stream information,
// walks the frame chain from the first frame to the end of the audio, counts the places
// where the chain breaks and writes an HTML report with a verdict.

#include <QString>
#include <QStringList>
#include <QtGlobal>

#include "tags/id32_class.h"
#include "tags/lyrics3_class.h"
#include "tags/mpeg_info_class.h"

class QIODevice;

class TMPEGCheckerObject {
 public:
  TMPEGCheckerObject();

  // The walk looks at no more than this many places, so long files are examined only
  // over their first part; the report's summary line shows how far it came.
  static constexpr int MaxWalkSteps = 30001;

  // Builds the report of one file and returns its verdict: "Good", "Rather Good",
  // "Medium" or "Bad". A file that cannot be opened is "Bad", with a report saying so --
  // unless another program holds it with a lease and has not let go yet: on the window's
  // thread the open does not wait for that program, and the file is BusyVerdict() (Held set),
  // its report saying why (BusyText()), to be checked again once it is let go.
  QString CheckFile(const QString& FileName);
  static QString BusyVerdict();
  static QString BusyText();
  // The report lines of the last check, appended to Lines.
  void GetReport(QStringList& Lines) const;
  // The last frame the walk recognised ends exactly where the audio ends.
  bool IsComplete() const;

  static QString VerdictForScore(int Score);

  qint64 LastFramePos = 0;
  QStringList ReportLines;
  quint8 TagBits = 0;  // 1 ID3v1, 2 ID3v2, 4 Lyrics3
  qint64 FileSize = 0;
  qint64 AudioStart = 0;  // total ID3v2 tag size
  qint64 EndPos = 0;      // file size less the ID3v1 and Lyrics3 tags
  qint64 AudioSize = 0;
  int Score = 0;
  int SyncErrors = 0;
  bool Held = false;  // the last file checked was busy: another program holds it

 private:
  void StartReport();
  void LocateTags(QIODevice& Stream);
  void AddStreamInformation(const QString& FileName);
  void AddFirstSyncLine(bool FrameFound, qint64 FirstSync);
  void WalkFrames(QIODevice& Stream, qint64 Start);

  TID32Object ID32;
  TLyrics3Object Lyrics3;
  TMPEGInfoClass MPEGInfo;
  int LastFrameLength = 0;
};
