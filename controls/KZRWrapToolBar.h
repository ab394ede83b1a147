#pragma once
// A tool bar whose buttons go on to a further row when it is narrower than they are: every
// command stays on screen with its picture and caption at whatever width its pane has, and
// nothing hides behind an overflow button. Its narrowest width is that of its widest
// button, so it never holds its pane wider than that.

#include <QWidget>

class QAction;
class QMenu;
class QToolButton;

class TKZRWrapToolBar : public QWidget {
  Q_OBJECT
 public:
  explicit TKZRWrapToolBar(QWidget* parent = nullptr);
  ~TKZRWrapToolBar() override;

  // A button for Action: its picture with its caption beside it.
  QToolButton* AddCommand(QAction* Action, const QString& Name);
  // A button captioned Caption that opens Menu.
  QToolButton* AddMenu(QMenu* Menu, const QString& Caption, const QString& Name);
  // The button of Action, or none.
  QToolButton* widgetForAction(QAction* Action) const;

 private:
  QToolButton* AddButton(const QString& Name);
};
