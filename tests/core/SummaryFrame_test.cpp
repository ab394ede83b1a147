// The summary panel: its texts for one item, several or none, and the cover pictures of a
// real file tagged by python3-mutagen: which image shows what, what a double click opens and
// what "Extract" writes.
#include <QAction>
#include <QBuffer>
#include <QDesktopServices>
#include <QDir>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QUrl>
#include <gtest/gtest.h>

#include "controls/KZRSpeedButton.h"
#include "core/SummaryFrameUnit.h"
#include "support/desktop_recorder.h"
#include "support/file_bytes.h"
#include "support/mutagen_peer.h"
#include "support/scripted_dialogs.h"

namespace {

// Takes the song's path and a JSON list of pictures, whose bytes travel as hex because JSON cannot
// carry raw binary. The tag is built from an empty ID3 object and saved as ID3v2.3; the closing
// print gives the caller a JSON object to read. Encoding 0 is Latin-1, so descriptions must stay
// within it.
const char* pictureScript = R"(
import sys, json
from mutagen.id3 import ID3, APIC
t = ID3()
for p in json.loads(sys.argv[2]):
    t.add(APIC(encoding=0, mime=p["mime"], type=p["type"], desc=p["desc"], data=bytes.fromhex(p["data"])))
t.save(sys.argv[1], v2_version=3)
print("{}")
)";

// A single flat colour makes any pixel enough to recognise the picture. PNG is lossless, so the
// red and blue pictures can be compared by exact colour; the JPEG is compared by its bytes.
QByteArray encoded(const QColor& colour, const char* format) {
  QImage image(16, 16, QImage::Format_RGB32);
  image.fill(colour);
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  image.save(&buffer, format);
  return bytes;
}

struct Picture {
  int type;
  // The type the tag claims, which need not match the data: the extract test stores JPEG bytes as
  // "image/png".
  QString mime, desc;
  QByteArray data;
};

// Members are destroyed in reverse order, so the panel goes before the recorders it reports to and
// before the folder holding its files.
class SummaryPanel : public ::testing::Test {
 protected:
  QTemporaryDir dir;
  ScriptedDialogs dialogs;
  DesktopRecorder desktop;
  TSummaryFrame frame;
  const QByteArray red = encoded(Qt::red, "PNG");
  const QByteArray blue = encoded(Qt::blue, "PNG");
  const QByteArray jpeg = encoded(Qt::green, "JPG");

  void SetUp() override {
    ASSERT_TRUE(peer::haveMutagen()) << "python3-mutagen is needed (scripts/setup.sh)";
    // The closing slash matters: the panel's file names follow this text directly, as the check
    // for the folder plus "~" shows.
    frame.TemporaryFolder = dir.filePath("tmp") + "/";
    QDir().mkpath(frame.TemporaryFolder);
  }

  // Writes a fresh copy of the sample stream for every call, so the shared test data is not
  // tagged. A failed tagging is reported with EXPECT, since ASSERT cannot be used in a function
  // that returns a value; the path is returned even then.
  QString tagged(const QString& name, const std::vector<Picture>& pictures) {
    const QString path = dir.filePath(name);
    writeFile(path, readFileBytes(QStringLiteral(VANTOR_TEST_DATA "/streams/cbr_mpeg1_l3.mp3")));
    QJsonArray list;
    for (const Picture& p : pictures)
      list.append(QJsonObject{{"type", p.type}, {"mime", p.mime}, {"desc", p.desc}, {"data", QString(p.data.toHex())}});
    EXPECT_TRUE(peer::runMutagen(pictureScript, {path, QJsonDocument(list).toJson(QJsonDocument::Compact)}));
    return path;
  }
  // The file has to be set first, because LoadCoverPictures is given just the two picture types to
  // look for.
  void show(const QString& file, quint8 front = 3, quint8 back = 4) {
    frame.SelectedFile = file;
    frame.LoadCoverPictures(front, back);
  }
  // Reads the pixmap the label holds, at its middle, so the result does not depend on the size the
  // picture was scaled to.
  static QColor centre(const QLabel* image) {
    const QImage shown = image->pixmap().toImage();
    return shown.pixelColor(shown.width() / 2, shown.height() / 2);
  }
  QByteArray opened() const {
    // The placeholder makes a missing open show up as such in a failed comparison, and avoids
    // calling last() on an empty list.
    return desktop.opened.isEmpty() ? QByteArray("<nothing>") : readFileBytes(desktop.opened.last().toLocalFile());
  }
  QStringList temporaryFiles() const { return QDir(frame.TemporaryFolder).entryList(QDir::Files); }
};

