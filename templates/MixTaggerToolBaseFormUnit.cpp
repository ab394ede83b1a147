/*
 * Builds the assistant's window and moves sub-tracks between the file's mix tag, the Tracks list
 * and the one editor page. ReadMixTag or a CUE import fills Tracks, ShowTrack copies the entry at
 * CurrentIndex to the page, and StoreCurrentTrack copies the page back. The page is a working
 * copy: edits reach Tracks when the user moves to another sub-track or saves, so code that changes
 * CurrentIndex must store first or mean to drop them. CurrentIndex is -1 while there are no
 * sub-tracks. Handlers that change the list or the index finish by refreshing the step label and
 * the buttons, whose state is worked out from Tracks, CurrentIndex and the visible page.
 */
#include "templates/MixTaggerToolBaseFormUnit.h"

#include <QAction>
#include <QCheckBox>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QPushButton>
#include <QStackedWidget>
#include <QToolBar>
#include <QVBoxLayout>
#include <numeric>

#include "core/CacheHandler.h"
#include "core/RegVantor.h"
#include "core/StandardDatabaseDataModuleUnit.h"
#include "core/TextHelpers.h"
#include "core/UserInterface.h"
#include "explorer/ATEMiniPlayer.h"
#include "platform/dialogs.h"
#include "tags/CapitalizerUnit.h"
#include "tags/MP3Object.h"
#include "tags/MixTagText.h"
#include "templates/MixTagCueSheet.h"
#include "templates/MixTagSave.h"
#include "templates/MixTaggerFrameUnit.h"

namespace {

// These are indexes into Pages, so they must match the order in which the constructor adds the two
// pages.
constexpr int kWelcomePage = 0;
constexpr int kTrackPage = 1;

// The name is read as Latin-1 and the caption as UTF-8. Owner becomes the Qt parent and deletes
// the action.
QAction* MakeAction(QObject* Owner, const char* Name, const char* Caption) {
  auto* Action = new QAction(QString::fromUtf8(Caption), Owner);
  Action->setObjectName(QLatin1String(Name));
  return Action;
}

}  // namespace

QString TMixTaggerToolBaseForm::ExitWizardText() {
  return QStringLiteral("Would you like to exit the wizard?\r\nAll changes you have made will be lost.");
}
QString TMixTaggerToolBaseForm::UnreadableMixTagText() {
  return QStringLiteral("The mix tag stored in this file cannot be read; it holds no sub-tracks here.");
}
QString TMixTaggerToolBaseForm::ReplaceUnreadableMixTagText() {
  return QStringLiteral("The mix tag stored in this file cannot be read.\r\nReplace it with the sub-tracks shown here?");
}
QString TMixTaggerToolBaseForm::NoCueStartTimesText() {
  return QStringLiteral("The CUE file gives no start time of a track. Nothing was changed.");
}

