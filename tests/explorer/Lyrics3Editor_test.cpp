// The Lyrics3 editor: time stamps added, found, replaced and deleted inside the caret's line,
// and whole runs of the editor over real MPEG files, checked from the bytes of the Lyrics3
// block written into each file and by python3-mutagen (the audio and the ID3v1 tag intact).
#include <QDir>
#include <QFileInfo>
#include <QJsonObject>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTextBlock>
#include <QTreeWidget>
#include <gtest/gtest.h>

#include <map>

#include "controls/KZREdit.h"
#include "core/RegVantor.h"
#include "core/SettingsInstaller.h"
#include "explorer/LinkedImageToolBaseFormUnit.h"
#include "explorer/Lyrics3TimeStamps.h"
#include "explorer/Lyrics3ToolBaseFormUnit.h"
#include "support/file_bytes.h"
#include "support/mutagen_peer.h"
#include "support/qstring_print.h"
#include "support/scripted_dialogs.h"
#include "support/xdg_sandbox.h"
#include "sample_files.h"

namespace {

TEST(Lyrics3TimeStamps, AddPutsTheStampWhereTheLineSays) {
  struct Case {
    QStringList lines;
    int line;
    QStringList expected;
  } cases[] = {
      {{"[00:00:12]Hello"}, 0, {"[00:00:12][00:00:15]Hello"}},
      {{"Hello"}, 0, {"[00:00:15]Hello"}},
      {{"a [x] b [y] c"}, 0, {"a [x] b [y][00:00:15] c"}},
      {{"only ] here"}, 0, {"[00:00:15]only ] here"}},
      {{"one", "", "three"}, 1, {"one", "", "three", "[00:00:15]"}},  // an empty line: a new last line
      {{"one", ""}, 1, {"one", "[00:00:15]"}},                        // the empty last line itself
      {{""}, 0, {"[00:00:15]"}},
  };
  for (Case& c : cases) {
    QStringList lines = c.lines;
    AddTimeStamp(lines, c.line, TimeStampText("00:00:15"));
    EXPECT_EQ(lines, c.expected) << c.lines.join('|').toStdString();
  }
}

TEST(Lyrics3TimeStamps, TheStampAtTheCaretIsFoundReplacedAndDeletedWithinItsLine) {
  struct Case {
    const char* line;
    int caret;
    bool found;
    const char *replaced, *deleted;
  } cases[] = {
      {"[00:00:12]Hello", 5, true, "[00:00:20]Hello", "Hello"},
      {"[00:00:12]Hello", 6, true, "[00:00:20]Hello", "Hello"},
      {"[00:00:12]Hello", 9, false, "[00:00:12]Hello", "[00:00:12]Hello"},  // "[" out of reach
      {"[00:00:12]Hello", 12, false, "[00:00:12]Hello", "[00:00:12]Hello"},
      {"Hi [00:01] there", 6, true, "Hi [00:00:20] there", "Hi  there"},
      {"Hello", 2, false, "Hello", "Hello"},
      {"a]b[c", 2, false, "a]b[c", "a]b[c"},  // "]" before "[" is no stamp
      {"[     ]x", 3, true, "[     ]x", "x"},    // a blank stamp is not replaced
  };
  for (const Case& c : cases) {
    const TTimeStampSpan span = FindTimeStamp(c.line, c.caret);
    EXPECT_EQ(span.Found(), c.found) << c.line << " @" << c.caret;
    EXPECT_EQ(ReplaceTimeStamp(c.line, span, "00:00:20"), QString(c.replaced)) << c.line;
    EXPECT_EQ(DeleteTimeStamp(c.line, span), QString(c.deleted)) << c.line;
  }
}

// The fields of the Lyrics3 block that ends the audio (before an ID3v1 tag), read from the
// bytes: "LYRICSBEGIN", fields (id, 5-digit size, body), 6-digit size, "LYRICS200".
std::map<std::string, QByteArray> lyrics3Fields(const QByteArray& file, qint64* blockStart = nullptr) {
  std::map<std::string, QByteArray> fields;
  const qint64 trailer = file.endsWith("LYRICS200") ? file.size() : file.size() - 128;
  const QByteArray end = file.mid(trailer - 15, 15);
  EXPECT_TRUE(end.endsWith("LYRICS200")) << end.toStdString();
  const qint64 size = end.left(6).toLongLong();
  const qint64 start = trailer - 15 - size;
  if (blockStart) *blockStart = start;
  EXPECT_EQ(file.mid(start, 11), "LYRICSBEGIN");
  for (qint64 at = start + 11; at < trailer - 15;) {
    const QByteArray id = file.mid(at, 3);
    const qint64 length = file.mid(at + 3, 5).toLongLong();
    fields[id.toStdString()] = file.mid(at + 8, length);
    at += 8 + length;
  }
  return fields;
}

// The fields of the Lyrics3 block that took the place of the block in `before`; whatever
// lies before the block (an ID3v2 tag, the audio) and the ID3v1 tag behind it are as they
// were.
std::map<std::string, QByteArray> replacedLyrics3Fields(const QByteArray& before, const QByteArray& after) {
  qint64 oldStart = 0, start = 0;
  lyrics3Fields(before, &oldStart);
  auto fields = lyrics3Fields(after, &start);
  EXPECT_EQ(start, oldStart);
  EXPECT_EQ(after.left(start), before.left(oldStart)) << "what lies before the block changed";
  EXPECT_EQ(after.right(128), before.right(128)) << "the ID3v1 tag changed";
  return fields;
}

const char* mutagenCheck = R"(
import sys, json
from mutagen.mp3 import MP3
from mutagen.id3 import ID3
m = MP3(sys.argv[1])
try:
    title = str(ID3(sys.argv[1])["TIT2"])
except Exception:
    title = None
print(json.dumps({"length": m.info.length, "bitrate": m.info.bitrate, "v1title": title}))
)";