TEST_F(SummaryPanel, FrontCoverOnlyLeavesTheBackImageGreyAndInert) {
  show(tagged("front.mp3", {{3, "image/png", "cover", red}}));
  // This is the position among the file's pictures, not the picture type: the lone type 3 picture
  // is at 0, and -1 stands for none.
  EXPECT_EQ(frame.FrontIndex(), 0);
  EXPECT_EQ(frame.FrontCoverImage->toolTip(), QStringLiteral("cover (Double click to view in associated program)"));
  EXPECT_EQ(frame.FrontCoverImage->cursor().shape(), Qt::PointingHandCursor);
  EXPECT_EQ(frame.FrontCoverImage->contextMenuPolicy(), Qt::CustomContextMenu);
  EXPECT_EQ(frame.BackIndex(), -1);
  EXPECT_EQ(frame.BackCoverImage->toolTip(), QStringLiteral("No Picture Loaded"));
  EXPECT_EQ(centre(frame.BackCoverImage), QColor(128, 128, 128));
  EXPECT_EQ(frame.BackCoverImage->cursor().shape(), Qt::ArrowCursor);
  EXPECT_EQ(frame.BackCoverImage->contextMenuPolicy(), Qt::NoContextMenu);

  // The grey image is clicked first, while nothing has been opened or written; after the front
  // image's click, neither emptiness check could hold.
  QTest::mouseDClick(frame.BackCoverImage, Qt::LeftButton);
  EXPECT_TRUE(desktop.opened.isEmpty()) << "the grey image opens nothing";
  EXPECT_TRUE(temporaryFiles().isEmpty());
  QTest::mouseDClick(frame.FrontCoverImage, Qt::LeftButton);
  ASSERT_EQ(desktop.opened.size(), 1);
  EXPECT_EQ(opened(), red);
  EXPECT_TRUE(desktop.opened[0].toLocalFile().startsWith(frame.TemporaryFolder + "~"));
  EXPECT_TRUE(desktop.opened[0].toLocalFile().endsWith(".png"));
}

// Each image shows and opens its own picture; a type the file lacks never keeps the picture
// of the file shown before.
TEST_F(SummaryPanel, EachImageShowsAndOpensItsOwnPicture) {
  const QString both = tagged("both.mp3", {{3, "image/png", "front", red}, {4, "image/png", "back", blue}});
  // With types 4 and 4, both images must pick the blue picture, although the file has a red one of
  // type 3.
  const struct {
    const char* what;
    QString file;
    quint8 front, back;
    QColor frontColour, backColour;
  } cases[] = {
      {"front and back", both, 3, 4, Qt::red, Qt::blue},
      {"equal types show the same picture", both, 4, 4, Qt::blue, Qt::blue},
      {"a file without a back cover after one with", tagged("front.mp3", {{3, "image/png", "", red}}), 3, 4, Qt::red,
       QColor(128, 128, 128)},
      {"a file without pictures", tagged("none.mp3", {}), 3, 4, QColor(128, 128, 128), QColor(128, 128, 128)},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // Loads red and blue before every case, so a picture wrongly kept from the previous file would
    // appear where grey is expected.
    show(both);
    show(c.file, c.front, c.back);
    EXPECT_EQ(centre(frame.FrontCoverImage), c.frontColour);
    EXPECT_EQ(centre(frame.BackCoverImage), c.backColour);
  }
  // The last case left a file without pictures, so the file with both is loaded again before the
  // clicks.
  show(both);
  QTest::mouseDClick(frame.BackCoverImage, Qt::LeftButton);
  EXPECT_EQ(opened(), blue) << "the back image opens the back cover";
  QTest::mouseDClick(frame.FrontCoverImage, Qt::LeftButton);
  EXPECT_EQ(opened(), red);
  EXPECT_EQ(frame.FrontCoverImage->toolTip(), QStringLiteral("front (Double click to view in associated program)"));
}

