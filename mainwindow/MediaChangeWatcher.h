#pragma once
// TMediaChangeWatcher: notices discs put into or taken out of the optical drives by asking
// each drive on a timer whether it holds a disc (its status, without reading the disc).
//
// How the main window wires it: creates it with itself as parent, connects MediaInserted /
// MediaRemoved to TShellChangeHandler's slots of the same names (which tell the active
// window when it shows an audio CD) and calls Start().

#include <QHash>
#include <QObject>
#include <QStringList>

#include <functional>

class QTimer;

class TMediaChangeWatcher : public QObject {
  Q_OBJECT

 public:
  using TMediaProbe = std::function<bool(const QString& Device)>;
  static constexpr int kPollInterval = 2000;  // ms

  // Drives: device paths (the system's optical drives when empty). Probe: whether a drive
  // holds a disc (the drive's status when unset).
  explicit TMediaChangeWatcher(QObject* Parent = nullptr, QStringList Drives = {}, TMediaProbe Probe = {});

  QStringList GetDrives() const { return Drives; }
  void Start(int Interval = kPollInterval);
  void Stop();
  // Asks every drive once. The first poll only learns what is in the drives.
  void Poll();

 signals:
  void MediaInserted(const QString& Device);
  void MediaRemoved(const QString& Device);

 private:
  QStringList Drives;
  TMediaProbe Probe;
  QTimer* Timer;
  QHash<QString, bool> Present;
  bool Polled = false;
};
