// The standard data module's player commands: starting a file with everything that follows
// it, the five commands of the player bar, the position tick and the player's accessors.

#include <QAction>
#include <QFileInfo>

#include "core/ExternalMediaPlayer.h"
#include "core/ListsUnit.h"
#include "core/RegVantor.h"
#include "core/StandardDatabaseDataModuleUnit.h"
#include "core/TextHelpers.h"
#include "core/VantorInterfaceUnit.h"
#include "core/VocabularyTables.h"
#include "platform/database.h"
#include "platform/sound.h"
#include "playback/FMODClassUnit.h"
#include "tags/MP3Object.h"

namespace {

// The numbers go to SetPlayerStatus as they are, so they must stay the ones the main form expects.
// The text beside them depends on the kind: Playing, Paused and Stopped carry a file name, Refused
// carries the explanation, NothingToPlay an empty string.
enum PlayerStatusKind : quint8 { Stopped = 0, Playing = 1, Refused = 2, Paused = 3, NothingToPlay = 4 };

// Sets the module's busy mark for the lifetime of a command.
class BusyMark {
 public:
  // The mark is a flag, not a count. actPlayExecute and MovePlayerTo hold one while PlayFile sets
  // its own, so the flag is already clear when PlayFile returns; in both commands that call is the
  // last step.
  explicit BusyMark(bool& Mark) : Mark(Mark) { Mark = true; }
  ~BusyMark() { Mark = false; }

 private:
  bool& Mark;
};

}  // namespace

// Has to run before the other player methods here, since they use Player without a null check. The
// stored settings are copied into the player once, at this point; later changes come through
// SetShuffle and SetContinuous.
void TStandardDatabaseDataModule::CreatePlayer() {
  Log.Log(QStringLiteral("Player"), QStringLiteral("Will create FMOD"));
  // Startup.SoundOutput is an optional factory: when it is not set, the player receives a null
  // output.
  Player = std::make_unique<TFMODClass>(OwnerForm, Startup.SoundOutput ? Startup.SoundOutput() : nullptr,
                                        Startup.OpenMixer);
  Log.Log(QStringLiteral("Player"), QStringLiteral("FMOD Created"));
  // The callback keeps a plain pointer to this module, so it must not be called once the module is
  // gone.
  Player->OnPosition = [this](TPlayerBaseClass*) { PositionTickHandler(); };
  Log.Log(QStringLiteral("Player"), QStringLiteral("FMOD Callback set"));
  RegVantor->GetPlayerType();
  Log.Log(QStringLiteral("Player"), QStringLiteral("Playertype set"));
  Player->NoEnqueue = RegVantor->GetNoEnqueue();
  Log.Log(QStringLiteral("Player"), QStringLiteral("Clear PLS"));
  Log.Log(QStringLiteral("Player"), QStringLiteral("PlayerObjects created"));
  Player->Shuffle = RegVantor->GetPlayerShuffle();
  Player->Continuous = RegVantor->GetPlayerContinuous();

  // Builds one command of the player bar. The object name is "act" plus the caption, so "Previous"
  // gives "actPrevious", and a changed caption changes the name as well. The module is the parent
  // and deletes the actions.
  const auto action = [this](const QString& Caption, void (TStandardDatabaseDataModule::*Handler)()) {
    auto* Action = new QAction(Caption, this);
    Action->setObjectName(QStringLiteral("act") + Caption);
    connect(Action, &QAction::triggered, this, Handler);
    return Action;
  };
  actPrevious = action(QStringLiteral("Previous"), &TStandardDatabaseDataModule::actPreviousExecute);
  actPlay = action(QStringLiteral("Play"), &TStandardDatabaseDataModule::actPlayExecute);
  actPause = action(QStringLiteral("Pause"), &TStandardDatabaseDataModule::actPauseExecute);
  actStop = action(QStringLiteral("Stop"), &TStandardDatabaseDataModule::actStopExecute);
  actNext = action(QStringLiteral("Next"), &TStandardDatabaseDataModule::actNextExecute);
}

