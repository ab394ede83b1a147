// The CDDB wizard driven headless by its controls' names against the stub CDDB server, on
// copies of the sound fixtures, with python3-mutagen and vorbiscomment reading what it wrote.
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHeaderView>
#include <QJsonObject>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTest>
#include <QStackedWidget>
#include <QTemporaryDir>
#include <QTimer>
#include <QToolBar>
#include <gtest/gtest.h>

#include "CddbRig.h"
#include "controls/KZRStringGrid.h"
#include "core/RegVantor.h"
#include "core/StandardDatabaseDataModuleUnit.h"
#include "online/CDDBWizardForm.h"
#include "online/CDDBWizardPages.h"
#include "online/CDDBWizardProxyDialog.h"
#include "support/editor_roundtrip.h"
#include "support/fake_main_form.h"
#include "support/lease_holder.h"
#include "support/file_bytes.h"
#include "support/file_mode.h"
#include "support/mutagen_peer.h"
#include "support/qstring_print.h"
#include "support/screenshot.h"
#include "support/scripted_dialogs.h"
#include "support/sound_fixture.h"
#include "support/vorbiscomment_peer.h"
#include "tags/CapitalizerUnit.h"
#include "tags/MP3Object.h"
#include "tags/shared_records.h"
#include "support/event_wait.h"

namespace {

using Col = TCDDBTrackItem::Column;

// Tags a file with python3-mutagen: a picture, unsynchronised lyrics, another program's
// private frame, a title and a composer.
const char* const ForeignTagScript = R"(
import sys
from mutagen.id3 import ID3, APIC, USLT, PRIV, TIT2, TCOM, COMM
t = ID3()
t.add(APIC(encoding=3, mime="image/png", type=3, desc="cover", data=b"\x89PNG\r\n\x1a\nxx"))
t.add(USLT(encoding=3, lang="eng", desc="", text="la la la"))
t.add(PRIV(owner="other.example", data=b"\x01\x02"))
t.add(TIT2(encoding=3, text=["Old Title"]))
t.add(TCOM(encoding=3, text=["Old Composer"]))
t.add(COMM(encoding=3, lang="eng", desc="", text=["my own note"]))
t.save(sys.argv[1], v2_version=4)
print("{}")
)";

// Gives a file (or, with a comment, more) its own tags with python3-mutagen: argv[2] the
// track number, then optional frames described below.
const char* const TrackScript = R"(
import sys
from mutagen.id3 import ID3, TRCK
t = ID3()
t.add(TRCK(encoding=3, text=[sys.argv[2]]))
t.save(sys.argv[1], v2_version=3)
print("{}")
)";

QJsonObject Frames(const QString& File) {
  const auto doc = peer::runMutagen(peer::frameDumpScript, {File});
  return doc ? doc->object().value(QStringLiteral("frames")).toObject() : QJsonObject();
}

QString Text(const QJsonObject& Frames, const QString& Key) {
  return Frames.value(Key).toObject().value(QStringLiteral("text")).toVariant().toStringList().join(u'|');
}

// The track byte of the file's ID3v1.1 tag; -1 without a tag.
int ID3v1Track(const QString& File) {
  const QByteArray bytes = readFileBytes(File);
  if (bytes.size() < 128 || !bytes.right(128).startsWith("TAG")) return -1;
  return quint8(bytes.at(bytes.size() - 2));
}

template <class W>
W* Find(QWidget& Root, const char* Name) {
  W* w = Root.findChild<W*>(QLatin1String(Name));
  EXPECT_NE(w, nullptr) << Name;
  return w;
}

// The main window; its capitalizer (none unless a test gives one) is the grid's.
struct RigMainForm : FakeMainForm {
  TCapitalizerObject* capitalizer = nullptr;
  TCapitalizerObject* GetCapitalizer() override { return capitalizer; }
};

struct WizardRig : CddbRig {
  RigMainForm Main;
  QTemporaryDir Dir;

  WizardRig() {
    EXPECT_TRUE(peer::haveMutagen()) << "python3-mutagen is needed";
    Server.Query = "200 rock 05014302 Band / Album\r\n";
  }
  // An album of Tracks titles "Song n" (the disc's year is 1999).
  void Disc(int Tracks, const QByteArray& ArtistAndTitle = "Band / Album") {
    QList<QByteArray> titles;
    for (int i = 1; i <= Tracks; ++i) titles << "Song " + QByteArray::number(i);
    Server.Entries[QStringLiteral("rock 05014302")] = Xmcd(ArtistAndTitle, titles);
  }
  QStringList Copies(int Count, const char* Fixture = "tone.mp3") {
    QStringList files;
    const QString ext = QFileInfo(QString::fromLatin1(Fixture)).suffix();
    for (int i = 1; i <= Count; ++i) {
      const QString path = Dir.filePath(QStringLiteral("%1.%2").arg(i, 2, 10, QLatin1Char('0')).arg(ext));
      writeFile(path, readFileBytes(SoundFixture(Fixture)));
      files << path;
    }
    return files;
  }
  // A wizard over Files, on the results page after a look-up by the files' lengths.
  std::unique_ptr<TCDDBW_BaseForm> AtResults(const QStringList& Files) {
    auto w = std::make_unique<TCDDBW_BaseForm>(nullptr, 1, &Main);
    for (const QString& f : Files) w->AddFile(f, -1);
    w->Start();
    EXPECT_EQ(w->Pages->currentWidget(), w->WelcomeFrame);
    w->NextButton->click();
    EXPECT_EQ(w->Pages->currentWidget(), w->SelectTOCFrame);
    Find<QRadioButton>(*w, "MP3RadioButton")->setChecked(true);
    w->NextButton->click();
    EXPECT_EQ(w->Pages->currentWidget(), w->ResultsFrame);
    return w;
  }
};

void Finish(TCDDBW_BaseForm& w) {
  ASSERT_EQ(w.NextButton->text(), QStringLiteral("&Finish"));
  w.NextButton->click();
}

TEST(CDDBWizard, BackFromTheResultsReturnsToTheTOCPage) {
  WizardRig rig;
  rig.Disc(2);
  auto w = rig.AtResults(rig.Copies(2));
  EXPECT_TRUE(w->TagToolBar->isVisibleTo(w.get()));
  EXPECT_EQ(w->FilenameEdit->text(), rig.Dir.filePath(QStringLiteral("01.mp3")));
  w->BackButton->click();
  EXPECT_EQ(w->Pages->currentWidget(), w->SelectTOCFrame);
  EXPECT_EQ(w->Step, TCDDBW_BaseForm::stSelectTOC);
  EXPECT_FALSE(w->TagToolBar->isVisibleTo(w.get()));
  EXPECT_EQ(Find<QLabel>(*w, "ToolNameLabel")->text(), QStringLiteral("Select how the audio data should be read"));
  // Cancel on the first pages closes at once; nothing was written.
  w->Button3->click();
  EXPECT_EQ(w->result(), QDialog::Rejected);
  EXPECT_TRUE(rig.Dialogs.shown.isEmpty()) << rig.Dialogs.shown.join(u'|').toStdString();
}

