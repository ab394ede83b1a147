/*
 * Records the system calls made on one file and can make them again without the work around them.
 * Start names the file; a successful open of it fixes the descriptor, and from then on the
 * wrappers add an entry for each call on that descriptor before passing it to the real function.
 * Stop hands over the list. ReplayReadCalls goes straight to the real functions, so a replay never
 * records itself, and DescribeReadCalls averages lists over files. The recording state is global
 * and unlocked, so Start, the load and Stop belong on one thread.
 */
#include "bench/read_call_recorder.h"

#include <cstdarg>
#include <cstdio>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/uio.h>
#include <unistd.h>
#include <utility>
#include <vector>

// The C library's own calls, which the wrappers below stand in front of.
extern "C" {
int __real_open(const char* path, int flags, ...);
int __real_openat(int dirfd, const char* path, int flags, ...);
int __real_fstat(int fd, struct stat* status);
ssize_t __real_pread(int fd, void* data, size_t size, off_t offset);
ssize_t __real_preadv2(int fd, const struct iovec* parts, int count, off_t offset, int flags);
int __real_posix_fadvise(int fd, off_t offset, off_t length, int advice);
int __real_close(int fd);
}

namespace {

// The recording under way: the file's path, the descriptor its load opened (-1 before),
// and the calls so far. Loads run on one thread; so does the recording.
bool recording = false;
std::string recordedPath;
int recordedFd = -1;
ReadCalls recorded;

// With /music/a.mp3 recorded, both that full path and plain a.mp3 match, but music/a.mp3 does not.
bool isRecordedPath(const char* path) {
  if (!recording || !path) return false;
  const std::string name(path);
  if (name == recordedPath) return true;
  // Opened relative to its folder: the name after the folder's.
  const size_t slash = recordedPath.rfind('/');
  return slash != std::string::npos && name == recordedPath.substr(slash + 1);
}

// A failed open leaves no entry and no descriptor to follow.
void opened(const char* path, int flags, int fd) {
  if (fd < 0 || !isRecordedPath(path)) return;
  recordedFd = fd;
  recorded.push_back({ReadCall::Open, flags, 0, 0});
}

bool isRecordedFd(int fd) { return recording && fd >= 0 && fd == recordedFd; }

// The mode is an optional argument that callers pass when a file may be created. Reading an
// argument that was not passed is undefined, so a plain read open gets 0 instead.
int modeOf(int flags, va_list args) { return (flags & (O_CREAT | O_TMPFILE)) ? va_arg(args, int) : 0; }

}  // namespace

extern "C" {

int __wrap_open(const char* path, int flags, ...) {
  va_list args;
  va_start(args, flags);
  const int mode = modeOf(flags, args);
  va_end(args);
  const int fd = __real_open(path, flags, mode);
  opened(path, flags, fd);
  return fd;
}

int __wrap_openat(int dirfd, const char* path, int flags, ...) {
  va_list args;
  va_start(args, flags);
  const int mode = modeOf(flags, args);
  va_end(args);
  const int fd = __real_openat(dirfd, path, flags, mode);
  opened(path, flags, fd);
  return fd;
}

// The entry is added before the real call here and in the wrappers below, so failed calls are kept
// too, and errno is left as the real call set it.
int __wrap_fstat(int fd, struct stat* status) {
  if (isRecordedFd(fd)) recorded.push_back({ReadCall::Fstat, 0, 0, 0});
  return __real_fstat(fd, status);
}

ssize_t __wrap_pread(int fd, void* data, size_t size, off_t offset) {
  if (isRecordedFd(fd)) recorded.push_back({ReadCall::Pread, 0, offset, std::int64_t(size)});
  return __real_pread(fd, data, size, offset);
}

ssize_t __wrap_preadv2(int fd, const struct iovec* parts, int count, off_t offset, int flags) {
  if (isRecordedFd(fd)) {
    // The parts become one entry with their total, 4096 and 100 bytes giving 4196, since the
    // replay reads into a single buffer.
    std::int64_t size = 0;
    for (int i = 0; i < count; ++i) size += std::int64_t(parts[i].iov_len);
    recorded.push_back({ReadCall::Preadv2, flags, offset, size});
  }
  return __real_preadv2(fd, parts, count, offset, flags);
}

int __wrap_posix_fadvise(int fd, off_t offset, off_t length, int advice) {
  if (isRecordedFd(fd)) recorded.push_back({ReadCall::Fadvise, advice, offset, length});
  return __real_posix_fadvise(fd, offset, length, advice);
}

int __wrap_close(int fd) {
  if (isRecordedFd(fd)) {
    recorded.push_back({ReadCall::Close, 0, 0, 0});
    // The system hands out closed descriptor numbers again; still holding this one would record
    // calls on an unrelated file.
    recordedFd = -1;
  }
  return __real_close(fd);
}

}  // extern "C"

