// The built gen_oquin.so in a host: what it asks and sends, the pages it writes, and what
// it leaves behind after quit.
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include "modal_script.h"
#include "plugin_fixture.h"
#include "support/event_wait.h"
#include "support/file_bytes.h"

namespace {

class BuiltPlugin : public PluginInHost {
 protected:
  // The settings are saved before the library is loaded, and a failed load here keeps the test
  // body from running.
  void SetUp() override {
    PluginInHost::SetUp();
    ASSERT_EQ(Host.Load(BuiltPluginLibrary()), QString());
  }
};

TEST_F(BuiltPlugin, NewEntryIsRenderedCopiedAndShownWithTheRequestsInOrder) {
  struct Case {
    intptr_t BrowserState;  // what the host answers to 242
    bool Expect248;
  };
  // Both rounds use the same loaded library, so the second one also shows that Init() works again
  // after Quit().
  for (const Case& C : {Case{0, true}, Case{1, false}}) {
    SCOPED_TRACE(C.BrowserState);
    const QString A = Audio(QStringLiteral("a.mp3"));
    Host.Playlist = {A};
    Host.BrowserState = C.BrowserState;
    // The checks below index the log from 0 and RunUntilShown() counts from its start, so the
    // first round's requests must go.
    Host.Log.clear();
    ASSERT_EQ(Host.Init(), 0);
    ASSERT_TRUE(RunUntilShown(1));

    const QString Page = Temporary + QStringLiteral("oquin1010.html");
    const QByteArray Bytes = readFileBytes(Page);
    EXPECT_TRUE(Bytes.contains("</body>")) << Bytes.left(300).constData();
    EXPECT_FALSE(Bytes.contains("emptyhead")) << "the error page came instead";
    EXPECT_EQ(readFileBytes(Temporary + QStringLiteral("oquin40.html")), Bytes);

    struct Expected {
      int Command;
      uintptr_t Argument;
      QString Text;
      bool ToPlayerWindow;
    };
    // The plug-in asks for the position, then the file there, then the browser's state. It sends
    // 248 only when that state was 0, and then 249 to the player window.
    std::vector<Expected> Want{{125, 0, QString(), false}, {211, 0, A, false}, {242, 1, QString(), false}};
    if (C.Expect248) Want.push_back({248, 1, QString(), false});
    Want.push_back({249, 0, QString(), true});
    // One more entry follows the list, the 249 with the address. It is checked apart because its
    // argument is no fixed number. State 0 therefore needs at least 6 entries and state 1 at least
    // 5.
    ASSERT_GE(Host.Log.size(), Want.size() + 1);
    for (size_t I = 0; I < Want.size(); ++I) {
      SCOPED_TRACE(I);
      EXPECT_EQ(Host.Log[I].Command, Want[I].Command);
      EXPECT_EQ(Host.Log[I].Argument, Want[I].Argument);
      EXPECT_EQ(Host.Log[I].Text, Want[I].Text);
      EXPECT_EQ(Host.Log[I].ToPlayerWindow, Want[I].ToPlayerWindow);
    }
    const HostCommand& Show = Host.Log[Want.size()];
    EXPECT_EQ(Show.Command, 249);
    EXPECT_FALSE(Show.ToPlayerWindow);
    EXPECT_TRUE(Show.Text.startsWith(QLatin1String("file:///"))) << Show.Text.toStdString();
    // The address is percent-encoded UTF-8: the space becomes %20 and the accented letter its two
    // bytes, %C3%A9.
    EXPECT_TRUE(Show.Text.endsWith(QLatin1String("/pages%20%C3%A9%20x/oquin1010.html"))) << Show.Text.toStdString();
    Host.Quit();
  }
}

TEST_F(BuiltPlugin, TheSameFileIsNotRenderedAgainUntilThePreferencesAreConfirmed) {
  const QString A = Audio(QStringLiteral("a.mp3"));
  Host.Playlist = {A, A};
  ASSERT_EQ(Host.Init(), 0);
  ASSERT_TRUE(RunUntilShown(1));
  const size_t After = Host.Log.size();
  // Only the position changes here, so a plug-in that compared positions instead of file names
  // would render again.
  Host.Position = 1;  // the same file at the next entry
  RunTicks(3);
  EXPECT_EQ(Sent(249, After).size(), 0u);
  EXPECT_GE(Sent(211, After).size(), 2u) << "the timer kept asking";

  ModalScript Script;
  Host.Config();
  EXPECT_EQ(Script.Windows, QStringList{QStringLiteral("PellamPreferencesForm")});
  EXPECT_EQ(Script.Messages, QStringList());
  const auto Shown = Sent(249, After);
  // One page makes two 249 requests, the first to the player window and the second with the
  // address, hence the index 1 below.
  ASSERT_EQ(Shown.size(), 2u) << "confirming the preferences renders the current file again";
  EXPECT_TRUE(Shown[1].Text.endsWith(QLatin1String("oquin1010.html")));
}

TEST_F(BuiltPlugin, EachKindOfEntryGetsItsPage) {
  struct Case {
    QString Entry;    // empty: an empty playlist
    QString Page;     // the page shown, empty when nothing is
    QByteArray Says;  // a text of the page
  };
  // The plug-in stays initialised through all rows, so each one is a change of entry while it
  // runs. The empty playlist comes last, when a page is already on show and must not be sent
  // again.
  const Case Cases[] = {
      {QStringLiteral("b.wav"), QStringLiteral("vt2plk40"), "Not a valid MPEG Audio file"},
      {QStringLiteral("c.ogg"), QStringLiteral("oquin1010.html"), "</body>"},
      {QStringLiteral("gone.mp3"), QStringLiteral("vt2plk40"), ">Error<"},
      {QString(), QString(), QByteArray()},
  };
  ASSERT_EQ(Host.Init(), 0);
  for (const Case& C : Cases) {
    SCOPED_TRACE(C.Entry.toStdString());
    const size_t From = Host.Log.size();
    QString File;
    // This path is built without Audio(), which would create the file.
    if (C.Entry == QLatin1String("gone.mp3")) File = Sandbox.path() + QStringLiteral("/music/gone.mp3");
    else if (!C.Entry.isEmpty()) File = Audio(C.Entry);
    Host.Playlist = File.isEmpty() ? QStringList() : QStringList{File};
    if (C.Page.isEmpty()) {
      // Nothing can be waited for when no page is due, so a fixed time passes and the 125 requests
      // prove that the timer was running.
      RunTicks(3);
      EXPECT_EQ(Sent(249, From).size(), 0u);
      EXPECT_GE(Sent(125, From).size(), 2u);
      continue;
    }
    // Waiting for both 249 requests of the page makes the last one the request that carries the
    // address.
    ASSERT_TRUE(OquinTestHost::RunUntil([&] { return Sent(249, From).size() >= 2; }, kEventCeilingMs));
    const auto Shown = Sent(249, From);
    EXPECT_TRUE(Shown.back().Text.endsWith(QLatin1Char('/') + C.Page)) << Shown.back().Text.toStdString();
    const QByteArray Bytes = readFileBytes(Temporary + C.Page);
    EXPECT_TRUE(Bytes.contains(C.Says)) << Bytes.left(400).constData();
    EXPECT_EQ(readFileBytes(Temporary + QStringLiteral("oquin40.html")), Bytes);
  }
}

TEST_F(BuiltPlugin, QuitRemovesOnlyWhatThePluginWroteAndLeavesNothingRunning) {
  QDir().mkpath(Temporary);
  const QString UserFile = Temporary + QStringLiteral("my notes.txt");
  // The name begins with the plug-in's own "vt2plk40", so a clean-up that matched by prefix would
  // delete it.
  const QString OtherPage = Temporary + QStringLiteral("vt2plk400.html");  // the program's page
  const QString OtherWork = Temporary + QStringLiteral("exp.xml");
  for (const QString& F : {UserFile, OtherPage, OtherWork}) writeFile(F, "keep me");

  // A file that is not MPEG comes first and a real one second, so that both the error page and the
  // normal page have been written before quitting.
  Host.Playlist = {Audio(QStringLiteral("b.wav"))};
  ASSERT_EQ(Host.Init(), 0);
  ASSERT_TRUE(RunUntilShown(1));
  Host.Playlist = {Audio(QStringLiteral("a.mp3"))};
  // The count runs from the start of the log, so 2 means one page more than before.
  ASSERT_TRUE(RunUntilShown(2));
  const QStringList Ours{QStringLiteral("vt2plk40"), QStringLiteral("oquin1010.html"), QStringLiteral("oquin40.html")};
  for (const QString& F : Ours) ASSERT_TRUE(QFileInfo::exists(Temporary + F)) << F.toStdString();
  // The working folder must be seen now, or its absence after Quit() would prove nothing.
  const QStringList Folders = QDir(Temporary).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
  ASSERT_EQ(Folders.size(), 1) << "the renderer's working folder of this process";

  Host.Quit();
  // The count is taken after Quit(), which may itself send requests.
  const size_t AtQuit = Host.Log.size();
  QStringList Left = QDir(Temporary).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden);
  Left.sort();
  EXPECT_EQ(Left, (QStringList{QStringLiteral("exp.xml"), QStringLiteral("my notes.txt"),
                               QStringLiteral("vt2plk400.html")}));
  for (const QString& F : {UserFile, OtherPage, OtherWork}) EXPECT_EQ(readFileBytes(F), "keep me");

  QString Error;
  ASSERT_TRUE(Host.Unload(&Error)) << Error.toStdString();
  // With the library unloaded, a timer left behind would fire within these 1100 ms and either call
  // code that is gone or add to the log.
  RunTicks(2);
  EXPECT_EQ(Host.Log.size(), AtQuit) << "nothing of the plug-in may run after quit";
}

}  // namespace
