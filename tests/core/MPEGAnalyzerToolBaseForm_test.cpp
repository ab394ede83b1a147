#include <QAbstractItemModel>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFont>
#include <QItemSelectionModel>
#include <QJsonObject>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>
#include <QTextBrowser>
#include <QToolButton>
#include <QTreeView>
#include <gtest/gtest.h>

#include "core/MPEGAnalyzerToolBaseFormUnit.h"
#include "support/event_wait.h"
#include "support/file_attributes.h"
#include "support/file_bytes.h"
#include "support/lease_holder.h"
#include "support/mutagen_peer.h"
#include "support/scratch_mount.h"
#include "support/scripted_dialogs.h"

namespace {

const QString kPlaceholder =
    QStringLiteral("<html><body><h3 style=\"font-family: Tahoma;\">Not scanned</h3></body></html>");

// Ten clean MPEG-1 Layer III frames of 417 bytes.
QByteArray cleanStream() {
  QByteArray frame(417, '\0');
  frame.replace(0, 4, QByteArray("\xFF\xFB\x90\x44", 4));
  return frame.repeated(10);
}

class MPEGAnalyzer : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(dir.isValid());
    QDir(dir.path()).mkpath("tmp");
    form.TempFolder = dir.filePath("tmp") + "/";
    form.RecycleFolder = dir.filePath("recycle") + "/";
    list = form.findChild<QTreeView*>("FileListView");
    ASSERT_NE(list, nullptr);
  }

  QString addFile(const QString& name, const QByteArray& bytes) {
    const QString path = dir.filePath(name);
    QFile f(path);
    EXPECT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
    EXPECT_TRUE(form.AddFile(path));
    return path;
  }

  QString state(int row) const { return list->model()->index(row, 1).data().toString(); }
  QColor rowColour(int row) const { return list->model()->index(row, 0).data(Qt::BackgroundRole).value<QBrush>().color(); }
  void select(std::initializer_list<int> rows) {
    list->selectionModel()->clearSelection();
    for (int row : rows)
      list->selectionModel()->select(list->model()->index(row, 0),
                                     QItemSelectionModel::Select | QItemSelectionModel::Rows);
  }
  QString shownPage() const { return QString::fromUtf8(readFileBytes(dir.filePath("tmp/~mpga.html"))); }

  QTemporaryDir dir;
  ScriptedDialogs dialogs;
  TMPEGAnalyzerToolBaseForm form;
  QTreeView* list = nullptr;
};

TEST_F(MPEGAnalyzer, OggFilesAreRefused) {
  EXPECT_FALSE(form.AddFile(dir.filePath("song.OGG")));
  EXPECT_EQ(list->model()->rowCount(), 0);
  EXPECT_TRUE(form.Reports.isEmpty());
}

TEST_F(MPEGAnalyzer, UnscannedRowsAreWhiteAndShowThePlaceholder) {
  addFile("a.mp3", cleanStream());
  addFile("b.mp3", cleanStream());
  auto* save = form.findChild<QToolButton*>("SaveToolButton");
  auto* del = form.findChild<QToolButton*>("DeleteToolButton");
  EXPECT_FALSE(save->isEnabled());
  EXPECT_FALSE(del->isEnabled());
  for (int row : {0, 1}) {
    EXPECT_EQ(state(row), "Not scanned");
    EXPECT_EQ(rowColour(row), QColor(Qt::white));
  }

  select({1});
  EXPECT_TRUE(save->isEnabled());
  EXPECT_TRUE(del->isEnabled());
  EXPECT_EQ(shownPage(), kPlaceholder);

  QFile::remove(dir.filePath("tmp/~mpga.html"));
  select({0});
  EXPECT_EQ(shownPage(), kPlaceholder) << "written again on every selection";

  select({});
  EXPECT_FALSE(save->isEnabled());
  EXPECT_FALSE(del->isEnabled());
}