TMixTaggerToolBaseForm::TMixTaggerToolBaseForm(QWidget* AOwner) : TToolBaseForm(AOwner) {
  setObjectName(QStringLiteral("MixTaggerToolBaseForm"));
  setWindowTitle(QStringLiteral("Mix Tag Assistant"));
  ToolNameLabel->setText(QStringLiteral("Mix Tag Assistant"));

  StepLabel = new QLabel(this);
  StepLabel->setObjectName(QStringLiteral("StepLabel"));
  ControlsToolBar = new QToolBar(this);
  ControlsToolBar->setObjectName(QStringLiteral("ControlsToolBar"));
  actUseCapitalizer = MakeAction(this, "actUseCapitalizer", "Use Capitalizer");
  actUseCapitalizer->setCheckable(true);
  actAddTrack = MakeAction(this, "actAddTrack", "Add sub-track");
  actDeleteTrack = MakeAction(this, "actDeleteTrack", "Delete current sub-track");
  actImportCUE = MakeAction(this, "actImportCUE", "Import CUE file");
  actDeleteAll = MakeAction(this, "actDeleteAll", "Delete all sub-tracks");
  actRevert = MakeAction(this, "actRevert", "Revert to original");
  actSetTimeMarker = MakeAction(this, "actSetTimeMarker", "Set Time Marker");
  ControlsToolBar->addActions(
      {actUseCapitalizer, actAddTrack, actDeleteTrack, actImportCUE, actDeleteAll, actRevert, actSetTimeMarker});

  Pages = new QStackedWidget(this);
  Pages->setObjectName(QStringLiteral("Pages"));
  MixTagEditorWelcomeFrame1 = new QWidget(Pages);
  MixTagEditorWelcomeFrame1->setObjectName(QStringLiteral("MixTagEditorWelcomeFrame1"));
  auto* Welcome = new QVBoxLayout(MixTagEditorWelcomeFrame1);
  auto* Heading = new QLabel(QStringLiteral("Welcome to the Mix Tag Assistant"), MixTagEditorWelcomeFrame1);
  Heading->setObjectName(QStringLiteral("WelcomeHeadingLabel"));
  auto* Text = new QLabel(
      QStringLiteral("This assistant describes the songs inside one audio file that holds several of them, "
                     "such as a DJ mix, a live concert or a whole CD ripped as one file.\n\n"
                     "Give each song its own tags and its length. Lengths can be typed, taken from the "
                     "position of the mini player with \"Set Time Marker\", or read from a CUE file.\n\n"
                     "Press Next to begin."),
      MixTagEditorWelcomeFrame1);
  Text->setObjectName(QStringLiteral("WelcomeTextLabel"));
  Text->setWordWrap(true);
  HideStartDialogCheckBox = new QCheckBox(QStringLiteral("&Do not show this dialog next time."), MixTagEditorWelcomeFrame1);
  HideStartDialogCheckBox->setObjectName(QStringLiteral("HideStartDialogCheckBox"));
  Welcome->addWidget(Heading);
  Welcome->addWidget(Text);
  Welcome->addStretch(1);
  Welcome->addWidget(HideStartDialogCheckBox);
  TUserInterface* UI = TUserInterface::Create();
  UI->StyleLabels(MixTagEditorWelcomeFrame1);
  UI->Release();
  MixTaggerFrame1 = new TMixTaggerFrame(Pages);
  // The order of these two calls gives the pages the numbers kWelcomePage and kTrackPage.
  Pages->addWidget(MixTagEditorWelcomeFrame1);
  Pages->addWidget(MixTaggerFrame1);

  auto* Content = new QWidget(this);
  auto* Column = new QVBoxLayout(Content);
  Column->addWidget(StepLabel);
  Column->addWidget(ControlsToolBar);
  Column->addWidget(Pages, 1);
  AddToolContent(Content);

  SaveButton = AddBottomButton(QStringLiteral("SaveButton"), QStringLiteral("Save"));
  BackButton = AddBottomButton(QStringLiteral("BackButton"), QStringLiteral("< &Back"));
  NextButton = AddBottomButton(QStringLiteral("NextButton"), QStringLiteral("&Next >"));
  CancelButton = AddBottomButton(QStringLiteral("CancelButton"), QStringLiteral("Cancel"));

  connect(NextButton, &QPushButton::clicked, this, &TMixTaggerToolBaseForm::NextClick);
  connect(BackButton, &QPushButton::clicked, this, &TMixTaggerToolBaseForm::BackClick);
  connect(SaveButton, &QPushButton::clicked, this, &TMixTaggerToolBaseForm::SaveClick);
  // reject is virtual, so Cancel asks the same closing question as the Escape key, which QDialog
  // also sends there.
  connect(CancelButton, &QPushButton::clicked, this, &TMixTaggerToolBaseForm::reject);
  connect(actAddTrack, &QAction::triggered, this, &TMixTaggerToolBaseForm::actAddTrackExecute);
  connect(actDeleteTrack, &QAction::triggered, this, &TMixTaggerToolBaseForm::actDeleteTrackExecute);
  connect(actDeleteAll, &QAction::triggered, this, &TMixTaggerToolBaseForm::actDeleteAllExecute);
  connect(actRevert, &QAction::triggered, this, &TMixTaggerToolBaseForm::actRevertExecute);
  connect(actImportCUE, &QAction::triggered, this, &TMixTaggerToolBaseForm::actImportCUEExecute);
  connect(actSetTimeMarker, &QAction::triggered, this, &TMixTaggerToolBaseForm::actSetTimeMarkerExecute);
  connect(actUseCapitalizer, &QAction::triggered, this, &TMixTaggerToolBaseForm::actUseCapitalizerExecute);

  // CurrentIndex starts at -1, so the panels start switched off. ShowPage has to come last because
  // it touches the tool bar, the step label and the bottom buttons created above.
  MixTaggerFrame1->SetPanelsEnabled(false);
  ShowPage(kWelcomePage);
}

