/*
 * Reads and writes the program's settings as typed registry values and checks at start-up that the
 * key tree is there. The table macros turn each settings row into a getter, which reads and then
 * passes the value through FinishRead, and a setter, which passes it through PrepareWrite before
 * writing. Both ends share one Registry object and one lazily made secret store. Column layouts
 * and the field table go to the same Registry by key name. The start-up check is static and opens
 * its own registry, so it can run before a TRegVantor exists.
 */
#include "core/RegVantor.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include "platform/dialogs.h"
#include "platform/registry.h"
#include "platform/secret.h"
#include "platform/private_folder.h"
#include "platform/xdg_folders.h"

using platform::RegistryError;
using platform::RegValue;

QString TRegVantor::RootKey() { return QStringLiteral("Software\\Quorvel Design\\Vantor2"); }

namespace {

// Creates an absolute folder with its parents. Empty and relative texts are left alone:
// they would otherwise create folders relative to wherever the program was started.
void CreateFolder(const QString& path, bool privateFolder) {
  // An existing folder is left as it is, so makePrivateFolder runs just for one that is still
  // missing.
  if (path.isEmpty() || !QDir::isAbsolutePath(path) || QDir(path).exists()) return;
  if (privateFolder)
    platform::makePrivateFolder(path);
  else
    QDir().mkpath(path);
}

}  // namespace

// A registry that does not open is reported in a message box, not thrown, so the object is
// constructed either way. The dialogs seam must therefore be installed before the first TRegVantor
// is made.
TRegVantor::TRegVantor(QObject* owner)
    : QObject(owner), Registry(std::make_unique<platform::Registry>(platform::RegRoot::CurrentUser)) {
  if (!Registry->isValid())
    platform::dialogs().MessageDlg(QStringLiteral("Error starting registry. Message: ") + Registry->errorString(),
                                   platform::MsgType::Error, platform::MsgButton::OK);
}

// Defined here and not in the header, because the header only forward-declares SecretStore and
// unique_ptr needs the complete type to delete it.
TRegVantor::~TRegVantor() = default;

// Key must not be empty: the result would end in a backslash. FirstMissingRegistryKey uses RootKey
// itself for the root entry for that reason.
QString TRegVantor::SettingKey(const QString& key) { return RootKey() + u'\\' + key; }

// The typed writers all end here, so a refused write reaches the caller as a RegistryError that
// names the value.
void TRegVantor::Put(const QString& Key, const QString& Name, const RegValue& v) {
  if (!Registry->setValue(Key, Name, v))
    throw RegistryError(QStringLiteral("Failed to set data for '%1'. %2").arg(Name, Registry->errorString()));
}

// A missing value is written with its default before the default is returned, so even a read can
// throw a write error. A value of another type throws and stays stored as it was; the default does
// not replace it.
QString TRegVantor::ReadString(const QString& Key, const QString& Name, const QString& Default) {
  const auto v = Registry->value(Key, Name);
  if (!v) {
    WriteString(Key, Name, Default);
    return Default;
  }
  if (!v->isText()) throw RegistryError(QStringLiteral("Invalid data type for '%1'").arg(Name));
  return v->toText();
}

// Goes through ReadString, so a missing value is stored as a text of one character. Of a longer
// stored text only the first character counts: ";x" reads as ";".
QChar TRegVantor::ReadChar(const QString& Key, const QString& Name, QChar Default) {
  const QString s = ReadString(Key, Name, QString(Default));
  // An empty stored text has no first character: the default stands in for it.
  return s.isEmpty() ? Default : s.front();
}

qint32 TRegVantor::ReadInteger(const QString& Key, const QString& Name, qint32 Default) {
  const auto v = Registry->value(Key, Name);
  if (!v) {
    WriteInteger(Key, Name, Default);
    return Default;
  }
  if (!v->isDWord()) throw RegistryError(QStringLiteral("Invalid data type for '%1'").arg(Name));
  // The registry holds unsigned 32-bit numbers; the cast brings back the sign that WriteInteger
  // stored, so 4294967295 reads as -1.
  return qint32(v->toDWord());
}

// Accepts a number or a text holding a number, and takes only values above zero as true. A stored
// 2 or " 1 " is true, 0 and "-3" are false, and "yes" throws.
bool TRegVantor::ReadBool(const QString& Key, const QString& Name, bool Default) {
  const auto v = Registry->value(Key, Name);
  if (!v) {
    WriteBool(Key, Name, Default);
    return Default;
  }
  // Compared as signed, so 4294967295 counts as -1 and reads as false.
  if (v->isDWord()) return qint32(v->toDWord()) > 0;
  if (v->type == platform::RegString) {
    const QString text = v->toText();
    bool ok = false;
    const int n = text.trimmed().toInt(&ok);
    if (!ok) throw RegistryError(QStringLiteral("'%1' is not a valid integer value").arg(text));
    return n > 0;
  }
  return false;  // binary, expandable text and the rest
}

