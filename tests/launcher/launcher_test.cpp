// The set-up launcher's window, headless: its steps start their programs from the
// launcher's folder, with their argument lists whole, once per click.
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QMessageBox>
#include <QTimer>
#include <QPushButton>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>
#include <QTextBrowser>

#include <optional>

#include "controls/KZRSpeedButton.h"
#include "core/QtDialogs.h"
#include "launcher/LauncherRun.h"
#include "launcher/LauncherSteps.h"
#include "launcher/MainFormUnit.h"
#include "library/ReportPreviewForm.h"
#include "support/cut_text.h"
#include "support/desktop_recorder.h"
#include "support/file_bytes.h"
#include "support/peer_process.h"
#include "support/qstring_print.h"
#include "support/read_only.h"
#include "support/screenshot.h"
#include "support/scripted_dialogs.h"
#include "support/xdg_sandbox.h"
#include "support/event_wait.h"

namespace {

// Writes its working folder and its arguments (after the marker file's path) to the
// marker file, then "end". Two clicks start two runs at once: each run appends its lines
// in one write, so the runs do not interleave.
const QByteArray StubScript =
    "marker=$1\nshift\nrun=$(pwd; for a in \"$@\"; do printf '%s\\n' \"$a\"; done; echo end)\n"
    "printf '%s\\n' \"$run\" >> \"$marker\"\n";

// Fixture for the launcher tests: a folder for the launcher, a marker file outside it that the
// stub scripts write to, and dialogs that are recorded instead of shown. A test places files,
// names them in the launcher's ini file, makes the form, clicks, then compares MarkerRuns with
// Dialogs.shown. The marker stays out of the launcher's folder so that the folder can be made
// read-only while the scripts still write.
class Launcher : public ::testing::Test {
 protected:
  void SetUp() override {
    // The space in the name makes the tests run with a path that needs quoting wherever a shell
    // sees it. The closing slash matters too: the helpers and tests join file names straight onto
    // Folder.
    Folder = Dir.path() + QStringLiteral("/set up/");
    Marker = Out.path() + QStringLiteral("/marker.txt");
    QDir().mkpath(Folder);
    // The steps' error output goes to files in a temporary folder of the test's own.
    SavedTemp = qgetenv("TMPDIR");
    qputenv("TMPDIR", Temp.path().toLocal8Bit());
  }
  void TearDown() override {
    // qgetenv gives a null array for a variable that is not set, and an empty but non-null one for
    // a variable set to nothing. Testing for null puts back exactly what was there, so later tests
    // in the same process see the old environment.
    if (SavedTemp.isNull())
      qunsetenv("TMPDIR");
    else
      qputenv("TMPDIR", SavedTemp);
  }
  // Names of the files now in the test's own TMPDIR, which is where a step's error output is kept
  // while it runs. An empty list means that nothing was left behind.
  QStringList ErrorFiles() const { return QDir(Temp.path()).entryList(QDir::Files); }
  // A file in the launcher's folder with the given contents and mode.
  void Place(const QString& Name, const QByteArray& Contents, bool Executable) {
    writeFile(Folder + Name, Contents);
    // Sets the mode outright rather than adding to it, so a file placed again under the same name
    // loses an executable bit it had before. With Executable false, the file cannot be started
    // directly, and the launcher has to find an interpreter for it.
    QFile::setPermissions(Folder + Name, QFile::ReadOwner | QFile::WriteOwner |
                                             (Executable ? QFile::ExeOwner : QFile::Permissions()));
  }
  void SetStep(const QString& Key, const QStringList& List) {
    // The settings object writes its changes to disk when it is destroyed at the end of this
    // method, so a click made after SetStep returns finds the new list in the file.
    QSettings Ini(Folder + TLauncherSteps::IniName(), QSettings::IniFormat);
    Ini.setValue(QStringLiteral("Steps/") + Key, List);
  }
  // Looks in the current Form, so MakeForm has to come first. The result is null when the form has
  // no button of that name.
  TKZRSpeedButton* Button(const char* Name) { return Form->findChild<TKZRSpeedButton*>(QLatin1String(Name)); }
  // Turns the marker file into one string for each finished run: the working folder and the
  // arguments joined by bars. The lines "/tmp/x", "a;b" and "end" become "/tmp/x|a;b". Lines after
  // the last "end" belong to a run still being written and are left out. Empty lines are skipped,
  // so an empty argument would not show, and an argument "end" would close its run early.
  QStringList MarkerRuns() {
    QStringList Runs;
    QStringList Run;
    for (const QString& Line : QString::fromUtf8(readFileBytes(Marker)).split(u'\n', Qt::SkipEmptyParts)) {
      if (Line == QLatin1String("end")) {
        Runs << Run.join(u'|');
        Run.clear();
      } else {
        Run << Line;
      }
    }
    return Runs;
  }
  bool WaitForRuns(int Count) {
    // The scripts run as separate processes, so the file is read again on each poll while events
    // are handled in between. A count above the one asked for also ends the wait; the callers that
    // care about extra runs compare the whole list afterwards.
    return QTest::qWaitFor([&] { return MarkerRuns().size() >= Count; }, kEventCeilingMs);
  }
  // The form is handed the test's folder in place of the program's own. Steps may be set after
  // this call, as several tests do: a click is expected to follow what the ini file holds at that
  // moment.
  void MakeForm() { Form = std::make_unique<TMainFormForm>(nullptr, Folder); }

