// The tool bars of the database and playlist explorers in the real main window on an
// 800 x 600 screen, offscreen and under openbox: no tool bar row is an empty band (also after
// a start that found rows stored with the playlists bar on a row of its own); a bar with no
// room for all its commands offers them in its overflow menu (»), enabled: the tools bar's
// drop-downs with their menus, the first-character keys filtering as their buttons do; and
// the bars' commands add nothing to the window's least width. On a 1920 x 1080 screen, over
// several starts: a session spent in the database explorer, whose tool bar is wider than the
// folder explorer's and whose views have no playlists bar, leaves the folder explorer's bands
// on the rows they had before, at the next start and at every start after it.
//
// The offscreen platform takes its screen size when the program starts: the checks run as
// the tests ToolBarsOnTheScreen.* in a run of this program on a screen of that size
// (support/screen_size.h), the small screen's once offscreen and once under openbox.

#include <gtest/gtest.h>

#include <QAbstractItemModel>
#include <QApplication>
#include <QLayout>
#include <QMenu>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <algorithm>

#include "library/DBEAlbumViewFrameUnit.h"
#include "main_form_fixture.h"
#include "mainwindow/ControlBar.h"
#include "support/event_wait.h"
#include "support/screen_size.h"
#include "support/window_manager_screen.h"

namespace {

const QSize kSmallScreen(800, 600);
const QSize kFullHdScreen(1920, 1080);

// Part of the window's rectangle (in the window's coordinates) where Widget can be seen:
// its own rectangle cut by every widget it lies in.
QRect InSight(const QWidget* Widget) {
  QRect Seen(Widget->mapTo(Widget->window(), QPoint(0, 0)), Widget->size());
  for (const QWidget* Outer = Widget->parentWidget(); Outer; Outer = Outer->parentWidget())
    Seen &= Outer->isWindow() ? Outer->rect() : QRect(Outer->mapTo(Outer->window(), QPoint(0, 0)), Outer->size());
  return Seen;
}

QString NameOf(const QObject* Object) {
  return Object->objectName().isEmpty() ? QLatin1String(Object->metaObject()->className()) : Object->objectName();
}

// The tool bar rows of Form that show nothing: a row of the control bar with no band in it
// (a row begins where a band above it ends), a band (a host panel among them) with nothing
// in sight in it, and a tool bar in sight none of whose commands is.
QStringList EmptyRows(const TVantorMainForm& Form) {
  QStringList Faults;
  QList<const QWidget*> Bands;
  for (const QWidget* Band : Form.MainControlBar->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly))
    if (Band->isVisible()) Bands << Band;
  for (const QWidget* Band : Bands) {
    const QRect At = Band->geometry();
    const bool Joined = At.top() == 0 || std::any_of(Bands.begin(), Bands.end(), [&](const QWidget* Above) {
                          return Above->geometry().top() < At.top() && Above->geometry().bottom() + 1 >= At.top();
                        });
    if (!Joined) Faults << QStringLiteral("an empty row above %1 at %2").arg(NameOf(Band), RectText(At));
    const QList<QWidget*> Parts = Band->findChildren<QWidget*>();
    const bool Shows = std::any_of(Parts.begin(), Parts.end(), [Band](const QWidget* Part) {
      return Part->isVisible() && InSight(Part).intersects(InSight(Band));
    });
    if (!Shows && !Parts.isEmpty()) Faults << QStringLiteral("%1 shows nothing").arg(NameOf(Band));
    if (Parts.isEmpty()) Faults << QStringLiteral("%1 holds nothing").arg(NameOf(Band));
  }
  for (const QToolBar* Bar : Form.findChildren<QToolBar*>()) {
    if (!Bar->isVisible() || InSight(Bar).isEmpty()) continue;
    const QList<QAction*> Commands = Bar->actions();
    const bool Shows = std::any_of(Commands.begin(), Commands.end(), [Bar](QAction* Command) {
      const QWidget* Button = Bar->widgetForAction(Command);
      return Command->isVisible() && !Command->isSeparator() && Button && Button->isVisible() &&
             InSight(Button).intersects(InSight(Bar));
    });
    if (!Shows) Faults << QStringLiteral("%1 shows no command").arg(NameOf(Bar));
  }
  return Faults;
}

