#pragma once
// Small makers for the wizards' pages: every control gets its designed object name.

#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QString>

namespace NamedWidgets {

template <class W>
W* named(W* Widget, const char* Name) {
  Widget->setObjectName(QLatin1String(Name));
  return Widget;
}

inline QPushButton* button(QWidget* Parent, const char* Name, const QString& Caption) {
  return named(new QPushButton(Caption, Parent), Name);
}

inline QLineEdit* edit(QWidget* Parent, const char* Name) { return named(new QLineEdit(Parent), Name); }

// An edit that takes the row's room with a button after it.
inline QHBoxLayout* editRow(QLineEdit* Edit, QPushButton* Button) {
  auto* Row = new QHBoxLayout;
  Row->addWidget(Edit, 1);
  Row->addWidget(Button);
  return Row;
}

}  // namespace NamedWidgets
