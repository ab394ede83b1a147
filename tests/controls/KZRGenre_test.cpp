// The genre panels, driven by the object names of their parts.
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QTest>
#include <gtest/gtest.h>
#include <memory>

#include "controls/KZRFieldPanel.h"
#include "controls/KZRFlatRadioButton.h"
#include "controls/KZRGenreEx.h"
#include "controls/KZRGenreTable.h"

namespace {

// Each test gets a fresh panel. The helpers look parts up by object name and use the result
// unchecked, so renaming a part in the panel breaks these tests with a null pointer instead of a
// failed comparison.
class Genre : public ::testing::Test {
 protected:
  std::unique_ptr<TKZRGenre> panel = std::make_unique<TKZRGenre>();
  QComboBox* combo(const char* name) { return panel->findChild<QComboBox*>(name); }
  TKZRFlatRadioButton* radio(const char* name) { return panel->findChild<TKZRFlatRadioButton*>(name); }
  // Tells which side is active: true for the genre and sub-genre lists, false for the free text
  // field.
  bool standard() { return radio("rbDefaultGenre")->Checked(); }
  QStringList items(const char* name) {
    QStringList list;
    for (int i = 0; i < combo(name)->count(); ++i) list << combo(name)->itemText(i);
    return list;
  }
};

// Matching ignores case and gives back the table's spelling, so "rock, hard" reads "Rock, Hard".
// Both parts must be known: "Rock, Xyz" fails on its second part, and the whole text then goes
// unchanged to the custom field.
TEST_F(Genre, LoadsAndGivesBackGenreTexts) {
  struct Case {
    const char* loaded;
    bool standard;
    const char* genre;
    const char* subGenre;
    const char* text;  // GetGenreText afterwards
  } cases[] = {
      {"Rock, Hard", true, "Rock", "Hard", "Rock, Hard"},
      {"rock, hard", true, "Rock", "Hard", "Rock, Hard"},
      {"Rock, Xyz", false, "", "", "Rock, Xyz"},
      {"Jazz", true, "Jazz", "", "Jazz"},
      {"My own", false, "", "", "My own"},
      {"Nothing, Hard", false, "", "", "Nothing, Hard"},
      {"rap", true, "Rap", "", "Rap"},
  };
  // One panel takes all rows in turn, so each load also has to replace what the row before left
  // behind. Loading sets a new baseline, which is why State() is false each time.
  for (const Case& c : cases) {
    panel->LoadGenreText(c.loaded);
    EXPECT_EQ(standard(), c.standard) << c.loaded;
    EXPECT_EQ(panel->GetGenreText(), c.text) << c.loaded;
    EXPECT_FALSE(panel->State()) << c.loaded;
    if (c.standard) {
      EXPECT_EQ(combo("GenreCombo")->currentText(), c.genre) << c.loaded;
      EXPECT_EQ(combo("SubGenreCombo")->currentText(), c.subGenre) << c.loaded;
    } else {
      EXPECT_EQ(combo("CustomCombo")->currentText(), c.loaded);
    }
  }
}

TEST_F(Genre, RockWithSubGenreFillsTheRockListAndSelectsIt) {
  panel->LoadGenreText("Rock, Hard");
  EXPECT_EQ(items("SubGenreCombo").size(), 14);
  // The panel shows its list sorted while the table promises no order, so the expected list is
  // sorted before comparing.
  QStringList rock = KZRSubGenres("Rock");
  rock.sort();
  EXPECT_EQ(items("SubGenreCombo"), rock);
  EXPECT_EQ(combo("SubGenreCombo")->currentText(), "Hard");
  EXPECT_TRUE(combo("GenreCombo")->isEnabled());
  EXPECT_FALSE(combo("CustomCombo")->isEnabled());
}

// A genre loaded without a sub-genre never takes the sub-genre of the file before.
TEST_F(Genre, NextFileWithoutSubGenreKeepsNoneOfThePrevious) {
  struct Case {
    const char* first;
    const char* second;
    const char* text;
  } cases[] = {{"Rock, Hard", "Jazz", "Jazz"}, {"Rock, Hard", "Trance", "Trance"}, {"Rock, Hard", "", ""}};
  for (const Case& c : cases) {
    panel->LoadGenreText(c.first);
    panel->LoadGenreText(c.second);
    EXPECT_EQ(panel->GetGenreText(), c.text) << c.second;
    // Index -1 means no selection at all, which is stricter than an empty text: a blank entry at
    // index 0 would not pass.
    EXPECT_EQ(combo("SubGenreCombo")->currentIndex(), -1) << c.second;
  }
  // The list is the new genre's own.
  panel->LoadGenreText("House");
  QStringList house = KZRSubGenres("House");
  house.sort();
  EXPECT_EQ(items("SubGenreCombo"), house);
}

TEST_F(Genre, ChoosingTheOtherWayChangesStateAndEnabling) {
  panel->LoadGenreText("Not a genre");
  ASSERT_FALSE(standard());
  EXPECT_TRUE(combo("CustomCombo")->isEnabled());
  EXPECT_FALSE(combo("GenreCombo")->isEnabled());
  // Switching sides counts as a change by itself, with no text edited. Switching back restores the
  // loaded situation, so State() turns false again.
  radio("rbDefaultGenre")->SetChecked(true);
  EXPECT_TRUE(panel->State());
  EXPECT_TRUE(combo("GenreCombo")->isEnabled());
  // The side not in use is greyed by colour as well as disabled.
  EXPECT_EQ(combo("CustomCombo")->palette().color(QPalette::Base), TKZRFieldPanel::clBtnFace());
  radio("rbCustomGenre")->SetChecked(true);
  EXPECT_FALSE(panel->State());
}

TEST_F(Genre, ChoosingAGenreRefillsTheSubGenres) {
  panel->LoadGenreText("Rock, Hard");
  struct Case {
    const char* genre;
    const char* sameListAs;
  } cases[] = {{"Rap", "Hip-Hop"}, {"R&B", "Blues"}, {"Jazz", nullptr}};
  for (const Case& c : cases) {
    // Selecting by index fires the combo's change signals as a user's choice would, and these
    // refill the sub-genre list.
    combo("GenreCombo")->setCurrentIndex(combo("GenreCombo")->findText(c.genre));
    EXPECT_TRUE(panel->State()) << c.genre;
    if (c.sameListAs) {
      QStringList list = KZRSubGenres(c.sameListAs);
      list.sort();
      EXPECT_EQ(items("SubGenreCombo"), list) << c.genre;
      // Choosing a genre preselects its first sub-genre, whereas loading one without a sub-genre
      // leaves none selected.
      EXPECT_EQ(combo("SubGenreCombo")->currentIndex(), 0) << c.genre;
    } else {
      // A genre without sub-genres gets a single blank entry, and the resulting text is the genre
      // alone with no trailing comma.
      EXPECT_EQ(items("SubGenreCombo"), QStringList{""});
      EXPECT_EQ(panel->GetGenreText(), c.genre);
    }
  }
  // Returning to the loaded pair clears the change mark, because State() compares with the loaded
  // value and does not remember that edits took place.
  combo("GenreCombo")->setCurrentIndex(combo("GenreCombo")->findText("Rock"));
  combo("SubGenreCombo")->setCurrentIndex(combo("SubGenreCombo")->findText("Hard"));
  EXPECT_FALSE(panel->State());
}

// Loading matches table genres without regard to case, but a custom text differing only in case
// still counts as an edit.
TEST_F(Genre, CustomTextStateIsCaseSensitive) {
  panel->LoadGenreText("Chiptune");
  combo("CustomCombo")->setEditText("chiptune");
  EXPECT_TRUE(panel->State());
  combo("CustomCombo")->setEditText("Chiptune");
  EXPECT_FALSE(panel->State());
}

TEST_F(Genre, LockedPanelKeepsWhatItShows) {
  panel->LoadGenreText("Rock, Hard");
  // Ticking the check box locks the panel. It has to happen between the two loads: the first sets
  // the text to protect, the second must be refused.
  panel->findChild<QCheckBox*>("CheckBox")->setChecked(true);
  EXPECT_FALSE(combo("GenreCombo")->isEnabled());
  EXPECT_EQ(combo("GenreCombo")->palette().color(QPalette::Base), TKZRFieldPanel::clInfoBk());
  panel->LoadGenreText("Jazz");
  EXPECT_EQ(panel->GetGenreText(), "Rock, Hard");
  // State() is true although the text shown is the one loaded before the lock.
  EXPECT_TRUE(panel->State());
}

TEST_F(Genre, SwitchedOffPanelGreysEverything) {
  panel->SetcEnabled(false);
  for (const char* name : {"GenreCombo", "SubGenreCombo", "CustomCombo"}) {
    EXPECT_FALSE(combo(name)->isEnabled()) << name;
    EXPECT_EQ(combo(name)->palette().color(QPalette::Base), TKZRFieldPanel::clBtnFace()) << name;
  }
  EXPECT_FALSE(radio("rbDefaultGenre")->isEnabled());
  EXPECT_FALSE(panel->findChild<QCheckBox*>("CheckBox")->isEnabled());
  // Switching on again revives only the active side. Nothing was loaded here, so this also shows
  // that a new panel starts on the standard genres.
  panel->SetcEnabled(true);
  EXPECT_TRUE(combo("GenreCombo")->isEnabled());
  EXPECT_FALSE(combo("CustomCombo")->isEnabled());
}

TEST_F(Genre, CustomGenresAreOfferedSortedAndExitIsReported) {
  panel->SetCustomGenres({"Zouk", "Afrobeat"});
  EXPECT_EQ(items("CustomCombo"), QStringList({"Afrobeat", "Zouk"}));
  int exits = 0;
  QObject::connect(panel.get(), &TKZRGenre::OnEditExit, [&] { ++exits; });
  // Sent straight to the combo, so the test needs neither a shown window nor real keyboard focus.
  QFocusEvent out(QEvent::FocusOut);
  QApplication::sendEvent(combo("CustomCombo"), &out);
  EXPECT_EQ(exits, 1);
}

TEST(GenreEx, CombosFillThePanelAndTheLabelStandsInForTheLock) {
  TKZRGenreEx panel;
  panel.resize(400, 120);
  // isVisible() is false for children of a hidden panel, and Qt holds back resize events until a
  // widget is shown, so the panel is shown before anything is checked.
  panel.show();
  panel.SetSubControlsLeft(100);
  // The combos run from the given left edge to the panel's right edge: 400 - 100 = 300, and after
  // the resize 500 - 100 = 400.
  EXPECT_EQ(panel.findChild<QComboBox*>("GenreCombo")->width(), 300);
  panel.resize(500, 120);
  EXPECT_EQ(panel.findChild<QComboBox*>("CustomCombo")->width(), 400);
  EXPECT_TRUE(panel.findChild<QCheckBox*>("CheckBox")->isVisible());
  panel.SetCheckBoxVisible(false);
  EXPECT_FALSE(panel.findChild<QCheckBox*>("CheckBox")->isVisible());
  EXPECT_TRUE(panel.findChild<QLabel*>("GenreLabel")->isVisible());
  EXPECT_EQ(panel.findChild<QLabel*>("GenreLabel")->text(), "&Genre");
  panel.LoadGenreText("rock, hard");
  EXPECT_EQ(panel.GetGenreText(), "Rock, Hard");
}

TEST(GenreTable, CategoriesAndTheirShares) {
  EXPECT_EQ(KZRSubGenres("Classical").size(), 52);
  EXPECT_EQ(KZRSubGenres("Rap"), KZRSubGenres("Hip-Hop"));
  EXPECT_EQ(KZRSubGenres("R&B"), KZRSubGenres("Blues"));
  EXPECT_TRUE(KZRSubGenres("rock").isEmpty());  // the table's own look-up is case-sensitive
  // Rap and R&B are left out because they share the lists of Hip-Hop and Blues and would be
  // counted twice. The sum catches an entry lost or added in any listed category.
  int total = 0;
  for (const char* g : {"Alternative", "Books & Spoken", "Blues", "Children's Music", "Classical", "Country", "Dance",
                        "Data", "Easy Listening", "Electronica", "Folk", "Hip-Hop", "House", "Industrial", "Techno",
                        "Trance", "Rock", "Metal"})
    total += KZRSubGenres(g).size();
  EXPECT_EQ(total, 244);
}

}  // namespace
