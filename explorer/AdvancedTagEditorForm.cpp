/*
 * Runs a tag editor that steps through a list of audio files, or of library records, and writes
 * everything back in one commit at the end. The caller fills the list with AddFile, may pick a
 * mode with SetEditMode, and then calls Initialize, which shows the first item that loads. Moving
 * on saves the pages' changes into cache files named after CurrentIndex, while the audio files
 * wait for CommitATEFiles. After the commit, files that another program changed are settled one by
 * one with the user. CurrentIndex, the cache folder and the per-item modified marks tie these
 * steps together, so the index has to be right before anything is loaded or cached.
 */
#include "explorer/AdvancedTagEditorForm.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QScopedValueRollback>
#include <QTabWidget>
#include <QToolButton>

#include "controls/KZRCombo.h"
#include "controls/KZREdit.h"
#include "controls/KZRGenre.h"
#include "controls/KZRSpeedButtonDateEdit.h"
#include "controls/KZRSpeedButtonEdit.h"
#include "controls/KZRSpeedButtonMaskEdit.h"
#include "controls/KZRSpeedButtonMonthEdit.h"
#include "controls/KZRSpeedButtonSpin.h"
#include "controls/KZRTrack.h"
#include "core/AdvancedTagEditorFiles.h"
#include "core/CacheHandler.h"
#include "core/ChangedFileRefusal.h"
#include "core/FirstInstance.h"
#include "core/GeneralDataModule.h"
#include "core/ProgressScope.h"
#include "core/RegVantor.h"
#include "core/StandardDatabaseDataModuleUnit.h"
#include "core/TextHelpers.h"
#include "core/VocabularyTables.h"
#include "explorer/ATEBiographyFile.h"
#include "explorer/ATELookups.h"
#include "explorer/ATEMCDIList.h"
#include "explorer/ATEMiniPlayer.h"
#include "explorer/ATEPictureList.h"
#include "explorer/ATETagLists.h"
#include "explorer/ATETextList.h"
#include "online/CDDBHandlerUnit.h"
#include "platform/command_report.h"
#include "platform/dialogs.h"
#include "platform/link_chain.h"
#include "platform/xdg_folders.h"
#include "tags/MP3Object.h"
#include "tags/genre_class.h"
#include "tags/language_object.h"

namespace {


// An option action and the setting that keeps its checked state.
struct TOptionSetting {
  // Pointers to members let one table serve three places: the constructor connects each action,
  // LoadOptionSettings reads through Get and OptionToggled writes through Set.
  QAction* TAdvancedTagEditorForm::*Action;
  bool (TRegVantor::*Get)();
  void (TRegVantor::*Set)(const bool&);
};

// A new stored option needs only a row here to be loaded and saved. actUseTagGenerator has no row:
// LoadOptionSettings reads its setting separately, and OptionToggled is not connected to it by
// this table.
const TOptionSetting kOptions[] = {
    {&TAdvancedTagEditorForm::actSaveID32, &TRegVantor::GetAdvancedTaggerSaveID32,
     &TRegVantor::SetAdvancedTaggerSaveID32},
    {&TAdvancedTagEditorForm::actSaveID31, &TRegVantor::GetAdvancedTaggerSaveID31,
     &TRegVantor::SetAdvancedTaggerSaveID31},
    {&TAdvancedTagEditorForm::actGetOriginalFilename, &TRegVantor::GetAdvancedTaggerGetOriginalFilename,
     &TRegVantor::SetAdvancedTaggerGetOriginalFilename},
    {&TAdvancedTagEditorForm::actGetEncodingTime, &TRegVantor::GetAdvancedTaggerGetEncodingTime,
     &TRegVantor::SetAdvancedTaggerGetEncodingTime},
    {&TAdvancedTagEditorForm::actUseRemixAsComment, &TRegVantor::GetAdvancedTaggerUseRemixAsComment,
     &TRegVantor::SetAdvancedTaggerUseRemixAsComment},
    {&TAdvancedTagEditorForm::actAutoPlay, &TRegVantor::GetAdvancedTaggerAutoPlay,
     &TRegVantor::SetAdvancedTaggerAutoPlay},
    {&TAdvancedTagEditorForm::actAutoID31ToID32, &TRegVantor::GetAdvancedTaggerAutoID31ToID32,
     &TRegVantor::SetAdvancedTaggerAutoID31ToID32},
    {&TAdvancedTagEditorForm::actAutoID32ToID31, &TRegVantor::GetAdvancedTaggerAutoID32ToID31,
     &TRegVantor::SetAdvancedTaggerAutoID32ToID31},
    {&TAdvancedTagEditorForm::actAutoIncTrackNumber, &TRegVantor::GetAdvancedTaggerAutoIncTrackNumber,
     &TRegVantor::SetAdvancedTaggerAutoIncTrackNumber},
    {&TAdvancedTagEditorForm::actUseCapitalizer, &TRegVantor::GetAdvancedTaggerUseCapitalizer,
     &TRegVantor::SetAdvancedTaggerUseCapitalizer},
    {&TAdvancedTagEditorForm::actUseWordReplacer, &TRegVantor::GetAdvancedTaggerUseWordReplacer,
     &TRegVantor::SetAdvancedTaggerUseWordReplacer},
};

// A failed settings read counts as "off": WriteID3v2Pages then skips the ID3v2.3 conversion and
// Initialize leaves the compatibility marks hidden, instead of an exception breaking off a save.
bool trueID3v23() {
  try {
    return TRegVantor().GetTrueID3v23();
  } catch (const platform::RegistryError&) {
    return false;
  }
}

void information(const QString& Text) {
  platform::dialogs().MessageDlg(Text, platform::MsgType::Information, platform::MsgButton::OK);
}

}  // namespace

