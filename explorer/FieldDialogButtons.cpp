#include "explorer/FieldDialogButtons.h"

#include <QPushButton>

#include "core/ToolBaseFormUnit.h"

TToolButtons AddFieldDialogButtons(TToolBaseForm* Form, const QString& OKName) {
  const TToolButtons buttons = AddOKCancelButtons(Form, OKName, QStringLiteral("CancelButton"));
  QObject::connect(buttons.OK, &QPushButton::clicked, Form, &QDialog::accept);
  QObject::connect(buttons.Cancel, &QPushButton::clicked, Form, &QDialog::reject);
  return buttons;
}
