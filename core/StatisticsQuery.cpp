/*
 * Turns the state of the database view into the SQL text for the statistics. StatisticsScopeFor
 * picks a query format and an id, and StatisticsStatement later turns that format and a column
 * name into a statement. Both call the same format functions, so a format can be reworded in one
 * place and is still recognised.
 */
#include "core/StatisticsQuery.h"

#include "core/ListsUnit.h"

namespace {
constexpr int kLibraryVolumeTreeMode = 4;
constexpr int kLibraryNode = 0;
constexpr int kVolumeNode = 1;
}  // namespace

QString WholeDatabaseQueryFormat() { return QStringLiteral("SELECT %s FROM tblDetail ORDER BY %s ASC"); }

QString LibraryQueryFormat() {
  return QStringLiteral(
      "SELECT tblDetail.%s FROM (tblCollections INNER JOIN tblAliases ON tblCollections.collection_id = "
      "tblAliases.collection_id) INNER JOIN tblDetail ON tblAliases.alias_id = tblDetail.alias_id WHERE "
      "(tblCollections.collection_id=%d) ORDER BY tblDetail.%s ASC;");
}

QString VolumeQueryFormat() {
  return QStringLiteral(
      "SELECT tblDetail.%s FROM tblAliases INNER JOIN tblDetail ON tblAliases.alias_id = tblDetail.alias_id "
      "WHERE (tblAliases.alias_id=%d) ORDER BY tblDetail.%s ASC;");
}

// Id 0 counts as a real node; a negative id means that no node is focused and leads to the whole
// database.
TStatisticsScope StatisticsScopeFor(int ViewMode, int FocusedNodeKind, int FocusedNodeID) {
  if (ViewMode == kLibraryVolumeTreeMode && FocusedNodeID >= 0) {
    if (FocusedNodeKind == kLibraryNode) return {LibraryQueryFormat(), TStatisticsScope::Library, FocusedNodeID};
    if (FocusedNodeKind == kVolumeNode) return {VolumeQueryFormat(), TStatisticsScope::Volume, FocusedNodeID};
  }
  return {WholeDatabaseQueryFormat(), TStatisticsScope::WholeDatabase, -1};
}

std::optional<QString> StatisticsStatement(const QString& FieldQueryFormat, const QString& Column) {
  if (FieldQueryFormat != WholeDatabaseQueryFormat() && FieldQueryFormat != LibraryQueryFormat() &&
      FieldQueryFormat != VolumeQueryFormat())
    return std::nullopt;
  const std::optional<QString> Known = TViewFields().GetKnownColumnName(Column);
  if (!Known || Known->isEmpty()) return std::nullopt;
  QString Sql = FieldQueryFormat;
  // Replaces both places, the selected column and the sort column. For the volume format and a
  // known column C the result reads "SELECT tblDetail.C ... WHERE (tblAliases.alias_id=?) ORDER BY
  // tblDetail.C ASC;". A column name cannot be a bound parameter, which is why only names from the
  // field list get this far.
  Sql.replace(QLatin1String("%s"), *Known);
  Sql.replace(QLatin1String("%d"), QLatin1String("?"));
  return Sql;
}
