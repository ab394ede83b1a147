/*
 * Builds the question from the shared refusal text plus what each button does, shows it, and turns
 * the button pressed into the editor's next step.
 */
#include "core/ChangedFileRefusal.h"

#include "tags/media_file.h"

QString ChangedFileQuestionText(const QString& FileName) {
  return SaveRefusedAsChangedText(FileName) +
         QStringLiteral("\r\n\r\nYes loads it again and puts the fields you changed on what the other program saved. "
                        "No leaves it as the other program saved it, without your changes. Cancel goes back to the "
                        "editor with your changes kept.");
}

TChangedFileChoice AskAboutChangedFile(const QString& FileName) {
  switch (platform::dialogs().MessageDlg(ChangedFileQuestionText(FileName), platform::MsgType::Confirmation,
                                         platform::Yes | platform::No | platform::Cancel)) {
    case platform::Yes:
      return TChangedFileChoice::LoadAgain;
    case platform::No:
      return TChangedFileChoice::Leave;
    // Cancel and any answer other than Yes or No end here, so only an explicit No drops the user's
    // changes.
    default:
      return TChangedFileChoice::Stay;
  }
}
