/*
 * Shows the plug-in's messages as modal Qt message boxes. MessageDlg turns the platform button
 * flags into Qt buttons and, once the box closes, the pressed button back into a flag through the
 * same table; ShowMessage is the case with only OK.
 */
#include "plugin/PluginDialogs.h"

#include <QApplication>
#include <QMessageBox>
#include <QPushButton>
#include <utility>

namespace {

QMessageBox::Icon IconFor(platform::MsgType Type) {
  switch (Type) {
    case platform::MsgType::Warning: return QMessageBox::Warning;
    case platform::MsgType::Error: return QMessageBox::Critical;
    case platform::MsgType::Confirmation: return QMessageBox::Question;
    case platform::MsgType::Information: return QMessageBox::Information;
    case platform::MsgType::Custom: break;
  }
  return QMessageBox::NoIcon;
}

}  // namespace

void TPluginDialogs::ShowMessage(const QString& text) {
  MessageDlg(text, platform::MsgType::Information, platform::OK);
}

platform::MsgButton TPluginDialogs::MessageDlg(const QString& text, platform::MsgType type,
                                               platform::MsgButtons buttons) {
  static const std::pair<platform::MsgButton, QMessageBox::StandardButton> Map[] = {
      {platform::Yes, QMessageBox::Yes},       {platform::No, QMessageBox::No},
      {platform::OK, QMessageBox::Ok},         {platform::Cancel, QMessageBox::Cancel},
      {platform::Abort, QMessageBox::Abort},   {platform::Retry, QMessageBox::Retry},
      {platform::Ignore, QMessageBox::Ignore}, {platform::All, QMessageBox::YesToAll},
  };
  QMessageBox Box(IconFor(type),
                  type == platform::MsgType::Warning ? QStringLiteral("Oquin - Warning") : QStringLiteral("Oquin"),
                  platform::withLineFeeds(text), QMessageBox::NoButton, QApplication::activeWindow());
  Box.setObjectName(QStringLiteral("OquinMessage"));
  for (const auto& [Ours, Theirs] : Map)
    if (buttons & Ours) Box.addButton(Theirs);
  // A box needs a button to close it. If no requested flag is in the table, OK is added, and
  // pressing it returns platform::OK although the caller did not ask for it.
  if (Box.buttons().isEmpty()) Box.addButton(QMessageBox::Ok);
  Box.exec();
  const QAbstractButton* Pressed = Box.clickedButton();
  // Box.button gives null for a button that was not added, so without the test on Pressed a null
  // would match the first absent entry instead of ending in None.
  for (const auto& [Ours, Theirs] : Map)
    if (Pressed && Pressed == Box.button(Theirs)) return Ours;
  return platform::None;
}

// Asks nothing: it reports a cancelled query and leaves the caller's string as it was.
bool TPluginDialogs::InputQuery(const QString&, const QString&, QString&) { return false; }
