// The query builder frame, driven by the object names of its controls: what it builds from
// what is typed, the second value edits, Enter, the folding panels, clearing, and saving and
// loading through the "Load Database Query" dialog.

#include <gtest/gtest.h>

#include <QAction>
#include <QComboBox>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include "controls/KZRFlatSpinEdit.h"
#include "library/CustomQueryFrameUnit.h"
#include "library/LoadDBQToolBaseFormUnit.h"
#include "library/SavedQueryFile.h"
#include "support/qstring_print.h"
#include "support/scripted_dialogs.h"

namespace {

// Each test gets its own visible frame and an empty folder. Controls are reached by object name,
// and modal dialogs are answered by code, so no test waits for a user.
class QueryFrame : public ::testing::Test {
 protected:
  void SetUp() override {
    // Without a parent the frame is a top-level widget owned by the unique_ptr alone.
    frame = std::make_unique<TCustomQueryFrame>(nullptr, nullptr);
    frame->resize(320, 900);
    // isVisible() is true only when the whole chain of parents is shown, so the visibility checks
    // on panels and second values depend on this call.
    frame->show();
  }

  template <class T>
  T* Find(const QString& Name) const {
    // findChild searches the whole widget tree and needs both type and name to match. EXPECT is
    // used because ASSERT works only in functions returning void; the failure then names the
    // control that was not found.
    T* Found = frame->findChild<T*>(Name);
    EXPECT_NE(Found, nullptr) << Name.toStdString();
    return Found;
  }
  // Keys are sent one by one, so input masks, validators and edit signals act as they do for a
  // user. In a length edit the mask supplies the colons: "000330" becomes 00:03:30.
  void Type(const QString& Edit, const QString& Text) {
    auto* E = Find<QLineEdit>(Edit);
    E->clear();
    QTest::keyClicks(E, Text);
  }
  void Choose(const QString& Combo, const QString& Item) {
    auto* C = Find<QComboBox>(Combo);
    // findText gives -1 for an unknown item, which empties the selection. The comparison below
    // then fails with the name of the combo, though ASSERT leaves just this helper and not the
    // test.
    C->setCurrentIndex(C->findText(Item));
    ASSERT_EQ(C->currentText(), Item) << Combo.toStdString();
  }
  // Runs the load dialog by choosing the entry with the text Entry (none: cancel).
  void ChooseOnLoad(const QString& Entry) {
    // The function is stored in the frame and runs later, inside LoadQuery. Entry is therefore
    // captured by value, since the argument is gone by then.
    frame->RunModal = [this, Entry](QDialog& D) {
      auto* List = D.findChild<QListWidget*>(QStringLiteral("TplListBox"));
      auto* OK = D.findChild<QPushButton*>(QStringLiteral("OKButton"));
      // The texts are collected before any choice is made, so a cancelled run fills the list too,
      // and a second run replaces the first.
      listed.clear();
      for (int I = 0; I < List->count(); ++I) listed << List->item(I)->text();
      EXPECT_FALSE(OK->isEnabled());
      const QList<QListWidgetItem*> Items = List->findItems(Entry, Qt::MatchExactly);
      // An entry that is not listed also ends in Rejected, so a load expected to succeed fails in
      // the test and does not pick some other row.
      if (Entry.isEmpty() || Items.isEmpty()) return int(QDialog::Rejected);
      List->setCurrentItem(Items.first());
      EXPECT_TRUE(OK->isEnabled());
      // This is the moment between listing and loading, where a test can alter a file the dialog
      // has already accepted into its list.
      if (beforeAccept) beforeAccept();
      // click() runs directly connected slots before it returns, so result() can be read at once.
      OK->click();
      return D.result();
    };
  }

  // Declared before the frame, so it is destroyed after it. The texts of reported messages are
  // read from its shown list.
  ScriptedDialogs dialogs;
  QTemporaryDir folder;
  std::unique_ptr<TCustomQueryFrame> frame;
  QStringList listed;
  // Empty unless a test sets it; once set, it runs in each later accepted load of that test.
  std::function<void()> beforeAccept;
};

}  // namespace