// The check box is saved however the window was closed. The child widgets still exist here, since
// QObject deletes them after this body. The exception is caught because one that left a destructor
// would end the program.
TMixTaggerToolBaseForm::~TMixTaggerToolBaseForm() {
  try {
    Settings().SetMTEHideStart(HideStartDialogCheckBox->isChecked());
  } catch (const std::exception&) {
    // A settings store that cannot be written loses the choice, not the program.
  }
}

// Prefers the settings of the standard module. Without them a private store is made at the first
// call and kept, so later reads and writes meet the same object.
TRegVantor& TMixTaggerToolBaseForm::Settings() {
  if (StandardModule() && StandardModule()->RegVantor) return *StandardModule()->RegVantor;
  if (!LocalSettings_) LocalSettings_ = std::make_unique<TRegVantor>();
  return *LocalSettings_;
}

void TMixTaggerToolBaseForm::InitializeTool() {
  try {
    HideStartDialogCheckBox->setChecked(Settings().GetMTEHideStart());
    actUseCapitalizer->setChecked(Settings().GetMTEUseCapitalizer());
  } catch (const std::exception&) {
    // Settings that cannot be read leave the capitalizer on, the same default as in the frame.
    actUseCapitalizer->setChecked(true);
  }
  // setChecked does not emit triggered, so actUseCapitalizerExecute does not run here and the
  // frame has to be told directly.
  MixTaggerFrame1->UseCapitalizer = actUseCapitalizer->isChecked();
}

// May be called again: the main window and the capitalizer are replaced, but the mini player is
// created once, at the first call with a main window. Until then the play, pause, stop and mini
// player actions stay null.
void TMixTaggerToolBaseForm::SetMainForm(IMainForm* MainForm) {
  MainForm_ = MainForm;
  MixTaggerFrame1->Capitalizer = MainForm ? MainForm->GetCapitalizer() : nullptr;
  if (Mini_ || !MainForm) return;
  Mini_ = new TATEMiniPlayer(this, *this, MainForm);
  actMiniPlayer = Mini_->actMiniPlayer;
  actPlay = Mini_->actPlayFile;
  actPause = Mini_->actPause;
  actStop = Mini_->actStop;
  ControlsToolBar->insertAction(actSetTimeMarker, actMiniPlayer);
}

QString TMixTaggerToolBaseForm::EmptyBPM() const { return EmptyMixBPM(LocaleDecimalSeparator()); }

// FileName must be set before ReadMixTag, which loads from it. The value lists are filled first so
// that the combo panels have them when the first sub-track is shown.
void TMixTaggerToolBaseForm::LoadFile(const QString& AFileName) {
  FileName = AFileName;
  DisplayName = ShortenTextLeft(FileName, 75);
  MixTaggerFrame1->Clear(EmptyBPM());
  UpdateStepLabel();
  MixTaggerFrame1->LoadValueLists(StandardModule());
  ReadMixTag();
}

// Works from Tracks alone. Edits still on the page are missing from the text unless
// StoreCurrentTrack ran before.
QString TMixTaggerToolBaseForm::WriteMixTag() const {
  return WriteMixTagText(Tracks, LocaleDecimalSeparator()).trimmed();
}

// Adds to Tracks without emptying it, which is why a revert clears the list first. It then selects
// the first entry, or -1 when there is none, and reloads the page without storing it.
void TMixTaggerToolBaseForm::ReadMixTag() {
  TMP3Object File;
  File.Clear();
  File.LoadFromFile(FileName, false, true, false, true);
  PlayLength = int(File.GetSongLength());
  // A mix tag among the frames past those a load reads is not shown; told once, not again
  // at a revert.
  if (const QString PastBound = File.ID3v2Tag->UnreadFramesText(FileName);
      !PastBound.isEmpty() && !PastBoundTold_.contains(FileName)) {
    PastBoundTold_.insert(FileName);
    platform::dialogs().MessageDlg(PastBound, platform::MsgType::Information, platform::OK);
  }
  // Both flags are set anew at each read. StoredTag_ keeps Save enabled without sub-tracks, and
  // StoredTagUnreadable_ makes SaveClick ask before it replaces the tag.
  StoredTag_ = File.HasMixTag();
  StoredTagUnreadable_ = false;
  if (StoredTag_) {
    // The tag is parsed into a list of its own, so entries from a failed read never reach Tracks.
    std::vector<TMixTrack> Stored;
    if (ReadMixTagText(File.GetMixTag(), Stored)) {
      Tracks.insert(Tracks.end(), Stored.begin(), Stored.end());
    } else {
      StoredTagUnreadable_ = true;
      platform::dialogs().MessageDlg(UnreadableMixTagText(), platform::MsgType::Warning, platform::OK);
    }
  }
  CurrentIndex = Tracks.empty() ? -1 : 0;
  MixTaggerFrame1->SetPanelsEnabled(CurrentIndex >= 0);
  ShowTrack();
  UpdateButtons();
}