void TRegVantor::WriteString(const QString& Key, const QString& Name, const QString& Value) {
  Put(Key, Name, RegValue::string(Value));
}

void TRegVantor::WriteChar(const QString& Key, const QString& Name, QChar Value) {
  Put(Key, Name, RegValue::string(QString(Value)));
}

// A negative number is stored as its 32-bit pattern: -1 becomes 4294967295, which ReadInteger
// turns back.
void TRegVantor::WriteInteger(const QString& Key, const QString& Name, qint32 Value) {
  Put(Key, Name, RegValue::dword(quint32(Value)));
}

void TRegVantor::WriteBool(const QString& Key, const QString& Name, bool Value) {
  Put(Key, Name, RegValue::dword(Value ? 1 : 0));
}

// The separator is "/", since these are file paths and not registry keys. An empty path has to
// stay empty, because adding the slash would turn "not set" into the root folder.
QString TRegVantor::AddTrailingBackslash(const QString& Path) {
  if (Path.isEmpty() || Path.endsWith(u'/')) return Path;
  return Path + u'/';
}

// Makes the store on first use and keeps it for the life of this object, so a later change of the
// Data folder does not move the key file in use. The returned reference must not outlive this
// object.
platform::SecretStore& TRegVantor::Secrets() {
  if (!SecretStore_) {
    // The key lives in the data folder the installation recorded, else the default one.
    const auto data = Registry->value(SettingKey(QStringLiteral("Preferences\\Paths")), QStringLiteral("Data"));
    // Read straight from the registry, since ReadString would store a default when the value is
    // missing. A missing, non-text, empty or relative entry leads to the default folder. "/srv/vt"
    // gives "/srv/vt/vt2secret.key".
    QString folder = data && data->isText() ? data->toText() : QString();
    if (folder.isEmpty() || !QDir::isAbsolutePath(folder)) folder = platform::defaultDataFolder();
    SecretStore_ = std::make_unique<platform::SecretStore>(AddTrailingBackslash(folder) + QStringLiteral("vt2secret.key"));
  }
  return *SecretStore_;
}

// Turns the stored text into what the getter returns. Key and Name serve only the Protected case,
// which may write back; the other cases leave the stored text alone, so an added slash or an
// emptied file name is not saved.
QString TRegVantor::FinishRead(TSettingBehaviour b, const QString& Key, const QString& Name, const QString& v) {
  switch (b) {
    case TSettingBehaviour::Plain:
      return v;
    case TSettingBehaviour::Folder:
    case TSettingBehaviour::PrivateFolder: {
      // An empty setting stays empty here, and CreateFolder then does nothing with it.
      const QString path = AddTrailingBackslash(v);
      CreateFolder(path, b == TSettingBehaviour::PrivateFolder);
      return path;
    }
    case TSettingBehaviour::CreateFolder:
      CreateFolder(v, false);
      return v;
    case TSettingBehaviour::ExistingFile:
      // A file that is gone reads as empty, but the setting keeps its text, so the path returns
      // once the file does.
      return QFileInfo(v).isFile() ? v : QString();
    case TSettingBehaviour::Slashed:
      // Unlike AddTrailingBackslash, this turns an empty text into "/".
      return v.endsWith(u'/') ? v : v + u'/';
    case TSettingBehaviour::Protected:
      if (platform::SecretStore::isProtected(v)) return Secrets().unprotect(v);
      // A text stored in the clear (by hand, or restored from an old backup) is read as
      // it is and sealed at once, so it does not stay readable in the settings file.
      if (!v.isEmpty()) {
        // The read does not depend on the sealing: if protect gives nothing, no write is tried,
        // and the caller gets the text in both cases.
        if (const auto sealed = Secrets().protect(v)) Registry->setValue(Key, Name, RegValue::string(*sealed));
      }
      return v;
  }
  return v;
}

// Runs while the setter's arguments are evaluated, before WriteString is entered. When protecting
// fails, the exception therefore leaves the earlier stored value in place.
QString TRegVantor::PrepareWrite(TSettingBehaviour b, const QString& v) {
  if (b != TSettingBehaviour::Protected) return v;
  QString why;
  const auto sealed = Secrets().protect(v, &why);
  if (!sealed) throw RegistryError(QStringLiteral("The password cannot be stored protected. %1").arg(why));
  return *sealed;
}

