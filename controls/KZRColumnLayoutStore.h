#pragma once
// Where the column chooser reads and writes a list's column layout: the four sub-keys
// "Order", "Width", "Visible" and "Align" of a view key, one whole number per column,
// named by the column. The settings store supplies it.

#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>

// "name=number" lines as (name, number) pairs in their order; names are trimmed, a line
// without "=" is left out, a number that does not read counts 0.
QList<QPair<QString, int>> ParseColumnValues(const QStringList& Lines);

class IKZRColumnLayoutStore {
 public:
  virtual ~IKZRColumnLayoutStore() = default;

  // Every value of ViewKey's sub-key as "name=number" lines, in stored order; the sub-key
  // is created when it is missing.
  virtual QStringList ReadColumnValues(const QString& ViewKey, const QString& SubKey) = 0;
  // Each writer replaces the whole sub-key.
  virtual void SaveColumnAligns(const QStringList& List, const QString& ViewKey) = 0;      // name=0|1|2
  virtual void SaveColumnOrder(const QStringList& List, const QString& ViewKey) = 0;       // names in order
  virtual void SaveColumnVisibility(const QStringList& List, const QString& ViewKey) = 0;  // name=1|0
  virtual void SaveColumnWidths(const QStringList& List, const QString& ViewKey) = 0;      // name=width
};
