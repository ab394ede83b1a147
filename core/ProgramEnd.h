#pragma once
// A request to end the program (SIGTERM, SIGINT or SIGHUP: a session's end, kill, Ctrl+C in a
// terminal) is one state of the whole program, not a quit of the event loop that happens to
// run. The first request ends what is under way the way the user's own Cancel would: the
// modal dialog on top is rejected (an assistant at work stops its work, as its Cancel does),
// a progress window's Cancel is pressed, and a wait for another program goes on with its
// sign, which the user may stop. Once the window's thread is back in the main event loop, with
// no dialog, loop or wait of a command left under it, the loop ends; the main window then
// closes the normal way, storing its state and the playlists (whose waits show their sign).
// A later request is only counted: it never cuts that end short.
//
// What a box would only tell meanwhile (a message with an OK button) is kept and told once
// the end's writes are done: a box waiting for its OK would hold them, and a session's end
// may not wait for that.

#include <QString>

#include "platform/dialogs.h"

namespace ProgramEnd {

// The main event loop runs from now on: a request ends it as above. Before it runs, a
// request is only noted (the main routine checks Requested() between its steps); once it has
// ended, the end is under way and a request is only counted.
void EventLoopRunning();

// Asks the program to end. Called on the window's thread.
void Request();
bool Requested();
// How many requests came.
int Requests();

// Keeps a message that only tells (Buttons OK alone, or none) while the end is under way;
// false when it is to be shown now.
bool KeepToTell(const QString& Text, platform::MsgType Type, platform::MsgButtons Buttons);
// Tells the messages kept, in the order they came, through the program's dialogs. The main
// routine calls it last.
void TellKept();

// Back to no request, nothing kept (a new run of the program's parts in one process).
void Reset();

}  // namespace ProgramEnd