// The page is switched first because both update methods read the current page from Pages.
void TMixTaggerToolBaseForm::ShowPage(int Page) {
  Pages->setCurrentIndex(Page);
  ControlsToolBar->setVisible(Page == kTrackPage);
  UpdateStepLabel();
  UpdateButtons();
}

// Overwrites the panels without storing them. An index outside the list, such as -1, shows an
// empty page.
void TMixTaggerToolBaseForm::ShowTrack() {
  if (CurrentIndex >= 0 && CurrentIndex < int(Tracks.size()))
    MixTaggerFrame1->LoadTrack(Tracks[size_t(CurrentIndex)], EmptyBPM());
  else
    MixTaggerFrame1->Clear(EmptyBPM());
  UpdateStepLabel();
}

// Does nothing when no sub-track is selected, so callers need not check first.
void TMixTaggerToolBaseForm::StoreCurrentTrack() {
  if (CurrentIndex < 0 || CurrentIndex >= int(Tracks.size())) return;
  MixTaggerFrame1->StoreTrack(Tracks[size_t(CurrentIndex)], StandardModule());
}

// CurrentIndex counts from 0 and the label from 1: index 0 of three sub-tracks reads "Track 1/3".
// The welcome page shows no step.
void TMixTaggerToolBaseForm::UpdateStepLabel() {
  if (Pages->currentIndex() != kTrackPage)
    StepLabel->clear();
  else if (Tracks.empty())
    StepLabel->setText(QStringLiteral("%1 (No tracks defined)").arg(DisplayName));
  else
    StepLabel->setText(QStringLiteral("%1 (Track %2/%3)").arg(DisplayName).arg(CurrentIndex + 1).arg(Tracks.size()));
}

void TMixTaggerToolBaseForm::UpdateButtons() {
  const bool TrackPage = Pages->currentIndex() == kTrackPage;
  BackButton->setEnabled(TrackPage);
  // Next is always open on the welcome page. On the track page it stops at the last entry: with
  // three sub-tracks and index 2, 2 + 1 is not below 3.
  NextButton->setEnabled(!TrackPage || CurrentIndex + 1 < int(Tracks.size()));
  const bool Any = !Tracks.empty();
  // A file that had a mix tag can be saved without sub-tracks: that empties its tag.
  SaveButton->setEnabled(Any || StoredTag_);
  actDeleteTrack->setEnabled(Any);
  actDeleteAll->setEnabled(Any);
  actSetTimeMarker->setEnabled(CurrentIndex >= 0);
}

// The page must be stored while CurrentIndex still names the old sub-track; after the change its
// text would land in the new one. Index has to be valid, which NextClick and BackClick ensure.
void TMixTaggerToolBaseForm::MoveTo(int Index) {
  QWidget* Focused = focusWidget();
  StoreCurrentTrack();
  CurrentIndex = Index;
  ShowTrack();
  UpdateButtons();
  // Gives the focus back to the widget that had it, unless the move switched it off, as happens to
  // Next on reaching the last sub-track.
  if (Focused && Focused->isEnabled()) Focused->setFocus();
}

void TMixTaggerToolBaseForm::NextClick() {
  if (Pages->currentIndex() == kWelcomePage) {
    ShowPage(kTrackPage);
    return;
  }
  if (CurrentIndex + 1 < int(Tracks.size())) MoveTo(CurrentIndex + 1);
}

