#pragma once
// "Advanced ID3 Tag Editor" (or "Database Items Editor" for library records): edits the
// ID3 v1.1 and ID3v2 tags of a list of files one file at a time on nine pages. Leaving a
// file writes its pages into the file's two cache tag files; the audio files (or, for
// records, the library rows) change only at the end, when the cached tags are committed.
//
// The caller (the action data module) creates it with TToolBaseForm::CreateTool, hands
// every file to AddFile, sets the edit mode for the library, calls Initialize and shows
// it modally; HasModifiedItems then tells whether the view needs a refresh.
//
// The form's layout and slots live here and in AdvancedTagEditorPages.cpp (the pages and
// their fields); the values moving between fields and tags are in
// AdvancedTagEditorFields.cpp; what is done with files, without windows, in
// AdvancedTagEditorFiles.

#include <QHash>
#include <QSet>
#include <QStringList>
#include <functional>
#include <memory>

#include "core/AdvancedTagEditorFiles.h"
#include "core/ToolBaseFormUnit.h"
#include "core/ToolFileList.h"
#include "core/VantorInterfaceUnit.h"
#include "explorer/ATEHost.h"

class QAction;
class QLabel;
class QMenu;
class QPlainTextEdit;
class QCheckBox;
class QProgressBar;
class QPushButton;
class QTabWidget;
class QToolButton;
class TCacheHandler;
namespace platform {
class CommandReport;
}
class TCapitalizerObject;
class TKZRCombo;
class TKZREdit;
class TKZRFieldPanel;
class TKZRGenre;
class TKZRSpeedButtonDateEdit;
class TKZRSpeedButtonEdit;
class TKZRSpeedButtonMaskEdit;
class TKZRSpeedButtonMonthEdit;
class TKZRSpeedButtonSpin;
class TKZRTrack;
class TMP3Object;
struct TATECommitResult;
class TATEBiographyFile;
class TATELookups;
class TCDDBHandler;
class TATEMiniPlayer;
class TATEStoredTag;
class TATETagLists;
class TLANObject;

class TAdvancedTagEditorForm : public TToolBaseForm, public IMiniPlayerHost, public IATEHost {
  Q_OBJECT
 public:
  explicit TAdvancedTagEditorForm(QWidget* AOwner = nullptr);
  ~TAdvancedTagEditorForm() override;
  static TAdvancedTagEditorForm* Instance();

  void InitializeTool() override;
  // Ogg Vorbis files are refused; a file already listed is ignored.
  bool AddFile(const QString& FileName, int ID);
  void SetEditMode(bool DatabaseOnly, bool MarkDatabaseFields);
  // Prepares the run and loads the first file.
  void Initialize(TCapitalizerObject* Capitalizer);
  bool HasModifiedItems() const;

  // IMiniPlayerHost
  QString GetPlayFileName() override { return FileList.GetFileName(CurrentIndex); }
  int GetPlayLength() override { return 0; }

  // IATEHost: what the list, look-up and stored-tag units use of the window.
  void SetCurrentModified(bool Value) override;
  QString CurrentFileName() const override { return FileList.GetFileName(CurrentIndex); }
  QString TemporaryFolder() const override;
  QString LeadArtist() const override;
  QString ID3v1Artist() const override;
  QString AlbumTitle() const override;
  QString ID3v1Album() const override;
  QString Title() const override;
  QString ID3v1Title() const override;
  QString Biography() const override;
  void SetBiography(const QString& Text) override;
  std::unique_ptr<TMP3Object> MakeID3v2Tag() override;
  std::unique_ptr<TMP3Object> MakeID3v1Tag() override;
  void LoadID3v2Pages(TMP3Object& Tag) override;
  void LoadID3v1Page(TMP3Object& T) override;

  // The main window; may stay empty (tests).
  IMainForm* MainForm = nullptr;
  // A cache handler for each commit; one reading the main window's settings unless replaced.
  std::function<std::unique_ptr<TCacheHandler>()> MakeCacheHandler;
  // Runs the field dialogs (BPM counter, credits grid, date); exec() unless replaced.
  std::function<int(QDialog&)> RunFieldDialog;

