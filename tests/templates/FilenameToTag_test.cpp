// The best-template choice: scores, ties, remembered choices and the selection dialog.

#include "templates/FilenameToTagUnit.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTimer>
#include <QToolButton>
#include <functional>
#include <gtest/gtest.h>

#include "fn2t_fixture.h"
#include "support/case_name.h"
#include "templates/FN2TConstantsUnit.h"
#include "templates/TemplateSelectionForm.h"

namespace {

// Runs `step` on the selection dialog once its modal loop is running. A test that expects
// no dialog uses NoDialogExpected instead, so that an unexpected one ends the test
// (cancelled) rather than hanging it.
void WhenShown(std::function<void(TTemplateSelectionForm&)> step) {
  // Call this before FindBestTemplate(true): the shot waits in the event queue until the dialog's
  // own loop delivers it. The lambda copies the step because the parameter is gone by then.
  QTimer::singleShot(0, [step] {
    TTemplateSelectionForm* form = TTemplateSelectionForm::Instance();
    ASSERT_NE(form, nullptr);
    step(*form);
  });
}

QStringList Listed(const TTemplateSelectionForm& form) {
  QStringList items;
  for (int i = 0; i < form.TemplatesListBox->count(); ++i) items << form.TemplatesListBox->item(i)->text();
  return items;
}

class BestTemplate : public FilenameToTagTest {
 protected:
  // Until the test ends, fails it and closes the selection dialog should one appear.
  void NoDialogExpected() {
    // A zero interval fires on every pass of an event loop. These tests run no loop of their own,
    // so the timer gets its turn only when a modal dialog starts one. As a member of the fixture
    // it stops when the test object is destroyed.
    guard.setInterval(0);
    QObject::connect(&guard, &QTimer::timeout, [] {
      if (TTemplateSelectionForm* form = TTemplateSelectionForm::Instance()) {
        ADD_FAILURE() << "unexpected selection dialog";
        form->reject();
      }
    });
    guard.start();
  }