  // Members are destroyed in reverse order, so the form goes first, while the recorded dialogs and
  // the temporary folders it may still use exist. Keep Form last.
  QTemporaryDir Dir, Out, Temp;
  QByteArray SavedTemp;
  QString Folder, Marker;
  ScriptedDialogs Dialogs;
  std::unique_ptr<TMainFormForm> Form;
};

// Each of the three buttons is clicked twice, so six runs are expected. The arguments hold a
// semicolon, a space and a dollar sign, each of which would be split or expanded if the list went
// through a shell command line.
TEST_F(Launcher, EachStepStartsItsFileOncePerClickWithItsArgumentsWhole) {
  // A file that is not executable gets the stub without a "#!" line, so it has to be recognised as
  // a script by other means; the cases name such files ".sh" and ".SH". The executable one starts
  // with "#!/bin/sh".
  struct Case {
    const char* Button;
    QString Key, File;
    bool Executable;
  };
  const Case Cases[] = {
      {"BackupKZRSpeedButton", QStringLiteral("Backup"), QStringLiteral("back up.sh"), false},
      {"ISSKZRSpeedButton", QStringLiteral("ScriptEngine"), QStringLiteral("engine.SH"), false},
      {"VT2KZRSpeedButton", QStringLiteral("Install"), QStringLiteral("sub dir/install"), true},
  };
  MakeForm();
  // Running total, since the marker file is shared by the cases and not emptied between them: 2,
  // 4, then 6.
  int Expected = 0;
  for (const Case& C : Cases) {
    SCOPED_TRACE(C.Button);
    Place(C.File, C.Executable ? "#!/bin/sh\n" + StubScript : StubScript, C.Executable);
    SetStep(C.Key, {C.File, Marker, QStringLiteral("a;b"), QStringLiteral("two words"), QStringLiteral("$HOME")});
    Button(C.Button)->Click();
    Button(C.Button)->Click();
    Expected += 2;
    // Waits for both runs before the next button is clicked, so a run that is missing is reported
    // under the step it belongs to.
    ASSERT_TRUE(WaitForRuns(Expected)) << MarkerRuns().join(u'\n').toStdString();
  }
  // The canonical path has links resolved and no closing slash, as the script's pwd prints it. The
  // marker's path is missing from the expected run because the stub shifts it away before listing
  // its arguments.
  const QString Run = QDir(Folder).canonicalPath() + QStringLiteral("|a;b|two words|$HOME");
  EXPECT_EQ(MarkerRuns(), QStringList(6, Run));
  EXPECT_EQ(Dialogs.shown, QStringList());
}

// Three kinds of failure to start: no such file, a file that is neither executable nor a script,
// and an executable file with broken contents. In each case the message is expected by the time
// the click returns, without waiting.
TEST_F(Launcher, AStepThatCannotStartSaysWhy) {
  struct Case {
    QString File;
    QByteArray Contents;  // empty: no such file
    bool Executable;
    QString Message;  // the start of the message
  };
  const Case Cases[] = {
      {QStringLiteral("setup"), QByteArray(), false,
       QStringLiteral("setup not found.\rPlease restart the setup (vt2launcher)")},
      {QStringLiteral("plain"), "not a program", false, QStringLiteral("plain could not be started.\rThe file is not")},
      {QStringLiteral("broken"), "\x7f" "ELF garbage", true, QStringLiteral("broken could not be started.\r")},
  };
  MakeForm();
  for (const Case& C : Cases) {
    SCOPED_TRACE(C.File.toStdString());
    Dialogs.shown.clear();
    if (!C.Contents.isEmpty()) Place(C.File, C.Contents, C.Executable);
    // The cases share the Install step, so each one replaces the entry of the one before, under a
    // form that is made only once.
    SetStep(QStringLiteral("Install"), {C.File});
    Button("VT2KZRSpeedButton")->Click();
    // An assertion that ends the test, because the lines below read the first entry.
    ASSERT_EQ(Dialogs.shown.size(), 1);
    EXPECT_TRUE(Dialogs.shown[0].startsWith(C.Message)) << Dialogs.shown[0].toStdString();
    // The message for a missing file is known in full. For the others the reason comes from the
    // system, so just the start is compared, and more than three characters must follow it.
    if (C.Contents.isEmpty()) {
      EXPECT_EQ(Dialogs.shown[0], C.Message);
    } else {
      EXPECT_GT(Dialogs.shown[0].size(), C.Message.size() + 3) << "the reason is given";
    }
  }
}

// A script runs with the interpreter its first line names (a bash script's syntax is no
// /bin/sh syntax), and the window shows how every step ended.
TEST_F(Launcher, ScriptsRunWithTheirOwnInterpreterAndEachStepShowsHowItEnded) {
  // Arrays and "[[" are bash syntax, so a plain /bin/sh is not expected to get as far as writing
  // the run. Exit code 9 would mean that no argument followed the marker's path. EXIT_WITH is not
  // set here, so the script ends with 0.
  const QByteArray BashOnly =
      "set -o pipefail\nmarker=$1; shift\nwords=(\"$@\")\n[[ ${#words[@]} -gt 0 ]] || exit 9\n"
      "{ pwd; for a in \"${words[@]}\"; do printf '%s\\n' \"$a\"; done; echo end; } >> \"$marker\"\nexit \"${EXIT_WITH:-0}\"\n";
  Place(QStringLiteral("setup.sh"), "#!/bin/bash\n" + BashOnly, false);
  Place(QStringLiteral("env.sh"), "#!/usr/bin/env bash\n" + BashOnly, false);
  // This script leaves nothing in the marker file, so its end can be seen through the status label
  // but not through WaitForRuns.
  Place(QStringLiteral("fails"), "#!/bin/sh\nexit 3\n", false);
  SetStep(QStringLiteral("ScriptEngine"), {QStringLiteral("setup.sh"), Marker, QStringLiteral("one")});
  SetStep(QStringLiteral("Backup"), {QStringLiteral("env.sh"), Marker, QStringLiteral("two")});
  SetStep(QStringLiteral("Install"), {QStringLiteral("fails")});
  MakeForm();
  // The order is Backup, ScriptEngine, Install, as the indexes below rely on: Status[1] belongs to
  // the ISS button, which is clicked first.
  QLabel* Status[] = {Form->findChild<QLabel*>(QStringLiteral("BackupStatusLabel")),
                      Form->findChild<QLabel*>(QStringLiteral("ISSStatusLabel")),
                      Form->findChild<QLabel*>(QStringLiteral("VT2StatusLabel"))};
  for (QLabel* Label : Status) ASSERT_NE(Label, nullptr);
  Button("ISSKZRSpeedButton")->Click();
  // Read straight after the click, before the test waits and so handles further events; the end of
  // the program has not been taken in yet.
  EXPECT_EQ(Status[1]->text(), QStringLiteral("Running"));
  // This script appends its lines with several writes, unlike the stub, so the first run must be
  // complete before the second one starts.
  ASSERT_TRUE(WaitForRuns(1));
  Button("BackupKZRSpeedButton")->Click();
  ASSERT_TRUE(WaitForRuns(2));
  Button("VT2KZRSpeedButton")->Click();
  const QString Canonical = QDir(Folder).canonicalPath();
  // Still two runs after the third click, in the order of the clicks.
  EXPECT_EQ(MarkerRuns(), (QStringList{Canonical + QStringLiteral("|one"), Canonical + QStringLiteral("|two")}));
  EXPECT_TRUE(QTest::qWaitFor([&] { return Status[2]->text() == QStringLiteral("Failed"); }, kEventCeilingMs))
      << Status[2]->text().toStdString();
  const QString Failure = QStringLiteral("\"Install Vantor2\" failed: its program ended with exit code 3.");
  EXPECT_EQ(Status[2]->toolTip(), Failure);
  EXPECT_TRUE(QTest::qWaitFor([&] { return Status[0]->text() == QStringLiteral("Done"); }, kEventCeilingMs));
  EXPECT_EQ(Status[1]->text(), QStringLiteral("Done"));
  EXPECT_EQ(Status[1]->toolTip(), QStringLiteral("\"Install the required packages\" has finished."));
  // One message for three steps: a step that succeeds changes its label and tip but raises no
  // dialog.
  EXPECT_EQ(Dialogs.shown, QStringList{Failure});
  Dialogs.shown.clear();
  Form->show();
  EXPECT_TRUE(SaveScreenshot(Form.get(), QStringLiteral("launcher_steps")));  // for a look

  // A missing interpreter is a step that cannot start, and says so.
  Place(QStringLiteral("setup.sh"), "#!/no/such/shell\necho\n", false);
  Button("ISSKZRSpeedButton")->Click();
  ASSERT_EQ(Dialogs.shown.size(), 1);
  EXPECT_TRUE(Dialogs.shown[0].startsWith(QStringLiteral("setup.sh could not be started.\r"))) << Dialogs.shown[0].toStdString();
  EXPECT_EQ(Status[1]->text(), QStringLiteral("Failed"));
}

// A step whose program fails says how, with the last lines it wrote to its error output
// (not what it wrote to its standard output), in the message and the status tip.
TEST_F(Launcher, AFailedStepShowsTheLastLinesOfItsErrorOutput) {
  // Fourteen lines with text go to the error output, twelve warnings and two errors, with a blank
  // one between the errors. The last eight are kept and the blank one is not counted, so the
  // message starts at warning 7: six warnings and two errors. The line on standard output must not
  // appear.
  QByteArray Script = "#!/bin/sh\necho 'Reading package lists...'\n";
  for (int I = 1; I <= 12; ++I) Script += "echo 'W: warning " + QByteArray::number(I) + "' >&2\n";
  Script += "printf 'E: Could not open lock file\\n\\nE: Unable to acquire the dpkg frontend lock\\n' >&2\nexit 100\n";
  Place(QStringLiteral("setup.sh"), Script, false);
  SetStep(QStringLiteral("ScriptEngine"), {QStringLiteral("setup.sh")});
  MakeForm();
  auto* Status = Form->findChild<QLabel*>(QStringLiteral("ISSStatusLabel"));
  ASSERT_NE(Status, nullptr);
  Button("ISSKZRSpeedButton")->Click();
  // The failure is told after the program has ended, not during the click, so the test handles
  // events until a dialog is recorded.
  ASSERT_TRUE(QTest::qWaitFor([&] { return !Dialogs.shown.isEmpty(); }, 60000)) << "the failure was not told";
  const QString Expected = QStringLiteral(
      "\"Install the required packages\" failed: its program ended with exit code 100.\r\r"
      "Its last error output:\rW: warning 7\rW: warning 8\rW: warning 9\rW: warning 10\rW: warning 11\r"
      "W: warning 12\rE: Could not open lock file\rE: Unable to acquire the dpkg frontend lock");
  // The tip and the dialog carry the same text, with "\r" between the lines.
  EXPECT_EQ(Dialogs.shown, QStringList{Expected});
  EXPECT_EQ(Status->text(), QStringLiteral("Failed"));
  EXPECT_EQ(Status->toolTip(), Expected);
  // The error output's file is gone once the step has ended.
  EXPECT_EQ(ErrorFiles(), QStringList());

  // A program that writes nothing there fails with the exit code alone.
  Dialogs.shown.clear();
  // The same step is run again from the same form with a new script, so this also checks that
  // error lines of the earlier run are not shown again.
  Place(QStringLiteral("setup.sh"), "#!/bin/sh\necho only standard output\nexit 2\n", false);
  Button("ISSKZRSpeedButton")->Click();
  ASSERT_TRUE(QTest::qWaitFor([&] { return !Dialogs.shown.isEmpty(); }, 60000));
  EXPECT_EQ(Dialogs.shown, QStringList{QStringLiteral(
                               "\"Install the required packages\" failed: its program ended with exit code 2.")});
}

// The rules checked here: blank lines are dropped, "\r" and "\n" both end a line, a byte that is
// not valid UTF-8 becomes the replacement character, and the last eight lines are kept, so ten
// lines give 3 to 10. A line of 300 characters is cut to 199 and an ellipsis, 200 in all.
TEST(LauncherErrorOutput, TheLastLinesAreKeptWholeUpToTheirWidth) {
  const QByteArray Long(300, 'x');
  const struct {
    QByteArray Output;
    QStringList Lines;
  } Cases[] = {
      {"", {}},
      {"\n\n  \n", {}},
      {"one\r\ntwo", {QStringLiteral("one"), QStringLiteral("two")}},
      {"50%\r100%\n", {QStringLiteral("50%"), QStringLiteral("100%")}},
      {"caf\xc3\xa9 \xff\n", {QStringLiteral("caf\u00e9 \ufffd")}},
      {Long, {QString(199, u'x') + QChar(0x2026)}},
      {"1\n2\n3\n4\n5\n6\n7\n8\n9\n10\n",
       {"3", "4", "5", "6", "7", "8", "9", "10"}},
  };
  for (const auto& C : Cases) {
    // Shortened so that the case with 300 characters does not fill the failure report.
    SCOPED_TRACE(C.Output.left(40).constData());
    EXPECT_EQ(TLauncherSteps::LastLines(C.Output), C.Lines);
  }
}

// All that follows the interpreter's path is one argument, as Linux passes it: "-e -x" stays whole
// instead of becoming two. Blanks after "#!" and a "\r" before the line's end are dropped. A file
// without the line, or with nothing after "#!", gives an empty list.
TEST(LauncherInterpreter, TheFirstLineAsTheSystemReadsIt) {
  const std::pair<QByteArray, QStringList> Cases[] = {
      {"#!/bin/bash\necho", {QStringLiteral("/bin/bash")}},
      {"#! /usr/bin/env bash\n", {QStringLiteral("/usr/bin/env"), QStringLiteral("bash")}},
      {"#!/bin/sh -e -x\r\n", {QStringLiteral("/bin/sh"), QStringLiteral("-e -x")}},
      {"echo no line\n", {}},
      {"#!\n", {}},
  };
  for (const auto& [Contents, Expected] : Cases) {
    QTemporaryDir Dir;
    writeFile(Dir.path() + QStringLiteral("/s"), Contents);
    EXPECT_EQ(TLauncherSteps::Interpreter(Dir.path() + QStringLiteral("/s")), Expected) << Contents.constData();
  }
}

// The program lives exactly as long as its window, run as vt2launcher runs it with the
// real message boxes: closing an error box leaves the launcher open, OK ends it.
TEST_F(Launcher, TheProgramEndsWithItsWindowNotWithAnErrorBox) {
  // Takes the place of the recorded dialogs for this test. It is local to the test, so the
  // fixture's dialogs have to be set again before it goes out of scope.
  QtDialogs Real;
  platform::setDialogs(&Real);
  SetStep(QStringLiteral("Install"), {QStringLiteral("setup")});  // not there: an error box
  MakeForm();
  QString BoxText;
  bool OpenAfterBox = false, OkPressed = false;
  QTimer Guard;  // ends a loop that would otherwise never end
  Guard.setSingleShot(true);
  // Exit code 99 makes a loop that had to be broken off show up in the check of Result, which
  // expects 0.
  QObject::connect(&Guard, &QTimer::timeout, [] { QCoreApplication::exit(99); });
  Guard.start(20000);
  // The real message box runs an event loop of its own inside Click, so code after the click
  // cannot close it. A repeating timer fires within that loop and finds the box once it is
  // visible.
  QTimer CloseBox;  // closes the box as its title bar's close button would
  QObject::connect(&CloseBox, &QTimer::timeout, [&] {
    for (QWidget* W : QApplication::topLevelWidgets())
      if (auto* Box = qobject_cast<QMessageBox*>(W); Box && Box->isVisible()) {
        BoxText = Box->text();
        Box->close();
      }
  });
  // Queued, so that it runs once RunLauncherWindow has entered its event loop. Click returns after
  // the box has been closed, and the timer is then stopped.
  QTimer::singleShot(0, Form.get(), [&] {
    CloseBox.start(10);
    Button("VT2KZRSpeedButton")->Click();
    CloseBox.stop();
    // The delay leaves time for a quit caused by the closing box to take effect. In that case this
    // part does not run, and both flags stay false.
    QTimer::singleShot(100, Form.get(), [&] {
      OpenAfterBox = Form->isVisible();
      OkPressed = true;
      Form->findChild<QPushButton*>(QStringLiteral("OKButton"))->click();
    });
  });
  const int Result = RunLauncherWindow(*Form);
  // Qt's default, put back for the tests that follow, since they share the application object.
  QApplication::setQuitOnLastWindowClosed(true);
  platform::setDialogs(&Dialogs);
  EXPECT_TRUE(BoxText.startsWith(QStringLiteral("setup not found."))) << BoxText.toStdString();
  EXPECT_TRUE(OpenAfterBox) << "closing the error box left the launcher open";
  EXPECT_TRUE(OkPressed) << "the program did not end before OK";
  EXPECT_EQ(Result, 0) << "OK ends the program";
  EXPECT_FALSE(Form->isVisible());
}

// OK alone ends the program, though the launcher's tool window is never its "last window".
TEST_F(Launcher, OKEndsTheProgram) {
  MakeForm();
  QTimer Guard;
  Guard.setSingleShot(true);
  QObject::connect(&Guard, &QTimer::timeout, [] { QCoreApplication::exit(99); });
  Guard.start(20000);
  // No step is clicked and no box comes up here, so the end of the loop can come from OK alone or
  // from the guard, which would give 99.
  QTimer::singleShot(0, Form.get(), [this] { Form->findChild<QPushButton*>(QStringLiteral("OKButton"))->click(); });
  const int Result = RunLauncherWindow(*Form);
  QApplication::setQuitOnLastWindowClosed(true);
  EXPECT_EQ(Result, 0) << "the program did not end after OK";
}

TEST_F(Launcher, AReadOnlyLauncherFolderStillStartsItsSteps) {
  Place(QStringLiteral("back up.sh"), StubScript, false);
  SetStep(QStringLiteral("Backup"), {QStringLiteral("back up.sh"), Marker});
  // Taken after Place and SetStep, which write into the folder. The marker and the error output
  // live in other temporary folders and stay writable.
  ReadOnlyForTest Lock(Folder);
  ASSERT_TRUE(Lock.ok()) << "the launcher folder must be made read-only";
  MakeForm();
  Button("BackupKZRSpeedButton")->Click();
  ASSERT_TRUE(WaitForRuns(1));
  EXPECT_EQ(Dialogs.shown, QStringList());
}

// Checks the readme button first without an ini file, where the name falls back to readme.txt, and
// then with an entry naming a file with a space in it.
TEST_F(Launcher, TheReadmeOpensOnTheDesktopWhenItIsThere) {
  DesktopRecorder Desktop;
  MakeForm();
  Button("ReadMeKZRSpeedButton")->Click();
  EXPECT_TRUE(Desktop.opened.isEmpty()) << "no readme: nothing is opened";
  // With no readme the user gets the same wording as for a missing step file.
  EXPECT_EQ(Dialogs.shown,
            QStringList{QStringLiteral("readme.txt not found.\rPlease restart the setup (vt2launcher)")});
  Dialogs.shown.clear();
  Place(QStringLiteral("read me.txt"), "Read me.", false);
  QSettings(Folder + TLauncherSteps::IniName(), QSettings::IniFormat)
      .setValue(QStringLiteral("Steps/Readme"), QStringLiteral("read me.txt"));
  Button("ReadMeKZRSpeedButton")->Click();
  ASSERT_EQ(Desktop.opened.size(), 1);
  EXPECT_EQ(Desktop.opened[0], QUrl::fromLocalFile(Folder + QStringLiteral("read me.txt")));
  EXPECT_EQ(Dialogs.shown, QStringList());
}

// A readme the set-up folder does not hold is said, as a missing step file is, and nothing
// is opened: the one the launcher's file names, the default one when it names none, and a
// file whose entry is empty.
TEST_F(Launcher, AMissingReadmeIsSaid) {
  const QString restart = QStringLiteral(" not found.\rPlease restart the setup (vt2launcher)");
  // A missing file is named without its folder: "docs/read me.txt" is reported as "read me.txt".
  // An entry that is present but empty differs from no entry at all: it does not fall back to
  // readme.txt, and the message names the ini file instead.
  const struct {
    const char* name;
    std::optional<QString> entry;  // the "Readme" entry; none: the file names no readme
    QString message;
  } cases[] = {
      {"the named file is missing", QStringLiteral("docs/read me.txt"), QStringLiteral("read me.txt") + restart},
      {"the file is missing", std::nullopt, QStringLiteral("readme.txt") + restart},
      {"an empty entry", QString(), Folder + TLauncherSteps::IniName() + QStringLiteral(" names no readme file.")},
  };
  DesktopRecorder Desktop;
  MakeForm();
  Form->show();
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Dialogs.shown.clear();
    QSettings Ini(Folder + TLauncherSteps::IniName(), QSettings::IniFormat);
    if (c.entry)
      Ini.setValue(QStringLiteral("Steps/Readme"), *c.entry);
    else
      Ini.remove(QStringLiteral("Steps/Readme"));
    // Ini is still alive when the button is clicked, so its change has to be written out by hand;
    // elsewhere the destructor does that.
    Ini.sync();
    Button("ReadMeKZRSpeedButton")->Click();
    EXPECT_EQ(Dialogs.shown, QStringList{c.message});
    EXPECT_TRUE(Desktop.opened.isEmpty());
    EXPECT_EQ(Form->findChild<TReportPreviewForm*>(QStringLiteral("ReadmeViewer")), nullptr);
  }
  // Once it is there, it opens.
  QSettings(Folder + TLauncherSteps::IniName(), QSettings::IniFormat).remove(QStringLiteral("Steps/Readme"));
  Place(QStringLiteral("readme.txt"), "Read me.", false);
  Dialogs.shown.clear();
  Button("ReadMeKZRSpeedButton")->Click();
  EXPECT_EQ(Desktop.opened, QList<QUrl>{QUrl::fromLocalFile(Folder + QStringLiteral("readme.txt"))});
  EXPECT_EQ(Dialogs.shown, QStringList());
}

