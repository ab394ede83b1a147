#pragma once
// The items of the burner wizard's work list and the rules that fill a disc: ticking and
// unticking, the availability of the items under the chosen capacity, "Auto Fill" (first
// fit in list order) and "Clear Selection". The selected size is always the sum of the
// ticked items listed. No widgets: the work page shows it through TCDBurnerItemModel.

#include <QString>
#include <QtGlobal>
#include <vector>

struct TCDBurnerItem {
  QString Path;  // a folder without its trailing "/", or a file
  qint64 Size = 0;
  bool Checked = false;
  bool Enabled = true;
};

class TCDBurnerWorkList {
 public:
  std::vector<TCDBurnerItem> Items;

  qint64 SelectedSize() const;
  qint64 SelectedMB() const;
  // The capacity in MB (the progress bar's maximum); changing it re-checks the items.
  int Capacity() const { return capacity_; }
  void SetCapacity(int MB);

  void Add(const QString& Path, qint64 Size);
  void Clear();
  // Ticks or unticks an enabled item, then re-checks the availability of all.
  void SetChecked(int Index, bool Checked);
  // In list order: a ticked item is unticked while the selection is over the capacity; an
  // unticked item is enabled when it would still fit, else greyed.
  void UpdateAvailability();
  // Ticks, in list order, every unticked item that keeps the selection below the capacity.
  void AutoFill();
  // Unticks and enables every item.
  void ClearSelection();
  // Removes the items at Folder itself or inside it (a path prefix that ends at a
  // separator), returning how many went.
  int RemoveUnder(const QString& Folder);
  // Removes the item of exactly that path.
  int RemovePath(const QString& Path);
  // Whether the path is listed.
  bool Contains(const QString& Path) const;

 private:
  int capacity_ = 701;
};
