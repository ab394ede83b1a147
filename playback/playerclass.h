#pragma once
// TPlayerBaseClass: what every player shares. It keeps the current file, the last polled
// position and length, the length of the file in seconds as the caller's list knows it, and
// two timers: the position timer, which polls the player every 500 ms and tells the
// position event, and the end timer, which hands the end of a track to the main window on
// the main thread.
//
// Position and length are in the player's own units: bytes of a stream, orders of a
// module, milliseconds within an audio-CD track.

#include <QObject>
#include <QPointer>
#include <QString>

#include <functional>

class QTimer;
class IPlayerHost;

class TPlayerBaseClass : public QObject {
  Q_OBJECT

 public:
  // Both timers are created stopped. Owner is the main window, reached through IPlayerHost;
  // the player itself belongs to whoever creates it (the standard data module).
  explicit TPlayerBaseClass(QObject* Owner);
  ~TPlayerBaseClass() override;

  int SourceView = 0;  // the view whose list the playback came from
  std::function<void(TPlayerBaseClass* Sender)> OnPosition;
  bool SkipNextTick = false;
  int CDTrack = 0;
  bool CDMode = false;
  QString FileName;
  qint32 Length = 0;
  qint32 TotalSeconds = 0;
  qint32 Position = 0;
  bool Shuffle = false;
  bool Continuous = false;
  bool NoEnqueue = false;

  QString GetFileName() const { return FileName; }
  // "hh:mm:ss" of TotalSeconds; the elapsed time scaled by Position / Length (0 while the
  // length is 0); the remaining time with a leading "-".
  QString GetTotalTimeText() const;
  QString GetElapsedTimeText() const;
  QString GetRemainingTimeText() const;
  void StartPositionTimer();
  void StopPositionTimer();
  bool PositionTimerActive() const;
  bool EndTimerActive() const;

  virtual void PositionTimerTick();
  virtual void EndTimerTick();
  virtual void Pause() = 0;
  // False when nothing started: a missing or unplayable file, or no sound output.
  virtual bool Play(const QString& FileName, bool FromList, int Flag) = 0;
  virtual void Stop() = 0;
  virtual int GetVolume() = 0;
  virtual void SetVolume(int Volume) = 0;
  virtual void Seek(int Position, bool Refresh) = 0;
  virtual void UpdatePosition() = 0;
  virtual void UpdateLength() = 0;
  virtual void Close() = 0;
  virtual bool IsAudioCD() = 0;
  virtual void StartEndTimer();

 protected:
  IPlayerHost* Host() const;
  int ElapsedSeconds() const;
  QTimer* EndTimer;

 private:
  QPointer<QObject> Owner;
  QTimer* PositionTimer;
};

// "hh:mm:ss" of a number of seconds (hours may exceed 23).
QString PlayerTimeText(int Seconds);
