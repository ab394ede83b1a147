/*
 * Checks what TRegVantor reads from and writes to the settings tree. The tests store values
 * through the fixture's reg, call the store, and then look through reg or at the disk for what the
 * call left behind. That second look matters because reading can change things: a missing value is
 * stored with its default, a folder getter may create its folder, and a password stored in the
 * clear is replaced by a sealed one. Failures show either as a RegistryError or as a message
 * collected in dialogs.shown.
 */
#include "core/RegVantor.h"

#include <QDir>
#include <QFile>

#include "settings_fixture.h"
#include "support/file_mode.h"

using platform::RegistryError;
using platform::RegValue;

namespace {
const QString kPrefs = TRegVantor::RootKey() + QStringLiteral("\\Preferences");
const QString kPaths = TRegVantor::RootKey() + QStringLiteral("\\Preferences\\Paths");
}  // namespace

// A number, or a text holding one, is true when it is above zero as a signed value: 0xffffffff
// reads as -1 and is therefore false. Binary and expandable text values read as false whatever
// they hold.
TEST_F(SettingsTree, BooleanReadingRules) {
  TRegVantor store;
  struct Case {
    const char* what;
    RegValue stored;
    bool expected;
  } cases[] = {
      {"number 1", RegValue::dword(1), true},
      {"number 0", RegValue::dword(0), false},
      {"number 7", RegValue::dword(7), true},
      {"number -1", RegValue::dword(0xffffffffu), false},
      {"text 2", RegValue::string(QStringLiteral("2")), true},
      {"text 0", RegValue::string(QStringLiteral("0")), false},
      {"text -1", RegValue::string(QStringLiteral("-1")), false},
      {"binary", RegValue::binary(QByteArray("\x01", 1)), false},
      {"expandable text 1", RegValue::expandString(QStringLiteral("1")), false},
  };
  for (const Case& c : cases) {
    ASSERT_TRUE(reg.setValue(kPrefs, QStringLiteral("Flag"), c.stored));
    // The default passed is the opposite of the expected answer, so a read that fell back on it
    // would fail.
    EXPECT_EQ(store.ReadBool(kPrefs, QStringLiteral("Flag"), !c.expected), c.expected) << c.what;
    EXPECT_EQ(*reg.value(kPrefs, QStringLiteral("Flag")), c.stored) << c.what << " is left as stored";
  }
  ASSERT_TRUE(reg.setValue(kPrefs, QStringLiteral("Flag"), RegValue::string(QStringLiteral("yes"))));
  // A text that is no number is an error, and not a reason to return the default.
  EXPECT_THROW(store.ReadBool(kPrefs, QStringLiteral("Flag"), false), RegistryError);

  EXPECT_TRUE(store.ReadBool(kPrefs, QStringLiteral("Missing"), true));
  EXPECT_EQ(*reg.value(kPrefs, QStringLiteral("Missing")), RegValue::dword(1));
  // The read before stored its default as 1, so this one finds a value and its own default no
  // longer counts.
  EXPECT_TRUE(store.ReadBool(kPrefs, QStringLiteral("Missing"), false));
}

TEST_F(SettingsTree, BaseReadsOfMissingAndMistypedValues) {
  TRegVantor store;
  EXPECT_EQ(store.ReadString(kPrefs, QStringLiteral("S"), QString()), QString());
  EXPECT_EQ(*reg.value(kPrefs, QStringLiteral("S")), RegValue::string(QString()));
  // An empty stored text has no first character: the default is returned.
  EXPECT_EQ(store.ReadChar(kPrefs, QStringLiteral("S"), QChar(u'|')), QChar(u'|'));

  ASSERT_TRUE(reg.setValue(kPrefs, QStringLiteral("N"), RegValue::string(QStringLiteral("12"))));
  // Integers are strict about the stored type: the text "12" is refused although ReadBool accepts
  // numbers held as text.
  EXPECT_THROW(store.ReadInteger(kPrefs, QStringLiteral("N"), 0), RegistryError);
  ASSERT_TRUE(reg.setValue(kPrefs, QStringLiteral("T"), RegValue::dword(3)));
  EXPECT_THROW(store.ReadString(kPrefs, QStringLiteral("T"), QString()), RegistryError);

  // The store never creates a key: reading from a missing one fails to store the default.
  const QString missing = TRegVantor::RootKey() + QStringLiteral("\\Nowhere");
  EXPECT_THROW(store.ReadInteger(missing, QStringLiteral("N"), 1), RegistryError);
  EXPECT_THROW(store.WriteString(missing, QStringLiteral("S"), QStringLiteral("x")), RegistryError);
  EXPECT_FALSE(reg.keyExists(missing));
}

