#pragma once
// What the report windows share while they build a report: the shared progress window
// ("Creating report", with Cancel) for as long as the build lasts, each stage counted, and
// the window's controls waiting meanwhile. The progress window's Cancel, or Escape and the
// close box of the report window, stop the build at its next step; events are handled at
// every step, so the windows stay alive. A stopped build writes nothing and claims nothing.

#include <QString>

#include "core/ToolBaseFormUnit.h"
#include "library/ReportPages.h"

class TGeneralDataModule;

class TReportToolForm : public TToolBaseForm {
  Q_OBJECT
 public:
  explicit TReportToolForm(QWidget* AOwner = nullptr);

  // Whose progress window a report is built under; none shows none (and is never
  // cancelled but by Escape or the close box).
  TGeneralDataModule* ProgressModule = nullptr;

  // A report is being built.
  bool Building() const { return building_; }

 protected:
  // One build, for as long as the object lives.
  class TReportRun {
   public:
    explicit TReportRun(TReportToolForm& Form);
    ~TReportRun();
    TReportRun(const TReportRun&) = delete;
    TReportRun& operator=(const TReportRun&) = delete;

    // The step of a stage named Text: shows how far it got (the counter as CounterFormat
    // with the done and total counts), and whether to go on.
    TReportStep Stage(const QString& Text, const QString& CounterFormat = QStringLiteral("Row %1 of %2"));
    // The user asked the build to stop.
    bool Stopped() const;

   private:
    TReportToolForm& form_;
    TGeneralDataModule* module_;
  };

  // Places the window's content (as AddToolContent does); it waits, with the bottom tool
  // bar's buttons, while a report is built.
  void AddReportContent(QWidget* Content);
  // Escape or the close box while a report is being built stop the build, not the window.
  void reject() override;

 private:
  void SetControlsEnabled(bool Enabled);

  QWidget* content_ = nullptr;
  bool building_ = false;
  bool stopRequested_ = false;
};
