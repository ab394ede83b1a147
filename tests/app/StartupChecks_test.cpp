/*
 * Feeds fixed texts to the version parser and to the SQLite version check, then runs the complete
 * startup checks against the libraries of the machine the tests run on, so the last test's result
 * depends on what is installed there.
 */
#include <gtest/gtest.h>

#include "app/DataAccessDetect.h"
#include "app/RequiredLibraries.h"
#include "support/scripted_dialogs.h"

namespace {

TEST(ParseVersion, SplitsDottedTextsAndRefusesOthers) {
  struct Case {
    const char* text;
    bool ok;
    int major, minor, release, build;
  };
  const Case cases[] = {
      {"3.40.1", true, 3, 40, 1, 0},
      {"2.80.1117.0", true, 2, 80, 1117, 0},
      {"4.5", true, 4, 5, 0, 0},
      {"7", true, 7, 0, 0, 0},
      {"3.x.1", false, 0, 0, 0, 0},
      {"3..1", false, 0, 0, 0, 0},
      {"", false, 0, 0, 0, 0},
      {"1.2.3.4.5", false, 0, 0, 0, 0},
      {"-3.40", false, 0, 0, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    // Starting at -1 shows that ParseVersion sets all four numbers even when it refuses a text:
    // "3.x.1" must give 0, 0, 0, 0, with neither the 3 already read nor a -1 left behind.
    int major = -1, minor = -1, release = -1, build = -1;
    EXPECT_EQ(ParseVersion(QString::fromLatin1(c.text), major, minor, release, build), c.ok);
    EXPECT_EQ(major, c.major);
    EXPECT_EQ(minor, c.minor);
    EXPECT_EQ(release, c.release);
    EXPECT_EQ(build, c.build);
  }
}

TEST(SQLiteVersionProblem, AcceptsTheNeededVersionAndLaterOnly) {
  for (const char* good : {"3.27.0", "3.27.2", "3.40.1", "4.0.0"})
    EXPECT_TRUE(SQLiteVersionProblem(QString::fromLatin1(good)).isEmpty()) << good;
  // "3.8.11" sorts after "3.27.0" as text but is older, since 8 < 27: the parts must be compared
  // as numbers. Texts that are no version are refused too, and quoted unchanged in the message.
  for (const char* bad : {"3.26.9", "3.8.11", "2.99.99", "UNDEFINED", "3.40.x"}) {
    const QString message = SQLiteVersionProblem(QString::fromLatin1(bad));
    EXPECT_TRUE(message.contains(QStringLiteral("Detected SQLite version is: %1\r\n").arg(QLatin1String(bad)))) << bad;
    EXPECT_TRUE(message.contains(QStringLiteral("at least version 3.27.0 of SQLite"))) << bad;
  }
}

TEST(StartupChecks, PassOnThisSystemWithoutShowingAnything) {
  ScriptedDialogs dialogs;
  EXPECT_EQ(CheckRequiredLibraries(), QString());
  // Filled beforehand, so that the empty text expected below proves the call clears it when it
  // finds no problem.
  QString message = QStringLiteral("left over");
  EXPECT_FALSE(CheckDataAccessComponents(message));
  EXPECT_TRUE(message.isEmpty());
  EXPECT_NE(SQLiteVersionText, QStringLiteral("UNDEFINED"));
  EXPECT_TRUE(dialogs.shown.isEmpty());
}

}  // namespace