// The actions have to exist before the connects and before the loop over kOptions, which follows
// each row's member pointer to a live QAction.
TAdvancedTagEditorForm::TAdvancedTagEditorForm(QWidget* AOwner) : TToolBaseForm(AOwner) {
  setObjectName(QStringLiteral("AdvancedTagEditorForm"));
  setWindowTitle(QStringLiteral("Advanced ID3 Tag Editor"));
  ToolNameLabel->setText(QStringLiteral("Advanced ID3 Tag Editor"));
  BuildActions();
  BuildPages();
  BuildListPanels();
  BuildBottomBar();

  connect(actNext, &QAction::triggered, this, &TAdvancedTagEditorForm::actNextExecute);
  connect(actPrevious, &QAction::triggered, this, &TAdvancedTagEditorForm::actPreviousExecute);
  connect(actCloseOneFile, &QAction::triggered, this, &TAdvancedTagEditorForm::actCloseOneFileExecute);
  connect(actAll, &QAction::triggered, this, &TAdvancedTagEditorForm::actAllExecute);
  connect(actUndo, &QAction::triggered, this, &TAdvancedTagEditorForm::actUndoExecute);
  connect(actCopyFromID32, &QAction::triggered, this, &TAdvancedTagEditorForm::actCopyFromID32Execute);
  connect(actCopyToID32, &QAction::triggered, this, &TAdvancedTagEditorForm::actCopyToID32Execute);
  connect(actDeleteCurrent, &QAction::triggered, this, &TAdvancedTagEditorForm::actDeleteCurrentExecute);
  connect(actDeleteAll, &QAction::triggered, this, &TAdvancedTagEditorForm::actDeleteAllExecute);
  connect(actWordPrefs, &QAction::triggered, this, [this] {
    if (MainForm) MainForm->ExecuteWordPrefs();
  });
  // QAction emits triggered for a user's click but not for setChecked, so LoadOptionSettings can
  // set the check marks without each one being written straight back to the settings. Action is
  // captured by value, which gives each connection its own pointer.
  for (const TOptionSetting& Option : kOptions) {
    QAction* Action = this->*Option.Action;
    connect(Action, &QAction::triggered, this, [this, Action](bool On) { OptionToggled(Action, On); });
  }

  // The factory is handed to both commit jobs, which make their cache handler through it. It reads
  // MainForm when it is called, not when it is stored here.
  MakeCacheHandler = [this] { return std::make_unique<TCacheHandler>(MainForm); };
  RunFieldDialog = [](QDialog& Dialog) { return Dialog.exec(); };
  TFirstInstance<TAdvancedTagEditorForm>::Register(this);
}

// CacheFolder stays empty until Initialize has run, and without it no cache names can be formed,
// so a form that was only constructed removes nothing.
TAdvancedTagEditorForm::~TAdvancedTagEditorForm() {
  // What is still cached was given up at the exit question (or never edited); the names
  // are this run's own, so nothing else is touched.
  if (!CacheFolder.isEmpty())
    for (int i = 0; i < FileList.GetCount(); ++i) {
      QFile::remove(FileList.GetID32FileName(CacheFolder, i));
      QFile::remove(FileList.GetID31FileName(CacheFolder, i));
    }
  TFirstInstance<TAdvancedTagEditorForm>::Unregister(this);
}

TAdvancedTagEditorForm* TAdvancedTagEditorForm::Instance() { return TFirstInstance<TAdvancedTagEditorForm>::Get(); }

// ---- Creation and set-up

void TAdvancedTagEditorForm::InitializeTool() {
  fldDBEComment->setVisible(false);
  fldBPM->LoadEditMaskText(QString());
  QStringList Names;
  TLANObject().FillStrings(Names);
  fldLanguage->SetItems(Names);
  TMediaObject().FillStrings(Names);
  Names.prepend(QString());
  fldMediaType->SetItems(Names);
  TGenreObject Genres;
  Genres.FillStrings(Names);
  fldGenre->SetCustomGenres(Names);
  // The order matters: fldGenre has already been given the plain list, and only the ID3v1 list
  // gets the blank first entry, which offers a choice of no genre.
  Names.prepend(QString());
  fldID31Genre->SetItems(Names);
  TPictureFormats().FillStrings(PictureTypes);
  LoadValueLists();
}

// False means the file was turned away and the list is unchanged, so a caller that counts items
// must look at the result. The ID is kept beside the name and is what LoadFile later uses to fetch
// the record's rating.
bool TAdvancedTagEditorForm::AddFile(const QString& FileName, int ID) {
  if (TMP3Object::FileKindOf(FileName) == TMP3Object::KindOggVorbis) return false;
  FileList.Add(FileName, ID);
  return true;
}

// Call this before Initialize, which picks the first page and loads the first item according to
// the mode. Mode 1 makes LoadFile show the library's rating over the file's, and the number is
// also passed to the commit. Choosing the other mode later changes only that number: what the
// database branch hid or disabled is not brought back.
void TAdvancedTagEditorForm::SetEditMode(bool DatabaseOnly, bool MarkDatabaseFields) {
  if (DatabaseOnly) {
    EditMode = 2;
    setWindowTitle(QStringLiteral("Database Items Editor"));
    for (QLabel* L : {lblPlayCounter, lblMPEGType, lblMPEGLayer, lblMPEGMode, lblTaggingTime, lblTaggedWith,
                      lblID31Exists, lblID32Exists, lblID32Version})
      L->setVisible(false);
    actUseTagGenerator->setEnabled(false);
    PageControl->setTabEnabled(0, false);
    DisableFileOnlyControls();
  } else {
    EditMode = 1;
  }
  if (MarkDatabaseFields) MarkDatabaseFieldCaptions();
}

// All options are read inside one try, so an error part way leaves the remaining actions with the
// check state they had, and the form still opens.
void TAdvancedTagEditorForm::LoadOptionSettings() {
  try {
    TRegVantor Settings;
    for (const TOptionSetting& Option : kOptions) (this->*Option.Action)->setChecked((Settings.*Option.Get)());
    actUseTagGenerator->setChecked(Settings.GetAdvancedTaggerUseTagGen());
  } catch (const platform::RegistryError&) {
  }
}

