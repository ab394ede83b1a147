#pragma once
// The one seam through which non-visual code shows a message or asks a question.
// The GUI installs an implementation with real dialogs; tests install a scripted one.
// A question closed without pressing a button answers MsgButton::None, which callers
// treat as the negative answer.

#include <QString>
#include <QStringList>

namespace platform {

enum class MsgType { Warning, Error, Information, Confirmation, Custom };

enum MsgButton : unsigned {
  None = 0,
  Yes = 1u << 0,
  No = 1u << 1,
  OK = 1u << 2,
  Cancel = 1u << 3,
  Abort = 1u << 4,
  Retry = 1u << 5,
  Ignore = 1u << 6,
  All = 1u << 7,
  NoToAll = 1u << 8,
  YesToAll = 1u << 9,
};
using MsgButtons = unsigned;

class Dialogs {
 public:
  virtual ~Dialogs() = default;
  // A plain information box with an OK button.
  virtual void ShowMessage(const QString& text) = 0;
  // A message box of the given kind; returns the button pressed (None when closed).
  virtual MsgButton MessageDlg(const QString& text, MsgType type, MsgButtons buttons) = 0;
  // A single-line input box; returns false when cancelled. `value` holds the default on entry.
  virtual bool InputQuery(const QString& caption, const QString& prompt, QString& value) = 0;
  // A save-file chooser. `fileName` holds the offered name on entry and the chosen path on
  // return; `defaultExt` (without the dot) is added to a name typed without one; `filter` is
  // a "caption|mask" list. False when cancelled. Without a chooser nothing is chosen.
  virtual bool SaveFileName(const QString& caption, const QString& defaultExt, const QString& filter,
                            QString& fileName) {
    (void)caption, (void)defaultExt, (void)filter, (void)fileName;
    return false;
  }
  // An open-file chooser for one existing file. `fileName` holds the offered name on entry
  // and the chosen path on return; `filter` is a "caption|mask" list. False when cancelled.
  // Without a chooser nothing is chosen.
  virtual bool OpenFileName(const QString& caption, const QString& filter, QString& fileName) {
    (void)caption, (void)filter, (void)fileName;
    return false;
  }
  // A list to pick one item from. `index` holds the item selected on entry and the chosen
  // one on return. False when cancelled. Without a chooser nothing is chosen.
  virtual bool ChooseItem(const QString& caption, const QString& prompt, const QStringList& items, int& index) {
    (void)caption, (void)prompt, (void)items, (void)index;
    return false;
  }
};

// A message with its designed line breaks ("\r\n" and a lone "\r") turned into line feeds:
// a terminal would write one line over another at a carriage return, and a box's plain
// text shows it as a space.
QString withLineFeeds(const QString& text);

// The items of a message that lists them (files, faults), bounded: the first Shown of them
// with Separator between, then "... and N more" when there are more; so a long list gives
// one box of readable length.
QString listedForMessage(const QStringList& items, int shown, const QString& separator);

// A message that only reports, in an error or an information box with an OK button.
void errorBox(const QString& text);
void infoBox(const QString& text);

// The installed implementation. Until one is installed, a non-interactive one writes
// messages to the standard error stream and answers every question negatively.
Dialogs& dialogs();
// Installs `d` (not owned) and returns the previous one; nullptr restores the default.
Dialogs* setDialogs(Dialogs* d);

}  // namespace platform
