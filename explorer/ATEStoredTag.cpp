/*
 * Writes the tag built from the editor's pages to a stored tag file and reads such a file back
 * into the pages. Each action asks for a file name and passes it to the matching Export or Import
 * method. Exports go through SaveStored, which saves the tag the host made and reports what went
 * wrong or was lost. Imports check the file first, load it into a temporary TMP3Object and let the
 * host fill the pages from it.
 */
#include "explorer/ATEStoredTag.h"

#include <QWidget>
#include <exception>

#include "explorer/ATEActions.h"
#include "explorer/ATEHost.h"
#include "explorer/ATETagLists.h"
#include "explorer/StoredTagFiles.h"
#include "platform/dialogs.h"
#include "platform/safe_write.h"
#include "platform/save_notes_text.h"
#include "tags/MP3Object.h"

namespace {

using platform::infoBox;

// Writes the tag the window built; a failure is shown (the audio file object shows its own),
// and so is what the new file could not keep of an earlier stored tag it replaced.
bool SaveStored(std::unique_ptr<TMP3Object> Tag, bool (TMP3Object::*Save)(const QString&, platform::SaveNotes*),
                const QString& FileName) {
  // Without a tag from the host no file is touched.
  if (!Tag) return false;
  try {
    platform::SaveNotes Notes;
    if (!((*Tag).*Save)(FileName, &Notes)) return false;
    platform::warnSavedFileNotes(FileName, Notes);
    return true;
  } catch (const std::exception& Error) {
    // Caught here because the exports run from Qt slots, and exceptions must not pass through Qt's
    // event loop.
    infoBox(QString::fromStdString(Error.what()));
    return false;
  }
}

// A file that is not a whole stored tag of its kind is refused before the pages change.
bool CheckStored(const QString& Problem) {
  if (Problem.isEmpty()) return true;
  infoBox(Problem);
  return false;
}

}  // namespace

// Only references are kept, so Host and Lists must live as long as this object, which Window
// deletes with its other children.
TATEStoredTag::TATEStoredTag(IATEHost& Host, TATETagLists& Lists, QWidget* Window)
    : QObject(Window), host_(Host), lists_(Lists) {
  setObjectName(QStringLiteral("ATEStoredTag"));
  actExportD32Tag = MakeATEAction(this, "actExportD32Tag", QStringLiteral("Export ID3v2 Tag"), QString(),
                                  &TATEStoredTag::actExportD32TagExecute);
  actExportD31Tag = MakeATEAction(this, "actExportD31Tag", QStringLiteral("Export ID3v1 Tag"), QString(),
                                  &TATEStoredTag::actExportD31TagExecute);
  actImportID32 = MakeATEAction(this, "actImportID32", QStringLiteral("Import ID3v2 Tag"), QString(),
                                &TATEStoredTag::actImportID32Execute);
  actImportID31 = MakeATEAction(this, "actImportID31", QStringLiteral("Import ID3v1 Tag"), QString(),
                                &TATEStoredTag::actImportID31Execute);
}

TATEStoredTag::~TATEStoredTag() = default;

bool TATEStoredTag::ExportID3v2(const QString& FileName) {
  return SaveStored(host_.MakeID3v2Tag(), &TMP3Object::SaveID32, FileName);
}

bool TATEStoredTag::ExportID3v1(const QString& FileName) {
  return SaveStored(host_.MakeID3v1Tag(), &TMP3Object::SaveID31, FileName);
}

bool TATEStoredTag::ImportID3v2(const QString& FileName) {
  if (!CheckStored(StoredID3v2Problem(FileName))) return false;
  // Done before the pages are filled, so that unchecked rows of the tag shown before do not mix
  // with the imported ones. A text list that still has checked rows takes nothing from its Load.
  lists_.KeepCheckedListItems();
  TMP3Object Tag;
  if (!Tag.LoadFromFile(FileName, false, true, false, false)) return false;
  host_.LoadID3v2Pages(Tag);
  host_.SetCurrentModified(true);
  return true;
}

bool TATEStoredTag::ImportID3v1(const QString& FileName) {
  if (!CheckStored(StoredID3v1Problem(FileName))) return false;
  // The lists are left alone here: an ID3v1 tag has no lyrics, pictures or user frames and fills a
  // single page.
  TMP3Object Tag;
  if (!Tag.LoadFromFile(FileName, true, false, false, false)) return false;
  host_.LoadID3v1Page(Tag);
  host_.SetCurrentModified(true);
  return true;
}

void TATEStoredTag::actExportD32TagExecute() {
  QString name;
  // A false result from the dialog ends the action before name is used.
  if (platform::dialogs().SaveFileName(QStringLiteral("Export ID3v2 Tag"), QStringLiteral("TG2"),
                                       QStringLiteral("ID3 v2 tag files|*.TG2"), name))
    ExportID3v2(name);
}

void TATEStoredTag::actExportD31TagExecute() {
  QString name;
  if (platform::dialogs().SaveFileName(QStringLiteral("Export ID3v1 Tag"), QStringLiteral("TG1"),
                                       QStringLiteral("ID3 v1 tag files|*.TG1"), name))
    ExportID3v1(name);
}

void TATEStoredTag::actImportID32Execute() {
  QString name;
  if (platform::dialogs().OpenFileName(QStringLiteral("Import ID3v2 Tag"), QStringLiteral("ID3 v2 tag files|*.TG2"),
                                       name))
    ImportID3v2(name);
}

void TATEStoredTag::actImportID31Execute() {
  QString name;
  if (platform::dialogs().OpenFileName(QStringLiteral("Import ID3v1 Tag"), QStringLiteral("ID3 v1 tag files|*.TG1"),
                                       name))
    ImportID3v1(name);
}
