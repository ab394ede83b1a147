#include "core/ChangedFileRefusal.h"

#include "tags/media_file.h"

TCommitReportsHeld::TCommitReportsHeld() : Previous_(platform::setDialogs(this)) {}

TCommitReportsHeld::~TCommitReportsHeld() {
  platform::setDialogs(Previous_);
  for (const THeld& H : Held_) {
    if (H.Plain)
      platform::dialogs().ShowMessage(H.Text);
    else
      platform::dialogs().MessageDlg(H.Text, H.Type, platform::OK);
  }
}

template <class F>
auto TCommitReportsHeld::Forward(F&& Ask) {
  platform::setDialogs(Previous_);
  struct Back {
    TCommitReportsHeld* Self;
    ~Back() { platform::setDialogs(Self); }
  } Restore{this};
  return Ask(platform::dialogs());
}

void TCommitReportsHeld::ShowMessage(const QString& Text) {
  Held_.append({Text, platform::MsgType::Information, true});
}

platform::MsgButton TCommitReportsHeld::MessageDlg(const QString& Text, platform::MsgType Type,
                                                   platform::MsgButtons Buttons) {
  if (Buttons == platform::OK) {
    Held_.append({Text, Type, false});
    return platform::OK;
  }
  return Forward([&](platform::Dialogs& D) { return D.MessageDlg(Text, Type, Buttons); });
}

bool TCommitReportsHeld::InputQuery(const QString& Caption, const QString& Prompt, QString& Value) {
  return Forward([&](platform::Dialogs& D) { return D.InputQuery(Caption, Prompt, Value); });
}

bool TCommitReportsHeld::SaveFileName(const QString& Caption, const QString& DefaultExt, const QString& Filter,
                                      QString& FileName) {
  return Forward([&](platform::Dialogs& D) { return D.SaveFileName(Caption, DefaultExt, Filter, FileName); });
}

bool TCommitReportsHeld::OpenFileName(const QString& Caption, const QString& Filter, QString& FileName) {
  return Forward([&](platform::Dialogs& D) { return D.OpenFileName(Caption, Filter, FileName); });
}

bool TCommitReportsHeld::ChooseItem(const QString& Caption, const QString& Prompt, const QStringList& Items,
                                    int& Index) {
  return Forward([&](platform::Dialogs& D) { return D.ChooseItem(Caption, Prompt, Items, Index); });
}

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
    default:
      return TChangedFileChoice::Stay;
  }
}
