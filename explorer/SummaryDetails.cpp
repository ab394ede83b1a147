/*
 * Fills the numbered labels of the summary panel for four situations: a known file, an unknown
 * one, one held by another program, and a selection. The functions keep no state of their own, but
 * they write to the same labels, so what one call sets or hides stays until another call changes
 * it.
 */
#include "explorer/SummaryDetails.h"

#include <QLabel>
#include <initializer_list>
#include <utility>

#include "core/KZRContainer.h"
#include "core/SummaryFrameUnit.h"
#include "core/VocabularyTables.h"
#include "tags/LibraryHelpers.h"

namespace {
// Gives the rounded size together with the exact byte count.
QString sizeText(qint64 Bytes) { return QStringLiteral("%1 (%2 bytes)").arg(BytesToSizeText(quint64(Bytes))).arg(Bytes); }
}  // namespace

void ShowItemDetails(TSummaryFrame& Summary, const TKZRNodeData& D) {
  const auto line = [&Summary](int Number, const QString& Text) {
    Summary.lbl(Number)->setText(Text);
    Summary.lbl(Number)->show();
  };
  line(2, QStringLiteral("Size: ") + sizeText(D.FileSize));
  Summary.SetTagState(D.TagKinds);
  line(4, QStringLiteral("Length: ") + D.LengthText);
  line(5, QStringLiteral("Bitrate: %1 kBps%2").arg(D.Bitrate).arg(D.EncodingType == 1 ? QStringLiteral(" (avg.)") : QString()));
  line(6, QStringLiteral("Audio Format: ") + D.FormatText);
  line(7, QStringLiteral("Channels: ") + NameAt(ChannelModeNames, D.ChannelMode));
  line(8, QStringLiteral("Frequency: %1 Hz").arg(D.Frequency));
  line(9, QStringLiteral("Encoder: ") + D.Encoder);
}

void ShowUnknownDetails(TSummaryFrame& Summary, bool HideStream) {
  for (const auto& [Number, Caption] : std::initializer_list<std::pair<int, const char*>>{
           {2, "Size: "}, {3, "Tags: "}, {4, "Length: "}, {5, "Bitrate: "}, {6, "Audio Format: "},
           {7, "Channels: "}, {8, "Frequency: "}, {9, "Encoder: "}}) {
    Summary.lbl(Number)->setText(QLatin1String(Caption) + QStringLiteral("N/A"));
    Summary.lbl(Number)->setVisible(!HideStream || Number < 6);
  }
}

void ShowHeldDetails(TSummaryFrame& Summary, bool HideStream) {
  ShowUnknownDetails(Summary, HideStream);
  // Nothing of the file was read: what its row holds meanwhile (no size, no tags) is not
  // the file's.
  Summary.lbl(2)->setText(QStringLiteral("Size: busy, another program holds the file"));
  Summary.lbl(3)->setText(QStringLiteral("Tags: not read until that program lets go of it"));
}

// Sets texts only. Whether the labels are visible, and what the lines after 5 hold, is left as it
// was.
void ShowSelectionDetails(TSummaryFrame& Summary, const TSelectionStruct& Stats) {
  Summary.lbl(2)->setText(QStringLiteral("Average size: ") + sizeText(Stats.AverageSize));
  Summary.lbl(3)->setText(QStringLiteral("Total size: ") + sizeText(Stats.TotalSize));
  Summary.lbl(4)->setText(QStringLiteral("Total length: ") + Stats.TotalLength);
  Summary.lbl(5)->setText(QStringLiteral("Average Bitrate: %1 kBps").arg(Stats.AverageBitrate));
}