// The steps build on each other. The list must be filled already, because its count decides
// between the one-file and the several-file layout. The options are loaded before ApplySaveOptions
// reads their check marks, and CacheFolder is set before the first LoadFile, which looks for cache
// files in it. The look-up units come before that load too, so that a record's load can disable
// their actions.
void TAdvancedTagEditorForm::Initialize(TCapitalizerObject* ACapitalizer) {
  FirstFile = true;
  CurrentIndex = 0;
  const bool Several = FileList.GetCount() >= 2;
  progressFileCounter->setVisible(Several);
  lblProgressMessage->setVisible(Several);
  SetBottomButtonVisible(AllButton, Several);
  SetBottomButtonVisible(NextButton, Several);
  // Enter presses the button that ends the edit: Next (Finish) through several files, Save for one.
  NextButton->setDefault(Several);
  BackButton->setDefault(!Several);
  if (Several) {
    progressFileCounter->setRange(1, FileList.GetCount());
    progressFileCounter->setValue(1);
  } else {
    // With a single file there is nothing to go back to, so the Back button takes the caption of
    // actCloseOneFile and serves as the button that ends the edit.
    BackButton->setText(actCloseOneFile->text());
    BackButton->setToolTip(QString());
  }
  BackButton->setEnabled(!Several);
  Capitalizer = ACapitalizer;
  // "Get" and "Verify" read the CD-audio drive the user chose.
  if (TStandardDatabaseDataModule* Standard = MainForm ? MainForm->GetStandardDataModule() : nullptr)
    if (Lists->MCDI->CDDevice.isEmpty()) Lists->MCDI->CDDevice = Standard->CDAudioDrive;
  BuildLookupUnits();
  LoadOptionSettings();
  CacheFolder = TagCacheFolder(MainForm);
  RatingKZRCombo->SetItems(NameList(RatingNames));
  ApplySaveOptions();
  PageControl->setCurrentIndex(ModeRecords() ? PageArtist : PageID3v1);
  ShowCompatibilityMarks(!ModeRecords() && trueID3v23());
  if (FileList.GetCount() > 0) {
    // A first file that is gone: the next one that loads is shown.
    if (!LoadFile(FileList.GetFileName(0))) {
      // The index is moved before the load, since LoadFile takes the item's cache names and
      // progress from it. With three files of which item 0 is gone and item 1 is there, Next is 1
      // and the counter shows 2. A negative result means no other item can be loaded.
      const int Next = NextLoadableItem(FileList, 0, 1, ModeRecords());
      if (Next >= 0) {
        CurrentIndex = Next;
        LoadFile(FileList.GetFileName(Next));
      }
    }
    UpdateNavigationButtons();
  }
}

// The marks cover saved edits as well as items that merely received a checked row or a locked
// field, because LoadFile sets them for those too.
bool TAdvancedTagEditorForm::HasModifiedItems() const {
  for (int i = 0; i < FileList.GetCount(); ++i)
    if (FileList.GetModified(i)) return true;
  return false;
}

// Both names follow CurrentIndex, so code that changes the index changes which cache files the
// next load or save touches.
QString TAdvancedTagEditorForm::CurrentID3v2Cache() const { return FileList.GetID32FileName(CacheFolder, CurrentIndex); }
QString TAdvancedTagEditorForm::CurrentID3v1Cache() const { return FileList.GetID31FileName(CacheFolder, CurrentIndex); }

void TAdvancedTagEditorForm::SetCurrentModified(bool Value) { FileList.SetModified(CurrentIndex, Value); }

QString TAdvancedTagEditorForm::TemporaryFolder() const {
  QString Folder = MainForm ? MainForm->GetTemporaryFolder() : QString();
  return Folder.isEmpty() ? platform::defaultTemporaryFolder() : Folder;
}

QString TAdvancedTagEditorForm::LeadArtist() const { return fldLeadArtist->EditText(); }
QString TAdvancedTagEditorForm::ID3v1Artist() const { return fldID31Artist->EditText(); }
QString TAdvancedTagEditorForm::AlbumTitle() const { return fldAlbumTitle->EditText(); }
QString TAdvancedTagEditorForm::ID3v1Album() const { return fldID31Album->EditText(); }
QString TAdvancedTagEditorForm::Title() const { return fldTitle->EditText(); }
QString TAdvancedTagEditorForm::ID3v1Title() const { return fldID31Title->EditText(); }

// Builds the tag in memory from what the pages show, without reading or writing the file. Without
// a main form the constructor is given false for the ID3v2.4 choice. The caller owns the result.
std::unique_ptr<TMP3Object> TAdvancedTagEditorForm::MakeID3v2Tag() {
  auto T = std::make_unique<TMP3Object>(MainForm && MainForm->GetWriteID3v24());
  T->Clear();
  WriteID3v2Pages(*T);
  return T;
}

std::unique_ptr<TMP3Object> TAdvancedTagEditorForm::MakeID3v1Tag() {
  auto T = std::make_unique<TMP3Object>();
  T->Clear();
  WriteID3v1Page(*T);
  return T;
}

// The eight pages here are the same eight that WriteID3v2Pages writes. A page added to one must be
// added to the other, or its fields would be shown without being saved, or saved without having
// been loaded.
void TAdvancedTagEditorForm::LoadID3v2Pages(TMP3Object& T) {
  LoadArtistPage(T);
  LoadSongPage(T);
  LoadRecordingPage(T);
  LoadAlbumPage(T);
  LoadOriginalPage(T);
  LoadPicturesPage(T);
  LoadUserPage(T);
  LoadFilePage(T);
}

// ---- Options

void TAdvancedTagEditorForm::OptionToggled(QAction* Action, bool On) {
  // The setting is stored first, and a settings error is swallowed, so the option still takes
  // effect on the pages for this run even when it can't be kept.
  for (const TOptionSetting& Option : kOptions) {
    if (this->*Option.Action != Action) continue;
    try {
      TRegVantor Settings;
      (Settings.*Option.Set)(On);
    } catch (const platform::RegistryError&) {
    }
  }
  if (Action == actSaveID32 || Action == actSaveID31) {
    ApplySaveOptions();
  } else if (Action == actGetOriginalFilename && On && !fldOriginalFilename->Locked()) {
    fldOriginalFilename->SetEditText(QFileInfo(FileList.GetFileName(CurrentIndex)).fileName());
  } else if (Action == actGetEncodingTime && On && !fldEncodedDate->Locked()) {
    SetFileAge(true);
  } else if (Action == actAutoIncTrackNumber && On) {
    // Numbering needs a starting point, so a track field not yet marked for saving starts at 1 and
    // gets the mark. One that is already marked keeps the number the user gave it, and MoveTo
    // counts on from there.
    if (!fldID31Track->SaveField()) {
      fldID31Track->SetValue(1);
      fldID31Track->SetSaveField(true);
    }
    if (!fldTrack->SaveField()) {
      fldTrack->SetCurrentTrack(1);
      fldTrack->SetTotalTrack(1);
      fldTrack->SetSaveField(true);
    }
  }
}

