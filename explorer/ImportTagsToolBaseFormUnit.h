#pragma once
// "Import Tags": the user assigns a stored ID3v1 and/or ID3v2 tag file to each listed audio
// file; OK puts those tags into the files through the tag cache handler, which leaves the
// stored files where they are.

#include <QStringList>
#include <functional>
#include <memory>
#include <vector>

#include "core/ToolBaseFormUnit.h"

class IMainForm;
class QLabel;
class QLineEdit;
class QPushButton;
class QTreeWidget;
class TCacheHandler;
class TGeneralDataModule;
class TKZRSpeedButton;

class TImportTagsToolBaseForm : public TToolBaseForm {
  Q_OBJECT
 public:
  explicit TImportTagsToolBaseForm(QWidget* AOwner = nullptr);
  ~TImportTagsToolBaseForm() override;
  static TImportTagsToolBaseForm* Instance();

  void AddFile(const QString& FileName) { Files_ << FileName; }
  // One row per listed file: the path and two empty stored-file columns.
  void FillFileList();

  TGeneralDataModule* GeneralDataModule = nullptr;
  // Makes the handler of an OK run (stored files are never deleted by it); set by the caller.
  std::function<std::unique_ptr<TCacheHandler>()> MakeCacheHandler;
  // Chooses a stored tag file for the filter given; a file dialog unless replaced (tests).
  std::function<bool(const QString& Filter, QString& FileName)> ChooseFile;
  // The rows the last OK run committed.
  std::vector<int> Committed;

  QTreeWidget* FileListView;
  QLabel* ID31Label;
  QLabel* ID32Label;
  QLineEdit* ID31Edit;
  QLineEdit* ID32Edit;
  TKZRSpeedButton* SpeedButton1;
  TKZRSpeedButton* SpeedButton2;
  QPushButton* OKButton;
  QPushButton* Button2;

 public slots:
  void FileListViewSelectItem();
  void SpeedButton1Click();
  void SpeedButton2Click();
  void done(int Result) override;

 private:
  void ChooseStoredFile(const QString& Filter, QLineEdit* Edit, int Column);

  QStringList Files_;
};
