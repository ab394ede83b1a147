/*
 * Calls the host through the function pointers of its window. A null window or an unset pointer is
 * caught before the call and answered with null, 0 or, through GetHostString, an empty text.
 */
#include "plugin/STNDwinamp20.h"

oquin_host* FindHostWindow(oquin_host* HostWindow) {
  if (!HostWindow || !HostWindow->find_window) return nullptr;
  return HostWindow->find_window(HostWindow, OQUIN_PLAYER_WINDOW_CLASS);
}

intptr_t SendHostMessage(oquin_host* Window, uintptr_t Argument, int Command) {
  if (!Window || !Window->send) return 0;
  return Window->send(Window, Argument, Command);
}

QString GetHostString(oquin_host* Window, uintptr_t Argument, int Command) {
  const intptr_t Address = SendHostMessage(Window, Argument, Command);
  if (!Address) return {};
  return QString::fromUtf8(reinterpret_cast<const char*>(Address));
}