void TAdvancedTagEditorForm::ApplySaveOptions() {
  // The ID3v1 fields need both their save option and a form that isn't restricted to database
  // items.
  const bool ID3v1 = actSaveID31->isChecked() && !FileOnlyDisabled;
  for (TKZRFieldPanel* P : std::initializer_list<TKZRFieldPanel*>{fldID31Title, fldID31Artist, fldID31Album,
                                                                  fldID31Year, fldID31Track, fldID31Genre,
                                                                  fldID31Comment})
    P->SetcEnabled(ID3v1);
  const bool ID3v2 = actSaveID32->isChecked();
  for (TKZRFieldPanel* P : FieldPanels()) {
    // The ID3v1 fields were set just above by their own option. Without this skip the ID3v2 option
    // would overrule it, for example enabling them while ID3v1 saving is off.
    if (P->parentWidget() == PageControl->widget(PageID3v1)) continue;
    P->SetcEnabled(ID3v2);
  }
  fldGenre->SetcEnabled(ID3v2);
  for (QWidget* List : std::initializer_list<QWidget*>{Lists->USLT, Lists->COMM, Lists->TXXX, Lists->WXXX,
                                                       Lists->Pictures})
    List->setEnabled(ID3v2);
  // This has to come last: the loops above may just have enabled fields and lists that a library
  // record can't use, and this turns them off again.
  if (FileOnlyDisabled) DisableFileOnlyControls();
}

void TAdvancedTagEditorForm::ShowCompatibilityMarks(bool Show) {
  if (CompatibilityMarks.isEmpty()) {
    // The marks are made once, at the first call, and later calls only show or hide them. Their
    // places are taken from the fields' geometry at that moment, so a field moved afterwards would
    // leave its mark behind.
    for (QWidget* Field : std::initializer_list<QWidget*>{
             fldArtistSortName, fldFeaturedArtist, fldAlbumSortName, fldSetSubtitle, fldReleaseYear, fldTitleSortName,
             fldStudio, fldProduced, fldProductionCreditsList, fldMusicianCreditsList, fldOriginalReleaseYear,
             fldEncodedDate}) {
      auto* Mark = new QLabel(QStringLiteral("!"), Field->parentWidget());
      Mark->setObjectName(Field->objectName() + QStringLiteral("XPMark"));
      Mark->setToolTip(QStringLiteral("This field cannot be saved when XP compability is active"));
      Mark->setStyleSheet(QStringLiteral("color: red; font-weight: bold;"));
      // QRect::right() is the last pixel inside the field. A field at x 100 with width 200 ends at
      // 299, so its mark starts at 302, two free pixels further on. Sharing the field's parent
      // makes the coordinates match.
      Mark->setGeometry(Field->geometry().right() + 3, Field->y() + 2, 10, 18);
      CompatibilityMarks << Mark;
    }
  }
  for (QLabel* Mark : CompatibilityMarks) Mark->setVisible(Show);
}

void TAdvancedTagEditorForm::DisableFileOnlyControls() {
  // The years are released from their date fields first, because those dates are switched off next
  // while the years themselves stay in use.
  for (TKZRSpeedButtonSpin* Year : {fldRecordingYear, fldReleaseYear, fldOriginalReleaseYear})
    Year->SetMonthField(nullptr);
  for (TKZRSpeedButtonMonthEdit* Date : {fldReleaseDate, fldRecordingDate, fldOriginalReleaseDate})
    Date->SetcEnabled(false);
  for (QAction* A : {actSaveID32, actSaveID31, actAutoID31ToID32, actAutoID32ToID31, actUseRemixAsComment,
                     actGetOriginalFilename, actGetEncodingTime, actCopyFromID32, actCopyToID32})
    A->setEnabled(false);
  // From here on the form remembers the restriction, and ApplySaveOptions applies it again
  // whenever a save option is evaluated. LoadFile calls this method for each record, so it must be
  // harmless to repeat.
  FileOnlyDisabled = true;
  for (TKZRFieldPanel* P : std::initializer_list<TKZRFieldPanel*>{
           fldID31Title, fldID31Artist, fldID31Album, fldID31Year, fldID31Track, fldID31Genre, fldID31Comment,
           fldArtistWebPage, fldDescription, fldInitialKey, fldStudio, fldProductionCreditsList,
           fldMusicianCreditsList, fldPublisherWebPage, fldOriginalFilename, fldFileOwner, fldEncodedDate,
           fldEncodedBy, fldEncoderSettings})
    P->SetcEnabled(false);
  fldDBEComment->setVisible(true);
  for (QWidget* W : std::initializer_list<QWidget*>{lblBiography, KeepBiographyCheckBox, memoMMJBBiography})
    W->setEnabled(false);
  TKZRFieldPanel::SetEditorColor(memoMMJBBiography, TKZRFieldPanel::clBtnFace());
  for (QWidget* List : std::initializer_list<QWidget*>{Lists->USLT, Lists->COMM, Lists->TXXX, Lists->WXXX,
                                                       Lists->Pictures, Lists->MCDI})
    List->setEnabled(false);
  // SetEditMode can get here before Initialize has built the look-up units, so there may be
  // nothing to disable yet. The load of the first record comes through again once they exist.
  if (Lookups)
    for (QAction* A : {Lookups->actGetMMJBBio, Lookups->actGetArtistAPIC, Lookups->actGetAlbumFront,
                       Lookups->actGetAlbumBack, Lookups->actGetLyrics, BiographyFile->actImportBio,
                       BiographyFile->actExportBio})
      A->setEnabled(false);
}

