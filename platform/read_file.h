#pragma once
// A file opened for reading as the tag loads need it: one call opens it, one status call
// (right after opening) gives its size and modification time for the whole load, and
// reads go to the file at the device's position (pread: no seek calls, no repeated size
// checks). The loads read a few small, scattered parts of each file -- frame headers,
// the end of the file, one window of audio -- so small reads are served from blocks of
// 2 KB read at once, and large reads go straight into the caller's memory. (A tag's text
// frames usually fit into 2 KB; what the system copies out of its cache is much of the
// cost of a warm load, so a block is no larger.) Two blocks are
// kept (the loads go back and forth between the start and the end of a file), and a block
// read inside a range announced by willNeed reaches to the range's end, so the reads that
// were announced together are one call. QFile's 16 KB buffer, refilled after every seek,
// and its status call on every size() cost more than the reading itself.
//
// One object can read many files in turn (open(name)): its blocks keep their memory. While
// asked to (setFolderReuse, for a run over the files of a list), files of the folder opened
// last are opened relative to that folder, so the system walks the folder's path once rather
// than for every file. The folder is taken by its path again after FolderReuseMs, so a
// folder renamed or replaced meanwhile is followed within that time, and a file the folder
// held does not hold is opened by its full path. The folder is let go when the run ends, so
// it keeps no volume from being unmounted.

#include <QElapsedTimer>
#include <QIODevice>
#include <QString>
#include <algorithm>
#include <memory>
#include <typeinfo>
#include <utility>

#include "platform/file_state.h"

namespace platform {

// `name` in UTF-8, the file names' encoding, into `out` (its memory reused): the bytes
// QFile::encodeName gives. False, with `out` undefined, for a name with a lone surrogate,
// which only the general converter takes.
bool encodeUtf8(QStringView name, QByteArray& out);
// The same into memory with room for three bytes per unit of `name`; the end of the bytes
// written, or null for a name with a lone surrogate.
char* encodeUtf8(QStringView name, char* out);

class ReadFile final : public QIODevice {
 public:
  // The device as a file reader when it is one (the class has no kinds of its own, so its
  // exact type tells, without a cast that searches the class tree): the readers of every
  // listed file take their bytes from its blocks in place.
  static ReadFile* of(QIODevice& device) {
    return typeid(device) == typeid(ReadFile) ? static_cast<ReadFile*>(&device) : nullptr;
  }

  explicit ReadFile(const QString& name = {});
  ~ReadFile() override;
  ReadFile(const ReadFile&) = delete;
  ReadFile& operator=(const ReadFile&) = delete;

  // Opens the file for reading (shared with other readers and writers); false when it
  // cannot be opened or is no regular file (a pipe is refused at once, never waited on),
  // errorString() then says why. On the program's main thread a file another program holds
  // with a lease is refused at once too (held(); see open_file.h).
  bool open();
  // The last open failed because another program holds the file and has not let go yet.
  bool held() const { return held_; }
  // Closes the file open now and opens name instead. A device open already stays open
  // (at position 0): a reader of many files in turn pays the device's own closing and
  // opening once, not for every file.
  bool open(const QString& name);
  void close() override;
  // Closes the file but leaves the device open, reading nothing (its size 0), for the next
  // open: for a reader that goes on to another file, as the loads of a list do.
  void closeFile();
  static constexpr int FolderReuseMs = 200;
  // On: opens relative to the folder of the file before (from the second file in a folder
  // on). Off (the start): every open takes the whole path, and a folder held is let go.
  void setFolderReuse(bool on);

