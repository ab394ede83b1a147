#pragma once
// The burner wizard's item lists as a two-column model (name, size) over a
// TCDBurnerWorkList: the work list with check boxes and greyed items, the burn list
// without. Ticking through the view runs the list's rules and announces the change.

#include <QAbstractTableModel>
#include <QIcon>

#include "online/CDBurnerWorkList.h"

class TCDBurnerItemModel : public QAbstractTableModel {
  Q_OBJECT
 public:
  TCDBurnerItemModel(TCDBurnerWorkList& List, bool Checkable, QObject* Parent = nullptr);

  int rowCount(const QModelIndex& Parent = {}) const override;
  int columnCount(const QModelIndex& Parent = {}) const override;
  QVariant data(const QModelIndex& Index, int Role) const override;
  bool setData(const QModelIndex& Index, const QVariant& Value, int Role) override;
  Qt::ItemFlags flags(const QModelIndex& Index) const override;
  QVariant headerData(int Section, Qt::Orientation Orientation, int Role) const override;

  // The first column's caption ("Directory" or "File") and its items' picture.
  void SetNameCaption(const QString& Caption, const QIcon& Icon);
  // Call after the list changed behind the model's back.
  void Refresh();

 signals:
  // A tick changed through the view.
  void checkedChanged();

 private:
  TCDBurnerWorkList& list_;
  bool checkable_;
  QString caption_ = QStringLiteral("Directory");
  QIcon icon_;
};