// The shown report goes to a fixed name in the temporary folder: a symbolic link placed
// there is replaced by the page, and the file it points to is never written.
TEST_F(MPEGAnalyzer, ALinkWhereTheReportPageGoesIsReplacedNotFollowed) {
  const QString victim = dir.filePath("victim.txt");
  writeFile(victim, "precious");
  ASSERT_TRUE(QFile::link(victim, dir.filePath("tmp/~mpga.html")));
  addFile("a.mp3", cleanStream());
  select({0});
  EXPECT_EQ(readFileBytes(victim), "precious");
  EXPECT_FALSE(QFileInfo(dir.filePath("tmp/~mpga.html")).isSymLink());
  EXPECT_EQ(shownPage(), kPlaceholder);
  EXPECT_TRUE(dialogs.shown.isEmpty());
}

TEST_F(MPEGAnalyzer, AnalyzeColoursRowsByVerdictAndShowsTheReport) {
  addFile("clean.mp3", cleanStream());
  QByteArray damaged = cleanStream();
  for (int i = 0; i < 8; ++i) damaged.insert(417 * (i + 1) + 7 * i, "\x11\x11\x11\x11\x11\x11\x11");
  addFile("damaged.mp3", damaged);
  addFile("junk.mp3", QByteArray(100, '\0') + cleanStream());

  QTest::mouseClick(form.findChild<QPushButton*>("Button2"), Qt::LeftButton);
  EXPECT_EQ(state(0), "Good");
  EXPECT_EQ(state(1), "Bad");
  EXPECT_EQ(state(2), "Rather Good");
  EXPECT_EQ(rowColour(0), QColor(0, 255, 0));
  EXPECT_EQ(rowColour(1), QColor(255, 0, 0));
  EXPECT_EQ(rowColour(2), QColor(255, 255, 0));
  EXPECT_EQ(form.findChild<QLabel*>("FileCounterLabel")->text(), "Analysis done");

  select({1});
  EXPECT_EQ(shownPage(), form.Reports[1]);
  EXPECT_TRUE(shownPage().contains("8 MPEG sync errors found<br>"));
  EXPECT_TRUE(shownPage().contains("damaged.mp3"));

  const QString saved = dir.filePath("saved.html");
  EXPECT_TRUE(form.SaveReportTo(saved));
  EXPECT_EQ(QString::fromUtf8(readFileBytes(saved)), form.Reports[1]);
}

// Another program holds a song with a write lease and ignores the signal that asks it to let
// go, as a file server keeping a client's lease does: an open that waited would wait the
// system's whole lease-break time. Analyze never waits for it: the song is named busy (in
// italics, its tool tip and report saying why) while the lease is still being broken, the
// other songs are analyzed, and the busy song is analyzed once that program lets go -- its
// ID3v2 tag found through the one open of the song.
TEST_F(MPEGAnalyzer, ASongAnotherProgramHoldsIsBusyAtOnceAndAnalyzedOnceLetGo) {
  addFile("first.mp3", cleanStream());
  // A tag of ten bytes of padding before the frames.
  const QString held = addFile("held.mp3", QByteArray("ID3\x03\x00\x00\x00\x00\x00\x0A", 10) +
                                               QByteArray(10, '\0') + cleanStream());
  addFile("last.mp3", cleanStream());
  LeaseHolder holder;
  ASSERT_TRUE(holder.hold(held, LeaseHolder::Kind::Write)) << "/usr/bin/python3 is needed";

  QTest::mouseClick(form.findChild<QPushButton*>("Button2"), Qt::LeftButton);
  // Answered while the holder still has the lease: the window never sat out the break.
  EXPECT_TRUE(holder.state().startsWith("BREAKING")) << holder.state().toStdString();
  EXPECT_EQ(state(0), "Good");
  EXPECT_EQ(state(1), "Busy");
  EXPECT_EQ(state(2), "Good");
  EXPECT_EQ(rowColour(1), QColor(Qt::white));
  EXPECT_TRUE(list->model()->index(1, 0).data(Qt::FontRole).value<QFont>().italic());
  EXPECT_TRUE(list->model()->index(1, 1).data(Qt::ToolTipRole).toString().contains("another program holds the file"));
  EXPECT_EQ(form.findChild<QLabel*>("FileCounterLabel")->text(), "Analysis done; 1 busy: analyzed once let go");
  select({1});
  EXPECT_TRUE(shownPage().contains("another program holds the file")) << shownPage().toStdString();
  EXPECT_FALSE(shownPage().contains("MPEG Information"));

  ASSERT_TRUE(holder.letGo());
  ASSERT_TRUE(QTest::qWaitFor([&] { return state(1) != "Busy"; }, kEventCeilingMs)) << "not analyzed once let go";
  EXPECT_EQ(state(1), "Good");
  EXPECT_EQ(rowColour(1), QColor(0, 255, 0));
  EXPECT_FALSE(list->model()->index(1, 0).data(Qt::FontRole).value<QFont>().italic());
  EXPECT_TRUE(list->model()->index(1, 1).data(Qt::ToolTipRole).toString().isEmpty());
  // The shown report follows.
  EXPECT_EQ(shownPage(), form.Reports[1]);
  EXPECT_TRUE(shownPage().contains("ID3 v2.x tag present:</span> Yes")) << shownPage().toStdString();
  EXPECT_TRUE(shownPage().contains("First MPEG sync found at: 20<br>"));
  EXPECT_TRUE(shownPage().contains("0 MPEG sync errors found<br>"));
}

