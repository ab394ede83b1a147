#pragma once
// The borderless picture shown while the program starts. Its status line tells what the
// start-up is doing. On creation it also saves the top band of its picture, with the
// slogan written on it, as "spl.dat" in the data folder, for the about box to animate.

#include <QImage>
#include <QString>
#include <QWidget>

class QLabel;

class TSplashForm : public QWidget {
  Q_OBJECT
 public:
  static constexpr int kWidth = 400;
  static constexpr int kHeight = 300;
  static constexpr int kBandHeight = 112;

  // `dataFolder` is the program's data folder; an empty one means there is none to write to.
  explicit TSplashForm(const QString& dataFolder, QWidget* parent = nullptr);
  ~TSplashForm() override;

  QLabel* Image1;
  QLabel* StatusLabel;
  QLabel* Label1;

  // Whether this start managed to write "spl.dat"; a failure is not fatal.
  bool BandWritten() const { return bandWritten_; }

  static QString BandFileName(const QString& dataFolder);
  // The splash picture itself.
  static QImage SplashPicture();
  // The top band of `picture`, with the slogan written on it.
  static QImage MakeBand(const QImage& picture);
  // Saves `band` as a 24-bit bitmap file; false when it cannot be written.
  static bool WriteBand(const QString& fileName, const QImage& band);

 private:
  void FormCreate();
  void FormDestroy();

  QString dataFolder_;
  bool bandWritten_ = false;
};

// The one splash window while it is shown, else nullptr.
extern TSplashForm* SplashForm;
