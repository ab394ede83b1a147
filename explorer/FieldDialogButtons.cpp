/*
 * Wires a form's OK and Cancel buttons to its accept and reject slots and puts further actions on
 * its bottom tool bar.
 */
#include "explorer/FieldDialogButtons.h"

#include <QAction>
#include <QPushButton>
#include <QToolBar>

#include "core/ToolBaseFormUnit.h"

TToolButtons AddFieldDialogButtons(TToolBaseForm* Form, const QString& OKName) {
  const TToolButtons buttons = AddOKCancelButtons(Form, OKName, QStringLiteral("CancelButton"));
  QObject::connect(buttons.OK, &QPushButton::clicked, Form, &QDialog::accept);
  QObject::connect(buttons.Cancel, &QPushButton::clicked, Form, &QDialog::reject);
  return buttons;
}

QAction* AddBottomAction(TToolBaseForm* Form, const QString& Name, const QString& Caption, const QString& Hint) {
  // The form is the action's parent and deletes it; connecting the returned action to its work is
  // the caller's part.
  auto* action = new QAction(Caption, Form);
  action->setObjectName(Name);
  action->setToolTip(Hint);
  Form->BottomToolBar->addAction(action);
  return action;
}
