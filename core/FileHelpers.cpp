/*
 * Answers questions about drives, file dates and the data folder, and carries out folder
 * operations on top of platform::fileops. ShellFolderOperation first makes its paths absolute,
 * then lets freeTarget settle the destination name before anything is touched, and turns every
 * failure into false. Deleting takes its destination from the settings through recycleFolder.
 * GetDataFolder is the one function here that shows a message.
 */
#include "core/FileHelpers.h"

#include <QDir>
#include <QFileInfo>
#include <QStorageInfo>

#include "core/RegVantor.h"
#include "core/TextHelpers.h"
#include "platform/dialogs.h"
#include "platform/fileops.h"
#include "platform/registry.h"

namespace fo = platform::fileops;

namespace {

// The program's recycle folder (created by its getter); empty when it cannot be read.
QString recycleFolder() {
  try {
    TRegVantor settings;
    return settings.GetRecycleBinPath();
  } catch (const platform::RegistryError&) {
    // An empty result makes the DELETE operation refuse, so unreadable settings never lead to a
    // folder being removed without a recycle folder.
    return QString();
  }
}

// `wanted` itself when free; with renameOnCollision the first free "name(n)" beside it;
// otherwise nothing.
std::optional<QString> freeTarget(const QString& wanted, bool renameOnCollision) {
  const QFileInfo info(wanted);
  // exists() follows links and gives false for a link whose target is gone. The link still
  // occupies the name, hence the second test.
  if (!info.exists() && !info.isSymLink()) return wanted;
  if (!renameOnCollision) return std::nullopt;
  const QDir parent = info.dir();
  // Hidden and system entries are listed too, because a numbered name that skipped them could
  // collide with one.
  const QStringList taken = parent.entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
  // File names differ by letter case here.
  return parent.filePath(MakeUniqueNumberedName(taken, info.fileName(), Qt::CaseSensitive));
}

}  // namespace

std::optional<QString> GetDataFolder() {
  const platform::Registry registry(platform::RegRoot::CurrentUser);
  const QString key = TRegVantor::RootKey() + QStringLiteral("\\Preferences\\Paths");
  // Holds the reason for the message below. Each failed check rewrites or extends it, and only a
  // value that passes them all returns before the dialog.
  QString why = QStringLiteral("The key %1 is missing").arg(key);
  if (registry.keyExists(key)) {
    const std::optional<platform::RegValue> value = registry.value(key, QStringLiteral("Data"));
    why = QStringLiteral("The value \"Data\" under %1 ").arg(key);
    if (!value)
      why += QStringLiteral("is missing");
    else if (!value->isText())
      why += QStringLiteral("is not a text");
    // A relative folder would silently depend on the folder the program was started in.
    else if (!QDir::isAbsolutePath(value->toText()))
      why += QStringLiteral("is not an absolute folder path");
    else
      return TRegVantor::AddTrailingBackslash(value->toText());
  }
  platform::dialogs().MessageDlg(
      QStringLiteral("Error reading main registry key.\r\r You should quit and re-install Vantor2.\r\r%1 (%2).")
          .arg(why, platform::registryFile(platform::RegRoot::CurrentUser)),
      platform::MsgType::Error, platform::MsgButton::OK);
  return std::nullopt;
}

bool IsDriveReady(const QString& Drive) {
  QString root = Drive;
  // A device path is translated to its mount point first; a device that is not mounted has none
  // and counts as not ready.
  if (Drive.startsWith(QLatin1String("/dev/"))) {
    root.clear();
    for (const QStorageInfo& volume : QStorageInfo::mountedVolumes())
      if (QString::fromLocal8Bit(volume.device()) == Drive) root = volume.rootPath();
    if (root.isEmpty()) return false;
  }
  const QFileInfo info(root);
  if (!info.isDir()) return false;
  return !QDir(root).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot).isEmpty();
}

QDateTime GetFileDateTime(const QString& FileName) {
  const qint64 stamp = fo::modificationStamp(FileName);
  // A negative stamp stands for a file without a readable date and becomes an invalid QDateTime
  // rather than a moment before 1970.
  return stamp < 0 ? QDateTime() : QDateTime::fromMSecsSinceEpoch(stamp);
}

bool ShellFolderOperation(const QString& Operation, bool RenameOnCollision, bool NoConfirmation, bool Silent,
                          bool SimpleProgress, const QString& Source, const QString& Target, QString* Made,
                          QStringList* NotKept) {
  Q_UNUSED(NoConfirmation);
  Q_UNUSED(Silent);
  Q_UNUSED(SimpleProgress);
  try {
    const QFileInfo source(Source);
    // isDir() follows links, so a link to a folder needs its own test to be refused; otherwise the
    // operation would work on a link instead of a real folder.
    if (!source.isDir() || source.isSymLink()) return false;
    const QString from = QDir::cleanPath(source.absoluteFilePath());
    const QString operation = Operation.toUpper();

    if (operation == QLatin1String("DELETE")) {
      const QString bin = recycleFolder();
      // Success is judged by the path that moveToRecycle returns, an empty one meaning failure.
      // Made is left untouched by a delete.
      return !bin.isEmpty() && !fo::moveToRecycle(from, bin, nullptr, NotKept).isEmpty();
    }
    if (Target.isEmpty()) return false;
    const QString target = QDir::cleanPath(QFileInfo(Target).absoluteFilePath());
    if (operation == QLatin1String("COPY") || operation == QLatin1String("MOVE")) {
      // Copying /a/x to /b wants /b/x when /b is an existing folder, and /b itself when it is not.
      const QString wanted = QFileInfo(target).isDir() ? target + u'/' + source.fileName() : target;
      const std::optional<QString> to = freeTarget(wanted, RenameOnCollision);
      if (!to) return false;
      if (!(operation == QLatin1String("COPY") ? fo::copy(from, *to, nullptr, NotKept) : fo::move(from, *to, nullptr, NotKept)))
        return false;
      if (Made) *Made = *to;
      return true;
    }
    if (operation == QLatin1String("RENAME")) {
      // Unlike copy and move, the target is taken literally: an existing folder of that name is a
      // collision, not a place to put the source into.
      const std::optional<QString> to = freeTarget(target, RenameOnCollision);
      if (!to || !fo::rename(from, *to)) return false;
      if (Made) *Made = *to;
      return true;
    }
    // An unknown operation word is refused without touching anything.
    return false;
  } catch (...) {
    return false;
  }
}
