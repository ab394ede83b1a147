#include "core/SelectionReport.h"

#include "core/KZRContainer.h"
#include "core/MainFormTexts.h"
#include "platform/dialogs.h"

void ReportUnavailableFiles(const QStringList& Skipped, int Selected, bool AnyTaken) {
  if (!Skipped.isEmpty()) platform::infoBox(MainFormTexts::UnavailableFilesText(Skipped, Selected, AnyTaken));
}

QStringList GatherSelectedFiles(const TKZRContainer& Container, bool* AnyMissing) {
  QStringList Files, Missing;
  Container.GetSelectedFiles(Files, true, false, &Missing);
  ReportUnavailableFiles(Missing, int(Files.size() + Missing.size()), !Files.isEmpty());
  if (AnyMissing) *AnyMissing = !Missing.isEmpty();
  return Files;
}
