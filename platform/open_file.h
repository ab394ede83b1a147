#pragma once
// Opening a file that must be a regular one. The open does not wait on a pipe or a device that
// took the file's name (O_NONBLOCK), yet it waits, as any open does, for a program that holds
// the file with a lease: such a program (this one's save of a tag where it stands, among
// others) lets go within moments, and an open refused only for that (EWOULDBLOCK) is made
// again, waiting, when the name still leads to a regular file.

namespace platform {

// ::openat(folder, name, flags | O_NONBLOCK), as said above; folder may be AT_FDCWD.
int openRegularAt(int folder, const char* name, int flags);
// The same for a path.
int openRegular(const char* path, int flags);

}  // namespace platform