// Without a program on the desktop to open it (no opener on the PATH), the readme shows in
// the program's own viewer, whole; with one, the desktop opens it and no viewer comes up.
TEST_F(Launcher, WithoutADesktopOpenerTheReadmeShowsInTheProgramsOwnViewer) {
  Place(QStringLiteral("README.md"), "# Vantor2\n\nRead me first.\n", false);
  QSettings(Folder + TLauncherSteps::IniName(), QSettings::IniFormat)
      .setValue(QStringLiteral("Steps/Readme"), QStringLiteral("README.md"));
  const QByteArray Path = qgetenv("PATH");
  // Nothing has written a marker in this test, so the folder has no files. The change must cover
  // the click, which is when an opener is looked for.
  qputenv("PATH", Out.path().toLocal8Bit());  // an empty folder: no desktop opener anywhere
  MakeForm();
  Form->show();
  Button("ReadMeKZRSpeedButton")->Click();
  // Put back before the first assertion that can end the test, so a failure does not leave later
  // tests without a PATH.
  qputenv("PATH", Path);
  auto* Viewer = Form->findChild<TReportPreviewForm*>(QStringLiteral("ReadmeViewer"));
  ASSERT_NE(Viewer, nullptr) << "nothing showed the readme";
  EXPECT_TRUE(Viewer->isVisible());
  EXPECT_EQ(Viewer->windowTitle(), QStringLiteral("Readme - README.md"));
  EXPECT_EQ(Viewer->PreviewBrowser->toPlainText(), QStringLiteral("# Vantor2\n\nRead me first.\n"));
  EXPECT_EQ(Dialogs.shown, QStringList());
  Viewer->close();
  // No event loop is running here to carry out a deferred deletion, so it is delivered by hand.
  // Otherwise the search at the end of the test could still find the closed viewer.
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);

  // The desktop takes it: no viewer of the program's own.
  DesktopRecorder Desktop;
  Button("ReadMeKZRSpeedButton")->Click();
  EXPECT_EQ(Desktop.opened, QList<QUrl>{QUrl::fromLocalFile(Folder + QStringLiteral("README.md"))});
  EXPECT_EQ(Form->findChild<TReportPreviewForm*>(QStringLiteral("ReadmeViewer")), nullptr);
}

