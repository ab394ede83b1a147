/*
 * Installs the shipped settings tree into a sandboxed registry and reads it back, through the
 * registry itself and through the program's own settings store. The first test checks that the
 * tree is complete and consistent, the second that installing adds what is absent around values
 * already there, and the third that a missing tree file fails without leaving a registry behind.
 * Each test makes its sandbox before it touches the registry, so that it starts from an empty one.
 */
#include "core/SettingsInstaller.h"

#include <QDir>
#include <QFile>
#include <QSet>
#include <gtest/gtest.h>

#include "core/RegVantor.h"
#include "platform/registry.h"
#include "platform/xdg_folders.h"
#include "support/xdg_sandbox.h"

using platform::RegValue;

namespace {

const QString kShippedTree = QStringLiteral(VANTOR_SOURCE_DIR "/share/vantor2-settings.reg");

QString Key(const QString& relative) { return TRegVantor::RootKey() + u'\\' + relative; }

QByteArray RegistryBytes() {
  QFile f(platform::registryFile(platform::RegRoot::CurrentUser));
  return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

}  // namespace

TEST(SettingsInstaller, ShippedTreePassesTheStartUpCheck) {
  XdgSandbox sandbox;
  // The check names the first key it misses, so the empty registry gives "Main"; an empty string
  // means that nothing is missing.
  EXPECT_EQ(TRegVantor::FirstMissingRegistryKey(), QStringLiteral("Main"));
  QString error;
  ASSERT_TRUE(InstallSettingsTree(kShippedTree, &error)) << error.toStdString();
  EXPECT_EQ(TRegVantor::FirstMissingRegistryKey(), QString());

  platform::Registry reg;
  EXPECT_EQ(reg.value(Key("Preferences\\Paths"), QStringLiteral("Data"))->toText(), platform::defaultDataFolder());
  EXPECT_TRUE(QDir(platform::defaultDataFolder()).exists());

  const QStringList colours{"NoTag", "1", "12", "1L", "2", "2L", "L", "12L", "Ogg", "TID31", "MIX"};
  // An absent value falls back to a default RegValue, so the type test fails for it instead of
  // reading an empty optional.
  for (const QString& c : colours)
    EXPECT_TRUE(reg.value(Key("MP3E\\View\\Normal\\Colors"), c).value_or(RegValue{}).isDWord()) << c.toStdString();

  // Every layout orders its columns 0..n-1 and names the same columns in all four sub-keys.
  for (const char* view : {"DBE", "MP3E", "Playlist Manager", "Wizards\\Dynamic"}) {
    const QString base = Key(QLatin1String(view) + QStringLiteral("\\View\\Normal\\"));
    const QStringList columns = reg.valueNames(base + "Order");
    // This has to stop the test: with no columns, the max_element below would be dereferenced at
    // the end of an empty set.
    ASSERT_FALSE(columns.isEmpty()) << view;
    QSet<quint32> positions;
    for (const QString& c : columns) positions.insert(reg.value(base + "Order", c)->toDWord());
    EXPECT_EQ(positions.size(), columns.size()) << view;
    // Distinct positions whose highest is n-1 must be exactly 0..n-1. For three columns, 0,1,1
    // fails the size check above and 0,1,3 fails here, as 3 is not 2.
    EXPECT_EQ(*std::max_element(positions.begin(), positions.end()), quint32(columns.size() - 1)) << view;
    for (const char* sub : {"Align", "Width", "Visible"}) {
      const QStringList names = reg.valueNames(base + sub);
      EXPECT_EQ(QSet<QString>(names.begin(), names.end()), QSet<QString>(columns.begin(), columns.end()))
          << view << " " << sub;
    }
  }

  // The field table: every caption has a kind that builds a control, and a field id.
  TRegVantor store;
  QStringList types, contents;
  store.GetDynamicWizardViewTypes(types);
  store.GetDynamicWizardViewContents(contents);
  ASSERT_FALSE(types.isEmpty());
  EXPECT_EQ(types.size(), contents.size());
  const QSet<int> buildable{0, 1, 2, 3, 5, 7, 8, 9, 10};
  // Lines have the form caption=kind; section takes what follows the first equals sign.
  for (const QString& line : types) EXPECT_TRUE(buildable.contains(line.section(u'=', 1).toInt())) << line.toStdString();
  for (const QString& line : contents) EXPECT_FALSE(line.section(u'=', 1).isEmpty()) << line.toStdString();
}

TEST(SettingsInstaller, NeverOverwritesWhatTheUserHas) {
  XdgSandbox sandbox;
  platform::Registry reg;
  ASSERT_TRUE(reg.createKey(Key("MP3E\\View\\Normal\\Colors")));
  ASSERT_TRUE(reg.createKey(Key("Preferences\\Paths")));
  // The name is in lower case on purpose: the tree ships "Ogg", and the user's 123 must still be
  // found under that spelling after the install.
  ASSERT_TRUE(reg.setValue(Key("MP3E\\View\\Normal\\Colors"), QStringLiteral("ogg"), RegValue::dword(123)));
  ASSERT_TRUE(reg.setValue(Key("Preferences\\Paths"), QStringLiteral("Data"), RegValue::string("/srv/music data/")));
  ASSERT_TRUE(reg.setValue(Key("MP3E"), QStringLiteral("Recurse SubDirs"), RegValue::dword(1)));

  ASSERT_TRUE(InstallSettingsTree(kShippedTree));
  EXPECT_EQ(reg.value(Key("MP3E\\View\\Normal\\Colors"), QStringLiteral("Ogg"))->toDWord(), 123u);
  EXPECT_EQ(reg.value(Key("Preferences\\Paths"), QStringLiteral("Data"))->toText(), QStringLiteral("/srv/music data/"));
  EXPECT_EQ(reg.value(Key("MP3E"), QStringLiteral("Recurse SubDirs"))->toDWord(), 1u);
  // A key the user already had still gets the shipped values it lacks.
  EXPECT_TRUE(reg.value(Key("MP3E\\View\\Normal\\Colors"), QStringLiteral("MIX")));
  EXPECT_EQ(TRegVantor::FirstMissingRegistryKey(), QString());

  const QByteArray once = RegistryBytes();
  ASSERT_TRUE(InstallSettingsTree(kShippedTree));
  // A second install finds everything present and must leave the registry file the same byte for
  // byte.
  EXPECT_EQ(RegistryBytes(), once);
}

TEST(SettingsInstaller, MissingTreeFileIsAnError) {
  XdgSandbox sandbox;
  QString error;
  EXPECT_FALSE(InstallSettingsTree(sandbox.path() + QStringLiteral("/none.reg"), &error));
  EXPECT_FALSE(error.isEmpty());
  EXPECT_FALSE(QFile::exists(platform::registryFile(platform::RegRoot::CurrentUser)));
}
