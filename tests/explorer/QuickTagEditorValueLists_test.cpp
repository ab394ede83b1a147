// The quick tag editor's drop-down lists come from the texts the standard database
// remembers, without touching what the fields show.

#include <gtest/gtest.h>

#include "controls/KZRComboBoxEx.h"
#include "core/StandardDatabaseDataModuleUnit.h"
#include "core/standard_database_fixture.h"
#include "explorer/QuickTagEditorFrame.h"
#include "support/fake_main_form.h"

namespace {

QStringList itemsOf(const TKZRComboBoxEx* combo) {
  QStringList items;
  for (int i = 0; i < combo->count(); ++i) items << combo->itemText(i);
  return items;
}

class QuickTagEditorValueLists : public StandardDatabase {
 protected:
  void SetUp() override {
    StandardDatabase::SetUp();
    module = Start();
    main.standardDataModule = module.get();
    frame = std::make_unique<TQuickTagEditorFrame>(nullptr, &main);
  }

  TKZRComboBoxEx* combo(const QString& name) {
    auto* c = frame->findChild<TKZRComboBoxEx*>(name);
    EXPECT_NE(c, nullptr) << name.toStdString();
    return c;
  }

  std::unique_ptr<TStandardDatabaseDataModule> module;
  FakeMainForm main;
  std::unique_ptr<TQuickTagEditorFrame> frame;
};

TEST_F(QuickTagEditorValueLists, EachComboGetsItsOwnList) {
  using Adder = void (TStandardDatabaseDataModule::*)(const QString&);
  const struct {
    const char* combo;
    Adder add;
  } lists[] = {
      {"ArtistCombobox", &TStandardDatabaseDataModule::AddArtistValue},
      {"FeatArtistComboBox", &TStandardDatabaseDataModule::AddFeaturedArtistValue},
      {"TitleComboBox", &TStandardDatabaseDataModule::AddTitleValue},
      {"SubTitleComboBox", &TStandardDatabaseDataModule::AddSubtitleValue},
      {"RemixComboBox", &TStandardDatabaseDataModule::AddRemixValue},
      {"AlbumComboBox", &TStandardDatabaseDataModule::AddAlbumValue},
      {"CommentComboBox", &TStandardDatabaseDataModule::AddCommentValue},
      {"LyricistComboBox", &TStandardDatabaseDataModule::AddLyricistValue},
      {"MoodKZRComboBoxEx", &TStandardDatabaseDataModule::AddMoodValue},
      {"PreferenceKZRComboBoxEx", &TStandardDatabaseDataModule::AddPreferenceValue},
      {"SituationKZRComboBoxEx", &TStandardDatabaseDataModule::AddSituationValue},
      {"TempoKZRComboBoxEx", &TStandardDatabaseDataModule::AddTempoValue},
  };
  // Each list gets a text named after its combo, so a list read from the wrong table shows.
  for (const auto& l : lists) {
    (module.get()->*l.add)(QString::fromLatin1(l.combo) + " O'Brien");
    (module.get()->*l.add)(QString::fromLatin1(l.combo) + " A");
  }
  // Lists the editor does not show stay out of it.
  module->AddBandValue("Band only");
  module->AddComposerValue("Composer only");

  frame->LoadValueLists();
  // The shipped database brings texts of its own for some lists (moods, tempos...): each
  // combo must hold its two texts, in the database's order, and none of another list.
  for (const auto& l : lists) {
    const QString name = QString::fromLatin1(l.combo);
    const QStringList items = itemsOf(combo(name));
    EXPECT_LT(items.indexOf(name + " A"), items.indexOf(name + " O'Brien")) << l.combo;
    EXPECT_GE(items.indexOf(name + " A"), 0) << l.combo;
    for (const auto& other : lists) {
      if (&other == &l) continue;
      EXPECT_FALSE(items.contains(QString::fromLatin1(other.combo) + " A")) << l.combo;
    }
    EXPECT_FALSE(items.contains("Band only") || items.contains("Composer only")) << l.combo;
  }
  // The rating keeps its fixed list.
  EXPECT_EQ(itemsOf(combo("RatingComboBox")),
            QStringList({"-", "Bad", "Poor", "Good", "Very Good", "Awesome"}));

  // A second fill replaces the lists instead of adding to them.
  const int moods = combo("MoodKZRComboBoxEx")->count();
  frame->LoadValueLists();
  EXPECT_EQ(combo("ArtistCombobox")->count(), 2);
  EXPECT_EQ(combo("MoodKZRComboBoxEx")->count(), moods);
}

TEST_F(QuickTagEditorValueLists, TheShownTextsAndTheirChangedStateStay) {
  module->AddArtistValue("Someone Else");
  module->AddAlbumValue("Other Album");

  TKZRComboBoxEx* artist = combo("ArtistCombobox");
  TKZRComboBoxEx* album = combo("AlbumComboBox");
  TKZRComboBoxEx* title = combo("TitleComboBox");
  artist->LoadText("Loaded Artist");
  album->LoadText("Loaded Album");
  album->ChangeText("Typed Album");
  title->LoadText(QString());

  frame->LoadValueLists();
  EXPECT_EQ(artist->currentText(), "Loaded Artist");
  EXPECT_FALSE(artist->State());
  EXPECT_EQ(album->currentText(), "Typed Album");
  EXPECT_TRUE(album->State());
  // An empty field with an empty list stays empty and unchanged.
  EXPECT_EQ(title->count(), 0);
  EXPECT_EQ(title->currentText(), QString());
  EXPECT_FALSE(title->State());

  // Picking a remembered text is an edit like typing it.
  artist->setCurrentIndex(0);
  EXPECT_EQ(artist->currentText(), "Someone Else");
  EXPECT_TRUE(artist->State());
}

TEST_F(QuickTagEditorValueLists, WithoutTheDatabaseNothingIsFilled) {
  main.standardDataModule = nullptr;
  module->AddArtistValue("Someone");
  frame->LoadValueLists();
  EXPECT_EQ(combo("ArtistCombobox")->count(), 0);
}

}  // namespace
