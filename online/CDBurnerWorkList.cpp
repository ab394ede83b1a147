/*
 * Holds the candidate items and keeps the ticked ones within the capacity. Sizes are summed in
 * bytes and converted with ToMB only for comparison. Changes to ticks or capacity end in
 * UpdateAvailability, but Add, Clear and the remove methods do not call it, so their caller must.
 */
#include "online/CDBurnerWorkList.h"

#include <algorithm>

#include "online/CDBurnerUnit.h"

qint64 TCDBurnerWorkList::SelectedSize() const {
  qint64 Sum = 0;
  for (const TCDBurnerItem& Item : Items)
    if (Item.Checked) Sum += Item.Size;
  return Sum;
}

qint64 TCDBurnerWorkList::SelectedMB() const { return TDirectories::ToMB(SelectedSize()); }

void TCDBurnerWorkList::SetCapacity(int MB) {
  capacity_ = MB;
  UpdateAvailability();
}

void TCDBurnerWorkList::Add(const QString& Path, qint64 Size) { Items.push_back({Path, Size, false, true}); }

void TCDBurnerWorkList::Clear() { Items.clear(); }

void TCDBurnerWorkList::SetChecked(int Index, bool Checked) {
  if (Index < 0 || Index >= static_cast<int>(Items.size())) return;
  TCDBurnerItem& Item = Items[Index];
  // A greyed item can still be unticked, but not ticked.
  if (!Item.Enabled && Checked) return;
  Item.Checked = Checked;
  UpdateAvailability();
}

void TCDBurnerWorkList::UpdateAvailability() {
  qint64 Selected = SelectedSize();
  for (TCDBurnerItem& Item : Items) {
    if (Item.Checked) {
      // Earlier items give way first. With capacity 700 and ticked items of 400, 300 and 100 MB,
      // the total of 800 unticks the first; the other two stay, and the first is greyed because
      // 400 + 400 exceeds 700.
      if (capacity_ < TDirectories::ToMB(Selected)) {
        Item.Checked = false;
        Selected -= Item.Size;
      }
    }
    if (!Item.Checked) Item.Enabled = TDirectories::ToMB(Selected + Item.Size) <= capacity_;
  }
}

void TCDBurnerWorkList::AutoFill() {
  qint64 Selected = SelectedSize();
  for (TCDBurnerItem& Item : Items) {
    // An item that does not fit is skipped, and smaller ones after it are still tried.
    if (Item.Checked || TDirectories::ToMB(Selected + Item.Size) >= capacity_) continue;
    Item.Checked = true;
    Selected += Item.Size;
  }
  UpdateAvailability();
}

void TCDBurnerWorkList::ClearSelection() {
  for (TCDBurnerItem& Item : Items) {
    Item.Checked = false;
    Item.Enabled = true;
  }
  UpdateAvailability();
}

int TCDBurnerWorkList::RemoveUnder(const QString& Folder) {
  // The added separator keeps "/music" from matching "/music2/a".
  const QString Prefix = Folder.endsWith(QLatin1Char('/')) ? Folder : Folder + QLatin1Char('/');
  const QString Exact = Prefix.chopped(1);
  const auto Before = Items.size();
  std::erase_if(Items, [&](const TCDBurnerItem& Item) { return Item.Path == Exact || Item.Path.startsWith(Prefix); });
  return static_cast<int>(Before - Items.size());
}

int TCDBurnerWorkList::RemovePath(const QString& Path) {
  const auto Before = Items.size();
  std::erase_if(Items, [&](const TCDBurnerItem& Item) { return Item.Path == Path; });
  return static_cast<int>(Before - Items.size());
}

bool TCDBurnerWorkList::Contains(const QString& Path) const {
  return std::any_of(Items.begin(), Items.end(), [&](const TCDBurnerItem& Item) { return Item.Path == Path; });
}
