// The album report as the real main window opens it from the database explorer's album
// view ("Create Artist/Album report..."), on a library of three files made by lame, twolame
// and oggenc, tagged by python3-mutagen with their covers (the covers taken back out of the
// files by mutagen and given to the view's "Add/Replace Picture"), and of many records,
// half of them with a cover. A build shows its progress and is stopped by the progress
// window's Cancel, by Escape and by the report window's close box, leaving the earlier file
// as it was and nothing beside it; built whole, its PDF names every album (pdftotext) and
// shows the covers (pdfimages, and pdftoppm's rendering of its first page).
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTreeView>
#include <functional>

#include "controls/KZRSpeedButton.h"
#include "core/VantorDataModule.h"
#include "library/AlbumListReportBaseFormUnit.h"
#include "library/DBEAlbumViewFrameUnit.h"
#include "library/DBEAlbumViewModel.h"
#include "main_form_fixture.h"
#include "report_build_watch.h"
#include "platform/database.h"
#include "support/file_bytes.h"
#include "support/mutagen_peer.h"
#include "support/pdf_page.h"
#include "support/picture_bytes.h"
#include "support/qstring_print.h"
#include "tags/MP3Object.h"

namespace {

// Records in albums of two tracks; every other album has a cover.
constexpr int kRecordAlbums = 300;
constexpr int kRecordCovers = kRecordAlbums / 2;

// The three files' albums (first in the album list), their artists and cover colours.
struct Song {
  const char* file;
  const QString* sample;
  const char* album;
  const char* artist;
  QColor cover;
};
const Song kSongs[] = {{"aardvark.mp3", &kMp3, "Aardvark Days", "Lame Band", QColor(220, 30, 30)},
                       {"abacus.mp2", &kMp2, "Abacus Nights", "Twolame Trio", QColor(30, 170, 40)},
                       {"acorn.ogg", &kOgg, "Acorn Mornings", "Oggenc Quartet", QColor(40, 60, 210)}};
constexpr int kAlbums = kRecordAlbums + 3;

class DatabaseExplorerAlbumReport : public MainWindow {
 protected:
  void SetUp() override {
    MainWindow::SetUp();
    ASSERT_TRUE(peer::haveMutagen()) << "python3-mutagen is needed (scripts/setup.sh)";
    ASSERT_TRUE(out.isValid());
    ASSERT_TRUE(pages.isValid());
  }
  void TearDown() override {
    form.reset();
    MainWindow::TearDown();
  }

  // Copies of the samples tagged by mutagen, each with its album, artist and its cover as
  // an attached front cover (APIC; a METADATA_BLOCK_PICTURE comment in the Ogg file); then
  // each cover taken back out of its file by mutagen into music/<album>.jpg.
  QStringList TaggedSongsWithCovers() {
    const QString music = home + "/music";
    QStringList files, arguments;
    for (const Song& song : kSongs) {
      files << CopiesIn(music, *song.sample, {song.file});
      const QString cover = music + "/made-" + song.file + ".jpg";
      writeFile(cover, PictureBytes("JPG", QSize(200, 200), song.cover));
      arguments << files.last() << song.album << song.artist << cover << music + "/" + song.album + ".jpg";
    }
    const auto tagged = peer::runMutagen(R"(
import base64, sys
from mutagen.flac import Picture
from mutagen.id3 import ID3, APIC, TALB, TIT2, TPE1
from mutagen.oggvorbis import OggVorbis
args = sys.argv[1:]
for i in range(0, len(args), 5):
    path, album, artist, cover, extracted = args[i:i + 5]
    data = open(cover, "rb").read()
    if path.endswith(".ogg"):
        f = OggVorbis(path)
        f["TITLE"], f["ALBUM"], f["ARTIST"] = album + " song", album, artist
        p = Picture()
        p.type, p.mime, p.data = 3, "image/jpeg", data
        f["METADATA_BLOCK_PICTURE"] = [base64.b64encode(p.write()).decode("ascii")]
        f.save()
        back = Picture(base64.b64decode(OggVorbis(path)["METADATA_BLOCK_PICTURE"][0])).data
    else:
        t = ID3()
        t.add(TIT2(encoding=3, text=album + " song"))
        t.add(TALB(encoding=3, text=album))
        t.add(TPE1(encoding=3, text=artist))
        t.add(APIC(encoding=3, mime="image/jpeg", type=3, desc="Cover", data=data))
        t.save(path, v2_version=3)
        back = ID3(path).getall("APIC")[0].data
    open(extracted, "wb").write(back)
print("{}")
)",
                                         arguments);
    EXPECT_TRUE(tagged.has_value());
    return files;
  }

