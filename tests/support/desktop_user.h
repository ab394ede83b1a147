#pragma once
// A user at a screen under a window manager (WindowManagerScreen), working a program's
// windows from outside as a user does: keys pressed into the window that has the keyboard and
// clicks into a window, sent through xdotool (scripts/setup.sh). What the user waits for
// before the next key is what a user sees: a window of a given title on screen and given the
// keyboard, or gone. Each wait has the shared event ceiling and ends at once when the program
// ends; what went wrong is in Error().

#include <QProcess>
#include <QString>
#include <QStringList>
#include <optional>

class DesktopUser {
 public:
  // The program runs on Display (":N").
  DesktopUser(const QString& Display, QProcess& Program);

  // The window of the program titled Title, once it is on screen; 0 when it never was within
  // the ceiling.
  quint64 ShownWindow(const QString& Title) { return AwaitWindow(Title, false); }
  // The same, once it also has the keyboard.
  quint64 FocusedWindow(const QString& Title) { return AwaitWindow(Title, true); }
  // Whether the program shows a window titled Title now.
  bool Shows(const QString& Title);
  // Once Window is no longer on screen; false when it still was at the ceiling.
  bool Gone(quint64 Window);
  // Presses the keys in turn (xdotool's names: "alt+f", "Down", "Return") into the window
  // that has the keyboard.
  bool Press(const QStringList& Keys);
  // Clicks the middle of Window with the first button.
  bool ClickMiddle(quint64 Window);

  QString Error() const { return error_; }

 private:
  // xdotool's output run with Arguments; none, and the error noted, when it failed (a search
  // that found nothing did not fail where NoneIsAnAnswer).
  std::optional<QString> Run(const QStringList& Arguments, bool NoneIsAnAnswer = false);
  // The program's windows on screen whose titles match the pattern.
  QList<quint64> Windows(const QString& TitlePattern);
  // The pattern of exactly that title.
  static QString Titled(const QString& Title);
  bool Running() const { return program_.state() == QProcess::Running; }
  quint64 AwaitWindow(const QString& Title, bool Focused);
  // Lets the program go on a moment, or notices its end.
  void Pause();

  QString display_;
  QProcess& program_;
  QString tool_;
  QString error_;
};
