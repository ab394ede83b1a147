/*
 * Gathers the messages raised while an object of the class lives and tells them as one when it
 * ends. The constructor puts the object in place of the current dialogs; plain messages and boxes
 * with only OK then go through add, which merges equal texts, while questions pass straight to the
 * outer dialogs. The destructor puts the earlier dialogs back and calls tell, which shows one box
 * or, inside another gathering, adds to that one's reports.
 */
#include "platform/command_report.h"

#include <QStringList>
#include <algorithm>

namespace platform {

namespace {

// How serious a kind of message is: the one message takes the kind of its most serious report.
int seriousness(MsgType type) {
  switch (type) {
    case MsgType::Error: return 3;
    case MsgType::Warning: return 2;
    case MsgType::Information: return 1;
    case MsgType::Confirmation:
    case MsgType::Custom: break;
  }
  return 0;
}

}  // namespace

// The current dialogs must be read before setDialogs replaces them, or outer_ would refer to this
// object; the members' declaration order ensures it.
CommandReport::CommandReport() : outer_(dialogs()), restored_(setDialogs(this)) {}

CommandReport::~CommandReport() {
  // Restored before telling, so a message raised while the box is up does not land in this dying
  // object.
  setDialogs(restored_);
  tell();
}

void CommandReport::tell() {
  if (isEmpty()) return;
  if (auto* outerReport = dynamic_cast<CommandReport*>(&outer_)) {
    if (!heads()) {
      // Handed on one by one, so the outer gathering can merge texts it already holds; under an
      // outcome they go as one joined text.
      for (const Report& report : reports_) outerReport->add(report, true);
    } else {
      outerReport->add({text(), mostSerious(), false, 1}, true);
    }
    return;
  }
  // One report alone is shown as it was made.
  if (!heads() && reports_.size() == 1 && reports_.front().times == 1) {
    const Report& only = reports_.front();
    if (only.plain) outer_.ShowMessage(only.text);
    else outer_.MessageDlg(only.text, only.type, MsgButton::OK);
    return;
  }
  // An empty list passes all_of, but only an outcome of a kind gets here without reports, and that
  // already rules out the plain box.
  const bool allPlain = (!heads() || outcomeType_ == MsgType::Custom) &&
                        std::all_of(reports_.begin(), reports_.end(), [](const Report& r) { return r.plain; });
  if (allPlain) outer_.ShowMessage(text());
  else outer_.MessageDlg(text(), mostSerious(), MsgButton::OK);
}

bool CommandReport::heads() const {
  if (outcome_.isEmpty()) return false;
  // A report alone says what happened in its own words; an outcome of a kind is told anyway.
  return outcomeType_ != MsgType::Custom || reports_.size() > 1 || (reports_.size() == 1 && reports_.front().times > 1);
}

MsgType CommandReport::mostSerious() const {
  MsgType most = heads() ? outcomeType_ : MsgType::Custom;
  // On a tie the later report wins, so a lone Confirmation, ranked 0 like the starting Custom,
  // still sets the kind.
  for (const Report& report : reports_)
    if (seriousness(report.type) >= seriousness(most)) most = report.type;
  return most;
}

QString CommandReport::text() const {
  QStringList items;
  for (const Report& report : reports_)
    items << (report.times > 1 ? report.text + QStringLiteral("\r(%1 times)").arg(report.times) : report.text);
  const QString listed = listedForMessage(items, Listed, QStringLiteral("\r\r"));
  if (!heads()) return listed;
  return listed.isEmpty() ? outcome_ : outcome_ + QStringLiteral("\r\r") + listed;
}

void CommandReport::add(const Report& report, bool fromInner) {
  const auto held = std::find_if(reports_.begin(), reports_.end(), [&](const Report& r) { return r.text == report.text; });
  if (held == reports_.end()) {
    reports_.push_back(report);
    return;
  }
  // With 3 held, an inner count of 2 leaves 3, while one direct report makes 4.
  held->times = fromInner ? std::max(held->times, report.times) : held->times + report.times;
  if (seriousness(report.type) > seriousness(held->type)) held->type = report.type;
  held->plain = held->plain && report.plain;
}

void CommandReport::ShowMessage(const QString& text) { add({text, MsgType::Information, true, 1}, false); }

MsgButton CommandReport::MessageDlg(const QString& text, MsgType type, MsgButtons buttons) {
  // Anything to answer but OK is a question.
  if (buttons != MsgButton::OK && buttons != MsgButton::None) return outer_.MessageDlg(text, type, buttons);
  // The caller gets OK at once, before the user has seen the text.
  add({text, type, false, 1}, false);
  return MsgButton::OK;
}

bool CommandReport::InputQuery(const QString& caption, const QString& prompt, QString& value) {
  return outer_.InputQuery(caption, prompt, value);
}

bool CommandReport::SaveFileName(const QString& caption, const QString& defaultExt, const QString& filter,
                                 QString& fileName) {
  return outer_.SaveFileName(caption, defaultExt, filter, fileName);
}

bool CommandReport::OpenFileName(const QString& caption, const QString& filter, QString& fileName) {
  return outer_.OpenFileName(caption, filter, fileName);
}

bool CommandReport::ChooseItem(const QString& caption, const QString& prompt, const QStringList& items, int& index) {
  return outer_.ChooseItem(caption, prompt, items, index);
}

}  // namespace platform
