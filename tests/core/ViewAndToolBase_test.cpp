/*
 * Tests the base classes that views and tools are built on, and the shared fonts. A view's tool
 * bars are moved into host widgets of the main window, resized, given back, and taken back when
 * the view is deleted. A list view built on the base routes double clicks, keys and ratings to
 * actions, some of them found by name in the main window. Tools must receive their modules before
 * they are initialised. The fonts come from one counted instance, so a Create needs a matching
 * Release.
 */
#include <QAction>
#include <QCoreApplication>
#include <QHeaderView>
#include <QLabel>
#include <QMenu>
#include <QTest>
#include <QToolBar>
#include <QTreeView>
#include <QWidget>
#include <gtest/gtest.h>

#include "core/ToolBaseFormUnit.h"
#include "core/UserInterface.h"
#include "core/ViewBaseFrameUnit.h"

namespace {

// The hosts are children of main, which deletes them. main has to stay first, because the other
// members are initialised with its address.
struct Hosts {
  QWidget main;
  QWidget* frame = new QWidget(&main);
  QWidget* player = new QWidget(&main);
  QWidget* tools = new QWidget(&main);
};

// The tool bar shows every visible command: none goes into its overflow menu.
bool showsAllCommands(QToolBar* bar) {
  // Qt gives its overflow button this internal name. A bar without such a button counts as showing
  // its commands in full.
  auto* overflow = bar->findChild<QWidget*>(QStringLiteral("qt_toolbar_ext_button"));
  return !overflow || !overflow->isVisible();
}

TEST(ViewBaseFrame, EmbedSizesHostsAndHidesAnEmptyPlayerBar) {
  Hosts hosts;
  // Allocated with new because the test deletes the view itself at the end, while it is embedded.
  auto* view = new TViewBaseFrame(&hosts.main, hosts.frame, hosts.player, hosts.tools, nullptr, nullptr);
  view->FrameToolBar->addAction("Refresh");
  view->FrameToolBar->addSeparator();
  view->FrameToolBar->addAction("Open");
  QAction* hiddenFilter = view->FrameToolBar->addAction("Filter everything");
  hiddenFilter->setVisible(false);
  QAction* rename = view->ToolsToolBar->addAction("Rename");
  QAction* hiddenReport = view->ToolsToolBar->addAction("Report of all files");
  hiddenReport->setVisible(false);
  // The window is shown first because isVisible() is false for a widget whose parents are hidden.
  hosts.main.show();

  view->EmbedToolBars();
  // Lets pending layout and resize events run, so that the widths below are the settled ones.
  QCoreApplication::processEvents();
  EXPECT_TRUE(view->Embedded());
  // Each host is as wide as its bar needs for its visible commands: no blank space for
  // hidden ones, and no command pushed into the overflow.
  EXPECT_EQ(hosts.frame->width(), view->FrameToolBar->sizeHint().width());
  // The bar must be narrower than both buttons together, which fails if room is kept for the
  // hidden one.
  EXPECT_LT(hosts.tools->width(), view->ToolsToolBar->widgetForAction(rename)->sizeHint().width() +
                                      view->ToolsToolBar->widgetForAction(hiddenReport)->sizeHint().width())
      << "a hidden tool takes no room";
  EXPECT_TRUE(showsAllCommands(view->FrameToolBar));
  EXPECT_TRUE(showsAllCommands(view->ToolsToolBar));
  EXPECT_EQ(view->FrameToolBar->parentWidget(), hosts.frame);
  EXPECT_EQ(view->ToolsToolBar->parentWidget(), hosts.tools);
  EXPECT_TRUE(view->FrameToolBar->isVisible());
  // The player bar has no commands, so both its host and the bar itself are hidden.
  EXPECT_FALSE(hosts.player->isVisible());
  EXPECT_FALSE(view->PlayerToolBar->isVisibleTo(view));

  // A command that becomes visible needs more room, so the host is fitted again by ResizeToolBars
  // before its width is compared.
  hiddenReport->setVisible(true);
  view->ResizeToolBars();
  QCoreApplication::processEvents();
  EXPECT_EQ(hosts.tools->width(), view->ToolsToolBar->sizeHint().width());
  EXPECT_TRUE(showsAllCommands(view->ToolsToolBar));

  view->ReleaseToolBars();
  EXPECT_FALSE(view->Embedded());
  for (QToolBar* bar : {view->FrameToolBar.data(), view->PlayerToolBar.data(), view->ToolsToolBar.data()}) {
    // After the release the bars belong to the view again and stay hidden there until the next
    // embedding.
    EXPECT_EQ(bar->parentWidget(), view);
    EXPECT_FALSE(bar->isVisibleTo(view));
  }

  view->EmbedToolBars();
  delete view;  // an embedded view takes its bars back with it
  EXPECT_TRUE(hosts.frame->findChildren<QToolBar*>().isEmpty());
  EXPECT_TRUE(hosts.tools->findChildren<QToolBar*>().isEmpty());
}

class CountingTool : public TToolBaseForm {
 public:
  using TToolBaseForm::TToolBaseForm;
  // Records whether both modules were already set at the time of the call; looking at them
  // afterwards could not show the order.
  void InitializeTool() override {
    ++initialized;
    sawModules = StandardModule() != nullptr && LibraryModule() != nullptr;
  }
  int initialized = 0;
  bool sawModules = false;
};

// A list view as the explorer, playlist and database views build theirs on the base.
class ListView : public TViewBaseFrame {
 public:
  // The member widgets have initialisers, so they exist before this body runs and can be passed to
  // ConnectListView. MainObject_ is where main commands are looked up, and the event filter lets
  // the view see the list's key presses.
  ListView(QWidget* Main, Hosts& H) : TViewBaseFrame(Main, H.frame, H.player, H.tools, nullptr, nullptr) {
    MainObject_ = Main;
    List->installEventFilter(this);
    BuildRatingActions();
    ConnectListView(List, HeaderMenu, DoubleClick);
  }
  using TViewBaseFrame::MainAction;
  using TViewBaseFrame::RunDoubleClickCommand;
  QTreeView* List = new QTreeView(this);
  QMenu* HeaderMenu = NewMenu("HeaderPopupMenu");
  QAction* DoubleClick = new QAction(this);
};

// Makes an action that the base can find by object name under Main. The counter is held by
// reference and must outlive any triggering.
QAction* mainCommand(QWidget& Main, const char* Name, int& Runs) {
  auto* A = new QAction(&Main);
  A->setObjectName(QLatin1String(Name));
  QObject::connect(A, &QAction::triggered, [&Runs] { ++Runs; });
  return A;
}

TEST(ViewBaseFrame, AListsHeaderMenuDoubleClickAndRatingsRunThroughTheBase) {
  Hosts hosts;
  int ate = 0, rate = 0, doubleClicks = 0;
  mainCommand(hosts.main, "actATE", ate);
  mainCommand(hosts.main, "actRateFiles", rate);
  auto* view = new ListView(&hosts.main, hosts);
  QObject::connect(view->DoubleClick, &QAction::triggered, [&] { ++doubleClicks; });
  // The view's own action of a main command's name is never taken for it.
  auto* own = new QAction(view);
  own->setObjectName(QStringLiteral("actATE"));
  hosts.main.show();

  emit view->List->doubleClicked(QModelIndex());
  QTest::keyClick(view->List, Qt::Key_Return);
  QTest::keyClick(view->List, Qt::Key_Enter);
  QTest::keyClick(view->List, Qt::Key_A);
  // One double click, Return and Enter make three; the letter A must not run the command.
  EXPECT_EQ(doubleClicks, 3);

  EXPECT_EQ(view->List->header()->contextMenuPolicy(), Qt::CustomContextMenu);
  emit view->List->header()->customContextMenuRequested(QPoint(5, 5));
  EXPECT_TRUE(view->HeaderMenu->isVisible());
  view->HeaderMenu->hide();

  EXPECT_NE(view->MainAction(QStringLiteral("actATE")), own);
  // The number is an index into the list of command names. 1 picks actATE, while 2 and -1 lie
  // outside the two entries and are ignored, so the count stays at 1.
  view->RunDoubleClickCommand(1, {nullptr, "actATE"});
  view->RunDoubleClickCommand(2, {nullptr, "actATE"});   // no such command
  view->RunDoubleClickCommand(-1, {nullptr, "actATE"});  // nor this one
  EXPECT_EQ(ate, 1);

  ASSERT_EQ(view->RatingActions.size(), 6);
  EXPECT_EQ(view->RatingActions.first()->objectName(), QStringLiteral("actRating5"));
  EXPECT_EQ(view->RatingActions.last()->objectName(), QStringLiteral("actRating0"));
  EXPECT_TRUE(view->actions().contains(view->RatingActions.first()));
  // A rating action also runs the main window's actRateFiles command.
  view->RatingActions.first()->trigger();
  EXPECT_EQ(rate, 1);
}

TEST(ToolBaseForm, CreateToolSetsModulesBeforeInitializing) {
  // The tool base only keeps the modules; stand-ins with distinct addresses will do.
  int standardStandIn = 0, libraryStandIn = 0;
  auto* standard = reinterpret_cast<TStandardDatabaseDataModule*>(&standardStandIn);
  auto* library = reinterpret_cast<TVantorDataModule*>(&libraryStandIn);
  auto tool = TToolBaseForm::CreateTool<CountingTool>(nullptr, standard, library);
  EXPECT_EQ(tool->StandardModule(), standard);
  EXPECT_EQ(tool->LibraryModule(), library);
  EXPECT_EQ(tool->initialized, 1);
  EXPECT_TRUE(tool->sawModules);
  EXPECT_EQ(tool->findChild<QLabel*>("ToolNameLabel")->text(), "Tool Name Label");
  EXPECT_TRUE(tool->ToolNameLabel->font().bold());
  EXPECT_NE(tool->findChild<QToolBar*>("BottomToolBar"), nullptr);

  // Without CreateTool nobody calls InitializeTool, so the count stays 0 and no module is set.
  CountingTool plain;  // tools that need no modules are created directly
  EXPECT_EQ(plain.initialized, 0);
  EXPECT_EQ(plain.StandardModule(), nullptr);
}

TEST(UserInterface, OneSharedInstanceLivesUntilTheLastRelease) {
  TUserInterface* first = TUserInterface::Create();
  TUserInterface* second = TUserInterface::Create();
  EXPECT_EQ(first, second);
  EXPECT_EQ(TUserInterface::ReferenceCount(), 2);
  // Both pointers are the same object. One reference is left after this call, so second can still
  // be used.
  first->Release();
  EXPECT_EQ(second->BoldFont().family(), "Verdana") << "still alive after the first release";
  EXPECT_TRUE(second->BoldFont().bold());
  second->Release();
  EXPECT_EQ(TUserInterface::ReferenceCount(), 0);
}

TEST(UserInterface, TitleFontIsTheFirstInstalledChoice) {
  // Tahoma is passed over when Trebuchet MS or Arial Narrow is installed, and comes before
  // Verdana. Names are matched without regard to case, and the answer has the usual spelling. With
  // none of them installed the result is Arial at 18 points.
  struct Case {
    QStringList installed;
    const char* family;
    int size;
  } cases[] = {
      {{"Trebuchet MS", "Tahoma"}, "Trebuchet MS", 16},
      {{"arial narrow", "Tahoma"}, "Arial Narrow", 18},
      {{"Tahoma", "Verdana"}, "Tahoma", 16},
      {{"Verdana"}, "Verdana", 16},
      {{"DejaVu Sans"}, "Arial", 18},
  };
  for (const Case& c : cases) {
    const QFont f = TUserInterface::TitleFontFor(c.installed);
    EXPECT_EQ(f.family(), c.family);
    EXPECT_EQ(f.pointSize(), c.size);
  }
}

TEST(UserInterface, StyleLabelsByTag) {
  QWidget container;
  QLabel* labels[6];
  // Tags 1, 2 and 3 select the title, bold and message fonts, and 4 the message font in bold. 9
  // has no style, and for 0 the property is not set at all; both labels must keep their font.
  const int tags[6] = {1, 2, 3, 4, 9, 0};
  for (int i = 0; i < 6; ++i) {
    labels[i] = new QLabel(&container);
    if (tags[i]) labels[i]->setProperty("tag", tags[i]);
  }
  const QFont untouched = labels[4]->font();
  TUserInterface* ui = TUserInterface::Create();
  ui->StyleLabels(&container);
  EXPECT_EQ(labels[0]->font(), ui->TitleFont());
  EXPECT_EQ(labels[0]->palette().color(QPalette::WindowText), QColor(0x88, 0x88, 0x88));
  EXPECT_EQ(labels[1]->font(), ui->BoldFont());
  EXPECT_EQ(labels[2]->font(), ui->MessageFont());
  EXPECT_TRUE(labels[3]->font().bold());
  EXPECT_EQ(labels[3]->font().family(), ui->MessageFont().family());
  EXPECT_EQ(labels[4]->font(), untouched);
  EXPECT_EQ(labels[5]->font(), untouched);
  ui->Release();
}

}  // namespace
