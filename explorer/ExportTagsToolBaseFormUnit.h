#pragma once
// "Export Tags": writes the stored ID3v1 and ID3v2 tag files of the selected files into one
// destination folder, typed (its whole path) or chosen with the button beside it. The work
// runs when the dialog closes with OK; a folder that is not there keeps the dialog open.

#include <QStringList>
#include <functional>

#include "core/ToolBaseFormUnit.h"

class QCheckBox;
class QLineEdit;
class QPushButton;
class TGeneralDataModule;
class TKZRFolderDialog;
class TKZRSpeedButton;

class TExportTagsToolBaseForm : public TToolBaseForm {
  Q_OBJECT
 public:
  explicit TExportTagsToolBaseForm(QWidget* AOwner = nullptr);
  ~TExportTagsToolBaseForm() override;
  static TExportTagsToolBaseForm* Instance();

  void AddFile(const QString& FileName) { Files_ << FileName; }
  const QStringList& Files() const { return Files_; }

  // Set by the caller: the tag version of the stored ID3v2 files and the progress window.
  bool WriteID3v24 = false;
  TGeneralDataModule* GeneralDataModule = nullptr;
  // Chooses the destination folder; the folder dialog unless replaced (tests).
  std::function<bool(QString& Folder)> ChooseFolder;
  // The stored files the last OK run wrote.
  QStringList Written;

  QLineEdit* DestEdit;
  TKZRSpeedButton* SpeedButton1;
  QCheckBox* ID31CheckBox;
  QCheckBox* ID32CheckBox;
  QPushButton* OKButton;
  QPushButton* Button2;
  TKZRFolderDialog* KZRFolderDialog;

 public slots:
  void SpeedButton1Click();
  void done(int Result) override;

 private:
  QStringList Files_;
};
