/*
 * Compares a column's raw UTF-8 bytes with those last kept in its slot and makes a new text only
 * when they differ.
 */
#include "library/RowTextCache.h"

#include <cstring>

#include "platform/database.h"

const QString& TRowTextCache::Text(const platform::RowSet& Rows, int Column, Derive Make) {
  static const QString empty;
  const QByteArrayView bytes = Rows.utf8(Column);
  // Most columns of most rows are empty: they need no slot.
  if (bytes.isEmpty() && !Make) return empty;
  Slot& slot = slots_[std::size_t(Column)];
  // Filled tells a fresh slot from one that holds an empty value, so Make still runs for a first
  // empty value.
  if (slot.Filled && slot.Bytes.size() == bytes.size() &&
      (bytes.isEmpty() || std::memcmp(slot.Bytes.constData(), bytes.data(), std::size_t(bytes.size())) == 0))
    return slot.Text;
  slot.Filled = true;
  slot.Bytes.resize(bytes.size());
  if (!bytes.isEmpty()) std::memcpy(slot.Bytes.data(), bytes.data(), std::size_t(bytes.size()));
  slot.Text = QString::fromUtf8(bytes);
  if (Make) slot.Text = Make(slot.Text);
  return slot.Text;
}
