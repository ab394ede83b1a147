// The real program started under a real window manager (Xvfb with openbox), as a user
// starts it: on an 800 x 600 screen the main window, framed by openbox, lies whole inside the
// area openbox gives windows, title bar and frame included, and asks openbox for no minimum
// larger than that. What the window is, where and how large, is read from the X server, not
// from the program.
#include <gtest/gtest.h>

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTest>
#include <memory>
#include <ostream>

#include "core/ProgramVersion.h"
#include "core/RegVantor.h"
#include "core/SettingsInstaller.h"
#include "platform/registry.h"
#include "support/event_wait.h"
#include "support/window_manager_screen.h"
#include "support/xdg_sandbox.h"
#include "program_path.h"
#include "sandboxed_program.h"

namespace {

const QString kShippedTree = QStringLiteral(VANTOR_BINARY_DIR "/bin/vantor2-settings.reg");
const QSize kSmallScreen(800, 600);

struct StartCase {
  const char* name;
  const char* windowOptions;  // the stored placement; none: a first start
  int dpi;                    // as the X server states it; 0: the server's own
  QSize screen = kSmallScreen;
  friend void PrintTo(const StartCase& Case, std::ostream* Out) { *Out << Case.name; }
};

const StartCase kStarts[] = {
    {"FirstStart", nullptr, 0},
    {"PlacementStoredOnA1280x1024Screen", "0|0|0|1280|1024", 0},
    {"PlacementStoredFurtherRightAndDown", "0|300|200|790|590", 0},
    {"FirstStartAt96Dpi", nullptr, 96},
};

class ProgramUnderAWindowManager : public ::testing::Test {
 protected:
  XdgSandbox sandbox;
  SandboxedProgram vantor{sandbox.path()};

  void SetUp() override {
    ASSERT_TRUE(QFile::exists(kProgram));
    QString error;
    ASSERT_TRUE(InstallSettingsTree(kShippedTree, &error)) << error.toStdString();
  }

  // The start has been through the main window's first activation (its placement is
  // applied then).
  bool firstActivationDone() const { return vantor.FirstActivationDone(); }