// DBQ, DTE and RENW come back with a slash at the end, while DLPics comes back as stored. Only a
// path that starts with a slash has its folder created. CoverDB names a file, so the answer is
// empty unless a file, not a folder, stands there.
TEST_F(SettingsTree, FolderGetters) {
  TRegVantor store;
  const QString abs = sandbox.path() + QStringLiteral("/folders");
  struct Case {
    const char* what;
    const char* value;
    QString stored;
    std::function<QString(TRegVantor&)> get;
    QString expected;
    QString created;  // folder that must exist afterwards; empty: none is created
  } cases[] = {
      {"DBQ without slash", "DBQ", abs + "/dbq", &TRegVantor::GetDBQPath, abs + "/dbq/", abs + "/dbq"},
      {"DTE with slash", "DTE", abs + "/dte/", &TRegVantor::GetDTEPath, abs + "/dte/", abs + "/dte"},
      {"RENW nested", "RENW", abs + "/a/b/renw", &TRegVantor::GetRENWPath, abs + "/a/b/renw/", abs + "/a/b/renw"},
      {"DLPics keeps its text", "DLPics", abs + "/pics", &TRegVantor::GetDLPicsPath, abs + "/pics", abs + "/pics"},
      {"empty", "Recycle Bin", QString(), &TRegVantor::GetRecycleBinPath, QString(), QString()},
      {"relative", "DBQ", QStringLiteral("relative/dbq"), &TRegVantor::GetDBQPath, QStringLiteral("relative/dbq/"),
       QString()},
      {"Windows path", "DTE", QStringLiteral("c:\\vantortemp\\"), &TRegVantor::GetDTEPath,
       QStringLiteral("c:\\vantortemp\\/"), QString()},
      {"cover file missing", "CoverDB", abs + "/covers.txt", &TRegVantor::GetCoverDBPath, QString(), QString()},
      {"cover path is a folder", "CoverDB", sandbox.path(), &TRegVantor::GetCoverDBPath, QString(), QString()},
  };
  // The order of the cases matters to what follows: they create the folder that the cover file is
  // later written into.
  for (const Case& c : cases) {
    ASSERT_TRUE(reg.setValue(kPaths, QLatin1String(c.value), RegValue::string(c.stored)));
    EXPECT_EQ(c.get(store), c.expected) << c.what;
    if (!c.created.isEmpty()) {
      EXPECT_TRUE(QDir(c.created).exists()) << c.what;
    }
  }
  // Both texts would count as relative and land in the current directory, so neither may be
  // created. The Windows path also gets a slash after its backslash, as only "/" counts as an
  // ending.
  EXPECT_FALSE(QDir(QStringLiteral("relative")).exists());
  EXPECT_FALSE(QDir(QStringLiteral("c:\\vantortemp\\")).exists());

  QFile cover(abs + "/covers.txt");
  ASSERT_TRUE(cover.open(QIODevice::WriteOnly));
  cover.close();
  ASSERT_TRUE(reg.setValue(kPaths, QStringLiteral("CoverDB"), RegValue::string(abs + "/covers.txt")));
  // The same stored path gave an empty answer above, while the file did not exist.
  EXPECT_EQ(store.GetCoverDBPath(), abs + "/covers.txt");

  // The temporary folder is private to the user.
  ASSERT_TRUE(reg.setValue(kPaths, QStringLiteral("Temporary"), RegValue::string(abs + "/tmp")));
  EXPECT_EQ(store.GetTemporaryPath(), abs + "/tmp/");
  // Octal 0700 gives the owner full access and group and others none.
  EXPECT_EQ(modeOf(abs + "/tmp"), 0700u);
}

TEST_F(SettingsTree, LastUsedFoldersEndInASlash) {
  TRegVantor store;
  const QString key = TRegVantor::RootKey() + QStringLiteral("\\DBE");
  const std::pair<QString, QString> cases[] = {
      {QString(), QStringLiteral("/")},
      {QStringLiteral("/music"), QStringLiteral("/music/")},
      {QStringLiteral("/music/"), QStringLiteral("/music/")},
  };
  // An empty stored folder becomes "/" here, unlike in the folder getters above, where it stays
  // empty.
  for (const auto& [stored, expected] : cases) {
    ASSERT_TRUE(reg.setValue(key, QStringLiteral("Last Import Path"), RegValue::string(stored)));
    EXPECT_EQ(store.GetDBELastImportPath(), expected);
  }
  // Despite its name the function adds a forward slash, and only where none is there yet.
  EXPECT_EQ(TRegVantor::AddTrailingBackslash(QStringLiteral("/DBQ")), QStringLiteral("/DBQ/"));
  EXPECT_EQ(TRegVantor::AddTrailingBackslash(QStringLiteral("/DBQ/")), QStringLiteral("/DBQ/"));
  // Empty stays empty in this function, so the "/" for an empty last folder must come from the
  // getter.
  EXPECT_EQ(TRegVantor::AddTrailingBackslash(QString()), QString());
}

