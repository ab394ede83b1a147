/*
 * Checks that the capitalizer's settings read as the defaults from a fresh settings store, that
 * these work in a real capitalizer, and that stored values replace them.
 */
#include "core/CapitalizerSettings.h"

#include "core/RegVantor.h"
#include "settings_fixture.h"

namespace {

using CapitalizerSettings = SettingsTree;

TEST_F(CapitalizerSettings, FreshTreeGivesTheDefaultStyle) {
  TRegVantor settings;
  const TCapitalizerSettings s = ReadCapitalizerSettings(settings);
  EXPECT_EQ(s.Mode, 2);
  EXPECT_EQ(s.CharList, " -):/.");
  EXPECT_FALSE(s.Insensitive);
  EXPECT_EQ(s.Action, "20");

  TCapitalizerObject cap;
  cap.LoadSettings({"Dj"}, {"DJ"}, s);
  // The word pair gives DJ; World gets its capital after the hyphen, which is in CharList.
  EXPECT_EQ(cap.Capitalize("dj hello-world", true), "DJ Hello-World");
}

TEST_F(CapitalizerSettings, StoredValuesReachTheCapitalizer) {
  // Action is written to the store directly, the other three through setters.
  ASSERT_TRUE(reg.setValue(Key("Preferences\\Capitalizer"), "Action", platform::RegValue::string("7")));
  TRegVantor settings;
  settings.SetCapitalizerMode(3);
  settings.SetCapitalizerCharList("_");
  settings.SetCapitalizerInsensitive(true);

  const TCapitalizerSettings s = ReadCapitalizerSettings(settings);
  EXPECT_EQ(s.Mode, 3);
  EXPECT_EQ(s.CharList, "_");
  EXPECT_TRUE(s.Insensitive);
  EXPECT_EQ(s.Action, "7");
}

}  // namespace
