/*
 * Checks the progress window in two ways: as a form built on the stack and driven directly, and as
 * the one window that a TGeneralDataModule opens, updates and closes. The direct tests feed it
 * through Start, Update and SetMessage and read the labels and the bar back. The ProgressOpenings
 * tests call the module and look at the result through the global ProgressFormEx, which is read
 * again after an opening because the window before it is replaced. Open windows are counted only
 * once pending deferred deletes have run.
 */
#include <QApplication>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <functional>
#include <gtest/gtest.h>

#include "core/GeneralDataModule.h"
#include "core/ProgressFormUnitEx.h"
#include "core/WavePanel.h"

namespace {

// An object given to deleteLater lives until its DeferredDelete event is delivered. A test body
// does not return to an event loop, so the events are delivered by hand; the null receiver means
// those of every object.
void flushDeletes() { QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete); }

// topLevelWidgets lists hidden windows too, so a count of 0 means that the windows are gone, not
// merely out of sight.
int openProgressWindows() {
  flushDeletes();
  int n = 0;
  for (QWidget* w : QApplication::topLevelWidgets())
    if (qobject_cast<TProgressFormEx*>(w)) ++n;
  return n;
}

// Kinds 19 and -1 have no texts of their own: the form is still built, with an empty picture name,
// no picture and empty labels, and its button keeps the caption.
TEST(ProgressFormEx, KindsChoosePictureAndTexts) {
  struct Case {
    int kind;
    const char* picture;
    const char* header;
    const char* longText;
  } cases[] = {
      {0, "IDI_PRG_READFILES", "Scanning directory", "Scanning the selected folder(s) for audio files."},
      {3, "IDI_PRG_DELETE", "Removing tags", "Vantor2 is removing the selected tags from the files."},
      {4, "IDI_PRG_DELETE", "Removing files", "Vantor2 is removing the selected files."},
      {13, "IDI_PRG_DB_OPERATION", "Copying Database Items",
       "Vantor2 is copying the selected items to the\n\nselected Volume."},
      {18, "IDI_PRG_SYNC_TAGS", "Synchronizing Tags",
       "Vantor2 is synchronizing the tag contents.\n\nThis operation can take some time to complete, \nespecially if "
       "there are many files selected."},
      {19, "", "", ""},
      {-1, "", "", ""},
  };
  for (const Case& c : cases) {
    TProgressFormEx form(nullptr, c.kind);
    SCOPED_TRACE(c.kind);
    EXPECT_EQ(form.PictureName(), QString::fromLatin1(c.picture));
    // The picture must be missing exactly when no name is expected, so a name whose picture cannot
    // be loaded fails here as well.
    EXPECT_EQ(form.ProgressImage->pixmap().isNull(), *c.picture == 0);
    EXPECT_EQ(form.HeaderLabel->text(), QString::fromUtf8(c.header));
    EXPECT_EQ(form.LongLabel->text(), QString::fromUtf8(c.longText));
    EXPECT_EQ(form.CancelButton->text(), "Cancel");
  }
}

TEST(ProgressFormEx, CounterTextsShowIndexUnchangedAndTheBarsMaximum) {
  TProgressFormEx form(nullptr, 2);
  form.Update(3, "early.mp3");  // before Start: labels only
  EXPECT_EQ(form.ProgressBar->value(), form.ProgressBar->minimum());
  EXPECT_EQ(form.FilenameLabel->text(), "early.mp3");
  // The 100 is the maximum a QProgressBar has until Start sets another.
  EXPECT_EQ(form.FileCounterLabel->text(), "File 3 of 100");

  form.Start(12, 1, "Files: %d / %d");
  // Start fills the format with 0 and the maximum and puts the text where the file name goes, so
  // it stands only until an update brings a name.
  EXPECT_EQ(form.FilenameLabel->text(), "Files: 0 / 12");
  form.Update(0, "first.mp3");
  EXPECT_EQ(form.FileCounterLabel->text(), "File 0 of 12");
  EXPECT_EQ(form.ProgressBar->value(), 0) << "the bar stands at its counter";
  for (int i = 1; i < 12; ++i) form.Update(i, "next.mp3");
  EXPECT_EQ(form.FileCounterLabel->text(), "File 11 of 12");
  EXPECT_EQ(form.ProgressBar->value(), 11);
  // QProgressBar ignores a value outside its range, which would leave the bar at 11. Reaching 12
  // needs the form to limit 13 to the maximum before setting it.
  form.Update(13, "one too many.mp3");
  EXPECT_EQ(form.ProgressBar->value(), 12) << "the bar never runs past its maximum";

  form.SetMessage("Writing");
  EXPECT_EQ(form.FileCounterLabel->text(), "Writing");
  EXPECT_TRUE(form.FilenameLabel->text().isEmpty());
  form.Start(5, 1, "");
  EXPECT_TRUE(form.FilenameLabel->text().isEmpty());
}

