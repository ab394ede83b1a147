// A song the quick tag editor shows, which another program then holds with a write lease and
// is slow to give back (it ignores the signal to let go, as a file server keeping a client's
// lease does): the song cannot even be read while it holds it. Its save in the real main
// window asks Retry or Cancel, saying that another program holds the file; Retry stops the
// player and waits a moment, during which the window keeps answering, and never for that
// program's lease, which is still being broken when the question comes again. Once the
// program has let go, Retry saves the title, as mutagen reads it, in the song's own tag.
#include <gtest/gtest.h>

#include <QJsonArray>
#include <QJsonObject>
#include <QTimer>
#include <functional>
#include <vector>

#include "mainwindow/MainFormCommands.h"
#include "quick_tag_editor_window.h"
#include "support/lease_holder.h"

namespace {

// The question, as the user answers it: the first time Retry while the holder keeps its lease,
// the second time Retry once it has let go. What was asked is kept.
struct HeldQuestion {
  QString text;
  int turns;  // the window's turns of its event loop by then
  QString lease;
};

class SaveWhileAnotherProgramHolds : public QuickTagEditorWindow {
 protected:
  void SetUp() override {
    QuickTagEditorWindow::SetUp();
    folder = TaggingFolder(QStringLiteral("held"));
  }
  void TearDown() override {
    dialogs.onShown = {};
    QuickTagEditorWindow::TearDown();
  }

  // What the window asks while Do runs, answered as above; the turns of its event loop are
  // counted meanwhile.
  // LetGoAt: the question at which the holder lets go (Retry answered at each before it too).
  std::vector<HeldQuestion> AskedWhile(LeaseHolder& Holder, const std::function<void()>& Do, std::size_t LetGoAt = 2) {
    int Turns = 0;
    QTimer Turn;
    Turn.setInterval(0);
    QObject::connect(&Turn, &QTimer::timeout, [&] { ++Turns; });
    Turn.start();
    std::vector<HeldQuestion> Questions;
    dialogs.answers.assign(LetGoAt, platform::Retry);
    dialogs.onShown = [&](const QString& Text) {
      Questions.push_back({Text, Turns, Holder.state()});
      if (Questions.size() == LetGoAt) {
        EXPECT_TRUE(Holder.letGo());
      }
    };
    dialogs.shown.clear();
    Do();
    dialogs.onShown = {};
    return Questions;
  }

  // Asked Times times whether to try again, saying that another program holds the song, each
  // time while it still held the song; between them the window answered its events.
  static void ExpectAskedTwiceAboutTheHolder(const std::vector<HeldQuestion>& Questions, const QString& Song,
                                             std::size_t Times = 2) {
    ASSERT_EQ(Questions.size(), Times) << (Questions.empty() ? std::string() : Questions.back().text.toStdString());
    for (const HeldQuestion& Question : Questions) {
      EXPECT_TRUE(Question.text.startsWith(QStringLiteral("Cannot modify the tags for file: \r\n\r\n") + Song) &&
                  Question.text.contains(QLatin1String("Another program holds the file")))
          << Question.text.toStdString();
      // Asked while the holder still had its lease: nothing sat out the break.
      EXPECT_TRUE(Question.lease.startsWith(QStringLiteral("BREAKING"))) << Question.lease.toStdString();
    }
    for (std::size_t At = 1; At < Questions.size(); ++At)
      EXPECT_GT(Questions[At].turns, Questions[At - 1].turns) << "the window did not answer while Retry waited";
  }
};

// The editor's values merged with what the song holds (the song is read before the save) and
// its values alone (the tag's room is read from the song as the save writes it).
TEST_F(SaveWhileAnotherProgramHolds, RetryNeverWaitsForTheHolderAndTheQuestionSaysWhoHoldsTheFile) {
  struct Case {
    const char* name;
    bool merge;
  };
  const Case cases[] = {{"merged.mp3", true}, {"alone.mp3", false}};
  for (const Case& C : cases)
    ASSERT_NO_FATAL_FAILURE(WriteTaggedSong(folder + u'/' + QLatin1String(C.name), QStringLiteral("Old")));
  ASSERT_NO_FATAL_FAILURE(OpenEditor());
  editor->actUseCapitalizer->setChecked(false);
  for (const Case& C : cases) {
    SCOPED_TRACE(C.name);
    const QString song = folder + u'/' + QLatin1String(C.name);
    editor->actMergeWithOld->setChecked(C.merge);
    ASSERT_NO_FATAL_FAILURE(ClickRow(QLatin1String(C.name)));
    ASSERT_EQ(title->currentText(), QStringLiteral("Old"));
    LeaseHolder holder;
    ASSERT_TRUE(holder.hold(song, LeaseHolder::Kind::Write)) << "/usr/bin/python3 is needed";

    const std::vector<HeldQuestion> asked = AskedWhile(holder, [&] {
      ASSERT_NO_FATAL_FAILURE(TypeTitle(QStringLiteral("New")));
      ASSERT_NO_FATAL_FAILURE(ClickPaneButton(editor->actButtonApply));
    });
    ASSERT_NO_FATAL_FAILURE(ExpectAskedTwiceAboutTheHolder(asked, song));
    EXPECT_EQ(MutagenText(song, "TIT2"), QStringLiteral("New"));
  }
}

// The main window's tag commands, which look into a song before they change it: one another
// program holds is not taken for a song without the tag to remove, nor passed by as one that
// cannot be read.
TEST_F(SaveWhileAnotherProgramHolds, TagCommandsAskTooAndChangeTheSongOnceLetGo) {
  // What mutagen reads of a song: whether it has an ID3v2 tag, its title and its artist.
  const auto read = [](const QString& song) {
    const auto doc = peer::runMutagen(R"(
import json, sys
from mutagen.id3 import ID3, ID3NoHeaderError
try:
    t = ID3(sys.argv[1])
    print(json.dumps({"id3v2": True, "title": str(t.get("TIT2", "")), "artist": str(t.get("TPE1", ""))}))
except ID3NoHeaderError:
    print(json.dumps({"id3v2": False}))
)",
                                      {song});
    return doc ? doc->object() : QJsonObject();
  };
  struct Case {
    const char* command;
    const char* name;
    QJsonObject after;
  };
  const Case cases[] = {
      {"actClearID32", "removed.mp3", QJsonObject{{"id3v2", false}}},
      {"actSwitchArtistTitle", "switched.mp3", QJsonObject{{"id3v2", true}, {"title", ""}, {"artist", "Old"}}},
  };
  for (const Case& C : cases)
    ASSERT_NO_FATAL_FAILURE(WriteTaggedSong(folder + u'/' + QLatin1String(C.name), QStringLiteral("Old")));
  ASSERT_NO_FATAL_FAILURE(OpenEditor());
  for (const Case& C : cases) {
    SCOPED_TRACE(C.command);
    const QString song = folder + u'/' + QLatin1String(C.name);
    ASSERT_NO_FATAL_FAILURE(ClickRow(QLatin1String(C.name)));
    LeaseHolder holder;
    ASSERT_TRUE(holder.hold(song, LeaseHolder::Kind::Write)) << "/usr/bin/python3 is needed";
    const std::vector<HeldQuestion> asked =
        AskedWhile(holder, [&] { Named<QAction>(*form->Commands, C.command)->trigger(); });
    ASSERT_NO_FATAL_FAILURE(ExpectAskedTwiceAboutTheHolder(asked, song));
    EXPECT_EQ(read(song), C.after);
  }
}

