/*
 * Stands in for the program's dialogs: each call records what it was asked, then takes the front
 * entry of its own queue as the user's answer. An empty queue counts as a cancel and leaves the
 * caller's output argument as it was.
 */
#include "support/scripted_dialogs.h"

ScriptedDialogs::ScriptedDialogs() : previous_(platform::setDialogs(this)) {}

// Objects that overlap must go in reverse order of creation, or an older seam is put back too
// early.
ScriptedDialogs::~ScriptedDialogs() { platform::setDialogs(previous_); }

bool ScriptedDialogs::showed(const QString& part) const {
  for (const QString& text : shown)
    if (text.contains(part)) return true;
  return false;
}

void ScriptedDialogs::ShowMessage(const QString& text) {
  shown << text;
  if (onShown) onShown(text);
}

platform::MsgButton ScriptedDialogs::MessageDlg(const QString& text, platform::MsgType, platform::MsgButtons) {
  shown << text;
  // Runs before the queue is looked at, so onShown can still add the answer to this very question.
  if (onShown) onShown(text);
  if (answers.empty()) return platform::MsgButton::None;
  const auto a = answers.front();
  answers.pop_front();
  return a;
}

bool ScriptedDialogs::InputQuery(const QString&, const QString& prompt, QString& value) {
  shown << prompt;
  if (inputs.empty()) return false;
  value = inputs.front();
  inputs.pop_front();
  return true;
}

bool ScriptedDialogs::SaveFileName(const QString&, const QString& defaultExt, const QString& filter,
                                   QString& fileName) {
  // Recorded before fileName is overwritten, so the request keeps the name the program offered.
  saveRequests.push_back({defaultExt, filter, fileName});
  if (saveNames.empty()) return false;
  fileName = saveNames.front();
  saveNames.pop_front();
  return true;
}

bool ScriptedDialogs::OpenFileName(const QString&, const QString& filter, QString& fileName) {
  openFilters << filter;
  if (openNames.empty()) return false;
  fileName = openNames.front();
  openNames.pop_front();
  return true;
}

bool ScriptedDialogs::ChooseItem(const QString& caption, const QString& prompt, const QStringList& items, int& index) {
  chooseRequests.push_back({caption, prompt, items});
  if (choices.empty()) return false;
  const int choice = choices.front();
  choices.pop_front();
  // The choice is used up even when out of range: 3 in a list of three items cancels.
  if (choice < 0 || choice >= items.size()) return false;
  index = choice;
  return true;
}
