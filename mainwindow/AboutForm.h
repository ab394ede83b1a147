#pragma once
// The about box: the splash band under a moving lens, the credits page, and a button
// that shows the program's version.

#include <QDialog>
#include <QImage>
#include <QString>

class QFrame;
class QPushButton;
class QTextBrowser;
class QTimer;

class TAboutForm : public QDialog {
  Q_OBJECT
 public:
  static constexpr int kStripWidth = 400;
  static constexpr int kStripHeight = 112;

  explicit TAboutForm(const QString& dataFolder, QWidget* parent = nullptr);
  ~TAboutForm() override;

  QTextBrowser* WebBrowser1;
  QFrame* Bevel1;
  QPushButton* Button1;
  QPushButton* OKButton;
  QTimer* Timer1;

  // True when "spl.dat" was missing or not a 400 x 112 picture and the band was made anew.
  bool UsedFallbackBand() const { return usedFallback_; }
  const QImage& SourcePicture() const { return source_; }
  const QImage& DrawnPicture() const { return drawing_; }
  int FrameCounter() const { return frame_; }

  struct LensFrame {
    int x, y;     // lens centre
    int opacity;  // 0..255
    int zoom;     // 16.16 shrink of the source step
  };
  static LensFrame FrameParameters(int frame);
  // Renders the lens into `working` (32 bits per pixel), reading samples from the
  // picture as changed so far.
  static void RenderLens(QImage& working, int centreX, int centreY, int zoom, int opacity);
  // The picture at (x, y) given in 16.16 fixed point, weighted over four pixels.
  static quint32 SampleBilinear(const QImage& picture, qint64 x, qint64 y);
  // `q` laid over `p` with the given opacity; the top byte of `p` is kept.
  static quint32 BlendPixel(quint32 p, quint32 q, int opacity);
  // "Vantor² version: a.b.c.d" from a dotted version text; missing numbers count as 0.
  static QString VersionText(const QString& version);

 public slots:
  void Timer1Timer();
  void Button1Click();

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  void FormCreate();
  void FormDestroy();
  bool LoadBand(const QString& fileName);

  QString dataFolder_;
  QImage source_;
  QImage working_;
  QImage drawing_;
  int frame_ = 0;
  bool usedFallback_ = false;
};

// The about box while it exists, else nullptr.
extern TAboutForm* AboutForm;
