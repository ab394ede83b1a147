#pragma once
// The program's application object: whatever a command did not handle itself and threw
// (a database that cannot be written, a file that went away) is shown to the user at the
// event that ran the command, and the event loop goes on; nothing escapes through Qt.

#include <QApplication>

class TCommandApplication : public QApplication {
 public:
  TCommandApplication(int& argc, char** argv) : QApplication(argc, argv) {}
  bool notify(QObject* Receiver, QEvent* Event) override;

  // The text shown for an exception a command let through.
  static QString UnhandledText(const QString& Reason);
};
