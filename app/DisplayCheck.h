#pragma once
// The program is a windowed one. Without a display to open its windows on, it says so
// and ends with exit code 1, instead of the toolkit's abort.

#include <QString>

// Whether the toolkit can be expected to find a display. `platformSpec` is the value of
// QT_QPA_PLATFORM (a ";"-separated list of platforms, each optionally followed by ":" and
// options); `display` and `waylandDisplay` are DISPLAY and WAYLAND_DISPLAY. Platforms that
// need no display server (offscreen, vnc, eglfs, ...) always count as available.
bool DisplayAvailable(const QString& platformSpec, const QString& display, const QString& waylandDisplay);
// The same, for this process's environment.
bool DisplayAvailable();

// The message for a start without a display, ending with a line feed.
QString NoDisplayMessage();

// While it exists, a fatal message of the toolkit (it could not connect to the display
// the environment names) ends the program with NoDisplayMessage() and exit code 1.
class DisplayConnectionGuard {
 public:
  DisplayConnectionGuard();
  ~DisplayConnectionGuard();
  DisplayConnectionGuard(const DisplayConnectionGuard&) = delete;
  DisplayConnectionGuard& operator=(const DisplayConnectionGuard&) = delete;
};
