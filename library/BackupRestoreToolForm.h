#pragma once
// The shape the backup and the restore windows share: a folder edit with its "Browse..."
// button, a note, the status memo every line of progress goes to, "OK" and "Cancel".
// The folder edit is filled from the tool's setting when the window is shown and stored
// back when it closes; OK runs the tool once (RunTool) and closes the window when it went
// through.

#include "core/ToolBaseFormUnit.h"

class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class TKZRFolderDialog;
class TRegVantor;

class TBackupRestoreToolForm : public TToolBaseForm {
  Q_OBJECT

 public:
  QLabel* SubHeadingLabel;
  QLabel* FolderLabel;
  QLineEdit* FolderEdit;  // named by the tool ("DestEdit", "RestoreEdit")
  QPushButton* BrowseButton;
  QLabel* NoteLabel;
  QPlainTextEdit* StatusMemo;
  QPushButton* OKButton;
  QPushButton* CancelButton;
  TKZRFolderDialog* KZRFolderDialog;

  void BrowseButtonClick();
  void OKButtonClick();
  void done(int Result) override;

 protected:
  TBackupRestoreToolForm(QWidget* AOwner, const QString& EditName, const QString& EditCaption);
  void showEvent(QShowEvent* Event) override;
  void AppendStatus(const QString& Line);
  void ClearStatus();
  TRegVantor* Settings() const;

  virtual QString ReadFolderSetting(TRegVantor& Settings) = 0;
  virtual void WriteFolderSetting(TRegVantor& Settings, const QString& Folder) = 0;
  // Runs the tool once; true when the window may close. A refused or failed run keeps
  // the window open, with its status memo, so the user can read it and try again.
  virtual bool RunTool() = 0;

 private:
  bool Shown_ = false;
};