// Retry answered while the song is still held: the save asks again, as often as the user
// retries, and saves once the holder has let go (the quick tag editor's Apply, and a tag
// command of the main window).
TEST_F(SaveWhileAnotherProgramHolds, RetryWhileTheSongIsStillHeldAsksAgain) {
  for (const char* name : {"apply.mp3", "command.mp3"})
    ASSERT_NO_FATAL_FAILURE(WriteTaggedSong(folder + u'/' + QLatin1String(name), QStringLiteral("Old")));
  ASSERT_NO_FATAL_FAILURE(OpenEditor());
  editor->actUseCapitalizer->setChecked(false);
  {
    SCOPED_TRACE("Apply");
    const QString song = folder + QStringLiteral("/apply.mp3");
    ASSERT_NO_FATAL_FAILURE(ClickRow(QStringLiteral("apply.mp3")));
    LeaseHolder holder;
    ASSERT_TRUE(holder.hold(song, LeaseHolder::Kind::Write)) << "/usr/bin/python3 is needed";
    const std::vector<HeldQuestion> asked = AskedWhile(
        holder,
        [&] {
          ASSERT_NO_FATAL_FAILURE(TypeTitle(QStringLiteral("New")));
          ASSERT_NO_FATAL_FAILURE(ClickPaneButton(editor->actButtonApply));
        },
        3);
    ASSERT_NO_FATAL_FAILURE(ExpectAskedTwiceAboutTheHolder(asked, song, 3));
    EXPECT_EQ(MutagenText(song, "TIT2"), QStringLiteral("New"));
  }
  {
    SCOPED_TRACE("Apply on an Ogg Vorbis file");
    const QString song = CopiesIn(folder, kOgg, {QStringLiteral("apply.ogg")}).value(0);
    ASSERT_NO_FATAL_FAILURE(TagTitlesAndAlbum({song}, QStringLiteral("Album")));
    ASSERT_TRUE(QTest::qWaitFor([&] { return RowOf(*form->GetContainer(ViewIndex::FolderExplorer), QStringLiteral("apply.ogg")) >= 0; },
                                kEventCeilingMs));
    ASSERT_NO_FATAL_FAILURE(ClickRow(QStringLiteral("apply.ogg")));
    LeaseHolder holder;
    ASSERT_TRUE(holder.hold(song, LeaseHolder::Kind::Write)) << "/usr/bin/python3 is needed";
    const std::vector<HeldQuestion> asked = AskedWhile(
        holder,
        [&] {
          ASSERT_NO_FATAL_FAILURE(TypeTitle(QStringLiteral("New")));
          ASSERT_NO_FATAL_FAILURE(ClickPaneButton(editor->actButtonApply));
        },
        3);
    ASSERT_NO_FATAL_FAILURE(ExpectAskedTwiceAboutTheHolder(asked, song, 3));
    const auto doc = peer::runMutagen(peer::oggCommentDumpScript, {song});
    ASSERT_TRUE(doc.has_value());
    EXPECT_EQ(doc->object().value("frames").toObject().value("TITLE").toObject().value("text").toArray().first().toString(),
              QStringLiteral("New"));
  }
  {
    SCOPED_TRACE("actSwitchArtistTitle");
    const QString song = folder + QStringLiteral("/command.mp3");
    ASSERT_NO_FATAL_FAILURE(ClickRow(QStringLiteral("command.mp3")));
    LeaseHolder holder;
    ASSERT_TRUE(holder.hold(song, LeaseHolder::Kind::Write)) << "/usr/bin/python3 is needed";
    const std::vector<HeldQuestion> asked =
        AskedWhile(holder, [&] { Named<QAction>(*form->Commands, "actSwitchArtistTitle")->trigger(); }, 3);
    ASSERT_NO_FATAL_FAILURE(ExpectAskedTwiceAboutTheHolder(asked, song, 3));
    EXPECT_EQ(MutagenText(song, "TPE1"), QStringLiteral("Old"));
  }
}

}  // namespace
