#pragma once
// "Import Playlist": a title not yet used (compared without regard to case), a comment, the
// playlist file and a picture. OK creates the stored playlist (NewPlaylistID); the caller
// then reads the file into it.
//
// The playlist manager creates it with TToolBaseForm::CreateTool and runs exec().

#include "core/ToolBaseFormUnit.h"

class QComboBox;
class QLineEdit;
class QPushButton;
class TKZRSpeedButton;

class TImportPLSToolBaseForm : public TToolBaseForm {
  Q_OBJECT
 public:
  explicit TImportPLSToolBaseForm(QWidget* AOwner = nullptr);
  ~TImportPLSToolBaseForm() override;
  static TImportPLSToolBaseForm* Instance();

  void InitializeTool() override;
  void LoadPlaylistNames();
  // OK: a trimmed title not empty and not among the names, and a file name.
  void TitleComboChange();
  // Takes a chosen playlist file: the title, when empty, becomes its name without the
  // extension.
  void SetPlaylistFile(const QString& FileName);
  void KZRSpeedButton1Click();              // chooses the playlist file
  void SelectPictureKZRSpeedButtonClick();  // chooses the picture

  qint32 NewPlaylistID() const { return newID_; }
  QString PlaylistFileName() const;

  void accept() override;

  QComboBox* TitleComboBox;
  QLineEdit* CommentEdit;
  QLineEdit* FilenameEdit;
  TKZRSpeedButton* KZRSpeedButton1;
  QLineEdit* PictureEdit;
  TKZRSpeedButton* SelectPictureKZRSpeedButton;
  QPushButton* OKButton;
  QPushButton* CancelButton;

 private:
  qint32 newID_ = -1;
};
