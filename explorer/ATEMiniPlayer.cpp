/*
 * Toggles a mini player window for an editor window and passes play, pause and stop on to the
 * standard data module. The form is made on first use and afterwards just shown or hidden, and the
 * check mark of its action is set from what is visible. Without a main window or its data module
 * no form is made, and play, pause and stop do nothing.
 */
#include "explorer/ATEMiniPlayer.h"

#include <QAction>
#include <QWidget>

#include "core/MiniPlayerFormUnit.h"
#include "core/StandardDatabaseDataModuleUnit.h"
#include "core/VantorInterfaceUnit.h"

TATEMiniPlayer::TATEMiniPlayer(QWidget* Window, IMiniPlayerHost& Host, IMainForm* MainForm)
    : QObject(Window), window_(Window), host_(Host), mainForm_(MainForm) {
  setObjectName(QStringLiteral("ATEMiniPlayer"));
  auto make = [this](const char* Name, const QString& Caption, void (TATEMiniPlayer::*Slot)()) {
    auto* Action = new QAction(Caption, this);
    Action->setObjectName(QLatin1String(Name));
    connect(Action, &QAction::triggered, this, Slot);
    return Action;
  };
  actMiniPlayer = make("actMiniPlayer", QStringLiteral("Mini Player"), &TATEMiniPlayer::actMiniPlayerExecute);
  actMiniPlayer->setCheckable(true);
  actMiniPlayer->setToolTip(QStringLiteral("Show or hide the mini player"));
  actPlayFile = make("actPlayFile", QStringLiteral("Play"), &TATEMiniPlayer::actPlayFileExecute);
  actPause = make("actPause", QStringLiteral("Pause"), &TATEMiniPlayer::actPauseExecute);
  actStop = make("actStop", QStringLiteral("Stop"), &TATEMiniPlayer::actStopExecute);
}

// The window may have destroyed the form already; the QPointer is then null and the delete has no
// effect.
TATEMiniPlayer::~TATEMiniPlayer() { delete form_; }

bool TATEMiniPlayer::Shown() const { return form_ && form_->isVisible(); }

void TATEMiniPlayer::actMiniPlayerExecute() {
  if (!form_) {
    // The mini player plays through the standard data module's player.
    if (!mainForm_ || !mainForm_->GetStandardDataModule()) {
      // The click has checked the button before this slot runs, so the mark is taken back.
      actMiniPlayer->setChecked(false);
      return;
    }
    form_ = new TMiniPlayerForm(window_, host_, *mainForm_);
  }
  form_->ToggleBelow(*window_);
  // Read from the form, not left to the click, because ShowAndPlay also comes here without one.
  actMiniPlayer->setChecked(form_->isVisible());
}

// The action is a toggle, so it is run only while the form is hidden; the second check covers the
// case where no form could be made.
void TATEMiniPlayer::ShowAndPlay() {
  if (!Shown()) actMiniPlayerExecute();
  if (Shown()) form_->actPlayExecute();
}

void TATEMiniPlayer::actPlayFileExecute() {
  TStandardDatabaseDataModule* Module = mainForm_ ? mainForm_->GetStandardDataModule() : nullptr;
  const QString FileName = host_.GetPlayFileName();
  if (Module && !FileName.isEmpty()) Module->PlayFile(FileName, false);
}

void TATEMiniPlayer::actPauseExecute() {
  if (TStandardDatabaseDataModule* Module = mainForm_ ? mainForm_->GetStandardDataModule() : nullptr)
    Module->actPauseExecute();
}

void TATEMiniPlayer::actStopExecute() {
  if (TStandardDatabaseDataModule* Module = mainForm_ ? mainForm_->GetStandardDataModule() : nullptr)
    Module->actStopExecute();
}