class Lyrics3Editor : public ::testing::Test {
 protected:
  XdgSandbox sandbox;
  ScriptedDialogs dialogs;
  QTemporaryDir dir;
  QString one, two, cache, foreign;
  QString position = "00:00:15";
  std::unique_ptr<TLyrics3ToolBaseForm> form;

  void SetUp() override {
    ASSERT_TRUE(peer::haveMutagen()) << "python3-mutagen is needed (scripts/setup.sh)";
    one = dir.filePath("one.mp3");
    two = dir.filePath("two.mp3");
    writeFile(one, readFileBytes(kLyrics));
    writeFile(two, readFileBytes(kStream));
    QString error;
    ASSERT_TRUE(InstallSettingsTree(VANTOR_SOURCE_DIR "/share/vantor2-settings.reg", &error)) << error.toStdString();
    cache = TRegVantor().GetCachePath();
    // Another run's cache file: never this run's to delete.
    foreign = cache + "~other00000.L3";
    writeFile(foreign, "LYRICSBEGININD00002" "10" "000019LYRICS200");
    open({one, two});
    EXPECT_FALSE(form->AddFile(dir.filePath("x.ogg")));
  }
  // The editor as the command opens it: the files of the selection, then the run's start.
  void open(const QStringList& files) {
    form = TToolBaseForm::CreateTool<TLyrics3ToolBaseForm>(nullptr, nullptr, nullptr);
    form->PositionText = [this] { return position; };
    for (const QString& f : files) EXPECT_TRUE(form->AddFile(f));
    form->Start(nullptr);
  }
  void caretAt(int line, int column) {
    QTextCursor cursor(form->LyricsMemo->document()->findBlockByNumber(line));
    cursor.setPosition(cursor.block().position() + column);
    form->LyricsMemo->setTextCursor(cursor);
  }
  // Adds a linked image through the dialog as the user fills it.
  void addImage(const QString& picture, const QString& description, const QString& stamp) {
    form->RunImageDialog = [=](TLinkedImageToolBaseForm& d) {
      d.ComboDescription->setText(description);
      d.editPicture->setText(picture);
      d.maskeditTimeStamp->setText(stamp);
      return int(QDialog::Accepted);
    };
    form->actAddPicture->trigger();
  }
  QStringList ownCacheFiles() const {
    QStringList files = QDir(cache).entryList({"~*.L3"}, QDir::Files);
    files.removeAll("~other00000.L3");
    return files;
  }
};

