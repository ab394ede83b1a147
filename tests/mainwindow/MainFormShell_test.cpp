/*
 * Drives the main window in a sandbox home and checks that it follows changes on disk and changes
 * of its layout. The explorer tests start from a browsed folder with two songs. Some change the
 * disk and then hand the window's shell watcher a matching event, which tests the handling without
 * depending on timing; others leave the watcher to notice the change and wait for the list. The
 * last test works on the splitter and expects the shortcut pane, its action and its bar to agree
 * after each move.
 */
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QSplitter>

#include "core/CollapsiblePanel.h"
#include "mainwindow/OutlookBarUnit.h"
#include "mainwindow/MainFormView.h"
#include "explorer/AudioExplorerTreeFrame.h"
#include "core/KZRContainer.h"
#include "main_form_fixture.h"
#include "platform/shell_watcher.h"
#include "support/file_bytes.h"
#include "support/qstring_print.h"
#include "support/event_wait.h"

namespace {

using Kind = platform::ShellEvent::Kind;

// Opens the window on a folder of two songs, filled before the window exists. A failed ASSERT in
// SetUp makes gtest skip the test body, so the tests use form and list without checking them
// again.
class MainWindowExplorer : public MainWindow {
 protected:
  void SetUp() override {
    MainWindow::SetUp();
    // The closing slash matters: names are appended directly, and GetCurrentFolder is compared
    // with this very string.
    music = home + QStringLiteral("/music/");
    other = home + QStringLiteral("/other/");
    ASSERT_TRUE(QDir().mkpath(music));
    ASSERT_TRUE(QDir().mkpath(other));
    ASSERT_TRUE(QFile::copy(kMp3, music + QStringLiteral("one.mp3")));
    ASSERT_TRUE(QFile::copy(kMp2, music + QStringLiteral("two.mp2")));
    form = Open();
    form->show();
    auto* folder = dynamic_cast<TMainFormFolderView*>(form->View(ViewIndex::FolderExplorer));
    ASSERT_NE(folder, nullptr);
    ASSERT_TRUE(folder->TreeFrame()->BrowseTo(music));
    list = form->GetActiveContainer();
    ASSERT_NE(list, nullptr);
    // Waits for an idle list with both rows, so that no test sends its events into a half-filled
    // one.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !list->IsBusy() && list->GetCount() == 2; }, kEventCeilingMs));
  }

  // Looks up the full path under music, so it cannot answer for files in other.
  bool Listed(const QString& name) { return list->FindItem(music + name) != nullptr; }

  // Only reports a change and does not touch the disk, so callers copy, rename or remove the file
  // first. The tests check the list right after the call, which requires the event to be handled
  // before Inject returns.
  void Inject(Kind kind, const QString& path, const QString& newPath = {}) {
    platform::ShellEvent e;
    e.kind = kind;
    e.path = path;
    e.newPath = newPath;
    form->ShellWatcher()->Inject(e);
  }

