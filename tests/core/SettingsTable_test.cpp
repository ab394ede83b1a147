/*
 * Checks the settings store against the table that describes it. The macros expand VANTOR_SETTINGS
 * into two maps from a setting's name to a getter or setter call, and the tests walk
 * SettingsTable() and look the accessors up under the same names. FirstRead and StoredForm work
 * out from a table row what a first read returns and which registry value it leaves behind. A new
 * row is therefore covered by the loops without a new test, but the count in the shape test has to
 * be raised.
 */
#include "core/SettingsTable.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSet>
#include <functional>
#include <map>

#include "core/RegVantor.h"
#include "settings_fixture.h"

using platform::RegValue;

namespace {

using Getter = std::function<QVariant(TRegVantor&)>;
using Setter = std::function<void(TRegVantor&, const QVariant&)>;

// Every accessor of the store by its setting name, generated from the same table.
const std::map<QString, Getter>& Getters() {
// The setting's name is used twice, as the text of the map key and pasted into the name of the
// getter. QVariant::fromValue lets getters of different types share one signature.
#define GETTER_R(kind, setting) {QStringLiteral(#setting), [](TRegVantor& s) { return QVariant::fromValue(s.Get##setting()); }},
// A write-only row adds no entry, so at() would throw for it; loops over the table must test
// Access first.
#define GETTER_W(kind, setting)
#define GETTER_RW(kind, setting) GETTER_R(kind, setting)
// The access column is pasted into the macro name: a row marked RW becomes GETTER_RW, which hands
// over to GETTER_R.
#define GETTER(access, kind, setting, key, value, def, behaviour) GETTER_##access(kind, setting)
  static const std::map<QString, Getter> getters{VANTOR_SETTINGS(GETTER)};
  return getters;
}

const std::map<QString, Setter>& Setters() {
// VANTOR_SETTING_TYPE_ with the kind appended names the C++ type the variant is converted to
// before the setter is called.
#define SETTER_W(kind, setting) \
  {QStringLiteral(#setting),    \
   [](TRegVantor& s, const QVariant& v) { s.Set##setting(v.value<VANTOR_SETTING_TYPE_##kind>()); }},
#define SETTER_R(kind, setting)
#define SETTER_RW(kind, setting) SETTER_W(kind, setting)
#define SETTER(access, kind, setting, key, value, def, behaviour) SETTER_##access(kind, setting)
  static const std::map<QString, Setter> setters{VANTOR_SETTINGS(SETTER)};
  return setters;
}

// What a getter returns on a tree that does not have the value yet.
QVariant FirstRead(const TSettingInfo& s) {
  switch (s.Behaviour) {
    case TSettingBehaviour::ExistingFile:
      // The disk is asked at the moment of the call, so the result depends on whether the file is
      // there now.
      return QFileInfo(s.Default.toString()).isFile() ? s.Default : QVariant(QString());
    case TSettingBehaviour::Protected:
      return QString();
    case TSettingBehaviour::Slashed:
      // Exactly one slash is ensured: "/a" becomes "/a/", while "/a/" stays as it is.
      return QVariant(s.Default.toString().endsWith(u'/') ? s.Default.toString() : s.Default.toString() + u'/');
    default:
      return s.Default;
  }
}

// Built from the raw default and not from what the getter returns: a Slashed default without its
// slash is stored without it, although FirstRead expects one.
RegValue StoredForm(const TSettingInfo& s) {
  switch (s.Kind) {
    case TSettingKind::Bool:
      return RegValue::dword(s.Default.toBool() ? 1 : 0);
    case TSettingKind::Integer:
      // The registry value is unsigned, so a default of -1 is expected as 0xFFFFFFFF.
      return RegValue::dword(quint32(s.Default.toInt()));
    case TSettingKind::String:
      return RegValue::string(s.Default.toString());
    case TSettingKind::Char:
      return RegValue::string(QString(s.Default.value<QChar>()));
  }
  return {};
}

}  // namespace

TEST(SettingsTableShape, NamesAndValuesAreUnique) {
  QSet<QString> settings, values;
  for (const TSettingInfo& s : SettingsTable()) {
    EXPECT_FALSE(settings.contains(s.Setting)) << s.Setting.toStdString();
    settings.insert(s.Setting);
    // Key and value name are compared together and in lower case, so two rows that differ only in
    // case count as a clash.
    const QString where = (s.Key + u'\\' + s.ValueName).toLower();
    EXPECT_FALSE(values.contains(where)) << where.toStdString();
    values.insert(where);
  }
  EXPECT_EQ(settings.size(), 177);
}

TEST_F(SettingsTree, EveryGetterReturnsItsDefaultAndStoresIt) {
  TRegVantor store;
  for (const TSettingInfo& s : SettingsTable()) {
    if (s.Access == TSettingAccess::W) continue;
    SCOPED_TRACE(s.Setting.toStdString());
    EXPECT_EQ(Getters().at(s.Setting)(store), FirstRead(s));
    const auto stored = reg.value(Key(s.Key), s.ValueName);
    ASSERT_TRUE(stored);
    EXPECT_EQ(*stored, StoredForm(s));
    EXPECT_EQ(Getters().at(s.Setting)(store), FirstRead(s));  // now read from the stored value
  }
  EXPECT_TRUE(dialogs.shown.isEmpty());
}

// The expected values are written out here because the loop above takes its own from the table and
// would agree with a wrong default there.
TEST_F(SettingsTree, KnownDefaultsOfAFreshTree) {
  TRegVantor store;
  EXPECT_EQ(store.GetPlaylistManagerLastPlaylistID(), -1);
  EXPECT_EQ(store.GetWindowOptions(), QStringLiteral("0|0|0|790|590"));
  EXPECT_EQ(store.GetCachePadSize(), 2048);
  EXPECT_EQ(store.GetProxyPort(), 8080);
  EXPECT_EQ(store.GetBasicReportColor4(), 0xFEFEFE);
  EXPECT_EQ(store.GetBasicReportColumnSeparator(), QChar(u' '));
  EXPECT_TRUE(store.GetCompatibleMode());
  EXPECT_EQ(store.GetTemporaryPath(), QDir::cleanPath(sandbox.path() + "/cache/Vantor2/tmp") + u'/');
  EXPECT_TRUE(QDir(sandbox.path() + "/cache/Vantor2/tmp").exists());
  // The cover search has a database to read: the empty one shipped beside the program.
  EXPECT_EQ(store.GetCoverDBPath(), QCoreApplication::applicationDirPath() + "/vantor2-covers.txt");
}

TEST_F(SettingsTree, EverySetterIsReadBackByItsGetter) {
  TRegVantor store;
  for (const TSettingInfo& s : SettingsTable()) {
    // Values the program only reads are set by the user or by other programs.
    if (s.Access == TSettingAccess::R) continue;
    SCOPED_TRACE(s.Setting.toStdString());
    QVariant v;
    switch (s.Kind) {
      case TSettingKind::Bool: v = !s.Default.toBool(); break;
      // Seven above the default, like the flipped Bool, cannot be confused with a getter that
      // merely returns the default.
      case TSettingKind::Integer: v = s.Default.toInt() + 7; break;
      case TSettingKind::Char: v = QVariant::fromValue(QChar(u';')); break;
      // The slash at the end lets a Slashed setting come back exactly as it was set.
      case TSettingKind::String: v = sandbox.path() + QStringLiteral("/set/") + s.Setting + u'/'; break;
    }
    if (s.Behaviour == TSettingBehaviour::ExistingFile) {  // read back only while the file is there
      v = sandbox.path() + QStringLiteral("/set/") + s.Setting + QStringLiteral(".txt");
      QDir().mkpath(sandbox.path() + QStringLiteral("/set"));
      QFile file(v.toString());
      EXPECT_TRUE(file.open(QIODevice::WriteOnly));
    }
    Setters().at(s.Setting)(store, v);
    const auto stored = reg.value(Key(s.Key), s.ValueName);
    ASSERT_TRUE(stored);
    if (s.Behaviour == TSettingBehaviour::Protected) {
      EXPECT_TRUE(stored->toText().startsWith(QStringLiteral("vt2secret1:")));
    }
    // For a write-only setting the stored value checked above is the only evidence, as it has no
    // getter.
    if (s.Access == TSettingAccess::RW) {
      EXPECT_EQ(Getters().at(s.Setting)(store), v);
    }
  }
}
