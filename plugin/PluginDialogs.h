#pragma once
// The plug-in's messages as message boxes of the host's application. The plug-in carries
// its own copy of the dialogs seam, which nothing else installs, so init puts this one in
// place and quit takes it out again.

#include "platform/dialogs.h"

class TPluginDialogs final : public platform::Dialogs {
 public:
  void ShowMessage(const QString& text) override;
  platform::MsgButton MessageDlg(const QString& text, platform::MsgType type, platform::MsgButtons buttons) override;
  // The plug-in asks for no text.
  bool InputQuery(const QString& caption, const QString& prompt, QString& value) override;
};