 private:
  QTimer guard;
};

TEST_F(BestTemplate, CandidatesAreUserTemplatesThenTheBuiltInOnesForTheReadingMode) {
  // The engine reads its settings while it is being made, so the user template must be on disk
  // before the first Engine call.
  WriteUserTemplate("%tit by %art");
  auto names = Engine(false);
  ASSERT_EQ(BuiltInTemplates().size(), 99);
  EXPECT_EQ(names->BuiltInCandidates, BuiltInTemplates());
  EXPECT_EQ(names->Candidates, QStringList{"%tit by %art"} + BuiltInTemplates());

  auto paths = Engine(true);
  ASSERT_EQ(paths->BuiltInCandidates.size(), 130);
  const auto count = [&](const char* prefix) {
    return std::count_if(paths->BuiltInCandidates.cbegin(), paths->BuiltInCandidates.cend(),
                         [prefix](const QString& t) { return t.startsWith(QLatin1String(prefix)); });
  };
  // The three counts add up to all 130 templates (90 + 20 + 20), so each built-in template of the
  // full path mode begins with one of these folder parts.
  EXPECT_EQ(count("%alb/"), 90);
  EXPECT_EQ(count("%art/"), 20);
  EXPECT_EQ(count("%art - %alb/"), 20);
  EXPECT_EQ(paths->BuiltInCandidates.first(), "%alb/%ctr-%art feat %far-%tit (%rmx %bpmbpm)");
  EXPECT_EQ(paths->BuiltInCandidates.last(), "%art - %alb/%ctr");
  for (const QString& t : paths->BuiltInCandidates) {
    // Cutting at the first "/" takes the folder part off: "%art - %alb/%ctr" leaves "%ctr", which
    // must be one of the plain name templates.
    const QString rest = t.mid(t.indexOf(u'/') + 1);
    EXPECT_TRUE(BuiltInTemplates().contains(rest)) << t.toStdString();
  }

  // Loading again, or after switching the reading mode, gives one set for the mode now set.
  paths->LoadSettings();
  // One user template and 130 built-in ones make 131, and after the switch below 1 + 99 make 100.
  // Larger numbers would mean that loading added to the old candidates instead of replacing them.
  EXPECT_EQ(paths->Candidates.size(), 131);
  paths->UseFullPath = false;
  paths->LoadSettings();
  EXPECT_EQ(paths->Candidates.size(), 100);
  EXPECT_TRUE(dialogs.shown.isEmpty());
}

// An empty Best means that no candidate matches the name, and Expected is then empty as well.
struct BestCase {
  const char* Name;
  bool FullPath;
  const char* Best;      // without questions
  const char* Expected;  // the fields of the best template applied
};

// In the "feat." row the literal "feat " of a built-in template wants a blank where the name has a
// dot, so the guest stays part of the artist. The last row is "///" once its extension is dropped,
// and since no capture accepts a slash, nothing can match it.
const BestCase kBestCases[] = {
    {"01 - Artist - Title (Mix).mp3", false, "%ctr - %art - %tit (%rmx)", "art=Artist|tit=Title|rmx=Mix|ctr=01"},
    {"01 - Song.mp3", false, "%ctr - %tit", "tit=Song|ctr=01"},
    {"Daft Punk - One More Time.mp3", false, "%art - %tit", "art=Daft Punk|tit=One More Time"},
    {"05. Björk - Jóga (Ñandú Remix).ogg", false, "%ctr. %art - %tit (%rmx)",
     "art=Björk|tit=Jóga|rmx=Ñandú Remix|ctr=05"},
    {"01-Artist feat. Guest-Title (Club Mix).mp3", false, "%ctr-%art-%tit (%rmx)",
     "art=Artist feat. Guest|tit=Title|rmx=Club Mix|ctr=01"},
    {"/home/u/Music/Daft Punk - Discovery/01 - One More Time.mp3", true, "%art - %alb/%ctr - %tit",
     "art=Daft Punk|tit=One More Time|alb=Discovery|ctr=01"},
    {"/mnt/Música/Sigur Rós - Ágætis byrjun/03 - Starálfur.ogg", true, "%art - %alb/%ctr - %tit",
     "art=Sigur Rós|tit=Starálfur|alb=Ágætis byrjun|ctr=03"},
    {"/srv/Музыка/Кино/Кино - Группа крови.mp3", true, "%alb/%art - %tit", "art=Кино|tit=Группа крови|alb=Кино"},
    {"///.mp3", false, "", ""},
};

void PrintTo(const BestCase& c, std::ostream* os) { *os << '"' << c.Name << '"'; }

class BestTemplateTable : public BestTemplate, public ::testing::WithParamInterface<BestCase> {};

TEST_P(BestTemplateTable, TheMostFieldsWinAndEarlierCandidatesWinTies) {
  const BestCase& c = GetParam();
  auto engine = Engine(c.FullPath);
  engine->SetFileName(QString::fromUtf8(c.Name));
  const QString best = engine->FindBestTemplate(false);
  EXPECT_EQ(best, QString::fromUtf8(c.Best)) << c.Name;
  // Applying an empty template returns false and keeps the fields of the last match, so the empty
  // Expected of the last row also shows that the search left no fields behind.
  EXPECT_EQ(engine->ApplyTemplate(best), *c.Best != 0);
  EXPECT_EQ(Fields(*engine), QString::fromUtf8(c.Expected)) << c.Name;
}

INSTANTIATE_TEST_SUITE_P(Names, BestTemplateTable, ::testing::ValuesIn(kBestCases),
                         [](const auto& info) { return testnames::caseName(info.index, info.param.Name); });

TEST_F(BestTemplate, AUserTemplateWithTheSameScoreComesFirst) {
  WriteUserTemplate("%ctr - %art - %tit (%com)");
  auto engine = Engine();
  engine->SetFileName(QStringLiteral("01 - Artist - Title (Mix).mp3"));
  // "(Mix)" fits %com as well as %rmx, and both templates fill four fields. The user's one wins
  // only because user templates come first among the candidates.
  EXPECT_EQ(engine->FindBestTemplate(false), "%ctr - %art - %tit (%com)");
}

TEST_F(BestTemplate, QuestionsDropRepeatedFieldSetsAndPreferTrackNumbers) {
  // "%ctr - %tit", "%ctr %tit", "%art - %tit", "%art %tit", "%art-%tit" all score 3.
  NoDialogExpected();
  auto engine = Engine();
  engine->SetFileName(QStringLiteral("01 - Song.mp3"));
  // The templates with %art read "01" as the artist and tie with those that read it as the track.
  // Keeping one template for each set of fields leaves one of either kind, and the one with %ctr
  // is then taken, so there is nothing left to ask.
  EXPECT_EQ(engine->FindBestTemplate(true), "%ctr - %tit");
}

TEST_F(BestTemplate, ATieOfDifferentFieldSetsIsTheUsersChoice) {
  auto engine = Engine();
  engine->SetFileName(QStringLiteral("01 - Artist - Title (Mix).mp3"));
  // Both listed templates have a track number, so that preference cannot settle the tie. They
  // differ only in whether "Mix" is the remix or the subtitle.
  WhenShown([](TTemplateSelectionForm& form) {
    EXPECT_EQ(form.windowTitle(), "Multiple templates found");
    EXPECT_EQ(Listed(form), QStringList({"%ctr - %art - %tit (%rmx)", "%ctr - %art - %tit (%sti)"}));
    EXPECT_EQ(form.FilenameEdit->text(), "01 - Artist - Title (Mix)");
    // Selecting an entry applies its template to the name at once, so the labels can be checked
    // before OK is pressed.
    form.TemplatesListBox->item(1)->setSelected(true);
    EXPECT_EQ(form.SubTitleLabel->text(), "Mix");
    EXPECT_EQ(form.RemixLabel->text(), "");
    form.AlwaysUseTemplateCheck->setChecked(true);
    form.OkBtn->click();
  });
  EXPECT_EQ(engine->FindBestTemplate(true), "%ctr - %art - %tit (%sti)");
  EXPECT_FALSE(engine->SaveTemplate);
  ASSERT_EQ(engine->Duplicates.Count, 1);
  // The choice is stored under the template's regular expression and not under its text. The %rmx
  // and %sti templates share one expression, so this single entry settles later ties between them.
  EXPECT_EQ(engine->Duplicates.Keys.first(), engine->TemplateToRegExpr("%ctr - %art - %tit (%sti)"));

  // The same tie again in this engine's life: settled without asking.
  NoDialogExpected();
  // Another name of the same shape brings up the same two templates, so the stored expression
  // applies although every field has a new value.
  engine->SetFileName(QStringLiteral("02 - Other - Song (Radio Edit).mp3"));
  EXPECT_EQ(engine->FindBestTemplate(true), "%ctr - %art - %tit (%sti)");
  // Without questions the first of the tie is taken, remembered or not.
  EXPECT_EQ(engine->FindBestTemplate(false), "%ctr - %art - %tit (%rmx)");
}

TEST_F(BestTemplate, ARememberedChoiceCoversEveryTemplateWithTheSameExpression) {
  WriteUserTemplate("%tit - %art");
  auto engine = Engine();
  engine->SetFileName(QStringLiteral("Foo - Bar.mp3"));
  ASSERT_EQ(engine->FindBestTemplate(false), "%tit - %art");
  // "%tit - %art" and "%art - %tit" turn into the same expression, two text captures around " - ".
  // The entry therefore overrules the user template, which wins on order alone in the check above.
  engine->Duplicates.Add(engine->TemplateToRegExpr("%art - %tit"), "%art - %tit");
  NoDialogExpected();
  EXPECT_EQ(engine->FindBestTemplate(true), "%art - %tit");
}

TEST_F(BestTemplate, OkWithoutAChoiceTakesTheFirstAndATypedTemplateWins) {
  auto engine = Engine();
  engine->SetFileName(QStringLiteral("01 - Artist - Title (Mix).mp3"));
  WhenShown([](TTemplateSelectionForm& form) { form.OkBtn->click(); });
  EXPECT_EQ(engine->FindBestTemplate(true), "%ctr - %art - %tit (%rmx)");
  // Nothing is remembered, because the box for always using the template was not ticked.
  EXPECT_EQ(engine->Duplicates.Count, 0);

  WhenShown([](TTemplateSelectionForm& form) {
    // An entry is selected first to show that typing clears the selection, so the dialog never
    // holds two competing choices.
    form.TemplatesListBox->item(1)->setSelected(true);
    form.UserDefinedEdit->setText(QStringLiteral("%ctr - %alb - %tit (%com)"));
    EXPECT_TRUE(form.TemplatesListBox->selectedItems().isEmpty());
    form.SaveTemplateButton->setChecked(true);
    form.OkBtn->click();
  });
  EXPECT_EQ(engine->FindBestTemplate(true), "%ctr - %alb - %tit (%com)");
  // The tick on the save button reaches the caller through this flag. In the earlier test, where
  // the button was left alone, it stays false.
  EXPECT_TRUE(engine->SaveTemplate);
}

TEST_F(BestTemplate, CancellingAsksFirstAndGivesAbort) {
  auto engine = Engine();
  engine->SetFileName(QStringLiteral("01 - Artist - Title (Mix).mp3"));
  // The answers are used in order, one for each question: the first click on Abort gets "No" and
  // the second gets "Yes".
  dialogs.answers = {platform::MsgButton::No, platform::MsgButton::Yes};
  WhenShown([this](TTemplateSelectionForm& form) {
    form.AbortBtn->click();
    EXPECT_TRUE(form.isVisible());  // "No" keeps it open
    form.AbortBtn->click();
    EXPECT_EQ(dialogs.shown.size(), 2);
  });
  EXPECT_EQ(engine->FindBestTemplate(true), TFilenameToTag::AbortResult());
  EXPECT_EQ(dialogs.shown.first(), "Are you sure you want to abort?\r\rNote: This will stop the whole operation.");

  WhenShown([](TTemplateSelectionForm& form) { form.reject(); });  // closed by its frame
  EXPECT_EQ(engine->FindBestTemplate(true), "ABORT");
  // The dialog no longer exists after its loop ends. The helpers above depend on this, since they
  // take a non-null instance to mean that a dialog is open now.
  EXPECT_EQ(TTemplateSelectionForm::Instance(), nullptr);
}

TEST_F(BestTemplate, TheDialogPreviewsTypedTemplatesWithItsOwnEngine) {
  // This form is built directly and never shown, so the test needs no modal loop and no search for
  // a best template.
  TTemplateSelectionForm form(nullptr, &main);
  form.CreateEngine(false);
  form.TemplatesListBox->addItems({"%ctr - %art - %tit (%rmx)", "%ctr - %art - %tit (%sti)"});
  form.SetFilename(QString::fromUtf8("01 - Ärtist - Title (Mix)"));
  // isHidden() tells whether the lamp itself was hidden. isVisible() would be false for every
  // child here, because the form is not on screen.
  EXPECT_TRUE(form.GreenImage->isHidden());
  EXPECT_TRUE(form.RedImage->isHidden());

  form.TemplatesListBox->item(0)->setSelected(true);
  EXPECT_EQ(form.ArtistLabel->text(), QString::fromUtf8("Ärtist"));
  EXPECT_EQ(form.TrackLabel->text(), "01");
  EXPECT_EQ(form.RemixLabel->text(), "Mix");

  // The typed template puts %alb where the selected one had %art, so "Ärtist" moves to the album
  // label and the artist label must be emptied.
  form.UserDefinedEdit->setText(QStringLiteral("%ctr - %alb - %tit"));
  EXPECT_FALSE(form.GreenImage->isHidden());
  EXPECT_TRUE(form.RedImage->isHidden());
  EXPECT_EQ(form.AlbumLabel->text(), QString::fromUtf8("Ärtist"));
  EXPECT_EQ(form.ArtistLabel->text(), "");

  // No match: the lamp turns red and the labels keep what they showed.
  form.UserDefinedEdit->setText(QStringLiteral("%tit %rcy"));
  EXPECT_TRUE(form.GreenImage->isHidden());
  EXPECT_FALSE(form.RedImage->isHidden());
  EXPECT_EQ(form.AlbumLabel->text(), QString::fromUtf8("Ärtist"));

  // Without a typed template there is nothing to judge, so both lamps go out instead of staying
  // red.
  form.UserDefinedEdit->clear();
  EXPECT_TRUE(form.GreenImage->isHidden());
  EXPECT_TRUE(form.RedImage->isHidden());
}

}  // namespace
