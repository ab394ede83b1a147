// The action data module's command that opens the add-audio-CD assistant.

#include <QDialog>

#include "core/RegVantor.h"
#include "core/StandardDatabaseDataModuleUnit.h"
#include "library/AddAudioCDBaseFormUnit.h"
#include "mainwindow/ActionDataModuleUnit.h"
#include "platform/cdio_disc.h"
#include "platform/dialogs.h"
#include "platform/registry.h"

void TActionDataModule::actAddCDAssistantExecute() {
  if (!MainForm) return;
  MainForm->ClearOutlookSelection();
  QString drive;
  try {
    TRegVantor settings;
    // A settings error is swallowed and leaves the drive empty, just as when no drive was chosen,
    // so both cases fall back to the standard module's drive.
    drive = settings.GetCDAudioDrive();
  } catch (const platform::RegistryError&) {
  }
  // No drive chosen yet: the one the standard data module plays audio CDs from.
  if (drive.isEmpty())
    if (TStandardDatabaseDataModule* standard = MainForm->GetStandardDataModule()) drive = standard->CDAudioDrive;
  // The drive can still be empty here, when neither source named one. Testing before the assistant
  // is built means that a missing disc costs only this message.
  if (!platform::cdio_detail::DriveHasDisc(drive)) {
    platform::dialogs().MessageDlg(
        QStringLiteral("There is no Audio-CD inserted into drive %1.\r\rWhen adding Audio-CDs, you must have the "
                       "Audio CD\rinserted into the drive, so that Vantor2 can\rcan scan the disc for its contents")
            .arg(drive),
        platform::MsgType::Information, platform::MsgButton::OK);
    return;
  }
  TAddAudioCDBaseForm assistant(OwnerWidget(), MainForm->GetVantorDataModule(), drive, MainForm->GetCapitalizer());
  // The constructor returns no result, so its failure is asked for afterwards; the command then
  // ends without a message of its own.
  if (assistant.ReadFailed()) return;
  assistant.SetLibraryID(MainForm->GetSelectedLibraryID());
  if (RunToolShowingErrors(assistant) == QDialog::Accepted) MainForm->RefreshDatabaseView();
}
