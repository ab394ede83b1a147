#pragma once
// The real main window with the quick tag editor beside the folder explorer's list, driven
// as a user drives it: rows clicked in the list, clicks into the fields, typing, the pane's
// buttons.

#include <QAction>
#include <QApplication>
#include <QFileInfo>
#include <QLineEdit>
#include <QTest>
#include <QToolButton>
#include <QTreeView>

#include "controls/KZRComboBoxEx.h"
#include "controls/KZRWrapToolBar.h"
#include "explorer/AudioExplorerTreeFrame.h"
#include "explorer/QuickTagEditorFrame.h"
#include "main_form_fixture.h"
#include "support/event_wait.h"

class QuickTagEditorWindow : public MainWindow {
 protected:
  // The window shown and active, its folder explorer on `folder` with the quick tag editor
  // in its side pane, the editor's capitalizer on.
  void OpenEditor() {
    form = Open();
    form->show();
    Named<QAction>(*form, "miView2")->trigger();
    Settle();
    auto* tree = Named<TAudioExplorerTreeFrame>(*form, "AudioExplorerTreeFrame1");
    list = Named<QTreeView>(*form, "MP3ExplorerListView");
    ASSERT_TRUE(tree && list);
    ASSERT_TRUE(tree->BrowseTo(folder));
    Settle();
    // Active once the folder's progress window has gone, as for the user.
    QApplication::setActiveWindow(form.get());
    ASSERT_TRUE(QTest::qWaitForWindowActive(form.get(), kEventCeilingMs));
    editor = form->GetQuickTagEditorFrame();
    ASSERT_TRUE(editor->isVisible());
    editor->actUseCapitalizer->setChecked(true);
    title = Named<TKZRComboBoxEx>(*editor, "TitleComboBox");
    ASSERT_NE(title, nullptr);
  }

  // Clicks the row whose file name is Name; the editor then shows that file.
  void ClickRow(const QString& Name) {
    for (int row = 0; row < list->model()->rowCount(); ++row) {
      const QModelIndex at = list->model()->index(row, 1);
      if (at.data().toString() != Name) continue;
      QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualRect(at).center());
      Settle();
      ASSERT_EQ(QFileInfo(editor->GetFileName()).fileName(), Name);
      return;
    }
    FAIL() << "no row " << Name.toStdString();
  }

  // A click into a field: it takes the focus, nothing is typed.
  static void ClickInto(TKZRComboBoxEx* Field) {
    QTest::mouseClick(Field->lineEdit(), Qt::LeftButton);
    Settle();
    ASSERT_TRUE(Field->hasFocus() || Field->lineEdit()->hasFocus())
        << Field->objectName().toStdString() << " did not take the focus";
  }
  void ClickIntoTitle() { ClickInto(title); }

  // Clicked into, its text selected and typed over.
  static void Type(TKZRComboBoxEx* Field, const QString& Text) {
    ASSERT_NO_FATAL_FAILURE(ClickInto(Field));
    Field->lineEdit()->selectAll();
    QTest::keyClicks(Field->lineEdit(), Text);
    Settle();
  }
  void TypeTitle(const QString& Text) { Type(title, Text); }

  void ClickPaneButton(QAction* Command) {
    QToolButton* button = Named<TKZRWrapToolBar>(*form, "QTEToolBar")->widgetForAction(Command);
    ASSERT_NE(button, nullptr);
    QTest::mouseClick(button, Qt::LeftButton);
    Settle();
  }

  QString folder;  // the folder the explorer shows
  std::unique_ptr<TVantorMainForm> form;
  QTreeView* list = nullptr;
  TQuickTagEditorFrame* editor = nullptr;
  TKZRComboBoxEx* title = nullptr;
};
