#pragma once
// "Configure Columns": which columns a view's file list shows, in which order, how wide
// and how aligned. It wraps the column chooser over the list's layout key; OK writes the
// layout, Cancel writes nothing. At least one column stays visible.

#include "core/ToolBaseFormUnit.h"

class QComboBox;
class QPushButton;
class TKZRDragTree;
class TKZRFlatSpinEdit;
class IKZRColumnLayoutStore;

class TSelectColumnsToolBaseForm : public TToolBaseForm {
  Q_OBJECT
 public:
  explicit TSelectColumnsToolBaseForm(QWidget* AOwner = nullptr);
  ~TSelectColumnsToolBaseForm() override;

  static TSelectColumnsToolBaseForm* Instance();

  // Gives the chooser the standard data module's settings store.
  void InitializeTool() override;
  // The layout store when there is no standard data module (tests, other hosts).
  void SetStore(IKZRColumnLayoutStore* Store);
  // The view key whose layout is edited; the chooser loads it when first shown.
  void SetLayoutKey(const QString& Key);
  QString LayoutKey() const { return layoutKey_; }

  TKZRDragTree* KZRDragTree1;
  TKZRFlatSpinEdit* WidthSpin;
  QComboBox* AlignComboBox;
  QPushButton* Button1;
  QPushButton* Button3;
  QPushButton* Button4;
  QPushButton* Button5;
  QPushButton* OKButton;
  QPushButton* Button2;

  static QString AtLeastOneColumnText();

 public slots:
  // OK: the chooser writes the layout.
  void accept() override;
  void KZRDragTree11Change();
  void WidthSpinChange();
  void AlignComboBoxChange();
  void Button1Click();
  void Button3Click();
  void KZRDragTree1Checked();
  void Button4Click();
  void Button5Click();

 protected:
  bool eventFilter(QObject* Watched, QEvent* Event) override;

 private:
  void KeepOneColumn();
  void ScrollToSelection();

  QString layoutKey_;
  bool updating_ = false;
};
