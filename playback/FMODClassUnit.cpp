#include "playback/FMODClassUnit.h"

#include <QFileInfo>
#include <QTimer>

#include <algorithm>

#include "platform/dialogs.h"
#include "platform/mixer.h"
#include "platform/sound.h"
#include "playback/PlayerHost.h"

namespace {

// Stereo separation of MOD and S3M modules, whose channels are panned hard left and right.
constexpr int kNarrowSeparationPercent = 15;

qint32 ClampToInt32(qint64 Value) { return qint32(std::clamp<qint64>(Value, 0, INT32_MAX)); }

}  // namespace

TFMODClass::TFMODClass(QObject* Owner, std::unique_ptr<platform::SoundOutput> Output,
                       std::function<std::unique_ptr<platform::Mixer>()> OpenMixer)
    : TPlayerBaseClass(Owner) {
  // A machine without a mixer is told so only when its user reaches for the volume, not with
  // a box at every start.
  Mixer = OpenMixer ? OpenMixer() : platform::openSystemMixer();
  if (!Output) Output = platform::createSdlSoundOutput();
  Sound = std::make_unique<platform::Sound>(std::move(Output));
  Ready = Sound->ready();
  // A silent output (no sound device) is no box at start, which would hold up every start of
  // a machine without one: the player's status says so while a file plays.
  if (!Ready) {
    platform::dialogs().MessageDlg(Sound->lastError() + QStringLiteral("\r\r") +
                                       QStringLiteral("You might still be able to run Vantor2\rbut sound replaying "
                                                      "will not work.\r\r") +
                                       QStringLiteral("Please try to update your soundcard drivers and/or download "
                                                      "Direct-X"),
                                   platform::MsgType::Error, platform::MsgButton::OK);
  }
}

TFMODClass::~TFMODClass() {
  // The main window may be going too: nothing is asked of it here.
  ReleaseFile();
}

void TFMODClass::ForgetStreamEnd() {
  Sound->setEndCallback({});
  ++Generation;
}

