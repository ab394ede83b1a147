#pragma once
// "Burn Progress": runs one burn and shows it. Start has the image built and the writing
// started off the window's thread, the window saying so meanwhile; the wizard shows the
// window modally at once. A burn that cannot start is reported ("Error while burning CD!"
// with why) and the window closes itself, rejected. BurnTimer polls
// the burn every 500 ms into the bars; when the burn has finished the outcome is shown
// ("Burn done without errors!", or "BURN ERROR: " with the reason, an abort included)
// and the window closes itself: accepted after a successful burn, rejected otherwise.
// While the burn runs the window cannot be closed; "Abort" cancels it.

#include <QDialog>
#include <memory>

#include "platform/burner.h"

class QLabel;
class QProgressBar;
class QPushButton;
class QTimer;

class TCDB_BurnProgressForm : public QDialog {
  Q_OBJECT
 public:
  explicit TCDB_BurnProgressForm(QWidget* Parent = nullptr);
  ~TCDB_BurnProgressForm() override;

  // Begins the burn's start; its end comes through the event loop. Abort meanwhile aborts
  // the burn as soon as it has started.
  void Start(const platform::burner::BurnOptions& Options);
  bool Burning() const { return burn_ != nullptr || preparing_; }
  // The last burn's end.
  platform::burner::BurnState Outcome() const { return outcome_; }

  void BurnTimerTimer();
  void AbortButtonClick();
  void reject() override;

  QProgressBar* BurnProgressBar;
  QProgressBar* FileCacheProgressBar;
  QProgressBar* BufferProgressProgressBar;
  QLabel* SpeedLabel;
  QLabel* ProgressLabel;
  QPushButton* AbortButton;
  QTimer* BurnTimer;

 protected:
  void closeEvent(QCloseEvent* Event) override;
  // A burn that ended (or could not start) before the window was shown closes it at once.
  void showEvent(QShowEvent* Event) override;

 private:
  void WriteDone(const platform::burner::BurnStatus& Status);
  // The start's end: the burn under way, or why it could not start.
  void Started(const std::shared_ptr<platform::burner::Burn>& Burn, const QString& Error);
  std::shared_ptr<platform::burner::Burn> burn_;
  bool preparing_ = false;
  bool abortAsked_ = false;
  bool ended_ = false;
  bool simulated_ = false;
  platform::burner::BurnState outcome_ = platform::burner::BurnState::Failed;
};
