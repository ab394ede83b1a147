#pragma once
// Services shared by the whole program: gathering the audio files of folders into a
// list, the filters of the two dialogs for adding files, and the one progress window.

#include <QObject>
#include <QPointer>
#include <QStringList>

#include "controls/KZRFolderDialog.h"

class TOpenDialog;

class TGeneralDataModule : public QObject {
  Q_OBJECT
 public:
  explicit TGeneralDataModule(QObject* Owner = nullptr);
  ~TGeneralDataModule() override;

  TOpenDialog* AddFilesOpenDialog;
  // Belongs to the module's owner like the module itself; freed with the module.
  QPointer<TKZRFolderDialog> FolderDialog;
  QStringList FileList;  // gathered full file names, in the order found
  QString FileMask;      // one mask, or several separated by ";" for the ...ByMasks calls

  // File gathering. Masks match without regard to case; only regular files larger than
  // zero bytes are listed, sorted per folder without regard to case; links to folders
  // are never followed.
  void ClearFiles() { FileList.clear(); }
  QString GetFile(int Index) const { return FileList.value(Index); }
  int GetFileCount() const { return int(FileList.size()); }
  void AddFilesOfFolder(const QString& Folder);
  void AddFilesOfTree(const QString& Folder);
  void AddFilesOfTreeByMasks(const QString& Folder);
  void AddFilesOfFolderByMasks(const QString& Folder);
  static QString IncludeBackslash(const QString& Path);
  static bool IsDotEntry(const QString& Name);
  static bool MaskMatches(const QString& Mask, const QString& Name);

  // Dialog set-up.
  void SetAudioFileFilters();
  void SetAudioAndPlaylistFilters();
  void SetFolderDialogForFiles();
  void SetFolderDialogPlain();

  // The progress window; every call goes to the one open window. A modal one takes the
  // input of every other window while it is open (they still paint): for work whose
  // windows must not be acted on before it ends, though it lets events be handled.
  void OpenProgress(int Kind, bool WithCancel, bool Modal = false);
  void OpenProgressMessage(int Kind);
  void ShowProgress(int Kind, const QString& Text);
  void StartProgress(int Max, int Step, const QString& CounterFormat);
  void UpdateProgress(int Index, const QString& Text);
  void SetProgressCounterText(const QString& Text);
  void SetProgressTexts(const QString& CounterText, const QString& FileName);
  // See TProgressFormEx::SetPaintInterval.
  void SetProgressPaintInterval(int Milliseconds);
  // Whether Cancel was pressed, without handling pending events first.
  bool ProgressCancelPressed() const;
  bool IsProgressCancelled();
  bool HasProgress() const;
  // One step of a run over Count files: opens a cancellable window of Kind when none is
  // open, shows file Index, lets the window paint; false once the user pressed Cancel.
  bool StepProgress(int Kind, int Index, int Count, const QString& FileName);
  void ShowProgressAgain();
  void ShowProgressWindow();
  void CloseProgress();

 signals:
  // The user pressed Cancel in the progress window.
  void ProgressCancelClicked();

 private:
  void OpenProgressForm(int Kind);
  void AddMatchingFiles(const QString& Folder);
  void AddTree(const QString& Folder, QStringList& visited);
  void GatherByMasks(const QString& Folder, bool tree);
};