TEST(CDDBWizard, FilesBeyondTheDiscStayUnchangedAndAreListed) {
  WizardRig rig;
  rig.Disc(10);
  const QStringList files = rig.Copies(12);
  auto w = rig.AtResults(files);
  ASSERT_EQ(rig.Dialogs.shown.size(), 1);
  EXPECT_TRUE(rig.Dialogs.shown[0].startsWith(QStringLiteral("This album contains 10 songs.")));
  EXPECT_EQ(w->ResultsFrame->KZRStringGrid->rowCount(), 10);
  const QByteArray original = readFileBytes(files[11]);
  Finish(*w);
  EXPECT_EQ(w->result(), QDialog::Accepted);
  EXPECT_EQ(w->LastApply.Written, 10);
  for (int i : {10, 11}) {
    EXPECT_EQ(readFileBytes(files[i]), original) << "file " << i + 1;
    EXPECT_TRUE(rig.Dialogs.shown.last().contains(files[i])) << rig.Dialogs.shown.last().toStdString();
  }
  const QJsonObject first = Frames(files[0]), tenth = Frames(files[9]);
  EXPECT_EQ(Text(first, "TRCK"), QStringLiteral("1/10"));
  EXPECT_EQ(Text(tenth, "TRCK"), QStringLiteral("10/10"));
  EXPECT_EQ(Text(tenth, "TIT2"), QStringLiteral("Song 10"));
  EXPECT_EQ(Text(tenth, "TALB"), QStringLiteral("Album"));
  EXPECT_EQ(Text(tenth, "TPE1"), QStringLiteral("Band"));
  EXPECT_EQ(Text(tenth, "TMED"), QStringLiteral("CD"));
  EXPECT_TRUE(tenth.contains(QStringLiteral("PRIV:Vantor12ID:Tagged With Vantor2")));
  EXPECT_EQ(ID3v1Track(files[9]), 10);
}

TEST(CDDBWizard, GridCellsBecomeFrames) {
  const QString own = QStringLiteral("Created by Vantor\u00B2 CDDB Wizard");
  const struct {
    const char* name;
    QMap<int, QString> cells;
    bool merge;
    QMap<QString, QString> expected;  // mutagen key -> text; "" means absent
    int id3v1Track;
  } cases[] = {
      {"a track of a count", {{Col::Track, "7/12"}}, false, {{"TRCK", "7/12"}}, 7},
      {"an empty track", {{Col::Track, ""}}, false, {{"TRCK", ""}}, 0},
      {"an empty year", {{Col::RelYear, ""}}, false, {{"TDRL", ""}, {"TDRC", ""}}, 1},
      {"mood and comment",
       {{Col::Mood, "Calm"}, {Col::Comment, "Nice"}},
       false,
       // The tag is ID3v2.3, which carries the mood as a "MOOD" user text.
       {{"TXXX:MOOD", "Calm"},
        {"COMM:" + own + ":ENG", "Nice"},
        {"COMM:MusicMatch_Mood:ENG", "Calm"},
        {"COMM::ENG", ""},
        {"COMM:MusicMatch_Tempo:ENG", ""}},
       1},
      {"lyrics are lyrics", {{Col::Lyrics, "Words"}}, false, {{"USLT:" + own + ":ENG", "Words"}, {"TEXT", ""}}, 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    WizardRig rig;
    rig.Disc(1);
    const QStringList files = rig.Copies(1);
    auto w = rig.AtResults(files);
    w->ResultsFrame->actMergeWithExisting->setChecked(c.merge);
    for (auto it = c.cells.begin(); it != c.cells.end(); ++it)
      w->ResultsFrame->KZRStringGrid->item(0, it.key())->setText(it.value());
    Finish(*w);
    EXPECT_EQ(w->LastApply.Written, 1);
    const QJsonObject frames = Frames(files[0]);
    for (auto it = c.expected.begin(); it != c.expected.end(); ++it) {
      if (it.value().isEmpty())
        EXPECT_FALSE(frames.contains(it.key())) << it.key().toStdString();
      else
        EXPECT_EQ(Text(frames, it.key()), it.value()) << it.key().toStdString();
    }
    EXPECT_EQ(ID3v1Track(files[0]), c.id3v1Track);
  }
}

TEST(CDDBWizard, MergeKeepsTheFilesOwnFramesAndOffDropsThem) {
  for (const bool merge : {true, false}) {
    SCOPED_TRACE(merge ? "merge" : "from the grid");
    WizardRig rig;
    rig.Disc(1);
    const QStringList files = rig.Copies(1);
    ASSERT_TRUE(peer::runMutagen(ForeignTagScript, {files[0]}));
    auto w = rig.AtResults(files);
    w->ResultsFrame->actMergeWithExisting->setChecked(merge);
    w->ResultsFrame->actSaveID31->setChecked(false);
    w->ResultsFrame->KZRStringGrid->item(0, Col::Comment)->setText(QString());
    Finish(*w);
    const QJsonObject frames = Frames(files[0]);
    EXPECT_EQ(Text(frames, "TIT2"), QStringLiteral("Song 1"));
    EXPECT_EQ(frames.contains(QStringLiteral("APIC:cover")), merge);
    EXPECT_EQ(frames.contains(QStringLiteral("USLT::eng")), merge);
    EXPECT_EQ(frames.contains(QStringLiteral("PRIV:other.example:\x01\x02")), merge);
    EXPECT_EQ(Text(frames, "TCOM"), merge ? QStringLiteral("Old Composer") : QString());
    // The file's own comment stays (the tag reader names its empty description).
    QStringList comments;
    for (auto it = frames.begin(); it != frames.end(); ++it)
      if (it.key().startsWith(QLatin1String("COMM:"))) comments << Text(frames, it.key());
    EXPECT_EQ(comments, merge ? QStringList{QStringLiteral("my own note")} : QStringList());
    EXPECT_TRUE(frames.contains(QStringLiteral("PRIV:Vantor12ID:Tagged With Vantor2")));
    EXPECT_EQ(ID3v1Track(files[0]), -1) << "no ID3v1 tag without Save ID3 v1.x";
  }
}

// A song another program holds with a write lease by Finish, and is slow to give back: the
// wizard asks Retry or Cancel as the tag editors' saves do, when it reads the song to merge
// with and when it writes an Ogg Vorbis file's comments; Retry while the song is still held
// asks again, and once the holder has let go the song is written.
TEST(CDDBWizard, RetryWhileTheSongIsStillHeldAsksAgainAndWritesOnceLetGo) {
  const struct {
    const char* fixture;
    bool merge;
  } cases[] = {{"tone.mp3", true}, {"tone.ogg", true}, {"tone.ogg", false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.fixture) + (c.merge ? " merged" : " from the grid"));
    WizardRig rig;
    rig.Disc(1);
    const QStringList files = rig.Copies(1, c.fixture);
    auto w = rig.AtResults(files);
    w->ResultsFrame->actMergeWithExisting->setChecked(c.merge);
    LeaseHolder holder;
    ASSERT_TRUE(holder.hold(files[0], LeaseHolder::Kind::Write)) << "/usr/bin/python3 is needed";
    ScriptedDialogs dialogs;
    QStringList asked, leases;
    dialogs.onShown = [&](const QString& text) {
      asked << text;
      leases << holder.state();
      if (asked.size() == 2) {
        EXPECT_TRUE(holder.letGo());
      }
      dialogs.answers.push_back(platform::Retry);
    };
    ASSERT_NO_FATAL_FAILURE(Finish(*w));
    dialogs.onShown = {};
    ASSERT_EQ(asked.size(), 2) << asked.join(QStringLiteral("\n----\n")).toStdString();
    for (int i = 0; i < asked.size(); ++i) {
      EXPECT_TRUE(asked[i].startsWith(QStringLiteral("Cannot modify the tags for file: \r\n\r\n") + files[0]) &&
                  asked[i].contains(QLatin1String("Another program holds the file")))
          << asked[i].toStdString();
      EXPECT_TRUE(leases[i].startsWith(QStringLiteral("BREAKING"))) << leases[i].toStdString();
    }
    EXPECT_EQ(w->LastApply.Written, 1) << w->LastApply.NotWritten.join(u'|').toStdString();
    if (QFileInfo(files[0]).suffix() == QLatin1String("ogg"))
      EXPECT_TRUE(peer::vorbisCommentLines(files[0]).contains(QStringLiteral("TITLE=Song 1"), Qt::CaseInsensitive));
    else
      EXPECT_EQ(Text(Frames(files[0]), "TIT2"), QStringLiteral("Song 1"));
  }
}