void TAdvancedTagEditorForm::MarkDatabaseFieldCaptions() {
  for (TKZRFieldPanel* P : std::initializer_list<TKZRFieldPanel*>{
           fldArtistSortName, fldLeadArtist, fldFeaturedArtist, fldBandOrchestra, fldConductor, fldRemixedBy,
           fldTitleSortName, fldTitle, fldSubtitle, fldLyricist, fldComposer, fldSituation, fldMood, fldPreference,
           fldBPM, fldTempo, fldLanguage, fldProduced, fldRecordingYear, fldAlbumSortName, fldAlbumTitle,
           fldSetSubtitle, fldMediaType, fldReleaseYear, fldCopyright, fldPublisher, fldOriginalLeadArtist,
           fldOriginalAlbum, fldOriginalLyricist, fldOriginalReleaseYear, fldEncodedBy, fldEncoderSettings})
    P->SetCheckColor(Qt::darkBlue);
  fldGenre->SetCheckColor(Qt::darkBlue);
  fldTrack->SetCheckColor(Qt::darkBlue);
  fldCD->SetCheckColor(Qt::darkBlue);
}

// ---- Loading and saving

bool TAdvancedTagEditorForm::LoadFile(const QString& FileName) {
  // The caller must have set CurrentIndex to this item already. A missing file is refused before
  // anything on the form changes; library records have no file to look for.
  if (!ModeRecords() && !QFileInfo(FileName).isFile()) return false;
  progressFileCounter->setValue(CurrentIndex + 1);
  lblProgressMessage->setText(
      QStringLiteral("Editing file %1 of %2").arg(CurrentIndex + 1).arg(FileList.GetCount()));
  setWindowTitle(ShortenTextLeft(FileName, 75));
  if (ModeRecords()) {
    DisableFileOnlyControls();
    LoadDatabaseRecord();
    RememberLoadedValues();
  } else {
    TMP3Object T;
    // The bytes of the file's tags are kept with its state: a rename or a change of the
    // file's permissions before the commit is no change of what the pages were made from.
    T.SnapshotBytes = true;
    // When this fails, the counter and the title already name the new item while the pages still
    // hold the old one. MoveTo repairs that by going on to another item or loading the one shown
    // before.
    if (!LoadATEItemTags(T, FileName, CurrentID3v2Cache(), CurrentID3v1Cache())) return false;
    // The commit writes the pages' tags only into the file as it is shown now; once edits of
    // it are cached, they were made from the file as it was when they were made.
    if (!QFileInfo::exists(CurrentID3v2Cache()) && !QFileInfo::exists(CurrentID3v1Cache()))
      FileList.SetLoaded(CurrentIndex, T.LoadedFile);
    LoadID3v1Page(T);
    LoadID3v2Pages(T);
    // What the file holds is the measure of a change; the library's rating, shown over the
    // file's, then reaches the file when the two differ.
    RememberLoadedValues();
    if (EditMode == 1) LoadRecordRating(FileList.GetID(CurrentIndex));
    // A tag read with errors is shown as far as it was read, and said so at once: its ID3v2
    // tag will not be written over (SaveCurrentToCache). So is a tag of more frames than a
    // load reads, whose frames not shown are kept. Once a file in a run, however often shown.
    if (const QString Unread = ATEUnreadTagText(T, FileName, false);
        !Unread.isEmpty() && !UnreadTagShown_.contains(CurrentIndex)) {
      UnreadTagShown_.insert(CurrentIndex);
      // The frames kept are no fault: what is lost is only a sight of them.
      platform::dialogs().MessageDlg(
          Unread, T.ID3v2Tag->ReadWhole ? platform::MsgType::Information : platform::MsgType::Warning,
          platform::MsgButton::OK);
    }
    // These automatic fills run after RememberLoadedValues, so they count as differences from the
    // file and can be saved like typed values. Each fills only a gap: a file song.mp3 without an
    // original filename gets "song.mp3", while one that has the frame keeps it.
    if (actGetEncodingTime->isChecked() && actGetEncodingTime->isEnabled() && !T.HasEncodingDate()) SetFileAge(false);
    if (actGetOriginalFilename->isChecked() && !T.HasOriginalFileName())
      fldOriginalFilename->SetEditText(QFileInfo(FileName).fileName());
    if (actUseRemixAsComment->isChecked() && !fldRemixedBy->EditText().isEmpty() &&
        fldID31Comment->EditText().isEmpty())
      fldID31Comment->SetEditText(fldRemixedBy->EditText());
    // The automatic copies are the program's own changes: they leave the mark as the
    // rows and locks below set it.
    const bool Modified = FileList.GetModified(CurrentIndex);
    // With both options on, the copy into the ID3v2 pages comes first, so the copy back already
    // works with pages the first one has filled.
    if (actAutoID31ToID32->isChecked()) actCopyToID32Execute();
    if (actAutoID32ToID31->isChecked()) actCopyFromID32Execute();
    SetCurrentModified(Modified);
  }
  // actAllExecute sets NoAutoPlay, as its loop would otherwise start the player at each file it
  // passes through.
  if (!NoAutoPlay && actAutoPlay->isChecked() && MiniPlayer) MiniPlayer->ShowAndPlay();
  if (Lookups) Lookups->CurrentFileChanged();
  // Edits saved into the cache files earlier in the run are still to be committed.
  const bool Cached = QFileInfo::exists(CurrentID3v2Cache()) || QFileInfo::exists(CurrentID3v1Cache());
  // The mark is worked out afresh at each load. A locked field or a checked list row is enough to
  // set it: an artist locked on the first file marks the second as soon as it is shown, so closing
  // asks before that value is lost.
  SetCurrentModified(Cached || AnyListRowChecked() || AnyFieldLocked());
  if (EditMode == 0) fldDBEComment->SetState(false);
  FirstFile = false;
  return true;
}

void TAdvancedTagEditorForm::WriteID3v2Pages(TMP3Object& T) {
  WriteArtistPage(T);
  WriteSongPage(T);
  WriteRecordingPage(T);
  WriteAlbumPage(T);
  WriteOriginalPage(T);
  WritePicturesPage(T);
  WriteUserPage(T);
  WriteFilePage(T);
  SetATEIdentification(T);
  // The conversion comes last so that it sees all frames, those of the pages and the
  // identification alike.
  if (trueID3v23()) T.MakeID3v23Compatible();
}

