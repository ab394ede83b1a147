#pragma once
// The scope the "Statistics..." command hands the statistics window: the query format the
// library data module keeps (FieldQueryFormat) and the library or volume it is about.
// Only three formats exist; the window recognises them by exact comparison.

#include <QString>
#include <optional>

struct TStatisticsScope {
  enum Kind { WholeDatabase, Library, Volume };
  // "%s" places for the column name and, for a library or volume, a "%d" place for its id.
  QString FieldQueryFormat;
  Kind Scope = WholeDatabase;
  int ID = -1;  // the library or volume id; -1 for the whole database
};

// The three formats.
QString WholeDatabaseQueryFormat();
QString LibraryQueryFormat();
QString VolumeQueryFormat();

// The scope for the database view's state: only while it shows its library/volume tree
// (ViewMode 4) does the focused node (kind 0 library, 1 volume) narrow it; any other
// mode, node kind or a missing node counts the whole database.
TStatisticsScope StatisticsScopeFor(int ViewMode, int FocusedNodeKind, int FocusedNodeID);

// The statement to run for a scope's format and a column: the column only when it is a
// track field of the fixed field list, the id as the bound parameter "?". Empty for an
// unknown column or a format that is not one of the three.
std::optional<QString> StatisticsStatement(const QString& FieldQueryFormat, const QString& Column);
