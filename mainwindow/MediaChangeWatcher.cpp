/*
 * Polls a list of drives on a timer and emits a signal when a drive's answer differs from the one
 * remembered for it.
 */
#include "mainwindow/MediaChangeWatcher.h"

#include <QTimer>

#include "core/CDDriveProbe.h"
#include "platform/cdio_disc.h"

TMediaChangeWatcher::TMediaChangeWatcher(QObject* Parent, QStringList DriveList, TMediaProbe MediaProbe)
    : QObject(Parent),
      Drives(DriveList.isEmpty() ? ProbeOpticalDrives() : std::move(DriveList)),
      Probe(std::move(MediaProbe)),
      Timer(new QTimer(this)) {
  if (!Probe) Probe = platform::cdio_detail::DriveHasDisc;
  connect(Timer, &QTimer::timeout, this, &TMediaChangeWatcher::Poll);
}

void TMediaChangeWatcher::Start(int Interval) {
  // Polled stays set after Stop, so a later Start takes no new baseline and the next tick reports
  // what changed meanwhile.
  if (!Polled) Poll();
  Timer->start(Interval);
}

void TMediaChangeWatcher::Stop() { Timer->stop(); }

void TMediaChangeWatcher::Poll() {
  for (const QString& Device : Drives) {
    // An empty name would open the system's default drive, which is not this one.
    if (Device.isEmpty()) continue;
    const bool Now = Probe(Device);
    const bool Before = Present.value(Device, false);
    Present.insert(Device, Now);
    // Present already holds the new state here, so a slot that polls again does not report the
    // same change twice.
    if (!Polled || Now == Before) continue;
    if (Now)
      emit MediaInserted(Device);
    else
      emit MediaRemoved(Device);
  }
  Polled = true;
}
