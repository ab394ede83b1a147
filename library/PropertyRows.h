#pragma once
// The rows of the library and volume properties dialogs: a caption and a value label that
// carries a name, so the dialogs can be read by their controls' names.

#include <QFormLayout>
#include <QLabel>

inline QLabel* AddValueRow(QFormLayout* Form, const char* Name, const QString& Caption) {
  auto* value = new QLabel(Form->parentWidget());
  value->setObjectName(QLatin1String(Name));
  Form->addRow(Caption, value);
  return value;
}
