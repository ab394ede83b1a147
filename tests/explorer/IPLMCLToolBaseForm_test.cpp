/*
 * Checks that credits text, role and person on alternating lines, survives the way into a
 * two-column grid and back. One table of texts drives both the plain split and join functions and
 * the dialog for its two kinds of list, so both are held to the same results. The other tests edit
 * the grid through its actions, its cells and an open cell editor, then read the text back or
 * check how the dialog closed.
 */
#include <QAction>
#include <QLineEdit>
#include <QTableWidget>

#include "explorer/CreditsText.h"
#include "explorer/IPLMCLToolBaseFormUnit.h"
#include "field_dialog_fixture.h"
#include "support/qstring_print.h"

namespace {

QStringList column(const QTableWidget* grid, int col) {
  QStringList out;
  for (int row = 0; row < grid->rowCount(); ++row) out << (grid->item(row, col) ? grid->item(row, col)->text() : "<none>");
  return out;
}

QStringList labels(int pairs, const QString& role, const QString& person) {
  QStringList out;
  for (int i = 0; i < pairs; ++i) out << role << person;
  return out;
}

// The rows are always even in number: an odd last line gets an empty partner, which is dropped
// again on the way back. Only "\r\n" separates lines, so the single "\n" in "A/B\nC|D" stays
// inside its name.
const struct {
  const char* name;
  QString text;
  QStringList rows;
  QString back;  // what OK hands back
} kTexts[] = {
    {"empty", "", {"", ""}, ""},
    {"one pair", "Producer\r\nAnn Lee", {"Producer", "Ann Lee"}, "Producer\r\nAnn Lee"},
    {"three lines", "Mix\r\nBob\r\nMaster", {"Mix", "Bob", "Master", ""}, "Mix\r\nBob\r\nMaster"},
    {"a final break adds an empty pair that goes again", "Mix\r\nBob\r\n", {"Mix", "Bob", "", ""}, "Mix\r\nBob"},
    {"the last line is trimmed", "Mix\r\n  Bob \t", {"Mix", "Bob"}, "Mix\r\nBob"},
    {"an empty pair in the middle stays",
     "Mix\r\nBob\r\n\r\n\r\nMaster\r\nCy",
     {"Mix", "Bob", "", "", "Master", "Cy"},
     "Mix\r\nBob\r\n\r\n\r\nMaster\r\nCy"},
    // A person without a role keeps being a person: the pairs must not shift.
    {"an empty first role", "\r\nBob\r\nMaster\r\nCy", {"", "Bob", "Master", "Cy"}, "\r\nBob\r\nMaster\r\nCy"},
    {"separators inside names stay inside",
     "Mix/Master\r\nSmith; Jones, Jr.\r\nVocals & \"Bo\"\r\nA/B\nC|D",
     {"Mix/Master", "Smith; Jones, Jr.", "Vocals & \"Bo\"", "A/B\nC|D"},
     "Mix/Master\r\nSmith; Jones, Jr.\r\nVocals & \"Bo\"\r\nA/B\nC|D"},
};

TEST(CreditsText, TextBecomesPairsOfLinesAndBack) {
  for (const auto& c : kTexts) {
    EXPECT_EQ(credits_text::Split(c.text), c.rows) << c.name;
    EXPECT_EQ(credits_text::Join(c.rows), c.back) << c.name;
    // Compares from the handed-back text, not the first one: "Mix\r\nBob\r\n" loads as four rows,
    // but its result "Mix\r\nBob" loads as two and stays at two.
    EXPECT_EQ(credits_text::Split(c.back), credits_text::Split(credits_text::Join(credits_text::Split(c.back))))
        << c.name << ": a handed-back text loads the same again";
  }
}

TEST(IPLMCLToolBaseForm, BothListsLoadAsLabelledPairsAndOKHandsBackTheirText) {
  for (const auto& c : kTexts) {
    for (int kind : {0, 1}) {
      TIPLMCLToolBaseForm form;
      if (kind == 0)
        form.LoadInvolvedPeople(c.text);
      else
        form.LoadMusicianCredits(c.text);
      EXPECT_EQ(form.Kind(), kind);
      EXPECT_EQ(column(form.StringGrid, 1), c.rows) << c.name;
      // Two grid rows make one pair. The empty text also gives one pair, so Delete is disabled
      // there.
      const int pairs = int(c.rows.size() / 2);
      EXPECT_EQ(column(form.StringGrid, 0),
                kind == 0 ? labels(pairs, "Function", "Name") : labels(pairs, "Instrument", "Artist"))
          << c.name;
      EXPECT_EQ(form.DeleteToolButton->isEnabled(), pairs > 1) << c.name;
      EXPECT_FALSE(form.StringGrid->item(0, 0)->flags() & Qt::ItemIsEditable) << "labels are fixed";
      ASSERT_EQ(CloseWith(form, "OKButton"), QDialog::Accepted);
      EXPECT_EQ(form.GetCreditsText(), c.back) << c.name;
    }
  }
}

TEST(IPLMCLToolBaseForm, AddAppendsALabelledPairAndDeleteAlwaysRemovesTheLast) {
  TIPLMCLToolBaseForm form;
  form.LoadMusicianCredits("Bass\r\nAnn");
  EXPECT_FALSE(form.DeleteToolButton->isEnabled());
  form.ToolButton1->trigger();
  form.ToolButton1->trigger();
  EXPECT_EQ(column(form.StringGrid, 0), labels(3, "Instrument", "Artist"));
  EXPECT_TRUE(form.DeleteToolButton->isEnabled());
  form.StringGrid->item(2, 1)->setText("Drums");
  form.StringGrid->item(3, 1)->setText("Cy");
  // Row 4, the role of the third pair, stays empty. Its line must still be written, or Dee would
  // move up into the role's place.
  form.StringGrid->item(5, 1)->setText("Dee");
  EXPECT_EQ(form.GetCreditsText(), "Bass\r\nAnn\r\nDrums\r\nCy\r\n\r\nDee");

  form.StringGrid->setCurrentCell(0, 1);  // the selection does not matter
  form.DeleteToolButton->trigger();
  EXPECT_EQ(column(form.StringGrid, 1), QStringList({"Bass", "Ann", "Drums", "Cy"}));
  EXPECT_TRUE(form.DeleteToolButton->isEnabled());
  form.DeleteToolButton->trigger();
  EXPECT_EQ(column(form.StringGrid, 1), QStringList({"Bass", "Ann"}));
  EXPECT_FALSE(form.DeleteToolButton->isEnabled()) << "the last pair stays";
  // Even a direct trigger with one pair left must keep both of its rows.
  form.DeleteToolButton->trigger();
  EXPECT_EQ(form.StringGrid->rowCount(), 2);
}

TEST(IPLMCLToolBaseForm, AValueStillBeingTypedIsPartOfWhatOKHandsBack) {
  TIPLMCLToolBaseForm form;
  form.LoadInvolvedPeople("Producer\r\n");
  // Shown so that the cell editor can open and take keys as it would for a user.
  form.show();
  // Moving to a cell opens its editor, as a click or the arrow keys do.
  form.StringGrid->setCurrentCell(1, 1);
  auto* editor = form.StringGrid->viewport()->findChild<QLineEdit*>();
  ASSERT_NE(editor, nullptr);
  // No Enter follows, so the name is still only in the editor when OK is pressed; it reaches the
  // result only if closing commits the editor first.
  QTest::keyClicks(editor, "Ann Lee");
  ASSERT_EQ(CloseWith(form, "OKButton"), QDialog::Accepted);
  EXPECT_EQ(form.GetCreditsText(), "Producer\r\nAnn Lee");
}

TEST(IPLMCLToolBaseForm, CancelHandsBackNothing) {
  TIPLMCLToolBaseForm form;
  form.LoadInvolvedPeople("Producer\r\nAnn");
  form.StringGrid->item(1, 1)->setText("changed");
  EXPECT_EQ(CloseWith(form, "CancelButton"), QDialog::Rejected);
}

}  // namespace