// Starts one file and brings the status, the tag details and the main form into line with it. The
// result is false when there is no main form, when the file is MPEG Plus or when the player does
// not start. The details of the playing file are replaced only after a successful start.
bool TStandardDatabaseDataModule::PlayFile(const QString& FileName, bool FromList, int) {
  const QString Section = QStringLiteral("STDB");
  IMainForm* Main = MainForm();
  if (!Main) return false;
  BusyMark Busy(PlayerBusy);
  // SourceView is the view that actPlayExecute recorded, not necessarily the one on screen now.
  // The list may be null here, and playing goes on without it.
  IPlayerList* List = Main->GetPlayerList(Player->SourceView);
  Log.Log(Section, QStringLiteral("Listview ID"));
  if (IsMPEGPlusFile(FileName)) {
    Main->SetPlayerStatus(
        Refused,
        QStringLiteral("File \"%1\" is of type MPEG PLUS, which cannot be played from inside Vantor2.").arg(FileName));
    return false;
  }
  Log.Log(Section, QStringLiteral("MPEG Plus check"));
  // Comes after the type check, so a refused file leaves the active list as it was.
  Main->SetActivePlayerList(Player->SourceView);
  Log.Log(Section, QStringLiteral("Set player view"));
  // A file that does not start is not reported as playing.
  if (!Player->Play(FileName, FromList, 0)) {
    Main->SetPlayerStatus(NothingToPlay, QString());
    return false;
  }
  Log.Log(Section, QStringLiteral("Player->play"));
  // The list knows the length of its current entry. Without a list, a file started from one gets
  // 0, which PositionTickHandler treats as unknown; a file started on its own keeps whatever total
  // the player has.
  if (List || FromList) Player->SetTotalSeconds(List ? List->GetCurrentLength() : 0);
  Log.Log(Section, QStringLiteral("SetTotalTime()"));
  ReadPlayingFileInfo(FileName);
  Log.Log(Section, QStringLiteral("Extract CUE list"));
  Main->SetPlayerStatus(Playing, FileName);
  Log.Log(Section, QStringLiteral("Player state"));
  Main->UpdateOquinView();
  Log.Log(Section, QStringLiteral("Update Oquin"));
  return true;
}

void TStandardDatabaseDataModule::ReadPlayingFileInfo(const QString& FileName) {
  // Cleared first because it is filled below only when the file has a mix tag; otherwise the text
  // of the previous file would remain.
  PlayingMixTag.clear();
  TMP3Object File;
  File.QuickLoadFromFile(FileName, false, true, false, true);
  PlayingBitRate = File.GetBitrate();
  const quint8 Kind = File.GetTagTypes();
  // A kind beyond the end of the name table gives an empty text instead of an index out of range.
  PlayingTagKindText = Kind < TagKindNames.size() ? TagKindNames[Kind] : QString();
  if (File.HasMixTag()) PlayingMixTag = File.GetMixTag();
  if (IMainForm* Main = MainForm()) Main->BuildCUEPointsMenu();
}

// Plays the focused file of the view on screen and makes that view the source for the next and
// previous commands.
void TStandardDatabaseDataModule::actPlayExecute() {
  const QString Section = QStringLiteral("STDB");
  Log.Log(Section, QStringLiteral("Entrypoint - Play"));
  IMainForm* Main = MainForm();
  if (!Main) return;
  Log.Log(Section, QStringLiteral("Mainform ref."));
  // MovePlayerTo and PlayFile look up their list by this value, so the playback stays with this
  // view when the user switches to another.
  Player->SourceView = Main->GetActiveViewIndex();
  Log.Log(Section, QStringLiteral("Get selected view"));
  IPlayerList* List = Main->GetPlayerList(Player->SourceView);
  if (!List) return;
  Log.Log(Section, QStringLiteral("Active view <> NULL"));
  BusyMark Busy(PlayerBusy);
  Player->UpdatePosition();
  Log.Log(Section, QStringLiteral("Player update position"));
  const QString Name = List->GetFocusedFile();
  Log.Log(Section, QStringLiteral("Will play: ") + Name);
  // An audio-CD track of the library is no file: the player checks the disc in the drive.
  if (!Name.isEmpty() && (QFileInfo(Name).isFile() || TFMODClass::IsAudioCDTrack(Name)))
    PlayFile(Name, false);
  else
    Main->SetPlayerStatus(NothingToPlay, QString());
}

