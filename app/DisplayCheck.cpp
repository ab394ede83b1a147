/*
 * Judges from environment values whether a display can be expected, and handles a connection that
 * fails all the same. DisplayConnectionGuard puts endWithoutDisplay in place of the current
 * message handler, which g_previousHandler keeps until the guard is destroyed.
 */
#include "app/DisplayCheck.h"

#include <QStringList>
#include <QtGlobal>
#include <cstdio>
#include <unistd.h>

namespace {

QtMessageHandler g_previousHandler = nullptr;

void endWithoutDisplay(QtMsgType type, const QMessageLogContext& context, const QString& message) {
  if (type != QtFatalMsg) {
    if (g_previousHandler) g_previousHandler(type, context, message);
    return;
  }
  std::fprintf(stderr, "%s%s\n", qPrintable(NoDisplayMessage()), qPrintable(message));
  // _exit flushes no stdio buffers and runs no exit handlers, so the text is flushed first.
  // Returning from a fatal message would let Qt abort.
  std::fflush(stderr);
  ::_exit(1);
}

}  // namespace

bool DisplayAvailable(const QString& platformSpec, const QString& display, const QString& waylandDisplay) {
  if (platformSpec.trimmed().isEmpty()) return !display.isEmpty() || !waylandDisplay.isEmpty();
  // The entries are alternatives, so one usable entry is enough: "xcb;offscreen" with an empty
  // DISPLAY passes over xcb and succeeds at offscreen.
  for (const QString& candidate : platformSpec.split(QLatin1Char(';'), Qt::SkipEmptyParts)) {
    // Drops the options after the colon, so "offscreen:size" is compared as "offscreen".
    const QString name = candidate.section(QLatin1Char(':'), 0, 0).trimmed();
    if (name == QLatin1String("xcb")) {
      if (!display.isEmpty()) return true;
    } else if (name.startsWith(QLatin1String("wayland"))) {
      // Without WAYLAND_DISPLAY the toolkit tries the compositor's default socket.
      return true;
    } else {
      return true;
    }
  }
  return false;
}

bool DisplayAvailable() {
  return DisplayAvailable(qEnvironmentVariable("QT_QPA_PLATFORM"), qEnvironmentVariable("DISPLAY"),
                          qEnvironmentVariable("WAYLAND_DISPLAY"));
}

QString NoDisplayMessage() {
  return QStringLiteral(
      "Vantor2 needs a graphical display, and none was found (DISPLAY and WAYLAND_DISPLAY name none\n"
      "that can be opened). Start it in a desktop session, or under a virtual display such as\n"
      "\"xvfb-run Vantor2\".\n");
}

DisplayConnectionGuard::DisplayConnectionGuard() { g_previousHandler = qInstallMessageHandler(endWithoutDisplay); }

DisplayConnectionGuard::~DisplayConnectionGuard() {
  qInstallMessageHandler(g_previousHandler);
  g_previousHandler = nullptr;
}