TEST_F(QueryFrame, TypedCriteriaBecomeTheQuery) {
  // The star becomes "%" and the text is wrapped in "%", so "ab*c" is bound as "%ab%c%" and
  // matches anywhere in the artist.
  Type("ArtistEdit", "ab*c");
  Choose("LengthOPComboBox", ">");
  Type("LengthMaskEdit", "000330");
  Choose("RecYearOPComboBox", "Between");
  Type("RecYearSpinEdit", "1990");
  Type("RecYearSpinEdit2", "2000");
  Choose("RatingComboBox", "Very Good");
  frame->GenreComboBox->setEditText("Rock");
  const TItemQuery Q = frame->BuildDetailQuery();
  // Clauses follow the builder's order and not the order of typing: the length was entered second
  // but comes last.
  EXPECT_EQ(Q.Condition,
            "(tblDetail.artist LIKE ? ESCAPE '\\') AND (tblDetail.recyear BETWEEN ? AND ?) AND (tblDetail.genre LIKE ? ESCAPE '\\') AND "
            "(tblDetail.rating = ?) AND (tblDetail.songlength > ?)");
  // Values stand in the order of the question marks, two for Between. "Very Good" is bound as 4
  // and 00:03:30 as 3 * 60 + 30 = 210.
  EXPECT_EQ(Q.Values, (QVariantList{"%ab%c%", 1990, 2000, "%Rock%", 4, 210}));
  frame->Operator = "OR";
  // Recording year and rating are left out, as the mix query has no clause for them.
  EXPECT_EQ(frame->BuildMixQuery().Condition,
            "(tblMix.artist LIKE ? ESCAPE '\\') OR (tblMix.genre LIKE ? ESCAPE '\\') OR (tblMix.songlength > ?)");
  // A new builder builds nothing.
  TCustomQueryFrame Fresh(nullptr, nullptr);
  EXPECT_TRUE(Fresh.BuildDetailQuery().IsEmpty());
  EXPECT_TRUE(Fresh.BuildMixQuery().IsEmpty());
}

// What is typed into "All" is looked for as typed: "_" and "%" are no wildcards there.
TEST_F(QueryFrame, AllFindsUnderscoreAndPercentAsTyped) {
  Type("AllEdit", "a_b%*");
  const TItemQuery Q = frame->BuildDetailQuery();
  // "_" turns into "\_", "%" into "\%" and "*" into "%", then a "%" is put at both ends. The
  // pattern appears twice because the condition uses it in two places.
  EXPECT_EQ(Q.Values, (QVariantList{"%a\\_b\\%%%", "%a\\_b\\%%%"}));
  EXPECT_TRUE(Q.Condition.contains(" AND like_any(?, '\\', ")) << Q.Condition.toStdString();
  EXPECT_TRUE(Q.Condition.contains(", tblDetail.title, ")) << Q.Condition.toStdString();
}

TEST_F(QueryFrame, SecondValueShowsOnlyForBetween) {
  const struct {
    const char *Op, *Second;
  } Ranges[] = {{"RecYearOPComboBox", "RecYearSpinEdit2"}, {"RelYearOPComboBox", "RelYearSpinEdit2"},
                {"BROpComboBox", "BRSpinEdit2"},           {"FreqOPComboBox", "FreqSpinEdit2"},
                {"LengthOPComboBox", "LengthMaskEdit2"},   {"FileSizeOPComboBox", "FileSizeSpinEdit2"},
                {"OrgYearOPComboBox", "OrgYearSpinEdit2"}};
  for (const auto& R : Ranges) {
    // No operator is chosen in a new frame, so the second edit starts hidden.
    EXPECT_FALSE(Find<QLineEdit>(R.Second)->isVisible()) << R.Op;
    Choose(R.Op, "Between");
    EXPECT_TRUE(Find<QLineEdit>(R.Second)->isVisible()) << R.Op;
    // Going on to another operator proves that the edit is hidden again, not merely revealed once.
    Choose(R.Op, "!=");
    EXPECT_FALSE(Find<QLineEdit>(R.Second)->isVisible()) << R.Op;
  }
}

TEST_F(QueryFrame, EnterInAnyCriterionRunsTheSearch) {
  QAction Search;
  frame->SearchAction = &Search;
  QSignalSpy Runs(&Search, &QAction::triggered);
  // A running total catches both an Enter that does nothing and one that triggers the action
  // twice.
  int Expected = 0;
  // LengthMaskEdit2 is hidden here because no Between is chosen, yet Enter sent to it counts as
  // well.
  for (const char* Name : {"ArtistEdit", "AllEdit", "TempoEdit", "BRSpinEdit", "LengthMaskEdit2", "FileSizeSpinEdit"}) {
    QTest::keyClick(Find<QLineEdit>(Name), Qt::Key_Return);
    EXPECT_EQ(Runs.count(), ++Expected) << Name;
  }
  for (const char* Name : {"RatingComboBox", "GenreComboBox", "FreqOPComboBox", "AliasComboBox"}) {
    // Key_Enter is the keypad key, while the edits above get Key_Return, so both are covered.
    QTest::keyClick(Find<QComboBox>(Name), Qt::Key_Enter);
    EXPECT_EQ(Runs.count(), ++Expected) << Name;
  }
}