TEST_F(Launcher, TheWindowIsAsDrawnAndItsFolderIsTheProgramsOwn) {
  // Made without a folder, unlike the fixture's form, so the folder falls back to the one the
  // program runs from.
  TMainFormForm Shown;
  Shown.show();
  EXPECT_EQ(Shown.LauncherFolder(), QCoreApplication::applicationDirPath() + u'/');
  EXPECT_EQ(Shown.windowTitle(), QStringLiteral("Vantor2 Setup Launcher"));
  EXPECT_EQ(Shown.size(), QSize(392, 313));
  const std::pair<const char*, QString> Buttons[] = {
      {"BackupKZRSpeedButton", QStringLiteral("Backup old settings, databases and templates")},
      {"ISSKZRSpeedButton", QStringLiteral("Install the required packages")},
      {"VT2KZRSpeedButton", QStringLiteral("Install Vantor2")},
      {"ReadMeKZRSpeedButton", QStringLiteral("View Readme file")},
  };
  for (const auto& [Name, Caption] : Buttons) {
    auto* B = Shown.findChild<TKZRSpeedButton*>(QLatin1String(Name));
    ASSERT_NE(B, nullptr) << Name;
    EXPECT_EQ(B->Caption(), Caption);
    // The caption is drawn beside the button's picture, 24 pixels in.
    EXPECT_LE(B->fontMetrics().horizontalAdvance(Caption) + 24, B->width()) << Name << " cuts its caption";
  }
  // Every label shows its text whole.
  EXPECT_EQ(cut_text::CutTexts(&Shown), QStringList());
  Shown.findChild<QPushButton*>(QStringLiteral("OKButton"))->click();
  EXPECT_FALSE(Shown.isVisible());
  EXPECT_EQ(Shown.result(), QDialog::Accepted);
}