void TAdvancedTagEditorForm::SaveCurrentToCache() {
  // The mark is set whether or not a field differs. The Next, Back and Save handlers therefore
  // check AnyFieldChanged first, while actAllExecute calls this for each file it visits on
  // purpose.
  SetCurrentModified(true);
  RecordValueHistories();
  // What differs from the load decides which pages are written, which of their fields, and
  // what is written again should another program change the file before the commit.
  const QSet<const QObject*> Changed = ModeRecords() ? QSet<const QObject*>() : ChangedFields();
  // The set grows over repeated saves of the same item. If the title is changed first and the
  // artist after coming back, both are in it, and LoadAgainWithChanges can put both onto a file
  // that changed in the meantime.
  if (!ModeRecords()) UserEdits_[CurrentIndex].unite(Changed);
  const WaitCursor Hourglass;
  const QString AudioFile = ModeRecords() ? QString() : FileList.GetFileName(CurrentIndex);
  // A file's tags are written over only where the pages changed them: the ID3v2 pages write
  // the fields the user changed into the file's own tag, the ID3 v1.1 page is written when
  // one of its fields changed. A library record is built whole from the pages.
  if (ModeRecords() || (actSaveID32->isChecked() && AnyPageChanged(Changed, false))) {
    TMP3Object T(MainForm && MainForm->GetWriteID3v24());
    QString Refusal;
    if (StartATECacheTag(T, AudioFile, CurrentID3v2Cache(), !ModeRecords(), &Refusal)) {
      // While the pages write, WrittenFields_ points at the local set of changed fields; the
      // rollback restores the old pointer before that set goes out of scope. For a library record
      // it is null, meaning no field is left out.
      const QScopedValueRollback<const QSet<const QObject*>*> ChangesOnly(WrittenFields_,
                                                                           ModeRecords() ? nullptr : &Changed);
      WriteID3v2Pages(T);
      T.ID3v2Tag->FileName = AudioFile;
      if (!T.SaveID32(CurrentID3v2Cache()))
        information(QStringLiteral("The ID3v2 tag of %1 could not be saved.").arg(AudioFile));
    } else {
      platform::dialogs().MessageDlg(Refusal, platform::MsgType::Warning, platform::MsgButton::OK);
    }
  }
  if (!ModeRecords() && actSaveID31->isChecked() && AnyPageChanged(Changed, true)) {
    // This tag starts from an empty object and not from the file's own, so one changed field
    // writes the whole ID3v1 page as it is shown.
    TMP3Object T;
    WriteID3v1Page(T);
    if (!T.SaveID31(CurrentID3v1Cache()))
      information(QStringLiteral("The ID3v1 tag of %1 could not be saved.").arg(AudioFile));
  }
}

// ---- Navigation

void TAdvancedTagEditorForm::SetNavigationEnabled(bool Enabled) {
  for (QWidget* W : std::initializer_list<QWidget*>{PrefsToolButton, WordPrefsToolButton, ImportTagsToolButton,
                                                    DeleteToolButton, AllButton, CancelButton})
    W->setEnabled(Enabled);
  // Back and Next depend on the position in the list, so they aren't simply switched on.
  // UpdateNavigationButtons may also turn AllButton off again on the last item.
  if (Enabled) {
    UpdateNavigationButtons();
  } else {
    BackButton->setEnabled(false);
    NextButton->setEnabled(false);
  }
}

void TAdvancedTagEditorForm::UpdateNavigationButtons() {
  // With one file the Back button is the one that saves and closes, so it stays available.
  if (FileList.GetCount() < 2) {
    BackButton->setEnabled(true);
    return;
  }
  // "Last" means that no loadable item follows, not that the index is the highest. At item 2 of
  // items 0 to 4, with the files of 3 and 4 gone, the button already reads Finish.
  const bool Last = NextLoadableItem(FileList, CurrentIndex, 1, ModeRecords()) < 0;
  actNext->setText(Last ? QStringLiteral("&Finish") : QStringLiteral("&Next >"));
  NextButton->setText(actNext->text());
  NextButton->setEnabled(true);
  const bool First = NextLoadableItem(FileList, CurrentIndex, -1, ModeRecords()) < 0;
  actPrevious->setEnabled(!First);
  BackButton->setEnabled(!First);
  AllButton->setEnabled(!Last);
}

bool TAdvancedTagEditorForm::MoveTo(int Step) {
  // Step is 1 or -1. The loop passes over items that fail to load, and the shown index and track
  // number are kept so that a fruitless search can be undone.
  const int Shown = CurrentIndex;
  const int ShownTrack = fldTrack->CurrentTrack();
  for (int Index = NextLoadableItem(FileList, Shown, Step, ModeRecords()); Index >= 0;
       Index = NextLoadableItem(FileList, Index, Step, ModeRecords())) {
    // Set before the load so that it is ready for the item being loaded: from track 4, a step
    // forward gives 5 and a step back gives 3.
    NextTrackNumber = fldTrack->CurrentTrack() + Step;
    CurrentIndex = Index;
    if (LoadFile(FileList.GetFileName(Index))) return true;
  }
  // No file to go to: the index and the pages return to the file shown (its list rows as
  // they were before the unchecked ones were let go).
  CurrentIndex = Shown;
  NextTrackNumber = ShownTrack;
  LoadFile(FileList.GetFileName(Shown));
  return false;
}

void TAdvancedTagEditorForm::actNextExecute() {
  const QPointer<QWidget> PreviousFocus = QApplication::focusWidget();
  // Taking the focus out of the field being typed in lets it finish its input before
  // AnyFieldChanged compares the values. It has to happen before the buttons are disabled, since a
  // disabled button can't take the focus. The old focus is held in a QPointer in case that widget
  // is deleted meanwhile.
  NextButton->setFocus();
  SetNavigationEnabled(false);
  if (AnyFieldChanged()) SaveCurrentToCache();
  bool Close = NextLoadableItem(FileList, CurrentIndex, 1, ModeRecords()) < 0;
  if (!Close) {
    KeepCheckedListItems();
    // A failed move means that no later item could be loaded after all, so this ends the run just
    // as Finish does. If the commit then leaves something unsettled, the window stays open and the
    // buttons come back.
    Close = !MoveTo(1);
  }
  if (Close && CommitModifiedFiles()) {
    CloseAfterCommit();
    return;
  }
  SetNavigationEnabled(true);
  if (PreviousFocus && PreviousFocus->isEnabled()) PreviousFocus->setFocus();
}

