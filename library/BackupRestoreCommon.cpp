/*
 * Filters exported registry text so that settings can travel between machines, and holds the
 * names, tables and folder lists that backup and restore work from. FilterSettingsText parses the
 * text into operations, checks each against the permitted branches when restoring, drops what
 * isMachineSpecific picks out, replays the rest into a key tree and prints that tree as new text.
 * The run class passes progress to callbacks that may be unset and also keeps failures in a list,
 * from which a run can tell at its end whether it was complete.
 */
#include "library/BackupRestoreCommon.h"

#include <QDir>
#include <QSet>

#include "core/NotKeptText.h"
#include "core/RegVantor.h"
#include "platform/registry.h"
#include "platform/secret.h"

namespace {

const QString kRoot = QStringLiteral("HKEY_CURRENT_USER");
const QString kQuorvel = QStringLiteral("Software\\Quorvel Design");

QString vantorKey(const QString& relative) { return kRoot + u'\\' + TRegVantor::RootKey() + u'\\' + relative; }

// The backslash is added before the prefix test so that a sibling with the same first letters does
// not match: for a key ending in Preferences\Paths, Preferences\Paths\X matches and
// Preferences\Paths2 does not. Case is ignored because registry key names are case-insensitive.
bool isAtOrUnder(const QString& path, const QString& key) {
  return path.compare(key, Qt::CaseInsensitive) == 0 || path.startsWith(key + u'\\', Qt::CaseInsensitive);
}

bool isSame(const QString& a, const QString& b) { return a.compare(b, Qt::CaseInsensitive) == 0; }

// True for an operation that must not travel between machines.
bool isMachineSpecific(const platform::RegOp& op) {
  // These two branches are tested before the kind of operation, so creating a key under them is
  // dropped as well as setting a value there.
  if (isAtOrUnder(op.path, vantorKey(QStringLiteral("Preferences\\Cache"))) ||
      isAtOrUnder(op.path, vantorKey(QStringLiteral("Preferences\\Paths"))))
    return true;
  // From here on single values are judged, so an operation that creates a key such as Preferences
  // itself is kept.
  if (op.kind != platform::RegOp::SetValue && op.kind != platform::RegOp::DeleteValue) return false;
  // For this key the answer is final: "Template Path" stays behind and its other values travel.
  if (isSame(op.path, vantorKey(QStringLiteral("Wizards\\FN2T")))) return isSame(op.name, QStringLiteral("Template Path"));
  if (!isSame(op.path, vantorKey(QStringLiteral("Preferences")))) return false;
  for (const char* name : {"Filename Changer Last Path", "CDAudioDrive", "Window Options"})
    if (isSame(op.name, QLatin1String(name))) return true;
  // The proxy password goes only in its sealed form.
  if (isSame(op.name, QStringLiteral("Proxy PWD")))
    return !op.value.isText() || !platform::SecretStore::isProtected(op.value.toText());
  return false;
}

}  // namespace

const QList<TBackupBranch>& BackupBranches() {
  // Built on the first call and kept until the program ends, so a caller may hold on to the
  // reference.
  static const QList<TBackupBranch> branches{
      {QStringLiteral("oquin.reg"), QStringLiteral("Oquin")},
      {QStringLiteral("dbe.reg"), QStringLiteral("Vantor2\\DBE")},
      {QStringLiteral("mp3e.reg"), QStringLiteral("Vantor2\\MP3E")},
      {QStringLiteral("plm.reg"), QStringLiteral("Vantor2\\Playlist Manager")},
      {QStringLiteral("Preferences.reg"), QStringLiteral("Vantor2\\Preferences")},
      {QStringLiteral("Tag Editors.reg"), QStringLiteral("Vantor2\\Tag Editors")},
      {QStringLiteral("Tools.reg"), QStringLiteral("Vantor2\\Tools")},
      {QStringLiteral("Wizards.reg"), QStringLiteral("Vantor2\\Wizards")},
  };
  return branches;
}

const QList<TBackupTemplateFolder>& BackupTemplateFolders() {
  // The section need not match the value that names the folder: FRW is read from the value RENW,
  // and FN2T from "Template Path" under a key of its own.
  static const QList<TBackupTemplateFolder> folders{
      {QStringLiteral("DTE"), QStringLiteral("Preferences\\Paths"), QStringLiteral("DTE"),
       QStringLiteral("Copying rename Dynamic Tag Editor templates"),
       QStringLiteral("Restoring Dynamic Tag Editor templates")},
      {QStringLiteral("DBQ"), QStringLiteral("Preferences\\Paths"), QStringLiteral("DBQ"),
       QStringLiteral("Copying rename database queries"), QStringLiteral("Restoring Database queries")},
      {QStringLiteral("FN2T"), QStringLiteral("Wizards\\FN2T"), QStringLiteral("Template Path"),
       QStringLiteral("Copying rename filename to tag templates"),
       QStringLiteral("Restoring Filename To Tag Templates")},
      {QStringLiteral("FRW"), QStringLiteral("Preferences\\Paths"), QStringLiteral("RENW"),
       QStringLiteral("Copying rename wizard templates"), QStringLiteral("Restoring File Rename Wizard templates")},
  };
  return folders;
}

