#pragma once
// The table of contents of the audio CD in a drive, as minutes/seconds/frames positions
// and CD-frame offsets (1/75 s, counted from the disc start with its 2-second lead-in,
// so track 1 normally starts at 150).

#include <QString>
#include <memory>

#include "platform/cd_toc.h"

struct TMSF {
  int Minutes = 0;
  int Seconds = 0;
  int Frames = 0;
};

class TCDInfo {
 public:
  // Opens the drive (the system's default CD drive when Device is empty). A drive that
  // cannot be read shows "Error opening MCI"; the queries then give 0.
  explicit TCDInfo(const QString& Device = QString());
  ~TCDInfo();

  bool IsOpen() const;
  int GetTrackCount() const;
  // 1-based tracks; a track the disc does not have gives 0:00:00.
  void GetTrackLength(int Track, TMSF& MSF) const;
  void GetTrackPosition(int Track, TMSF& MSF) const;
  // The CD-frame offset where the lead-out starts, as the disc itself states it.
  int GetLeadOut() const;

  static int MSFToFrames(const TMSF& MSF);
  static void FramesToMSF(int Frames, TMSF& MSF);

 private:
  std::unique_ptr<platform::CdToc> Toc;
};
