/*
 * Answers questions about a CD's tracks from Toc and converts between CD frames and minutes,
 * seconds and frames, at 75 frames a second and 4500 a minute.
 */
#include "tags/CDInfo.h"

#include "platform/dialogs.h"

TCDInfo::TCDInfo(const QString& Device) : Toc(platform::openCdToc(Device)) {
  if (!Toc->isOpen()) platform::dialogs().ShowMessage(QStringLiteral("Error opening MCI"));
}

TCDInfo::~TCDInfo() = default;

bool TCDInfo::IsOpen() const { return Toc->isOpen(); }

int TCDInfo::GetTrackCount() const { return Toc->isOpen() ? Toc->trackCount() : 0; }

void TCDInfo::GetTrackLength(int Track, TMSF& MSF) const {
  FramesToMSF(Toc->isOpen() ? Toc->trackLength(Track) : 0, MSF);
}

void TCDInfo::GetTrackPosition(int Track, TMSF& MSF) const {
  FramesToMSF(Toc->isOpen() ? Toc->trackStart(Track) : 0, MSF);
}

int TCDInfo::GetLeadOut() const { return Toc->isOpen() ? Toc->leadOut() : 0; }

int TCDInfo::MSFToFrames(const TMSF& MSF) { return MSF.Minutes * 4500 + MSF.Seconds * 75 + MSF.Frames; }

void TCDInfo::FramesToMSF(int Frames, TMSF& MSF) {
  // A negative count becomes 0. For 10000 frames the steps give 25 frames, 133 % 60 = 13 seconds
  // and 2 minutes.
  Frames = qMax(0, Frames);
  MSF.Frames = Frames % 75;
  MSF.Seconds = (Frames / 75) % 60;
  MSF.Minutes = Frames / 4500;
}