TEST_F(QueryFrame, HeadersFoldAndUnfoldTheirPanels) {
  const char* Panels[] = {"RecordingPanel", "CategoriesPanel", "FilePanel", "OriginalPanel", "AllPanel", "FilterrmPanel"};
  for (int I = 0; I < 6; ++I) {
    // Headers are numbered from 1 in the order of Panels: Panel1 belongs to RecordingPanel, Panel6
    // to FilterrmPanel.
    auto* Header = Find<QLabel>(QStringLiteral("Panel%1").arg(I + 1));
    auto* Body = Find<QWidget>(Panels[I]);
    EXPECT_TRUE(Body->isVisible()) << Panels[I];
    QTest::mouseDClick(Header, Qt::LeftButton);
    EXPECT_FALSE(Body->isVisible()) << Panels[I];
    QTest::mouseDClick(Header, Qt::LeftButton);
    EXPECT_TRUE(Body->isVisible()) << Panels[I];
  }
}

TEST_F(QueryFrame, ClearingResetsEverythingButLibraryAndVolume) {
  Type("ArtistEdit", "x");
  Type("AllEdit", "y");
  frame->GenreComboBox->setEditText("Rock");
  Choose("BROpComboBox", ">");
  Type("BRSpinEdit", "320");
  Choose("LengthOPComboBox", "Between");
  Type("LengthMaskEdit2", "010000");
  Choose("RatingComboBox", "Bad");
  frame->CollectionComboBox->setEditText("Lib");
  frame->AliasComboBox->setEditText("Vol");
  frame->ClearQuery();
  const struct {
    const char* Edit;
    const char* Text;
  } Edits[] = {{"ArtistEdit", ""},         {"AllEdit", ""},          {"RecYearSpinEdit", "2002"},
               {"RelYearSpinEdit2", "2002"}, {"OrgYearSpinEdit", "2002"}, {"BRSpinEdit", "128"},
               {"BRSpinEdit2", "128"},     {"FreqSpinEdit", "44100"}, {"FileSizeSpinEdit2", "4000000"}};
  // Number edits go back to a default value, not to empty, including ones this test did not touch.
  // They add no clause while their operator is unset, as the last check shows.
  for (const auto& E : Edits) EXPECT_EQ(Find<QLineEdit>(E.Edit)->text(), E.Text) << E.Edit;
  EXPECT_EQ(frame->LengthMaskEdit->displayText(), "00:00:00");
  EXPECT_EQ(frame->LengthMaskEdit2->displayText(), "00:00:00");
  for (const char* Combo : {"BROpComboBox", "LengthOPComboBox", "RatingComboBox"})
    EXPECT_EQ(Find<QComboBox>(Combo)->currentIndex(), 0) << Combo;
  EXPECT_EQ(frame->GenreComboBox->currentText(), "");
  EXPECT_EQ(frame->CollectionComboBox->currentText(), "Lib");
  EXPECT_EQ(frame->AliasComboBox->currentText(), "Vol");
  // Library and volume alone still make a query.
  EXPECT_EQ(frame->BuildDetailQuery().Condition,
            "(tblCollections.DisplayName LIKE ? ESCAPE '\\') AND (tblAliases.DisplayName LIKE ? ESCAPE '\\')");
}

