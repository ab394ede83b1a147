#pragma once
// The texts of query rows in which the same values come again and again, as the rows of a
// volume share their library, volume, folder, artist, album and genre: a column's text is
// made once for each run of rows that repeat its bytes, and those rows share it (nothing is
// converted or allocated for a repeat). A text may be derived from the column's value once
// per run as well.

#include <QByteArray>
#include <QString>
#include <vector>

namespace platform {
class RowSet;
}

class TRowTextCache {
 public:
  using Derive = QString (*)(const QString& Text);

  // For row sets of Columns columns.
  explicit TRowTextCache(int Columns) : slots_(std::size_t(Columns)) {}

  // The column's text in the current row (NULL read as an empty text, as RowSet::utf8 reads
  // it); with Make, what Make gives for it (a column is always read with the same Make).
  // Column is one of the row set's columns, below Columns.
  const QString& Text(const platform::RowSet& Rows, int Column, Derive Make = nullptr);

 private:
  struct Slot {
    bool Filled = false;
    QByteArray Bytes;
    QString Text;
  };
  std::vector<Slot> slots_;
};