// Blanks after a comma are dropped, and quotes keep commas, semicolons and spaces inside an entry.
// In the last case the file sets Backup alone, so asking for Install gives an empty list.
TEST(LauncherStepList, HandWrittenListsSplitAtCommasAndKeepQuotedEntriesWhole) {
  struct Case {
    QByteArray Line;
    QStringList List;
  };
  const Case Cases[] = {
      {"Install=setup.sh", {QStringLiteral("setup.sh")}},
      {"Install=../scripts/setup.sh, --yes", {QStringLiteral("../scripts/setup.sh"), QStringLiteral("--yes")}},
      {"Install=\"sub dir/run me.sh\", \"a;b\", \"x, y\"",
       {QStringLiteral("sub dir/run me.sh"), QStringLiteral("a;b"), QStringLiteral("x, y")}},
      {"Backup=backup.sh", {}},
  };
  for (const Case& C : Cases) {
    SCOPED_TRACE(C.Line.constData());
    QTemporaryDir Dir;
    writeFile(Dir.path() + QStringLiteral("/vt2launcher.ini"), "[Steps]\n" + C.Line + "\n");
    // The folder is passed without a closing slash here, while the fixture's has one; both forms
    // have to find the ini file.
    EXPECT_EQ(TLauncherSteps(Dir.path()).Arguments(TLauncherSteps::Install), C.List);
  }
}