TEST_F(QueryFrame, SavedQueriesListAndLoadBack) {
  // Ampersand, quotes and angle brackets have a meaning in XML, so they come back unchanged only
  // if they are escaped on saving.
  Type("ArtistEdit", "A & \"B\" <C>");
  Choose("BROpComboBox", "Between");
  Type("BRSpinEdit", "128");
  Type("BRSpinEdit2", "320");
  Choose("LengthOPComboBox", ">=");
  Type("LengthMaskEdit", "000330");
  frame->Operator = "OR";
  // The file name takes the part before the dot, while the full name "best.of" is kept inside the
  // file and is what the dialog lists.
  ASSERT_TRUE(frame->SaveQuery(folder.path(), "best.of"));
  ASSERT_TRUE(QFile::exists(folder.filePath("best.xml")));
  ASSERT_TRUE(frame->SaveQuery(folder.path(), QString::fromUtf8("Caf\xC3\xA9")));
  // Files the dialog must not list: not a saved query, broken, with a document type, a folder.
  const struct {
    const char* File;
    const char* Bytes;
  } Others[] = {
      {"other.xml", "<template id=\"#other\" name=\"Other\"/>"},
      {"noid.xml", "<template name=\"No id\"/>"},
      {"broken.xml", "<template id=\"#Vantor2_dbq\" name=\"Broken\">"},
      {"doctype.xml",
       "<!DOCTYPE t [<!ENTITY e \"x\">]><template id=\"#Vantor2_dbq\" name=\"&e;\"><fields operator=\"AND\"/></template>"},
      {"best.txt", "<template id=\"#Vantor2_dbq\" name=\"Not xml\"/>"},
  };
  for (const auto& O : Others) {
    QFile F(folder.filePath(O.File));
    ASSERT_TRUE(F.open(QIODevice::WriteOnly));
    F.write(O.Bytes);
  }
  ASSERT_TRUE(QDir(folder.path()).mkdir("dir.xml"));

  frame->ClearQuery();
  // Set to the opposite of the saved "OR", so the later check can pass only if loading restores
  // the operator.
  frame->Operator = "AND";
  Type("TempoEdit", "kept");  // saved empty, so loading sets it empty
  ChooseOnLoad("best.of");
  ASSERT_TRUE(frame->LoadQuery(folder.path()));
  // Sorting compares code units, so the capital C of the first name comes before the small b.
  listed.sort();
  EXPECT_EQ(listed, (QStringList{QString::fromUtf8("Caf\xC3\xA9"), "best.of"}));
  EXPECT_EQ(frame->ArtistEdit->text(), "A & \"B\" <C>");
  EXPECT_EQ(frame->BROpComboBox->currentText(), "Between");
  EXPECT_EQ(frame->BRSpinEdit2->text(), "320");
  // Loading "Between" must also reveal the second edit, just as choosing it by hand does.
  EXPECT_TRUE(frame->BRSpinEdit2->isVisible());
  EXPECT_EQ(frame->LengthMaskEdit->displayText(), "00:03:30");
  EXPECT_EQ(frame->LengthOPComboBox->currentText(), ">=");
  EXPECT_EQ(frame->TempoEdit->text(), "");
  EXPECT_EQ(frame->Operator, "OR");
  EXPECT_TRUE(dialogs.shown.isEmpty());

  // Cancel changes nothing; a file broken after it was listed is reported and changes nothing.
  Type("ArtistEdit", "changed");
  ChooseOnLoad(QString());
  EXPECT_FALSE(frame->LoadQuery(folder.path()));
  ChooseOnLoad("best.of");
  beforeAccept = [this] {
    QFile F(folder.filePath("best.xml"));
    // Truncate removes the good content after it was listed, leaving an unfinished tag that the
    // loader must refuse.
    ASSERT_TRUE(F.open(QIODevice::WriteOnly | QIODevice::Truncate));
    F.write("<template id=\"#Vantor2_dbq\"");
  };
  EXPECT_FALSE(frame->LoadQuery(folder.path()));
  EXPECT_EQ(dialogs.shown, QStringList{"Query contains errors. Load aborted."});
  // The old text is still there, so the failed load did not clear or half fill the frame.
  EXPECT_EQ(frame->ArtistEdit->text(), "changed");
  EXPECT_EQ(TLoadDBQToolBaseForm::Instance, nullptr);
}

TEST_F(QueryFrame, RefusedNamesAreReportedAndWriteNothing) {
  for (const char* Name : {"a/b", ".hidden", ""}) {
    // Messages add up over the loop, so they are cleared to count exactly one for each name.
    dialogs.shown.clear();
    EXPECT_FALSE(frame->SaveQuery(folder.path(), Name)) << Name;
    EXPECT_EQ(dialogs.shown.size(), 1) << Name;
  }
  // Hidden entries are included because a file written for ".hidden" would otherwise go unseen.
  EXPECT_TRUE(QDir(folder.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden).isEmpty());
}
