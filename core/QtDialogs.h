#pragma once
// The program's dialogs seam on Qt message boxes and input boxes, installed by the main
// routine before anything can show a message. A box closed through its window frame,
// without pressing a button, answers MsgButton::None. While the program ends on a request
// (core/ProgramEnd.h), a box that only tells is kept and shown once the end's writes are done.

#include "platform/dialogs.h"

class QWidget;

class QtDialogs final : public platform::Dialogs {
 public:
  void ShowMessage(const QString& text) override;
  platform::MsgButton MessageDlg(const QString& text, platform::MsgType type, platform::MsgButtons buttons) override;
  bool InputQuery(const QString& caption, const QString& prompt, QString& value) override;
  bool SaveFileName(const QString& caption, const QString& defaultExt, const QString& filter,
                    QString& fileName) override;
  bool OpenFileName(const QString& caption, const QString& filter, QString& fileName) override;
  // A list box ("ChoiceListBox") with OK (enabled while an item is selected) and Cancel.
  bool ChooseItem(const QString& caption, const QString& prompt, const QStringList& items, int& index) override;

  // The window caption of a box of the given kind, as the class library names them.
  static QString CaptionFor(platform::MsgType type);
  // The width at which a window's title bar shows its whole caption.
  static int WidthForCaption(const QWidget& window);
};