  // ---- State
  TToolFileList FileList;
  int CurrentIndex = 0;
  quint8 EditMode = 0;  // 0 audio files, 1 library items with files, 2 library records
  bool FileOnlyDisabled = false;
  bool FirstFile = true;
  int NextTrackNumber = 0;
  bool NoAutoPlay = false;
  bool NoExitQuestion = false;
  // Files (or records) this run has written; the caller refreshes its view when any were.
  int CommittedCount = 0;
  // The CDDB look-up waiting for the server, if any: the window stays open until it ends
  // and Cancel aborts it.
  TCDDBHandler* CDDBLookup = nullptr;
  TCapitalizerObject* Capitalizer = nullptr;
  QString CacheFolder;
  QStringList PictureTypes;
  // The lyrics, comment, user-text, web-link, picture and music-CD-identifier lists.
  TATETagLists* Lists = nullptr;
  // Made by Initialize, when the main window is known: the web look-ups, the stored-tag
  // export and import, the biography file and the mini player.
  TATELookups* Lookups = nullptr;
  TATEStoredTag* StoredTag = nullptr;
  TATEBiographyFile* BiographyFile = nullptr;
  TATEMiniPlayer* MiniPlayer = nullptr;

  // The pages in their order.
  enum TPageIndex {
    PageID3v1, PageArtist, PageAlbum, PageSong, PageRecording, PageOriginal, PagePictures, PageUser, PageFile
  };

  // ---- Window controls outside the pages
  QLabel* lblProgressMessage;
  QLabel* pnlInternetStatus = nullptr;
  QProgressBar* progressFileCounter;
  QTabWidget* PageControl;
  QPushButton *AllButton, *BackButton, *NextButton, *CancelButton;
  QToolButton *PrefsToolButton, *WordPrefsToolButton, *ImportTagsToolButton, *DeleteToolButton;
  QToolButton *ToolButton17, *ToolButton20, *ToolButton8;
  QToolButton *SaveID31Indicator, *SaveID32Indicator, *CapitalizerIndicator, *AutoTrackIndicator;

  // ---- Actions
  QAction *actAll, *actPrevious, *actNext, *actCloseOneFile, *actUndo;
  QAction *actSaveID32, *actSaveID31, *actGetOriginalFilename, *actGetEncodingTime, *actUseRemixAsComment;
  QAction *actAutoPlay, *actAutoID31ToID32, *actAutoID32ToID31, *actAutoIncTrackNumber, *actUseCapitalizer;
  QAction *actUseWordReplacer, *actUseTagGenerator, *actWordPrefs;
  QAction *actCopyFromID32, *actCopyToID32, *actDeleteCurrent, *actDeleteAll;

  // ---- Fields, page by page
  // ID3 v1.1
  TKZRCombo *fldID31Title, *fldID31Artist, *fldID31Album, *fldID31Genre, *fldID31Comment;
  TKZRSpeedButtonSpin *fldID31Year, *fldID31Track;
  // Artist
  TKZRCombo *fldLeadArtist, *fldArtistSortName, *fldFeaturedArtist, *fldBandOrchestra, *fldConductor, *fldRemixedBy;
  TKZRSpeedButtonEdit* fldArtistWebPage;
  QLabel* lblBiography;
  QPlainTextEdit* memoMMJBBiography;
  QCheckBox* KeepBiographyCheckBox;
  // Album
  TKZRCombo *fldAlbumSortName, *fldAlbumTitle, *fldSetSubtitle, *fldMediaType, *fldCopyright, *fldPublisher;
  TKZRTrack *fldTrack, *fldCD;
  TKZRSpeedButtonSpin* fldReleaseYear;
  TKZRSpeedButtonMonthEdit* fldReleaseDate;
  TKZRSpeedButtonEdit* fldPublisherWebPage;
  // Song
  TKZRCombo *fldTitleSortName, *fldTitle, *fldSubtitle, *fldDescription, *fldLyricist, *fldComposer, *fldLanguage;
  TKZRCombo *fldDBEComment, *RatingKZRCombo;
  // Recording
  TKZRCombo *fldMood, *fldPreference, *fldSituation, *fldTempo, *fldInitialKey, *fldStudio, *fldProduced;
  TKZRSpeedButtonMaskEdit* fldBPM;
  TKZRSpeedButtonEdit *fldProductionCreditsList, *fldMusicianCreditsList;
  TKZRSpeedButtonSpin* fldRecordingYear;
  TKZRSpeedButtonMonthEdit* fldRecordingDate;
  TKZRGenre* fldGenre;
  // Original
  TKZRCombo *fldOriginalLeadArtist, *fldOriginalAlbum, *fldOriginalLyricist;
  TKZRSpeedButtonSpin* fldOriginalReleaseYear;
  TKZRSpeedButtonMonthEdit* fldOriginalReleaseDate;
  // File
  TKZRSpeedButtonEdit* fldOriginalFilename;
  TKZRCombo *fldEncodedBy, *fldEncoderSettings;
  TKZRSpeedButtonDateEdit* fldEncodedDate;
  TKZREdit* fldFileOwner;
  QLabel *lblFileSize, *lblEncodingType, *lblBitrate, *lblFrequency, *lblSongLength, *lblMPEGType, *lblMPEGLayer;
  QLabel *lblMPEGMode, *lblPlayCounter, *lblTaggingTime, *lblTaggedWith, *lblID31Exists, *lblID32Exists;
  QLabel* lblID32Version;
  // The compatibility marks beside the fields an ID3v2.3 tag cannot carry.
  QList<QLabel*> CompatibilityMarks;