  bool isSequential() const override { return false; }
  // The size measured when the file was opened.
  qint64 size() const override { return size_; }
  bool seek(qint64 pos) override;
  // Last modification in milliseconds since the epoch, measured when the file was opened.
  qint64 modificationStamp() const { return stamp_; }
  // The file's state, measured when it was opened.
  const FileState& state() const { return state_; }
  // Its state now (another program may have changed it since it was opened); a size of -1
  // when no file is open.
  FileState stateNow() const { return FileState::ofHandle(fd_); }
  // Tells the system that the bytes from offset on will be read soon, so that a file not
  // in the cache is fetched from several places at once rather than one after the other.
  // A file whose first block is in memory already is taken as cached and gets no hints:
  // they would fetch nothing and cost a call each. (The first call finds out, reading that
  // block without waiting for the disk; the bytes serve the reads that follow.)
  void willNeed(qint64 offset, qint64 length) {
    if (fd_ < 0 || offset < 0 || offset >= size_ || length <= 0) return;
    announced_[0] = announced_[1];
    announced_[1] = {offset, offset + std::min(length, size_ - offset)};
    if (cached_ != Cached::Yes) advise(offset, length);
  }
  // Like willNeed, but a guess rather than a promise: the range is only fetched (for a file
  // not in the cache), and the blocks of the reads inside it do not stretch over it.
  void mayNeed(qint64 offset, qint64 length) {
    if (fd_ < 0 || offset < 0 || offset >= size_ || length <= 0) return;
    if (cached_ != Cached::Yes) advise(offset, length);
  }
  // Reads up to maxSize bytes at offset, as read() after seek(offset) would, without moving
  // the device's position; -1 on an error. For readers walking a file in many small steps:
  // QIODevice::read adds more work per call than a small read itself costs.
  qint64 readFrom(qint64 offset, char* data, qint64 maxSize);
  // The bytes from offset on that a block of earlier reads holds (up to the block's end),
  // without a call to the system or a copy; empty when no block holds offset. Valid until
  // the next read, open or close.
  QByteArrayView heldAt(qint64 offset) const {
    const Block* const block = fd_ >= 0 ? blockAt(offset) : nullptr;
    if (!block) return {};
    const qint64 at = offset - block->Start;
    return {block->Bytes.Data.get() + at, block->Bytes.Size - at};
  }
  // The same, reading when no block holds `want` bytes from offset on (or the rest of the
  // file, if shorter): then the block a small read at offset would read, which holds them
  // for a `want` up to 2 KB. Empty on an error or at the end of the file. For readers that
  // look at the bytes in place rather than copy them out.
  // (Every listed file looks at its first and last bytes here, mostly held already: that
  // case costs no call.)
  QByteArrayView viewAt(qint64 offset, qint64 want) {
    if (fd_ < 0 || offset < 0 || offset >= size_) return {};
    const QByteArrayView held = heldAt(offset);
    if (held.size() >= std::min(want, size_ - offset)) return held;
    return readView(offset);
  }
  // Whether this user may write the file, as access() answers for its path, asked of the
  // open file without walking the path again.
  bool writable() const;

 protected:
  qint64 readData(char* data, qint64 maxSize) override;
  qint64 writeData(const char*, qint64) override { return -1; }

 private:
  // The device's own open by mode is not offered: a file is opened only through the checks above.
  using QIODevice::open;
  // Memory that stays from file to file, its bytes set anew for each: growing it keeps
  // nothing of what it held. (A byte array's size changes are calls into the library,
  // several for every file.)
  struct Memory {
    std::unique_ptr<char[]> Data;
    qint64 Size = 0;
    qint64 Capacity = 0;
    char* reserve(qint64 n) {
      if (n > Capacity) {
        Data.reset(new char[size_t(n)]);
        Capacity = n;
      }
      return Data.get();
    }
    QByteArrayView view() const { return {Data.get(), Size}; }
  };
  // The name in the system's encoding, ended by a zero byte.
  Memory name_;
  void setName(QStringView name);
  int fd_ = -1;
  // Whether errorString() tells of an open that failed (a successful one forgets it).
  bool errorSet_ = false;
  bool held_ = false;
  qint64 size_ = 0;
  qint64 stamp_ = -1;
  FileState state_;
  qint64 offset_ = 0;
  // The blocks of small reads: each holds the bytes from its Start on. A new block takes
  // the place of the one filled earlier.
  static constexpr qint64 BlockSize = 2048;
  // The block of the small reads at the very end of a file: the ID3v1 tag and the Lyrics3
  // trailer before it. (The few files whose encoder is looked for at the end read the bytes
  // before these in a block of their own.)
  static constexpr qint64 TailBlockSize = 256;
  // How far an announced range may stretch one block.
  static constexpr qint64 LargestBlock = 65536;
  struct Block {
    Memory Bytes;
    qint64 Start = 0;
  };
  Block blocks_[2];
  int newest_ = 0;
  // The ranges announced by willNeed, the latest last: offset and end.
  std::pair<qint64, qint64> announced_[2] = {{0, 0}, {0, 0}};
  enum class Cached { Unknown, Yes, No } cached_ = Cached::Unknown;
  bool headInMemory();
  // The hint of willNeed and mayNeed for a file not known to be cached.
  void advise(qint64 offset, qint64 length);
  // viewAt's read: the bytes from offset on in the block read for them.
  QByteArrayView readView(qint64 offset);
  int openFile();
  void closeFd();
  void closeFolder();
  // The folder of the file opened last, as an open handle, and since when it is held.
  QByteArray folder_;
  int folderFd_ = -1;
  bool folderReuse_ = false;
  QElapsedTimer folderClock_;
  Block& newBlock();
  // The block that holds the byte at offset (the first one, when both do); null when none
  // does.
  const Block* blockAt(qint64 offset) const {
    for (const Block& block : blocks_)
      if (quint64(offset - block.Start) < quint64(block.Bytes.Size)) return &block;
    return nullptr;
  }
  // Reads the block a small read at offset takes its bytes from; false on an error.
  bool fillBlock(qint64 offset);
  qint64 fromBlocks(char* data, qint64 maxSize);
  qint64 readAt(char* data, qint64 maxSize, qint64 offset);
};

}  // namespace platform