TEST_F(MPEGAnalyzer, DeletingMovesFilesToTheRecycleFolderAndKeepsReportsInStep) {
  const QString a = addFile("a.mp3", cleanStream());
  const QString b = addFile("b.mp3", cleanStream());
  const QString c = addFile("c.mp3", cleanStream());
  form.Reports[1] = "report of b";
  // A file of the same name already in the recycle folder stays.
  QDir().mkpath(form.RecycleFolder);
  QFile old(form.RecycleFolder + "a.mp3");
  ASSERT_TRUE(old.open(QIODevice::WriteOnly));
  old.write("older");
  old.close();

  select({0, 2});
  QTest::mouseClick(form.findChild<QToolButton*>("DeleteToolButton"), Qt::LeftButton);

  ASSERT_EQ(list->model()->rowCount(), 1);
  EXPECT_EQ(list->model()->index(0, 0).data(Qt::ToolTipRole).toString(), b);
  EXPECT_EQ(form.Reports, QStringList{"report of b"});
  EXPECT_FALSE(QFile::exists(a));
  EXPECT_FALSE(QFile::exists(c));
  EXPECT_TRUE(QFile::exists(form.RecycleFolder + "c.mp3"));
  EXPECT_EQ(readFileBytes(form.RecycleFolder + "a.mp3"), "older");
  EXPECT_EQ(QDir(form.RecycleFolder).entryList(QDir::Files).size(), 3);
}

// Files deleted into a recycle folder on another file system (a ramfs, which keeps no extended
// attribute) go there as copies: the delete's one message names, for each, the attribute its
// copy lacks, led by the copy's path.
TEST_F(MPEGAnalyzer, DeletingIntoARecycleFolderOnAnotherFileSystemNamesWhatTheCopiesLack) {
  AttributeFolder kept;
  ScratchMount there("ramfs");
  ASSERT_TRUE(there.mounted()) << there.error().toStdString();
  form.RecycleFolder = there.path() + "/recycle/";
  for (const char* name : {"a.mp3", "b.mp3"}) {
    const QString path = kept.filePath(name);
    writeFile(path, cleanStream());
    ASSERT_TRUE(setfattr(path, "user.origin", "ripped by hand"));
    ASSERT_TRUE(form.AddFile(path));
  }
  select({0, 1});
  dialogs.shown.clear();

  QTest::mouseClick(form.findChild<QToolButton*>("DeleteToolButton"), Qt::LeftButton);

  EXPECT_EQ(list->model()->rowCount(), 0);
  EXPECT_EQ(QDir(form.RecycleFolder).entryList(QDir::Files), (QStringList{"a.mp3", "b.mp3"}));
  ASSERT_EQ(dialogs.shown.size(), 1) << dialogs.shown.join(" | ").toStdString();
  for (const char* name : {"a.mp3", "b.mp3"})
    EXPECT_TRUE(dialogs.shown[0].contains(form.RecycleFolder + name + ": user.origin (")) << dialogs.shown[0].toStdString();
}