QToolButton* OverflowOf(const QToolBar& Bar) {
  return Bar.findChild<QToolButton*>(QStringLiteral("qt_toolbar_ext_button"), Qt::FindDirectChildrenOnly);
}

// The commands of Bar out of sight, as its overflow menu is to offer them.
QList<QAction*> CommandsWithNoRoom(const QToolBar& Bar) {
  QList<QAction*> Out;
  for (QAction* Command : Bar.actions()) {
    const QWidget* Button = Bar.widgetForAction(Command);
    if (Command->isVisible() && !Command->isSeparator() && Button && !Button->isVisible()) Out << Command;
  }
  return Out;
}

QStringList Texts(const QList<QAction*>& Commands) {
  QStringList Out;
  for (const QAction* Command : Commands)
    if (!Command->isSeparator()) Out << Command->text();
  return Out;
}

// What a click on Bar's » showed: the menu's entries, and the bar's commands with no room
// as they stood when it opened (a window manager may still move the bar's edge before: the
// two are compared at one moment). When Path is not empty the entry
// of that text is then chosen by the keyboard, in the sub-menu each entry before the last
// opens; else the menu is closed again.
struct Overflow {
  bool opened = false;
  QList<QAction*> offered;
  QList<QAction*> noRoom;
  QStringList chosen;                 // the texts of Path that were found and chosen
  QList<QList<QAction*>> subOffered;  // the entries of each sub-menu Path opened
};

Overflow ClickOverflow(const QToolBar& Bar, const QStringList& Path = {}) {
  Overflow Seen;
  QToolButton* More = OverflowOf(Bar);
  if (!More) return Seen;
  QMenu* Last = nullptr;
  QTimer Watch;
  Watch.setInterval(10);
  // The menu runs a loop of its own while it is open: it is read and worked there.
  QObject::connect(&Watch, &QTimer::timeout, [&] {
    auto* Menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
    if (!Menu || Menu == Last) return;  // none yet, or the sub-menu asked for is not open yet
    if (!Seen.opened) {
      Seen.offered = Menu->actions();
      Seen.noRoom = CommandsWithNoRoom(Bar);
    } else {
      Seen.subOffered << Menu->actions();
    }
    Seen.opened = true;
    const int Step = int(Seen.chosen.size());
    QAction* Entry = nullptr;
    if (Step < Path.size())
      for (QAction* Candidate : Menu->actions())
        if (Candidate->text() == Path[Step]) Entry = Candidate;
    if (!Entry) {
      Watch.stop();
      for (QWidget* Open = QApplication::activePopupWidget(); Open; Open = QApplication::activePopupWidget())
        Open->close();
      return;
    }
    Seen.chosen << Path[Step];
    Last = Menu;
    Menu->setActiveAction(Entry);
    if (Entry->menu()) {
      QTest::keyClick(Menu, Qt::Key_Right);
    } else {
      Watch.stop();
      QTest::keyClick(Menu, Qt::Key_Return);
    }
  });
  Watch.start();
  QTest::mouseClick(More, Qt::LeftButton);
  // A menu that never opens is told by what Seen holds.
  (void)QTest::qWaitFor([&] { return !Watch.isActive(); }, kEventCeilingMs);
  Watch.stop();
  QCoreApplication::processEvents();
  return Seen;
}

// The files of the rows List shows (the quick filter hides the others).
QStringList ShownFiles(TKZRContainer& List) {
  QStringList Out;
  for (int Row = 0; Row < List.GetCount(); ++Row)
    if (!List.Model()->Node(Row)->Hidden) Out << List.Model()->Node(Row)->Data.FileName;
  return Out;
}

enum class Check {
  NoRowIsEmpty,
  OverflowsOfferTheCommandsWithNoRoom,
  CommandsAddNothingToTheLeastWidth,
  RowsOutliveADatabaseSession
};

struct CheckCase {
  const char* name;
  Check check;
  const char* windowOptions = nullptr;  // as the settings hold them ("state|left|top|width|height")
};

const CheckCase kChecks[] = {
    {"NoToolBarRowIsEmptyInTheDatabaseAndPlaylistExplorers", Check::NoRowIsEmpty},
    {"EveryOverflowOfTheDatabaseExplorerOffersTheCommandsWithNoRoom", Check::OverflowsOfferTheCommandsWithNoRoom},
    {"TheToolBarsCommandsAddNothingToTheWindowsLeastWidth", Check::CommandsAddNothingToTheLeastWidth},
};

