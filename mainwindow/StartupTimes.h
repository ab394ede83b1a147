#pragma once
// For the start-up benchmark only: when the environment variable VANTOR2_START_TIMES names a
// file, the steps of the start are appended to it, one line each, "<microseconds> <step>",
// the microseconds read from the system's monotonic clock (the benchmark reads the same
// clock when it starts the program). The steps: "main window created", "first paint" (the
// main window's), "folder scan started", "first rows painted" (the explorer's list),
// "every row read". Without the variable nothing is written or watched.

class QAbstractItemView;

namespace StartupTimes {

bool Enabled();
// Appends the step with the time now.
void Mark(const char* Step);
// Marks "first rows painted" at the first paint of List that shows rows.
void WatchFirstRows(QAbstractItemView* List);

}  // namespace StartupTimes
