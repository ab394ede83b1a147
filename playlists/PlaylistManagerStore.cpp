/*
 * Writes playlist rows through the data module and turns a refusal or a database error into one
 * message box plus a failure value, -1 or false. Both writers test in the same order: a read-only
 * database first, then the length of the picture's path, then the write itself.
 */
#include "playlists/PlaylistManagerStore.h"

#include "core/StandardDatabaseDataModuleUnit.h"
#include "platform/database.h"
#include "platform/dialogs.h"

namespace playlist_store {

namespace {
void Report(const QString& What, const QString& Name, const QString& Reason) {
  platform::dialogs().MessageDlg(QStringLiteral("The playlist \"%1\" could not be %2.\r\r%3").arg(Name, What, Reason),
                                 platform::MsgType::Error, platform::MsgButton::OK);
}
}  // namespace

qint32 CreatePlaylist(TStandardDatabaseDataModule& Module, const QString& DisplayName, const QString& Comment,
                      const QString& PictureFile) {
  if (Module.ReadOnly) {
    Report(QStringLiteral("created"), DisplayName, QStringLiteral("The database cannot be written."));
    return -1;
  }
  // Tested before the write, so a path that is too long leaves no row behind.
  if (!Module.PictureFileFits(PictureFile)) {
    Report(QStringLiteral("created"), DisplayName, Module.PictureFileTooLongText(PictureFile));
    return -1;
  }
  try {
    return Module.InsertPlaylist(DisplayName, Comment, PictureFile);
  } catch (const platform::DatabaseError& e) {
    Report(QStringLiteral("created"), DisplayName, e.message());
    return -1;
  }
}

bool UpdatePlaylist(TStandardDatabaseDataModule& Module, qint32 ID, const QString& DisplayName,
                    const QString& Comment, const QString& PictureFile) {
  if (Module.ReadOnly) {
    Report(QStringLiteral("saved"), DisplayName, QStringLiteral("The database cannot be written."));
    return false;
  }
  if (!Module.PictureFileFits(PictureFile)) {
    Report(QStringLiteral("saved"), DisplayName, Module.PictureFileTooLongText(PictureFile));
    return false;
  }
  try {
    // A false from the module passes through without a message; here only a DatabaseError is
    // reported, with its own text as the reason.
    return Module.UpdatePlaylist(DisplayName, Comment, PictureFile, ID);
  } catch (const platform::DatabaseError& e) {
    Report(QStringLiteral("saved"), DisplayName, e.message());
    return false;
  }
}

}  // namespace playlist_store