  // The window with its views shown, the three files and the records in the volume "Disc",
  // the database explorer on its album view, the three files' albums given their covers
  // through "Add/Replace Picture".
  void OpenOnAlbums() {
    const QStringList files = TaggedSongsWithCovers();
    ASSERT_EQ(files.size(), 3);
    form = Open();
    form->show();
    TVantorDataModule* library = form->GetVantorDataModule();
    const qint64 volume =
        library->AddVolume(library->AddAudioFileLibrary(QStringLiteral("Records")), QStringLiteral("Disc"), 0);
    ASSERT_TRUE(library->AddFilesToVolume(volume, files, false));
    const QString recordCover = home + "/record-cover.png";
    writeFile(recordCover, PictureBytes("PNG", QSize(120, 90), Qt::yellow));
    {
      platform::Transaction all(library->Database());
      TMP3Object tags;
      for (int i = 0; i < 2 * kRecordAlbums; ++i) {
        tags.Clear();
        tags.ID3v2Tag->HasTag = true;
        tags.SetArtist(QStringLiteral("Artist %1").arg(i / 20));
        tags.SetTitle(QStringLiteral("Record %1").arg(i));
        tags.SetAlbum(RecordAlbum(i / 2));
        library->InsertTrackRecord(volume, QStringLiteral("/shelf/%1/track-%2.mp3").arg(i / 2).arg(i), tags);
      }
      all.commit();
    }
    // Stored as the view stores a chosen picture.
    for (int album = 0; album < kRecordAlbums; album += 2)
      library->SetAlbumPicture(recordCover, RecordAlbum(album), QStringLiteral("Artist %1").arg(album / 10), volume,
                               -1);
    form->actCreatePlaylistExplorerView->trigger();
    QApplication::processEvents();
    form->actCreateDBExplorerView->trigger();
    auto* view = Named<TDBEViewBaseFrame>(*form, "DBEViewBaseFrame");
    ASSERT_NE(view, nullptr);
    view->actAlbumView->trigger();
    QApplication::processEvents();
    albums = view->DBEAlbumViewFrame1;
    ASSERT_EQ(albums->Model()->Count(), kAlbums);
    for (const Song& song : kSongs) {
      int row = 0;
      while (row < kAlbums && albums->Model()->Entry(row).Album != song.album) ++row;
      ASSERT_LT(row, kAlbums) << song.album;
      albums->AlbumList->setCurrentIndex(albums->Model()->index(row, 0));
      dialogs.openNames = {home + "/music/" + song.album + ".jpg"};
      albums->actAddDBPicture->trigger();
      ASSERT_GE(albums->Model()->Entry(row).PictureID, 0) << song.album;
    }
  }

  static QString RecordAlbum(int i) { return QStringLiteral("Album %1").arg(i, 3, 10, QChar('0')); }

  // "Create Artist/Album report..." run as its command runs it; Drive works the report window.
  void RunReport(const std::function<void(TAlbumListReportBaseForm&)>& Drive) {
    int runs = 0;
    albums->RunReport = [&](QDialog& dialog) {
      ++runs;
      auto* report = qobject_cast<TAlbumListReportBaseForm*>(&dialog);
      EXPECT_NE(report, nullptr);
      if (!report) return int(QDialog::Rejected);
      // Shown as its command shows it: modal to the whole application.
      report->setWindowModality(Qt::ApplicationModal);
      report->show();
      Drive(*report);
      return int(QDialog::Accepted);
    };
    ASSERT_TRUE(albums->actReport->isEnabled());
    albums->actReport->trigger();
    EXPECT_EQ(runs, 1);
  }

  // The destination chosen through the report window's chooser.
  void Choose(TAlbumListReportBaseForm& report, const QString& file) {
    dialogs.saveNames = {file};
    report.EditKZRSpeedButton->Click();
    ASSERT_EQ(report.DestinationDirectoryEdit->text(), file);
  }

  QTemporaryDir out, pages;
  std::unique_ptr<TVantorMainForm> form;
  TDBEAlbumViewFrame* albums = nullptr;
};

