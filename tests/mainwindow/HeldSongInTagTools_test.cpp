// The tools of the real main window that write a song's tags after their own window has been
// filled in -- Remove Tags, the mix tag editor, the Lyrics 3 tag editor, the synchroniser --
// and its commands that write at once -- rating, removing every tag -- on a song that another
// program holds with a write lease by the time the tool writes, and is slow to give back. Each asks Retry or Cancel as the tag editors' saves do, saying that another program
// holds the file; Retry while it still holds it asks again, with the window answering in
// between. Once the holder has let go, or has kept only a read lease (what the system leaves
// of a write lease that was asked to let a reader in when the lease-break time is over), the
// song is written. Cancel leaves the song as it was, and the one message after it says so.
#include <gtest/gtest.h>

#include <QJsonArray>
#include <QJsonObject>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTimer>
#include <functional>
#include <vector>

#include "explorer/Lyrics3ToolBaseFormUnit.h"
#include "explorer/TagSyncToolBaseFormUnit.h"
#include "explorer/WipeTagsToolbaseFormUnit.h"
#include "mainwindow/ActionDataModuleUnit.h"
#include "mainwindow/MainFormCommands.h"
#include "quick_tag_editor_window.h"
#include "support/lease_holder.h"
#include "tags/MP3Object.h"
#include "templates/MixTaggerToolBaseFormUnit.h"

namespace {

// What the holder does once the song's question has come twice.
enum class Holder { LetsGo, KeepsAReadLeaseOnly };

// A tool as the user runs it: filled in, then the click that writes the song. A command
// without a window of its own (no fill) writes at once; the song is held before it starts.
struct Tool {
  const char* command;     // the command's object name
  bool ofActionModule;     // a command of the action module (else of the main window's commands)
  std::function<void(QDialog&)> fill;
  std::function<void(QDialog&)> write;
  std::function<bool(const QString& song)> written;  // read back by another reader than ours
};

// Whether mutagen finds an ID3v2 tag in the song, and the descriptions of its user texts.
QJsonObject Id3Of(const QString& song) {
  const auto doc = peer::runMutagen(R"(
import json, sys
from mutagen.id3 import ID3, ID3NoHeaderError
try:
    t = ID3(sys.argv[1])
    print(json.dumps({"id3v2": True, "descs": [f.desc for f in t.getall("TXXX")]}))
except ID3NoHeaderError:
    print(json.dumps({"id3v2": False, "descs": []}))
)",
                                    {song});
  return doc ? doc->object() : QJsonObject();
}