TEST(CDDBWizard, OggVorbisFilesGetComments) {
  WizardRig rig;
  rig.Disc(1);
  const QStringList files = rig.Copies(1, "tone.ogg");
  auto w = rig.AtResults(files);
  Finish(*w);
  EXPECT_EQ(w->LastApply.Written, 1) << w->LastApply.NotWritten.join(u'|').toStdString();
  const QStringList lines = peer::vorbisCommentLines(files[0]);
  for (const char* expected : {"TITLE=Song 1", "ARTIST=Band", "ALBUM=Album", "DATE=1999", "TRACKNUMBER=1/1"})
    EXPECT_TRUE(lines.contains(QLatin1String(expected), Qt::CaseInsensitive))
        << expected << " in " << lines.join(u'|').toStdString();
}

TEST(CDDBWizard, ClosingIsIgnoredWhileTheServerIsAskedAndCancelEndsIt) {
  WizardRig rig;
  const QStringList files = rig.Copies(2);
  auto w = std::make_unique<TCDDBW_BaseForm>(nullptr, 1, &rig.Main);
  for (const QString& f : files) w->AddFile(f, -1);
  w->Start();
  w->show();
  w->NextButton->click();
  Find<QRadioButton>(*w, "MP3RadioButton")->setChecked(true);
  bool visibleAfterClose = false, querying = false, cancelEnabled = false;
  rig.Server.Http.handler = [&](const StubHttpServer::Request&) {
    // The request has arrived: the wizard waits for the answer now.
    QTimer::singleShot(0, w.get(), [&] {
      querying = w->Querying();
      EXPECT_EQ(w->Pages->currentWidget(), w->ProgressFrame);
      EXPECT_EQ(w->ProgressFrame->ProgressLabel->text(), QStringLiteral("Querying using data from the Audio files"));
      EXPECT_TRUE(SaveScreenshot(w.get(), QStringLiteral("cddb_wizard_query")));
      w->close();
      w->reject();
      visibleAfterClose = w->isVisible();
      cancelEnabled = w->Button3->isEnabled();
      w->Button3->click();
    });
    StubHttpServer::Response r;
    r.stall = true;
    return r;
  };
  w->NextButton->click();
  EXPECT_TRUE(querying);
  EXPECT_TRUE(visibleAfterClose);
  EXPECT_TRUE(cancelEnabled);
  EXPECT_FALSE(w->Querying());
  EXPECT_EQ(rig.Dialogs.shown, QStringList{QStringLiteral("Operation cancelled")});
  EXPECT_EQ(w->Pages->currentWidget(), w->SelectTOCFrame);
  EXPECT_TRUE(w->isVisible());
}

TEST(CDDBWizard, CancelOnTheResultsAsksBeforeClosing) {
  for (const auto answer : {platform::No, platform::Yes}) {
    WizardRig rig;
    rig.Disc(1);
    const QStringList files = rig.Copies(1);
    const QByteArray original = readFileBytes(files[0]);
    auto w = rig.AtResults(files);
    rig.Dialogs.answers = {answer};
    w->Button3->click();
    ASSERT_EQ(rig.Dialogs.shown.size(), 1);
    EXPECT_EQ(rig.Dialogs.shown[0],
              QStringLiteral("Would you like to exit the wizard?\r\nAll changes you have made will be lost."));
    EXPECT_EQ(w->Pages->currentWidget(), w->ResultsFrame);
    if (answer == platform::Yes) {
      EXPECT_EQ(w->result(), QDialog::Rejected);
    }
    EXPECT_EQ(readFileBytes(files[0]), original);
  }
}

TEST(CDDBWizard, AFileWithoutDataIsWrittenOnlyWhenItsRowWasEdited) {
  for (const bool edited : {false, true}) {
    SCOPED_TRACE(edited ? "edited" : "left as it was");
    WizardRig rig;
    rig.Disc(2);
    const QStringList files = rig.Copies(2);
    WriteDiscTable(files[0], 2);
    const QByteArray original = readFileBytes(files[1]);
    auto w = std::make_unique<TCDDBW_BaseForm>(nullptr, 1, &rig.Main);
    for (const QString& f : files) w->AddFile(f, -1);
    w->Start();
    w->NextButton->click();
    Find<QRadioButton>(*w, "FilenameRadioButton")->setChecked(true);
    w->NextButton->click();
    ASSERT_EQ(w->Pages->currentWidget(), w->ResultsFrame);
    EXPECT_EQ(w->ProgressFrame->ProgressLabel->text(), QStringLiteral("Processing 02.mp3. (File 2 of 2)"));
    TKZRStringGrid* grid = w->ResultsFrame->KZRStringGrid;
    ASSERT_EQ(grid->rowCount(), 2);
    EXPECT_EQ(grid->item(0, Col::Title)->text(), QStringLiteral("Song 2"));
    EXPECT_EQ(grid->item(1, Col::Album)->text(), QStringLiteral("No Information Found"));
    if (edited) grid->item(1, Col::Title)->setText(QStringLiteral("Typed"));
    Finish(*w);
    EXPECT_EQ(w->LastApply.Written, edited ? 2 : 1);
    EXPECT_EQ(Text(Frames(files[0]), "TIT2"), QStringLiteral("Song 2"));
    if (edited) {
      const QJsonObject frames = Frames(files[1]);
      EXPECT_EQ(Text(frames, "TIT2"), QStringLiteral("Typed"));
      EXPECT_FALSE(frames.contains(QStringLiteral("TALB"))) << "the marker is no album";
    } else {
      EXPECT_EQ(readFileBytes(files[1]), original);
      EXPECT_TRUE(rig.Dialogs.shown.last().contains(files[1]));
    }
  }
}

