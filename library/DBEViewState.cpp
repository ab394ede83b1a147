/*
 * Pure rules that turn a sub-view's facts into caption text, a stored page number into a sub-view,
 * and a field name into a column name.
 */
#include "library/DBEViewState.h"

#include "core/ListsUnit.h"
#include "tags/LibraryHelpers.h"

namespace DBEViewState {

QString Title() { return QStringLiteral("Database Explorer"); }

QString HeaderCaption(int Mode, const TDBECaptionFacts& F) {
  const QString T = Title();
  const auto files = [&](const QString& Name, bool ZeroAsNumber) {
    // All texts go into one arg() call, so a name that itself contains "%1" is shown as it stands;
    // chained calls would substitute into it.
    return F.Rows > 0 || ZeroAsNumber
               ? QStringLiteral("%1 - %2 - (%3)").arg(T, CountText(F.Rows, QStringLiteral("file")), Name)
               : QStringLiteral("%1 - No files - (%2)").arg(T, Name);
  };
  switch (Mode) {
    case ModeAlbums: {
      const QString Kind = F.ArtistList ? QStringLiteral("artist") : QStringLiteral("album");
      return F.Entries > 0 ? QStringLiteral("%1 - %2").arg(T, CountText(F.Entries, Kind))
                           : QStringLiteral("%1 - No %2s").arg(T, Kind);
    }
    case ModeCustom:
      return F.SelectedValue.isEmpty() ? T : files(F.SelectedValue, true);
    case ModeSearch:
      return files(QStringLiteral("Custom Query"), false);
    case ModeAdvanced:
      if (F.NodeType < 0) return T;
      // With no rows, a library node (0) reads "No files", while a volume or field value (1, 2)
      // shows a zero count, as the custom view does.
      return files(F.NodeText, F.NodeType != 0);
    default:
      // ModeNone and ModeQuickTagEditor end here with a null string, not the bare title.
      return {};
  }
}

int StartMode(int LastPage) {
  if (LastPage == ModeCustom || LastPage == ModeSearch || LastPage == ModeAdvanced || LastPage == ModeQuickTagEditor)
    return LastPage;
  return ModeAlbums;
}

QString ActiveFieldColumn(const QString& ActiveField) {
  static const TViewFields Fields;
  const std::optional<QString> Column = Fields.GetColumnName(ActiveField);
  // A field that is found but has an empty column name also falls back to the artist.
  return Column && !Column->isEmpty() ? *Column : QStringLiteral("artist");
}

}  // namespace DBEViewState
