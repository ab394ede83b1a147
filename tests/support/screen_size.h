#pragma once
// Tests on a screen of a given size. Qt's offscreen platform takes its screens from a
// configuration file named when the application starts, so a test of a size runs this test
// program again, on a screen of that size, with only the tests it names. The tests of a
// size are registered only in that second run, which the environment marks.

#include <QSize>
#include <QString>
#include <cstddef>
#include <gtest/gtest.h>

// The variable that marks a run on a screen of a set size ("800x600").
inline constexpr char kScreenSizeVariable[] = "VANTOR_TEST_SCREEN";

// The size this run's screen was set to; empty in an ordinary run.
QSize RequestedScreenSize();

struct ScreenRun {
  bool finished = false;  // the run ended by itself, within the ceiling
  int exitCode = -1;
  int testsRun = 0;       // tests the run reports as passed or failed
  QString output;         // what the run wrote, standard error after standard output
};

// What the run said, without the lines of tests that passed and the platform's notes: its
// last part, for a failure's message.
QString ScreenRunReport(const ScreenRun& Run);

// Registers a test of class Test for each of Cases (each with a `name`) as Suite.<name>, in a
// run on a screen of a set size only (in an ordinary run they do not exist); true when it did.
template <class Test, class Case, std::size_t N>
bool RegisterOnScreen(const char* Suite, const Case (&Cases)[N]) {
  if (!qEnvironmentVariableIsSet(kScreenSizeVariable)) return false;
  for (const Case& One : Cases)
    ::testing::RegisterTest(Suite, One.name, nullptr, nullptr, __FILE__, __LINE__, [One]() -> Test* { return new Test(One); });
  return true;
}

// Expects of the run that it ended by itself, ran Tests tests and passed them all; a failure
// tells what the run said.
void ExpectScreenRunPassed(const ScreenRun& Run, qsizetype Tests);

// Runs this test program on an offscreen screen of Size with the tests Filter names.
ScreenRun RunOnScreen(const QSize& Size, const QString& Filter);

// Runs this test program on Qt's X11 platform, on an X server screen of Size that openbox
// manages (support/window_manager_screen.h), with the tests Filter names. A screen that
// cannot start is a run that did not finish, its output saying why.
ScreenRun RunUnderWindowManager(const QSize& Size, const QString& Filter);

// Whether this run is on a screen a window manager manages: its windows are framed and
// placed by it, after they are shown.
bool RunsUnderWindowManager();
