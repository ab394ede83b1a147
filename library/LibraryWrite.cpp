/*
 * Runs a write and turns a database or standard exception into an error box and a false result.
 */
#include "library/LibraryWrite.h"

#include <exception>

#include "platform/database.h"
#include "platform/dialogs.h"

bool RunLibraryWrite(const QString& What, const std::function<void()>& Write) {
  QString Reason;
  try {
    Write();
    return true;
  } catch (const platform::DatabaseError& e) {
    Reason = e.message();
  } catch (const std::exception& e) {
    Reason = QString::fromUtf8(e.what());
  }
  // The two-argument arg() fills both markers in one pass, so a %2 inside What is left as text.
  platform::dialogs().MessageDlg(
      QStringLiteral("%1 could not be saved in the library:\r\r%2\r\rThe library was left as it was. Make sure its "
                     "file can be written and its disk has room, then try again.")
          .arg(What, Reason),
      platform::MsgType::Error, platform::MsgButton::OK);
  return false;
}
