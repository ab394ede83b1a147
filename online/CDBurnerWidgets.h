#pragma once
// Small makers for the burner wizard's pages: every control gets its designed name.

#include <QLabel>
#include <QString>

namespace CDBurnerWidgets {

template <class W>
W* named(W* Widget, const char* Name) {
  Widget->setObjectName(QLatin1String(Name));
  return Widget;
}

// A word-wrapped label with the style tag TUserInterface::StyleLabels reads.
inline QLabel* taggedLabel(const QString& Text, int Tag, QWidget* Parent) {
  auto* Label = new QLabel(Text, Parent);
  Label->setWordWrap(true);
  Label->setProperty("tag", Tag);
  return Label;
}

}  // namespace CDBurnerWidgets
