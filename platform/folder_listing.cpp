/*
 * Reads a folder's raw directory records in batches and sorts each name by the type its record
 * carries, so no entry is examined on its own.
 */
#include "platform/folder_listing.h"

#include <QFile>

#include <cerrno>
#include <cstddef>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <unistd.h>

namespace platform {

namespace {

constexpr std::size_t kBufferBytes = 32 * 1024;

EntryKind KindOf(unsigned char Type) {
  if (Type == DT_REG) return EntryKind::File;
  if (Type == DT_LNK || Type == DT_UNKNOWN) return EntryKind::Unknown;
  return EntryKind::Other;
}

}  // namespace

FolderListing listFolder(const QString& Folder, qsizetype MaxEntries) {
  FolderListing listing;
  const int fd = ::open(QFile::encodeName(Folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) {
    // Any other failure, such as EACCES, keeps the initial Unlisted, since the folder may well
    // exist.
    if (errno == ENOENT || errno == ENOTDIR) listing.state = FolderListing::State::Missing;
    return listing;
  }
  alignas(dirent64) char buffer[kBufferBytes];
  for (;;) {
    const ssize_t read = ::getdents64(fd, buffer, sizeof buffer);
    if (read < 0) {
      ::close(fd);
      listing.entries.clear();
      return listing;  // Unlisted
    }
    if (read == 0) {
      listing.complete = true;
      break;
    }
    for (ssize_t at = 0; at < read;) {
      const auto* entry = reinterpret_cast<const dirent64*>(buffer + at);
      // Advanced before the skip below, which would otherwise loop on "." forever.
      at += entry->d_reclen;
      if (std::strcmp(entry->d_name, ".") == 0 || std::strcmp(entry->d_name, "..") == 0) continue;
      listing.entries.insert(QFile::decodeName(entry->d_name), KindOf(entry->d_type));
    }
    // Tested per batch, so the limit can be overshot: with MaxEntries 100 and a first batch of 300
    // names, all 300 stay and complete remains false.
    if (listing.entries.size() >= MaxEntries) break;
  }
  ::close(fd);
  listing.state = FolderListing::State::Listed;
  return listing;
}

}  // namespace platform