  QString music, other;
  std::unique_ptr<TVantorMainForm> form;
  TKZRContainer* list = nullptr;
};

TEST_F(MainWindowExplorer, ShowsTheFolderAndFollowsCreatedDeletedAndRenamedFiles) {
  EXPECT_TRUE(Listed(QStringLiteral("one.mp3")));
  EXPECT_TRUE(Listed(QStringLiteral("two.mp2")));
  EXPECT_EQ(form->GetCurrentFolder(), music);

  ASSERT_TRUE(QFile::copy(kMp3, music + QStringLiteral("three.mp3")));
  Inject(Kind::Created, music + QStringLiteral("three.mp3"));
  EXPECT_TRUE(Listed(QStringLiteral("three.mp3")));

  // A rename inside the folder must drop the old name as well as show the new one, so both are
  // checked.
  ASSERT_TRUE(QFile::rename(music + QStringLiteral("one.mp3"), music + QStringLiteral("uno.mp3")));
  Inject(Kind::Renamed, music + QStringLiteral("one.mp3"), music + QStringLiteral("uno.mp3"));
  EXPECT_FALSE(Listed(QStringLiteral("one.mp3")));
  EXPECT_TRUE(Listed(QStringLiteral("uno.mp3")));

  // Out of the shown folder: gone; into it: there.
  ASSERT_TRUE(QFile::rename(music + QStringLiteral("uno.mp3"), other + QStringLiteral("uno.mp3")));
  Inject(Kind::Renamed, music + QStringLiteral("uno.mp3"), other + QStringLiteral("uno.mp3"));
  EXPECT_FALSE(Listed(QStringLiteral("uno.mp3")));
  ASSERT_TRUE(QFile::rename(other + QStringLiteral("uno.mp3"), music + QStringLiteral("back.mp3")));
  Inject(Kind::Renamed, other + QStringLiteral("uno.mp3"), music + QStringLiteral("back.mp3"));
  EXPECT_TRUE(Listed(QStringLiteral("back.mp3")));

  ASSERT_TRUE(QFile::remove(music + QStringLiteral("two.mp2")));
  Inject(Kind::Deleted, music + QStringLiteral("two.mp2"));
  EXPECT_FALSE(Listed(QStringLiteral("two.mp2")));
  // Two files at the start, three.mp3 makes three, uno.mp3 leaving makes two, its return as
  // back.mp3 three, and removing two.mp2 two again: three.mp3 and back.mp3.
  EXPECT_EQ(list->GetCount(), 2);
}

TEST_F(MainWindowExplorer, TheShownFolderIsWatchedSoRealChangesReachTheList) {
  // cleanPath takes off the closing slash of music, the form in which the watcher lists its
  // folders.
  EXPECT_TRUE(form->ShellWatcher()->watchedFolders().contains(QDir::cleanPath(music)));
  ASSERT_TRUE(QFile::copy(kMp3, music + QStringLiteral("real.mp3")));
  EXPECT_TRUE(QTest::qWaitFor([&] { return Listed(QStringLiteral("real.mp3")); }, kEventCeilingMs));
  ASSERT_TRUE(QFile::remove(music + QStringLiteral("one.mp3")));
  EXPECT_TRUE(QTest::qWaitFor([&] { return !Listed(QStringLiteral("one.mp3")); }, kEventCeilingMs));
}

// A file copied into the shown folder is made empty first and filled a moment later, as any
// copy does: its row, blank while the file is empty, shows the file once the copy has
// written and closed it. The change watcher's own inotify events deliver both steps.
TEST_F(MainWindowExplorer, AFileThatArrivesEmptyShowsOnceItIsFilled) {
  // Built in the other folder, so that the shown one sees nothing but the copy.
  const QString source = other + QStringLiteral("arriving.mp3");
  WriteTaggedSong(source, QStringLiteral("Arriving"));
  const QByteArray bytes = readFileBytes(source);
  QFile copy(music + QStringLiteral("copy.mp3"));
  ASSERT_TRUE(copy.open(QIODevice::WriteOnly));
  // Waiting here keeps the two steps apart: without it the file could be filled before the list
  // ever met it empty.
  ASSERT_TRUE(QTest::qWaitFor([&] { return list->GetCount() == 3; }, kEventCeilingMs)) << "the empty file has its row";
  ASSERT_EQ(copy.write(bytes), bytes.size());
  copy.close();

  ASSERT_TRUE(QTest::qWaitFor([&] { return Listed(QStringLiteral("copy.mp3")); }, kEventCeilingMs)) << "the row names the file";
  const TKZRNodeData& filled = list->FindItem(music + QStringLiteral("copy.mp3"))->Data;
  const TKZRNodeData& same = list->FindItem(music + QStringLiteral("one.mp3"))->Data;  // the same audio
  EXPECT_EQ(filled.Title, QStringLiteral("Arriving"));
  EXPECT_EQ(filled.FileSize, bytes.size());
  EXPECT_EQ(filled.LengthText, same.LengthText);
  EXPECT_FALSE(filled.LengthText.isEmpty());
  EXPECT_EQ(filled.Bitrate, same.Bitrate);
  EXPECT_EQ(list->GetCount(), 3) << "one row for the file";
}

TEST_F(MainWindowExplorer, IgnoresOtherFilesAndAnythingWhileNotificationsAreOff) {
  // A name the folder scan does not list (".MP4" matches "*.MP?" but is no audio kind).
  ASSERT_TRUE(QFile::copy(kMp3, music + QStringLiteral("video.mp4")));
  Inject(Kind::Created, music + QStringLiteral("video.mp4"));
  EXPECT_FALSE(Listed(QStringLiteral("video.mp4"))) << "only the names the scan lists concern the list";

  form->DisableShellNotifications();
  ASSERT_TRUE(QFile::copy(kMp3, music + QStringLiteral("quiet.mp3")));
  Inject(Kind::Created, music + QStringLiteral("quiet.mp3"));
  // one.mp3 is still on disk; only the event says that it is gone.
  Inject(Kind::Deleted, music + QStringLiteral("one.mp3"));
  EXPECT_FALSE(Listed(QStringLiteral("quiet.mp3")));
  EXPECT_TRUE(Listed(QStringLiteral("one.mp3")));
  // Switched on again before the next check, which would otherwise pass merely because
  // notifications are off.
  form->EnableShellNotifications();

  // A file created in another folder is not the shown folder's.
  ASSERT_TRUE(QFile::copy(kMp3, other + QStringLiteral("elsewhere.mp3")));
  Inject(Kind::Created, other + QStringLiteral("elsewhere.mp3"));
  // Listed would look under music, so the full path is searched for directly.
  EXPECT_EQ(list->FindItem(other + QStringLiteral("elsewhere.mp3")), nullptr);
}

using MainWindowPanes = MainWindow;

// The suite name is an alias of the plain MainWindow fixture, so no songs are copied and no folder
// is browsed to.
TEST_F(MainWindowPanes, TheShortcutPaneCollapsesExpandsAndFollowsADragToItsStrip) {
  auto form = Open();
  // The header line shows the sandbox's folder, whose path grows with the test program's
  // name: the window is wide enough for it and the pane's whole width.
  form->resize(1280, form->height());
  form->show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(form.get(), kEventCeilingMs));
  // The trigger below toggles the action, so it opens the pane only if the action starts
  // unchecked.
  ASSERT_FALSE(form->actHideShowOutlookPane->isChecked()) << "off in a fresh installation";
  EXPECT_TRUE(form->SplitterrmPanel->IsCollapsed());
  EXPECT_FALSE(form->OutlookBar->isVisible()) << "the strip shows a sliver of the bar";

