#pragma once
// What a file carries besides its bytes and its name -- its owner and group, its permission
// bits, its access control list and its other extended attributes (user.*, and security.*
// and trusted.* where the process may set them) -- given to a new file that is to take its
// place (a save's copy, a compacted database), before it does, as `cp --preserve=all` keeps
// them.
//
// The new file is never more open than the file it replaces: it is this process's own and
// private (0600) until it is given the file's access, and that is given in an order that
// never opens it further on the way (the owner first, then the ACL, then the mode, whose
// group bits are the ACL's mask). An ACL the new file took from its folder's default ACL, and
// the file had not, is taken away. Where the new file cannot be given the file's group (a process
// that is no member of it), its own group gets no more than others had. Access that cannot be given as the file had it (its ACL,
// any other "system." attribute, its mode) refuses the replacement; another attribute that
// cannot be given (one the process may not set, one the file system does not take) is named,
// for the user to hear that the file lost it.

#include <QString>
#include <QStringList>
#include <functional>

namespace platform {

struct KeptAttributes {
  // The file that was to be replaced was found (else nothing was given).
  bool found = false;
  // Why the new file cannot take the file's place (its access could not be made the file's);
  // empty when it can.
  QString refusal;
  // The attributes the new file could not be given, each as "name (reason)".
  QStringList lost;
  // The new file has the file's owner and group (a process that may not give a file away,
  // or may not give it that group, leaves the new file its own).
  bool ownerKept = true;
  // The file's file system hides its extended attributes and ACL (a FUSE mount that passes
  // none on): what the file carries besides its mode cannot be known, nor given.
  bool attributesHidden = false;
  bool ok() const { return refusal.isEmpty(); }
};

// Gives the new file open as `copy` (this process's own, private, written) what the file it
// replaces carries: that file open as `original`, or, when `original` is -1, found at
// `originalPath` (links not followed). A folder's copy, a new folder, gets what the folder
// carries the same way, its default ACL among it (and none it took from its own folder).
KeptAttributes keepAttributes(int original, const QString& originalPath, int copy);

// Test seam: runs before each extended attribute (the ACL included) is set on a new file, with
// its name; a nonzero errno it returns is taken as the system's answer, and nothing is set.
void setKeptAttributeHook(std::function<int(const char* name)> hook);

}  // namespace platform
