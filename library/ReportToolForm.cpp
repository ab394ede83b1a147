/*
 * Keeps a report window waiting while a build runs. A TReportRun locks the controls and opens the
 * progress window when it is made, and its destructor undoes both. The step functions it hands out
 * show progress and return false once stopRequested_ is set, by reject or by the progress window's
 * cancel.
 */
#include "library/ReportToolForm.h"

#include <QGuiApplication>
#include <QWindow>

#include "core/GeneralDataModule.h"
#include "core/ProgressFormUnitEx.h"
#include "core/ProgressKinds.h"

TReportToolForm::TReportToolForm(QWidget* AOwner) : TToolBaseForm(AOwner) {}

void TReportToolForm::AddReportContent(QWidget* Content) {
  content_ = Content;
  AddToolContent(Content);
}

void TReportToolForm::SetControlsEnabled(bool Enabled) {
  if (content_) content_->setEnabled(Enabled);
  SetBottomEnabled(Enabled);
}

// During a build only the flag is set: the next step returns false, and the window stays open
// until it is closed again.
void TReportToolForm::reject() {
  if (building_) {
    stopRequested_ = true;
    return;
  }
  TToolBaseForm::reject();
}

TReportToolForm::TReportRun::TReportRun(TReportToolForm& Form) : form_(Form), module_(Form.ProgressModule) {
  form_.building_ = true;
  form_.stopRequested_ = false;
  form_.SetControlsEnabled(false);
  QGuiApplication::setOverrideCursor(Qt::BusyCursor);
  if (!module_) return;
  module_->OpenProgress(ProgressKind::CreatingReport, true);
  // The report window is modal and blocks every other window; the progress window is made
  // its own, so that its Cancel can be pressed.
  if (ProgressFormEx && ProgressFormEx->windowHandle() && form_.windowHandle())
    ProgressFormEx->windowHandle()->setTransientParent(form_.windowHandle());
}

TReportToolForm::TReportRun::~TReportRun() {
  if (module_) module_->CloseProgress();
  QGuiApplication::restoreOverrideCursor();
  form_.SetControlsEnabled(true);
  form_.building_ = false;
}

// The returned function holds a pointer to this run, so it must not be called after the run is
// gone.
TReportStep TReportToolForm::TReportRun::Stage(const QString& Text, const QString& CounterFormat) {
  return [this, Text, CounterFormat](int Done, int Total) {
    // A Total of 0 still gives the bar a length of 1.
    if (module_) {
      // The bar stands at Done of Total.
      module_->StartProgress(qMax(1, Total), Done, QString());
      module_->UpdateProgress(Done, Text);
      module_->SetProgressCounterText(CounterFormat.arg(Done).arg(Total));
      if (module_->IsProgressCancelled()) form_.stopRequested_ = true;
    }
    return !form_.stopRequested_;
  };
}

bool TReportToolForm::TReportRun::Stopped() const { return form_.stopRequested_; }
