#pragma once
// The base of the tool dialogs and wizards: a header with a picture and the tool's name,
// a bottom tool bar, and the two data modules for tools that need them.

#include <QDialog>
#include <memory>

class QFrame;
class QLabel;
class QPushButton;
class QToolBar;
class QVBoxLayout;
class TFitScrollArea;
class TStandardDatabaseDataModule;
class TVantorDataModule;

class TToolBaseForm : public QDialog {
  Q_OBJECT
 public:
  explicit TToolBaseForm(QWidget* AOwner = nullptr);

  // Creates a tool that needs the data modules: the modules are set before the tool's
  // InitializeTool runs.
  template <class Tool>
  static std::unique_ptr<Tool> CreateTool(QWidget* AOwner, TStandardDatabaseDataModule* StandardModule,
                                          TVantorDataModule* LibraryModule) {
    auto tool = std::make_unique<Tool>(AOwner);
    tool->standardModule_ = StandardModule;
    tool->libraryModule_ = LibraryModule;
    tool->InitializeTool();
    return tool;
  }

  // Run once the modules are set; descendants fill themselves here.
  virtual void InitializeTool() {}

  TStandardDatabaseDataModule* StandardModule() const { return standardModule_; }
  TVantorDataModule* LibraryModule() const { return libraryModule_; }

  QFrame* Bevel1;
  QFrame* Panel1;
  QLabel* Image1;
  QLabel* ToolNameLabel;
  QToolBar* BottomToolBar;
  // The tool's contents (AddToolContent), scrolled on a screen too small for them.
  TFitScrollArea* ContentScrollBox;

 protected:
  // The first show makes the window as wide as its bottom tool bar's buttons need, as far
  // as the screen allows, so that none of them is put out of sight in the bar's overflow.
  void showEvent(QShowEvent* Event) override;
  // Makes the window at least as large as Needed, as far as the screen allows, grown about
  // its middle and kept on the screen; it never shrinks.
  void GrowOnScreen(const QSize& Needed);
  // Places a descendant's content between the header and the bottom tool bar, below the
  // contents placed before.
  void AddToolContent(QWidget* content, int stretch = 1);
  // A button of the window's own at the right end of its foot, after those added before;
  // never put out of sight in the bottom tool bar's overflow.
  QPushButton* AddBottomButton(const QString& Name, const QString& Caption);
  // Shows or hides a widget of the bottom tool bar (setVisible on the widget itself does
  // nothing there).
  void SetBottomButtonVisible(QWidget* Button, bool Visible);
  // Enables or disables the whole foot: the bottom tool bar and the window's own buttons.
  void SetBottomEnabled(bool Enabled);

 private:
  QVBoxLayout* layout_;
  QVBoxLayout* contentLayout_;
  QWidget* bottomRow_;
  QToolBar* bottomButtons_;
  bool shown_ = false;
  TStandardDatabaseDataModule* standardModule_ = nullptr;
  TVantorDataModule* libraryModule_ = nullptr;
};