void TMixTaggerToolBaseForm::BackClick() {
  if (Pages->currentIndex() != kTrackPage) return;
  // Covers both the first sub-track and an empty list (-1). The page is not stored here, but its
  // panels and CurrentIndex stay as they are, so the edits are still there when Next returns.
  if (CurrentIndex <= 0) {
    ShowPage(kWelcomePage);
    return;
  }
  MoveTo(CurrentIndex - 1);
}

// The new sub-track goes to the end and the current one stays on the page with its edits. Only
// when the list was empty is the new one selected and shown.
void TMixTaggerToolBaseForm::actAddTrackExecute() {
  Tracks.emplace_back();
  if (CurrentIndex < 0) {
    CurrentIndex = 0;
    MixTaggerFrame1->SetPanelsEnabled(true);
    ShowTrack();
  }
  UpdateStepLabel();
  UpdateButtons();
}

// Selects the previous sub-track, or the new first one if the first was deleted: from A, B, C with
// B current, index 1 becomes 0 and A is shown. The page is not stored, because its text belongs to
// the erased entry and would overwrite a neighbour.
void TMixTaggerToolBaseForm::actDeleteTrackExecute() {
  if (CurrentIndex < 0 || CurrentIndex >= int(Tracks.size())) return;
  Tracks.erase(Tracks.begin() + CurrentIndex);
  if (Tracks.empty())
    CurrentIndex = -1;
  else if (CurrentIndex > 0)
    --CurrentIndex;
  MixTaggerFrame1->SetPanelsEnabled(CurrentIndex >= 0);
  ShowTrack();
  UpdateButtons();
}

void TMixTaggerToolBaseForm::actDeleteAllExecute() {
  if (platform::dialogs().MessageDlg(QStringLiteral("Delete all tracks?"), platform::MsgType::Information,
                                     platform::Yes | platform::No) != platform::Yes)
    return;
  // StoredTag_ keeps its value, so a file that had a mix tag can still be saved now to empty it.
  Tracks.clear();
  CurrentIndex = -1;
  MixTaggerFrame1->SetPanelsEnabled(false);
  ShowTrack();
  UpdateButtons();
}

// The list is cleared first because ReadMixTag appends; otherwise the stored sub-tracks would
// follow the edited ones. Edits on the page are dropped.
void TMixTaggerToolBaseForm::actRevertExecute() {
  Tracks.clear();
  ReadMixTag();
}

void TMixTaggerToolBaseForm::actUseCapitalizerExecute() {
  const bool On = actUseCapitalizer->isChecked();
  // The frame is switched before the setting is written, so the choice holds for this window even
  // if the write fails.
  MixTaggerFrame1->UseCapitalizer = On;
  try {
    Settings().SetMTEUseCapitalizer(On);
  } catch (const std::exception&) {
  }
}

void TMixTaggerToolBaseForm::actSetTimeMarkerExecute() {
  if (CurrentIndex < 0) return;
  // PlayerPosition goes first, then the mini player's window. With neither the position is 0,
  // which gives a length of 0.
  int Position = 0;
  if (PlayerPosition)
    Position = PlayerPosition();
  else if (Mini_ && Mini_->Form())
    Position = Mini_->Form()->GetElapsedSeconds();
  // The playing position counts from the start of the mix, so the lengths of the earlier
  // sub-tracks are taken off. With lengths 200 and 180 before the current one, position 500 gives
  // 120, and position 300 gives -80, which becomes 0. The sum is 64 bits wide so that long lists
  // cannot overflow it.
  const qint64 Before = std::accumulate(Tracks.begin(), Tracks.begin() + CurrentIndex, qint64(0),
                                        [](qint64 Sum, const TMixTrack& T) { return Sum + T.SongLength; });
  MixTaggerFrame1->SetSongLength(int(std::clamp<qint64>(Position - Before, 0, MaxMixSeconds)));
}

