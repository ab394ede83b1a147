/*
 * Shows the program's title, credits and version, and animates a magnifying lens that wanders over
 * a picture strip along the top. FormCreate gets the strip from a bitmap file or builds it from
 * the splash picture, then starts the timer. Each tick computes the lens from the frame number,
 * distorts working_ in place, hands the result to drawing_ for paintEvent and resets working_ from
 * the untouched source_. The pixel code reads and writes whole 32-bit pixels, so the images must
 * stay in a 32-bit format.
 */
#include "mainwindow/AboutForm.h"

#include <QFile>
#include <QFrame>
#include <QGuiApplication>
#include <QPainter>
#include <QPushButton>
#include <QScreen>
#include <QTextBrowser>
#include <QTimer>
#include <cmath>

#include "controls/ScreenFit.h"
#include "core/ProgramVersion.h"
#include "mainwindow/SplashForm.h"
#include "platform/dialogs.h"

TAboutForm* AboutForm = nullptr;

namespace {

constexpr int kClientHeight = 378;
// About sixty frames a second; the lens moves by frame count, not by clock.
constexpr int kFrameMs = 16;

const char* const kCreditsPage =
    "<html><body style=\"font-family: Tahoma; font-size: 9pt\">"
    "<h3>Vantor2</h3>"
    "<p>Music library manager and audio-file tag editor.</p>"
    "<p><b>Thanks</b><br>To everyone who sent in reports, ideas, translations and templates, "
    "and to the authors of the libraries the program is built on.</p>"
    "</body></html>";

// In a 32-bit RGB pixel shift 0 gives blue, 8 green and 16 red.
inline int channel(quint32 pixel, int shift) { return int((pixel >> shift) & 0xff); }

}  // namespace

TAboutForm::TAboutForm(const QString& dataFolder, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint), dataFolder_(dataFolder) {
  setObjectName(QStringLiteral("AboutForm"));
  setFixedSize(kStripWidth, kClientHeight);
  TScreenFit::Install(this);

  WebBrowser1 = new QTextBrowser(this);
  WebBrowser1->setObjectName(QStringLiteral("WebBrowser1"));
  WebBrowser1->setGeometry(0, kStripHeight, kStripWidth, 201);
  WebBrowser1->setOpenLinks(false);

  Bevel1 = new QFrame(this);
  Bevel1->setObjectName(QStringLiteral("Bevel1"));
  Bevel1->setFrameShape(QFrame::HLine);
  Bevel1->setFrameShadow(QFrame::Sunken);
  Bevel1->setGeometry(8, 321, kStripWidth - 16, 2);

  Button1 = new QPushButton(QStringLiteral("System Info"), this);
  Button1->setObjectName(QStringLiteral("Button1"));
  Button1->setGeometry(8, 337, 90, 25);
  // Otherwise this button would take the Enter key while it has the focus; now Enter means OK.
  Button1->setAutoDefault(false);
  connect(Button1, &QPushButton::clicked, this, &TAboutForm::Button1Click);

  OKButton = new QPushButton(QStringLiteral("OK"), this);
  OKButton->setObjectName(QStringLiteral("OKButton"));
  OKButton->setGeometry(kStripWidth - 83, 337, 75, 25);
  OKButton->setDefault(true);  // Escape closes the dialog as well
  connect(OKButton, &QPushButton::clicked, this, &QDialog::accept);

  Timer1 = new QTimer(this);
  Timer1->setObjectName(QStringLiteral("Timer1"));
  Timer1->setInterval(kFrameMs);
  connect(Timer1, &QTimer::timeout, this, &TAboutForm::Timer1Timer);

  // There may be no screen, and then the window system places the dialog.
  if (QScreen* screen = QGuiApplication::primaryScreen())
    move(screen->availableGeometry().center() - rect().center());
  AboutForm = this;
  FormCreate();
}

TAboutForm::~TAboutForm() { FormDestroy(); }

void TAboutForm::FormCreate() {
  setWindowTitle(QStringLiteral("About Vantor2") + QStringLiteral(" - ") + ProgramVersionCaption());
  WebBrowser1->setHtml(QString::fromUtf8(kCreditsPage));
  if (!LoadBand(TSplashForm::BandFileName(dataFolder_))) {
    usedFallback_ = true;
    source_ = TSplashForm::MakeBand(TSplashForm::SplashPicture());
  }
  // Both copies are filled before the first tick, so an early paint shows the plain strip. QImage
  // shares the pixels until one copy is written to.
  working_ = source_;
  drawing_ = source_;
  Timer1->start();
}

// Accepts only a BMP of exactly the strip's size; on failure source_ is left as it was and the
// caller builds the strip instead.
bool TAboutForm::LoadBand(const QString& fileName) {
  if (fileName.isEmpty() || !QFile::exists(fileName)) return false;
  QImage band;
  if (!band.load(fileName, "BMP") || band.width() != kStripWidth || band.height() != kStripHeight) return false;
  source_ = band.convertToFormat(QImage::Format_RGB32);
  return true;
}

void TAboutForm::FormDestroy() {
  Timer1->stop();
  if (AboutForm == this) AboutForm = nullptr;
}

// Each frame advances t by half a degree. Frame 0 gives x 200, y 106, opacity 243 and zoom 3000;
// frame 180 gives 200, 7, 193 and 1293. Opacity stays within 143 to 243 and zoom within 1000 to
// 3000. The whole path repeats after 2880 frames, about 46 seconds at 16 ms each.
TAboutForm::LensFrame TAboutForm::FrameParameters(int frame) {
  const double t = frame * M_PI / 360.0;
  LensFrame f;
  f.x = int(std::lround(std::cos(t) * std::sin(2 * t) * 180 + 200));
  f.y = int(std::lround(std::sin(1.25 * t) + std::cos(2 * t) * 50 + 56));
  f.opacity = int(std::lround(std::cos(t) * 50)) + 193;
  f.zoom = int(std::lround(std::cos(1.5 * t) * 1000)) + 2000;
  return f;
}

