/*
 * Turns stored column lines into pairs, cutting at the first "=": "A=B=3" gives "A" and 0.
 */
#include "controls/KZRColumnLayoutStore.h"

QList<QPair<QString, int>> ParseColumnValues(const QStringList& Lines) {
  QList<QPair<QString, int>> values;
  for (const QString& line : Lines) {
    const qsizetype eq = line.indexOf(u'=');
    if (eq < 0) continue;
    values.append({line.left(eq).trimmed(), line.mid(eq + 1).toInt()});
  }
  return values;
}
