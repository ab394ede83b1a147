/*
 * Checks the tray icon controller over a plain window and a bare object that holds the player's
 * named actions. Each test builds its own controller and tells it through a callback whether a
 * system tray exists, so both situations run on one desktop. A test then sets a mode, minimizes or
 * restores, and reads the result from the icon, its menu and tool tip, and the window.
 */
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QMenu>
#include <QWidget>

#include "mainwindow/TrayIconUnit.h"
#include "support/qstring_print.h"

namespace {

class Tray : public ::testing::Test {
 protected:
  // The actions must exist before Controller is called, since the controller finds them by object
  // name.
  void SetUp() override {
    for (const char* name : {"actPreviousTrack", "actStepBackward", "actPlay", "actPause", "actStop",
                             "actStepForward", "actNextTrack"}) {
      // The text is the name without its first three letters: "actPlay" gives "Play".
      auto* action = new QAction(QLatin1String(name).mid(3), &actions);
      action->setObjectName(QLatin1String(name));
    }
    window.show();
  }
  // The flag is captured by value, so the callback stays valid after this call returns.
  std::unique_ptr<TTrayIconController> Controller(bool trayAvailable) {
    return std::make_unique<TTrayIconController>(&window, &actions, [trayAvailable] { return trayAvailable; });
  }
  // Window state changes arrive as events; without this a test would read the state from before
  // them.
  static void Settle() { QApplication::processEvents(); }

  QWidget window;
  QObject actions;
};

TEST_F(Tray, MenuIsBoundToThePlayerActionsByName) {
  // Deleted before the controller is made, so its menu is built without this action.
  delete actions.findChild<QAction*>(QStringLiteral("actPause"));  // a missing action is left out
  auto tray = Controller(true);
  QStringList items;
  for (QAction* item : tray->TrayPopupMenu->actions())
    if (!item->isSeparator()) items << item->objectName();
  EXPECT_EQ(items, (QStringList{"miTrayMinimizeRestore", "actPreviousTrack", "actStepBackward", "actPlay", "actStop",
                                "actStepForward", "actNextTrack", "miTrayExit"}));
  EXPECT_EQ(tray->TrayIcon->objectName(), QStringLiteral("TrayIcon"));
  EXPECT_EQ(tray->TrayPopupMenu->objectName(), QStringLiteral("TrayPopupMenu"));
  EXPECT_EQ(tray->miTrayMinimizeRestore->text(), QStringLiteral("&Minimize"));
  EXPECT_EQ(tray->TrayIcon->toolTip(), QStringLiteral("Vantor2 (Double click to minimize)"));

  tray->miTrayExit->trigger();
  EXPECT_FALSE(window.isVisible()) << "Exit closes the window";
}

TEST_F(Tray, ModesDecideTheIconAndWhatMinimizingDoes) {
  const struct {
    int mode;
    bool trayAvailable;
    bool iconShown;
    int effectiveMode;
    bool minimizedWindowVisible;  // after minimizing: still on the task bar, or hidden
  } cases[] = {
      {0, true, false, 0, true},  {1, true, true, 1, false},  {2, true, true, 2, true},
      // Without a system tray the window is never hidden.
      {0, false, false, 0, true}, {1, false, false, 0, true}, {2, false, false, 2, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.mode);
    SCOPED_TRACE(c.trayAvailable);
    // The previous case's controller is gone by now, so only the window carries state over and has
    // to be reset.
    window.showNormal();
    auto tray = Controller(c.trayAvailable);
    tray->SetupTrayIcon(c.mode);
    EXPECT_EQ(tray->TrayIcon->isVisible(), c.iconShown);
    EXPECT_EQ(tray->GetMode(), c.effectiveMode);
    EXPECT_TRUE(window.isVisible());

    tray->MinimizeRestore();
    Settle();
    // True in mode 0 as well, where the window merely sits minimized on the task bar.
    EXPECT_TRUE(tray->IsMinimizedToTray());
    EXPECT_EQ(window.isVisible(), c.minimizedWindowVisible);
    EXPECT_EQ(tray->miTrayMinimizeRestore->text(), QStringLiteral("&Restore"));
    EXPECT_EQ(tray->TrayIcon->toolTip(), QStringLiteral("Vantor2 (Double click to restore)"));

    // The same menu item works both ways; its text names what the next click does.
    tray->miTrayMinimizeRestore->trigger();
    Settle();
    EXPECT_FALSE(tray->IsMinimizedToTray());
    EXPECT_TRUE(window.isVisible());
    EXPECT_FALSE(window.isMinimized());
    EXPECT_EQ(tray->miTrayMinimizeRestore->text(), QStringLiteral("&Minimize"));
    EXPECT_EQ(tray->TrayIcon->toolTip(), QStringLiteral("Vantor2 (Double click to minimize)"));
  }
}

TEST_F(Tray, AnotherModeValueChangesNothing) {
  auto tray = Controller(true);
  // Starting from mode 2 makes a fall back to mode 0 or a hidden icon visible.
  tray->SetupTrayIcon(2);
  for (int mode : {3, -1, 255}) {
    tray->SetupTrayIcon(mode);
    EXPECT_EQ(tray->GetMode(), 2);
    EXPECT_TRUE(tray->TrayIcon->isVisible());
  }
}

TEST_F(Tray, MinimizingTheWindowItselfInTrayModeHidesIt) {
  auto tray = Controller(true);
  tray->SetupTrayIcon(1);
  // Bypasses MinimizeRestore: the controller has to notice the window's own state change.
  window.showMinimized();
  Settle();
  EXPECT_TRUE(tray->IsMinimizedToTray());
  EXPECT_FALSE(window.isVisible());
  EXPECT_EQ(tray->miTrayMinimizeRestore->text(), QStringLiteral("&Restore"));

  // The preferences leave tray mode: the window comes back within reach, minimized.
  tray->SetupTrayIcon(0);
  EXPECT_FALSE(tray->TrayIcon->isVisible());
  EXPECT_TRUE(window.isVisible());
  EXPECT_TRUE(window.isMinimized());
}

}  // namespace
