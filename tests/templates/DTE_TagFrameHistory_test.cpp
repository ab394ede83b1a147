// The combo fields of the dynamic tag page take their drop-down lists from the texts the
// standard database remembers, each from its own list, and a saved text goes into its list.

#include <gtest/gtest.h>

#include "core/StandardDatabaseDataModuleUnit.h"
#include "core/standard_database_fixture.h"
#include "dte_page_fixture.h"
#include "support/fake_main_form.h"
#include "support/qstring_print.h"

namespace {

using dte::PageRig;

// Gives the page a main form whose data module is a started standard database, so a test can fill
// the remembered texts through `module` and read back what a save added.
class DTETagFrameHistory : public StandardDatabase {
 protected:
  void SetUp() override {
    StandardDatabase::SetUp();
    module = Start();
    // The form gets only a raw pointer; `module` keeps ownership. Being declared before `main`, it
    // is also destroyed after it.
    main.standardDataModule = module.get();
  }
  std::unique_ptr<TStandardDatabaseDataModule> module;
  FakeMainForm main;
};

TEST_F(DTETagFrameHistory, EachFieldHasItsOwnListAndSavedTextsJoinIt) {
  // The texts go in before the rig is built because the lists are checked right after
  // construction, with no file shown yet.
  module->AddTitleValue("Remembered Title");
  module->AddBandValue("Remembered Band");
  module->AddPreferenceValue("Remembered Preference");
  PageRig rig({{"Title", 0, "TITL"}, {"Band", 0, "TBAND"}, {"Preference", 0, "TPREF"}, {"Owner", 0, "TOWN"}},
              &main);
  EXPECT_TRUE(rig.Combo("TITL")->Items().contains("Remembered Title"));
  EXPECT_FALSE(rig.Combo("TITL")->Items().contains("Remembered Band"));
  EXPECT_TRUE(rig.Combo("TBAND")->Items().contains("Remembered Band"));
  EXPECT_TRUE(rig.Combo("TPREF")->Items().contains("Remembered Preference"));
  EXPECT_TRUE(rig.Combo("TOWN")->Items().isEmpty()) << "the owner has no list";

  // This title is in no list beforehand, so finding it there after the save would mean an unedited
  // field was recorded.
  const QString path = rig.Song("song.mp3", "[['TIT2', {'encoding': 0, 'text': ['Unchanged Title']}]]");
  rig.Show(path);
  rig.Combo("TBAND")->SetEditText("New Band");
  rig.Combo("TPREF")->SetEditText("New Preference");
  ASSERT_TRUE(rig.page->SavePage(false));

  // The lists are read before Commit, so SavePage alone must have recorded the new texts.
  QStringList bands, preferences, titles;
  module->GetBandValues(bands);
  module->GetPreferenceValues(preferences);
  module->GetTitleValues(titles);
  EXPECT_TRUE(bands.contains("New Band")) << bands.join(u',').toStdString();
  EXPECT_TRUE(preferences.contains("New Preference")) << preferences.join(u',').toStdString();
  EXPECT_FALSE(titles.contains("Unchanged Title")) << "an untouched field adds nothing";
  EXPECT_TRUE(rig.Combo("TBAND")->Items().contains("New Band"));
  EXPECT_EQ(rig.Combo("TBAND")->EditText(), "New Band");

  ASSERT_EQ(rig.Commit(path), CommitDone);
  const dte::TDump d = dte::Dump(path);
  EXPECT_EQ(d.Text("TPE2"), "New Band");
  EXPECT_EQ(d.Text("TIT2"), "Unchanged Title");
  // The song started without comments, so the whole list must be this one entry, dumped as
  // language|description|text.
  EXPECT_EQ(d.comments, QStringList{"ENG|MusicMatch_Preference|New Preference"});
}

}  // namespace