TEST(ProgressFormEx, LongFileNameLosesItsMiddleAndKeepsBothEnds) {
  TProgressFormEx form(nullptr, 2);
  form.Start(3, 1, "");
  // The folder alone has 21 + 8 * 22 = 197 characters, too many for the label.
  const QString folder = "/home/listener/Music/" + QString("Very Long Folder Name ").repeated(8);
  const struct {
    QString name;
    bool elided;
  } cases[] = {
      {"/music/a.mp3", false},
      {folder + "/07 - The Last Song.mp3", true},
      {QString("x").repeated(400) + ".mp3", true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name.toStdString());
    form.Update(0, c.name);
    const QString shown = form.FilenameLabel->text();
    // Both widths are in pixels and use the label's own font, so the check holds whatever font the
    // machine has.
    EXPECT_LE(form.FilenameLabel->fontMetrics().horizontalAdvance(shown), form.FilenameLabel->width());
    if (!c.elided) {
      EXPECT_EQ(shown, c.name);
      EXPECT_TRUE(form.FilenameLabel->toolTip().isEmpty());
      continue;
    }
    // U+2026 is the ellipsis, a single QChar, which is why the kept end of the name begins at cut
    // + 1.
    const qsizetype cut = shown.indexOf(QChar(0x2026));
    ASSERT_GT(cut, 0) << "the middle gives way: " << shown.toStdString();
    EXPECT_TRUE(c.name.startsWith(shown.left(cut)));
    EXPECT_TRUE(c.name.endsWith(shown.mid(cut + 1)));
    // The extension ".mp3" already takes 4 characters, so some of the name before it has to remain
    // too.
    EXPECT_GT(shown.size() - cut - 1, 4) << "the end of the name stays";
    EXPECT_EQ(form.FilenameLabel->toolTip(), c.name);
  }
  form.SetMessage("Writing");
  EXPECT_TRUE(form.FilenameLabel->toolTip().isEmpty()) << "no tool tip of a name no longer shown";
}

// The first integer conversion takes 7 and the second 42, each with its flags, width and
// precision; what cannot be filled stays as written. A skipped "%s" uses up no number, so the "%d"
// after it still gets 7.
TEST(ProgressFormEx, CounterFormatFillsOnlyIntegerConversions) {
  struct Case {
    const char* format;
    const char* expected;
  } cases[] = {
      {"File %d of %d", "File 7 of 42"},
      {"%.3d/%d", "007/42"},
      {"%4d|%-4d|", "   7|42  |"},
      {"100%% of %d", "100% of 7"},
      {"%s and %d", "%s and 7"},  // a text conversion is never fed a number
      {"%d %d %d", "7 42 %d"},    // no third number: left as written
      {"%", "%"},
      {"", ""},
  };
  for (const Case& c : cases)
    EXPECT_EQ(TProgressFormEx::FormatCounter(QString::fromLatin1(c.format), 7, 42), QString::fromLatin1(c.expected))
        << c.format;
}

