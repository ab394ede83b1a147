#pragma once
// The picture dialog of the advanced tag editor: a picture file chosen from the disk and
// shown in a preview, with its picture type and description. The file's bytes are what
// the tag receives, untouched; the preview only decodes them for display.

#include <QByteArray>
#include <QImage>
#include <optional>

#include "core/ToolBaseFormUnit.h"

class QAction;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class TKZRSpeedButton;

class TAPICToolBaseForm : public TToolBaseForm {
  Q_OBJECT
 public:
  explicit TAPICToolBaseForm(QWidget* AOwner = nullptr);
  ~TAPICToolBaseForm() override;

  // The file masks of the browse button's chooser ("caption|masks|..."), set by the caller.
  QString OpenDialogFilter;

  // The picture-type names, with the one at Index selected.
  void SetPictureTypes(const QStringList& Names, int Index);
  // Selects the picture type of that name; an unknown one selects none.
  void SelectPictureType(const QString& Name);
  // Shows FileName as the chosen picture: its name, its preview, and OK enabled.
  void LoadPictureFile(const QString& FileName);

  // "jpg", "bmp", "gif", "png" or "ico" by the file name's extension in any letter case
  // (".JPEG" is "jpg" too); empty for any other.
  static QString GetPictureFormat(const QString& FileName);
  // The format of the chosen file.
  QString GetPictureFormat() const;
  QString PictureTypeText() const;
  QString DescriptionText() const;
  QString FileName() const;
  // The chosen file's bytes as they are on the disk; nothing when it cannot be read.
  std::optional<QByteArray> PictureData() const;
  // Whether the preview could decode the chosen file.
  bool HasPreview() const { return !preview_.isNull(); }

  QComboBox* cmbPictureType;
  QLineEdit* edtDescription;
  QLineEdit* edtFileName;
  TKZRSpeedButton* SpeedButton1;
  QLabel* imgPreview;
  QAction* ToolButton4;
  QAction* ToolButton3;
  QPushButton* btnOK;
  QPushButton* CancelButton;

 public slots:
  void SpeedButton1Click();
  void ToolButton4Click();
  void ToolButton3Click();

 protected:
  void resizeEvent(QResizeEvent* event) override;

 private:
  void LoadPreview();
  void ShowPreview();

  QImage preview_;
};

// The dialog while its caller holds it; cleared when it is freed.
extern TAPICToolBaseForm* APICToolBaseForm;