TEST_F(Lyrics3Editor, EditsReachTheFilesOnlyOnYesWithStampsAndImagesInTheirOrder) {
  const QByteArray oneBefore = readFileBytes(one);
  EXPECT_EQ(form->lblProgressMessage->text(), "Editing file 1 of 2");
  EXPECT_EQ(form->LyricsMemo->toPlainText(), "[00:01]Line one\n[00:02]Line two");
  EXPECT_EQ(form->TitleKZREdit->EditText(), "Lyrics Title");  // not replaced by the ID3v1 title

  caretAt(1, 3);
  form->actAddTS->trigger();
  form->TitleKZREdit->Edit()->setText("New Title");
  addImage("pics/cover.jpg", "Cover", "01:30");
  addImage("/abs/back.png", "Back", "00:00");
  form->ImagesListView->setCurrentItem(form->ImagesListView->topLevelItem(1));
  form->actUp->trigger();
  EXPECT_EQ(form->ImagesListView->topLevelItem(0)->text(0), "/abs/back.png");

  form->actNext->trigger();  // the page goes into this run's cache file
  EXPECT_EQ(ownCacheFiles().size(), 1);
  EXPECT_EQ(form->lblProgressMessage->text(), "Editing file 2 of 2");
  EXPECT_EQ(form->LyricsMemo->toPlainText(), "");
  form->LyricsMemo->setPlainText("Hello");
  caretAt(0, 0);
  form->actAddTS->trigger();
  caretAt(0, 5);
  EXPECT_TRUE(form->actReplaceTS->isEnabled());
  position = "00:00:20";
  form->actReplaceTS->trigger();
  EXPECT_EQ(form->LyricsMemo->toPlainText(), "[00:00:20]Hello");

  form->actBack->trigger();  // file 1 comes back from its cache file
  EXPECT_EQ(form->TitleKZREdit->EditText(), "New Title");
  EXPECT_EQ(form->ImagesListView->topLevelItemCount(), 2);
  EXPECT_EQ(readFileBytes(one), oneBefore) << "a page reached the file before the end";

  dialogs.answers = {platform::Yes};
  form->done(QDialog::Accepted);
  EXPECT_EQ(dialogs.shown, QStringList{"Apply changes to the modified files/items?"});

  auto fields = replacedLyrics3Fields(oneBefore, readFileBytes(one));
  // The writer ends every lyrics line with CR LF.
  EXPECT_EQ(fields["LYR"], "[00:01]Line one\r\n[00:02][00:00:15]Line two\r\n");
  EXPECT_EQ(fields["ETT"], "New Title");
  EXPECT_EQ(fields["EAR"], "Lyrics Artist");
  EXPECT_EQ(fields["IMG"], "/abs/back.png||Back||\r\npics/cover.jpg||Cover||[01:30]");
  EXPECT_EQ(fields["IND"].left(2), "11");

  const QByteArray twoAfter = readFileBytes(two);
  qint64 start = 0;
  fields = lyrics3Fields(twoAfter, &start);
  EXPECT_EQ(twoAfter.left(start), readFileBytes(kStream));
  EXPECT_EQ(fields["LYR"], "[00:00:20]Hello\r\n");
  EXPECT_EQ(fields["IND"].left(2), "11");

  // mutagen still finds the same stream in both files.
  for (const auto& [f, fixture] : {std::pair{one, kLyrics}, std::pair{two, kStream}}) {
    const auto after = peer::runMutagen(mutagenCheck, {f});
    const auto before = peer::runMutagen(mutagenCheck, {fixture});
    ASSERT_TRUE(after && before);
    EXPECT_GT(after->object()["length"].toDouble(), 0.5) << f.toStdString();
    // A constant bit rate stream's length is estimated from the file's size, so a tag block
    // mutagen does not know (Lyrics3 without ID3v1 behind it) adds a few milliseconds.
    EXPECT_NEAR(after->object()["length"].toDouble(), before->object()["length"].toDouble(), 0.05)
        << f.toStdString();
    EXPECT_EQ(after->object()["bitrate"], before->object()["bitrate"]) << f.toStdString();
  }
  const auto v1 = peer::runMutagen(mutagenCheck, {one});
  ASSERT_TRUE(v1);
  EXPECT_EQ(v1->object()["v1title"].toString(), "Info Title");

  // The launcher's clean-up: this run's cache files go, another run's stays.
  form->DeleteCacheFiles();
  EXPECT_EQ(ownCacheFiles(), QStringList{});
  EXPECT_TRUE(QFileInfo::exists(foreign));
}

TEST_F(Lyrics3Editor, NoLeavesTheFilesAsTheyWereAndDropsOnlyThisRunsCacheFiles) {
  const QByteArray oneBefore = readFileBytes(one), twoBefore = readFileBytes(two);
  form->LyricsMemo->setPlainText("Changed");
  form->actNext->trigger();
  addImage("x.jpg", "X", "00:00");
  dialogs.answers = {platform::No};
  form->done(QDialog::Rejected);
  EXPECT_EQ(readFileBytes(one), oneBefore);
  EXPECT_EQ(readFileBytes(two), twoBefore);
  EXPECT_EQ(ownCacheFiles(), QStringList{});
  EXPECT_TRUE(QFileInfo::exists(foreign));
}

TEST_F(Lyrics3Editor, UnchangedPagesCloseWithoutAQuestion) {
  form->actNext->trigger();
  form->actBack->trigger();
  form->done(QDialog::Rejected);
  EXPECT_TRUE(dialogs.shown.isEmpty());
  EXPECT_EQ(ownCacheFiles(), QStringList{});
}

