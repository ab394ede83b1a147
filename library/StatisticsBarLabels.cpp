/*
 * Turns the raw label of a group into the text under its bar by reading it as a whole number and
 * letting the column choose a unit, a name or a time format.
 */
#include "library/StatisticsBarLabels.h"

#include "core/VocabularyTables.h"
#include "library/StatisticsRowset.h"
#include "library/StatisticsSummary.h"

QString StatisticsBarLabel(const QString& Column, const QString& Label) {
  bool Number = false;
  const qint64 Value = Label.toLongLong(&Number);
  if (!Number || Label == StatisticsNoneLabel()) return Label;
  const QString C = Column.toLower();
  const int Index = Value >= 0 && Value <= 99 ? int(Value) : -1;  // a name-table index, or none
  // A number without a name in the table keeps its raw label, so the bar is never left without
  // text.
  const auto Named = [&](const QString& Name) { return Name.isEmpty() ? Label : Name; };
  if (C == QLatin1String("vbr_cbr")) return Value == 0 ? QStringLiteral("CBR") : Value == 1 ? QStringLiteral("VBR") : Label;
  // 245 seconds give "04:05". Minutes run on past the hour: 3725 gives "62:05".
  if (C == QLatin1String("songlength"))
    return QStringLiteral("%1:%2").arg(Value / 60, 2, 10, QLatin1Char('0')).arg(Value % 60, 2, 10, QLatin1Char('0'));
  if (C == QLatin1String("filesize")) return StatisticsSizeText(double(Value));
  if (C == QLatin1String("tags")) return Named(NameAt(TagKindNames, Index));
  if (C == QLatin1String("bitrate")) return QStringLiteral("%1 kBps").arg(Value);
  if (C == QLatin1String("frequency")) return QStringLiteral("%1 Hz").arg(Value);
  if (C == QLatin1String("rating")) return Named(NameAt(RatingNames, Index));
  return Label;
}
