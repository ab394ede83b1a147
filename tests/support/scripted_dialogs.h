#pragma once
// A dialogs seam for tests: records every message and question and answers from a script.

#include <QStringList>
#include <deque>
#include <functional>
#include <vector>

#include "platform/dialogs.h"

class ScriptedDialogs final : public platform::Dialogs {
 public:
  ScriptedDialogs();   // installs itself
  ~ScriptedDialogs();  // restores the previous seam

  // Answers given to MessageDlg in order; when the script runs out, MsgButton::None.
  std::deque<platform::MsgButton> answers;
  // Answers given to InputQuery in order; an empty optional-like entry means "cancelled".
  std::deque<QString> inputs;

  // Paths chosen in save-file choosers in order; when the script runs out, cancelled.
  std::deque<QString> saveNames;
  struct SaveRequest {
    QString defaultExt, filter, offeredName;
  };
  std::vector<SaveRequest> saveRequests;  // what every save-file chooser offered

  // Paths chosen in open-file choosers in order; when the script runs out, cancelled.
  std::deque<QString> openNames;
  QStringList openFilters;  // the filter every open-file chooser offered

  // Items chosen in lists in order (-1: cancelled); when the script runs out, cancelled.
  std::deque<int> choices;
  struct ChooseRequest {
    QString caption, prompt;
    QStringList items;
  };
  std::vector<ChooseRequest> chooseRequests;  // what every list offered

  QStringList shown;  // every text shown, messages and questions alike
  // Whether a text shown holds `part`.
  bool showed(const QString& part) const;
  // Called with each message as it is shown, while the window that shows it is still up.
  std::function<void(const QString&)> onShown;

  void ShowMessage(const QString& text) override;
  platform::MsgButton MessageDlg(const QString& text, platform::MsgType type, platform::MsgButtons buttons) override;
  bool InputQuery(const QString& caption, const QString& prompt, QString& value) override;
  bool SaveFileName(const QString& caption, const QString& defaultExt, const QString& filter,
                    QString& fileName) override;
  bool OpenFileName(const QString& caption, const QString& filter, QString& fileName) override;
  bool ChooseItem(const QString& caption, const QString& prompt, const QStringList& items, int& index) override;

 private:
  platform::Dialogs* previous_;
};