// Reads the ini file in the build's bin folder, so the project has to be built there first.
TEST(ShippedLauncherSteps, PointAtTheProjectsScriptsAndTheSettingsInstaller) {
  const TLauncherSteps Steps(QStringLiteral(VANTOR_BINARY_DIR "/bin/"));
  const std::pair<TLauncherSteps::TStep, QString> Cases[] = {
      {TLauncherSteps::Backup, QStringLiteral(VANTOR_SOURCE_DIR "/scripts/backup-settings.sh")},
      {TLauncherSteps::ScriptEngine, QStringLiteral(VANTOR_SOURCE_DIR "/scripts/setup.sh")},
      {TLauncherSteps::Install, QStringLiteral(VANTOR_BINARY_DIR "/bin/vt2-install-settings")},
  };
  for (const auto& [Step, File] : Cases) {
    const QStringList List = Steps.Arguments(Step);
    // Each shipped step names a file and no arguments.
    ASSERT_EQ(List.size(), 1);
    // A relative entry is resolved against the bin folder and an absolute one is kept. Canonical
    // paths are compared, so "..", links and different spellings of the same file do not matter.
    EXPECT_EQ(QFileInfo(QDir(QStringLiteral(VANTOR_BINARY_DIR "/bin")).absoluteFilePath(List[0])).canonicalFilePath(),
              QFileInfo(File).canonicalFilePath());
  }
  EXPECT_EQ(QFileInfo(Steps.Readme().File).canonicalFilePath(),
            QFileInfo(QStringLiteral(VANTOR_SOURCE_DIR "/README.md")).canonicalFilePath());
}