TEST(CDDBWizard, EachRowIsHeadedByTheFileItIsWrittenInto) {
  WizardRig rig;
  rig.Disc(3);
  const QStringList files = rig.Copies(3);
  auto w = rig.AtResults(files);
  TKZRStringGrid* grid = w->ResultsFrame->KZRStringGrid;
  EXPECT_TRUE(grid->verticalHeader()->isVisibleTo(w.get()));
  for (int r = 0; r < 3; ++r) {
    ASSERT_NE(grid->verticalHeaderItem(r), nullptr);
    EXPECT_EQ(grid->verticalHeaderItem(r)->text(), QFileInfo(files[r]).fileName());
    EXPECT_EQ(grid->verticalHeaderItem(r)->toolTip(), files[r]);
  }
}

// The files came in the order of the list they were chosen in, not by track: the files'
// own track numbers disagree with the disc tracks their rows give them. Finish says so
// before anything is written; Cancel stays, No writes as listed, Yes orders the files by
// their track numbers (shown in the rows' headings) and the next Finish writes.
TEST(CDDBWizard, FilesWhoseTrackNumbersDisagreeWithTheirRowsAreNamedAndCanBeOrdered) {
  for (const auto answer : {platform::Cancel, platform::No, platform::Yes}) {
    SCOPED_TRACE(answer == platform::Yes ? "Yes" : answer == platform::No ? "No" : "Cancel");
    WizardRig rig;
    rig.Disc(3);
    const QStringList files = rig.Copies(3);
    const int own[] = {3, 1, 2};
    for (int i = 0; i < 3; ++i) ASSERT_TRUE(peer::runMutagen(TrackScript, {files[i], QString::number(own[i])}));
    const QByteArray before = readFileBytes(files[0]);
    auto w = rig.AtResults(files);
    // The results page says so at once, with the way out beside it.
    EXPECT_TRUE(w->ResultsFrame->OrderLabel->isVisibleTo(w.get()));
    EXPECT_TRUE(w->ResultsFrame->OrderLabel->text().contains(QStringLiteral("3 of them"))) << w->ResultsFrame->OrderLabel->text().toStdString();
    EXPECT_TRUE(w->ResultsFrame->OrderButton->isVisibleTo(w.get()));
    rig.Dialogs.answers = {answer};
    Finish(*w);
    ASSERT_EQ(rig.Dialogs.shown.size(), 1);
    for (const char* line : {"01.mp3: track 3, gets track 1", "02.mp3: track 1, gets track 2", "03.mp3: track 2, gets track 3"})
      EXPECT_TRUE(rig.Dialogs.shown[0].contains(QLatin1String(line))) << rig.Dialogs.shown[0].toStdString();
    TKZRStringGrid* grid = w->ResultsFrame->KZRStringGrid;
    if (answer == platform::Cancel) {
      EXPECT_EQ(w->Pages->currentWidget(), w->ResultsFrame);
      EXPECT_FALSE(w->Applied);
      EXPECT_EQ(readFileBytes(files[0]), before);
      continue;
    }
    if (answer == platform::Yes) {
      EXPECT_FALSE(w->Applied);
      EXPECT_EQ(w->Pages->currentWidget(), w->ResultsFrame);
      QStringList headings;
      for (int r = 0; r < 3; ++r) headings << grid->verticalHeaderItem(r)->text();
      EXPECT_EQ(headings, (QStringList{QStringLiteral("02.mp3"), QStringLiteral("03.mp3"), QStringLiteral("01.mp3")}));
      EXPECT_FALSE(w->ResultsFrame->OrderLabel->isVisibleTo(w.get()));
      Finish(*w);
      EXPECT_EQ(rig.Dialogs.shown.size(), 1) << "in order now: no second question";
    }
    EXPECT_TRUE(w->Applied);
    EXPECT_EQ(w->LastApply.Written, 3);
    const QStringList titles = answer == platform::Yes
                                   ? QStringList{QStringLiteral("Song 3"), QStringLiteral("Song 1"), QStringLiteral("Song 2")}
                                   : QStringList{QStringLiteral("Song 1"), QStringLiteral("Song 2"), QStringLiteral("Song 3")};
    for (int i = 0; i < 3; ++i) EXPECT_EQ(Text(Frames(files[i]), "TIT2"), titles[i]) << files[i].toStdString();
  }
}

TEST(CDDBWizard, TheOrderButtonOrdersTheFilesByTheirTrackNumbers) {
  WizardRig rig;
  rig.Disc(3);
  const QStringList files = rig.Copies(3);
  const int own[] = {2, 3, 1};
  for (int i = 0; i < 3; ++i) ASSERT_TRUE(peer::runMutagen(TrackScript, {files[i], QString::number(own[i])}));
  auto w = rig.AtResults(files);
  ASSERT_TRUE(w->ResultsFrame->OrderButton->isVisibleTo(w.get()));
  w->show();
  QCoreApplication::processEvents();
  EXPECT_TRUE(SaveScreenshot(w.get(), QStringLiteral("cddb_wizard_order")));
  w->ResultsFrame->OrderButton->click();
  EXPECT_FALSE(w->ResultsFrame->OrderButton->isVisibleTo(w.get()));
  EXPECT_EQ(w->ResultsFrame->KZRStringGrid->verticalHeaderItem(0)->text(), QStringLiteral("03.mp3"));
  EXPECT_EQ(w->FilenameEdit->text(), files[2]);
  Finish(*w);
  EXPECT_TRUE(rig.Dialogs.shown.isEmpty()) << rig.Dialogs.shown.join(u'|').toStdString();
  EXPECT_EQ(w->LastApply.Written, 3);
  for (int i = 0; i < 3; ++i) EXPECT_EQ(Text(Frames(files[i]), "TIT2"), QStringLiteral("Song %1").arg(own[i]));
}