namespace read_call_recorder {

void Start(const std::string& path) {
  recording = true;
  recordedPath = path;
  recordedFd = -1;
  recorded.clear();
}

// Moves the list out instead of copying it. What remains in it is unspecified, which is why Start
// clears it before the next recording.
ReadCalls Stop() {
  recording = false;
  recordedFd = -1;
  return std::move(recorded);
}

}  // namespace read_call_recorder

std::int64_t ReplayReadCalls(const std::string& path, const ReadCalls& calls) {
  // As large as the largest block a load reads into memory at once.
  static std::vector<char> scratch(1 << 20);
  std::int64_t bytes = 0;
  int fd = -1;
  struct stat status {};
  for (const ReadCall& call : calls) {
    switch (call.kind) {
      case ReadCall::Open:
        fd = __real_open(path.c_str(), call.flags);
        break;
      case ReadCall::Fstat:
        __real_fstat(fd, &status);
        break;
      case ReadCall::Pread: {
        if (size_t(call.size) > scratch.size()) scratch.resize(size_t(call.size));
        const ssize_t n = __real_pread(fd, scratch.data(), size_t(call.size), off_t(call.offset));
        // Counts what arrived, not what was asked for: a 4096-byte request with 1000 bytes left
        // adds 1000, and an error adds nothing.
        bytes += n > 0 ? n : 0;
        break;
      }
      case ReadCall::Preadv2: {
        if (size_t(call.size) > scratch.size()) scratch.resize(size_t(call.size));
        iovec part{scratch.data(), size_t(call.size)};
        const ssize_t n = __real_preadv2(fd, &part, 1, off_t(call.offset), call.flags);
        bytes += n > 0 ? n : 0;
        break;
      }
      case ReadCall::Fadvise:
        __real_posix_fadvise(fd, off_t(call.offset), off_t(call.size), call.flags);
        break;
      case ReadCall::Close:
        __real_close(fd);
        // Keeps the close after the loop from closing the same descriptor twice; that one serves
        // lists that end without a Close.
        fd = -1;
        break;
    }
  }
  if (fd >= 0) __real_close(fd);
  return bytes;
}

// Sums the sizes asked for by the two read calls, leaving out the Fadvise lengths. Two files with
// 6 and 7 calls asking for 5120 and 6144 bytes give 6.50 calls and 5.5 KB. The early return avoids
// dividing by zero.
std::string DescribeReadCalls(const std::vector<ReadCalls>& files) {
  if (files.empty()) return "no files";
  double calls = 0, bytes = 0;
  for (const ReadCalls& file : files) {
    calls += double(file.size());
    for (const ReadCall& call : file)
      if (call.kind == ReadCall::Pread || call.kind == ReadCall::Preadv2) bytes += double(call.size);
  }
  char text[96];
  std::snprintf(text, sizeof text, "%.2f calls, %.1f KB asked for per file", calls / double(files.size()),
                bytes / double(files.size()) / 1024);
  return text;
}
