#pragma once
// "Lyrics 3 v2.0 Tag Editor": edits the Lyrics3 tags of the selected MPEG files one after
// the other (Back / Next): time-stamped lyrics, extended title, artist, album and author,
// additional information and linked images. Each edited page goes into a cache file of the
// run; the audio files change only when the editor closes and the user confirms.

#include <QStringList>
#include <functional>

#include "core/ToolBaseFormUnit.h"
#include "core/VantorInterfaceUnit.h"
#include "explorer/Lyrics3EditSession.h"

class QAction;
class QPlainTextEdit;
class QPushButton;
class QLabel;
class QProgressBar;
class QTabWidget;
class QTreeWidget;
class TCapitalizerObject;
class TKZREdit;
class TKZRSpeedButton;
class TLinkedImageToolBaseForm;
class TMiniPlayerForm;

class TLyrics3ToolBaseForm : public TToolBaseForm, public IMiniPlayerHost {
  Q_OBJECT
 public:
  explicit TLyrics3ToolBaseForm(QWidget* AOwner = nullptr);
  ~TLyrics3ToolBaseForm() override;
  static TLyrics3ToolBaseForm* Instance();

  // The caller's per-file callback: Ogg Vorbis files are refused.
  bool AddFile(const QString& FileName) { return Session.AddFile(FileName); }
  // Prepares the run and loads the first file.
  void Start(TCapitalizerObject* Capitalizer);
  bool HasModifiedFiles() const { return Session.HasModifiedFiles(); }
  // Deletes the cache files of this run (the caller's clean-up after the modal run).
  void DeleteCacheFiles() { Session.DeleteCacheFiles(); }

  // IMiniPlayerHost
  QString GetPlayFileName() override { return Session.FileName(Position); }
  int GetPlayLength() override { return LengthSeconds; }

  // The main window (for the mini player and playing); may stay empty.
  IMainForm* MainForm = nullptr;
  // The player's elapsed time "hh:mm:ss"; the mini player's unless replaced (tests).
  std::function<QString()> PositionText;
  // Runs the linked image dialog; exec() unless replaced (tests).
  std::function<int(TLinkedImageToolBaseForm&)> RunImageDialog;
  // Searches lyrics on the internet for a text; the lyrics chosen, empty when none were.
  // The lyrics search dialog unless replaced (tests).
  std::function<QString(const QString&)> SearchLyrics;

  TLyrics3EditSession Session;
  int Position = 0;

  QLabel* lblProgressMessage;
  QProgressBar* progressFileCounter;
  QTabWidget* PageControl;
  QPlainTextEdit* LyricsMemo;
  TKZREdit* TitleKZREdit;
  TKZREdit* ArtistKZREdit;
  TKZREdit* AlbumKZREdit;
  TKZREdit* AuthorKZREdit;
  TKZRSpeedButton* CopyID3SpeedButton;
  QPlainTextEdit* AddInfoMemo;
  QTreeWidget* ImagesListView;
  QPushButton* BackButton;
  QPushButton* NextButton;
  QPushButton* ExitButton;
  QAction *actAddTS, *actReplaceTS, *actDeleteTS;
  QAction* actGetFromInternet;
  QAction *actAddPicture, *actEditPicture, *actDeletePicture, *actUp, *actDown;
  QAction *actAutoPlay, *actAutoCopy, *actUseCapitalizer, *actUndo, *actMiniPlayer;
  QAction *actBack, *actNext, *actPlay, *actPause, *actStop, *actSelectAll;

  // A page is modified when its flag is set, a field panel was changed by the user, or a
  // memo differs from what was loaded.
  bool IsPageModified() const;
  void LoadPage();
  bool SavePageToCache();

 public slots:
  void actAddTSExecute();
  void actReplaceTSExecute();
  void actDeleteTSExecute();
  void actGetFromInternetExecute();
  void LyricsMemoCaretMoved();
  void actAddPictureExecute();
  void actEditPictureExecute();
  void actDeletePictureExecute();
  void actUpExecute();
  void actDownExecute();
  void ImagesListViewSelectItem();
  void actNextExecute();
  void actBackExecute();
  void actUndoExecute();
  void actMiniPlayerExecute();
  void CopyID3SpeedButtonClick();
  void TextConvert(TKZREdit* Panel);
  void done(int Result) override;

 private:
  void BuildLyricsPage();
  void BuildInfoPage();
  void BuildBottomBar();
  QAction* MakeAction(const char* Name, const QString& Caption);
  void ClearPage();
  void ShowPage(const TLyrics3Page& Page);
  TLyrics3Page PageFromControls() const;
  void ShowProgress();
  void MarkModified() { Session.SetModified(Position, true); }
  // Fills the empty fields from the file's ID3 tags, as the user's edit or as loaded.
  void CopyID3(bool AsEdit);
  bool EditImage(TLyrics3Image& Image, bool Existing);
  void MoveImage(int Step);
  static QString TempTagFolder();

  TCapitalizerObject* Capitalizer_ = nullptr;
  TMiniPlayerForm* MiniPlayer_ = nullptr;
  QString LoadedLyrics_;
  QString LoadedInfo_;
  int LengthSeconds = 0;
  bool Started_ = false;
};
