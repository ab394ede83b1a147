#pragma once
// A save the editors refused because another program changed the file after its tag was
// read. The writers below the editors report such a refusal themselves, and the commit's
// result says so too; the editors put one question in place of those reports, naming the
// file and offering what the user can do about it: load the file again with the fields
// they changed put on what the other program saved, leave the file as the other program
// left it, or go back to the editor with their changes kept.

#include <QString>

#include "platform/dialogs.h"

enum class TChangedFileChoice {
  LoadAgain,  // read the file again and put the user's changed fields on it
  Leave,      // leave the file as the other program left it; the user's changes are dropped
  Stay,       // back to the editor, the changes kept (also a question closed without a choice)
};

// The one question about a refused save of FileName.
QString ChangedFileQuestionText(const QString& FileName);
TChangedFileChoice AskAboutChangedFile(const QString& FileName);