void TAdvancedTagEditorForm::actPreviousExecute() {
  SetNavigationEnabled(false);
  if (AnyFieldChanged()) SaveCurrentToCache();
  if (NextLoadableItem(FileList, CurrentIndex, -1, ModeRecords()) >= 0) {
    KeepCheckedListItems();
    // A failed move leaves the file shown (and its index) as it was.
    MoveTo(-1);
  }
  SetNavigationEnabled(true);
}

void TAdvancedTagEditorForm::actCloseOneFileExecute() {
  // The commit works from the cache files, so the page has to be saved there first or its last
  // edits would be missed.
  if (AnyFieldChanged()) SaveCurrentToCache();
  if (CommitModifiedFiles()) CloseAfterCommit();
}

void TAdvancedTagEditorForm::actUndoExecute() {
  // The lists show the file's rows again too (checked rows stay, as for the next file):
  // a row added since the load would otherwise stay on the page without being written.
  KeepCheckedListItems();
  // The load goes through the item's cache files, which stay in place. Edits saved earlier in the
  // run therefore come back, and only what was entered since is dropped.
  LoadFile(FileList.GetFileName(CurrentIndex));
}

void TAdvancedTagEditorForm::actAllExecute() {
  NoExitQuestion = true;
  NoAutoPlay = true;
  SetNavigationEnabled(false);
  TGeneralDataModule* General = MainForm ? MainForm->GetGeneralDataModule() : nullptr;
  {
    const ProgressScope Progress(General, 2, FileList.GetCount());
    const WaitCursor Hourglass;
    do {
      // Saving is unconditional here, so that each file gets the locked values and checked rows
      // even if nothing was typed. The walk starts at the file shown: from item 2 of items 0 to 4
      // it saves 2, 3 and 4, and items 0 and 1 keep what was cached before.
      SaveCurrentToCache();
      KeepCheckedListItems();
    } while (MoveTo(1));
  }
  TATECommitJob Job{&FileList, CacheFolder, EditMode, true, MainForm ? MainForm->GetVantorDataModule() : nullptr,
                    MakeCacheHandler, {}};
  TATECommitResult Result;
  {
    // What the files' saves tell, and the files not saved, in one box before any question.
    platform::CommandReport Told;
    {
      ProgressScope Progress(General, 2, FileList.GetCount());
      // The callback holds a reference to Progress, but Job lives on after this block, so it must
      // not be called once the block has ended. The block also closes the progress display and the
      // hourglass before Told ends, and Told ends before any question is asked.
      Job.Progress = [&Progress](int Index, const QString& FileName) { Progress.Update(Index, FileName); };
      const WaitCursor Hourglass;
      Result = CommitATEFiles(Job);
    }
    if (!Result.Complete()) ShowCommitProblems(Result, Told);
  }
  NoteCommit(Result);
  if (Result.Complete()) {
    CloseAfterCommit();
    return;
  }
  // ResolveChangedFiles stands first so that its questions are asked even when the commit was
  // aborted or skipped files; those two only decide whether the window may close.
  if (ResolveChangedFiles(Result) && !Result.Aborted && Result.Skipped.isEmpty()) {
    CloseAfterCommit();
    return;
  }
  SetNavigationEnabled(true);
}

bool TAdvancedTagEditorForm::CommitModifiedFiles() {
  TGeneralDataModule* General = MainForm ? MainForm->GetGeneralDataModule() : nullptr;
  TATECommitResult Result;
  {
    platform::CommandReport Told;
    {
      ProgressScope Progress(General, 2, FileList.GetCount());
      const WaitCursor Hourglass;
      TATECommitJob Job{&FileList, CacheFolder, EditMode, false, MainForm ? MainForm->GetVantorDataModule() : nullptr,
                        MakeCacheHandler, {}};
      Job.Progress = [&Progress](int Index, const QString& FileName) { Progress.Update(Index, FileName); };
      Result = CommitATEFiles(Job);
    }
    // The order matters: ShowCommitProblems sets this back to false when something was left
    // uncommitted, so that closing asks again.
    NoExitQuestion = true;
    if (!Result.Complete()) ShowCommitProblems(Result, Told);
  }
  NoteCommit(Result);
  if (Result.Complete()) return true;
  // Kept in a variable so that the user is asked about changed files whatever else went wrong.
  // True tells the caller that the window can close.
  const bool Resolved = ResolveChangedFiles(Result);
  return Resolved && !Result.Aborted && Result.Skipped.isEmpty();
}

void TAdvancedTagEditorForm::NoteCommit(const TATECommitResult& Result) {
  // Results add up, because a run may commit more than once. An item found gone by the first
  // commit but saved by the second leaves LostItems_, so the closing message doesn't call it lost.
  CommittedCount += Result.Committed;
  for (const int Index : Result.CommittedItems) {
    SavedItems_.insert(Index);
    LostItems_.remove(Index);
  }
  for (const int Index : Result.Gone) LostItems_.insert(Index);
}

void TAdvancedTagEditorForm::CloseAfterCommit() {
  // Records have no files to miss. For files, Gone takes those that no longer exist and weren't
  // saved in this run, and Lost is the part of them that a commit reported as gone. NoteCommit
  // must have run first, since both checks rely on its sets.
  if (!ModeRecords()) {
    QStringList Gone, Lost, Saved;
    for (int Index = 0; Index < FileList.GetCount(); ++Index) {
      const QString Name = FileList.GetFileName(Index);
      if (SavedItems_.contains(Index)) Saved << Name;
      // A name whose links break is said with its reason by the commit; this is for files
      // simply not there any more.
      if (SavedItems_.contains(Index) || QFileInfo::exists(Name) || !platform::unreachableCause(Name).isEmpty())
        continue;
      Gone << Name;
      if (LostItems_.contains(Index)) Lost << Name;
    }
    if (const QString Text = ATEFilesGoneText(Gone, Lost, Saved); !Text.isEmpty())
      platform::dialogs().MessageDlg(Text, platform::MsgType::Warning, platform::MsgButton::OK);
  }
  accept();
}

