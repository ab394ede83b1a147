/*
 * Drives the folder browser from within its own run and checks captions, path shortening, filters,
 * the new-folder flow and scrolling. The tests that open a window configure the dialog, register
 * steps through script(), then call Execute(). Each step runs when OnInitialized hands over the
 * open browser, finds widgets by object name and presses or selects like a user. Steps must be
 * registered before Execute(), because the browser opens and closes within that call. Results such
 * as Folder() and FilterIndex() are read after it returns. ScriptedDialogs answers the name box,
 * so it has to be alive during the run.
 */
#include <QCheckBox>
#include <QCoreApplication>
#include <QComboBox>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QFileSystemModel>
#include <QLabel>
#include <QPushButton>
#include <QStyle>
#include <QStyleOptionComboBox>
#include <QTemporaryDir>
#include <QTest>
#include <QTreeView>
#include <functional>
#include <gtest/gtest.h>
#include <stdexcept>

#include "controls/KZRFolderDialog.h"
#include "support/scripted_dialogs.h"
#include "support/event_wait.h"

namespace {

// Runs `steps` in turn, one per opening of the browser; each gets the open browser window.
void script(TKZRFolderDialog& dialog, std::vector<std::function<void(QDialog*)>> steps) {
  // The connected lambda outlives this function, so the steps and the counter live in shared
  // pointers that it holds by value. The pointers also let a non-mutable lambda advance the
  // counter.
  auto shared = std::make_shared<std::vector<std::function<void(QDialog*)>>>(std::move(steps));
  auto next = std::make_shared<size_t>(0);
  // An opening beyond the last step is rejected, so an unexpected reopening ends the run instead
  // of waiting for input. The dialog is also the context object, which drops the connection when
  // it is destroyed.
  QObject::connect(&dialog, &TKZRFolderDialog::OnInitialized, &dialog,
                   [shared, next](TKZRFolderDialog*, QDialog* browser) {
                     if (*next < shared->size()) (*shared)[(*next)++](browser);
                     else browser->reject();
                   });
}

// ASSERT_NE returns from this helper only: after a missing button the failure is recorded, but the
// calling step carries on with its next line.
void clickDialogButton(QDialog* browser, const char* name) {
  auto* button = browser->findChild<QPushButton*>(name);
  ASSERT_NE(button, nullptr) << name;
  QTest::mouseClick(button, Qt::LeftButton);
}

// Gives the path as displayed, already shortened, so the tests compare it with ShortenPath() of
// the expected folder and not with the raw path.
QString selectedPath(QDialog* browser) {
  return browser->findChild<QLabel*>("StatusLabel")->text();
}

TEST(KZRFolderDialog, CaptionsFollowTheLanguage) {
  TKZRFolderDialog dialog;
  struct Case {
    const char* key;
    const char* newFolder;
    const char* label;
  } cases[] = {
      {"0407", "Neuer Ordner", "Ausgewählter Ordner:"}, {"0419", "New folder", "Current folder:"},
      {"0415", "Nowy folder", "Bieżący folder"},        {"100C", "Nouveau Dossier", "Dossier Courant:"},
      {"0406", "Ny mappe", "Valgt mappe:"},
  };
  // One dialog serves all rows, so each key change has to replace both captions of the row before.
  for (const Case& c : cases) {
    dialog.SetLanguageKey(c.key);
    EXPECT_EQ(dialog.NewFolderCaption(), QString::fromUtf8(c.newFolder)) << c.key;
    EXPECT_EQ(dialog.LabelCaption(), QString::fromUtf8(c.label)) << c.key;
  }
  EXPECT_EQ(TKZRFolderDialog::DefaultLabelCaptions().size(), 29);
  // Entries read key=caption. "0419" matches neither key, so the first entry's caption is
  // returned; with an empty list the answer is an empty string.
  EXPECT_EQ(TKZRFolderDialog::ChooseCaption({"0413=Nieuwe map", "0416=Nova Pasta"}, "0419"), "Nieuwe map");
  EXPECT_EQ(TKZRFolderDialog::ChooseCaption({}, "0407"), "");
  // The loop left the key at "0406", which this one-entry list lacks, so the caption again comes
  // from the first entry. The new list takes effect without setting the key again.
  dialog.SetNewFolderCaptions({"0419=Новая папка"});
  EXPECT_EQ(dialog.NewFolderCaption(), "Новая папка");
  // The key depends on the machine running the test, so only its length is checked.
  EXPECT_EQ(TKZRFolderDialog::SystemLanguageKey().size(), 4);
}

// The limit is 50 characters. Middle folders give way to "..." while as many trailing folders as
// fit are kept: the server path becomes 40 characters long, and keeping "/collection" as well
// would make 51. A path with no middle folder to drop is cut flat at 50. If the last folder alone
// is too long, it is cut and ends in "..." itself, which again gives exactly 50.
TEST(KZRFolderDialog, PathShortening) {
  struct Case {
    const char* path;
    const char* shown;
  } cases[] = {
      {"/music/rock", "/music/rock"},
      {"/music/a-very-long-folder-name-that-runs-beyond-the-limit-x", "/music/a-very-long-folder-name-that-runs-beyond-th"},
      {"/home/listener/Music/Collection/Albums/The_Long_Album_Title", "/.../Music/Collection/Albums/The_Long_Album_Title"},
      {"//server/share/music/collection/albums/some_long_album_name", "//server/.../albums/some_long_album_name"},
      {"no-separator-at-all-but-a-really-long-name-of-sixty-chars--", "no-separator-at-all-but-a-really-long-name-of-sixt"},
      {"/x/y/the-last-folder-alone-is-already-longer-than-fifty-characters", "/.../the-last-folder-alone-is-already-longer-th..."},
  };
  for (const Case& c : cases) {
    const QString shown = TKZRFolderDialog::ShortenPath(QString::fromLatin1(c.path));
    EXPECT_EQ(shown, QString::fromLatin1(c.shown)) << c.path;
    EXPECT_LE(shown.size(), 50);
  }
  // Exactly one separator joins the two parts, whether the parent already ends in one, the name
  // begins with one, or neither does.
  EXPECT_EQ(TKZRFolderDialog::NewFolderPath("/music", "new"), "/music/new");
  EXPECT_EQ(TKZRFolderDialog::NewFolderPath("/", "new"), "/new");
  EXPECT_EQ(TKZRFolderDialog::NewFolderPath("/music", "/new"), "/music/new");
}

TEST(KZRFolderDialog, FilterComesFromTheExtensionListAtTheChosenIndex) {
  TKZRFolderDialog dialog;
  EXPECT_EQ(TKZRFolderDialog::Version(), "3.00.00.00");
  dialog.SetFiltersExt({"*.mp3", "*.ogg"});
  EXPECT_EQ(dialog.Filter(), "*.mp3");
  // Indexes count from zero, so 2 is just past the end of this two-entry list. Out-of-range
  // values, negative ones included, give an empty filter.
  dialog.SetFilterIndex(2);
  EXPECT_EQ(dialog.Filter(), "");
  dialog.SetFilterIndex(-1);
  EXPECT_EQ(dialog.Filter(), "");
}

TEST(KZRFolderDialog, FilterComboAndRecurseOptions) {
  QTemporaryDir dir;
  QDir(dir.path()).mkpath("albums/live");
  TKZRFolderDialog dialog;
  // Choosing the filter box takes the place of the new-folder button, which is why the step
  // expects that button to be absent altogether and not merely hidden.
  dialog.SetExtendedControlType(TKZRFolderDialog::ectFilterCombo);
  dialog.SetRecurseVisible(true);
  dialog.SetFilters({"All", "MP3", "Ogg"});
  dialog.SetFiltersExt({"*.mp3;*.ogg", "*.mp3", "*.ogg"});
  dialog.SetFolder(dir.path() + "/albums");
  // The step captures by reference; that is sound because it runs inside Execute() below, while
  // dir is still in scope.
  script(dialog, {[&](QDialog* browser) {
    EXPECT_EQ(browser->findChild<QPushButton*>("NewFolderButton"), nullptr);
    EXPECT_EQ(browser->findChild<QLabel*>("FilterLabel")->text(), "Filter:");
    auto* combo = browser->findChild<QComboBox*>("FilterComboBox");
    ASSERT_NE(combo, nullptr);
    EXPECT_EQ(combo->count(), 3);
    EXPECT_EQ(combo->currentIndex(), 0);
    auto* recurse = browser->findChild<QCheckBox*>("RecurseCheckBox");
    ASSERT_NE(recurse, nullptr);
    EXPECT_EQ(recurse->text(), "&Recurse Subdirectories");
    EXPECT_TRUE(recurse->isChecked());
    EXPECT_EQ(selectedPath(browser), TKZRFolderDialog::ShortenPath(dir.path() + "/albums"));
    combo->setCurrentIndex(2);
    recurse->setChecked(false);
    // The tree is backed by a file system model, so a path can be turned into an index and
    // selected directly. The status label has to follow at once, before OK is pressed.
    auto* tree = browser->findChild<QTreeView*>("FolderTree");
    auto* model = qobject_cast<QFileSystemModel*>(tree->model());
    tree->setCurrentIndex(model->index(dir.path() + "/albums/live"));
    EXPECT_EQ(selectedPath(browser), TKZRFolderDialog::ShortenPath(dir.path() + "/albums/live"));
    clickDialogButton(browser, "OKButton");
  }});
  EXPECT_TRUE(dialog.Execute());
  EXPECT_EQ(dialog.Folder(), dir.path() + "/albums/live");
  EXPECT_EQ(dialog.FilterIndex(), 2);
  // The result is taken from the extension list and not from the display names: index 2 yields
  // "*.ogg", not "Ogg".
  EXPECT_EQ(dialog.Filter(), "*.ogg");
  EXPECT_FALSE(dialog.Recurse());
}

// The folder set beforehand has to survive a cancelled run, so callers can read Folder() without
// checking the answer first.
TEST(KZRFolderDialog, CancelKeepsTheFolderAndAnswersFalse) {
  QTemporaryDir dir;
  TKZRFolderDialog dialog;
  dialog.SetFolder(dir.path());
  script(dialog, {[](QDialog* browser) {
    EXPECT_EQ(browser->findChild<QCheckBox*>("RecurseCheckBox"), nullptr) << "hidden unless asked for";
    EXPECT_EQ(browser->findChild<QLabel*>("TitleLabel")->text(), browser->windowTitle());
    clickDialogButton(browser, "CancelButton");
  }});
  EXPECT_FALSE(dialog.Execute());
  EXPECT_EQ(dialog.Folder(), dir.path());
}

TEST(KZRFolderDialog, OnlyFileSystemNeedsARealFolderSelected) {
  QTemporaryDir dir;
  TKZRFolderDialog dialog;
  dialog.SetFlags(TKZRFolderDialog::OnlyFileSystem | TKZRFolderDialog::ShowPath);
  dialog.SetFolder(dir.path());
  script(dialog, {[](QDialog* browser) {
    auto* ok = browser->findChild<QPushButton*>("OKButton");
    auto* newFolder = browser->findChild<QPushButton*>("NewFolderButton");
    EXPECT_TRUE(ok->isEnabled());
    EXPECT_TRUE(newFolder->isEnabled());
    // An invalid index leaves nothing selected. With OnlyFileSystem set, both buttons depend on a
    // real folder, so they must go grey as soon as the selection is lost.
    browser->findChild<QTreeView*>("FolderTree")->setCurrentIndex(QModelIndex());
    EXPECT_FALSE(ok->isEnabled());
    EXPECT_FALSE(newFolder->isEnabled());
    browser->reject();
  }});
  EXPECT_FALSE(dialog.Execute());
}

TEST(KZRFolderDialog, NewFolderIsCreatedInsideTheSelectionAndSelected) {
  QTemporaryDir dir;
  ScriptedDialogs dialogs;
  // This answer goes to the name box that the button opens in the first step.
  dialogs.inputs = {"Fresh Album"};
  TKZRFolderDialog dialog;
  dialog.SetLanguageKey("0407");
  // The trailing slash is deliberate: the created path compared below has a single separator, so
  // the slash must not be doubled on the way.
  dialog.SetFolder(dir.path() + "/");
  QString reopenedOn;
  // Creating a folder closes the browser and opens it again on the new folder, all within one
  // Execute(). Hence two steps: the first presses the button, the second sees the reopened window
  // and accepts it.
  script(dialog, {[](QDialog* browser) {
                    auto* button = browser->findChild<QPushButton*>("NewFolderButton");
                    ASSERT_NE(button, nullptr);
                    EXPECT_EQ(button->text(), "Neuer Ordner");
                    clickDialogButton(browser, "NewFolderButton");
                  },
                  [&](QDialog* browser) {
                    reopenedOn = selectedPath(browser);
                    clickDialogButton(browser, "OKButton");
                  }});
  EXPECT_TRUE(dialog.Execute());
  const QString created = dir.path() + "/Fresh Album";
  EXPECT_TRUE(QFileInfo(created).isDir());
  EXPECT_EQ(dialog.Folder(), created);
  EXPECT_EQ(reopenedOn, TKZRFolderDialog::ShortenPath(created));
}

TEST(KZRFolderDialog, HiddenNewFolderButtonAndEmptyAnswer) {
  QTemporaryDir dir;
  ScriptedDialogs dialogs;  // no answers: the name box is cancelled
  TKZRFolderDialog dialog;
  dialog.SetFolder(dir.path());
  dialog.SetNewFolderVisible(false);
  script(dialog, {[](QDialog* browser) {
    auto* button = browser->findChild<QPushButton*>("NewFolderButton");
    // isVisibleTo() asks whether the button would show if the browser did, so the result reflects
    // the button's own hidden state.
    EXPECT_FALSE(button->isVisibleTo(browser));
    // A simulated mouse click needs a visible widget, so the click slot is invoked directly to
    // reach the handler behind the hidden button.
    QMetaObject::invokeMethod(button, "click");
    EXPECT_TRUE(browser->isVisible()) << "nothing to create: the browser stays";
    clickDialogButton(browser, "OKButton");
  }});
  EXPECT_TRUE(dialog.Execute());
  EXPECT_EQ(QDir(dir.path()).entryList(QDir::Dirs | QDir::NoDotAndDotDot).size(), 0);
}

TEST(KZRFolderDialog, NewFolderThatCannotBeCreatedEndsTheRunWithAnError) {
  QTemporaryDir dir;
  // A plain file cannot contain a folder, so creating "blocker/inside" fails whatever rights the
  // test runs with.
  QFile blocker(dir.path() + "/blocker");
  ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
  blocker.close();
  ScriptedDialogs dialogs;
  dialogs.inputs = {"blocker/inside"};
  TKZRFolderDialog dialog;
  dialog.SetFolder(dir.path());
  script(dialog, {[](QDialog* browser) { clickDialogButton(browser, "NewFolderButton"); }});
  EXPECT_THROW(dialog.Execute(), std::runtime_error);
  // Even when the run ends by an exception, the dialog must not keep a pointer to the closed
  // browser.
  EXPECT_EQ(dialog.Browser(), nullptr);
}

// The start folder among many siblings: the tree's folders are read in the background,
// and the siblings that arrive after it must not push it out of view.
TEST(KZRFolderDialog, PreselectedFolderIsScrolledIntoViewOnceItsFolderHasLoaded) {
  QTemporaryDir dir;
  constexpr int kSiblings = 300;
  // Padding to three digits makes name order equal number order, so d000 sorts first and each
  // folder's place in the list is known.
  for (int i = 0; i < kSiblings; ++i) ASSERT_TRUE(QDir(dir.path()).mkdir(QString("d%1").arg(i, 3, 10, QChar('0'))));
  // One folder lies far down the list and one near the top, so both a view that never scrolled and
  // one scrolled too far are caught.
  for (const char* chosen : {"d250", "d005"}) {
    SCOPED_TRACE(chosen);
    TKZRFolderDialog dialog;
    dialog.SetFolder(dir.path() + "/" + chosen);
    script(dialog, {[&](QDialog* browser) {
      auto* tree = browser->findChild<QTreeView*>("FolderTree");
      auto* model = qobject_cast<QFileSystemModel*>(tree->model());
      const QModelIndex parent = model->index(dir.path());
      // Loaded and sorted: every sibling listed in name order.
      ASSERT_TRUE(QTest::qWaitFor([&] {
        return model->rowCount(parent) == kSiblings && model->index(0, 0, parent).data().toString() == "d000";
      }, kEventCeilingMs));
      // Gives work queued by the last directory load, such as a delayed scroll, a chance to run
      // before positions are measured.
      QTest::qWait(0);
      QCoreApplication::processEvents();
      const QModelIndex current = tree->currentIndex();
      EXPECT_EQ(model->filePath(current), dir.path() + "/" + chosen);
      // visualRect() is relative to the viewport, so a fully visible row lies between 0 and the
      // viewport height.
      const QRect row = tree->visualRect(current);
      EXPECT_TRUE(row.top() >= 0 && row.bottom() < tree->viewport()->height())
          << "row at y " << row.y() << " of a viewport " << tree->viewport()->height() << " high";
      browser->reject();
    }});
    EXPECT_FALSE(dialog.Execute());
  }
}

TEST(KZRFolderDialog, NewFolderBoxAsksForTheName) {
  QTemporaryDir dir;
  ScriptedDialogs dialogs;  // the box is cancelled
  TKZRFolderDialog dialog;
  dialog.SetFolder(dir.path());
  script(dialog, {[](QDialog* browser) {
    // Cancelling the name box leaves this same browser open, so the next line can still press its
    // Cancel button within one step.
    clickDialogButton(browser, "NewFolderButton");
    clickDialogButton(browser, "CancelButton");
  }});
  EXPECT_FALSE(dialog.Execute());
  EXPECT_EQ(dialogs.shown, QStringList{"Name of the new folder:"});
}

TEST(KZRFolderDialog, FilterBoxShowsEachEntryWhole) {
  QTemporaryDir dir;
  const QStringList filters{"All supported audio files (*.mp3;*.mp2;*.mpc;*.mp+;*.ogg)", "MPEG Audio (*.mp3;*.mp2)",
                            "Ogg"};
  TKZRFolderDialog dialog;
  dialog.SetExtendedControlType(TKZRFolderDialog::ectFilterCombo);
  dialog.SetFilters(filters);
  dialog.SetFolder(dir.path());
  script(dialog, {[&](QDialog* browser) {
    auto* combo = browser->findChild<QComboBox*>("FilterComboBox");
    ASSERT_NE(combo, nullptr);
    // Shown and laid out first, because the widths read below are only final after that.
    browser->show();
    QCoreApplication::processEvents();
    QStyleOptionComboBox option;
    option.initFrom(combo);
    option.editable = false;
    // Asks the style for the text area alone. The combo's full width also covers frame and arrow,
    // so comparing with it could pass while the text is still clipped.
    const QRect field = combo->style()->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxEditField, combo);
    for (int i = 0; i < filters.size(); ++i)
      EXPECT_GE(field.width(), combo->fontMetrics().horizontalAdvance(filters[i])) << filters[i].toStdString();
    EXPECT_TRUE(browser->rect().contains(combo->geometry())) << "the box lies inside the window";
    browser->reject();
  }});
  EXPECT_FALSE(dialog.Execute());
}

}  // namespace

TEST(KZRFolderDialog, WithoutAFolderTheBrowserStartsInTheHomeFolder) {
  QTemporaryDir home;
  // The environment belongs to the whole process, so the old value is put back right after the run
  // and before the check, keeping later tests unaffected.
  const QByteArray savedHome = qgetenv("HOME");
  qputenv("HOME", home.path().toLocal8Bit());
  TKZRFolderDialog dialog;
  QString started;
  script(dialog, {[&](QDialog* browser) {
    auto* tree = browser->findChild<QTreeView*>("FolderTree");
    started = qobject_cast<QFileSystemModel*>(tree->model())->filePath(tree->currentIndex());
    browser->reject();
  }});
  dialog.Execute();
  qputenv("HOME", savedHome);
  // The model reports cleaned paths, so the temporary folder's path is normalised before
  // comparing.
  EXPECT_EQ(started, QDir::cleanPath(home.path())) << "not at the top of the file system";
}