  // ---- Operations named by the design
  bool LoadFile(const QString& FileName);
  void LoadDatabaseRecord();
  void LoadArtistPage(TMP3Object& T);
  void LoadSongPage(TMP3Object& T);
  void LoadRecordingPage(TMP3Object& T);
  void LoadAlbumPage(TMP3Object& T);
  void LoadOriginalPage(TMP3Object& T);
  void LoadPicturesPage(TMP3Object& T);
  void LoadUserPage(TMP3Object& T);
  void LoadFilePage(TMP3Object& T);
  void WriteID3v1Page(TMP3Object& T);
  void WriteArtistPage(TMP3Object& T);
  void WriteSongPage(TMP3Object& T);
  void WriteRecordingPage(TMP3Object& T);
  void WriteAlbumPage(TMP3Object& T);
  void WriteOriginalPage(TMP3Object& T);
  void WritePicturesPage(TMP3Object& T);
  void WriteUserPage(TMP3Object& T);
  void WriteFilePage(TMP3Object& T);
  // The eight ID3v2 page writers, the tagging time and the identification frame, and the
  // reduction to ID3v2.3 where that preference is on: the tag of the cache file and the
  // stored-tag export.
  void WriteID3v2Pages(TMP3Object& T);
  void SaveCurrentToCache();
  // True when every marked file was committed; false when some kept their edits.
  bool CommitModifiedFiles();
  bool AnyFieldChanged() const;
  bool AnyFieldLocked() const;
  bool AnyListRowChecked() const;
  void KeepCheckedListItems();
  void ApplySaveOptions();
  void RecordValueHistories();
  void LoadValueLists();
  void ClearPage(int Page);

 public slots:
  void actNextExecute();
  void actPreviousExecute();
  void actCloseOneFileExecute();
  void actAllExecute();
  void actUndoExecute();
  void CancelButtonClick();
  void actCopyFromID32Execute();
  void actCopyToID32Execute();
  void actDeleteCurrentExecute();
  void actDeleteAllExecute();
  // Looks the current file up on the CDDB server by its own table of contents and fills the
  // fields with what was found.
  void actCDDBLookupExecute();
  void TextConvert(QWidget* Sender);
  void fldArtistWebPageButtonClick();
  void fldPublisherWebPageButtonClick();
  void fldOriginalFilenameButtonClick();
  void fldBPMButtonClick();
  void fldProductionCreditsListButtonClick();
  void fldMusicianCreditsListButtonClick();
  void fldRecordingDateEditButtonClick();
  void fldReleaseDateEditButtonClick();
  void fldOriginalReleaseDateEditButtonClick();
  void memoMMJBBiographyChange();
  void KeepBiographyCheckBoxClick();

 protected:
  void done(int Result) override;

 private:
  // AdvancedTagEditorPages.cpp
  void BuildPages();
  void BuildID3v1Page();
  void BuildArtistPage();
  void BuildAlbumPage();
  void BuildSongPage();
  void BuildRecordingPage();
  void BuildOriginalPage();
  void BuildPicturesPage();
  void BuildUserPage();
  void BuildFilePage();
  void BuildActions();
  void BuildBottomBar();
  void BuildListPanels();
  void BuildLookupUnits();
  void ConnectTextConversion();
  // Every field panel with a lock box, for the state and lock tests.
  QList<TKZRFieldPanel*> FieldPanels() const;
  void DisableFileOnlyControls();
  void MarkDatabaseFieldCaptions();
  void ShowCompatibilityMarks(bool Show);

