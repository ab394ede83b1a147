// The plug-in's start-up checks and what a failed one means for the host, with the
// plug-in's units in the test's own process (where the library list can be replaced and
// the dialogs seam scripted).
#include <QTemporaryDir>

#include "modal_script.h"
#include "platform/dialogs.h"
#include "plugin/OquinStartupChecks.h"
#include "plugin/gen_oquin.h"
#include "plugin_fixture.h"
#include "support/scripted_dialogs.h"

namespace {

// Puts another list of libraries in place for the life of the object.
class CheckedLibrariesForTest {
 public:
  // The initialiser copies the list before the body overwrites it. CheckedLibraries() gives access
  // to one shared list, so two of these objects must be nested, not overlapped.
  explicit CheckedLibrariesForTest(const QStringList& Libraries) : Saved_(CheckedLibraries()) {
    CheckedLibraries() = Libraries;
  }
  // Putting the list back here also covers a failed ASSERT, which leaves the test early.
  ~CheckedLibrariesForTest() { CheckedLibraries() = Saved_; }

 private:
  QStringList Saved_;
};

const QString Missing = QStringLiteral("libvantor-not-there.so.7");
const QString MissingToo = QStringLiteral("libvantor-not-there-either.so.7");

TEST(PluginStartupChecks, StopAtTheFirstLibraryThatDoesNotLoadAndNameItOnce) {
  struct Case {
    QStringList Libraries;
    bool Pass;
  };
  // The first row reads the list while it is still the plug-in's own, so the real libraries must
  // load on the test machine. The others put the first missing library after a loadable one and
  // then at the front.
  const Case Cases[] = {
      {CheckedLibraries(), true},
      {{QStringLiteral("libogg.so.0"), Missing, MissingToo}, false},
      {{Missing, QStringLiteral("libxml2.so.2"), MissingToo}, false},
  };
  for (const Case& C : Cases) {
    SCOPED_TRACE(C.Libraries.join(u' ').toStdString());
    ScriptedDialogs Dialogs;
    CheckedLibrariesForTest List(C.Libraries);
    EXPECT_EQ(RunStartupChecks(), C.Pass);
    if (C.Pass) {
      EXPECT_EQ(Dialogs.shown, QStringList());
      continue;
    }
    ASSERT_EQ(Dialogs.shown.size(), 1) << "the libraries after the first failure are not tried";
    // The carriage return right after the name shows that the name stands complete and alone on
    // its line.
    EXPECT_TRUE(Dialogs.shown[0].startsWith(QStringLiteral("The Dynamic Link Library (DLL)\r\r\t") + Missing + u'\r'));
    EXPECT_TRUE(Dialogs.shown[0].endsWith(QLatin1String("Oquin is disabled until this problem has been resolved.")));
    EXPECT_FALSE(Dialogs.shown[0].contains(QLatin1String("c:\\"))) << "no Windows folder hint";
  }
}

TEST(PluginStartupChecks, XmlLibrariesOlderThanTheBuildAreTooOld) {
  struct Case {
    int ParserInUse, ParserBuilt, ProcessorInUse, ProcessorBuilt;
    bool TooOld;
  };
  // Equal and newer versions pass. In the last two rows one library is a single step behind its
  // build, 20913 against 20914 or 10134 against 10135, and either is enough to fail.
  const Case Cases[] = {
      {20914, 20914, 10135, 10135, false},
      {21000, 20914, 10200, 10135, false},
      {20913, 20914, 10135, 10135, true},
      {20914, 20914, 10134, 10135, true},
  };
  for (const Case& C : Cases) {
    // Both versions go into one number, so 20913 and 10135 give 2091310135. That still fits a
    // 32-bit int, but a parser version of 21475 or more would not.
    SCOPED_TRACE(C.ParserInUse * 100000 + C.ProcessorInUse);
    ScriptedDialogs Dialogs;
    EXPECT_EQ(XmlVersionsTooOld(C.ParserInUse, C.ParserBuilt, C.ProcessorInUse, C.ProcessorBuilt), C.TooOld);
    ASSERT_EQ(Dialogs.shown.size(), C.TooOld ? 1 : 0);
    if (C.TooOld) {
      EXPECT_TRUE(Dialogs.shown[0].startsWith(QLatin1String("The version of MXSML is to old.\r\r")));
    }
  }
  ScriptedDialogs Dialogs;
  // False is the good result here, the reverse of RunStartupChecks(), and it is asked of the
  // libraries this process really uses.
  EXPECT_FALSE(CheckXmlParser()) << Dialogs.shown.join(u'\n').toStdString();
}

TEST_F(PluginInHost, AFailedCheckKeepsThePluginSilentUntilThePreferencesAreConfirmed) {
  ScriptedDialogs Dialogs;
  CheckedLibrariesForTest List({QStringLiteral("libogg.so.0"), Missing, MissingToo});
  Host.Attach(winampGetGeneralPurposePlugin());
  Host.Playlist = {Audio(QStringLiteral("a.mp3"))};
  EXPECT_EQ(Host.Init(), 0);
  ASSERT_EQ(Dialogs.shown.size(), 1);
  EXPECT_TRUE(Dialogs.shown[0].contains(Missing));

  // Three periods give the timer time to ask for the file. The 211 requests prove that it runs, so
  // the absence of 249 means silence and not a stopped plug-in.
  RunTicks(3);
  EXPECT_EQ(Sent(249).size(), 0u);
  EXPECT_GE(Sent(211).size(), 2u);

  ModalScript Script;
  Host.Config();
  EXPECT_EQ(Script.Windows, QStringList{QStringLiteral("PellamPreferencesForm")});
  ASSERT_EQ(Sent(249).size(), 2u) << "confirming the preferences reloads the switch and renders";
  EXPECT_TRUE(Sent(249).back().Text.endsWith(QLatin1String("/oquin1010.html")));
  Host.Quit();
  EXPECT_EQ(PluginMainWindow(), nullptr);
}

TEST_F(PluginInHost, AMissingPluginFolderIsReportedThenMade) {
  // The copy lies alone in a new folder, so there is no "oquin" folder beside it when Init()
  // looks.
  QTemporaryDir Dir;
  const QString Copy = Dir.path() + QStringLiteral("/gen_oquin.so");
  ASSERT_TRUE(QFile::copy(BuiltPluginLibrary(), Copy));
  ASSERT_EQ(Host.Load(Copy), QString());
  // The script must exist before Init(), because the message box opens inside that call and waits
  // for a click.
  ModalScript Script;
  EXPECT_EQ(Host.Init(), 0);
  EXPECT_EQ(Script.Messages, QStringList{QStringLiteral("Oquin's directory could not be found.\n\nOquin can work "
                                                        "anyway, but it is\nrecommended that you reinstall it.")});
  EXPECT_EQ(Script.Titles, QStringList{QStringLiteral("Oquin - Warning")});
  EXPECT_TRUE(QFileInfo(Dir.path() + QStringLiteral("/oquin")).isDir());
}

}  // namespace