// On a large screen, the window maximized or nearly as wide as the screen.
const CheckCase kLargeScreenChecks[] = {
    {"TheFolderExplorersRowsOutliveASessionInTheDatabaseExplorerMaximized", Check::RowsOutliveADatabaseSession,
     "2|0|0|790|590"},
    {"TheFolderExplorersRowsOutliveASessionInTheDatabaseExplorerFullWidth", Check::RowsOutliveADatabaseSession,
     "0|0|0|1900|1000"},
};

// Where the bands of the window's control bar stand, by name, as the user sees them; the
// hidden ones are left out.
QString ShownBands(const TVantorMainForm& Form) {
  QStringList Out;
  for (const QWidget* Band : Form.MainControlBar->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly))
    if (Band->isVisible()) Out << Band->objectName() + u' ' + RectText(Band->geometry());
  Out.sort();
  return Out.join(QStringLiteral("; "));
}

// One check, on the screen the run was started with.
class ToolBarsOnTheScreen : public MainWindow {
 public:
  explicit ToolBarsOnTheScreen(const CheckCase& Case) : case_(Case) {}

  void TestBody() override {
    ASSERT_EQ(QGuiApplication::primaryScreen()->size(), RequestedScreenSize())
        << "the run is not on the screen it was started for";
    switch (case_.check) {
      case Check::NoRowIsEmpty: return NoRowIsEmpty();
      case Check::OverflowsOfferTheCommandsWithNoRoom: return OverflowsOfferTheCommandsWithNoRoom();
      case Check::CommandsAddNothingToTheLeastWidth: return CommandsAddNothingToTheLeastWidth();
      case Check::RowsOutliveADatabaseSession: return RowsOutliveADatabaseSession();
    }
  }

 private:
  // Started as the program starts, shown and laid out.
  std::unique_ptr<TVantorMainForm> OpenShown() {
    auto Form = Create();
    Form->show();
    Form->FirstActivation();
    EXPECT_TRUE(QTest::qWaitForWindowExposed(Form.get(), kEventCeilingMs));
    if (RunsUnderWindowManager()) {
      // Framed by the window manager and fitted to the area it gives windows: the bars have
      // the width they keep from here on.
      const QString Display = qEnvironmentVariable("DISPLAY");
      const QRect Area = ReadWorkArea(Display);
      EXPECT_TRUE(QTest::qWaitFor(
          [&] { return WholeInsideFault(ReadServerWindow(Display, Form->winId()), Area).isEmpty(); }, kEventCeilingMs));
    }
    Settle();
    return Form;
  }

  void Shoot(TVantorMainForm& Form, const QString& Name) {
    SaveShot(&Form, QStringLiteral("view_toolbars_800x600%1_%2")
                        .arg(RunsUnderWindowManager() ? QStringLiteral("_openbox") : QString(), Name));
  }