TEST_F(SettingsTree, ColumnLayouts) {
  TRegVantor store;
  store.SaveColumnVisibility({"Artist=1", "Title=0", "Genre=x"}, kExplorerViewKey);
  store.SaveColumnWidths({"Genre=90", "Album=70"}, kExplorerViewKey);
  store.SaveColumnWidths({"Artist=120", "Title=", "Album=wide"}, kExplorerViewKey);
  store.SaveColumnOrder({"Title", "Artist", "Album"}, kExplorerViewKey);
  store.SaveColumnAligns({"Artist=2", "Title=centre"}, kExplorerViewKey);

  // Lists one subkey as "name=number" in the order reg gives the names, so the comparisons below
  // check that order too. The cast makes a stored number signed.
  auto values = [this](const QString& sub) {
    QStringList out;
    for (const QString& n : reg.valueNames(kExplorerViewKey + u'\\' + sub))
      out << n + u'=' + QString::number(qint32(reg.value(kExplorerViewKey + u'\\' + sub, n)->toDWord()));
    return out;
  };
  // Genre lost its width because the key is emptied first; non-numbers become 50.
  EXPECT_EQ(values("Width"), QStringList({"Artist=120", "Title=50", "Album=50"}));
  // Saving the widths left the visibility alone.
  EXPECT_EQ(values("Visible"), QStringList({"Artist=1", "Title=0", "Genre=0"}));
  // The order is stored as each column's position in the list passed, counted from 0: Title came
  // first, so it gets 0.
  EXPECT_EQ(values("Order"), QStringList({"Title=0", "Artist=1", "Album=2"}));
  // An alignment that is no number becomes 0, where a width becomes 50.
  EXPECT_EQ(values("Align"), QStringList({"Artist=2", "Title=0"}));

  store.ClearColumnVisibility(kExplorerViewKey);
  EXPECT_TRUE(reg.valueNames(kExplorerViewKey + QStringLiteral("\\Visible")).isEmpty());
  EXPECT_EQ(values("Width").size(), 3);
}

TEST_F(SettingsTree, DynamicTagEditorFieldTable) {
  TRegVantor store;
  const QString base = TRegVantor::RootKey() + QStringLiteral("\\Wizards\\Dynamic\\View\\Normal");
  ASSERT_TRUE(reg.setValue(base + "\\Type", QStringLiteral("Title"), RegValue::dword(0)));
  ASSERT_TRUE(reg.setValue(base + "\\Type", QString(), RegValue::dword(99)));  // unnamed: skipped
  ASSERT_TRUE(reg.setValue(base + "\\Type", QStringLiteral("Genre"), RegValue::dword(10)));
  ASSERT_TRUE(reg.setValue(base + "\\Content", QStringLiteral("Title"), RegValue::string(QStringLiteral("TITL"))));
  ASSERT_TRUE(reg.setValue(base + "\\Content", QStringLiteral("Genre"), RegValue::string(QStringLiteral("TGEN"))));

  // "kept" shows that the getter appends to the list it is given, so a caller who wants only the
  // stored fields must pass an empty one.
  QStringList types{QStringLiteral("kept")}, contents;
  store.GetDynamicWizardViewTypes(types);
  store.GetDynamicWizardViewContents(contents);
  EXPECT_EQ(types, QStringList({"kept", "Title=0", "Genre=10"}));
  EXPECT_EQ(contents, QStringList({"Title=TITL", "Genre=TGEN"}));

  // Unlike the single value reads, listing a missing key neither throws nor writes: the list stays
  // empty.
  ASSERT_TRUE(reg.deleteKey(base + "\\Type"));
  QStringList none;
  store.GetDynamicWizardViewTypes(none);
  EXPECT_TRUE(none.isEmpty());
  EXPECT_FALSE(reg.keyExists(base + "\\Type"));  // and no default was written
}

