#pragma once
// Reading a value whose size the system tells first (an extended attribute, a list of names):
// the value may grow between the two calls, and is asked for again then.

#include <QByteArray>

#include <cerrno>
#include <cstddef>
#include <optional>

#include <sys/types.h>

namespace platform {

// Call(buffer, size) answers as getxattr does: the size with a null buffer, else the bytes
// written, or -1 with errno. Nullopt, with errno, when the value cannot be read.
template <typename Call>
std::optional<QByteArray> readSized(const Call& call) {
  for (int attempt = 0; attempt < 8; ++attempt) {
    const ssize_t size = call(nullptr, 0);
    if (size < 0) return std::nullopt;
    QByteArray value(size, Qt::Uninitialized);
    const ssize_t got = call(value.data(), std::size_t(value.size()));
    if (got >= 0) {
      value.truncate(got);
      return value;
    }
    if (errno != ERANGE) return std::nullopt;
  }
  errno = ERANGE;
  return std::nullopt;
}

}  // namespace platform