  void NoRowIsEmpty() {
    {
      // The first start shows the folder explorer, the one view with a playlists bar: at this
      // width on a row of its own, between the views' and the tools' rows.
      auto Form = OpenShown();
      ASSERT_TRUE(Form->PlayerHostPanel->isVisible());
      ASSERT_LT(Form->ToolbarHostPanel->y(), Form->PlayerHostPanel->y());
      ASSERT_LT(Form->PlayerHostPanel->y(), Form->ToolsHostPanel->y());
      EXPECT_EQ(EmptyRows(*Form).join(QStringLiteral(" | ")).toStdString(), "") << "the folder explorer";
      const QPoint Player = Form->PlayerHostPanel->pos(), Tools = Form->ToolsHostPanel->pos();
      Form->close();
      // The rows stored, as the user may set them (and as builds that stored the layout's rows
      // left them): the playlists bar on a row of its own.
      auto Settings = Stored();
      Settings->SetPlayerToolbarX(Player.x());
      Settings->SetPlayerToolbarY(Player.y());
      Settings->SetToolsToolbarX(Tools.x());
      Settings->SetToolsToolbarY(Tools.y());
    }
    ASSERT_LT(Stored()->GetPlayerToolbarY(), Stored()->GetToolsToolbarY()) << "the rows were not stored";
    // The next start, and the views without a playlists bar.
    auto Form = OpenShown();
    Form->actCreateDBExplorerView->trigger();
    Settle();
    auto* Database = Named<TDBEViewBaseFrame>(*Form, "DBEViewBaseFrame");
    ASSERT_NE(Database, nullptr);
    for (QAction* SubView : {Database->actAlbumView, Database->actCustomView, Database->actSearchView,
                             Database->actLibraryVolumeView, Database->actQuickTagEditor}) {
      SubView->trigger();
      Settle();
      EXPECT_EQ(EmptyRows(*Form).join(QStringLiteral(" | ")).toStdString(), "")
          << "the database explorer's " << SubView->objectName().toStdString();
      Shoot(*Form, QStringLiteral("Database_") + SubView->objectName());
    }
    Form->actCreatePlaylistExplorerView->trigger();
    Settle();
    auto* Playlists = Form->findChild<TPlaylistViewBaseFrame*>();
    ASSERT_NE(Playlists, nullptr);
    for (QAction* Pane : {Playlists->actPlaylists, Playlists->actQuickTagEditor}) {
      Pane->trigger();
      Settle();
      EXPECT_EQ(EmptyRows(*Form).join(QStringLiteral(" | ")).toStdString(), "")
          << "the playlist explorer's " << Pane->objectName().toStdString();
      Shoot(*Form, QStringLiteral("Playlist_") + Pane->objectName());
    }
  }