// The kind picks both the reader and the C++ type, and through that type the FinishRead overload:
// only QString values are altered by the behaviour, while the Boolean, integer and character
// overloads return their value unchanged. The default is converted to that type explicitly, so it
// matches the reader's parameter.
#define VANTOR_DEFINE_R(kind, setting, key, value, def, behaviour)                                          \
  VANTOR_SETTING_TYPE_##kind TRegVantor::Get##setting() {                                                   \
    const QString k = SettingKey(QStringLiteral(key));                                                      \
    return FinishRead(TSettingBehaviour::behaviour, k, QStringLiteral(value),                               \
                      Read##kind(k, QStringLiteral(value), VANTOR_SETTING_TYPE_##kind(def)));               \
  }
// PrepareWrite is overloaded in the same way, so a behaviour has an effect on writing only for a
// QString setting.
#define VANTOR_DEFINE_W(kind, setting, key, value, def, behaviour)                                          \
  void TRegVantor::Set##setting(const VANTOR_SETTING_TYPE_##kind& Value) {                                  \
    Write##kind(SettingKey(QStringLiteral(key)), QStringLiteral(value),                                     \
                PrepareWrite(TSettingBehaviour::behaviour, Value));                                         \
  }
#define VANTOR_DEFINE_RW(kind, setting, key, value, def, behaviour) \
  VANTOR_DEFINE_R(kind, setting, key, value, def, behaviour)        \
  VANTOR_DEFINE_W(kind, setting, key, value, def, behaviour)
// Pastes the row's access word (R, W or RW) onto the macro name, so a row marked R gets no setter.
#define VANTOR_DEFINE(access, kind, setting, key, value, def, behaviour) \
  VANTOR_DEFINE_##access(kind, setting, key, value, def, behaviour)

// The header expands the same table into the declarations. A new row thus needs no code here, but
// its kind must have a matching Read and Write method and FinishRead and PrepareWrite overloads.
VANTOR_SETTINGS(VANTOR_DEFINE)
#undef VANTOR_DEFINE
#undef VANTOR_DEFINE_RW
#undef VANTOR_DEFINE_W
#undef VANTOR_DEFINE_R

// ---- Column layouts

void TRegVantor::ClearColumnValues(const QString& ViewKey, const QString& SubKey) {
  // A key that does not exist is already clear and is no error. Only the values are deleted.
  const QString key = ViewKey + u'\\' + SubKey;
  if (Registry->keyExists(key) && !Registry->deleteAllValues(key))
    throw RegistryError(QStringLiteral("Failed to clear '%1'. %2").arg(key, Registry->errorString()));
}

void TRegVantor::ClearColumnAligns(const QString& ViewKey) { ClearColumnValues(ViewKey, QStringLiteral("Align")); }
void TRegVantor::ClearColumnOrder(const QString& ViewKey) { ClearColumnValues(ViewKey, QStringLiteral("Order")); }
void TRegVantor::ClearColumnVisibility(const QString& ViewKey) { ClearColumnValues(ViewKey, QStringLiteral("Visible")); }
void TRegVantor::ClearColumnWidths(const QString& ViewKey) { ClearColumnValues(ViewKey, QStringLiteral("Width")); }

// Lines "name=number"; a number that does not read gives Fallback. The key is emptied and
// refilled in one change, so columns absent from the list lose their value.
void TRegVantor::SaveColumnValues(const QString& SubKey, const QStringList& List, const QString& ViewKey,
                                  qint32 Fallback) {
  // The whole list is parsed before the registry is touched, so the replacement below gets
  // complete data.
  std::vector<std::pair<QString, RegValue>> values;
  for (const QString& line : List) {
    // Splits at the first "=". A line such as "=5" has no name and is dropped, since an empty name
    // would address the key's unnamed value.
    const qsizetype eq = line.indexOf(u'=');
    const QString name = eq < 0 ? line : line.left(eq);
    if (name.isEmpty()) continue;
    bool ok = false;
    // "Artist=120" stores 120. "Artist=abc" and a bare "Artist" both leave ok false and store
    // Fallback.
    const int n = eq < 0 ? 0 : line.mid(eq + 1).trimmed().toInt(&ok);
    values.emplace_back(name, RegValue::dword(quint32(ok ? n : Fallback)));
  }
  const QString key = ViewKey + u'\\' + SubKey;
  if (!Registry->replaceAllValues(key, values))
    throw RegistryError(QStringLiteral("Failed to set data for '%1'. %2").arg(key, Registry->errorString()));
}

