#pragma once
// Where a name that is a symbolic link leads. A save through a link writes the file at the
// end of the link's chain, however many links the chain holds, and leaves every link as it
// is; the chain is followed here once, as the system follows it when it opens the name: each
// link's text read where the link lies, a relative text taken from the folder that holds
// that link (not from the folder of the name first given).

#include <QString>

namespace platform {

struct LinkEnd {
  // The file at the chain's end, by its own folder's real path (so its folder is the folder
  // a copy beside it goes to); the name itself, unchanged, when it is no link. Empty when
  // the chain has no end to write.
  QString path;
  // Why it has none, to follow the name it is about ("Cannot write <name>: <error>"): "its
  // symbolic links form a loop", "its symbolic links lead to X, which does not exist" (X the
  // missing name the last link holds), "its chain of 41 symbolic links is longer than the 40
  // the system follows", "its symbolic link leads to X, whose path passes through the folder
  // F, whose symbolic links form a loop" (the chain leads into a folder whose links break).
  QString error;
  int links = 0;  // how many links were followed

  bool ok() const { return error.isEmpty(); }
};

// The end of the chain of links that starts at `path`. A name that is no link is its own
// end, whether it exists or not. A chain that comes back to a link it passed is a loop; one
// that holds more links than the system follows on an open (40) is too long; a chain whose
// last link names nothing that exists ends nowhere: each is an error, with a text that says
// which.
LinkEnd followLinks(const QString& path);

// Why `path` cannot be reached through its symbolic links, wherever on the path they break:
// its own chain (as `followLinks` says it), or a folder on the way whose chain loops, leads
// nowhere or is too long ("its path passes through the folder X, whose symbolic links form a
// loop"), or more links in all than the system follows. Empty when the name leads to a file,
// and when it is simply not there: nothing on its way is a link that breaks.
QString unreachableCause(const QString& path);

}  // namespace platform
