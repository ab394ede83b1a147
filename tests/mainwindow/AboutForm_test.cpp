/*
 * Checks the splash window and the about box, which meet in one picture file: the splash
 * constructor writes its band as spl.dat into the folder it is given, and the about box loads that
 * file or, when it is unusable, builds the same band from the splash picture. The forms work on
 * temporary folders, so no test depends on installed data. The lens and pixel routines are called
 * directly with numbers, without a window or a running timer. The global form pointers must follow
 * the lifetime of the objects, and the last test ties each shown version to the one the project
 * declares.
 */
#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QLabel>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTextBrowser>
#include <QtEndian>
#include <gtest/gtest.h>

#include "mainwindow/AboutForm.h"
#include "core/ProgramVersion.h"
#include "mainwindow/SplashForm.h"
#include "mainwindow/VantorMainFormUnit.h"
#include "support/scripted_dialogs.h"
#include "support/file_bytes.h"
#include "support/project_version.h"

namespace {

TEST(SplashForm, WritesTheBandAsA24BitBitmap) {
  QTemporaryDir data;
  TSplashForm splash(data.path() + "/");
  EXPECT_EQ(SplashForm, &splash);
  EXPECT_EQ(splash.size(), QSize(400, 300));
  EXPECT_EQ(splash.findChild<QLabel*>("Label1")->text(), "Magazine Name Special Version");
  EXPECT_FALSE(splash.findChild<QLabel*>("Label1")->isVisibleTo(&splash));
  ASSERT_TRUE(splash.BandWritten());

  const QByteArray bmp = readFileBytes(data.filePath("spl.dat"));
  // The size check is fatal because the reads at offsets 18, 22 and 28 would run past a shorter
  // file. 54 bytes are the 14-byte file header plus the 40-byte info header, and the three offsets
  // are its width, height and bits per pixel.
  ASSERT_GE(bmp.size(), 54);
  EXPECT_EQ(bmp.left(2), "BM");
  EXPECT_EQ(qFromLittleEndian<qint32>(bmp.constData() + 18), 400);
  EXPECT_EQ(qFromLittleEndian<qint32>(bmp.constData() + 22), 112);
  EXPECT_EQ(qFromLittleEndian<quint16>(bmp.constData() + 28), 24);

  // The slogan sits on a black background in the band's lower left.
  QImage band;
  ASSERT_TRUE(band.load(data.filePath("spl.dat"), "BMP"));
  EXPECT_EQ(QColor(band.pixel(4, 90)), QColor(Qt::black));
  // QImage equality also compares the pixel format, so the expected band is first converted to the
  // format the BMP loader chose.
  EXPECT_EQ(band, TSplashForm::MakeBand(TSplashForm::SplashPicture()).convertToFormat(band.format()));
}

// A symbolic link placed where the band goes is replaced by the band; the file it points
// to is never written.
TEST(SplashForm, ALinkWhereTheBandGoesIsReplacedNotFollowed) {
  QTemporaryDir data;
  const QString victim = data.filePath("victim.txt");
  writeFile(victim, "precious");
  ASSERT_TRUE(QFile::link(victim, data.filePath("spl.dat")));
  TSplashForm splash(data.path() + "/");
  // The link exists before the constructor runs, so a plain open for writing would have landed in
  // victim.txt. An intact victim alone would also fit a band that was never written, hence the
  // checks on spl.dat as well.
  EXPECT_TRUE(splash.BandWritten());
  EXPECT_EQ(readFileBytes(victim), "precious");
  EXPECT_FALSE(QFileInfo(data.filePath("spl.dat")).isSymLink());
  EXPECT_EQ(readFileBytes(data.filePath("spl.dat")).left(2), "BM");
}

TEST(SplashForm, UnwritableDataFolderIsNotFatal) {
  QTemporaryDir dir;
  QFile file(dir.filePath("plain-file"));
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  file.close();
  // The first path runs through a plain file, so no folder can exist there whoever runs the test,
  // whereas read-only permissions would not stop a privileged user.
  for (const QString& folder : {dir.filePath("plain-file/sub/"), QString()}) {
    TSplashForm splash(folder);
    EXPECT_FALSE(splash.BandWritten()) << folder.toStdString();
  }
  EXPECT_EQ(SplashForm, nullptr) << "destruction clears the global reference";
}

TEST(AboutForm, ReadsTheBandOrFallsBackToTheSplashPicture) {
  QTemporaryDir data;
  const QString bandFile = data.filePath("spl.dat");
  QImage odd(10, 10, QImage::Format_RGB32);
  odd.fill(Qt::red);
  QImage custom(400, 112, QImage::Format_RGB32);
  custom.fill(QColor(10, 20, 30));
  // The cases share one file and run in this order, each replacing what the one before left. In
  // the garbage case the local QFile closes at the end of the lambda, so the bytes are on disk
  // before the form reads them.
  struct Case {
    const char* name;
    std::function<void()> prepare;
    bool fallback;
  } cases[] = {
      {"missing", [&] { QFile::remove(bandFile); }, true},
      {"not a picture", [&] { QFile f(bandFile); f.open(QIODevice::WriteOnly); f.write("BM garbage"); }, true},
      {"wrong size", [&] { odd.save(bandFile, "BMP"); }, true},
      {"good", [&] { custom.save(bandFile, "BMP"); }, false},
  };
  const QImage fallback = TSplashForm::MakeBand(TSplashForm::SplashPicture());
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    c.prepare();
    TAboutForm about(data.path() + "/");
    EXPECT_EQ(about.windowTitle(), "About Vantor2 - v1.21");
    EXPECT_EQ(about.UsedFallbackBand(), c.fallback);
    EXPECT_EQ(about.SourcePicture(), c.fallback ? fallback : custom);
    EXPECT_FALSE(about.findChild<QTextBrowser*>("WebBrowser1")->toPlainText().isEmpty());
    // The tick is called by hand and no event loop runs in between, so the counter is exactly 1.
    about.Timer1Timer();
    EXPECT_EQ(about.FrameCounter(), 1);
    EXPECT_EQ(about.DrawnPicture().size(), QSize(400, 112));
  }
  EXPECT_EQ(AboutForm, nullptr);
}