// A comment, lyrics or another program's comment frame that the grid does not set keeps
// its language, its description (an empty one stays empty) and its text.
TEST(CDDBWizard, CommentsAndLyricsTheGridDoesNotSetStayAsTheyWere) {
  WizardRig rig;
  rig.Disc(1);
  const QStringList files = rig.Copies(1);
  ASSERT_TRUE(peer::runMutagen(R"(
import sys
from mutagen.id3 import ID3, COMM, USLT
t = ID3()
t.add(COMM(encoding=1, lang="deu", desc="", text=["Notiz"]))
t.add(COMM(encoding=3, lang="eng", desc="MusicMatch_Bio", text=["A biography"]))
t.add(USLT(encoding=3, lang="fra", desc="", text="la la"))
t.save(sys.argv[1], v2_version=4)
print("{}")
)", {files[0]}));
  auto w = rig.AtResults(files);
  w->ResultsFrame->KZRStringGrid->item(0, Col::Comment)->setText(QStringLiteral("From the grid"));
  w->ResultsFrame->KZRStringGrid->item(0, Col::Lyrics)->setText(QStringLiteral("Words"));
  Finish(*w);
  ASSERT_EQ(w->LastApply.Written, 1);
  const QJsonObject frames = Frames(files[0]);
  EXPECT_EQ(Text(frames, "COMM::deu"), QStringLiteral("Notiz"));
  EXPECT_EQ(Text(frames, "COMM:MusicMatch_Bio:eng"), QStringLiteral("A biography"));
  EXPECT_EQ(frames.value(QStringLiteral("USLT::fra")).toObject().value(QStringLiteral("text")).toString(), QStringLiteral("la la"));
  EXPECT_EQ(Text(frames, "COMM:Created by Vantor\u00B2 CDDB Wizard:ENG"), QStringLiteral("From the grid"));
  for (auto it = frames.begin(); it != frames.end(); ++it)
    EXPECT_FALSE(it.key().contains(QLatin1String("No description"))) << it.key().toStdString();
}

// Applying the looked-up disc to files another program tagged, merging with their tags:
// what independent readers see afterwards differs only in the fields the disc supplies
// and the wizard's own marks; every other frame, comment and picture is kept as it was.
TEST(CDDBWizard, ApplyChangesOnlyWhatTheDiscSuppliesAndKeepsEveryOtherFrame) {
  const QString own = QStringLiteral("Created by Vantor\u00B2 CDDB Wizard");
  for (const QString& fixture : roundtrip::soundFixtures()) {
    SCOPED_TRACE(fixture.toStdString());
    WizardRig rig;
    rig.Disc(1);
    // The ID3v2 version written is the user's preference: the fixture's own here.
    rig.Main.writeID3v24 = fixture == roundtrip::v24Many;
    const QString file = roundtrip::copyFixture(fixture, rig.Dir.path());
    const QJsonObject before = roundtrip::peerView(file);
    auto w = rig.AtResults({file});
    w->ResultsFrame->actSaveID31->setChecked(false);
    rig.Dialogs.answers = {platform::No};  // the fixture's own track number (5) stays apart from the disc's
    Finish(*w);
    ASSERT_EQ(w->LastApply.Written, 1) << w->LastApply.NotWritten.join(u'|').toStdString();
    const QJsonObject after = roundtrip::peerView(file);
    const bool ogg = fixture.endsWith(QLatin1String(".ogg"));
    // What the disc gives (title, artist, album, year, genre, track and disc numbers, sort
    // names) and the wizard's marks (media type, tagging time, its private frame).
    const QStringList supplied =
        ogg ? QStringList{"TITLE", "ARTIST", "ALBUM", "DATE", "GENRE", "TrackNumber"}
            : QStringList{"TIT2", "TPE1", "TALB", "TRCK", "TPOS", "TCON", "TYER", "TDRC", "TDRL", "TSOA", "TSOP",
                          "TSOT", "XSOA", "XSOP", "XSOT", "TMED", "TDTG", "PRIV:Vantor12ID:Tagged With Vantor2",
                          "COMM:" + own + ":ENG",
                          // the release time and sort names in an ID3v2.3 tag
                          "TXXX:RELEASETIME", "TXXX:ALBUMSORT", "TXXX:ARTISTSORT", "TXXX:TITLESORT"};
    roundtrip::expectKeptExcept(before, after, supplied, QStringLiteral("CDDB wizard"));
    if (fixture == roundtrip::v23V24Frames) {
      // The ID3v2.3 tag's sort orders stay as the file has them (the defaults merge and
      // suggest only where the file has none) and, like its release time, in their own
      // frames: none turns into a user text.
      for (const char* sort : {"TSOA", "TSOP", "TSOT"})
        EXPECT_EQ(roundtrip::firstText(after, sort), roundtrip::firstText(before, sort)) << sort;
      EXPECT_TRUE(after.contains("TDRL"));
      for (const char* user : {"TXXX:RELEASETIME", "TXXX:ALBUMSORT", "TXXX:ARTISTSORT", "TXXX:TITLESORT"})
        EXPECT_FALSE(after.contains(user)) << user;
    }
    EXPECT_EQ(roundtrip::firstText(after, ogg ? "TITLE" : "TIT2"), QStringLiteral("Song 1"));
    EXPECT_EQ(roundtrip::firstText(after, ogg ? "ALBUM" : "TALB"), QStringLiteral("Album"));
  }
}

// Merging only a new title into an Ogg Vorbis file another program tagged: vorbiscomment
// sees the title changed and every other comment as it was (both artists, the full date,
// the fields the grid has no column for, other programs' names).
TEST(CDDBWizard, AnOggTitleEditKeepsEveryOtherComment) {
  WizardRig rig;
  rig.Disc(1);
  const QString file = roundtrip::copyFixture(roundtrip::vorbisMany, rig.Dir.path());
  const QJsonObject before = roundtrip::peerView(file);
  auto w = rig.AtResults({file});
  w->ResultsFrame->actMergeWithExisting->setChecked(true);
  w->ResultsFrame->actSaveID31->setChecked(false);
  TKZRStringGrid* grid = w->ResultsFrame->KZRStringGrid;
  for (int c = 0; c < grid->columnCount(); ++c)
    if (QTableWidgetItem* cell = grid->item(0, c)) cell->setText(QString());
  grid->item(0, Col::Title)->setText(QStringLiteral("New Title"));
  Finish(*w);
  ASSERT_EQ(w->LastApply.Written, 1) << w->LastApply.NotWritten.join(u'|').toStdString();
  const QJsonObject after = roundtrip::peerView(file);
  roundtrip::expectKeptExcept(before, after, {"TITLE"}, QStringLiteral("CDDB wizard, title only"));
  EXPECT_EQ(roundtrip::firstText(after, "TITLE"), QStringLiteral("New Title"));
}

// Overwriting (no merge) an Ogg Vorbis file's comments with the row: a field whose cell is
// empty, emptied by the user or given by no disc, loses its comments as an MPEG file's tag
// loses the frame; the fields the grid has no column for, and other programs' names, stay.
TEST(CDDBWizard, AnOggFileOverwrittenLosesTheCommentsOfEmptyCellsAndKeepsTheOthers) {
  WizardRig rig;
  rig.Disc(1);
  const QString file = roundtrip::copyFixture(roundtrip::vorbisMany, rig.Dir.path());
  const QJsonObject before = roundtrip::peerView(file);
  auto w = rig.AtResults({file});
  w->ResultsFrame->actMergeWithExisting->setChecked(false);
  w->ResultsFrame->actSaveID31->setChecked(false);
  TKZRStringGrid* grid = w->ResultsFrame->KZRStringGrid;
  ASSERT_FALSE(grid->item(0, Col::Artist)->text().isEmpty()) << "the disc gives an artist";
  grid->item(0, Col::Artist)->setText(QString());
  Finish(*w);
  ASSERT_EQ(w->LastApply.Written, 1) << w->LastApply.NotWritten.join(u'|').toStdString();
  const QJsonObject after = roundtrip::peerView(file);
  for (const char* gone : {"ARTIST", "ORGANIZATION", "COPYRIGHT", "COMMENT"})
    EXPECT_FALSE(after.contains(gone)) << gone;
  EXPECT_EQ(roundtrip::firstText(after, "TITLE"), QStringLiteral("Song 1"));
  EXPECT_EQ(roundtrip::firstText(after, "LOCATION"), QStringLiteral("Berlin"));
  roundtrip::expectKeptExcept(
      before, after,
      {"TITLE", "ARTIST", "ALBUM", "DATE", "GENRE", "TrackNumber", "ORGANIZATION", "COPYRIGHT", "COMMENT"},
      QStringLiteral("CDDB wizard, overwriting"));
}

TEST(CDDBWizard, ChoicesAreKeptInTheSettingsAndTheWelcomeCanBeSkipped) {
  WizardRig rig;
  {
    TCDDBW_BaseForm w(nullptr, 1, &rig.Main);
    // The shipped defaults.
    EXPECT_FALSE(w.WelcomeFrame->HideStartDialogCheckBox->isChecked());
    EXPECT_TRUE(Find<QRadioButton>(w, "AudioCDRadioButton")->isChecked());
    EXPECT_TRUE(Find<QCheckBox>(w, "UsePaddingCheckBox")->isChecked());
    EXPECT_TRUE(w.ResultsFrame->actSaveID31->isChecked());
    EXPECT_TRUE(w.ResultsFrame->actMergeWithExisting->isChecked());
    w.WelcomeFrame->HideStartDialogCheckBox->setChecked(true);
    Find<QRadioButton>(w, "FilenameRadioButton")->setChecked(true);
    Find<QCheckBox>(w, "UsePaddingCheckBox")->setChecked(false);
    w.ResultsFrame->actMergeWithExisting->setChecked(false);
    w.ResultsFrame->actSaveID31->setChecked(false);
  }
  TRegVantor settings;
  EXPECT_TRUE(settings.GetCDDBWizardSkipFirstStep());
  EXPECT_EQ(settings.GetCDDBWizardTOCMode(), 2);
  EXPECT_FALSE(settings.GetCDDBWizardUsePadding());
  EXPECT_TRUE(settings.GetCDDBWizardOverwriteOldTags()) << "merging off is overwriting";
  EXPECT_FALSE(settings.GetCDDBWizardSaveID3v1());
  TCDDBW_BaseForm w(nullptr, 1, &rig.Main);
  w.Start();
  EXPECT_EQ(w.Pages->currentWidget(), w.SelectTOCFrame);
  EXPECT_TRUE(Find<QRadioButton>(w, "FilenameRadioButton")->isChecked());
  EXPECT_FALSE(w.ResultsFrame->actMergeWithExisting->isChecked());
}

TEST(CDDBWizard, TheProxyDialogWritesItsValuesOnlyOnOK) {
  for (const bool ok : {false, true}) {
    SCOPED_TRACE(ok ? "OK" : "Cancel");
    WizardRig rig;
    TCDDBProxyToolBaseForm dialog;
    Find<QCheckBox>(dialog, "ProxyCheckBox")->setChecked(true);
    Find<QLineEdit>(dialog, "PSAdressEdit")->setText(QStringLiteral(" proxy.example "));
    Find<QSpinBox>(dialog, "PSPortSpin")->setValue(3128);
    Find<QLineEdit>(dialog, "PSUsernameEdit")->setText(QStringLiteral("me"));
    Find<QLineEdit>(dialog, "PSPasswordEdit")->setText(QStringLiteral("secret"));
    Find<QLineEdit>(dialog, "CDDBServerEdit")->setText(QStringLiteral("http://cddb.example/~cddb/cddb.cgi"));
    Find<QPushButton>(dialog, ok ? "OKButton" : "CancelButton")->click();
    TRegVantor settings;
    EXPECT_EQ(settings.GetUseProxy(), ok);
    EXPECT_EQ(settings.GetProxyAddress(), ok ? QStringLiteral("proxy.example") : QString());
    EXPECT_EQ(settings.GetProxyPort(), ok ? 3128 : 8080);
    EXPECT_EQ(settings.GetProxyUser(), ok ? QStringLiteral("me") : QString());
    EXPECT_EQ(settings.GetProxyPassword(), ok ? QStringLiteral("secret") : QString());
    EXPECT_EQ(settings.GetCDDBServer(), ok ? QStringLiteral("http://cddb.example/~cddb/cddb.cgi") : rig.Server.Url());
  }
}

TEST(CDDBWizard, EveryPageIsLaidOut) {
  WizardRig rig;
  rig.Disc(3);
  const QStringList files = rig.Copies(3);
  auto w = std::make_unique<TCDDBW_BaseForm>(nullptr, 1, &rig.Main);
  for (const QString& f : files) w->AddFile(f, -1);
  w->Start();
  w->show();
  const auto shot = [&](QWidget& window, const char* name) {
    QCoreApplication::processEvents();
    EXPECT_TRUE(SaveScreenshot(&window, QStringLiteral("cddb_wizard_") + QLatin1String(name)));
  };
  shot(*w, "welcome");
  {
    TCDDBProxyToolBaseForm proxy(w.get());
    proxy.show();
    EXPECT_FALSE(Find<QLineEdit>(proxy, "PSAdressEdit")->isEnabled()) << "no proxy in the shipped settings";
    EXPECT_EQ(Find<QLineEdit>(proxy, "CDDBServerEdit")->text(), rig.Server.Url());
    Find<QCheckBox>(proxy, "ProxyCheckBox")->setChecked(true);
    EXPECT_TRUE(Find<QLineEdit>(proxy, "PSAdressEdit")->isEnabled());
    shot(proxy, "proxy");
  }
  w->NextButton->click();
  shot(*w, "toc");
  Find<QRadioButton>(*w, "MP3RadioButton")->setChecked(true);
  w->NextButton->click();
  ASSERT_EQ(w->Pages->currentWidget(), w->ResultsFrame);
  shot(*w, "results");
}

// Gives an Ogg Vorbis file these comments ("NAME=value" each) with python3-mutagen.
const char* const OggCommentScript = R"(
import sys
from mutagen.oggvorbis import OggVorbis
f = OggVorbis(sys.argv[1])
values = {}
for c in sys.argv[2:]:
    k, v = c.split("=", 1)
    values.setdefault(k, []).append(v)
f.tags.clear()
for k, v in values.items():
    f.tags[k] = v
f.save()
print("{}")
)";

