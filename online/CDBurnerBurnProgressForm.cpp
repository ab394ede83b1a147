/*
 * Drives one burn from its start to its closing message. Start hands the slow preparation to
 * another thread, Started takes over the running burn and starts the timer, each timeout polls the
 * burn into the bars, and WriteDone ends it. Burning() is true while preparing_ is set or burn_ is
 * held, and that state blocks Escape, the close box and a late Abort. ended_ and outcome_ keep the
 * result for a window that is shown only after the end.
 */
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
#include "core/OffThreadWork.h"
#include "core/UserInterface.h"
#include "online/CDBurnerWidgets.h"
#include "platform/dialogs.h"

using CDBurnerWidgets::named;
using CDBurnerWidgets::taggedLabel;
using platform::burner::BurnState;

namespace {

constexpr int PollMilliseconds = 500;
// The burn bar counts sectors because its range is an int: 4,700,000,000 bytes would not fit,
// whereas the same amount is 2,294,921 whole sectors.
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

// Values below 0 become 0 and values above INT_MAX become INT_MAX, so the cast cannot wrap round
// to a wrong sign.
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
  // StyleLabels reads the tags that taggedLabel has set, so it runs after the labels have been
  // added to the window.
  Interface->StyleLabels(this);
  Interface->Release();

  BurnTimer = new QTimer(this);
  BurnTimer->setObjectName(QStringLiteral("BurnTimer"));
  BurnTimer->setInterval(PollMilliseconds);
  connect(BurnTimer, &QTimer::timeout, this, &TCDB_BurnProgressForm::BurnTimerTimer);
  connect(AbortButton, &QPushButton::clicked, this, &TCDB_BurnProgressForm::AbortButtonClick);
}

TCDB_BurnProgressForm::~TCDB_BurnProgressForm() = default;

void TCDB_BurnProgressForm::Start(const platform::burner::BurnOptions& Options) {
  simulated_ = Options.Simulate;
  SpeedLabel->setText(Options.SpeedFactor > 0 ? QStringLiteral("%1x").arg(Options.SpeedFactor) : QStringLiteral("Max"));
  // Building the image walks every file of the selection, and the drive may be slow to
  // answer: that runs off the window's thread, which shows the window meanwhile.
  ProgressLabel->setText(QStringLiteral("Preparing the disc image..."));
  AbortButton->setEnabled(true);
  // A range of 0 to 0 makes the bar a busy indicator, as the image's size is not known yet;
  // Started sets the real range.
  BurnProgressBar->setRange(0, 0);
  // The outcome counts as failed until a poll reports otherwise, and preparing_ is set before the
  // work is handed over, so the window cannot be closed in between.
  outcome_ = BurnState::Failed;
  preparing_ = true;
  abortAsked_ = false;
  ended_ = false;
  struct TStart {
    std::shared_ptr<platform::burner::Burn> Burn;
    QString Error;
  };
  // The shared pointer is captured by the work and handed on in its result, which keeps the burn
  // alive across the change of threads.
  auto Burn = std::make_shared<platform::burner::Burn>();
  RunOffThread<TStart>(
      this,
      [Burn, Options]() {
        QString Error;
        // A failed start returns an empty pointer with the error text; Started tells the two cases
        // apart by the pointer.
        return Burn->Start(Options, Error) ? TStart{Burn, {}} : TStart{{}, Error};
      },
      [this](const TStart& Result) { Started(Result.Burn, Result.Error); });
}

void TCDB_BurnProgressForm::Started(const std::shared_ptr<platform::burner::Burn>& Burn, const QString& Error) {
  // From here burn_ alone decides whether Burning() is true, so after a failed start the window
  // may close.
  preparing_ = false;
  if (!Burn) {
    outcome_ = BurnState::Failed;
    ended_ = true;
    message(QStringLiteral("Error while burning CD!\n\n") + Error, platform::MsgType::Error);
    QDialog::reject();
    return;
  }
  burn_ = Burn;
  ProgressLabel->setText(QStringLiteral("Burning files..."));
  BurnProgressBar->setRange(0, clampedInt(burn_->ImageSize() / SectorBytes));
  BurnProgressBar->setValue(0);
  BurnTimer->start();
  // An Abort clicked during the preparation could only set the flag. The click is repeated now
  // that burn_ is set, and the timer already runs, so the end of the aborted burn is noticed by a
  // poll.
  if (abortAsked_) AbortButtonClick();
}

void TCDB_BurnProgressForm::BurnTimerTimer() {
  if (!burn_) return;
  const platform::burner::BurnStatus Status = burn_->Poll();
  // QProgressBar ignores a value outside its range, so a count past the maximum is cut to it
  // instead of leaving the bar where it was.
  BurnProgressBar->setValue(qMin(clampedInt(Status.BytesWritten / SectorBytes), BurnProgressBar->maximum()));
  FileCacheProgressBar->setValue(Status.CacheFill);
  // The range comes before the value: a fill level above the old maximum would otherwise be
  // ignored.
  BufferProgressProgressBar->setRange(0, clampedInt(Status.BufferCapacity));
  BufferProgressProgressBar->setValue(clampedInt(Status.BufferUsed));
  if (Status.State == BurnState::Closing) ProgressLabel->setText(QStringLiteral("Closing Track..."));
  if (Status.Finished()) WriteDone(Status);
}

void TCDB_BurnProgressForm::WriteDone(const platform::burner::BurnStatus& Status) {
  // The timer is stopped and the burn released before a message appears, so no poll comes in while
  // it is open and Burning() is already false. Status is the local result of the caller's poll and
  // does not depend on burn_.
  BurnTimer->stop();
  burn_.reset();
  outcome_ = Status.State;
  ended_ = true;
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

// Only asks for the end. The window stays open until a poll reports the burn as finished and
// WriteDone closes it; the disabled button prevents a second request.
void TCDB_BurnProgressForm::AbortButtonClick() {
  if (!Burning()) return;
  AbortButton->setEnabled(false);
  ProgressLabel->setText(QStringLiteral("Aborting..."));
  // A burn still starting is aborted once it has started.
  abortAsked_ = true;
  if (burn_) burn_->Abort();
}

// Escape and the close box do nothing while the burn starts or runs: Abort ends it.
void TCDB_BurnProgressForm::reject() {
  if (!Burning()) QDialog::reject();
}

void TCDB_BurnProgressForm::showEvent(QShowEvent* Event) {
  QDialog::showEvent(Event);
  // The close is queued so that it runs from the event loop once the showing is over, not in the
  // middle of it. done is given the result that accept or reject would have set.
  if (ended_)
    QMetaObject::invokeMethod(
        this, [this] { done(outcome_ == BurnState::Done ? QDialog::Accepted : QDialog::Rejected); },
        Qt::QueuedConnection);
}

void TCDB_BurnProgressForm::closeEvent(QCloseEvent* Event) {
  if (Burning())
    Event->ignore();
  else
    QDialog::closeEvent(Event);
}
