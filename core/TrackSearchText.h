#pragma once
// The search text of the tracks: the texts the "All" search looks in (eighteen columns,
// path and file name among them) joined into one, as the column tblDetail.search_text that
// SQLite computes from the others (a virtual column, stored nowhere but in its index).
// SQLite keeps the index in step with every insert, update and delete, whoever writes the
// file, with its own functions only.
//
// A search reads that narrow index first to find the tracks that may match (like_within)
// and then tests only those tracks' own columns (like_any): the rows found are exactly the
// ones the test of every track's columns finds, at a fraction of the reading.

#include <QString>
#include <QStringList>

namespace platform {
class Connection;
}

namespace TrackSearchText {

// The columns of tblDetail, unqualified, in the order the search tests them.
const QStringList& Columns();

// Adds the column and its index when the file lacks them, and makes the view the
// searches read, tblSearchText (id, t), for this connection. On a file that cannot be
// written (or when adding them fails) the view joins the texts itself: searches find the
// same rows, only slower.
void Ensure(platform::Connection& Db, bool Writable);

// The ids of the tracks that may match the pattern bound to its one "?" (a pattern that
// begins and ends with "%", escaped with "\").
QString CandidateQuery();

}  // namespace TrackSearchText