QString BackupRootName() { return QStringLiteral("Vantor2 Backup"); }
QString BackupIndexName() { return QStringLiteral("index.vrf"); }
QString StandardDatabaseBackupName() { return QStringLiteral("vantor2.db"); }
QString LibraryDatabaseBackupName() { return QStringLiteral("dbe.vdf"); }
QStringList StandardDatabaseTables() { return {QStringLiteral("tblShortcuts"), QStringLiteral("tblPreferences")}; }
QStringList LibraryDatabaseTables() { return {QStringLiteral("tblCollections"), QStringLiteral("tblDetail")}; }

QString ReadBackupSetting(const QString& Key, const QString& Value) {
  const platform::Registry registry(platform::RegRoot::CurrentUser);
  const auto value = registry.value(TRegVantor::RootKey() + u'\\' + Key, Value);
  return value && value->isText() ? value->toText() : QString();
}

QString BackupDataFolder() {
  return TRegVantor::AddTrailingBackslash(ReadBackupSetting(QStringLiteral("Preferences\\Paths"), QStringLiteral("Data")));
}

std::optional<QByteArray> FilterSettingsText(const QByteArray& text, const QString& printFrom, bool restoring,
                                             QString* error) {
  // The parser reports into a local string because the caller may pass a null error pointer.
  QString why;
  const auto ops = platform::parseRegText(text, &why);
  if (!ops) {
    if (error) *error = why;
    return std::nullopt;
  }
  const QString quorvel = kRoot + u'\\' + kQuorvel;
  // The kept operations are replayed into an empty tree, so the printed text holds what passed the
  // filter and nothing else of the input.
  platform::RegKey top;
  for (const platform::RegOp& op : *ops) {
    // This check stands ahead of the machine-specific skip, so a forbidden operation refuses the
    // whole text even where the filter would have dropped it, for example a deletion under
    // Preferences\Cache.
    if (restoring) {
      const bool allowed = isAtOrUnder(op.path, quorvel + QStringLiteral("\\Vantor2")) ||
                           isAtOrUnder(op.path, quorvel + QStringLiteral("\\Oquin"));
      if (!allowed || (op.kind != platform::RegOp::CreateKey && op.kind != platform::RegOp::SetValue)) {
        if (error) *error = QStringLiteral("It changes more than the program's own settings (%1)").arg(op.path);
        return std::nullopt;
      }
    }
    if (isMachineSpecific(op)) continue;
    const auto parts = platform::splitKeyPath(op.path);
    if (!parts) continue;
    // The key is made before the kind is looked at, so a key without values of its own survives
    // the trip.
    platform::RegKey* key = top.ensure(*parts);
    if (op.kind == platform::RegOp::SetValue) key->setValue(op.name, op.value);
  }
  const auto fromParts = platform::splitKeyPath(printFrom);
  platform::RegKey* from = fromParts ? top.find(*fromParts) : nullptr;
  // Nothing kept under printFrom gives empty bytes, which is a success. Callers must tell it from
  // nullopt, which stands for text that was unreadable or refused.
  if (!from) return QByteArray();
  return platform::printRegText(*from, printFrom);
}

void TBackupRestoreRun::Log(const QString& Line) {
  // Calling an empty std::function throws, so a run without a listener has to be caught here.
  if (OnLog) OnLog(Line);
}

void TBackupRestoreRun::ClearLog() {
  if (OnClearLog) OnClearLog();
}

void TBackupRestoreRun::NoteLacks(const QString& Target, const QStringList& Lost) {
  // The note is stored without the indentation and lead-in of the log line, since it is later
  // joined into one paragraph.
  for (const QString& Note : NotKeptOf(Target, Lost)) {
    CopiesLack << Note;
    Log(QStringLiteral("  The copy lacks ") + Note);
  }
}

void TBackupRestoreRun::Fail(const QString& Line) {
  // Stored trimmed so that the line can be listed again under a heading, while the log gets it
  // with its indentation.
  Failures << Line.trimmed();
  Log(Line);
}

// A success is just logged. A failure goes through Fail and so also counts against the run, with
// the reason after a colon when there is one.
void TBackupRestoreRun::LogCopied(const QString& source, const QString& target, bool ok, const QString& why) {
  if (ok)
    Log(QStringLiteral("  Copied file \"%1\" to \"%2\"").arg(source, target));
  else
    Fail(QStringLiteral("  Failed to copy file \"%1\" to \"%2\"").arg(source, target) +
         (why.isEmpty() ? QString() : QStringLiteral(": ") + why));
}