// "Extract" offers the description (or "No description") with the extension of the bytes'
// real format and writes the bytes exactly as stored.
TEST_F(SummaryPanel, ExtractWritesTheStoredBytesUnderTheirRealExtension) {
  // The front picture holds JPEG bytes under a PNG type and has no description, so the offered
  // name must be "No description.jpg". The back one's slash would split a path, hence
  // "Back_side.png".
  show(tagged("jpeg.mp3", {{3, "image/png", "", jpeg}, {4, "image/png", "Back/side", blue}}));
  const QString target = dir.filePath("saved.jpg");
  // One answer is queued for two save dialogs: the first gets this path, the second finds none
  // left and counts as cancelled.
  dialogs.saveNames = {target};
  // Sending the signal stands in for a right click and ties the menu to this image. The menu is
  // then hidden by hand, because triggering an action from code does not close it.
  emit frame.FrontCoverImage->customContextMenuRequested({5, 5});
  frame.ImagePopupMenu->hide();
  frame.Extract1->trigger();
  ASSERT_EQ(dialogs.saveRequests.size(), 1u);
  EXPECT_EQ(dialogs.saveRequests[0].defaultExt, QStringLiteral("jpg"));
  EXPECT_EQ(dialogs.saveRequests[0].filter, QStringLiteral("jpg files|*.jpg"));
  EXPECT_EQ(dialogs.saveRequests[0].offeredName, QStringLiteral("No description.jpg"));
  // Comparing whole files would expose a picture that was decoded and encoded again, even if it
  // looked the same.
  EXPECT_EQ(readFileBytes(target), jpeg);

  emit frame.BackCoverImage->customContextMenuRequested({5, 5});
  frame.ImagePopupMenu->hide();
  frame.Extract1->trigger();  // cancelled: nothing is written
  ASSERT_EQ(dialogs.saveRequests.size(), 2u);
  EXPECT_EQ(dialogs.saveRequests[1].offeredName, QStringLiteral("Back_side.png"));
  frame.View1->trigger();
  EXPECT_EQ(opened(), blue) << "View opens the picture the menu was opened on";
  EXPECT_TRUE(dialogs.shown.isEmpty()) << dialogs.shown.join("\n").toStdString();
}

TEST_F(SummaryPanel, TextsForOneItemSeveralOrNone) {
  // Uses isHidden, since isVisible is false for every child of a window that has not been shown.
  // Labels are numbered from 1 to 9.
  auto visible = [&] {
    QList<bool> out;
    for (int i = 1; i <= 9; ++i) out << !frame.lbl(i)->isHidden();
    return out;
  };
  frame.ShowItem("/music", "Song.mp3", true);
  EXPECT_EQ(visible(), QList<bool>(9, true));
  // For a file, the first label is a caption whose "&" marks the shortcut letter, and the name
  // goes into the edit without its extension.
  EXPECT_EQ(frame.lbl(1)->text(), QStringLiteral("Filena&me"));
  EXPECT_EQ(frame.FilenameEdit->text(), QStringLiteral("Song"));
  EXPECT_FALSE(frame.FilenameEdit->isHidden());
  EXPECT_FALSE(frame.RenameSpeedButton->isHidden());
  EXPECT_EQ(frame.ItemPath(), QStringLiteral("/music/Song.mp3"));

  // For an item that is not a file, the first label carries the name itself with its ampersand
  // intact, and there is no path to rename.
  frame.ShowItem("/music", "Rock & Roll", false);
  EXPECT_EQ(frame.lbl(1)->text(), QStringLiteral("Rock & Roll"));
  EXPECT_TRUE(frame.FilenameEdit->isHidden());
  EXPECT_TRUE(frame.RenameSpeedButton->isHidden());
  EXPECT_TRUE(frame.ItemPath().isEmpty());

  // The mask adds up bits: 3 is 1 + 2, giving ID3v1 and ID3v2, and 7 adds 4 for Lyrics 3v2. In 9,
  // which is 8 + 1, Ogg Vorbis is named alone although the ID3v1 bit is set.
  const struct {
    quint8 mask;
    const char* text;
  } tags[] = {{0, "Tags: No tags"}, {3, "Tags: ID3v1, ID3v2"}, {7, "Tags: ID3v1, ID3v2, Lyrics 3v2"}, {9, "Tags: Ogg Vorbis"}};
  for (const auto& t : tags) {
    frame.SetTagState(t.mask);
    EXPECT_EQ(frame.lbl(3)->text(), QString::fromLatin1(t.text));
  }

  frame.ShowMultipleItems();
  frame.SetSelectedCount(3);
  EXPECT_EQ(visible(), (QList<bool>{true, true, true, true, true, false, false, false, false}));
  EXPECT_EQ(frame.lbl(1)->text(), QStringLiteral("3 Items Selected"));
  frame.ShowNoSelection();
  EXPECT_EQ(visible(), (QList<bool>{true, false, false, false, false, false, false, false, false}));
  EXPECT_EQ(frame.lbl(1)->text(), QStringLiteral("No Items Selected"));

  // Enter in the file name runs the rename button.
  frame.ShowItem("/music", "Song.mp3", true);
  // Created after the item is shown, the spy counts what the key press causes; exactly one click
  // means one rename per Enter.
  QSignalSpy clicks(frame.RenameSpeedButton, &TKZRSpeedButton::OnClick);
  QTest::keyClick(frame.FilenameEdit, Qt::Key_Return);
  EXPECT_EQ(clicks.size(), 1);
}

}  // namespace

