#pragma once
// "Remove Tags": removes every tag of the selected files, or per tag kind the whole tag or
// only chosen fields of it. The work runs when the dialog closes with OK.

#include <QStringList>

#include "core/ToolBaseFormUnit.h"
#include "explorer/WipeTagsLogic.h"

class IMainForm;
class QCheckBox;
class QPushButton;
class QRadioButton;
class TWipeTagFieldFrame;
class TWipeTagID31Frame;
class TWipeTagID32Frame;
class TWipeTagL32Frame;

class TWipeTagsToolbaseForm : public TToolBaseForm {
  Q_OBJECT
 public:
  explicit TWipeTagsToolbaseForm(QWidget* AOwner = nullptr);
  ~TWipeTagsToolbaseForm() override;

  // The one instance that is open, or nullptr.
  static TWipeTagsToolbaseForm* Instance;

  // The main window's services the run uses (progress window, settings); may stay unset.
  void SetMainForm(IMainForm* MainForm) { MainForm_ = MainForm; }
  void AddFile(const QString& FileName) { Files_ << FileName; }
  const QStringList& Files() const { return Files_; }
  // What the controls ask for.
  TWipeTagsChoice Choice() const;
  // The files the last run could not rewrite.
  const QStringList& FailedFiles() const { return Failed_; }

  QRadioButton* DeleteAllRadioButton;
  QRadioButton* DeleteCustomRadioButton;
  QCheckBox* ID31CheckBox;
  QCheckBox* ID32CheckBox;
  QCheckBox* L32CheckBox;
  QPushButton* CustID31Button;
  QPushButton* CustID32Button;
  QPushButton* CustL32Button;
  TWipeTagID31Frame* WipeTagID31Frame1;
  TWipeTagID32Frame* WipeTagID32Frame1;
  TWipeTagL32Frame* WipeTagL32Frame1;
  QPushButton* OKButton;
  QPushButton* CancelButton;

  // Closing with OK runs the removal (FormClose).
  void done(int Result) override;

 public slots:
  void DeleteAllRadioButtonClick();
  void DeleteCustomRadioButtonClick();
  void ID31CheckBoxClick();
  void ID32CheckBoxClick();
  void L32CheckBoxClick();
  void CustID31ButtonClick();
  void CustID32ButtonClick();
  void CustL32ButtonClick();

 private:
  void ShowFrame(TWipeTagFieldFrame* Frame);
  void Run();

  IMainForm* MainForm_ = nullptr;
  QStringList Files_;
  QStringList Failed_;
};