  form->actHideShowOutlookPane->trigger();
  // Lets pending events run, so that the new layout is in place before widths and visibility are
  // read.
  QTest::qWait(0);
  EXPECT_FALSE(form->SplitterrmPanel->IsCollapsed());
  EXPECT_EQ(form->SplitterrmPanel->width(), TVantorMainForm::kShortcutPaneWidth);
  EXPECT_TRUE(form->OutlookBar->isVisible());

  // Dragged down to the strip: "Shortcuts" is off again.
  QList<int> sizes = form->MainSplitter->sizes();
  // The neighbour takes what the pane gives up, which keeps the sum of the sizes. It has to be
  // worked out before sizes[0] is overwritten: with a pane of 200 and a strip of 10, it gains 190.
  sizes[1] += sizes[0] - TCollapsiblePanel::CollapsedWidth;
  sizes[0] = TCollapsiblePanel::CollapsedWidth;
  form->MainSplitter->setSizes(sizes);
  QTest::qWait(0);
  EXPECT_FALSE(form->actHideShowOutlookPane->isChecked());
  EXPECT_FALSE(form->OutlookBar->isVisible()) << "the strip shows a sliver of the bar";

  // Dragged open again: the bar is back.
  sizes = form->MainSplitter->sizes();
  // The same exchange the other way: from a strip of 10, the neighbour gives up 140 and the pane
  // becomes 150 wide.
  sizes[1] -= 150 - sizes[0];
  sizes[0] = 150;
  form->MainSplitter->setSizes(sizes);
  QTest::qWait(0);
  EXPECT_TRUE(form->actHideShowOutlookPane->isChecked());
  EXPECT_TRUE(form->OutlookBar->isVisible());
}

}  // namespace