  void OverflowsOfferTheCommandsWithNoRoom() {
    // Two albums, one under a key every bar shows ("A") and one under the last key ("9"),
    // which no bar has room for.
    const QString Folder = TaggingFolder(QStringLiteral("songs"));
    const QStringList Nine = CopiesIn(Folder, kMp3, {QStringLiteral("nine.mp3")});
    const QStringList Abba = CopiesIn(Folder, kMp3, {QStringLiteral("abba.mp3")});
    ASSERT_NO_FATAL_FAILURE(TagTitlesAndAlbum(Nine, QStringLiteral("9 Lives")));
    ASSERT_NO_FATAL_FAILURE(TagTitlesAndAlbum(Abba, QStringLiteral("Abba")));
    auto Form = OpenShown();
    TDBEViewBaseFrame* View = OpenDatabaseViewOnVolume(*Form, Nine + Abba);
    ASSERT_NE(View, nullptr);
    if (!Form->actHideShowDBEFilter->isChecked()) Form->actHideShowDBEFilter->trigger();
    Settle();
    TKZRContainer* List = Form->GetContainer(ViewIndex::DatabaseExplorer);
    ASSERT_EQ(List->GetCount(), 2);
    Shoot(*Form, QStringLiteral("Database_overflows"));

    // Every » in sight is enabled.
    for (const QToolBar* Bar : Form->findChildren<QToolBar*>()) {
      const QToolButton* More = OverflowOf(*Bar);
      if (Bar->isVisible() && More && More->isVisible()) {
        EXPECT_TRUE(More->isEnabled()) << "a grey » on " << NameOf(Bar).toStdString();
      }
    }

    // The tools bar offers its commands with no room, the drop-downs with their menus; the
    // playlist chosen in the menu of "Add To Default Playlist" takes the selected track.
    auto* Tools = Named<QToolBar>(*Form, "ToolsToolBar");
    ASSERT_TRUE(Tools && Tools->isVisible());
    auto* AddToPlaylist = Named<QToolButton>(*Tools, "AddToPlaylistToolButton");
    ASSERT_TRUE(AddToPlaylist && AddToPlaylist->menu());
    ASSERT_FALSE(AddToPlaylist->isVisible()) << "the tools bar has room for its drop-downs: nothing to look at";
    const QString Default = AddToPlaylist->menu()->defaultAction() ? AddToPlaylist->menu()->defaultAction()->text() : QString();
    ASSERT_FALSE(Default.isEmpty());
    ClickRow(*List, RowOf(*List, QStringLiteral("nine.mp3")));
    const TPlaylistEx* Playlist = Form->GetStandardDataModule()->GetPlaylist(0);
    ASSERT_NE(Playlist, nullptr);
    const int Before = Playlist->GetCount();
    const Overflow Seen = ClickOverflow(*Tools, {AddToPlaylist->text(), Default});
    EXPECT_TRUE(Seen.opened) << "the tools bar's » opens nothing";
    EXPECT_EQ(Texts(Seen.offered), Texts(Seen.noRoom));
    for (QAction* Entry : Seen.offered) {
      auto* Button = qobject_cast<QToolButton*>(Tools->widgetForAction(Entry));
      if (Button && Button->popupMode() == QToolButton::MenuButtonPopup) {
        EXPECT_NE(Entry->menu(), nullptr) << Entry->text().toStdString() << " is offered without its menu";
      }
    }
    ASSERT_EQ(Seen.subOffered.size(), 1);
    EXPECT_EQ(Texts(Seen.subOffered.first()), Texts(AddToPlaylist->menu()->actions()));
    EXPECT_EQ(Seen.chosen, (QStringList{AddToPlaylist->text(), Default}));
    EXPECT_EQ(Playlist->GetCount(), Before + 1) << "the playlist chosen in the » did not take the track";

    // The quick filter's keys with no room are offered, and the last of them, chosen there,
    // filters the list as its button does.
    auto* Keys = Named<QToolBar>(*View, "ToolBar1");
    ASSERT_TRUE(Keys && Keys->isVisible());
    auto* NineKey = Named<QToolButton>(*Keys, "Filter9");
    ASSERT_FALSE(NineKey->isVisible()) << "the quick filter shows every key: nothing to look at";
    const Overflow Filtered = ClickOverflow(*Keys, {QStringLiteral("9")});
    EXPECT_TRUE(Filtered.opened) << "the quick filter's » opens nothing";
    EXPECT_EQ(Texts(Filtered.offered), Texts(Filtered.noRoom));
    EXPECT_EQ(Filtered.chosen, QStringList{QStringLiteral("9")});
    EXPECT_EQ(View->QuickFilter.Key, 109);
    EXPECT_TRUE(NineKey->isChecked()) << "the key chosen in the menu is not the one pressed";
    EXPECT_FALSE(Named<QToolButton>(*Keys, "FilterAll")->isChecked());
    EXPECT_EQ(ShownFiles(*List), QStringList{QStringLiteral("nine.mp3")});
    Named<QToolButton>(*Keys, "FilterAll")->click();
    ASSERT_EQ(ShownFiles(*List).size(), 2);
    NineKey->click();
    EXPECT_EQ(ShownFiles(*List), QStringList{QStringLiteral("nine.mp3")}) << "the key's button filters otherwise";

    // So do the album view's keys, on its list of albums.
    View->actAlbumView->trigger();
    Settle();
    auto* Albums = View->DBEAlbumViewFrame1;
    auto* AlbumKeys = Named<QToolBar>(*Albums, "FilterToolBar");
    ASSERT_TRUE(AlbumKeys && AlbumKeys->isVisible());
    ASSERT_FALSE(CommandsWithNoRoom(*AlbumKeys).isEmpty()) << "the album view shows every key: nothing to look at";
    const Overflow AlbumFiltered = ClickOverflow(*AlbumKeys, {QStringLiteral("9")});
    EXPECT_TRUE(AlbumFiltered.opened) << "the album view's » opens nothing";
    EXPECT_EQ(Texts(AlbumFiltered.offered), Texts(AlbumFiltered.noRoom));
    EXPECT_TRUE(Named<QToolButton>(*AlbumKeys, "FilterButton109")->isChecked());
    const QAbstractItemModel* AlbumList = Named<QTreeView>(*Albums, "AlbumList")->model();
    ASSERT_EQ(AlbumList->rowCount(), 1);
    EXPECT_EQ(AlbumList->index(0, 1).data().toString(), QStringLiteral("9 Lives"));
  }

