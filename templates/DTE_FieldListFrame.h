#pragma once
// The dynamic tag editor's field list: every field of the field table as a row with a check
// box, in an order the user can change. The checked rows, in list order, become the fields
// of the tag page. The list is kept in the settings tree (the "Order", "Visible", "Width"
// and "Align" values of the field table's key) and can be saved to and loaded from template
// files in the template folder.
//
// The wizard creates it with itself as IDynamicTagEditor: after every change that can
// empty or fill the checked set the frame calls EnableNext, so the wizard never leaves the
// list with no field checked.

#include <QStringList>
#include <QWidget>
#include <functional>

class IDynamicTagEditor;
class IKZRColumnLayoutStore;
class QCheckBox;
class QDialog;
class TKZRDragTree;
class TKZRSpeedButton;

class TDTE_FieldListFrame : public QWidget {
  Q_OBJECT
 public:
  // The settings key of the list (under the current user).
  static QString FieldListKey();

  TDTE_FieldListFrame(QWidget* AOwner, IDynamicTagEditor* Editor, IKZRColumnLayoutStore* Store);
  ~TDTE_FieldListFrame() override;  // saves the list

  // Points the list at its key and store; LoadColumns then fills it.
  void Setup();
  void LoadColumns();
  void SaveColumns();

  // The captions of the checked rows, in list order.
  QStringList CheckedFields() const;

  // The modal run of the template dialog (exec() unless replaced: tests answer in its place).
  std::function<int(QDialog& Dialog)> RunModal;

  TKZRSpeedButton* LoadKZRSpeedButton;
  TKZRSpeedButton* SaveKZRSpeedButton;
  TKZRSpeedButton* AllKZRSpeedButton;
  TKZRSpeedButton* NoneKZRSpeedButton;
  TKZRSpeedButton* UpKZRSpeedButton;
  TKZRSpeedButton* DownKZRSpeedButton;
  TKZRDragTree* KZRDragTree1;
  QCheckBox* chkSkipStep;

 public slots:
  void LoadKZRSpeedButtonClick();
  void SaveKZRSpeedButtonClick();
  void AllKZRSpeedButtonClick();
  void NoneKZRSpeedButtonClick();
  void UpKZRSpeedButtonClick();
  void DownKZRSpeedButtonClick();
  void KZRDragTree1Checked();
  void KZRDragTree1Change();

 private:
  void EnableNext();
  QString TemplateFolder() const;

  IDynamicTagEditor* Editor_;
  IKZRColumnLayoutStore* Store_;
};
