#pragma once
// How vt2launcher lives: the program runs exactly as long as its window. The window is a
// tool window, which the application never counts as its last window, and the message
// boxes it shows are windows of their own; so the end is tied to the window itself, not
// to the last window closing.

class TMainFormForm;

// Shows Window and runs the event loop until the window closes (OK, the title bar's close
// button or Escape); returns the loop's exit code, 0 for a normal end.
int RunLauncherWindow(TMainFormForm& Window);