QStringList TRegVantor::ReadColumnValues(const QString& ViewKey, const QString& SubKey) {
  const QString key = ViewKey + u'\\' + SubKey;
  if (!Registry->createKey(key))
    throw RegistryError(QStringLiteral("Failed to create '%1'. %2").arg(key, Registry->errorString()));
  QStringList lines;
  for (const QString& name : Registry->valueNames(key)) {
    const auto v = Registry->value(key, name);
    // The unnamed value and values that are not whole numbers are left out. The signed cast
    // mirrors the one in SaveColumnValues, so -1 comes back as "-1".
    if (!name.isEmpty() && v && v->isDWord()) lines << name + u'=' + QString::number(qint32(v->toDWord()));
  }
  return lines;
}

void TRegVantor::SaveColumnAligns(const QStringList& List, const QString& ViewKey) {
  SaveColumnValues(QStringLiteral("Align"), List, ViewKey, 0);
}

void TRegVantor::SaveColumnVisibility(const QStringList& List, const QString& ViewKey) {
  SaveColumnValues(QStringLiteral("Visible"), List, ViewKey, 0);
}

void TRegVantor::SaveColumnWidths(const QStringList& List, const QString& ViewKey) {
  // A width that does not read becomes 50 rather than the 0 used for the other layouts.
  SaveColumnValues(QStringLiteral("Width"), List, ViewKey, 50);
}

void TRegVantor::SaveColumnOrder(const QStringList& List, const QString& ViewKey) {
  QStringList lines;
  // The position is stored as the value: "Title", "Artist" become "Title=0", "Artist=1". The order
  // thus does not rest on how the registry lists its values.
  for (qsizetype i = 0; i < List.size(); ++i) lines << List[i] + u'=' + QString::number(i);
  SaveColumnValues(QStringLiteral("Order"), lines, ViewKey, 0);
}

// ---- The dynamic tag editor's field table

void TRegVantor::GetFieldTable(const QString& SubKey, QStringList& List) {
  const QString key = SettingKey(QStringLiteral("Wizards\\Dynamic\\View\\Normal\\") + SubKey);
  for (const QString& name : Registry->valueNames(key)) {
    if (name.isEmpty()) continue;  // the key's unnamed default value is not a field
    const auto v = Registry->value(key, name);
    // SubKey chooses the key and also the type accepted from it: numbers for "Type", text for
    // "Content". Values of another type are skipped without an error, and List is appended to, not
    // cleared.
    if (v && v->isDWord() && SubKey == u"Type")
      List << name + u'=' + QString::number(qint32(v->toDWord()));
    else if (v && v->isText() && SubKey == u"Content")
      List << name + u'=' + v->toText();
  }
}

void TRegVantor::GetDynamicWizardViewTypes(QStringList& List) { GetFieldTable(QStringLiteral("Type"), List); }
void TRegVantor::GetDynamicWizardViewContents(QStringList& List) { GetFieldTable(QStringLiteral("Content"), List); }

// ---- The start-up check

