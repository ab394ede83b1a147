#pragma once
// The floor of a load: the calls a load makes to the system to open, measure and read a
// file, recorded while the load runs and then made again with the same arguments (the same
// offsets and sizes) and nothing done with the bytes. What a load costs beyond its floor
// is its own work: parsing, copying, deciding.
//
// The calls are seen through the linker's --wrap option (the executable that links this
// file wraps open, openat, fstat, pread, preadv2, posix_fadvise and close), so the load
// itself is measured as it stands. Only calls made while a recording is on are kept.

#include <cstdint>
#include <string>
#include <vector>

struct ReadCall {
  enum Kind : std::uint8_t { Open, Fstat, Pread, Preadv2, Fadvise, Close } kind;
  int flags = 0;  // the open flags, the preadv2 flags or the advice
  std::int64_t offset = 0;
  std::int64_t size = 0;
};

// The calls one file's load made, in order.
using ReadCalls = std::vector<ReadCall>;

// Records the calls of `load` on the file `path` (opens by other names are not counted:
// a load opens only its file).
template <typename Load>
ReadCalls RecordReadCalls(const std::string& path, Load&& load);

// Makes the calls again on `path`; the bytes go into a scratch buffer and are not looked at.
// Returns the bytes read, so that the calls cannot be left out.
std::int64_t ReplayReadCalls(const std::string& path, const ReadCalls& calls);

// Calls per file and bytes read per file, as text ("6.1 calls, 5.4 KB read per file").
std::string DescribeReadCalls(const std::vector<ReadCalls>& files);

namespace read_call_recorder {
void Start(const std::string& path);
ReadCalls Stop();
}  // namespace read_call_recorder

template <typename Load>
ReadCalls RecordReadCalls(const std::string& path, Load&& load) {
  read_call_recorder::Start(path);
  load();
  return read_call_recorder::Stop();
}
