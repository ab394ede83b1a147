#pragma once
// "Linked Image": the Lyrics3 editor's dialog for one linked image: its description, the
// time stamp (mm:ss) and the picture file, kept relative to the audio file's folder when
// asked to.

#include <functional>

#include "core/ToolBaseFormUnit.h"

class QCheckBox;
class QLineEdit;
class QPushButton;
class TKZRSpeedButton;

class TLinkedImageToolBaseForm : public TToolBaseForm {
  Q_OBJECT
 public:
  explicit TLinkedImageToolBaseForm(QWidget* AOwner = nullptr);
  ~TLinkedImageToolBaseForm() override;
  static TLinkedImageToolBaseForm* Instance();

  // The audio file being edited; relative picture paths start in its folder.
  QString AudioFileName;
  // Chooses a picture file; an open dialog unless replaced (tests).
  std::function<bool(QString& FileName)> ChoosePicture;

  // Path as the dialog keeps it: relative to the audio file's folder, or full.
  static QString RelativePicturePath(const QString& AudioFileName, const QString& Picture);
  static QString FullPicturePath(const QString& AudioFileName, const QString& Picture);

  QLineEdit* ComboDescription;
  QLineEdit* maskeditTimeStamp;
  QLineEdit* editPicture;
  TKZRSpeedButton* SpeedButton1;
  QCheckBox* RelativePathCheckBox;
  QPushButton* OKButton;
  QPushButton* Button2;

 public slots:
  void ChangeHandler();
  void SpeedButton1Click();
  void RelativePathCheckBoxClick();
};
