/*
 * Delivers each event inside a try block, so an exception from a handler ends in an error box and
 * a false result.
 */
#include "app/CommandApplication.h"

#include <exception>

#include "platform/dialogs.h"

QString TCommandApplication::UnhandledText(const QString& Reason) {
  return QStringLiteral("The command could not be completed:\r\r%1\r\rVantor2 goes on; what the command had not "
                        "finished was not done.")
      .arg(Reason);
}

bool TCommandApplication::notify(QObject* Receiver, QEvent* Event) {
  QString Reason;
  try {
    return QApplication::notify(Receiver, Event);
  } catch (const std::exception& e) {
    Reason = QString::fromUtf8(e.what());
  } catch (...) {
    Reason = QStringLiteral("An unknown error occurred.");
  }
  // Reason was copied out, so the box opens after the catch block has released the exception.
  platform::dialogs().MessageDlg(UnhandledText(Reason), platform::MsgType::Error, platform::OK);
  return false;
}
