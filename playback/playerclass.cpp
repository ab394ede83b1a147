#include "playback/playerclass.h"

#include <QTimer>

#include "playback/PlayerHost.h"

QString PlayerTimeText(int Seconds) {
  if (Seconds < 0) Seconds = 0;
  return QStringLiteral("%1:%2:%3")
      .arg(Seconds / 3600, 2, 10, QLatin1Char('0'))
      .arg(Seconds / 60 % 60, 2, 10, QLatin1Char('0'))
      .arg(Seconds % 60, 2, 10, QLatin1Char('0'));
}

TPlayerBaseClass::TPlayerBaseClass(QObject* OwnerWindow) : Owner(OwnerWindow) {
  PositionTimer = new QTimer(this);
  PositionTimer->setInterval(500);
  connect(PositionTimer, &QTimer::timeout, this, [this] { PositionTimerTick(); });
  EndTimer = new QTimer(this);
  EndTimer->setInterval(1);
  connect(EndTimer, &QTimer::timeout, this, [this] { EndTimerTick(); });
}

TPlayerBaseClass::~TPlayerBaseClass() {
  PositionTimer->stop();
  EndTimer->stop();
}

IPlayerHost* TPlayerBaseClass::Host() const { return dynamic_cast<IPlayerHost*>(Owner.data()); }

int TPlayerBaseClass::ElapsedSeconds() const {
  // A length of 0 (nothing polled yet, an empty stream) never divides.
  if (Length <= 0) return 0;
  return int(double(TotalSeconds) * double(Position) / double(Length));
}

QString TPlayerBaseClass::GetTotalTimeText() const { return PlayerTimeText(TotalSeconds); }

QString TPlayerBaseClass::GetElapsedTimeText() const { return PlayerTimeText(ElapsedSeconds()); }

QString TPlayerBaseClass::GetRemainingTimeText() const {
  return QLatin1Char('-') + PlayerTimeText(TotalSeconds - ElapsedSeconds());
}

void TPlayerBaseClass::StartPositionTimer() { PositionTimer->start(); }

void TPlayerBaseClass::StopPositionTimer() { PositionTimer->stop(); }

bool TPlayerBaseClass::PositionTimerActive() const { return PositionTimer->isActive(); }

bool TPlayerBaseClass::EndTimerActive() const { return EndTimer->isActive(); }

void TPlayerBaseClass::StartEndTimer() { EndTimer->start(); }

void TPlayerBaseClass::PositionTimerTick() {
  if (SkipNextTick) {
    SkipNextTick = false;
    return;
  }
  UpdatePosition();
  UpdateLength();
  if (OnPosition) OnPosition(this);
}

void TPlayerBaseClass::EndTimerTick() {
  if (IPlayerHost* host = Host()) host->TrackEnded();
  EndTimer->stop();
}

// The meta-object code of this class is compiled here rather than in the library's shared
// moc unit, so a program that uses only this unit (a fuzz target of the file readers) does
// not drag in every window of the library with it.
#include "moc_playerclass.cpp"
