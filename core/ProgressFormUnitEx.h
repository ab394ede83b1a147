#pragma once
// The program's one progress window: a picture, a header and an explanatory text chosen
// by the kind of work, a file counter, the current file name, a bar, an optional Cancel
// button and a moving wave for work without a count. The general data module opens,
// updates and closes it; at most one exists at a time.

#include <QElapsedTimer>
#include <QString>
#include <QWidget>

class QFrame;
class QLabel;
class QProgressBar;
class QPushButton;
class TWavePanel;

class TProgressFormEx : public QWidget {
  Q_OBJECT
 public:
  // Geometry of the full layout (with the Cancel button).
  static constexpr int kWidth = 400;
  static constexpr int kFullHeight = 270;
  static constexpr int kWaveHeight = 30;

  TProgressFormEx(QObject* AOwner, int Kind);
  ~TProgressFormEx() override;

  void Start(int Max, int Step, const QString& CounterFormat);
  void Update(int Index, const QString& Text);
  // Shows at most one state per Interval milliseconds (0, the default: every update is
  // shown and painted at once). An update within the interval shows nothing; the first one
  // after it shows the latest state, the bar at its counter. For loops that let the window's events be
  // handled often, which paint it in between.
  void SetPaintInterval(int Milliseconds) { paintInterval_ = Milliseconds; }
  void SetCounterText(const QString& Text);
  // Shows a file name in FilenameLabel; one too long for the label loses its middle to
  // "…" (the folder it starts with and the file's own name stay), and the whole name is
  // the label's tool tip.
  void SetFileName(const QString& FileName);
  void SetMessage(const QString& Text);
  bool IsCancelled();
  // Whether Cancel was pressed, without handling pending events first.
  bool CancelPressed() const { return cancelled_; }

  int Kind() const { return kind_; }
  QString PictureName() const { return pictureName_; }
  bool Started() const { return started_; }
  int Step() const { return step_; }
  // True once the window was closed and is about to be freed.
  bool Closing() const { return closing_; }

  // Fills a counter format such as "File %d of %d" with its numbers. Only integer
  // conversions (optionally with width and precision) and "%%" are understood; any
  // other conversion, or one without a number left for it, stays as written, so a
  // format taken from elsewhere can never misread its arguments.
  static QString FormatCounter(const QString& format, int first, int second);

  // Components, named as in the window's design.
  QFrame* Panel1;
  QLabel* ProgressImage;
  QLabel* HeaderLabel;
  QLabel* LongLabel;
  QLabel* FileCounterLabel;
  QLabel* FilenameLabel;
  QFrame* Bevel1;
  QProgressBar* ProgressBar;
  QPushButton* CancelButton;
  TWavePanel* WavePanel;

 signals:
  // The user pressed Cancel; the main window passes this on to the audio-CD windows.
  void CancelNotify();
  // The window lost activation; it is shown again so that it stays in view.
  void Deactivated();

 public slots:
  void CancelButtonClick();

 protected:
  void closeEvent(QCloseEvent* event) override;
  void changeEvent(QEvent* event) override;

 private:
  void FormClose();
  void FormDeactivate();

  int kind_;
  QString pictureName_;
  QString counterFormat_;
  bool cancelled_ = false;
  bool started_ = false;
  bool closing_ = false;
  int step_ = 1;
  int paintInterval_ = 0;
  QElapsedTimer shown_;  // since the last state was shown
};

// The one open progress window, or nullptr. Its destruction empties it.
extern TProgressFormEx* ProgressFormEx;