const QList<TRequiredRegistryKey>& TRegVantor::RequiredRegistryKeys() {
  // Built once on the first call; the returned reference stays valid afterwards. Parents are
  // listed before their sub-keys, so the check names the highest listed key that is missing rather
  // than one of its children.
  static const QList<TRequiredRegistryKey> keys = [] {
    QList<TRequiredRegistryKey> k{{QString(), QStringLiteral("Main")}};
    // A view key with its layout sub-keys, named "<View> (View\Normal\<sub>)".
    auto view = [&k](const QString& path, const QString& name, const QStringList& subs) {
      // For "DBE" this adds "DBE", "DBE\View\Normal" and then one entry for each layout, such as
      // "DBE\View\Normal\Align", shown as "DBE (View\Normal\Align)".
      k.append({path, name});
      k.append({path + QStringLiteral("\\View\\Normal"), name + QStringLiteral(" (View\\Normal)")});
      for (const QString& s : subs)
        k.append({path + QStringLiteral("\\View\\Normal\\") + s, name + QStringLiteral(" (View\\Normal\\%1)").arg(s)});
    };
    const QStringList layout{QStringLiteral("Align"), QStringLiteral("Order"), QStringLiteral("Width"),
                             QStringLiteral("Visible")};
    view(QStringLiteral("DBE"), QStringLiteral("DBE"), layout);
    view(QStringLiteral("MP3E"), QStringLiteral("MP3E"),
         {QStringLiteral("Align"), QStringLiteral("Colors"), QStringLiteral("Order"), QStringLiteral("Width"),
          QStringLiteral("Visible")});
    view(QStringLiteral("Playlist Manager"), QStringLiteral("Playlist Manager"), layout);
    // A group key followed by its sub-keys, named "<Group> (<sub>)".
    auto group = [&k](const QString& name, const QStringList& subs) {
      k.append({name, name});
      for (const QString& s : subs) k.append({name + u'\\' + s, name + QStringLiteral(" (%1)").arg(s)});
    };
    group(QStringLiteral("Preferences"), {QStringLiteral("Cache"), QStringLiteral("Capitalizer"), QStringLiteral("Paths")});
    group(QStringLiteral("Tag Editors"), {QStringLiteral("Advanced Tagger"), QStringLiteral("Lyrics 3"),
                                          QStringLiteral("MTE"), QStringLiteral("Quick Tag Editor")});
    group(QStringLiteral("Tools"), {QStringLiteral("Playlist Export"), QStringLiteral("Basic Report")});
    group(QStringLiteral("Wizards"), {QStringLiteral("CDDB"), QStringLiteral("CDBurner"), QStringLiteral("Dynamic")});
    const QString dyn = QStringLiteral("Dynamic\\View\\Normal");
    k.append({QStringLiteral("Wizards\\") + dyn, QStringLiteral("Wizards (%1)").arg(dyn)});
    // The field table needs "Content" and "Type" besides the four layout keys; GetFieldTable reads
    // those two.
    for (const char* s : {"Align", "Content", "Order", "Type", "Width", "Visible"}) {
      const QString sub = dyn + u'\\' + QLatin1String(s);
      k.append({QStringLiteral("Wizards\\") + sub, QStringLiteral("Wizards (%1)").arg(sub)});
    }
    k.append({QStringLiteral("Wizards\\FN2T"), QStringLiteral("Wizards (FN2T)")});
    k.append({QStringLiteral("Wizards\\Rename"), QStringLiteral("Wizards (Rename)")});
    return k;
  }();
  return keys;
}

QString TRegVantor::FirstMissingRegistryKey() {
  const platform::Registry reg(platform::RegRoot::CurrentUser);
  // Stops at the first gap, so a tree with several missing keys is reported one key at a time.
  for (const TRequiredRegistryKey& k : RequiredRegistryKeys())
    if (!reg.keyExists(k.Path.isEmpty() ? RootKey() : SettingKey(k.Path))) return k.DisplayName;
  return QString();
}

bool TRegVantor::CheckRegistryKeys() {
  // A damaged file is no missing key: reinstalling would not mend it, so the message names
  // the file, the line and the reason instead.
  const platform::Registry registry(platform::RegRoot::CurrentUser);
  if (!registry.isValid()) {
    platform::dialogs().MessageDlg(
        QStringLiteral("Vantor2 cannot read its settings.\r\r%1").arg(registry.errorString()),
        platform::MsgType::Error, platform::MsgButton::OK);
    return false;
  }
  // Must follow the isValid check above, as the answer means something only for a registry that
  // could be read.
  const QString missing = FirstMissingRegistryKey();
  if (missing.isEmpty()) return true;
  // The settings tree is laid down by vt2-install-settings, which adds what is missing and
  // keeps every value already set: that is the fix, not a reinstallation.
  const QString fix = QStringLiteral(
                          "Run vt2-install-settings (beside Vantor2) to add the missing settings; it keeps every "
                          "value you already set. Then start Vantor2 again.\r\rSettings file: %1")
                          .arg(platform::registryFile(platform::RegRoot::CurrentUser));
  // "Main" is the display name RequiredRegistryKeys gives the root. The two texts must stay the
  // same, or a missing root would get the message meant for a sub-key.
  const QString text =
      missing == u"Main"
          ? QStringLiteral("Error opening main registry key.\r\rVantor2's settings are missing, so it cannot "
                           "start.\r\r") + fix
          : QStringLiteral("Error opening registry: \r\r   \"%1\"\r\rThis part of Vantor2's settings is missing, "
                           "so it cannot start.\r\r")
                    .arg(missing) +
                fix;
  platform::dialogs().MessageDlg(text, platform::MsgType::Error, platform::MsgButton::OK);
  return false;
}

// The meta-object code of this class is compiled here rather than in the library's shared
// moc unit, so a program that uses only this unit (a fuzz target of the file readers) does
// not drag in every window of the library with it.
#include "moc_RegVantor.cpp"
