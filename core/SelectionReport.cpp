#include "core/SelectionReport.h"

#include "core/KZRContainer.h"
#include "core/MainFormTexts.h"
#include "platform/dialogs.h"
#include "platform/link_chain.h"

void ReportUnavailableFiles(const QStringList& Skipped, int Selected, bool AnyTaken) {
  if (Skipped.isEmpty()) return;
  // A name whose links (its own, or a folder's on its way) loop, lead nowhere or are too many
  // is there, but cannot be reached: that is said for each such file rather than that it was
  // not found.
  QStringList Causes;
  for (const QString& File : Skipped) Causes << platform::unreachableCause(File);
  platform::infoBox(MainFormTexts::UnavailableFilesText(Skipped, Selected, AnyTaken, Causes));
}

QStringList GatherSelectedFiles(const TKZRContainer& Container, bool* AnyMissing) {
  QStringList Files, Missing;
  Container.GetSelectedFiles(Files, true, false, &Missing);
  ReportUnavailableFiles(Missing, int(Files.size() + Missing.size()), !Files.isEmpty());
  if (AnyMissing) *AnyMissing = !Missing.isEmpty();
  return Files;
}