// What mutagen (an independent reader) says of the stream: its encoder text and bit rate.
const char* const kStreamInfoScript = R"(
import sys, json
from mutagen.mp3 import MP3
i = MP3(sys.argv[1]).info
print(json.dumps({"encoder": i.encoder_info, "kbps": round(i.bitrate / 1000)}))
)";

TEST_F(MPEGAnalyzer, ReportOfARealFileAgreesWithAnIndependentReader) {
  ASSERT_TRUE(peer::haveMutagen()) << "python3-mutagen is needed (scripts/setup.sh)";
  const QString path = dir.filePath("tone.mp3");
  ASSERT_TRUE(QFile::copy(QStringLiteral(VANTOR_TEST_DATA "/sound/tone.mp3"), path));
  ASSERT_TRUE(form.AddFile(path));
  addFile("second.mp3", cleanStream());
  EXPECT_EQ(list->model()->index(0, 0).data().toString(), "tone.mp3") << "the name, not the path";
  EXPECT_EQ(list->model()->index(0, 0).data(Qt::ToolTipRole).toString(), path);

  QTest::mouseClick(form.findChild<QPushButton*>("Button2"), Qt::LeftButton);
  auto* bar = form.findChild<QProgressBar*>("ProgressBar");
  EXPECT_EQ(bar->value(), bar->maximum()) << "full when the analysis is done";
  EXPECT_EQ(bar->maximum(), 2);
  EXPECT_EQ(state(0), "Good");

  const auto peerInfo = peer::runMutagen(kStreamInfoScript, {path});
  ASSERT_TRUE(peerInfo);
  const QString peerEncoder = peerInfo->object()["encoder"].toString();  // "LAME 3.100.0+"
  const int kbps = peerInfo->object()["kbps"].toInt();
  const QString report = form.Reports[0];
  const QRegularExpression encoderLine(QStringLiteral("Encoder used \\(guessed\\):</span> ([^<]+)<br>"));
  const QString encoder = encoderLine.match(report).captured(1);
  EXPECT_EQ(encoder, "LAME 3.100");
  EXPECT_TRUE(peerEncoder.startsWith(encoder) && !peerEncoder.mid(encoder.size(), 1).contains(QRegularExpression("\\d")))
      << "the version as the encoder stored it: " << peerEncoder.toStdString();
  EXPECT_TRUE(report.contains(QString("<span class=\"sh\">Bitrate:</span> %1 kbps<br>").arg(kbps)))
      << report.toStdString();

  // As shown: the file's heading and both section headings each stand on a line of their own.
  select({0});
  const QStringList lines = form.findChild<QTextBrowser*>("WebBrowser")->toPlainText().split('\n');
  for (const QString& heading : {path, QString("»MPEG Information"), QString("»MPEG Header")})
    EXPECT_TRUE(lines.contains(heading)) << heading.toStdString() << " in:\n" << lines.join('\n').toStdString();
  EXPECT_TRUE(lines.contains(QString("Bitrate: %1 kbps").arg(kbps)));
}

TEST_F(MPEGAnalyzer, AfterADeleteTheReportPaneIsEmpty) {
  addFile("a.mp3", cleanStream());
  addFile("b.mp3", cleanStream());
  QTest::mouseClick(form.findChild<QPushButton*>("Button2"), Qt::LeftButton);
  auto* browser = form.findChild<QTextBrowser*>("WebBrowser");
  select({1});
  ASSERT_TRUE(browser->toPlainText().contains("b.mp3"));
  QTest::mouseClick(form.findChild<QToolButton*>("DeleteToolButton"), Qt::LeftButton);
  ASSERT_EQ(list->model()->rowCount(), 1);
  EXPECT_TRUE(browser->toPlainText().isEmpty()) << browser->toPlainText().toStdString();
  EXPECT_FALSE(form.findChild<QToolButton*>("SaveToolButton")->isEnabled());
}

TEST_F(MPEGAnalyzer, DestructionClearsTheOpenAnalyzerReference) {
  auto* own = new TMPEGAnalyzerToolBaseForm;
  MPEGAnalyzerToolBaseForm = own;
  delete own;
  EXPECT_EQ(MPEGAnalyzerToolBaseForm, nullptr);
}

}  // namespace