void TAdvancedTagEditorForm::ShowCommitProblems(const TATECommitResult& Result, platform::CommandReport& Told) {
  // Whatever was not committed keeps its mark, so that closing asks before it is lost.
  NoExitQuestion = false;
  if (!Result.Skipped.isEmpty()) Told.setOutcome(ATESkippedFilesText(Result.Skipped), platform::MsgType::Warning);
}

bool TAdvancedTagEditorForm::ResolveChangedFiles(const TATECommitResult& Result) {
  // True is returned only if each changed file was left to the other program. With items 1, 3 and
  // 4 changed and the answers load again, leave, load again, item 3 loses its edits, Shown becomes
  // 1 and the result is false. Item 4 was loaded last, so item 1 is brought back to view at the
  // end.
  int Shown = -1;
  bool Stay = false;
  for (const int Index : Result.Changed) {
    switch (AskAboutChangedFile(FileList.GetFileName(Index))) {
      case TChangedFileChoice::LoadAgain:
        if (LoadAgainWithChanges(Index) && Shown < 0) Shown = Index;
        Stay = true;
        break;
      case TChangedFileChoice::Leave:
        LeaveAsChanged(Index);
        break;
      case TChangedFileChoice::Stay:
        Stay = true;
        break;
    }
  }
  // The first file loaded again is the one the user sees: its changes are to be saved again.
  if (Shown >= 0 && Shown != CurrentIndex) ShowItem(Shown);
  if (Stay) NoExitQuestion = false;
  return !Stay;
}

bool TAdvancedTagEditorForm::LoadAgainWithChanges(int Index) {
  // The current tag is read from the file before the pages are touched, so a refusal leaves the
  // cached edits and the view as they were.
  const QString AudioFile = FileList.GetFileName(Index);
  TMP3Object Fresh(MainForm && MainForm->GetWriteID3v24());
  QString Refusal;
  if (!ReloadATEChangedFile(Fresh, AudioFile, &Refusal)) {
    platform::dialogs().MessageDlg(Refusal, platform::MsgType::Warning, platform::OK);
    return false;
  }
  // The pages show what the user saved for the file; the fields they changed go on the tag
  // the file holds now, every other frame as the other program left it.
  ShowItem(Index);
  if (QFileInfo::exists(CurrentID3v2Cache())) {
    // WrittenFields_ will point at this copy. It is declared before the rollback, so the pointer
    // is reset before the set is destroyed.
    const QSet<const QObject*> Fields = UserEdits_.value(Index);
    const QScopedValueRollback<const QSet<const QObject*>*> Only(WrittenFields_, &Fields);
    WriteID3v2Pages(Fresh);
    Fresh.ID3v2Tag->FileName = AudioFile;
    // A failed save returns before the new load state is recorded, so the commit goes on measuring
    // the file against the earlier one.
    if (!Fresh.SaveID32(CurrentID3v2Cache())) {
      information(QStringLiteral("The ID3v2 tag of %1 could not be saved.").arg(AudioFile));
      return false;
    }
  }
  // The commit now writes into the file as this load found it.
  FileList.SetLoaded(Index, Fresh.LoadedFile);
  // Shown a second time so that the pages display the merged tag just cached. LoadFile
  // recalculates the modified mark, so the mark is set after it, not before.
  ShowItem(Index);
  SetCurrentModified(true);
  return true;
}

void TAdvancedTagEditorForm::LeaveAsChanged(int Index) {
  // The cache files go first. If they were still there, the ShowItem below would bring the dropped
  // edits back and LoadFile would mark the item as modified again.
  QFile::remove(FileList.GetID32FileName(CacheFolder, Index));
  QFile::remove(FileList.GetID31FileName(CacheFolder, Index));
  FileList.SetModified(Index, false);
  UserEdits_.remove(Index);
  // A file shown with the edits let go is shown as the other program left it.
  if (Index == CurrentIndex) ShowItem(Index);
}

void TAdvancedTagEditorForm::ShowItem(int Index) {
  // Checked rows are kept and the others let go before the pages change item, as with Next and
  // Back.
  KeepCheckedListItems();
  CurrentIndex = Index;
  LoadFile(FileList.GetFileName(Index));
}

// ---- Closing

void TAdvancedTagEditorForm::CancelButtonClick() {
  // During a CDDB look-up the button stops only the look-up; another click is needed to close the
  // window.
  if (CDDBLookup) {
    CDDBLookup->Cancel();
    return;
  }
  reject();
}

bool TAdvancedTagEditorForm::AskExit() {
  // A single file is not cached by moving on, so its page is compared directly with what was
  // loaded; otherwise the items' marks decide. A finished commit without problems has set
  // NoExitQuestion, and nothing is asked.
  if (NoExitQuestion) return true;
  if (!HasModifiedItems() && !(FileList.GetCount() == 1 && AnyFieldChanged())) return true;
  return platform::dialogs().MessageDlg(
             QStringLiteral("Would you like to exit the wizard?\r\nAll changes you have made will be lost."),
             platform::MsgType::Confirmation, platform::Yes | platform::No) == platform::Yes;
}

// accept() and reject() both end here, so a running look-up holds back a close after a commit as
// well as a cancel. An accepted close skips the question, because CloseAfterCommit calls accept()
// only once the commit is settled.
void TAdvancedTagEditorForm::done(int Result) {
  // A look-up still running answers into this window: it stays until the answer is in.
  if (CDDBLookup) return;
  if (Lookups && Lookups->Busy()) {
    if (TGeneralDataModule* General = MainForm ? MainForm->GetGeneralDataModule() : nullptr)
      General->ShowProgressWindow();
    return;
  }
  if (Result != QDialog::Accepted && !AskExit()) return;
  TToolBaseForm::done(Result);
}