QByteArray BytesOf(const QString& song) {
  QFile file(song);
  return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

const QString kLyrics = QStringLiteral("Words while held");

const std::vector<Tool>& Tools() {
  static const std::vector<Tool> tools = {
      {"actWipeTags", false, [](QDialog&) {},
       [](QDialog& d) { dynamic_cast<TWipeTagsToolbaseForm&>(d).OKButton->click(); },
       [](const QString& song) { return Id3Of(song).value("id3v2") == QJsonValue(false); }},
      {"actMixTagger", false,
       [](QDialog& d) {
         auto& tool = dynamic_cast<TMixTaggerToolBaseForm&>(d);
         tool.findChild<QPushButton*>(QStringLiteral("NextButton"))->click();
         tool.actAddTrack->trigger();
       },
       [](QDialog& d) { d.findChild<QPushButton*>(QStringLiteral("SaveButton"))->click(); },
       [](const QString& song) {
         return Id3Of(song).value("descs").toArray().contains(QJsonValue(TMP3Object::MixTagDescription));
       }},
      {"actLyrics3TagEditor", true,
       [](QDialog& d) {
         auto& editor = dynamic_cast<TLyrics3ToolBaseForm&>(d);
         editor.show();
         editor.LyricsMemo->setPlainText(kLyrics);
       },
       // The last file: its page is saved and the editor closes with "Apply changes?".
       [](QDialog& d) { dynamic_cast<TLyrics3ToolBaseForm&>(d).actNext->trigger(); },
       [](const QString& song) {
         // No other reader of Lyrics3 tags is at hand: the tag's own bytes at the song's end.
         const QByteArray bytes = BytesOf(song);
         return bytes.endsWith("LYRICS200") && bytes.contains(kLyrics.toUtf8());
       }},
      {"actSyncTags", false,
       [](QDialog& d) {
         auto& tool = dynamic_cast<TTagSyncToolBaseForm&>(d);
         tool.cmbSyncMode->setCurrentIndex(1);
         tool.cmbExistingTags->setCurrentIndex(1);
       },
       [](QDialog& d) { dynamic_cast<TTagSyncToolBaseForm&>(d).btnOK->click(); },
       [](const QString& song) {
         // The ID3v1 tag takes the ID3v2 title.
         const QByteArray v1 = BytesOf(song).right(128);
         return v1.startsWith("TAG") && v1.mid(3, 30).startsWith("Old");
       }},
      {"actRateFiles", false, nullptr, nullptr,
       [](const QString& song) {
         return Id3Of(song).value("descs").toArray().contains(QJsonValue(TMP3Object::RatingDescription));
       }},
      {"actClearAll", false, nullptr, nullptr,
       [](const QString& song) { return Id3Of(song).value("id3v2") == QJsonValue(false); }},
  };
  return tools;
}

class HeldSongInTagTools : public QuickTagEditorWindow {
 protected:
  void SetUp() override {
    QuickTagEditorWindow::SetUp();
    folder = TaggingFolder(QStringLiteral("held"));
  }
  void TearDown() override {
    dialogs.onShown = {};
    QuickTagEditorWindow::TearDown();
  }

  struct Asked {
    QString text;
    int turns;  // the window's turns of its event loop by then
    QString lease;
  };
  struct Run {
    std::vector<Asked> held;  // the questions about the holder
    QStringList after;        // what was shown after the last of them
  };

  // Runs T's command on the selected Song, which Holder takes with a write lease once the
  // tool is filled in. The question about the holder is answered with each of Answers in turn
  // (the holder doing Then when the last Retry is about to be given); "Apply changes?" with Yes.
  Run RunHeld(const Tool& T, const QString& Song, LeaseHolder& Lease, const std::vector<platform::MsgButton>& Answers,
              Holder Then) {
    Run run;
    int Turns = 0;
    QTimer Turn;
    Turn.setInterval(0);
    QObject::connect(&Turn, &QTimer::timeout, [&] { ++Turns; });
    Turn.start();
    dialogs.answers.clear();
    dialogs.onShown = [&](const QString& Text) {
      if (!Text.startsWith(QStringLiteral("Cannot modify the tags for file"))) {
        if (Text.startsWith(QStringLiteral("Apply changes"))) dialogs.answers.push_back(platform::Yes);
        else if (!run.held.empty()) run.after << Text;
        return;
      }
      run.held.push_back({Text, Turns, Lease.state()});
      const std::size_t At = run.held.size() - 1;
      const platform::MsgButton Answer = At < Answers.size() ? Answers[At] : platform::Cancel;
      if (At + 1 == Answers.size() && Answer == platform::Retry) {
        EXPECT_TRUE(Then == Holder::LetsGo ? Lease.letGo() : Lease.keepReadLeaseOnly());
      }
      dialogs.answers.push_back(Answer);
    };
    std::function<int(QDialog&)> Modal = [&](QDialog& d) {
      T.fill(d);
      EXPECT_TRUE(Lease.hold(Song, LeaseHolder::Kind::Write)) << "/usr/bin/python3 is needed";
      T.write(d);
      return d.result();
    };
    if (!T.fill) {
      EXPECT_TRUE(Lease.hold(Song, LeaseHolder::Kind::Write)) << "/usr/bin/python3 is needed";
    }
    if (T.ofActionModule)
      form->ActionDataModule->RunModal = Modal;
    else
      form->Commands->RunModal = Modal;
    Named<QAction>(T.ofActionModule ? static_cast<QObject&>(*form->ActionDataModule)
                                    : static_cast<QObject&>(*form->Commands),
                   T.command)
        ->trigger();
    Settle();
    dialogs.onShown = {};
    return run;
  }

  // Asked Times times, naming the song and the holder, each while the holder still held its
  // write lease; between them the window answered its events.
  static void ExpectAskedAboutTheHolder(const Run& run, const QString& Song, std::size_t Times) {
    ASSERT_EQ(run.held.size(), Times) << (run.held.empty() ? std::string() : run.held.back().text.toStdString());
    for (const Asked& Question : run.held) {
      EXPECT_TRUE(Question.text.startsWith(QStringLiteral("Cannot modify the tags for file: \r\n\r\n") + Song) &&
                  Question.text.contains(QLatin1String("Another program holds the file")))
          << Question.text.toStdString();
      EXPECT_TRUE(Question.lease.startsWith(QStringLiteral("BREAKING"))) << Question.lease.toStdString();
    }
    for (std::size_t At = 1; At < run.held.size(); ++At)
      EXPECT_GT(run.held[At].turns, run.held[At - 1].turns) << "the window did not answer while Retry waited";
  }

  // Every tool on a song of its own per case, all in the list when the window opens.
  QString SongFor(const Tool& T, const char* Case) const {
    return folder + u'/' + QLatin1String(T.command) + u'-' + QLatin1String(Case) + QStringLiteral(".mp3");
  }
};

TEST_F(HeldSongInTagTools, RetryWhileStillHeldAsksAgainAndWritesOnceTheHolderLetsGoOrKeepsOnlyAReadLease) {
  const struct {
    const char* name;
    Holder then;
  } cases[] = {{"letsgo", Holder::LetsGo}, {"readlease", Holder::KeepsAReadLeaseOnly}};
  for (const Tool& T : Tools())
    for (const auto& C : cases) ASSERT_NO_FATAL_FAILURE(WriteTaggedSong(SongFor(T, C.name), QStringLiteral("Old")));
  ASSERT_NO_FATAL_FAILURE(OpenEditor());
  for (const Tool& T : Tools()) {
    for (const auto& C : cases) {
      SCOPED_TRACE(std::string(T.command) + " " + C.name);
      const QString song = SongFor(T, C.name);
      ASSERT_NO_FATAL_FAILURE(ClickRow(QFileInfo(song).fileName()));
      ASSERT_FALSE(T.written(song));
      LeaseHolder holder;
      const Run run = RunHeld(T, song, holder, {platform::Retry, platform::Retry}, C.then);
      ASSERT_NO_FATAL_FAILURE(ExpectAskedAboutTheHolder(run, song, 2));
      EXPECT_TRUE(run.after.isEmpty()) << run.after.join(QStringLiteral("\n----\n")).toStdString();
      EXPECT_TRUE(T.written(song));
    }
  }
}

TEST_F(HeldSongInTagTools, CancelLeavesTheSongAsItWasAndTheOneMessageAfterSaysSo) {
  for (const Tool& T : Tools()) ASSERT_NO_FATAL_FAILURE(WriteTaggedSong(SongFor(T, "cancel"), QStringLiteral("Old")));
  ASSERT_NO_FATAL_FAILURE(OpenEditor());
  for (const Tool& T : Tools()) {
    SCOPED_TRACE(T.command);
    const QString song = SongFor(T, "cancel");
    ASSERT_NO_FATAL_FAILURE(ClickRow(QFileInfo(song).fileName()));
    const QByteArray before = BytesOf(song);
    LeaseHolder holder;
    const Run run = RunHeld(T, song, holder, {platform::Retry, platform::Cancel}, Holder::LetsGo);
    ASSERT_NO_FATAL_FAILURE(ExpectAskedAboutTheHolder(run, song, 2));
    ASSERT_EQ(run.after.size(), 1) << run.after.join(QStringLiteral("\n----\n")).toStdString();
    EXPECT_TRUE(run.after[0].contains(song) && run.after[0].contains(QLatin1String("unable to write the tag")) &&
                run.after[0].contains(QLatin1String("Another program holds the file")))
        << run.after[0].toStdString();
    EXPECT_TRUE(holder.letGo());
    EXPECT_EQ(BytesOf(song), before);
  }
}

}  // namespace
