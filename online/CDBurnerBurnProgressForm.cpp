#include "online/CDBurnerBurnProgressForm.h"

#include <QCloseEvent>
#include <climits>
#include <QFormLayout>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

#include "controls/ScreenFit.h"
#include "core/UserInterface.h"
#include "online/CDBurnerWidgets.h"
#include "platform/dialogs.h"

using CDBurnerWidgets::named;
using CDBurnerWidgets::taggedLabel;
using platform::burner::BurnState;

namespace {

constexpr int PollMilliseconds = 500;
constexpr qint64 SectorBytes = 2048;

void message(const QString& Text, platform::MsgType Type) {
  platform::dialogs().MessageDlg(Text, Type, platform::MsgButton::OK);
}

QProgressBar* bar(const char* Name, QWidget* Parent) {
  auto* Bar = named(new QProgressBar(Parent), Name);
  Bar->setRange(0, 100);
  Bar->setValue(0);
  return Bar;
}

int clampedInt(qint64 Value) { return static_cast<int>(qBound(qint64(0), Value, qint64(INT_MAX))); }

}  // namespace

TCDB_BurnProgressForm::TCDB_BurnProgressForm(QWidget* Parent) : QDialog(Parent) {
  setObjectName(QStringLiteral("CDB_BurnProgressForm"));
  setWindowTitle(QStringLiteral("Burn Progress"));
  setMinimumWidth(440);
  TScreenFit::Install(this);
  auto* Layout = new QVBoxLayout(this);
  Layout->addWidget(taggedLabel(QStringLiteral("Writing Data To The Disc"), TUserInterface::BoldTag, this));
  Layout->addWidget(taggedLabel(QStringLiteral("This operation might take a while, depending on your Hardware."),
                                TUserInterface::MessageTag, this));
  auto* Bars = new QFormLayout;
  BurnProgressBar = bar("BurnProgressBar", this);
  FileCacheProgressBar = bar("FileCacheProgressBar", this);
  BufferProgressProgressBar = bar("BufferProgressProgressBar", this);
  Bars->addRow(QStringLiteral("Burn progress"), BurnProgressBar);
  Bars->addRow(QStringLiteral("File cache"), FileCacheProgressBar);
  Bars->addRow(QStringLiteral("Buffer"), BufferProgressProgressBar);
  Layout->addLayout(Bars);
  auto* Status = new QHBoxLayout;
  ProgressLabel = named(new QLabel(QStringLiteral("Burning files..."), this), "ProgressLabel");
  SpeedLabel = named(new QLabel(this), "SpeedLabel");
  Status->addWidget(ProgressLabel, 1);
  Status->addWidget(SpeedLabel);
  Layout->addLayout(Status);
  AbortButton = named(new QPushButton(QStringLiteral("Abort"), this), "AbortButton");
  auto* Buttons = new QHBoxLayout;
  Buttons->addStretch(1);
  Buttons->addWidget(AbortButton);
  Layout->addLayout(Buttons);
  TUserInterface* Interface = TUserInterface::Create();
  Interface->StyleLabels(this);
  Interface->Release();

  BurnTimer = new QTimer(this);
  BurnTimer->setObjectName(QStringLiteral("BurnTimer"));
  BurnTimer->setInterval(PollMilliseconds);
  connect(BurnTimer, &QTimer::timeout, this, &TCDB_BurnProgressForm::BurnTimerTimer);
  connect(AbortButton, &QPushButton::clicked, this, &TCDB_BurnProgressForm::AbortButtonClick);
}

TCDB_BurnProgressForm::~TCDB_BurnProgressForm() = default;

bool TCDB_BurnProgressForm::Start(const platform::burner::BurnOptions& Options) {
  simulated_ = Options.Simulate;
  SpeedLabel->setText(Options.SpeedFactor > 0 ? QStringLiteral("%1x").arg(Options.SpeedFactor) : QStringLiteral("Max"));
  ProgressLabel->setText(QStringLiteral("Burning files..."));
  AbortButton->setEnabled(true);
  auto Burn = std::make_unique<platform::burner::Burn>();
  QString Error;
  if (!Burn->Start(Options, Error)) {
    outcome_ = BurnState::Failed;
    message(QStringLiteral("Error while burning CD!\n\n") + Error, platform::MsgType::Error);
    return false;
  }
  burn_ = std::move(Burn);
  BurnProgressBar->setRange(0, clampedInt(burn_->ImageSize() / SectorBytes));
  BurnProgressBar->setValue(0);
  BurnTimer->start();
  return true;
}

void TCDB_BurnProgressForm::BurnTimerTimer() {
  if (!burn_) return;
  const platform::burner::BurnStatus Status = burn_->Poll();
  BurnProgressBar->setValue(qMin(clampedInt(Status.BytesWritten / SectorBytes), BurnProgressBar->maximum()));
  FileCacheProgressBar->setValue(Status.CacheFill);
  BufferProgressProgressBar->setRange(0, clampedInt(Status.BufferCapacity));
  BufferProgressProgressBar->setValue(clampedInt(Status.BufferUsed));
  if (Status.State == BurnState::Closing) ProgressLabel->setText(QStringLiteral("Closing Track..."));
  if (Status.Finished()) WriteDone(Status);
}

void TCDB_BurnProgressForm::WriteDone(const platform::burner::BurnStatus& Status) {
  BurnTimer->stop();
  burn_.reset();
  outcome_ = Status.State;
  if (Status.State == BurnState::Done) {
    // The last poll may have come before the last bytes: a finished burn shows all of them.
    BurnProgressBar->setValue(BurnProgressBar->maximum());
    message(simulated_ ? QStringLiteral("Test burn done without errors! Nothing was written to the disc.")
                       : QStringLiteral("Burn done without errors!"),
            platform::MsgType::Information);
    accept();
  } else {
    message(QStringLiteral("BURN ERROR: ") + Status.Error, platform::MsgType::Error);
    QDialog::reject();
  }
}

void TCDB_BurnProgressForm::AbortButtonClick() {
  if (!burn_) return;
  AbortButton->setEnabled(false);
  ProgressLabel->setText(QStringLiteral("Aborting..."));
  burn_->Abort();
}

// Escape and the close box do nothing while the burn runs: Abort ends it.
void TCDB_BurnProgressForm::reject() {
  if (!burn_) QDialog::reject();
}

void TCDB_BurnProgressForm::closeEvent(QCloseEvent* Event) {
  if (burn_)
    Event->ignore();
  else
    QDialog::closeEvent(Event);
}
