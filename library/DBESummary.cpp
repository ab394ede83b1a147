/*
 * Prepares what the explorer shows and allows for its result list: summary lines and the enabled
 * state of commands. TDBESelectionFacts::Of reduces the selected nodes to a few facts, and
 * CommandStates derives a flag for each command name from them without touching the list again.
 * The line builders write to fixed positions, taking their texts from one row, from the totals of
 * a selection, or from a query over the library, and leave the positions they have no text for
 * unset.
 */
#include "library/DBESummary.h"

#include <QStringList>

#include "core/KZRContainer.h"
#include "core/KZRNodeData.h"
#include "core/TextHelpers.h"
#include "platform/database.h"
#include "tags/LibraryHelpers.h"
#include "tags/size_text.h"

TDBESelectionFacts TDBESelectionFacts::Of(const TKZRContainer& List) {
  TDBESelectionFacts F;
  const std::vector<TKZRNode*> Selected = List.SelectedNodes();
  F.Count = int(Selected.size());
  // With nothing selected the facts keep their default values; the calls of front() below need at
  // least one node.
  if (Selected.empty()) return F;
  F.TopLevel = Selected.front()->Parent == nullptr;
  for (const TKZRNode* Node : Selected) {
    if (!TDBESummary::IsAudioFile(Node->Data.ItemType)) F.AllAudio = false;
    // Children count for AllAudio above but not for the ends of the list. In a list of 5 rows only
    // a top-level node with Row 4 sets LastRowSelected.
    if (Node->Parent) continue;
    if (Node->Row == 0) F.FirstRowSelected = true;
    if (Node->Row == List.GetCount() - 1) F.LastRowSelected = true;
  }
  const TKZRNodeData& First = Selected.front()->Data;
  F.SingleExistingMPEG = F.Count == 1 && First.ItemType == 0 && First.Available;
  return F;
}

QString TDBESummary::SizeText(qint64 Bytes) {
  // A negative size is raised to 0 before the cast, since -1 as an unsigned number would read as
  // an enormous size.
  return QStringLiteral("%1 (%2 bytes)").arg(BytesToSizeText(quint64(qMax<qint64>(Bytes, 0)))).arg(Bytes);
}

TDBESummaryLines TDBESummary::AudioFileLines(const TKZRNodeData& Row) {
  TDBESummaryLines L;
  L[1] = QStringLiteral("Size: ") + SizeText(Row.FileSize);
  L[3] = QStringLiteral("Length: ") + Row.LengthText;
  L[4] = QStringLiteral("Bitrate: %1 kBps%2").arg(Row.Bitrate).arg(Row.EncodingType == 1 ? QStringLiteral(" (avg.)")
                                                                                        : QString());
  return L;
}

TDBESummaryLines TDBESummary::CDTrackLines(const TKZRNodeData& Row) {
  TDBESummaryLines L;
  QStringList Names;
  // Empty parts are left out so that no separator is left dangling: with only the title "Intro"
  // the line is "Intro", not " - Intro".
  for (const QString& Part : {Row.Artist, Row.Title})
    if (!Part.isEmpty()) Names << Part;
  L[0] = Names.isEmpty() ? QStringLiteral("<no information>") : Names.join(QStringLiteral(" - "));
  L[1] = QStringLiteral("Album: ") + (Row.Album.isEmpty() ? QStringLiteral("<no album>") : Row.Album);
  L[2] = QStringLiteral("Track: ") + Row.Track;
  L[3] = QStringLiteral("Length: ") + Row.LengthText;
  return L;
}

TDBESummaryLines TDBESummary::LengthOnlyLines(const TKZRNodeData& Row) {
  TDBESummaryLines L;
  L[0] = QStringLiteral("Length: ") + Row.LengthText;
  return L;
}

TDBESummaryLines TDBESummary::SelectionLines(const TSelectionStruct& Stats) {
  TDBESummaryLines L;
  L[1] = QStringLiteral("Average size: ") + SizeText(Stats.AverageSize);
  L[2] = QStringLiteral("Total size: ") + SizeText(Stats.TotalSize);
  L[3] = QStringLiteral("Total length: ") + Stats.TotalLength;
  L[4] = QStringLiteral("Average Bitrate: %1 kBps").arg(Stats.AverageBitrate);
  return L;
}

QStringList TDBESummary::CommandNames() {
  QStringList Names;
  // The names come from CommandStates itself, so there is no second list to keep in step. This
  // works because each group there is added whatever the facts are; a group put behind a condition
  // could go missing here.
  for (const auto& [Name, Enabled] : CommandStates({})) Names << Name;
  Names.removeDuplicates();
  return Names;
}

