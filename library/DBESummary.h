#pragma once
// What the database explorer's summary shows for the selection of its result list, and
// which commands that selection enables. Widget-free: the view hands the list in and puts
// the answers into the summary panel and the actions.

#include <QString>
#include <QVariantList>
#include <array>
#include <optional>
#include <utility>
#include <vector>

struct TKZRNodeData;
struct TSelectionStruct;
class TKZRContainer;

namespace platform {
class Connection;
}

// The selection as the summary and the command states see it.
struct TDBESelectionFacts {
  int Count = 0;
  // False when the first selected row is a child row (an entry inside a mix).
  bool TopLevel = true;
  // Every selected row is an audio file (kinds 0 MPEG, 5 Musepack, 6 Ogg Vorbis).
  bool AllAudio = true;
  bool FirstRowSelected = false;
  bool LastRowSelected = false;
  // The single selected row is an MPEG file that exists.
  bool SingleExistingMPEG = false;

  static TDBESelectionFacts Of(const TKZRContainer& List);
};

// The nine lines of the summary: a text for each shown line, nullopt for a hidden one.
using TDBESummaryLines = std::array<std::optional<QString>, 9>;

class TDBESummary {
 public:
  static bool IsAudioFile(int ItemType) { return ItemType == 0 || ItemType == 5 || ItemType == 6; }
  // "<size text> (<bytes> bytes)".
  static QString SizeText(qint64 Bytes);

  // A single audio file: lines 2, 4 and 5 (line 3 is the tag line the panel writes).
  static TDBESummaryLines AudioFileLines(const TKZRNodeData& Row);
  // An audio-CD track: lines 1 to 4.
  static TDBESummaryLines CDTrackLines(const TKZRNodeData& Row);
  // An item known by its length alone (kind 10): line 1.
  static TDBESummaryLines LengthOnlyLines(const TKZRNodeData& Row);
  // Several rows: lines 2 to 5 from the selection's statistics.
  static TDBESummaryLines SelectionLines(const TSelectionStruct& Stats);

  // The enabled state of each command for a selection, by object name, in the order the
  // rules are applied (a later entry of a name wins).
  static std::vector<std::pair<QString, bool>> CommandStates(const TDBESelectionFacts& Facts);
  // The commands whose state the selection decides.
  static QStringList CommandNames();

  // The statement of the totals of the tracks a list condition selects.
  static QString StatisticsSql(const QString& Condition);
  // The totals of the tracks a list condition selects (Condition built by the program,
  // Values bound): lines 1 to 5, or nullopt when it selects none.
  static std::optional<TDBESummaryLines> StatisticsLines(platform::Connection& Db, const QString& Condition,
                                                         const QVariantList& Values);
};
