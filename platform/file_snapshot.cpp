#include "platform/file_snapshot.h"

#include <algorithm>
#include <cerrno>
#include <functional>
#include <unistd.h>
#include <zlib.h>

#include "platform/read_file.h"

namespace platform {

namespace {

// Reads up to `size` bytes at `offset`; the bytes read, -1 on an error.
using ReadAt = std::function<qint64(qint64 offset, char* data, qint64 size)>;

// The ranges of the first `head` and the last `tail` bytes of a file of `size` bytes (each
// cut to the file), as [start, end) pairs: one range where they meet or overlap, so that no
// byte is read twice.
struct Parts {
  qint64 headEnd, tailStart, size;
  Parts(qint64 size, qint64 head, qint64 tail)
      : headEnd(std::clamp<qint64>(head, 0, size)), tailStart(size - std::clamp<qint64>(tail, 0, size)), size(size) {
    if (tailStart <= headEnd) {
      headEnd = size;
      tailStart = size;
    }
  }
  qint64 bytes() const { return headEnd + (size - tailStart); }
};

// Hands the bytes of the parts to `take` in chunks; false when they cannot be read whole.
bool readParts(const ReadAt& read, const Parts& parts, const std::function<void(const char*, qint64)>& take) {
  constexpr qint64 kChunk = 1 << 16;
  QByteArray buffer(std::min(kChunk, std::max<qint64>(parts.bytes(), 1)), Qt::Uninitialized);
  const auto add = [&](qint64 from, qint64 to) {
    for (qint64 at = from; at < to;) {
      const qint64 want = std::min<qint64>(buffer.size(), to - at);
      const qint64 got = read(at, buffer.data(), want);
      if (got != want) return false;
      take(buffer.constData(), got);
      at += got;
    }
    return true;
  };
  return add(0, parts.headEnd) && add(parts.tailStart, parts.size);
}

// The checksum of the first `head` and the last `tail` bytes of a file of `size` bytes;
// empty when they cannot be read whole. A checksum, not a cryptographic digest: it tells
// another program's change of those bytes, which is all the looks guard against, at a small
// part of the cost.
QByteArray digestOf(const ReadAt& read, qint64 size, qint64 head, qint64 tail) {
  uLong crc = ::crc32(0L, Z_NULL, 0);
  const bool whole = readParts(read, Parts(size, head, tail), [&crc](const char* data, qint64 length) {
    crc = ::crc32_z(crc, reinterpret_cast<const Bytef*>(data), z_size_t(length));
  });
  if (!whole) return {};
  const quint32 value = quint32(crc);
  const char bytes[4] = {char(value >> 24), char(value >> 16), char(value >> 8), char(value)};
  return QByteArray(bytes, 4);
}

qint64 readHandle(int handle, qint64 offset, char* data, qint64 size) {
  qint64 done = 0;
  while (done < size) {
    const ssize_t n = ::pread(handle, data + done, size_t(size - done), off_t(offset + done));
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return n < 0 ? -1 : done;
    done += n;
  }
  return done;
}

FileSnapshot take(const FileState& state, const ReadAt& read, qint64 head, qint64 tail, FileSnapshot::Digest when) {
  FileSnapshot snapshot;
  snapshot.state = state;
  if (!snapshot.seen()) return snapshot;
  snapshot.settled = state.settled();
  snapshot.headSize = std::max<qint64>(0, head);
  snapshot.tailSize = std::max<qint64>(0, tail);
  if (!snapshot.settled || when == FileSnapshot::Digest::Always) {
    snapshot.digest = digestOf(read, state.size, snapshot.headSize, snapshot.tailSize);
    // Parts that cannot be read cannot vouch for anything.
    if (snapshot.digest.isEmpty()) snapshot.changedWhileRead = true;
  }
  return snapshot;
}

}  // namespace

FileSnapshot FileSnapshot::of(ReadFile& file, qint64 head, qint64 tail, Digest when) {
  FileSnapshot snapshot = take(
      file.state(), [&file](qint64 offset, char* data, qint64 size) { return file.readFrom(offset, data, size); }, head,
      tail, when);
  // Read against the state of its opening: a file that is in another state now changed
  // under the reader, and what it read may be of either.
  if (snapshot.seen() && !(file.stateNow() == snapshot.state)) snapshot.changedWhileRead = true;
  return snapshot;
}

FileSnapshot FileSnapshot::of(int handle, qint64 head, qint64 tail, Digest when) {
  const FileState before = FileState::ofHandle(handle);
  FileSnapshot snapshot = take(
      before, [handle](qint64 offset, char* data, qint64 size) { return readHandle(handle, offset, data, size); },
      head, tail, when);
  if (snapshot.seen() && !(FileState::ofHandle(handle) == before)) snapshot.changedWhileRead = true;
  return snapshot;
}

bool FileSnapshot::matches(int handle) const {
  if (!seen() || changedWhileRead) return false;
  const FileState now = FileState::ofHandle(handle);
  if (now.device != state.device || now.inode != state.inode || now.size != state.size) return false;
  if (now == state && settled) return true;
  // Times that cannot vouch (a file changed just before it was read), or times that moved
  // with no more than the file's status (a rename, new permissions): the bytes decide.
  if (digest.isEmpty()) return false;
  const QByteArray bytes = digestOf(
      [handle](qint64 offset, char* data, qint64 size) { return readHandle(handle, offset, data, size); }, now.size,
      headSize, tailSize);
  return !bytes.isEmpty() && bytes == digest && FileState::ofHandle(handle) == now;
}

std::optional<QByteArray> endBytesOf(int handle, qint64 size, qint64 head, qint64 tail) {
  const Parts parts(size, head, tail);
  QByteArray bytes(parts.bytes(), Qt::Uninitialized);
  qint64 at = 0;
  // Read straight into their place, a part at a time.
  const auto read = [&](qint64 from, qint64 to) {
    const qint64 got = readHandle(handle, from, bytes.data() + at, to - from);
    at += std::max<qint64>(got, 0);
    return got == to - from;
  };
  if (!read(0, parts.headEnd) || !read(parts.tailStart, parts.size)) return std::nullopt;
  return bytes;
}

FileSnapshot FileSnapshot::afterOwnStatusChange(int handle) const {
  FileSnapshot after = *this;
  const FileState now = FileState::ofHandle(handle);
  if (!seen() || now.device != state.device || now.inode != state.inode || now.size != state.size ||
      now.modifiedNs != state.modifiedNs)
    after.changedWhileRead = true;
  else
    after.state.changedNs = now.changedNs;
  return after;
}

}  // namespace platform
