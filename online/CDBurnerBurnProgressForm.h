#pragma once
// "Burn Progress": runs one burn and shows it. Start builds the image and starts writing
// (or reports why it cannot); the wizard then shows the window modally. BurnTimer polls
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

  // False after "Error while burning CD!" when the burn cannot start.
  bool Start(const platform::burner::BurnOptions& Options);
  bool Burning() const { return burn_ != nullptr; }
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

 private:
  void WriteDone(const platform::burner::BurnStatus& Status);
  std::unique_ptr<platform::burner::Burn> burn_;
  bool simulated_ = false;
  platform::burner::BurnState outcome_ = platform::burner::BurnState::Failed;
};