TEST(BackupScript, CopiesTheSettingsTreeAndTheDataFolderAsideUntouched) {
  // Both XDG variables are pointed at this one folder below, so the originals and their copies all
  // lie side by side in it.
  XdgSandbox Sandbox;
  const QString Settings = Sandbox.path() + QStringLiteral("/Quorvel Design");
  const QString Data = Sandbox.path() + QStringLiteral("/Vantor2");
  writeFile(Settings + QStringLiteral("/HKEY_CURRENT_USER.reg"), "[HKEY_CURRENT_USER\\Software]\n");
  writeFile(Data + QStringLiteral("/DTE/my template.xml"), "<t/>");
  const PeerResult R = runProgram(QStringLiteral("/bin/sh"), {QStringLiteral(VANTOR_SOURCE_DIR "/scripts/backup-settings.sh")},
                                  [&] {
                                    // Starts from the full environment, since the script still
                                    // needs PATH to find its commands, and replaces just the two
                                    // variables.
                                    QProcessEnvironment Env = QProcessEnvironment::systemEnvironment();
                                    Env.insert(QStringLiteral("XDG_CONFIG_HOME"), Sandbox.path());
                                    Env.insert(QStringLiteral("XDG_DATA_HOME"), Sandbox.path());
                                    return Env;
                                  }());
  ASSERT_TRUE(R.ran);
  EXPECT_EQ(R.exitCode, 0) << R.err.toStdString();
  const QStringList Copies = QDir(Sandbox.path()).entryList({QStringLiteral("*.backup-*")}, QDir::Dirs);
  // One copy of the settings tree and one of the data folder; the pattern leaves the originals
  // out.
  ASSERT_EQ(Copies.size(), 2) << Copies.join(u' ').toStdString();
  for (const QString& Copy : Copies) {
    // The copy's name starts with that of its original, which tells which file to compare.
    const QString From = Copy.startsWith(QLatin1String("Quorvel")) ? Settings : Data;
    const QString File = Copy.startsWith(QLatin1String("Quorvel")) ? QStringLiteral("/HKEY_CURRENT_USER.reg")
                                                                   : QStringLiteral("/DTE/my template.xml");
    EXPECT_EQ(readFileBytes(Sandbox.path() + u'/' + Copy + File), readFileBytes(From + File));
    // Two files that are both missing would compare as equal above, so this makes sure that the
    // original is still in its place and was read.
    EXPECT_NE(readFileBytes(From + File), "<missing>");
  }
}

}  // namespace