// Coordinates are 16.16 fixed point: the high part picks the pixel, the low 16 bits weigh it
// against its right and lower neighbours. Indexes are clamped, so the last row and column act as
// their own neighbours. The weights add up to slightly less than 65536, so no channel can
// overflow; on an exact pixel a channel of 255 comes out as 254. The top byte of the result stays
// zero.
quint32 TAboutForm::SampleBilinear(const QImage& picture, qint64 x, qint64 y) {
  const int w = picture.width(), h = picture.height();
  const int x0 = int(qBound(qint64(0), x >> 16, qint64(w - 1)));
  const int y0 = int(qBound(qint64(0), y >> 16, qint64(h - 1)));
  const int x1 = qMin(x0 + 1, w - 1);
  const int y1 = qMin(y0 + 1, h - 1);
  const quint64 fx = quint64(x) & 0xffff, fy = quint64(y) & 0xffff;
  const quint64 w00 = ((65535 - fx) * (65535 - fy)) >> 16;
  const quint64 w10 = (fx * (65535 - fy)) >> 16;
  const quint64 w01 = ((65535 - fx) * fy) >> 16;
  const quint64 w11 = (fx * fy) >> 16;
  const auto* row0 = reinterpret_cast<const quint32*>(picture.constScanLine(y0));
  const auto* row1 = reinterpret_cast<const quint32*>(picture.constScanLine(y1));
  const quint32 p00 = row0[x0], p10 = row0[x1], p01 = row1[x0], p11 = row1[x1];
  quint32 result = 0;
  for (int shift = 0; shift <= 16; shift += 8) {
    const quint64 sum = w00 * channel(p00, shift) + w10 * channel(p10, shift) + w01 * channel(p01, shift) +
                        w11 * channel(p11, shift);
    result |= quint32((sum >> 16) & 0xff) << shift;
  }
  return result;
}

// Mixes q over p and keeps p's top byte. With p 100, q 200 and opacity 193 a channel becomes 24 +
// 150 = 174. The weights add up to 255/256, so the mix darkens a little.
quint32 TAboutForm::BlendPixel(quint32 p, quint32 q, int opacity) {
  quint32 result = p & 0xff000000u;
  for (int shift = 0; shift <= 16; shift += 8) {
    const int value = (((255 - opacity) * channel(p, shift)) >> 8) + channel(q, shift) * opacity / 256;
    result |= quint32(qBound(0, value, 255)) << shift;
  }
  return result;
}

// Moves the source position by less than a pixel for each target pixel, which enlarges the picture
// around the centre. At zoom 3000 the step is 62536, so a pixel 100 columns away is sampled about
// 95.4 columns from the centre.
void TAboutForm::RenderLens(QImage& working, int centreX, int centreY, int zoom, int opacity) {
  if (working.isNull() || working.depth() != 32) return;
  const int w = working.width(), h = working.height();
  const int cx = qBound(0, centreX, w - 1), cy = qBound(0, centreY, h - 1);
  const qint64 step = 65536 - zoom;
  // Works outwards from the centre in the image it also reads. Samples lie nearer the centre than
  // their target, so they partly come from pixels already drawn in this frame and the blending
  // builds up with distance. Another order or a separate source image would change the look.
  auto renderRow = [&](int row, qint64 sourceY) {
    auto* line = reinterpret_cast<quint32*>(working.scanLine(row));
    qint64 sourceX = qint64(cx) << 16;
    for (int col = cx; col >= 0; --col, sourceX -= step)
      line[col] = BlendPixel(line[col], SampleBilinear(working, sourceX, sourceY), opacity);
    sourceX = qint64(cx + 1) << 16;
    for (int col = cx + 1; col < w; ++col, sourceX += step)
      line[col] = BlendPixel(line[col], SampleBilinear(working, sourceX, sourceY), opacity);
  };
  qint64 sourceY = qint64(cy) << 16;
  for (int row = cy; row >= 0; --row, sourceY -= step) renderRow(row, sourceY);
  sourceY = qint64(cy + 1) << 16;
  for (int row = cy + 1; row < h; ++row, sourceY += step) renderRow(row, sourceY);
}

void TAboutForm::Timer1Timer() {
  const LensFrame f = FrameParameters(frame_);
  ++frame_;
  RenderLens(working_, f.x, f.y, f.zoom, f.opacity);
  // Painting happens later, from the event loop, so the finished frame has to be kept apart before
  // working_ is reset.
  drawing_ = working_;
  update(0, 0, kStripWidth, kStripHeight);
  // Starting from the plain strip each time keeps the distortion from piling up from frame to
  // frame.
  working_ = source_;
}

void TAboutForm::paintEvent(QPaintEvent* event) {
  QDialog::paintEvent(event);
  QPainter p(this);
  p.drawImage(0, 0, drawing_);
}

QString TAboutForm::VersionText(const QString& version) {
  const QStringList parts = version.split(QLatin1Char('.'));
  int numbers[4] = {0, 0, 0, 0};
  for (int i = 0; i < 4 && i < parts.size(); ++i) numbers[i] = parts[i].toInt();
  return QStringLiteral("Vantor² version: %1.%2.%3.%4").arg(numbers[0]).arg(numbers[1]).arg(numbers[2]).arg(numbers[3]);
}

void TAboutForm::Button1Click() {
  platform::dialogs().ShowMessage(VersionText(ProgramVersion()));
}
