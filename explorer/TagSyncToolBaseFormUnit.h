#pragma once
// "Synchronize Tags": copies fields between the ID3v1 and the ID3v2 tag of the selected
// files, in the direction and for the fields the user chooses. The run happens in the OK
// button's click; closing the dialog otherwise changes nothing.

#include "core/ToolBaseFormUnit.h"
#include "core/ToolFileList.h"
#include "explorer/TagSyncLogic.h"

class IMainForm;
class QComboBox;
class QLabel;
class QListWidget;
class QPushButton;
class QRadioButton;

class TTagSyncToolBaseForm : public TToolBaseForm {
  Q_OBJECT
 public:
  explicit TTagSyncToolBaseForm(QWidget* AOwner = nullptr);
  ~TTagSyncToolBaseForm() override;

  static TTagSyncToolBaseForm* Instance;

  void SetMainForm(IMainForm* MainForm) { MainForm_ = MainForm; }
  void AddFile(const QString& FileName) { Files_.Add(FileName, -1); }
  const TToolFileList& Files() const { return Files_; }
  TTagSyncOptions Options() const;
  // The files the last run could not synchronise.
  const QStringList& FailedFiles() const { return Failed_; }

  QLabel* Label1;
  QComboBox* cmbSyncMode;
  QLabel* Label2;
  QComboBox* cmbExistingTags;
  QRadioButton* rbAllTAG;
  QRadioButton* rbCustomTAG;
  QListWidget* clbTAG;
  QPushButton* btnOK;
  QPushButton* Button1;

  // The result is OK only after a run (FormClose).
  void done(int Result) override;

 public slots:
  void rbAllTAGClick();
  void rbCustomTAGClick();
  void clbTAGClick();
  void btnOKClick();

 private:
  bool AnyFieldChecked() const;

  IMainForm* MainForm_ = nullptr;
  TToolFileList Files_;
  QStringList Failed_;
  bool Done_ = false;
};