  std::unique_ptr<QProcess> start(const WindowManagerScreen& Screen) {
    auto process = vantor.Start(Screen.Environment());
    EXPECT_EQ(process->state(), QProcess::Running) << process->errorString().toStdString();
    return process;
  }
};

class StartUnderAWindowManager : public ProgramUnderAWindowManager, public ::testing::WithParamInterface<StartCase> {};
using PlacementAcrossStarts = ProgramUnderAWindowManager;

TEST_P(StartUnderAWindowManager, TheMainWindowOpensWholeInsideTheScreenWhereItsPlacementSays) {
  const StartCase Case = GetParam();
  if (Case.windowOptions) {
    ASSERT_TRUE(platform::Registry().setValue(TRegVantor::RootKey() + QStringLiteral("\\Preferences"),
                                              QStringLiteral("Window Options"),
                                              platform::RegValue::string(QString::fromLatin1(Case.windowOptions))));
  }
  const WindowManagerScreen Screen(Case.screen, Case.dpi);
  ASSERT_TRUE(Screen.Started()) << Screen.Error().toStdString();
  const QRect Area = ReadWorkArea(Screen.Display());
  ASSERT_EQ(Area, QRect(QPoint(0, 0), Case.screen)) << "openbox gives windows " << RectText(Area).toStdString();

  auto program = start(Screen);
  ASSERT_TRUE(QTest::qWaitFor([&] { return firstActivationDone() || program->state() != QProcess::Running; },
                              kEventCeilingMs));
  // The window openbox manages for the program under its caption, once the first activation
  // placed it and openbox has settled it: whole inside the area, the same in two readings
  // in a row.
  ServerWindow Main;
  QString Fault = QStringLiteral("no window captioned %1").arg(ProgramCaption());
  QRect Settled;
  QDeadlineTimer Deadline(kEventCeilingMs);
  while (!Deadline.hasExpired() && program->state() == QProcess::Running) {
    QTest::qWait(200);
    for (const quint64 Window : ManagedWindowsOf(Screen.Display(), program->processId())) {
      const ServerWindow Read = ReadServerWindow(Screen.Display(), Window);
      if (Read.title != ProgramCaption()) continue;
      Main = Read;
      Fault = WholeInsideFault(Main, Area);
    }
    if (Fault.isEmpty() && Settled == Main.frame) break;
    Settled = Fault.isEmpty() ? Main.frame : QRect();
  }
  EXPECT_EQ(Fault.toStdString(), "");
  if (Fault.isEmpty()) {
    EXPECT_EQ(RectText(Settled).toStdString(), RectText(Main.frame).toStdString()) << "the frame did not settle";
  }
  ASSERT_EQ(program->state(), QProcess::Running) << program->readAllStandardError().toStdString();
  program->terminate();
  EXPECT_TRUE(program->waitForFinished(kEventCeilingMs));
  EXPECT_EQ(program->exitCode(), 0) << program->readAllStandardError().toStdString();
}

INSTANTIATE_TEST_SUITE_P(SmallScreen, StartUnderAWindowManager, ::testing::ValuesIn(kStarts),
                         [](const auto& Info) { return std::string(Info.param.name); });

// Closed and started again, twice, the main window comes back where it was left, its title
// bar and frame included, as openbox shows it (it came back a title bar's height higher at
// every start). The frame is awaited at the stored place; one that never gets there is
// reported where it stood last.
TEST_F(PlacementAcrossStarts, TheMainWindowComesBackWhereItWasLeft) {
  const QPoint Stored(0, 200);  // left 0: the window is widened to its tool bars, as wide as this screen
  ASSERT_TRUE(platform::Registry().setValue(TRegVantor::RootKey() + QStringLiteral("\\Preferences"),
                                            QStringLiteral("Window Options"),
                                            platform::RegValue::string(QStringLiteral("0|0|200|790|590"))));
  const WindowManagerScreen Screen(QSize(1280, 1024));
  ASSERT_TRUE(Screen.Started()) << Screen.Error().toStdString();
  QStringList Frames;
  for (int Start = 0; Start < 3; ++Start) {
    QFile::remove(vantor.TraceFile());
    auto program = start(Screen);
    ASSERT_TRUE(QTest::qWaitFor([&] { return firstActivationDone() || program->state() != QProcess::Running; },
                                kEventCeilingMs));
    QRect Frame;
    // Not asserted: a frame found elsewhere is named by the check below.
    (void)QTest::qWaitFor(
        [&] {
          for (const quint64 Window : ManagedWindowsOf(Screen.Display(), program->processId())) {
            const ServerWindow Read = ReadServerWindow(Screen.Display(), Window);
            if (Read.title == ProgramCaption() && Read.mapped && Read.framed) Frame = Read.frame;
          }
          return Frame.topLeft() == Stored || program->state() != QProcess::Running;
        },
        kEventCeilingMs);
    ASSERT_FALSE(Frame.isEmpty()) << "no framed window captioned " << ProgramCaption().toStdString();
    Frames << RectText(Frame);
    // Closed as the user closes it: the placement is stored.
    ASSERT_EQ(program->state(), QProcess::Running) << program->readAllStandardError().toStdString();
    program->terminate();
    ASSERT_TRUE(program->waitForFinished(kEventCeilingMs));
    ASSERT_EQ(program->exitCode(), 0) << program->readAllStandardError().toStdString();
    const auto Corner = [](const QPoint& At) { return QStringLiteral("%1,%2").arg(At.x()).arg(At.y()).toStdString(); };
    ASSERT_EQ(Corner(Frame.topLeft()), Corner(Stored)) << "start " << Start + 1 << ": " << Frames.join(QStringLiteral(" then ")).toStdString();
  }
}

// The first start on a fresh home (no placement stored): the main window opens where openbox
// places a new window, in the middle of the screen (here as wide as the screen, as its tool
// bars make it), not at the screen's top left corner.
TEST_F(PlacementAcrossStarts, AtTheFirstStartTheWindowManagerPlacesTheMainWindow) {
  const WindowManagerScreen Screen(QSize(1280, 1024));
  ASSERT_TRUE(Screen.Started()) << Screen.Error().toStdString();
  const QRect Area = ReadWorkArea(Screen.Display());
  auto program = start(Screen);
  ASSERT_TRUE(QTest::qWaitFor([&] { return firstActivationDone() || program->state() != QProcess::Running; },
                              kEventCeilingMs));
  // The framed window, once the same in two readings in a row.
  QRect Frame, Before;
  (void)QTest::qWaitFor(
      [&] {
        Before = Frame;
        for (const quint64 Window : ManagedWindowsOf(Screen.Display(), program->processId())) {
          const ServerWindow Read = ReadServerWindow(Screen.Display(), Window);
          if (Read.title == ProgramCaption() && Read.mapped && Read.framed) Frame = Read.frame;
        }
        return (!Frame.isEmpty() && Frame == Before) || program->state() != QProcess::Running;
      },
      kEventCeilingMs);
  ASSERT_FALSE(Frame.isEmpty()) << "no framed window captioned " << ProgramCaption().toStdString();
  const QPoint Off = Frame.center() - Area.center();
  EXPECT_LE(std::abs(Off.x()), 1) << RectText(Frame).toStdString() << " on " << RectText(Area).toStdString();
  EXPECT_LE(std::abs(Off.y()), 1) << RectText(Frame).toStdString() << " on " << RectText(Area).toStdString();
  ASSERT_EQ(program->state(), QProcess::Running) << program->readAllStandardError().toStdString();
  program->terminate();
  ASSERT_TRUE(program->waitForFinished(kEventCeilingMs));
  EXPECT_EQ(program->exitCode(), 0) << program->readAllStandardError().toStdString();
}

}  // namespace