  // AdvancedTagEditorForm.cpp
  void SetNavigationEnabled(bool Enabled);
  void LoadOptionSettings();
  void OptionToggled(QAction* Action, bool On);
  // Moves from the current file by Step (+1 Next, -1 Back) to the next file that loads;
  // false (the current file still shown) when none does.
  bool MoveTo(int Step);
  void UpdateNavigationButtons();
  bool AskExit();
  // The files not saved, said first in the one message of the save.
  void ShowCommitProblems(const TATECommitResult& Result, platform::CommandReport& Told);
  // Notes what a commit wrote and what it found gone.
  void NoteCommit(const TATECommitResult& Result);
  // Closes the editor after its commit. Files of the list that are no longer there (another
  // program moved or deleted them) had nothing saved into them: the user is told which,
  // and which files were saved, before the editor closes.
  void CloseAfterCommit();
  // Asks about every item the commit refused because another program changed its file, and
  // does what the user chose; true when none of them stays to be saved (the editor may close).
  bool ResolveChangedFiles(const TATECommitResult& Result);
  // Reads the item's file again and writes the fields the user changed on it into the item's
  // ID3v2 cache file; the pages then show the item. False (told) when the file cannot be read.
  bool LoadAgainWithChanges(int Index);
  // Drops the item's edits: the file stays as another program left it.
  void LeaveAsChanged(int Index);
  // Shows item Index in the pages (the lists' checked rows carried as for Next).
  void ShowItem(int Index);
  QString CurrentID3v2Cache() const;
  QString CurrentID3v1Cache() const;
  bool ModeRecords() const { return EditMode == 2; }

  // AdvancedTagEditorFields.cpp
  // What every field and list shows right after the file's load (before the program's own
  // automatic changes): the page writers write a field into the file's tag only when it
  // shows something else now or is locked, so every frame the user did not touch goes back
  // as it was read (its values, descriptions, languages and date precision).
  void RememberLoadedValues();
  // Whether the writers are to write Field: always while a tag is built whole from the pages,
  // else when it is one of WrittenFields_.
  bool FieldChanged(const QObject* Field) const;
  bool DiffersFromLoad(const QObject* Field) const;
  // The tracked fields and lists that differ from the load (or are locked), each compared
  // once: a save of the pages asks about them three times (which pages to write, which
  // fields, which the user changed), and a comparison is a field's whole text, a list's
  // every row.
  QSet<const QObject*> ChangedFields() const;
  // Whether fields found changed (ChangedFields) are on the ID3 v1.1 page (ID3v1 true) or
  // on the ID3v2 pages and lists.
  bool AnyPageChanged(const QSet<const QObject*>& Changed, bool ID3v1) const;
  QList<const QObject*> ID3v1Fields() const;
  // Every field and list whose value RememberLoadedValues keeps.
  QList<const QObject*> TrackedFields() const;
  // Partial: the text of a stored date without its year, or one no date could be read from,
  // shown as it stands in the day-month field (GetPartialDateText).
  void LoadDateFields(TKZRSpeedButtonSpin* Year, TKZRSpeedButtonMonthEdit* Date, bool Present, const QString& YearText,
                      bool HasDate, const QString& Month, const QString& Day, const QString& Partial);
  void LoadTrackPanel(TKZRTrack* Panel, bool Present, int Current, int Total, bool AutoNumber);
  void LoadRecordRating(int ID);
  void EditDateField(TKZRSpeedButtonSpin* Year, TKZRSpeedButtonMonthEdit* Date);
  void EditCreditsField(TKZRSpeedButtonEdit* Field, int Kind);
  void SetFileAge(bool MarkModified);

  std::unique_ptr<TLANObject> Languages_;
  QHash<const QObject*, QString> LoadedValues_;
  // A library record's track and disc numbers as stored ("01" is track 1 without a total,
  // which the panel shows as 1/1; a disc is stored with its total): what an untouched panel
  // writes back.
  TNumberPair RecordTrack_, RecordCD_;
  void WriteNumbers(TMP3Object& T, TKZRTrack* Panel, const TNumberPair& Stored, bool Track);
  // The fields and lists the user changed on each item, gathered at every save of its pages:
  // what is written again on the file as another program left it, when the user loads it
  // again after a refused save.
  QHash<int, QSet<const QObject*>> UserEdits_;
  // The fields the writers write over the file's own tag, while only some are: those that
  // differ from the load while SaveCurrentToCache writes the pages, those the user changed
  // while LoadAgainWithChanges writes them on the file as another program left it. Null while
  // a tag is built whole from the pages.
  const QSet<const QObject*>* WrittenFields_ = nullptr;
  // Items whose tag, not read whole or past the frames a load reads, the user was told about.
  QSet<int> UnreadTagShown_;
  // The items the commits of this run wrote, and those whose cached edits found their file
  // gone.
  QSet<int> SavedItems_;
  QSet<int> LostItems_;
};
