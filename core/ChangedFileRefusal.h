#pragma once
// A save the editors refused because another program changed the file after its tag was
// read. The writers below the editors report such a refusal themselves, and the commit's
// result says so too; the editors put one question in place of those reports, naming the
// file and offering what the user can do about it: load the file again with the fields
// they changed put on what the other program saved, leave the file as the other program
// left it, or go back to the editor with their changes kept.

#include <QList>
#include <QString>

#include "platform/dialogs.h"

// Installed over the dialogs seam while one file is committed: every question goes to the
// user at once, every message that only reports (an OK button alone) is held. Drop forgets
// the held messages (the caller asks its own question about the refusal instead); whatever
// is held at the end is shown then, in its order.
class TCommitReportsHeld final : public platform::Dialogs {
 public:
  TCommitReportsHeld();
  ~TCommitReportsHeld() override;
  TCommitReportsHeld(const TCommitReportsHeld&) = delete;
  TCommitReportsHeld& operator=(const TCommitReportsHeld&) = delete;

  void Drop() { Held_.clear(); }

  void ShowMessage(const QString& Text) override;
  platform::MsgButton MessageDlg(const QString& Text, platform::MsgType Type, platform::MsgButtons Buttons) override;
  bool InputQuery(const QString& Caption, const QString& Prompt, QString& Value) override;
  bool SaveFileName(const QString& Caption, const QString& DefaultExt, const QString& Filter,
                    QString& FileName) override;
  bool OpenFileName(const QString& Caption, const QString& Filter, QString& FileName) override;
  bool ChooseItem(const QString& Caption, const QString& Prompt, const QStringList& Items, int& Index) override;

 private:
  struct THeld {
    QString Text;
    platform::MsgType Type;
    bool Plain;  // ShowMessage
  };
  // Runs Ask on the seam that was installed before this one.
  template <class F>
  auto Forward(F&& Ask);

  platform::Dialogs* Previous_;
  QList<THeld> Held_;
};

enum class TChangedFileChoice {
  LoadAgain,  // read the file again and put the user's changed fields on it
  Leave,      // leave the file as the other program left it; the user's changes are dropped
  Stay,       // back to the editor, the changes kept (also a question closed without a choice)
};

// The one question about a refused save of FileName.
QString ChangedFileQuestionText(const QString& FileName);
TChangedFileChoice AskAboutChangedFile(const QString& FileName);