void TMixTaggerToolBaseForm::actImportCUEExecute() {
  // Starts as the folder of the audio file, where the dialog opens, and holds the chosen path
  // afterwards.
  QString Sheet = QFileInfo(FileName).absolutePath() + u'/';
  if (!platform::dialogs().OpenFileName(QStringLiteral("Please select a CUE file"),
                                        QStringLiteral("Cue files (*.cue)|*.cue"), Sheet))
    return;
  QFile File(Sheet);
  // A file that cannot be opened gives an empty list and so ends in the same message as a sheet
  // without start times. Tracks is untouched up to this point.
  const std::vector<TCueSheetTrack> Cues =
      File.open(QIODevice::ReadOnly) ? ReadCueSheet(File.readAll()) : std::vector<TCueSheetTrack>();
  if (Cues.empty()) {
    platform::dialogs().MessageDlg(NoCueStartTimesText(), platform::MsgType::Information, platform::OK);
    return;
  }
  // A cue sheet gives start times but no end for the last track, so the length of the whole mix is
  // read from the audio file.
  TMP3Object Mix;
  Mix.QuickLoadFromFile(FileName, false, false, false, true);
  // Replaces the whole list. The page is not stored, so edits on it are lost along with the old
  // sub-tracks.
  Tracks = CueSheetMixTracks(Cues, int(Mix.GetSongLength()));
  // Imported text never passes through the panels' own capitalizing, so title and artist are
  // treated here, provided the option is on and a capitalizer exists.
  TCapitalizerObject* Capitalizer = MixTaggerFrame1->Capitalizer;
  if (actUseCapitalizer->isChecked() && Capitalizer)
    for (TMixTrack& T : Tracks) {
      T.Title = Capitalizer->Capitalize(T.Title, true);
      T.Artist = Capitalizer->Capitalize(T.Artist, true);
    }
  CurrentIndex = 0;
  MixTaggerFrame1->SetPanelsEnabled(true);
  ShowTrack();
  UpdateButtons();
}

void TMixTaggerToolBaseForm::SaveClick() {
  if (StoredTagUnreadable_ &&
      platform::dialogs().MessageDlg(ReplaceUnreadableMixTagText(), platform::MsgType::Confirmation,
                                     platform::Yes | platform::No) != platform::Yes)
    return;
  // Must come before WriteMixTag, which does not see the page. It follows the question, so
  // answering No leaves Tracks as it was.
  StoreCurrentTrack();
  TMixTagSaveJob Job;
  Job.FileName = FileName;
  Job.Text = WriteMixTag();
  // The main window may be null. The tag version then falls back to false and the progress target
  // to null.
  Job.CacheFolder = TagCacheFolder(MainForm_);
  Job.WriteID3v24 = MainForm_ && MainForm_->GetWriteID3v24();
  Job.Progress = MainForm_ ? MainForm_->GetGeneralDataModule() : nullptr;
  TCacheHandler Handler(MainForm_);
  // On a failure the window stays open with the user's edits.
  if (SaveMixTag(Job, Handler) != TMixTagSaveResult::Saved) return;
  accept();
}

// The welcome page closes without a question. The track page asks even if nothing was changed, and
// any answer but Yes keeps the window open.
void TMixTaggerToolBaseForm::reject() {
  if (Pages->currentIndex() == kTrackPage &&
      platform::dialogs().MessageDlg(ExitWizardText(), platform::MsgType::Confirmation,
                                     platform::Yes | platform::No) != platform::Yes)
    return;
  TToolBaseForm::reject();
}

void TMixTaggerToolBaseForm::showEvent(QShowEvent* Event) {
  TToolBaseForm::showEvent(Event);
  // Size and start page are chosen at the first show only, so showing the window again keeps what
  // the user has set.
  if (Shown_) return;
  Shown_ = true;
  // A window placed by its size hint is kept to two thirds of the screen: it opens as large
  // as the sub-track page and its tool bar need instead, so that every field shows whole.
  QSize Needed = sizeHint();
  const QLayout* Column = Pages->parentWidget()->layout();
  const QMargins Margins = Column->contentsMargins();
  // A layout leaves hidden widgets out of its size hint, and the tool bar is hidden on the welcome
  // page. Its height and one spacing are added: a hint of 500 with a bar of 30 and spacing 6
  // becomes 536.
  if (ControlsToolBar->isHidden()) Needed.rheight() += ControlsToolBar->sizeHint().height() + Column->spacing();
  Needed.setWidth(std::max(Needed.width(), ControlsToolBar->sizeHint().width() + Margins.left() + Margins.right()));
  GrowOnScreen(Needed);
  // Skips the welcome page if the user asked for that, after the size was measured. Back still
  // leads to it.
  if (HideStartDialogCheckBox->isChecked()) ShowPage(kTrackPage);
}