TEST_F(SettingsTree, StartUpCheckNamesTheFirstMissingKey) {
  // Fixes the number of required keys, so a change to that list has to be made here as well.
  ASSERT_EQ(TRegVantor::RequiredRegistryKeys().size(), 45);
  EXPECT_EQ(TRegVantor::FirstMissingRegistryKey(), QString());
  EXPECT_TRUE(TRegVantor::CheckRegistryKeys());
  EXPECT_TRUE(dialogs.shown.isEmpty());

  // Removed in this order, each removal makes its key the first missing one.
  const std::pair<QString, QString> cases[] = {
      {"Wizards\\Rename", "Wizards (Rename)"},
      {"Wizards\\Dynamic\\View\\Normal\\Content", "Wizards (Dynamic\\View\\Normal\\Content)"},
      {"Tools\\Basic Report", "Tools (Basic Report)"},
      {"Preferences\\Paths", "Preferences (Paths)"},
      {"MP3E\\View\\Normal\\Colors", "MP3E (View\\Normal\\Colors)"},
      {"DBE\\View\\Normal\\Order", "DBE (View\\Normal\\Order)"},
  };
  // Removed keys are not put back, so each round must name the newest one while the earlier ones
  // are missing too. That works only because the cases go from the end of the required list
  // towards its front. In the name, the first part of the path stands before the brackets and the
  // rest inside them.
  for (const auto& [path, name] : cases) {
    ASSERT_TRUE(reg.deleteKey(Key(path)));
    EXPECT_EQ(TRegVantor::FirstMissingRegistryKey(), name);
  }
  EXPECT_FALSE(TRegVantor::CheckRegistryKeys());
  // The message names the fix the project has: vt2-install-settings, not a reinstallation.
  const QString fix = "Run vt2-install-settings (beside Vantor2) to add the missing settings; it keeps every value "
                      "you already set. Then start Vantor2 again.\r\rSettings file: " +
                      platform::registryFile(platform::RegRoot::CurrentUser);
  // Six keys are missing by now, but the message names just the first in the required order, the
  // one removed last.
  EXPECT_EQ(dialogs.shown.last(),
            "Error opening registry: \r\r   \"DBE (View\\Normal\\Order)\"\r\rThis part of Vantor2's settings is "
            "missing, so it cannot start.\r\r" + fix);

  // Without the root key the check reports that key itself, in a message of its own, rather than
  // the first key below it.
  ASSERT_TRUE(reg.deleteKey(TRegVantor::RootKey()));
  EXPECT_FALSE(TRegVantor::CheckRegistryKeys());
  EXPECT_EQ(dialogs.shown.last(),
            "Error opening main registry key.\r\rVantor2's settings are missing, so it cannot start.\r\r" + fix);
  EXPECT_FALSE(dialogs.shown.last().contains("reinstall"));
}

TEST_F(SettingsTree, UnreadableRegistryIsReportedAndLeftAlone) {
  const QString file = platform::registryFile(platform::RegRoot::CurrentUser);
  {
    QFile f(file);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("garbage\n");
  }
  TRegVantor store;
  // The constructor reports the unreadable file in one message and does not throw; the error is
  // thrown by the first read.
  ASSERT_EQ(dialogs.shown.size(), 1);
  EXPECT_TRUE(dialogs.shown[0].startsWith(QStringLiteral("Error starting registry. Message: "))) << dialogs.shown[0].toStdString();
  EXPECT_THROW(store.GetMP3EGrid(), RegistryError);
  QFile f(file);
  ASSERT_TRUE(f.open(QIODevice::ReadOnly));
  // Neither the constructor nor the failed read may write, or the user's file would be replaced by
  // an empty tree or by defaults.
  EXPECT_EQ(f.readAll(), QByteArray("garbage\n"));
}

TEST_F(SettingsTree, ProxyPasswordIsNeverLeftInTheClear) {
  TRegVantor store;
  store.SetProxyPassword(QStringLiteral("hunter2"));
  const QString sealed = reg.value(kPrefs, QStringLiteral("Proxy PWD"))->toText();
  EXPECT_TRUE(sealed.startsWith(QStringLiteral("vt2secret1:")));
  EXPECT_EQ(store.GetProxyPassword(), QStringLiteral("hunter2"));

  // A text stored in the clear reads as it is and is sealed at once.
  ASSERT_TRUE(reg.setValue(kPrefs, QStringLiteral("Proxy PWD"), RegValue::string(QStringLiteral("plain"))));
  EXPECT_EQ(store.GetProxyPassword(), QStringLiteral("plain"));
  EXPECT_TRUE(reg.value(kPrefs, QStringLiteral("Proxy PWD"))->toText().startsWith(QStringLiteral("vt2secret1:")));
  // The second read has to open the sealed text that the first one stored, and must give the same
  // password.
  EXPECT_EQ(store.GetProxyPassword(), QStringLiteral("plain"));

  // A sealed text that does not open reads as empty, never as the stored text.
  QString broken = sealed;
  // Exchanging the last four characters keeps the prefix and the length, so the text is still
  // taken as a sealed one and not as a password stored in the clear.
  broken.chop(4);
  broken += QStringLiteral("AAAA");
  ASSERT_TRUE(reg.setValue(kPrefs, QStringLiteral("Proxy PWD"), RegValue::string(broken)));
  EXPECT_EQ(store.GetProxyPassword(), QString());
}