// With a paint interval, updates in between show nothing new: the first update shown after
// them shows the latest file, and the bar stands at its counter, whatever the step the
// caller started with and however often it reports (a list of 100,000 rows reporting every
// 64 rows on a step of 32 showed 40 % at "File 80063 of 100000").
TEST(ProgressFormEx, APaintIntervalShowsTheLatestStateWithTheBarAtItsCounter) {
  TProgressFormEx form(nullptr, 5);
  // An hour cannot run out during the test, so no update is shown merely because time has passed.
  form.SetPaintInterval(3600 * 1000);
  form.Start(100000, 32, "Item %d of %d");
  form.Update(1, "first.mp3");  // the first after the start is shown
  EXPECT_EQ(form.ProgressBar->value(), 1);
  EXPECT_EQ(form.FilenameLabel->text(), "first.mp3");
  // Reports 63, 127, 191 and 255, all within the interval: labels and bar must stay at item 1.
  for (int i = 63; i <= 255; i += 64) form.Update(i, QStringLiteral("f%1.mp3").arg(i));
  EXPECT_EQ(form.ProgressBar->value(), 1);
  EXPECT_EQ(form.FilenameLabel->text(), "first.mp3");
  EXPECT_EQ(form.FileCounterLabel->text(), "File 1 of 100000");
  form.SetPaintInterval(0);
  // None of these is a multiple of the step 32, so a bar that counted steps instead of taking the
  // index would stand elsewhere.
  for (const int i : {319, 80063, 99967}) {
    form.Update(i, QStringLiteral("f%1.mp3").arg(i));
    EXPECT_EQ(form.FileCounterLabel->text(), QStringLiteral("File %1 of 100000").arg(i));
    EXPECT_EQ(form.ProgressBar->value(), i) << "the bar lags its counter";
  }
  EXPECT_EQ(form.FilenameLabel->text(), "f99967.mp3");
  // A new start shows its first update again.
  form.SetPaintInterval(3600 * 1000);
  form.Update(400, "hidden.mp3");
  // The last update shown is far less than an hour old, so the next one appears only if Start also
  // resets the interval.
  form.Start(10, 4, QString());
  form.Update(1, "again.mp3");
  EXPECT_EQ(form.ProgressBar->value(), 1);
  EXPECT_EQ(form.FilenameLabel->text(), "again.mp3");
}

// The window is reached through a global, so one left open would be met by the next test. It is
// closed and its deferred delete run while the module still exists.
class ProgressOpenings : public ::testing::Test {
 protected:
  void TearDown() override {
    module.CloseProgress();
    flushDeletes();
  }
  TGeneralDataModule module;
};