  void CommandsAddNothingToTheLeastWidth() {
    for (const char* Opener : {"actCreateDBExplorerView", "actCreatePlaylistExplorerView"}) {
      auto Form = OpenShown();
      Named<QAction>(*Form, Opener)->trigger();
      for (QAction* Pane : {Form->actHideShowOutlookPane, Form->actHideShowFolders, Form->actSummaryPanel,
                            Form->actHideShowDBEFilter})
        if (Pane->isEnabled() && Pane->isVisible() && !Pane->isChecked()) Pane->trigger();
      Settle();
      // What the window's content asks: the window itself holds it in a scroll area kept
      // to the screen, so a content too wide for the screen makes the window as wide as
      // the screen lets it be.
      const QWidget* Content = Named<QWidget>(*Form, "CentralPanel");
      ASSERT_NE(Content, nullptr);
      for (QLayout* Layout : Form->findChildren<QLayout*>()) Layout->invalidate();
      Settle();
      const int Least = Content->minimumSizeHint().width();
      EXPECT_LE(Least, Content->parentWidget()->width()) << "the content is wider than the window holds, with " << Opener;
      // The same window with every tool bar down to its first command (its rows of tool
      // bars, wrapped in the window's width, may then be fewer: its least height is no
      // measure).
      for (QToolBar* Bar : Form->findChildren<QToolBar*>()) {
        QList<QAction*> Commands = Bar->actions();
        Commands.removeIf([](const QAction* Command) { return !Command->isVisible(); });
        for (QAction* Command : Commands.mid(1)) Bar->removeAction(Command);
      }
      // Every layout asked again, not only those a change reaches by itself.
      for (QLayout* Layout : Form->findChildren<QLayout*>()) Layout->invalidate();
      Settle();
      EXPECT_EQ(Content->minimumSizeHint().width(), Least) << "the tool bars' commands ask room of the window, with " << Opener;
    }
  }

  void RowsOutliveADatabaseSession() {
    Stored()->SetWindowOptions(QString::fromLatin1(case_.windowOptions));
    // The first start: the folder explorer, as the user first sees it.
    QString Explorer;
    {
      auto Form = OpenShown();
      ASSERT_EQ(Form->GetActiveViewIndex(), ViewIndex::FolderExplorer);
      ASSERT_TRUE(Form->ToolsHostPanel->isVisible() && Form->PlayerHostPanel->isVisible());
      Explorer = ShownBands(*Form);
      // A session in the database explorer, closed there.
      Form->actCreateDBExplorerView->trigger();
      Settle();
      ASSERT_FALSE(Form->PlayerHostPanel->isVisible()) << "the database explorer has no playlists bar";
      Form->close();
    }
    // The next starts open the database explorer, then the user goes to the folder explorer;
    // the last one is closed in the folder explorer.
    for (int Start = 2; Start <= 4; ++Start) {
      SCOPED_TRACE("start " + std::to_string(Start));
      auto Form = OpenShown();
      if (Form->GetActiveViewIndex() != ViewIndex::FolderExplorer) {
        Form->actCreateMP3ExplorerView->trigger();
        Settle();
      }
      EXPECT_EQ(ShownBands(*Form).toStdString(), Explorer.toStdString());
      if (Start < 3) {
        Form->actCreateDBExplorerView->trigger();
        Settle();
      }
      Form->close();
    }
  }

  CheckCase case_;
};

// The checks exist only in a run on a screen of a set size.
[[maybe_unused]] const bool kToolBarsRegistered = RegisterOnScreen<ToolBarsOnTheScreen>("ToolBarsOnTheScreen", kChecks);
[[maybe_unused]] const bool kLargeScreenRegistered =
    RegisterOnScreen<ToolBarsOnTheScreen>("ToolBarRowsOnTheScreen", kLargeScreenChecks);

void ExpectAllPassed(const ScreenRun& Run) { ExpectScreenRunPassed(Run, qsizetype(std::size(kChecks))); }

TEST(ViewToolBarsOnSmallScreens, NoRowIsEmptyAndEveryOverflowOffersItsCommandsOnAn800x600OffscreenScreen) {
  ExpectAllPassed(RunOnScreen(kSmallScreen, QStringLiteral("ToolBarsOnTheScreen.*")));
}

TEST(ViewToolBarsOnSmallScreens, NoRowIsEmptyAndEveryOverflowOffersItsCommandsOnAn800x600ScreenUnderOpenbox) {
  ExpectAllPassed(RunUnderWindowManager(kSmallScreen, QStringLiteral("ToolBarsOnTheScreen.*")));
}

TEST(ViewToolBarsOnALargeScreen, ASessionInTheDatabaseExplorerLeavesTheFolderExplorersRowsOnA1920x1080Screen) {
  ExpectScreenRunPassed(RunOnScreen(kFullHdScreen, QStringLiteral("ToolBarRowsOnTheScreen.*")),
                        qsizetype(std::size(kLargeScreenChecks)));
}

}  // namespace
