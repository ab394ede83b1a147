#pragma once
// What a copy of a file made in another place -- a copy, or a move to another file system --
// keeps of what the file carries besides its bytes, as `cp -a` and `mv` keep it: through the
// keeping a save's new copy gets (kept_attributes.h), its owner and group where the process may
// give them, its extended attributes, its ACL and its permission bits, never more open than
// the file on the way.
//
// Unlike a save, which leaves the file as it is rather than put a copy it cannot make as closed
// in its place, a copy whose new place cannot hold the file's access as it was (a file system
// without ACLs) is still made, the original being left where it was: it is given permission bits
// that grant nobody more than the file did (narrowedMode), and the loss is named. Every part
// that could not be kept is named, for the user to hear: an owner or group the new file does
// not have (a process that may not give files away, a file system that gives every file the
// mount's owner) among them.

#include <QByteArray>
#include <QStringList>
#include <sys/types.h>

struct stat;

namespace platform {

// Gives the new file open as `copy` (this process's own, private, written) what the file open
// as `original` carries. What it could not be given, each as "name (reason)"; empty when all
// was kept.
QStringList keepAttributesOfCopy(int original, int copy);

// The permission bits of a file that grant nobody more than the file of `status` with the
// access ACL `acl` (the system's form; empty for none) did, without an ACL: the owning group's
// and the others' bits give no more than any named user or group had, and, where the new file's
// group is another than the file's (`otherGroup`), its group no more than the others had.
mode_t narrowedMode(const struct stat& status, const QByteArray& acl, bool otherGroup);

}  // namespace platform