// A build of the PDF or the page shows its progress and is stopped by the progress window's
// Cancel, by Escape and by the report window's close box: the file chosen is left as it
// was, nothing is written beside it (no covers, no covers' folder), nothing claims a
// report, and the report window stays open for the next try.
TEST_F(DatabaseExplorerAlbumReport, ABuildShowsProgressAndItsCancelLeavesNoReport) {
  ASSERT_NO_FATAL_FAILURE(OpenOnAlbums());
  RunReport([&](TAlbumListReportBaseForm& report) {
    ASSERT_EQ(report.ItemsCheckListBox->count(), kAlbums);
    for (const char* name : {"albums.pdf", "albums.html"}) {
      const QString file = out.filePath(name);
      writeFile(file, "an earlier report");
      Choose(report, file);
      for (const ReportStop& stop : ReportStops()) {
        SCOPED_TRACE(std::string(name) + ", " + stop.name);
        const ReportBuildWatch watch = WatchReportBuild(report, *report.Button1, QStringLiteral("Album"), &stop);
        ExpectStoppedBuild(watch, report, *report.Button1);
        EXPECT_EQ(readFileBytes(file), "an earlier report");
        EXPECT_EQ(QDir(out.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden), QStringList{name})
            << "nothing beside the file";
        EXPECT_TRUE(dialogs.shown.isEmpty()) << dialogs.shown.join("|").toStdString();
      }
      QFile::remove(file);
    }
  });
}

// Built whole, the PDF names every album, with the three files' albums first, and carries
// a cover for every album that has one: the three files' covers in their colours on its
// first page.
TEST_F(DatabaseExplorerAlbumReport, AWholeBuildsPdfNamesEveryAlbumAndShowsTheCovers) {
  ASSERT_NO_FATAL_FAILURE(OpenOnAlbums());
  const QString pdf = out.filePath("albums.pdf");
  RunReport([&](TAlbumListReportBaseForm& report) {
    Choose(report, pdf);
    const QStringList counters = WatchReportBuild(report, *report.Button1, QStringLiteral("Album")).counters;
    EXPECT_TRUE(counters.contains(QStringLiteral("Album %1 of %1").arg(kAlbums))) << counters.join("|").toStdString();
    EXPECT_TRUE(dialogs.shown.isEmpty()) << dialogs.shown.join("|").toStdString();
    EXPECT_TRUE(report.isVisible());
  });
  ASSERT_TRUE(readFileBytes(pdf).startsWith("%PDF"));
  const PeerResult text = runProgram("/usr/bin/pdftotext", {pdf, "-"});
  ASSERT_TRUE(text.ran && text.exitCode == 0) << "pdftotext (poppler-utils) is needed";
  for (const Song& song : kSongs)
    EXPECT_TRUE(text.out.contains(QStringLiteral("%1 - %2\n1 Track\nAlbum Length:").arg(song.album, song.artist)))
        << song.album;
  for (int album = 0; album < kRecordAlbums; ++album)
    EXPECT_TRUE(text.out.contains(RecordAlbum(album) + " - Artist " + QString::number(album / 10) + "\n2 Tracks"))
        << album;
  EXPECT_LT(text.out.indexOf("Acorn Mornings"), text.out.indexOf(RecordAlbum(0))) << "in the album list's order";

  const PeerResult images = runProgram("/usr/bin/pdfimages", {"-list", pdf});
  ASSERT_TRUE(images.ran && images.exitCode == 0) << "pdfimages (poppler-utils) is needed";
  EXPECT_EQ(images.out.split('\n', Qt::SkipEmptyParts).size() - 2, kRecordCovers + 3) << images.out.toStdString();
  const QImage page = RenderFirstPdfPage(pdf, pages.path(), 72);
  ASSERT_FALSE(page.isNull());
  for (const Song& song : kSongs) {
    bool shown = false;
    for (int y = 0; y < page.height() && !shown; ++y)
      for (int x = 0; x < page.width() && !shown; ++x) {
        const QColor pixel = page.pixelColor(x, y);
        shown = qAbs(pixel.red() - song.cover.red()) < 24 && qAbs(pixel.green() - song.cover.green()) < 24 &&
                qAbs(pixel.blue() - song.cover.blue()) < 24;
      }
    EXPECT_TRUE(shown) << song.album << "'s cover is on the first page";
  }
}

}  // namespace
