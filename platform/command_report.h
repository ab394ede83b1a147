#pragma once
// The messages of one command, told in one message box. A command that meets one fault after
// another -- the same error for every file of a selection, for every broken frame of a tag --
// would otherwise stop the user with a box for each, and sometimes never let go. While an
// object of this class lives it stands in for the dialogs seam: the reports made meanwhile
// (messages with nothing to answer but OK) are gathered, and when it goes they are shown as
// one message, of the most serious kind among them: what the command did first (setOutcome),
// then each different text once, with how many times it came, the first ten of them and how
// many more there were. Questions and choosers still go to the user at once: the command
// waits for their answers.
//
// A gathering inside another hands its reports to the outer one. There a text already held
// keeps the larger of the two counts: two reads of one file tell the same faults of it once.
//
// Made and ended on the window's thread, innermost first, as a scope of the command.

#include <QString>
#include <vector>

#include "platform/dialogs.h"

namespace platform {

class CommandReport final : public Dialogs {
 public:
  CommandReport();
  // Shows what was gathered (nothing when nothing was), through the seam stood in for.
  ~CommandReport() override;
  CommandReport(const CommandReport&) = delete;
  CommandReport& operator=(const CommandReport&) = delete;

  // What the command did, said first. Of the kind Custom it heads the reports when they are
  // more than one (one report alone says what happened in its own words), and alone shows
  // nothing (a save that went through); of another kind it is told even alone, as a message
  // of that kind (the files a command could not change).
  void setOutcome(const QString& text, MsgType type = MsgType::Custom) {
    outcome_ = text;
    outcomeType_ = type;
  }
  // Forgets the reports gathered so far: the command tells of them in its own way.
  void drop() { reports_.clear(); }
  // Whether nothing is to be told: no report gathered, no outcome told alone.
  bool isEmpty() const { return reports_.empty() && (outcome_.isEmpty() || outcomeType_ == MsgType::Custom); }
  // The text the one message would show now.
  QString text() const;

  // How many different texts are listed; the message counts the rest.
  static constexpr int Listed = 10;

  void ShowMessage(const QString& text) override;
  MsgButton MessageDlg(const QString& text, MsgType type, MsgButtons buttons) override;
  bool InputQuery(const QString& caption, const QString& prompt, QString& value) override;
  bool SaveFileName(const QString& caption, const QString& defaultExt, const QString& filter,
                    QString& fileName) override;
  bool OpenFileName(const QString& caption, const QString& filter, QString& fileName) override;
  bool ChooseItem(const QString& caption, const QString& prompt, const QStringList& items, int& index) override;

 private:
  struct Report {
    QString text;
    MsgType type;
    bool plain;  // a ShowMessage: a box without an icon
    int times;
  };
  // Adds one report; a text held counts once more, or, from an inner gathering, keeps the
  // larger count.
  void add(const Report& report, bool fromInner);
  // Shows the one message through the seam stood in for, or hands the reports to an outer
  // gathering.
  void tell();
  MsgType mostSerious() const;
  // Whether the outcome heads the message.
  bool heads() const;

  Dialogs& outer_;     // the seam stood in for, the one that shows
  Dialogs* restored_;  // what setDialogs puts back (null: the console's)
  QString outcome_;
  MsgType outcomeType_ = MsgType::Custom;
  std::vector<Report> reports_;
};

}  // namespace platform