void TFMODClass::ReleaseFile() {
  StopPositionTimer();
  ForgetStreamEnd();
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

bool TFMODClass::IsAudioCDTrack(const QString& File) { return File.endsWith(QStringLiteral(".cda"), Qt::CaseInsensitive); }

int TFMODClass::CDTrackNumber(const QString& File) {
  const QString Upper = File.toUpper();
  const qsizetype At = Upper.indexOf(QStringLiteral("TRACK"));
  bool Number = false;
  const int Track = At < 0 ? 0 : Upper.mid(At + 5, 2).toInt(&Number);
  return Number ? Track : 1;
}

bool TFMODClass::PlayCDTrack(const QString& File) {
  Close();
  IPlayerHost* Main = Host();
  const quint32 DiscID = Sound->cdDiscId(CDDevice);
  if (DiscID == 0) {
    // No drive, or no readable disc in it.
    platform::dialogs().MessageDlg(Sound->lastError(), platform::MsgType::Information, platform::MsgButton::OK);
    return false;
  }
  if (!Main || quint32(Main->GetCurrentCDID()) != DiscID) {
    platform::dialogs().MessageDlg(
        QStringLiteral("The correct Audio CD is not inserted\rinto the CD-Drive.\r\rVantor2 is using the CD's disc ID "
                       "to check\rthat the correct CD is inserted when you will\rplay your CD tracks.\r\rPlease "
                       "insert the correct CD, and try again."),
        platform::MsgType::Information, platform::MsgButton::OK);
    return false;
  }
  StopPositionTimer();
  SkipNextTick = true;
  if (CDMode) Close();
  CDTrack = CDTrackNumber(File);
  FileName = File;
  const bool Selected = Sound->openCdTrack(CDDevice, CDTrack);
  Main->ProcessMessages();
  SkipNextTick = false;
  if (!Selected || !Sound->play()) {
    platform::dialogs().MessageDlg(Sound->lastError(), platform::MsgType::Warning, platform::MsgButton::OK);
    return false;
  }
  Playing = true;
  CDMode = true;
  CDPaused = false;
  StartPositionTimer();
  return true;
}

bool TFMODClass::Play(const QString& File, bool, int) {
  if (!Ready) return false;
  // Audio-CD tracks have no files of their own here: the name only picks the track.
  if (IsAudioCDTrack(File)) return PlayCDTrack(File);
  // A missing file plays nothing; the caller learns it from the result.
  if (!QFileInfo(File).isFile()) return false;
  CDMode = false;
  StopPositionTimer();
  // The old stream's end must never be reported once another file is asked for.
  ForgetStreamEnd();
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
  if (IPlayerHost* host = Host()) host->NotifyStreamEnded();
}

void TFMODClass::Pause() {
  if (CDMode) {
    CDPaused = !CDPaused;
    Sound->setPaused(CDPaused);
    return;
  }
  if (!Ready || Sound->kind() == platform::Sound::Kind::None) return;
  Sound->setPaused(!Sound->paused());
}

void TFMODClass::Stop() {
  StopPositionTimer();
  if (!Ready) return;
  ForgetStreamEnd();
  Sound->stop();
  Playing = false;
}

void TFMODClass::Close() {
  StopPositionTimer();
  if (CDMode) {
    Sound->close();
    Playing = false;
    if (IPlayerHost* host = Host()) host->ProcessMessages();
    return;
  }
  if (!Ready) return;
  ReleaseFile();
}

int TFMODClass::VolumeOfLevel(int Level) {
  const int level = std::clamp(Level, 0, platform::Mixer::kMaxLevel);
  return (level * 255 + platform::Mixer::kMaxLevel / 2) / platform::Mixer::kMaxLevel;
}

int TFMODClass::LevelOfVolume(int Volume) {
  // 65535 / 255 is exactly 257, so every volume lands on a level that reads back as itself.
  return std::clamp(Volume, 0, 255) * (platform::Mixer::kMaxLevel / 255);
}

int TFMODClass::GetVolume() {
  const int level = Mixer ? Mixer->level() : -1;
  if (level < 0) return 128;
  return VolumeOfLevel(level);
}

void TFMODClass::TellMixerMissing() {
  if (Mixer || MixerMissingShown) return;
  if (MixerMessageHeld) {
    MixerMessagePending = true;
    return;
  }
  MixerMissingShown = true;
  platform::dialogs().MessageDlg(QStringLiteral("Unable to initiate the software mixer."),
                                 platform::MsgType::Information, platform::MsgButton::OK);
}

void TFMODClass::HoldMixerMessage() { MixerMessageHeld = true; }

void TFMODClass::ReleaseMixerMessage() {
  MixerMessageHeld = false;
  if (!MixerMessagePending) return;
  MixerMessagePending = false;
  TellMixerMissing();
}

void TFMODClass::SetVolume(int NewVolume) {
  TellMixerMissing();
  if (CDMode && Mixer) {
    Mixer->setLevel(LevelOfVolume(NewVolume));
    return;
  }
  // CD tracks play through the same output, so without a mixer the player's own volume
  // serves them too.
  if (!Ready) return;
  Volume = quint8(std::clamp(NewVolume, 0, 255));
  Sound->setVolume(Volume);
}

void TFMODClass::Seek(int NewPosition, bool Refresh) {
  if (!Ready) return;
  if (CDMode) {
    Sound->stop();
    Sound->trackSeekMilliseconds(NewPosition);
    Playing = Sound->play();
  } else if (Sound->kind() == platform::Sound::Kind::Module)
    Sound->stop();  // modules cannot be positioned
  else
    Sound->streamSeek(NewPosition);
  if (Refresh) PositionTimerTick();
}

void TFMODClass::UpdatePosition() {
  if (CDMode) {
    Position = ClampToInt32(Sound->trackMilliseconds());
    return;
  }
  if (!Ready) return;
  Position = Sound->kind() == platform::Sound::Kind::Module ? Sound->moduleOrder() : ClampToInt32(Sound->streamPosition());
}

void TFMODClass::UpdateLength() {
  if (CDMode) {
    Length = ClampToInt32(Sound->trackLengthMilliseconds());
    return;
  }
  if (!Ready) return;
  Length = Sound->kind() == platform::Sound::Kind::Module ? Sound->moduleOrderCount() : ClampToInt32(Sound->streamLength());
}

void TFMODClass::StartEndTimer() {
  if (!Ready) return;
  if (CDMode) EndTimer->setInterval(10);
  TPlayerBaseClass::StartEndTimer();
}

void TFMODClass::PositionTimerTick() {
  if (!Ready) return;
  // A CD track has no end callback: its end is seen here.
  if (CDMode && Sound->kind() == platform::Sound::Kind::CDTrack) {
    const qint64 TrackLength = Sound->trackLengthMilliseconds();
    if ((TrackLength > 0 && Sound->trackMilliseconds() >= TrackLength) || Sound->trackPlayedOut()) {
      // The track has played out (or its samples ended early, where its image now ends), and
      // the poll ends with it: the next track starts its own. After the last one the player
      // rests stopped instead of ending it again at every tick.
      Stop();
      if (IPlayerHost* host = Host()) host->TrackEnded();
    }
  }
  TPlayerBaseClass::PositionTimerTick();
}

void TFMODClass::EndTimerTick() {
  SkipNextTick = true;
  TPlayerBaseClass::EndTimerTick();
}

// The meta-object code of this class is compiled here rather than in the library's shared
// moc unit, so a program that uses only this unit (a fuzz target of the file readers) does
// not drag in every window of the library with it.
#include "moc_FMODClassUnit.cpp"
