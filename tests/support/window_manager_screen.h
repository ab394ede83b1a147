#pragma once
// A screen under a real window manager: an Xvfb server on a display number of its own (the
// server picks a free one, so runs side by side never meet) with openbox managing it, both
// ended with the object (and with the test program, should it die first). The windows a
// program shows there are framed, placed and held to their size hints by openbox as on a
// desktop, and what the server holds of them is read back with xwininfo and xprop.
//
// Xvfb, openbox and x11-utils come from scripts/setup.sh: a screen that cannot start (after
// a few tries, each with a fresh server) says why in Error(), and the test fails.

#include <QList>
#include <QProcess>
#include <QProcessEnvironment>
#include <QRect>
#include <QSize>
#include <QString>
#include <QTemporaryDir>
#include <memory>

class WindowManagerScreen {
 public:
  // Size in pixels; Dpi as the server states it (0: the server's own).
  explicit WindowManagerScreen(const QSize& Size, int Dpi = 0);
  ~WindowManagerScreen();
  WindowManagerScreen(const WindowManagerScreen&) = delete;
  WindowManagerScreen& operator=(const WindowManagerScreen&) = delete;

  // The server is up and openbox manages it.
  bool Started() const { return error_.isEmpty(); }
  QString Error() const { return error_; }
  // ":N".
  QString Display() const { return display_; }
  // Base with this screen's display and Qt's X11 platform, for a program to run there.
  QProcessEnvironment Environment(QProcessEnvironment Base = QProcessEnvironment::systemEnvironment()) const;

 private:
  bool StartServer(const QSize& Size, int Dpi);
  bool StartWindowManager();

  QTemporaryDir logs_;  // what the helpers write to their error output
  std::unique_ptr<QProcess> server_;
  std::unique_ptr<QProcess> manager_;
  QString display_;
  QString error_;
};

// What the X server of Display holds of a program's window.
struct ServerWindow {
  bool mapped = false;  // the server knows the window and shows it
  bool framed = false;  // the window manager put it into a frame of its own
  QRect frame;          // the outermost window holding it (the frame, title bar included), on the root
  QRect client;         // the window itself, on the root
  QString title;        // the title the window manager shows
  QSize minimum;        // the minimum size the program asks of the window manager; empty: none
  QString error;        // why the window could not be read
};
ServerWindow ReadServerWindow(const QString& Display, quint64 Window);

// Why Window does not lie whole inside Area as the window manager sizes it: not yet shown in
// a frame, its frame reaching past the area, or a minimum size (its frame added) larger than
// the area, which would keep the window manager from making it fit; empty when it lies whole.
QString WholeInsideFault(const ServerWindow& Window, const QRect& Area);

// The part of the screen the window manager gives windows (the screen less its panels);
// empty when it states none.
QRect ReadWorkArea(const QString& Display);

// The windows the window manager manages for the process Pid, in the order it took them.
QList<quint64> ManagedWindowsOf(const QString& Display, qint64 Pid);

// "x,y WxH".
QString RectText(const QRect& Rect);