// The year the wizard shows goes into the recording time (TDRC, which readers show as the
// year) and into ID3v1 alike: mutagen's ID3v2 and ID3v1 readers see one year. A full date
// of another year keeps its month and day; an emptied cell in a merge keeps both as they
// agreed before.
TEST(CDDBWizard, ID3v1AndID3v2CarryTheYearTheWizardShows) {
  const struct {
    const char* name;
    const char* fileDate;  // TDRC written by mutagen (ID3v1 from it)
    bool v24;
    const char* cell;      // nullptr: the disc's year as shown (1999)
    const char* tdrc;      // TDRC mutagen reads afterwards
    const char* id3v1;     // ID3v1 year
  } cases[] = {
      {"the disc's year, ID3v2.4", "2015", true, nullptr, "1999", "1999"},
      {"a typed year, ID3v2.3", "2015", false, "2016", "2016", "2016"},
      {"a typed year, ID3v2.4", "2015", true, "2016", "2016", "2016"},
      {"a full date of another year", "2015-03-02", true, "2016", "2016-03-02", "2016"},
      {"an emptied cell keeps the year", "2015", true, "", "2015", "2015"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    WizardRig rig;
    rig.Disc(1);
    rig.Main.writeID3v24 = c.v24;
    const QStringList files = rig.Copies(1);
    ASSERT_TRUE(peer::runMutagen(R"(
import sys
from mutagen.id3 import ID3, TDRC, TIT2
t = ID3()
t.add(TIT2(encoding=3, text=["Old"]))
t.add(TDRC(encoding=3, text=[sys.argv[2]]))
t.save(sys.argv[1], v1=2, v2_version=int(sys.argv[3]))
print("{}")
)", {files[0], QString::fromLatin1(c.fileDate), c.v24 ? "4" : "3"}));
    auto w = rig.AtResults(files);
    if (c.cell) w->ResultsFrame->KZRStringGrid->item(0, Col::RelYear)->setText(QString::fromLatin1(c.cell));
    Finish(*w);
    ASSERT_EQ(w->LastApply.Written, 1) << w->LastApply.NotWritten.join(u'|').toStdString();
    EXPECT_EQ(Text(Frames(files[0]), "TDRC"), QLatin1String(c.tdrc));
    const auto v1 = peer::runMutagen(peer::id3v1DumpScript, {files[0]});
    ASSERT_TRUE(v1);
    EXPECT_EQ(v1->object().value(QStringLiteral("TDRC")).toString(), QLatin1String(c.id3v1));
  }
}

// With the defaults (merge, automatic sort order) a sort order the file has stays: the
// suggestion made from the name does not replace it; one the user typed does, and so does
// an apply that does not merge. A file without one gets the suggestion.
TEST(CDDBWizard, ASortOrderTheFileHasStaysUnlessTheUserEditsIt) {
  const struct {
    const char* name;
    bool merge;
    const char* typed;  // into Artist Sort Order; nullptr: left as suggested
    const char* tsop;
  } cases[] = {
      {"left as suggested", true, nullptr, "Band, The"},
      {"typed", true, "Band (The)", "Band (The)"},
      {"not merging", false, nullptr, "The Band"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    WizardRig rig;
    rig.Disc(1, "The Band / Album");
    rig.Main.writeID3v24 = true;
    const QStringList files = rig.Copies(1);
    ASSERT_TRUE(peer::runMutagen(R"(
import sys
from mutagen.id3 import ID3, TPE1, TSOP
t = ID3()
t.add(TPE1(encoding=3, text=["The Band"]))
t.add(TSOP(encoding=3, text=["Band, The"]))
t.save(sys.argv[1], v2_version=4)
print("{}")
)", {files[0]}));
    auto w = rig.AtResults(files);
    EXPECT_TRUE(Find<QCheckBox>(*w, "AutoSortCheckBox")->isChecked()) << "the shipped default";
    EXPECT_TRUE(w->ResultsFrame->actMergeWithExisting->isChecked()) << "the shipped default";
    TKZRStringGrid* grid = w->ResultsFrame->KZRStringGrid;
    EXPECT_EQ(grid->item(0, Col::ArtistSortOrder)->text(), QStringLiteral("The Band"));
    w->ResultsFrame->actMergeWithExisting->setChecked(c.merge);
    if (c.typed) grid->item(0, Col::ArtistSortOrder)->setText(QString::fromLatin1(c.typed));
    Finish(*w);
    ASSERT_EQ(w->LastApply.Written, 1) << w->LastApply.NotWritten.join(u'|').toStdString();
    const QJsonObject frames = Frames(files[0]);
    EXPECT_EQ(Text(frames, "TSOP"), QLatin1String(c.tsop));
    // The file had no title or album sort order: the suggestions are written.
    EXPECT_EQ(Text(frames, "TSOT"), QStringLiteral("Song 1"));
    EXPECT_EQ(Text(frames, "TSOA"), QStringLiteral("Album"));
  }
}

// The look-up's texts taken as they are ("Use Capitalizer" off on the TOC page), then the
// results' "Use Capitalizer" turned on: cells the user only opens and leaves, or passes with
// the arrow keys, keep those texts, so the file gets them and keeps its own sort order.
TEST(CDDBWizard, CellsOnlyVisitedKeepTheirText) {
  WizardRig rig;
  TCapitalizerObject capitalizer;
  capitalizer.LoadSettings({}, {}, TCapitalizerSettings{});
  ASSERT_NE(capitalizer.Capitalize(QStringLiteral("the band"), true), QStringLiteral("the band"));
  rig.Main.capitalizer = &capitalizer;
  rig.Main.writeID3v24 = true;
  TRegVantor().SetCDDBWizardUseCapitalizer(false);
  rig.Disc(1, "the band / album");
  const QStringList files = rig.Copies(1);
  ASSERT_TRUE(peer::runMutagen(R"(
import sys
from mutagen.id3 import ID3, TSOP
t = ID3()
t.add(TSOP(encoding=3, text=["Band, The"]))
t.save(sys.argv[1], v2_version=4)
print("{}")
)", {files[0]}));
  auto w = rig.AtResults(files);
  TKZRStringGrid* grid = w->ResultsFrame->KZRStringGrid;
  ASSERT_EQ(grid->item(0, Col::Artist)->text(), QStringLiteral("the band"));
  ASSERT_FALSE(w->ResultsFrame->actUseCapitalizer->isChecked());
  w->ResultsFrame->actUseCapitalizer->trigger();
  w->show();
  QApplication::setActiveWindow(w.get());
  ASSERT_TRUE(QTest::qWaitForWindowActive(w.get(), kEventCeilingMs));
  // The sort order's editor opened with F2 and left with Tab; then the arrow keys along
  // the row.
  grid->setFocus();
  grid->setCurrentCell(0, Col::ArtistSortOrder);
  QTest::keyClick(grid, Qt::Key_F2);
  QLineEdit* editor = qobject_cast<QLineEdit*>(QApplication::focusWidget());
  ASSERT_NE(editor, nullptr) << "no editor opened";
  EXPECT_EQ(editor->text(), QStringLiteral("the band"));
  QTest::keyClick(editor, Qt::Key_Tab);
  grid->setCurrentCell(0, Col::Artist);
  for (int i = 0; i < 3; ++i) QTest::keyClick(grid, Qt::Key_Right);
  for (int i = 0; i < 3; ++i) QTest::keyClick(grid, Qt::Key_Left);
  EXPECT_EQ(grid->item(0, Col::ArtistSortOrder)->text(), QStringLiteral("the band"));
  EXPECT_EQ(grid->item(0, Col::Artist)->text(), QStringLiteral("the band"));
  Finish(*w);
  ASSERT_EQ(w->LastApply.Written, 1) << w->LastApply.NotWritten.join(u'|').toStdString();
  const QJsonObject frames = Frames(files[0]);
  EXPECT_EQ(Text(frames, "TPE1"), QStringLiteral("the band"));
  EXPECT_EQ(Text(frames, "TSOP"), QStringLiteral("Band, The"));
}

// "Override Readonly" decides for an Ogg Vorbis file as for an MPEG file: on, both
// read-only files are written and stay read-only; off, neither is touched and both are
// listed.
TEST(CDDBWizard, ReadOnlyFilesAreWrittenAlikeUnderOverrideReadonly) {
  for (const bool override : {true, false}) {
    SCOPED_TRACE(override ? "override" : "no override");
    WizardRig rig;
    rig.Disc(2);
    TStandardDatabaseStartup startup;
    startup.Arguments = {QStringLiteral("Vantor2")};
    startup.ProbeCDDrives = [] { return QStringList(); };
    startup.SoundOutput = [] { return std::make_unique<platform::PulledSoundOutput>(); };
    TStandardDatabaseDataModule module(nullptr, startup);
    ASSERT_NE(module.RegVantor, nullptr);
    module.RegVantor->SetCacheOverrideReadonly(override);
    rig.Main.standardDataModule = &module;
    const QStringList files{rig.Copies(1, "tone.mp3")[0], rig.Copies(2, "tone.ogg")[1]};
    QList<QByteArray> before;
    for (const QString& f : files) {
      ASSERT_TRUE(QFile::setPermissions(f, QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther));
      before << readFileBytes(f);
    }
    auto w = rig.AtResults(files);
    Finish(*w);
    if (override) {
      EXPECT_EQ(w->LastApply.Written, 2) << w->LastApply.NotWritten.join(u'|').toStdString();
      EXPECT_EQ(Text(Frames(files[0]), "TIT2"), QStringLiteral("Song 1"));
      EXPECT_TRUE(peer::vorbisCommentLines(files[1]).contains(QStringLiteral("Title=Song 2"), Qt::CaseInsensitive))
          << peer::vorbisCommentLines(files[1]).join(u'|').toStdString();
    } else {
      EXPECT_EQ(w->LastApply.Written, 0);
      for (int i = 0; i < 2; ++i) {
        EXPECT_EQ(readFileBytes(files[i]), before[i]) << files[i].toStdString();
        EXPECT_TRUE(w->LastApply.NotWritten.join(u'|').contains(files[i])) << files[i].toStdString();
      }
    }
    for (const QString& f : files) EXPECT_EQ(modeOf(f), 0444u) << f.toStdString() << " stays read-only";
    rig.Main.standardDataModule = nullptr;
  }
}

// Ogg Vorbis files whose TRACKNUMBER holds a total ("2/3") read as their track: the wizard
// sees they are out of the disc's order and orders them by it; the comment of a track that
// stays is written back as it was.
TEST(CDDBWizard, OggFilesAreOrderedByATrackNumberWithATotal) {
  WizardRig rig;
  rig.Disc(3);
  const QStringList files = rig.Copies(3, "tone.ogg");
  const char* own[] = {"TRACKNUMBER=2/3", "TRACKNUMBER=3/3", "TRACKNUMBER=01/3"};
  for (int i = 0; i < 3; ++i) ASSERT_TRUE(peer::runMutagen(OggCommentScript, {files[i], QLatin1String(own[i])}));
  auto w = rig.AtResults(files);
  ASSERT_TRUE(w->ResultsFrame->OrderLabel->isVisibleTo(w.get()));
  EXPECT_TRUE(w->ResultsFrame->OrderLabel->toolTip().contains(QStringLiteral("01.ogg: track 2, gets track 1")))
      << w->ResultsFrame->OrderLabel->toolTip().toStdString();
  w->ResultsFrame->OrderButton->click();
  EXPECT_EQ(w->ResultsFrame->KZRStringGrid->verticalHeaderItem(0)->text(), QStringLiteral("03.ogg"));
  Finish(*w);
  EXPECT_TRUE(rig.Dialogs.shown.isEmpty()) << rig.Dialogs.shown.join(u'|').toStdString();
  ASSERT_EQ(w->LastApply.Written, 3) << w->LastApply.NotWritten.join(u'|').toStdString();
  const char* titles[] = {"Title=Song 2", "Title=Song 3", "Title=Song 1"};
  for (int i = 0; i < 3; ++i) {
    const QStringList comments = peer::vorbisCommentLines(files[i]);
    EXPECT_TRUE(comments.contains(QLatin1String(titles[i]), Qt::CaseInsensitive)) << comments.join(u'|').toStdString();
    EXPECT_TRUE(comments.contains(QLatin1String(own[i]))) << comments.join(u'|').toStdString();
  }
}

// An edit of another field leaves "TRACKNUMBER=5/12" as it was, whether the Track cell was
// emptied or holds the track the file has.
TEST(CDDBWizard, AnOggTrackWithATotalStaysWhenAnotherFieldIsEdited) {
  for (const char* trackCell : {"", "5"}) {
    SCOPED_TRACE(trackCell);
    WizardRig rig;
    rig.Disc(1);
    const QStringList files = rig.Copies(1, "tone.ogg");
    ASSERT_TRUE(peer::runMutagen(OggCommentScript, {files[0], QStringLiteral("TRACKNUMBER=5/12"),
                                                    QStringLiteral("TITLE=Old")}));
    rig.Dialogs.answers = {platform::No};  // the file's track stays apart from the disc's
    auto w = rig.AtResults(files);
    EXPECT_TRUE(w->ResultsFrame->OrderLabel->toolTip().contains(QStringLiteral("01.ogg: track 5, gets track 1")))
        << w->ResultsFrame->OrderLabel->toolTip().toStdString();
    TKZRStringGrid* grid = w->ResultsFrame->KZRStringGrid;
    grid->item(0, Col::Track)->setText(QLatin1String(trackCell));
    grid->item(0, Col::Title)->setText(QStringLiteral("New Title"));
    Finish(*w);
    ASSERT_EQ(w->LastApply.Written, 1) << w->LastApply.NotWritten.join(u'|').toStdString();
    const QStringList comments = peer::vorbisCommentLines(files[0]);
    EXPECT_TRUE(comments.contains(QStringLiteral("TRACKNUMBER=5/12"))) << comments.join(u'|').toStdString();
    EXPECT_TRUE(comments.contains(QStringLiteral("TITLE=New Title"))) << comments.join(u'|').toStdString();
  }
}

}  // namespace
