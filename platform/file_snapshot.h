#pragma once
// What a reader saw of a file, for a writer that changes the file later on the strength of
// what was read (a tag loaded, edited, then saved): the writer asks whether the file it has
// open for the change is still that file, as it was, and refuses the change when it is not,
// so that nothing another program wrote meanwhile is written over.
//
// The file's state (FileState: the file itself, its size and times) tells a change once the
// file has settled. A file changed just before it was read may change again within the same
// tick of the clock its times come from, so its snapshot also holds a checksum (a CRC-32:
// the looks guard against other programs' accidents, not forgery) of the bytes a save
// decides from or writes over (the first and the last bytes of the file, as far as the
// reader says: a tag at the start, tags at the end); a reader may ask for the digest always,
// so that a change of the file's status alone (a rename, a change of its permissions) does
// not count as a change of its bytes.

#include <QByteArray>
#include <optional>

#include "platform/file_state.h"

namespace platform {

class ReadFile;

struct FileSnapshot {
  FileState state;  // size -1: no file was seen
  bool settled = false;
  // The bytes the digest covers: the first headSize and the last tailSize bytes of the file
  // (overlapping in a small file).
  qint64 headSize = 0;
  qint64 tailSize = 0;
  QByteArray digest;  // the checksum of those bytes; empty: the state alone vouches for them
  // The file changed while it was being read: what was read may be of two states, and no
  // later look can tell which.
  bool changedWhileRead = false;

  bool seen() const { return state.size >= 0; }

  enum class Digest { WhenUnsettled, Always };
  // The file a reader has open, as it found it when it opened it (the reader's state), with
  // the digest of its parts taken now. A file whose state is other now than at its opening
  // changed while it was read.
  static FileSnapshot of(ReadFile& file, qint64 head, qint64 tail, Digest when = Digest::WhenUnsettled);
  // The file open as `handle`, as it is now.
  static FileSnapshot of(int handle, qint64 head, qint64 tail, Digest when = Digest::WhenUnsettled);

  // Whether the file open as `handle` is the file seen, unchanged: the same file and size,
  // and the same times where those vouch for the bytes (a settled file), else the same bytes
  // in the parts the digest covers.
  bool matches(int handle) const;

  // This snapshot after the program itself changed the status of the file open as
  // `handle` (its permission bits, for a write of a read-only file), which gives it a new
  // change time: the same file and bytes, that time taken over. A snapshot that no longer
  // matches the file stays one that does not match.
  FileSnapshot afterOwnStatusChange(int handle) const;
};

// The first `head` and the last `tail` bytes of the file of `size` bytes open as `handle`,
// each byte once (the two parts run into one in a small file), for a look that compares the
// bytes themselves; nullopt when they cannot be read whole.
std::optional<QByteArray> endBytesOf(int handle, qint64 size, qint64 head, qint64 tail);

}  // namespace platform
