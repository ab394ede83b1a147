// The main window's tool bar rows on a 1920 x 1080 screen over several starts: a session
// spent in the database explorer, whose tool bar is wider than the folder explorer's and
// whose views have no playlists bar, leaves the folder explorer's bands on the rows they had
// before, at the next start and at every start after it.
//
// The offscreen platform takes its screen size when the program starts: the checks run as
// the tests ToolBarRowsOnTheScreen.* in a run of this program on a screen of that size
// (support/screen_size.h).

#include <gtest/gtest.h>

#include <QScreen>

#include "main_form_fixture.h"
#include "mainwindow/ControlBar.h"
#include "support/event_wait.h"
#include "support/screen_size.h"

namespace {

const QSize kFullHdScreen(1920, 1080);

// Where the bands of the window's control bar stand, by name, as the user sees them; the
// hidden ones are left out.
QMap<QString, QRect> ShownBands(const TVantorMainForm& Form) {
  QMap<QString, QRect> Out;
  for (const QWidget* Band : Form.MainControlBar->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly))
    if (Band->isVisible()) Out.insert(Band->objectName(), Band->geometry());
  return Out;
}

QString BandsText(const QMap<QString, QRect>& Shown) {
  QStringList Out;
  for (auto At = Shown.begin(); At != Shown.end(); ++At)
    Out << QStringLiteral("%1 %2,%3 %4x%5")
               .arg(At.key())
               .arg(At->x())
               .arg(At->y())
               .arg(At->width())
               .arg(At->height());
  return Out.join(QStringLiteral("; "));
}

struct RowsCase {
  const char* name;
  const char* windowOptions;  // as the settings hold them ("state|left|top|width|height")
};

const RowsCase kRowsCases[] = {
    {"TheFolderExplorersBandsKeepTheirRowsAfterASessionInTheDatabaseExplorerMaximized", "2|0|0|790|590"},
    {"TheFolderExplorersBandsKeepTheirRowsAfterASessionInTheDatabaseExplorerFullWidth", "0|0|0|1900|1000"},
};

class ToolBarRowsOnTheScreen : public MainWindow {
 public:
  explicit ToolBarRowsOnTheScreen(const RowsCase& Case) : case_(Case) {}

  void TestBody() override {
    ASSERT_EQ(QGuiApplication::primaryScreen()->size(), RequestedScreenSize())
        << "the run is not on the screen it was started for";
    Stored()->SetWindowOptions(QString::fromLatin1(case_.windowOptions));
    // The first start: the folder explorer, as the user first sees it.
    QMap<QString, QRect> Explorer;
    {
      auto Form = OpenShown();
      ASSERT_EQ(Form->GetActiveViewIndex(), ViewIndex::FolderExplorer);
      Explorer = ShownBands(*Form);
      ASSERT_TRUE(Explorer.contains(QStringLiteral("ToolsHostPanel"))) << BandsText(Explorer).toStdString();
      ASSERT_TRUE(Explorer.contains(QStringLiteral("PlayerHostPanel"))) << BandsText(Explorer).toStdString();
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
      EXPECT_EQ(BandsText(ShownBands(*Form)).toStdString(), BandsText(Explorer).toStdString());
      if (Start < 3) {
        Form->actCreateDBExplorerView->trigger();
        Settle();
      }
      Form->close();
    }
  }

 private:
  // Started as the program starts, shown and laid out.
  std::unique_ptr<TVantorMainForm> OpenShown() {
    auto Form = Create();
    Form->show();
    Form->FirstActivation();
    EXPECT_TRUE(QTest::qWaitForWindowExposed(Form.get(), kEventCeilingMs));
    Settle();
    return Form;
  }

  RowsCase case_;
};

[[maybe_unused]] const bool kRowsRegistered = RegisterOnScreen<ToolBarRowsOnTheScreen>("ToolBarRowsOnTheScreen", kRowsCases);

TEST(ToolBarRowsAcrossSessions, ASessionInTheDatabaseExplorerLeavesTheFolderExplorersRowsOnA1920x1080Screen) {
  ExpectScreenRunPassed(RunOnScreen(kFullHdScreen, QStringLiteral("ToolBarRowsOnTheScreen.*")),
                        qsizetype(std::size(kRowsCases)));
}

}  // namespace
