/*
 * Connects two actions to the text file helpers and moves the biography between the chosen file
 * and the host.
 */
#include "explorer/ATEBiographyFile.h"

#include "explorer/ATEActions.h"
#include "explorer/ATEHost.h"
#include "explorer/TextLinesFile.h"

TATEBiographyFile::TATEBiographyFile(IATEHost& Host, QObject* Parent) : QObject(Parent), host_(Host) {
  setObjectName(QStringLiteral("ATEBiographyFile"));
  actImportBio = MakeATEAction(this, "actImportBio", QStringLiteral("Import"), QStringLiteral("Import biography"),
                               &TATEBiographyFile::actImportBioExecute);
  actExportBio = MakeATEAction(this, "actExportBio", QStringLiteral("Export"), QStringLiteral("Export biography"),
                               &TATEBiographyFile::actExportBioExecute);
}

void TATEBiographyFile::actImportBioExecute() {
  // Without a result the memo and its modified state stay as they are; an empty text that was read
  // does replace the biography.
  if (const std::optional<QString> text = ImportTextLines(QStringLiteral("Import biography"))) {
    host_.SetBiography(*text);
    // Setting the biography counts as a programmatic change, so the edit is reported here.
    host_.SetCurrentModified(true);
  }
}

void TATEBiographyFile::actExportBioExecute() { ExportTextLines(QStringLiteral("Export biography"), host_.Biography()); }
