#include "tags/size_text.h"

#include <QLocale>

QString BytesToMegabytesText(quint64 Bytes) {
  QString number = QString::number(double(Bytes) / 1048576.0, 'f', 2);
  number.replace(u'.', QLocale().decimalPoint());
  return number + QStringLiteral(" Mb");
}