// The cases run on one module with no closing in between, so each opening also has to clear away
// the layout of the one before.
TEST_F(ProgressOpenings, ThreeLayouts) {
  struct Case {
    const char* name;
    std::function<void(TGeneralDataModule&)> open;
    int height;
    bool cancel, counter, bar, fileName, wave;
  } cases[] = {
      {"full with Cancel", [](TGeneralDataModule& m) { m.OpenProgress(0, true); }, 270, true, true, true, true, false},
      {"full without Cancel", [](TGeneralDataModule& m) { m.OpenProgress(0, false); }, 240, false, true, true, true,
       false},
      {"message only", [](TGeneralDataModule& m) { m.OpenProgressMessage(5); }, 240, false, false, false, false,
       false},
      {"message with wave", [](TGeneralDataModule& m) { m.ShowProgress(1, "Connecting"); }, 210, false, true, false,
       false, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    c.open(module);
    TProgressFormEx* form = ProgressFormEx;
    ASSERT_NE(form, nullptr);
    EXPECT_TRUE(form->isVisible());
    EXPECT_EQ(form->height(), c.height);
    // isVisibleTo tells whether the child would show whenever the form does, which keeps the
    // layout check independent of the form's own visibility.
    EXPECT_EQ(form->CancelButton->isVisibleTo(form), c.cancel);
    EXPECT_EQ(form->FileCounterLabel->isVisibleTo(form), c.counter);
    EXPECT_EQ(form->ProgressBar->isVisibleTo(form), c.bar);
    EXPECT_EQ(form->FilenameLabel->isVisibleTo(form), c.fileName);
    EXPECT_EQ(form->WavePanel->isVisibleTo(form), c.wave);
    if (c.wave) {
      EXPECT_EQ(form->FileCounterLabel->text(), "Connecting");
      // QRect::bottom() is top + height - 1, so in a form 210 high a panel that touches the lower
      // edge has its bottom at 209.
      EXPECT_EQ(form->WavePanel->geometry().bottom(), form->height() - 1) << "the wave sits at the bottom";
      EXPECT_TRUE(form->WavePanel->IsAnimating());
    }
    EXPECT_EQ(openProgressWindows(), 1) << "each opening replaces the window before it";
  }
}

TEST_F(ProgressOpenings, UpdatesGoToTheOneWindow) {
  module.OpenProgress(2, true);
  module.StartProgress(3, 1, "%d of %d");
  module.UpdateProgress(0, "/music/a.mp3");
  EXPECT_EQ(ProgressFormEx->FileCounterLabel->text(), "File 0 of 3");
  EXPECT_EQ(ProgressFormEx->FilenameLabel->text(), "/music/a.mp3");
  // An index of -1 marks the text as a message: it goes to the counter label and the file name is
  // emptied, as SetMessage does.
  module.UpdateProgress(-1, "Writing tags");
  EXPECT_EQ(ProgressFormEx->FileCounterLabel->text(), "Writing tags");
  EXPECT_TRUE(ProgressFormEx->FilenameLabel->text().isEmpty());
  module.SetProgressTexts("Volume 2", "/music/b.mp3");
  EXPECT_EQ(ProgressFormEx->FileCounterLabel->text(), "Volume 2");
  EXPECT_EQ(ProgressFormEx->FilenameLabel->text(), "/music/b.mp3");
  module.SetProgressCounterText("Almost done");
  EXPECT_EQ(ProgressFormEx->FileCounterLabel->text(), "Almost done");
}

TEST_F(ProgressOpenings, WithoutAWindowEverythingIsHarmless) {
  EXPECT_FALSE(module.HasProgress());
  EXPECT_FALSE(module.IsProgressCancelled());
  module.StartProgress(10, 1, "%d");
  module.UpdateProgress(-1, "text");
  module.UpdateProgress(1, "text");
  module.SetProgressCounterText("text");
  module.SetProgressTexts("a", "b");
  module.ShowProgressAgain();
  module.ShowProgressWindow();
  module.CloseProgress();
  module.OpenProgress(0, true);
  module.CloseProgress();
  // The second close finds no window and must not touch the one already given up.
  module.CloseProgress();
  EXPECT_FALSE(module.HasProgress());
  EXPECT_EQ(openProgressWindows(), 0);
}

TEST_F(ProgressOpenings, CancelIsSeenAndPassedOn) {
  QSignalSpy cancelled(&module, &TGeneralDataModule::ProgressCancelClicked);
  module.OpenProgress(3, true);
  EXPECT_FALSE(module.IsProgressCancelled());
  EXPECT_FALSE(module.ProgressCancelPressed());
  // The button is looked up by its object name, so that name has to stay "CancelButton".
  QTest::mouseClick(ProgressFormEx->findChild<QPushButton*>("CancelButton"), Qt::LeftButton);
  EXPECT_TRUE(module.ProgressCancelPressed());
  EXPECT_TRUE(module.IsProgressCancelled());
  EXPECT_EQ(cancelled.count(), 1);
}

// A modal window holds the other windows' input while it is open, and only then.
TEST_F(ProgressOpenings, AModalWindowHoldsTheOthersWhileItIsOpen) {
  module.OpenProgress(5, true);
  EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
  // The third argument makes the window modal; left out, as above, the window blocks nothing.
  module.OpenProgress(5, true, true);
  EXPECT_EQ(QApplication::activeModalWidget(), ProgressFormEx);
  module.CloseProgress();
  flushDeletes();
  EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
}

// The handler runs inside the button's own click. Deleting the window at once would destroy the
// button while it still handles the mouse event, so HasProgress must turn false immediately while
// the widget may wait for its deferred delete.
TEST_F(ProgressOpenings, CancelHandlerMayCloseTheWindow) {
  QObject::connect(&module, &TGeneralDataModule::ProgressCancelClicked, &module, [this] { module.CloseProgress(); });
  module.OpenProgress(3, true);
  QTest::mouseClick(ProgressFormEx->CancelButton, Qt::LeftButton);
  EXPECT_FALSE(module.HasProgress());
  EXPECT_EQ(openProgressWindows(), 0);
}

TEST_F(ProgressOpenings, ClosingByTheUserFreesTheWindow) {
  module.OpenProgress(0, false);
  ProgressFormEx->close();
  // Asked before any deferred delete has run: the closing itself must make the module forget the
  // window.
  EXPECT_FALSE(module.HasProgress());
  module.ShowProgressWindow();  // nothing left to show
  EXPECT_EQ(openProgressWindows(), 0);
}

}  // namespace
