#include "playback/FMODClassUnit.h"

#include <QFileInfo>

#include <algorithm>

#include "core/VantorInterfaceUnit.h"
#include "platform/dialogs.h"
#include "platform/sound.h"

namespace {

// Stereo separation of MOD and S3M modules, whose channels are panned hard left and right.
constexpr int kNarrowSeparationPercent = 15;

bool IsAudioCDTrackName(const QString& FileName) { return FileName.endsWith(QStringLiteral(".cda"), Qt::CaseInsensitive); }

qint32 ClampToInt32(qint64 Value) { return qint32(std::clamp<qint64>(Value, 0, INT32_MAX)); }

}  // namespace

TFMODClass::TFMODClass(QObject* Owner, std::unique_ptr<platform::SoundOutput> Output) : TPlayerBaseClass(Owner) {
  if (!Output) Output = platform::createSdlSoundOutput();
  Sound = std::make_unique<platform::Sound>(std::move(Output));
  Ready = Sound->ready();
  if (!Ready) {
    platform::dialogs().MessageDlg(Sound->lastError() + QStringLiteral("\r\r") +
                                       QStringLiteral("You might still be able yo run Vantor\rbut sound replaying "
                                                      "will not work.\r\r") +
                                       QStringLiteral("Please try to update your soundcard drivers and/or download "
                                                      "Direct-X"),
                                   platform::MsgType::Error, platform::MsgButton::OK);
  }
}

TFMODClass::~TFMODClass() { Close(); }

void TFMODClass::ReleaseFile() {
  StopPositionTimer();
  Sound->setEndCallback({});
  Sound->close();
  Playing = false;
}

bool TFMODClass::OpenFile(const QString& File) {
  ReleaseFile();
  if (!Sound->open(File)) {
    platform::dialogs().MessageDlg(Sound->lastError(), platform::MsgType::Error, platform::MsgButton::OK);
    return false;
  }
  if (Sound->kind() == platform::Sound::Kind::Module) {
    Sound->setVolume(Volume);
    const QString type = Sound->moduleType();
    if (type == QStringLiteral("mod") || type == QStringLiteral("s3m"))
      Sound->setModuleStereoSeparation(kNarrowSeparationPercent);
  }
  Playing = false;
  return true;
}

bool TFMODClass::StartPlayback() {
  const bool module = Sound->kind() == platform::Sound::Kind::Module;
  if (!module) {
    Sound->setPan(platform::Sound::kStereoPan);
    Sound->setVolume(Volume);
    const unsigned generation = Generation.load();
    Sound->setEndCallback([this, generation] { StreamEndCallback(generation); });
  }
  Playing = Sound->play();
  if (!Playing) {
    Sound->setEndCallback({});
    platform::dialogs().MessageDlg(Sound->lastError(), platform::MsgType::Warning, platform::MsgButton::OK);
    return false;
  }
  // Modules are not polled: their position is only an order number.
  if (!module) StartPositionTimer();
  return true;
}

bool TFMODClass::Play(const QString& File, bool, int) {
  // A missing file, or no sound output, plays nothing; the caller learns it from the result.
  if (!Ready || !QFileInfo(File).isFile()) return false;
  if (IsAudioCDTrackName(File)) {
    Close();
    platform::dialogs().MessageDlg(QStringLiteral("Audio CD tracks cannot be played from inside Vantor."),
                                   platform::MsgType::Information, platform::MsgButton::OK);
    return false;
  }
  CDMode = false;
  StopPositionTimer();
  // The old stream's end must never be reported once another file is asked for.
  Sound->setEndCallback({});
  ++Generation;
  if (!OpenFile(File)) return false;
  if (!StartPlayback()) return false;
  FileName = File;
  return true;
}

void TFMODClass::StreamEndCallback(unsigned FileGeneration) {
  QMetaObject::invokeMethod(this, [this, FileGeneration] { StreamEnded(FileGeneration); }, Qt::QueuedConnection);
}

void TFMODClass::StreamEnded(unsigned FileGeneration) {
  if (FileGeneration != Generation.load()) return;
  if (IMainForm* main = MainForm()) main->NotifyStreamEnded();
}

void TFMODClass::Pause() {
  if (!Ready || Sound->kind() == platform::Sound::Kind::None) return;
  Sound->setPaused(!Sound->paused());
}

void TFMODClass::Stop() {
  StopPositionTimer();
  if (!Ready) return;
  Sound->stop();
  Playing = false;
}

void TFMODClass::Close() {
  StopPositionTimer();
  if (!Ready) return;
  ReleaseFile();
}

int TFMODClass::GetVolume() {
  // There is no system mixer control: the middle of the scale, as without one.
  return 128;
}

void TFMODClass::SetVolume(int NewVolume) {
  if (!Ready || CDMode) return;
  Volume = quint8(std::clamp(NewVolume, 0, 255));
  Sound->setVolume(Volume);
}

void TFMODClass::Seek(int NewPosition, bool Refresh) {
  if (!Ready) return;
  if (Sound->kind() == platform::Sound::Kind::Module)
    Sound->stop();  // modules cannot be positioned
  else
    Sound->streamSeek(NewPosition);
  if (Refresh) PositionTimerTick();
}

void TFMODClass::UpdatePosition() {
  if (!Ready) return;
  Position = Sound->kind() == platform::Sound::Kind::Module ? Sound->moduleOrder() : ClampToInt32(Sound->streamPosition());
}

void TFMODClass::UpdateLength() {
  if (!Ready) return;
  Length = Sound->kind() == platform::Sound::Kind::Module ? Sound->moduleOrderCount() : ClampToInt32(Sound->streamLength());
}

void TFMODClass::StartEndTimer() {
  if (!Ready) return;
  TPlayerBaseClass::StartEndTimer();
}

void TFMODClass::PositionTimerTick() {
  if (!Ready) return;
  TPlayerBaseClass::PositionTimerTick();
}

void TFMODClass::EndTimerTick() {
  SkipNextTick = true;
  TPlayerBaseClass::EndTimerTick();
}
