/*
 * Paints the start-up picture in code, shows it in a fixed-size window and stores a strip of it as
 * a bitmap. The constructor places the labels, publishes the window through the global pointer and
 * then writes the strip; the destructor withdraws the pointer. SplashPicture, MakeBand and
 * WriteBand are static and form a chain, each working on the image the one before returned, so
 * they can run without a splash window.
 */
#include "mainwindow/SplashForm.h"

#include <QBuffer>
#include <QDir>
#include <QGuiApplication>
#include <QLabel>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QScreen>
#include <cmath>

#include "platform/safe_write.h"

TSplashForm* SplashForm = nullptr;

TSplashForm::TSplashForm(const QString& dataFolder, QWidget* parent)
    : QWidget(parent, Qt::SplashScreen | Qt::FramelessWindowHint), dataFolder_(dataFolder) {
  setObjectName(QStringLiteral("SplashForm"));
  setFixedSize(kWidth, kHeight);
  // Both centres are in pixels: on a free area of 1920 x 1080 they are (959, 539) and (199, 149),
  // so the window goes to (760, 390). Without a screen the position is left to the window system.
  if (QScreen* screen = QGuiApplication::primaryScreen())
    move(screen->availableGeometry().center() - rect().center());

  Image1 = new QLabel(this);
  Image1->setObjectName(QStringLiteral("Image1"));
  const QImage picture = SplashPicture();
  Image1->setPixmap(QPixmap::fromImage(picture));
  Image1->setGeometry(0, 0, picture.width(), picture.height());

  // Siblings stack in the order they are created, so this label has to come after Image1 or the
  // picture would cover it.
  StatusLabel = new QLabel(this);
  StatusLabel->setObjectName(QStringLiteral("StatusLabel"));
  StatusLabel->setTextFormat(Qt::PlainText);
  StatusLabel->setFont(QFont(QStringLiteral("Tahoma")));
  StatusLabel->setAttribute(Qt::WA_TranslucentBackground);
  QPalette palette = StatusLabel->palette();
  palette.setColor(QPalette::WindowText, Qt::white);
  StatusLabel->setPalette(palette);
  StatusLabel->setGeometry(6, 89, kWidth - 12, 18);

  Label1 = new QLabel(QStringLiteral("Magazine Name Special Version"), this);
  Label1->setObjectName(QStringLiteral("Label1"));
  Label1->hide();

  SplashForm = this;
  FormCreate();
}

TSplashForm::~TSplashForm() { FormDestroy(); }

void TSplashForm::FormDestroy() {
  // A newer splash window may have taken over the pointer; destroying the older one must not clear
  // it.
  if (SplashForm == this) SplashForm = nullptr;
}

QString TSplashForm::BandFileName(const QString& dataFolder) {
  // QDir takes an empty path as the current directory, so without this test the file would land
  // wherever the program was started.
  return dataFolder.isEmpty() ? QString() : QDir(dataFolder).filePath(QStringLiteral("spl.dat"));
}

void TSplashForm::FormCreate() {
  const QString fileName = BandFileName(dataFolder_);
  bandWritten_ = !fileName.isEmpty() && WriteBand(fileName, MakeBand(SplashPicture()));
}

QImage TSplashForm::SplashPicture() {
  QImage image(kWidth, kHeight, QImage::Format_RGB32);
  QPainter p(&image);
  p.setRenderHint(QPainter::Antialiasing);
  QLinearGradient sky(0, 0, 0, kHeight);
  sky.setColorAt(0, QColor(0x10, 0x24, 0x48));
  sky.setColorAt(1, QColor(0x04, 0x08, 0x14));
  p.fillRect(image.rect(), sky);
  // A few sound waves across the picture.
  for (int band = 0; band < 5; ++band) {
    QPainterPath wave;
    for (int x = 0; x <= kWidth; x += 4) {
      // Each wave lies 9 pixels lower, is flatter and is longer than the one before: band 0 swings
      // between 38 and 82, band 4 between 86 and 106. All five therefore stay inside the top 112
      // rows that MakeBand cuts out.
      const double y = 60 + band * 9 + std::sin(x / (30.0 + band * 7)) * (22 - band * 3);
      x == 0 ? wave.moveTo(x, y) : wave.lineTo(x, y);
    }
    p.setPen(QPen(QColor(0x40 + band * 30, 0x90 + band * 20, 0xff, 160), 2));
    p.drawPath(wave);
  }
  QFont title(QStringLiteral("Tahoma"), 40, QFont::Bold);
  p.setFont(title);
  p.setPen(Qt::white);
  p.drawText(QRect(0, 150, kWidth, 70), Qt::AlignCenter, QStringLiteral("Vantor2"));
  QFont small(QStringLiteral("Tahoma"), 9);
  p.setFont(small);
  p.setPen(QColor(0xb0, 0xc0, 0xe0));
  p.drawText(QRect(0, 225, kWidth, 20), Qt::AlignCenter, QStringLiteral("Music library and tag editor"));
  return image;
}

QImage TSplashForm::MakeBand(const QImage& picture) {
  QImage band = picture.copy(0, 0, kWidth, kBandHeight).convertToFormat(QImage::Format_RGB32);
  QPainter p(&band);
  QFont font(QStringLiteral("Tahoma"));
  font.setBold(true);
  p.setFont(font);
  const QString slogan = QStringLiteral("Audio Management Made Easy");
  const QFontMetrics metrics(font);
  // The box is measured from the same font that draws the slogan, so the black ground fits the
  // text; it has to be filled before the text is drawn.
  const QRect textRect(4, 90, metrics.horizontalAdvance(slogan), metrics.height());
  p.fillRect(textRect, Qt::black);
  p.setPen(Qt::white);
  p.drawText(textRect, Qt::AlignLeft | Qt::AlignTop, slogan);
  return band;
}

bool TSplashForm::WriteBand(const QString& fileName, const QImage& band) {
  // The bitmap is encoded in memory first, so a failed encoding returns before the file on disk is
  // touched.
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  // An opaque 32-bit picture is written with 24 bits per pixel.
  if (!band.convertToFormat(QImage::Format_RGB32).save(&buffer, "BMP")) return false;
  // A link placed where the band goes is replaced, never written through.
  return platform::safeReplaceFile(fileName, bytes);
}