// One file whose Lyrics3 tag has a title and lyrics but no artist or album, while its ID3
// tags (python3-mutagen's) have both: the automatic copy shows them, yet Exit without an
// edit asks nothing and leaves the file byte for byte; the copy reaches the file only with
// an edit the user saves. With one file Back and Next are hidden.
TEST_F(Lyrics3Editor, TheCopyFromTheID3TagsReachesTheFileOnlyWithAnEdit) {
  const char* tagScript = R"(
import sys
from mutagen.id3 import ID3, TIT2, TPE1, TALB
t = ID3()
t.add(TIT2(encoding=0, text=["Tag Title"]))
t.add(TPE1(encoding=0, text=["Tag Artist"]))
t.add(TALB(encoding=0, text=["Tag Album"]))
t.save(sys.argv[1], v2_version=3, v1=2)
print("{}")
)";
  const QByteArray fields = "IND00002" "10" "ETT00010Lyric Song" "LYR00014Line1\r\nLine2\r\n";
  const QByteArray block = "LYRICSBEGIN" + fields;
  const QString song = dir.filePath("lyrics and id3.mp3");
  writeFile(song, readFileBytes(kStream) + block + QByteArray::number(block.size()).rightJustified(6, '0') + "LYRICS200");
  ASSERT_TRUE(peer::runMutagen(tagScript, {song}));
  const QByteArray made = readFileBytes(song);
  ASSERT_EQ(lyrics3Fields(made)["EAL"], "");
  TRegVantor().SetLyrics3AutoCopyID3(true);

  for (const bool edit : {false, true}) {
    SCOPED_TRACE(edit ? "lyrics edited" : "nothing edited");
    dialogs.shown.clear();
    open({song});
    form->show();
    EXPECT_FALSE(form->BackButton->isVisible());
    EXPECT_FALSE(form->NextButton->isVisible());
    EXPECT_FALSE(form->progressFileCounter->isVisible());
    EXPECT_TRUE(form->ExitButton->isVisible());
    EXPECT_EQ(form->TitleKZREdit->EditText(), "Lyric Song");
    EXPECT_EQ(form->ArtistKZREdit->EditText(), "Tag Artist");
    EXPECT_EQ(form->AlbumKZREdit->EditText(), "Tag Album");
    if (edit) {
      QTextCursor end = form->LyricsMemo->textCursor();
      end.movePosition(QTextCursor::End);
      form->LyricsMemo->setTextCursor(end);
      form->LyricsMemo->setFocus();
      QTest::keyClick(form->LyricsMemo, Qt::Key_Return);
      QTest::keyClicks(form->LyricsMemo, "Line3");
      dialogs.answers = {platform::Yes};
    }
    QTest::mouseClick(form->ExitButton, Qt::LeftButton);
    EXPECT_FALSE(form->isVisible());
    form->DeleteCacheFiles();
    if (!edit) {
      EXPECT_TRUE(dialogs.shown.isEmpty()) << dialogs.shown.join('\n').toStdString();
      EXPECT_EQ(readFileBytes(song), made);
      continue;
    }
    EXPECT_EQ(dialogs.shown, QStringList{"Apply changes to the modified files/items?"});
    const std::map<std::string, QByteArray> expected{
        {"IND", "10"}, {"EAR", "Tag Artist"}, {"EAL", "Tag Album"}, {"ETT", "Lyric Song"}, {"LYR", "Line1\r\nLine2\r\nLine3\r\n"}};
    EXPECT_EQ(replacedLyrics3Fields(made, readFileBytes(song)), expected);
    const auto peer = peer::runMutagen(mutagenCheck, {song});
    ASSERT_TRUE(peer);
    EXPECT_EQ(peer->object()["v1title"].toString(), "Tag Title");
  }
  EXPECT_EQ(ownCacheFiles(), QStringList{});
}

TEST_F(Lyrics3Editor, GetFromInternetSearchesTheTitleAndTakesOnlyLyricsFound) {
  QStringList searched;
  QString found = "First line\nSecond line";
  form->SearchLyrics = [&](const QString& Text) {
    searched << Text;
    return found;
  };
  const QString before = form->LyricsMemo->toPlainText();
  form->actGetFromInternet->trigger();
  EXPECT_EQ(searched, QStringList{"Lyrics Title"});
  EXPECT_EQ(form->LyricsMemo->toPlainText(), found);
  // A search that found nothing (or was cancelled) leaves the lyrics as they are.
  found.clear();
  form->actGetFromInternet->trigger();
  EXPECT_EQ(form->LyricsMemo->toPlainText(), "First line\nSecond line");
  EXPECT_NE(before, form->LyricsMemo->toPlainText());
}

}  // namespace
