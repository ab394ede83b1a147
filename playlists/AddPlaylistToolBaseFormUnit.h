#pragma once
// "Create New Playlist": creates a stored playlist (Mode 1) or edits one (Mode 0): a title
// (mandatory), a comment and a picture file. OK writes the row at once; a failed write is
// reported and keeps the dialog open.
//
// The playlist manager creates it with TToolBaseForm::CreateTool (the standard data module
// is needed), sets the caption and tool name ("Create New Play List" / "Edit Play List"),
// Mode, and for an edit ID and the three fields, then runs exec().

#include "core/ToolBaseFormUnit.h"

class QComboBox;
class QLineEdit;
class QPushButton;
class TKZRSpeedButton;

class TAddPlaylistToolBaseForm : public TToolBaseForm {
  Q_OBJECT
 public:
  explicit TAddPlaylistToolBaseForm(QWidget* AOwner = nullptr);
  ~TAddPlaylistToolBaseForm() override;
  static TAddPlaylistToolBaseForm* Instance();  // the one dialog while it exists

  void InitializeTool() override;  // fills the title list

  // 0 edit the playlist ID, 1 create one (OK enabled at once in mode 0).
  void SetMode(int Mode);
  int Mode() const { return mode_; }
  void SetID(qint32 ID) { id_ = ID; }
  qint32 AddedPlaylistID() const { return addedID_; }

  void LoadPlaylistNames();
  void SetCaptionAndToolName(const QString& Text);
  // OK is enabled exactly when the trimmed title is not empty.
  void TitleComboChange();
  void KZRSpeedButton1Click();  // chooses the picture

  void accept() override;  // writes the row; stays open when that failed

  QComboBox* TitleComboBox;
  QLineEdit* CommentEdit;
  QLineEdit* FilenameEdit;
  TKZRSpeedButton* KZRSpeedButton1;
  QPushButton* OKButton;
  QPushButton* CancelButton;

 private:
  int mode_ = 1;
  qint32 id_ = -1;
  qint32 addedID_ = -1;
};
