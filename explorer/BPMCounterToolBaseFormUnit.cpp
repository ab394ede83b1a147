/*
 * Runs a tap-tempo dialog: each Beat goes to the counter and the resulting tempo text is copied
 * into the edit. While a count runs, a timer feeds the counter the current time and refreshes the
 * time and beat labels. The timer and the Stop and Clear actions follow the counter's running
 * state, so these handlers must change together. The caller reads the result from the edit, which
 * keeps its text when the count is stopped.
 */
#include "explorer/BPMCounterToolBaseFormUnit.h"

#include <QAction>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <QToolButton>

#include "explorer/FieldDialogButtons.h"

// Points at the first dialog alive; a second one leaves it alone.
TBPMCounterToolBaseForm* BPMCounterToolBaseForm = nullptr;

namespace {
const QString kNoTime = QStringLiteral("00:00");
}  // namespace

TBPMCounterToolBaseForm::TBPMCounterToolBaseForm(QWidget* AOwner) : TToolBaseForm(AOwner) {
  setObjectName(QStringLiteral("BPMCounterToolBaseForm"));
  setWindowTitle(QStringLiteral("Beats Per Minute Counter"));
  ToolNameLabel->setText(QStringLiteral("Beats Per Minute Counter"));

  auto* content = new QWidget(this);
  auto* grid = new QGridLayout(content);
  bpmEdit = new QLineEdit(content);
  bpmEdit->setObjectName(QStringLiteral("bpmEdit"));
  bpmEdit->setReadOnly(true);
  QFont big = bpmEdit->font();
  big.setPointSize(big.pointSize() * 2);
  bpmEdit->setFont(big);
  bpmEdit->setAlignment(Qt::AlignCenter);
  timeLabel = new QLabel(kNoTime, content);
  timeLabel->setObjectName(QStringLiteral("timeLabel"));
  beatsLabel = new QLabel(QStringLiteral("0"), content);
  beatsLabel->setObjectName(QStringLiteral("beatsLabel"));
  grid->addWidget(bpmEdit, 0, 0, 1, 3);
  grid->addWidget(new QLabel(QStringLiteral("Time:"), content), 1, 0);
  grid->addWidget(timeLabel, 1, 1);
  grid->addWidget(new QLabel(QStringLiteral("Beats:"), content), 2, 0);
  grid->addWidget(beatsLabel, 2, 1);

  const auto addAction = [&](QAction*& action, const char* name, const QString& caption, int column) {
    action = new QAction(caption, this);
    action->setObjectName(QLatin1String(name));
    auto* button = new QToolButton(content);
    // The button's name is the action's without its "act": "actBeat" gives "BeatButton".
    button->setObjectName(QLatin1String(name).mid(3) + QStringLiteral("Button"));
    button->setDefaultAction(action);
    button->setToolButtonStyle(Qt::ToolButtonTextOnly);
    button->setMinimumWidth(72);
    grid->addWidget(button, 3, column);
  };
  addAction(actBeat, "actBeat", QStringLiteral("&Beat"), 0);
  addAction(actStop, "actStop", QStringLiteral("&Stop"), 1);
  addAction(actClear, "actClear", QStringLiteral("&Clear"), 2);
  AddToolContent(content);

  Timer = new QTimer(this);
  Timer->setObjectName(QStringLiteral("Timer"));
  // This interval is the resolution of the measured time. If the second tap comes 490 ms after the
  // first and the last tick was at 450 ms, the tempo is 60000 * 1 / 450 = 133.33.
  Timer->setInterval(50);

  const TToolButtons buttons = AddFieldDialogButtons(this);
  OKButton = buttons.OK;
  CancelButton = buttons.Cancel;
  // Beat is pressed over and over: Enter must not close the dialog by its default button.
  OKButton->setAutoDefault(false);

  connect(actBeat, &QAction::triggered, this, &TBPMCounterToolBaseForm::actBeatExecute);
  connect(actStop, &QAction::triggered, this, &TBPMCounterToolBaseForm::actStopExecute);
  connect(actClear, &QAction::triggered, this, &TBPMCounterToolBaseForm::actClearExecute);
  connect(Timer, &QTimer::timeout, this, &TBPMCounterToolBaseForm::TimerTimer);
  FormShow();

  if (!BPMCounterToolBaseForm) BPMCounterToolBaseForm = this;
}

TBPMCounterToolBaseForm::~TBPMCounterToolBaseForm() {
  if (BPMCounterToolBaseForm == this) BPMCounterToolBaseForm = nullptr;
}

// The whole counter is replaced, so its taps and tempo are lost too; the timer, actions and labels
// are not touched.
void TBPMCounterToolBaseForm::SetClock(TBPMCounter::TClock Clock) { counter_ = TBPMCounter(std::move(Clock)); }

void TBPMCounterToolBaseForm::showEvent(QShowEvent* event) {
  TToolBaseForm::showEvent(event);
  FormShow();
}

// Runs from the constructor and at every show event, so a dialog shown again starts without the
// earlier tempo.
void TBPMCounterToolBaseForm::FormShow() {
  counter_.Stop();
  counter_.Clear();
  actStop->setEnabled(false);
  Timer->stop();
  actClear->setEnabled(true);
  bpmEdit->clear();
  timeLabel->setText(kNoTime);
  beatsLabel->setText(QStringLiteral("0"));
}

void TBPMCounterToolBaseForm::actBeatExecute() {
  if (!Timer->isActive()) Timer->start();
  // Read before Beat(), which sets the counter running; afterwards the first tap could not be told
  // from later ones.
  const bool starting = !counter_.Running();
  counter_.Beat();
  if (starting) {
    actStop->setEnabled(true);
    // Clearing zeroes the counter's start time without ending the count, so during a count the
    // next tick would measure from midnight.
    actClear->setEnabled(false);
  }
  // The first tap of a count computes no tempo, so after Stop without Clear the earlier tempo
  // stays shown until a later tap replaces it.
  bpmEdit->setText(counter_.TempoText());
}

void TBPMCounterToolBaseForm::actStopExecute() {
  counter_.Stop();
  actStop->setEnabled(false);
  Timer->stop();
  actClear->setEnabled(true);
}

void TBPMCounterToolBaseForm::actClearExecute() {
  counter_.Clear();
  bpmEdit->clear();
  timeLabel->setText(kNoTime);
  beatsLabel->setText(QStringLiteral("0"));
}

void TBPMCounterToolBaseForm::TimerTimer() {
  counter_.Tick();
  ShowCount();
}

// Called at ticks, not at taps: a new beat appears in the label with the next tick.
void TBPMCounterToolBaseForm::ShowCount() {
  timeLabel->setText(counter_.ElapsedText());
  beatsLabel->setText(QString::number(counter_.Beats()));
}

// "95.50" comes back as "095.50"; an empty edit gives the decimal separator alone.
QString TBPMCounterToolBaseForm::GetBPMText() const { return TBPMCounter::BPMText(bpmEdit->text()); }