// Frames 0 and 360 lie half a turn apart: x is 200 at both, while opacity goes from 243 to 143 and
// zoom from 3000 to 2000.
TEST(AboutForm, LensFrameParameters) {
  const auto f0 = TAboutForm::FrameParameters(0);
  EXPECT_EQ(f0.x, 200);
  EXPECT_EQ(f0.y, 106);
  EXPECT_EQ(f0.opacity, 243);
  EXPECT_EQ(f0.zoom, 3000);
  const auto f360 = TAboutForm::FrameParameters(360);  // t = pi
  EXPECT_EQ(f360.x, 200);
  EXPECT_EQ(f360.opacity, 143);
  EXPECT_EQ(f360.zoom, 2000);
}

TEST(AboutForm, PixelArithmetic) {
  EXPECT_EQ(TAboutForm::BlendPixel(0xff000000, 0x00ffffff, 256), 0xffffffffu);
  // The expected values fit weights of 255 - w and w, divided by 256 and rounded down: 128 * 127 /
  // 256 gives 63, or 0x3f. In the same way a weight of 0 turns 255 into 254, or 0xfe, and does not
  // return the first pixel unchanged.
  EXPECT_EQ(TAboutForm::BlendPixel(0x12808080, 0x00000000, 128), 0x123f3f3fu) << "top byte of the first is kept";
  EXPECT_EQ(TAboutForm::BlendPixel(0x00ff0000, 0x000000ff, 0), 0x00fe0000u);

  QImage picture(2, 2, QImage::Format_RGB32);
  picture.setPixel(0, 0, 0xff000000);
  picture.setPixel(1, 0, 0xff0000ff);
  picture.setPixel(0, 1, 0xff00ff00);
  picture.setPixel(1, 1, 0xffff0000);
  // Coordinates are 16.16 fixed point, so 0x8000 is half a pixel, and half of blue 255 is 127, or
  // 0x7f. The opaque black corner reads as plain 0, so the sample carries no alpha.
  EXPECT_EQ(TAboutForm::SampleBilinear(picture, 0, 0), 0u);
  EXPECT_EQ(TAboutForm::SampleBilinear(picture, 0x8000, 0) & 0xff, 0x7fu) << "half way to blue";
  // Corners and points beyond the picture read the nearest pixels instead of past the end.
  EXPECT_EQ(TAboutForm::SampleBilinear(picture, qint64(5) << 16, qint64(7) << 16) & 0xff0000, 0xfe0000u);
}

