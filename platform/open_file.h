#pragma once
// Opening a file that must be a regular one. The open does not wait on a pipe or a device that
// took the file's name (O_NONBLOCK). Nor does it wait, on the program's main thread (the
// window's), for another program that holds the file with a lease: such a program may be slow
// to let go (a file server holding a client's lease waits for that client; a program that
// ignores the signal to let go keeps the file for the system's whole lease-break time, 45
// seconds), and the window must answer meanwhile. There the open fails at once, with errno
// EWOULDBLOCK (heldByAnotherProgram), and the caller shows the file as busy, waits for it off
// that thread (held_files.h) or through a sign the user can stop, or goes another way. A
// thread of its own waits, as any open does, for the holder to let go: this program's own
// save of a tag where it stands holds a song for a moment.

#include <QByteArray>

namespace platform {

// ::openat(folder, name, flags | O_NONBLOCK), as said above; folder may be AT_FDCWD.
int openRegularAt(int folder, const char* name, int flags);
// The same for a path.
int openRegular(const char* path, int flags);
// A path of the file open as `handle`, "/proc/self/fd/N": an open of it opens that very file
// again, whatever its names lead to by now (it is a link: no O_NOFOLLOW).
QByteArray handlePath(int handle);

// Whether an open failed with `error` (its errno) because another program holds the file
// with a lease and has not let go yet.
bool heldByAnotherProgram(int error);
// The reason such an open gives, for a message: "another program holds the file and has
// not let go of it yet".
const char* heldByAnotherProgramText();

// The system's lease-break time, in milliseconds: how long at most another program keeps a
// lease once an open asked it to let go (45 seconds unless set otherwise).
int leaseBreakMs();

// Whether opens on the calling thread wait for another program's lease: every thread but the
// program's main one.
bool opensWaitForHolders();

}  // namespace platform
