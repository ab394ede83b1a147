#pragma once
// The plug-in's side of the host's messages: every request is a synchronous call through
// the host's window table.

#include <QString>
#include <cstdint>

#include "platform/mediahost.h"

// The host's main player window (class OQUIN_PLAYER_WINDOW_CLASS), or nullptr.
oquin_host* FindHostWindow(oquin_host* HostWindow);
// The result of command `Command` with `Argument`; 0 when there is no window to ask.
intptr_t SendHostMessage(oquin_host* Window, uintptr_t Argument, int Command);
// The zero-terminated UTF-8 text at the address the command answers, copied at once;
// empty when it answers no address.
QString GetHostString(oquin_host* Window, uintptr_t Argument, int Command);