TEST(AboutForm, LensStaysInsideThePictureAtEveryCentre) {
  QImage working(400, 112, QImage::Format_RGB32);
  // One flat colour makes the result independent of the lens shape: whichever pixel is picked,
  // only a few units of rounding may be lost, and a read outside the picture would show as another
  // colour.
  working.fill(QColor(100, 150, 200));
  for (const QPoint centre : {QPoint(0, 0), QPoint(399, 111), QPoint(-50, 500), QPoint(200, 56)}) {
    for (int zoom : {1000, 3000}) {
      QImage copy = working;
      TAboutForm::RenderLens(copy, centre.x(), centre.y(), zoom, 243);
      // A centre outside the picture is checked at the nearest pixel, so (-50, 500) looks at (0,
      // 111).
      const QColor c = copy.pixelColor(centre.x() < 0 ? 0 : qMin(centre.x(), 399), qBound(0, centre.y(), 111));
      EXPECT_NEAR(c.blue(), 200, 4);
      EXPECT_NEAR(c.red(), 100, 4);
    }
  }
}

TEST(AboutForm, SystemInfoAndCaptionShowTheProjectVersion) {
  EXPECT_EQ(TAboutForm::VersionText("1.21.0.5"), "Vantor² version: 1.21.0.5");
  EXPECT_EQ(TAboutForm::VersionText("2.0"), "Vantor² version: 2.0.0.0");
  const QString declared = declaredProjectVersion();
  const QStringList numbers = declared.split('.');
  ASSERT_EQ(numbers.size(), 4) << "the project names all four numbers the about box shows";
  EXPECT_EQ(QString("Vantor2 v%1.%2").arg(numbers[0], numbers[1]), "Vantor2 v1.21")
      << "the designed caption and the project version agree";
  // Every caption that names the version names the project's.
  const QString shortVersion = QString("v%1.%2").arg(numbers[0], numbers[1]);
  const struct {
    const char* what;
    QString shown, expected;
  } captions[] = {
      {"program version", ProgramVersion(), declared},
      {"program caption", ProgramCaption(), "Vantor2 " + shortVersion},
      {"main window", TVantorMainForm::MainCaption(), "Vantor2 " + shortVersion},
  };
  for (const auto& c : captions) EXPECT_EQ(c.shown, c.expected) << c.what;

  ScriptedDialogs dialogs;
  // What the application object says plays no part: the about box shows the program's own.
  const QString saved = QCoreApplication::applicationVersion();
  // The application version is shared by the whole process, so it is put back right after the
  // click. The form is both built and clicked while the wrong number is set.
  QCoreApplication::setApplicationVersion("9.9.9.9");
  QTemporaryDir data;
  TAboutForm about(data.path());
  QTest::mouseClick(about.findChild<QPushButton*>("Button1"), Qt::LeftButton);
  QCoreApplication::setApplicationVersion(saved);
  EXPECT_EQ(dialogs.shown, QStringList{"Vantor² version: " + declared});
  EXPECT_EQ(about.windowTitle(), QString("About Vantor2 - v%1.%2").arg(numbers[0], numbers[1]));
}

}  // namespace