std::vector<std::pair<QString, bool>> TDBESummary::CommandStates(const TDBESelectionFacts& F) {
  const bool Top = F.TopLevel;
  // Asked separately because TopLevel and AllAudio keep their defaults for an empty selection and
  // so do not prove that a row is selected.
  const bool Any = F.Count > 0;
  const bool Files = Top && F.AllAudio;
  std::vector<std::pair<QString, bool>> S;
  const auto set = [&S](std::initializer_list<const char*> Names, bool Enabled) {
    for (const char* Name : Names) S.emplace_back(QLatin1String(Name), Enabled);
  };
  set({"actBrowseAlbumListView", "actBrowseArtistListView", "actBrowseGenreListView"}, F.Count == 1 && Top);
  set({"actMoveUp"}, Any && !F.FirstRowSelected && Top);
  set({"actMoveDown"}, Any && !F.LastRowSelected && Top);
  set({"actDelete"}, Any && Top);
  set({"actBasicReport", "actEditDBItems", "miAdd2", "miBrowse1", "miRating1", "miSwitchTags2", "miDeleteTags1",
       "miRating2", "actEnqueueToWinamp", "ToolsToolButton", "RemoveTagsToolButton", "AddToPlaylistToolButton"},
      Top);
  set({"actLyrics3TagEditor", "actATE", "actSyncTags", "actExtractTags", "actImportTags", "actFilenameChanger",
       "actExportPlaylist", "actCopyFiles", "actMoveFiles", "actDeleteFiles", "actMPEGAnalyzer", "actCDDBWizard",
       "actFRWizard"},
      Files);
  // A remap gives selected rows a new place: it needs a selection, whatever the file rule says.
  set({"actRemapFilename", "actRemapPath"}, Files && Any);
  set({"actMixTagger"}, Files && F.SingleExistingMPEG);
  set({"actDTEWizard"}, true);
  return S;
}

QString TDBESummary::StatisticsSql(const QString& Condition) {
  // A sum or average over no rows is NULL, which coalesce turns into 0. Dividing whole numbers
  // drops the remainder, so 5000000 bytes count as 4 MB. The inner joins let a condition name the
  // library and volume tables, and leave out a track whose volume or library has no row.
  QString Sql = QStringLiteral(
      "SELECT count(tblDetail.id) AS files, coalesce(sum(tblDetail.filesize), 0) / 1048576 AS totalsize, "
      "coalesce(sum(tblDetail.songlength), 0) AS totallength, coalesce(avg(tblDetail.filesize), 0) AS avgsize, "
      "coalesce(avg(tblDetail.songlength), 0) AS avg_length FROM (tblCollections INNER JOIN tblAliases ON "
      "tblCollections.collection_id = tblAliases.collection_id) INNER JOIN tblDetail ON tblAliases.alias_id = "
      "tblDetail.alias_id");
  if (!Condition.isEmpty()) Sql += QStringLiteral(" WHERE ") + Condition;
  return Sql;
}

std::optional<TDBESummaryLines> TDBESummary::StatisticsLines(platform::Connection& Db, const QString& Condition,
                                                              const QVariantList& Values) {
  platform::Command Command = Db.prepare(StatisticsSql(Condition));
  for (qsizetype I = 0; I < Values.size(); ++I) Command.bind(int(I + 1), Values[I]);
  platform::RowSet Row = Command.query();
  // The totals query returns a row even when no track matches, so the count has to be tested as
  // well; the caller then gets no lines instead of a set of zeros.
  if (!Row.next() || Row.integer(QStringLiteral("files")) == 0) return std::nullopt;
  TDBESummaryLines L;
  L[0] = QStringLiteral("Files: %1").arg(Row.integer(QStringLiteral("files")));
  L[1] = QStringLiteral("Total Size: %1 MB").arg(Row.integer(QStringLiteral("totalsize")));
  L[2] = QStringLiteral("Total Length: %1").arg(SecondsToTimeString(int(Row.integer(QStringLiteral("totallength"))), true));
  L[3] = QStringLiteral("Average Size: %1").arg(BytesToMegabytesText(quint64(Row.real(QStringLiteral("avgsize")))));
  // The cast drops the fraction: an average of 215.7 seconds is shown as 215.
  L[4] = QStringLiteral("Average Length: %1").arg(SecondsToTimeString(int(Row.real(QStringLiteral("avg_length"))), true));
  return L;
}