// Shared by the next and previous commands. It moves within the list playback was started from and
// passes the neighbour to PlayFile as a list item.
void TStandardDatabaseDataModule::MovePlayerTo(bool Forward) {
  IMainForm* Main = MainForm();
  if (!Main) return;
  IPlayerList* List = Main->GetPlayerList(Player->SourceView);
  const QString Current = Player->GetFileName();
  if (!List) return;
  BusyMark Busy(PlayerBusy);
  // Going back always updates the position first; going forward skips that for an audio CD.
  if (!Forward || !Player->IsAudioCD()) Player->UpdatePosition();
  // At either end of the list the current item stays, so the command stops there.
  const QString Path = Forward ? List->GetNextFile() : List->GetPreviousFile();
  if (!Path.isEmpty() && Path != Current)
    PlayFile(Path, true);
  else
    Main->SetPlayerStatus(NothingToPlay, QString());
}

void TStandardDatabaseDataModule::actPreviousExecute() { MovePlayerTo(false); }

void TStandardDatabaseDataModule::actNextExecute() { MovePlayerTo(true); }

void TStandardDatabaseDataModule::actPauseExecute() {
  BusyMark Busy(PlayerBusy);
  Player->Pause();
  if (IMainForm* Main = MainForm()) Main->SetPlayerStatus(Paused, Player->GetFileName());
}

// The player is stopped and closed even without a main form; only the status report needs one.
void TStandardDatabaseDataModule::actStopExecute() {
  BusyMark Busy(PlayerBusy);
  Player->Stop();
  Player->Close();
  if (IMainForm* Main = MainForm()) Main->SetPlayerStatus(Stopped, Player->GetFileName());
}

// Runs on the player's position callback. Position and length are refreshed first, because the
// time texts, the unit rates and the PositionTick listener all work from them. An owner form that
// has no time display is passed over.
void TStandardDatabaseDataModule::PositionTickHandler() {
  Player->UpdatePosition();
  Player->UpdateLength();
  if (auto* Display = dynamic_cast<IPlayerTimeDisplay*>(OwnerForm))
    Display->SetPlayerTimeText(Player->GetElapsedTimeText(), Player->GetTotalTimeText(),
                               Player->GetRemainingTimeText());
  // An unknown duration (0 seconds) gives no units per second rather than a division by 0.
  const qint32 Duration = Player->TotalSeconds;
  // With a Length of 9000000 and 180 seconds, UnitsPerSecond is 50000 and UnitsPerSecond100 is
  // 90000 / 180 = 500.
  UnitsPerSecond = Duration > 0 ? Player->Length / Duration : 0;
  UnitsPerSecond100 = Duration > 0 ? (Player->Length / 100) / Duration : 0;
  if (PositionTick) PositionTick(this);
}

void TStandardDatabaseDataModule::SetVolume(int Volume) { Player->SetVolume(Volume); }

// Reads the stored length without asking the player for an update; PositionTickHandler is where
// this module asks for one. The same holds for GetPosition.
qint32 TStandardDatabaseDataModule::GetLength() const { return Player->Length; }

qint32 TStandardDatabaseDataModule::GetPosition() const { return Player->Position; }

void TStandardDatabaseDataModule::SetPosition(qint32 Position) { Player->Seek(Position, false); }

void TStandardDatabaseDataModule::SetShuffle(bool Value) { Player->Shuffle = Value; }

bool TStandardDatabaseDataModule::GetContinuous() const { return Player->Continuous; }

void TStandardDatabaseDataModule::SetContinuous(bool Value) { Player->Continuous = Value; }

// Appends to both lists in step and clears neither, so a name and its id share an index only if
// the lists came in with equal lengths. Playlists with the same name stay separate because their
// ids differ. The query sets no order.
void TStandardDatabaseDataModule::GetPlaylistNamesAndIDs(QStringList& Names, TIntegerList& IDs) {
  platform::RowSet Rows =
      Connection->query(QStringLiteral("SELECT DISTINCT   DisplayName,   playlist_id FROM   tblPlaylists"));
  while (Rows.next()) {
    Names << Rows.text(0);
    IDs.Add(qint32(Rows.integer(1)));
  }
}

// The leading :: selects the free function; without it this method would call itself without end.
// The same goes for the two methods below.
void TStandardDatabaseDataModule::EnqueueToWinamp(const QString& FileName) { ::EnqueueToWinamp(FileName); }
void TStandardDatabaseDataModule::EnqueueToWinamp(const QStringList& FileNames) { ::EnqueueToWinamp(FileNames); }

void TStandardDatabaseDataModule::GetWinampPlaylistFile(QString& Path) { ::GetWinampPlaylistFile(Path); }
