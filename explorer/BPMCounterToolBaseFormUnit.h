#pragma once
// "Beats Per Minute Counter": the user taps Beat along with the music and reads the
// tempo; on OK the caller puts GetBPMText into its tempo field.

#include "core/ToolBaseFormUnit.h"
#include "explorer/BPMCounter.h"

class QAction;
class QLabel;
class QLineEdit;
class QPushButton;
class QTimer;

class TBPMCounterToolBaseForm : public TToolBaseForm {
  Q_OBJECT
 public:
  explicit TBPMCounterToolBaseForm(QWidget* AOwner = nullptr);
  ~TBPMCounterToolBaseForm() override;

  // The tempo as the tempo field's "999,99" mask takes it (see TBPMCounter::BPMText).
  QString GetBPMText() const;
  // Replaces the clock of the count (tests feed tap times through it).
  void SetClock(TBPMCounter::TClock Clock);
  const TBPMCounter& Counter() const { return counter_; }

  QLineEdit* bpmEdit;
  QLabel* timeLabel;
  QLabel* beatsLabel;
  QTimer* Timer;
  QAction* actBeat;
  QAction* actStop;
  QAction* actClear;
  QPushButton* OKButton;
  QPushButton* CancelButton;

 public slots:
  void FormShow();
  void actBeatExecute();
  void actStopExecute();
  void actClearExecute();
  void TimerTimer();

 protected:
  void showEvent(QShowEvent* event) override;

 private:
  void ShowCount();

  TBPMCounter counter_;
};

// The dialog while its caller holds it; cleared when it is freed.
extern TBPMCounterToolBaseForm* BPMCounterToolBaseForm;
