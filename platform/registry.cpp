#include "platform/registry.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QSaveFile>
#include <algorithm>
#include <cstring>
#include <atomic>
#include <map>
#include <optional>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/dialogs.h"
#include "platform/file_lock.h"
#include "platform/private_folder.h"
#include "platform/read_file.h"
#include "platform/registry_reader.h"
#include "platform/replaced_files.h"
#include "platform/safe_write.h"
#include "platform/settings_written.h"
#include "platform/steady_read.h"
#include "platform/xdg_folders.h"

namespace platform {

namespace {

// Why the file open as `handle` may not be replaced or changed at all, whoever asks: the
// marks a file system keeps beside the permissions (chattr +i, chattr +a). Empty when it
// bears none (or the file system keeps no such marks).
QString markedUnchangeable(const QString& file, int handle) {
  int flags = 0;
  if (handle < 0 || ::ioctl(handle, FS_IOC_GETFLAGS, &flags) != 0) return {};
  const char* mark = (flags & FS_IMMUTABLE_FL) ? "immutable" : (flags & FS_APPEND_FL) ? "append-only" : nullptr;
  if (!mark) return {};
  return QStringLiteral("The settings were not saved: the settings file %1 is marked %2 (chattr +%3), so nobody, "
                        "not even its owner, may replace it or write it anew until the mark is removed (chattr -%3, "
                        "as root). The file keeps its last content.")
      .arg(file, QString::fromLatin1(mark), QString::fromLatin1((flags & FS_IMMUTABLE_FL) ? "i" : "a"));
}

std::function<void()>& beforeReplaceHook() {
  static std::function<void()> hook;
  return hook;
}

constexpr int kLockTimeoutMs = 10000;

std::atomic<quint64> lateTakeIns{0};
constexpr qint64 kMaxFileSize = kMaxSettingsFileSize;

QString megabytes(qint64 bytes) { return QString::number(double(bytes) / (1024 * 1024), 'f', 1) + QStringLiteral(" MB"); }
QString maxFileSizeText() { return QString::number(kMaxFileSize / (1024 * 1024)) + QStringLiteral(" MB"); }

QString valueNameText(const QString& name) {
  return name.isEmpty() ? QStringLiteral("the default value") : QStringLiteral("the value \"%1\"").arg(name);
}

// Why a file larger than kMaxFileSize is not read, with the line that makes it so.
QString tooLargeToRead(const QString& file, QIODevice& text) {
  const RegLongLine line = longestRegLine(text);
  QString where = QStringLiteral("Line %1 is %2 long").arg(line.number).arg(megabytes(line.bytes));
  if (line.value)
    where = QStringLiteral("Line %1 holds %2 under [%3], %4 long")
                .arg(line.number)
                .arg(valueNameText(line.value->name), line.value->keyPath, megabytes(line.bytes));
  return QStringLiteral("The settings file %1 is too large to be read: %2, more than the %3 a settings file may hold. "
                        "%4: correct or remove that line.")
      .arg(file, megabytes(text.size()), maxFileSizeText(), where);
}

// How many units two texts share from their start on, compared four at a time.
qsizetype commonLength(QStringView a, QStringView b) {
  const qsizetype n = std::min(a.size(), b.size());
  qsizetype i = 0;
  for (quint64 x, y; i + 4 <= n; i += 4) {
    std::memcpy(&x, a.utf16() + i, sizeof x);
    std::memcpy(&y, b.utf16() + i, sizeof y);
    if (x != y) break;
  }
  while (i < n && a[i] == b[i]) ++i;
  return i;
}

// Applies export text to the tree of root `rootName` as the text is read. Each section's key
// is looked up once for all its values, and the keys a section shares with the section
// before it (siblings, a key's sub-keys) are not looked up again: a file of tens of
// thousands of keys costs each key about the same.
class TreeBuilder final : public RegTextSink {
 public:
  TreeBuilder(RegKey& tree, const QString& rootName, RegMerge mode) : tree_(tree), rootName_(rootName), mode_(mode) {}

  QString key(QStringView path, bool deleted) override {
    section_ = nullptr;
    // The keys of the last section's path that this path names as well, to the end of a name.
    const qsizetype common = commonLength(path, lastPath_);
    while (!chain_.empty()) {
      const qsizetype end = chain_.back().first;
      if (end <= common && (end == path.size() || path[end] == u'\\')) break;
      chain_.pop_back();
    }
    if (chain_.empty()) {
      const qsizetype slash = path.indexOf(QChar(u'\\'));
      const qsizetype rootEnd = slash < 0 ? path.size() : slash;
      if (path.first(rootEnd).compare(rootName_, Qt::CaseInsensitive) != 0)
        return QStringLiteral("The key \"%1\" does not belong to %2").arg(path.toString(), rootName_);
      chain_.emplace_back(rootEnd, &tree_);
    }
    if (deleted) {
      if (mode_ == RegMerge::Overwrite) remove(path.sliced(std::min(chain_.front().first + 1, path.size())));
      return {};
    }
    RegKey* key = chain_.back().second;
    for (qsizetype at = chain_.back().first; at < path.size();) {
      qsizetype end = path.indexOf(QChar(u'\\'), at + 1);
      if (end < 0) end = path.size();
      key = key->ensureChild(path.sliced(at + 1, end - at - 1));
      chain_.emplace_back(end, key);
      at = end;
    }
    lastPath_.resize(0);
    lastPath_.append(path);
    section_ = key;
    return {};
  }

  QString value(QString name, RegValue value) override {
    if (mode_ == RegMerge::KeepExisting && section_->value(name)) return {};
    section_->setValue(std::move(name), std::move(value));
    return {};
  }

  QString deleteValue(QString name) override {
    if (mode_ == RegMerge::Overwrite) section_->removeValue(name);
    return {};
  }

 private:
  // Deletes the key at `path` (below the root; empty: everything), with all below it. The
  // keys remembered from the last section may be gone with it.
  void remove(QStringView path) {
    chain_.clear();
    lastPath_.resize(0);
    if (path.isEmpty()) {
      tree_.clear();
      return;
    }
    const qsizetype slash = path.lastIndexOf(u'\\');
    RegKey* parent = slash < 0 ? &tree_ : tree_.find(path.first(slash).toString().split(u'\\'));
    if (parent) parent->removeChild(path.sliced(slash + 1));
  }

  RegKey& tree_;
  const QString& rootName_;
  RegMerge mode_;
  RegKey* section_ = nullptr;
  QString lastPath_;
  // The keys of lastPath_ from the root on, each with the end of its name in lastPath_.
  std::vector<std::pair<qsizetype, RegKey*>> chain_;
};

// Applies parsed export changes to the tree of root `rootName`.
bool applyOps(RegKey& tree, const QString& rootName, const std::vector<RegOp>& ops, RegMerge mode, QString* error) {
  TreeBuilder builder(tree, rootName, mode);
  for (const RegOp& op : ops) {
    QString why;
    switch (op.kind) {
      case RegOp::CreateKey:
      case RegOp::DeleteKey:
        why = builder.key(op.path, op.kind == RegOp::DeleteKey);
        break;
      case RegOp::SetValue:
        why = builder.value(op.name, op.value);
        break;
      case RegOp::DeleteValue:
        why = builder.deleteValue(op.name);
        break;
    }
    if (!why.isEmpty()) {
      if (error) *error = why;
      return false;
    }
  }
  return true;
}

// Whether a text whose first two bytes are `head` and last two `tail` ends with a line end, in
// its encoding (UTF-16 as its byte order mark says, else 8-bit).
bool endsWithLineEnd(QByteArrayView head, QByteArrayView tail) {
  return head == "\xff\xfe"   ? tail == QByteArrayView("\n\0", 2)
         : head == "\xfe\xff" ? tail == QByteArrayView("\0\n", 2)
                              : tail.endsWith('\n');
}

// The whole of the file open as `handle`, read through that handle (no name of it may lead to
// it any more); nullopt when it cannot be read or is larger than a settings file may be.
std::optional<QByteArray> wholeFile(int handle) {
  const qint64 size = FileState::ofHandle(handle).size;
  if (size < 0 || size > kMaxFileSize) return std::nullopt;
  QByteArray text(size, Qt::Uninitialized);
  for (qint64 done = 0; done < size;) {
    const ssize_t n = ::pread(handle, text.data() + done, size_t(size - done), off_t(done));
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return std::nullopt;
    if (n == 0) {
      text.truncate(done);
      break;
    }
    done += n;
  }
  return text;
}

// The number of the last line of the text when the text does not end with a line end (a
// full disk, an editor's crash: the line may read as a shorter but valid value); 0 when it
// does, as every text the program writes does.
qint64 cutShortLine(ReadFile& text) {
  const qint64 size = text.size();
  if (size == 0) return 0;
  char mark[2] = {}, last[2] = {};
  const qint64 marked = text.readFrom(0, mark, 2);
  const qint64 ending = text.readFrom(std::max<qint64>(0, size - 2), last, 2);
  if (endsWithLineEnd(QByteArrayView(mark, std::max<qint64>(marked, 0)), QByteArrayView(last, std::max<qint64>(ending, 0))))
    return 0;
  qint64 feeds = 0;
  QByteArray block(1 << 20, Qt::Uninitialized);
  for (qint64 at = 0, n = 0; (n = text.readFrom(at, block.data(), block.size())) > 0; at += n)
    feeds += std::count(block.constData(), block.constData() + n, '\n');
  return feeds + 1;
}

// The checksum of the whole text of `text` (settings_written.h).
quint32 checksumOf(ReadFile& text) {
  quint32 sum = 0;
  QByteArray block(1 << 20, Qt::Uninitialized);
  for (qint64 at = 0, n = 0; (n = text.readFrom(at, block.data(), block.size())) > 0; at += n)
    sum = continueChecksum(sum, QByteArrayView(block.constData(), n));
  return sum;
}

// How many keys and values the tree holds below `key` (and its own values).
qint64 entriesOf(const RegKey& key) {
  qint64 n = qint64(key.values().size()) + qint64(key.subkeys().size());
  for (const auto& sub : key.subkeys()) n += entriesOf(*sub);
  return n;
}

// Whether `fresh` holds every key and value that `known` holds (their values may differ).
bool holdsEverything(const RegKey& fresh, const RegKey& known) {
  for (const auto& [name, value] : known.values())
    if (!fresh.value(name)) return false;
  for (const auto& sub : known.subkeys()) {
    const RegKey* other = fresh.child(sub->name);
    if (!other || !holdsEverything(*other, *sub)) return false;
  }
  return true;
}

}  // namespace

// A change to a tree, complete in itself: it holds copies of what it needs, so it can be
// applied again to a fresh copy of the file when another process wrote meanwhile.
using RegEdit = std::function<bool(RegKey&)>;

struct Registry::Store {
  QString file;
  QString rootName;
  RegKey tree;
  // The version of the file `tree` was read from or written as (the empty state: no file).
  FileState stamp;
  bool loaded = false;
  // The version `tree` was read from was taken in doubt (steady_read.h): nobody could tell
  // whether another program still wrote it. A save that replaces it cannot be sure that
  // program wrote nothing more there.
  bool doubtful = false;
  // The file as a read found it lacking what `tree` held, when that read was refused
  // (SteadyRead::Result::Unfinished): found so once more, it is taken as that program left it.
  FileState refusedLacking;
  // How many keys and values the version of the file `stamp` names holds (-1: unknown). The
  // tree may hold more: changes not written yet, or dropped when their write failed.
  qint64 stampEntries = -1;
  // `tree` holds a version of the file (with the changes of this process): false before the
  // first read and after a read that failed.
  bool known = false;
  QString loadError;
  // Since when the file keeps changing under every read (or the user stopped waiting for
  // it): until CeilingMs has passed, the accessors say so at once rather than each trying
  // again for that long.
  QElapsedTimer unsteady;
  // Changes made while a batch is open, already applied to `tree` but not yet written.
  std::vector<RegEdit> pending;
  // This process holds the lock between processes (a write runs).
  bool locked = false;
  // The file `tree` was read from or written as, held open: another program that still
  // writes it once a write has put another file in its place is seen, and what it wrote
  // is taken in.
  OpenedFile opened;

  // The files this store's saves replaced where nobody can tell whether another program still
  // writes them (replaced_files.h), each with the changes written since it was replaced: what
  // that program writes there is taken in, those changes are made anew on it, and the file is
  // written again.
  std::unique_ptr<ReplacedFiles> replacedFiles;
  struct LateWatch {
    ReplacedFiles::Id id = 0;
    std::vector<RegEdit> edits;
    size_t text = 0;  // the checksum of the text it held as replaced, or as last taken in
    // Its file holds a change that could not be taken in yet (cut short, damaged).
    bool untaken = false;
    // The version replaced was taken in doubt (Store::doubtful): the program that may still
    // have been writing it has not been seen to write there since.
    bool doubtful = false;
    // What another program wrote there was taken in at least once.
    bool tookIn = false;
  };
  std::vector<LateWatch> lateWatches;
  // Reports of the watches not handled yet (they come while a read or write runs).
  std::vector<ReplacedFiles::Report> lateReports;
  bool takingIn = false;
  std::weak_ptr<Store> self;

  QString lockFile() const { return file + QStringLiteral(".lock"); }

  // After a write that replaced `replaced` with `written` changes: they are noted for every
  // watch, and `replaced` is watched itself where nobody can tell who still writes it.
  void noteWritten(const OpenedFile& replaced, std::vector<RegEdit> written, bool doubtful);
  // Takes in what the watches found written into the files replaced (above), unless a read
  // or write of the file runs now; called from the event loop when a watch reports, and
  // before every read. What could not be taken in is told the user, or added to `lost`.
  void takeInLateWrites(QStringList* lost = nullptr);
  // Before the process ends: waits until what the watches saw written is taken in and the
  // files replaced in doubt have stood still (settled), at most SteadyRead::CeilingMs, and
  // adds to `unsure` what may have been lost.
  void settleLateWrites(QStringList* unsure);
  QString lateWriteLost(const QString& reason) const {
    return QStringLiteral("The settings file %1 was written by another program after these settings were saved "
                          "there, and what it wrote could not be taken in: %2. The settings may lack values that "
                          "program wrote; check them, and save again when it has finished.")
        .arg(file, reason);
  }

  // Re-reads the file when it changed since it was last read, and applies the changes
  // not yet written on top of what another process wrote.
  void refresh() {
    // Called from a window's events while a read or write waits for another program: the
    // tree stays as it is until that read or write has ended.
    if (isWaitingForFile()) return;
    if (replacedFiles) takeInLateWrites();
    // (Unless nobody holds the file open for writing any more: the rewrite has ended.)
    if (unsteady.isValid() && !unsteady.hasExpired(SteadyRead::CeilingMs) &&
        writersOf(OpenedFile::open(file).handle()) != FileWriters::None)
      return;
    unsteady.invalidate();
    if (loaded && FileState::at(file) == stamp) return;
    loaded = true;
    load();
    if (loadError.isEmpty())
      for (const RegEdit& edit : pending) edit(tree);
  }

  // Reads the file afresh, as another program may be rewriting it in place meanwhile (see
  // steady_read.h). What it reads is taken at once when the file has not changed lately, or
  // when it keeps everything the tree held and the file was replaced whole, as this
  // program's processes always replace it; else once the file has stood still.
  void load() {
    RegKey fresh;
    QString why;
    // While the file is watched to stand still, this program's other processes keep from
    // replacing it: they write under the lock. (Without the lock -- a folder this user may
    // not write -- it is watched all the same.)
    std::optional<FileLock> quiet;
    bool quietLocked = false;
    // What the program last wrote there, as the last read found it (looked at again at each
    // read: another process of the program may write meanwhile); whether the last read found
    // the file lacking, and whether it found the version refused once so.
    std::optional<WrittenRecord> record;
    bool wasLacking = false, leftSo = false;
    SteadyRead read = readSteadily(
        file,
        [&](ReadFile* f) {
          fresh = RegKey{};
          why = f ? readInto(*f, fresh) : QString();
          record = readWrittenRecord(file);
          Judged judged{f ? f->state() : FileState{}, fresh, why, record ? &*record : nullptr, f, wasLacking};
          const ReadDoubt doubt = doubtAbout(judged);
          wasLacking = doubt == ReadDoubt::Lacking;
          leftSo = judged.leftSo;
          return doubt;
        },
        [&] {
          if (locked) return;
          quiet.emplace(lockFile());
          quietLocked = quiet->lock(std::chrono::milliseconds(kLockTimeoutMs)) == FileLock::Result::Locked;
        });
    if (read.result == SteadyRead::Result::Unfinished) {
      // The tree, its version and its file are kept: the next read compares with them again.
      unsteady.start();
      refusedLacking = read.state;
      loadError = unfinished();
      // Every later process of the program, told so by the record, takes it as that program
      // left it, as this one will. (Only under the lock: the record is the writers'.)
      if ((locked || quietLocked) && record && record->sameFile(read.state)) {
        record->refusedInode = read.state.inode;
        record->refusedSize = read.state.size;
        record->refusedModifiedNs = read.state.modifiedNs;
        keepWrittenRecord(*record);
      }
      return;
    }
    doubtful = read.result == SteadyRead::Result::Taken &&
               (read.doubt != ReadDoubt::None || (read.state.size >= 0 && read.state == refusedLacking) || leftSo);
    stamp = read.state;
    opened = std::move(read.opened);
    loadError.clear();
    switch (read.result) {
      case SteadyRead::Result::Taken:
        loadError = why;
        break;
      case SteadyRead::Result::Unfinished:
        break;
      case SteadyRead::Result::CannotOpen:
        stamp = FileState::at(file);
        loadError = QStringLiteral("Cannot read %1: %2").arg(file, read.error);
        break;
      case SteadyRead::Result::KeptChanging:
        unsteady.start();
        loadError = keptChanging();
        break;
      case SteadyRead::Result::Stopped:
        // The accessors that follow (the rest of a save) do not wait again.
        unsteady.start();
        loadError = stoppedWaiting();
        break;
    }
    known = loadError.isEmpty();
    tree = known ? std::move(fresh) : RegKey{};
    stampEntries = known ? entriesOf(tree) : -1;
  }

  // What a read found: the file in `state` (the empty state: no file), open as `opened`, with
  // the keys and values `fresh` (or the damage `why`); what the program last wrote there, if
  // known; whether the read before found it lacking. `leftSo` is set when the read found the
  // version a read refused once as lacking.
  struct Judged {
    const FileState& state;
    const RegKey& fresh;
    const QString& why;
    const WrittenRecord* record;
    ReadFile* opened;
    bool wasLacking;
    bool leftSo = false;
  };

  // How far a read can be trusted beside what `tree` holds and what the program last wrote.
  ReadDoubt doubtAbout(Judged& read) const {
    const FileState& state = read.state;
    const WrittenRecord* record = read.record;
    // Taken whatever it holds: the file as this process last read or wrote it, or one that
    // has not changed lately (nothing is compared for it).
    if (known && state == stamp) return ReadDoubt::None;
    // Found so once already, and refused then, saying so (by this process, or by any, as the
    // record tells): that program left it so.
    if ((state.size >= 0 && state == refusedLacking) || (record && record->refused(state))) {
      read.leftSo = true;
      return ReadDoubt::None;
    }
    // How many keys and values it holds; -1 when it is damaged (cut short, as a rewrite is).
    std::optional<qint64> counted;
    const auto entries = [&] {
      if (!counted) counted = read.why.isEmpty() ? entriesOf(read.fresh) : -1;
      return *counted;
    };
    // Written again in place with fewer keys and values than the version this program last
    // read or wrote there, or than any process of the program last wrote there (or cut
    // short): another program's rewrite that stopped part way, however long ago.
    const bool inPlaceOfStamp = known && stampEntries >= 0 && stamp.size >= 0 && state.size >= 0 &&
                                state.device == stamp.device && state.inode == stamp.inode;
    const bool inPlaceOfWritten = record && record->sameFile(state);
    if ((inPlaceOfStamp && entries() < stampEntries) || (inPlaceOfWritten && entries() < record->entries))
      return ReadDoubt::Lacking;
    // It lacked them a moment ago and holds them again: the rewrite waited for has written
    // the rest.
    if (read.wasLacking && (inPlaceOfStamp || inPlaceOfWritten)) return ReadDoubt::None;
    if (state.size >= 0 && state.settled()) return ReadDoubt::None;
    // Just as the program last wrote it, by its bytes: put in place whole by one of its
    // processes, and written by nobody since.
    if (inPlaceOfWritten && state.size == record->size && entries() == record->entries && read.opened &&
        checksumOf(*read.opened) == record->checksum)
      return ReadDoubt::None;
    const auto isEmpty = [](const RegKey& key) { return key.subkeys().empty() && key.values().empty(); };
    if (state.size < 0) return known && !isEmpty(tree) ? ReadDoubt::Strong : ReadDoubt::None;
    // Damage is what a rewrite cut short looks like too.
    if (!read.why.isEmpty()) return ReadDoubt::Some;
    if (isEmpty(read.fresh) && !(known && isEmpty(tree))) return ReadDoubt::Strong;
    // With no version of the file known, a rewrite in progress cut where a line ends looks
    // like any file.
    if (!known || stamp.size < 0) return ReadDoubt::Some;
    // Written again in place: this program's processes never do that.
    if (state.device == stamp.device && state.inode == stamp.inode) return ReadDoubt::Some;
    return holdsEverything(read.fresh, tree) ? ReadDoubt::None : ReadDoubt::Some;
  }

  // Reads the text of `f` into `fresh`; the reason it cannot be read, else empty.
  QString readInto(ReadFile& f, RegKey& fresh) const {
    // Only a regular file is read (a link to one is followed): a pipe would keep the reader
    // waiting for a writer, a device such as /dev/zero would never end. Nothing beyond the
    // size it has when opened is read.
    if (f.size() > kMaxFileSize) return tooLargeToRead(file, f);
    if (const qint64 line = cutShortLine(f))
      return QStringLiteral("The settings file %1 is damaged at line %2: the line is cut short. Correct or "
                            "remove that line.")
          .arg(file)
          .arg(line);
    TreeBuilder builder(fresh, rootName, RegMerge::Overwrite);
    QString why;
    if (!readRegText(f, builder, &why))
      return QStringLiteral("The settings file %1 is damaged. %2. Correct or remove that line.").arg(file, why);
    return {};
  }

  void forgetCache() { loaded = false; }

  QString stoppedWaiting() const {
    return QStringLiteral("The settings file %1 is being written by another program, and the wait for it to finish "
                          "was stopped. Nothing was read from it or written to it; try again when that program has "
                          "finished.")
        .arg(file);
  }

  QString unfinished() const {
    return QStringLiteral("The settings file %1 is being rewritten by another program: it was written again in place "
                          "and still lacks settings it held (that program may have stopped part way), and it did not "
                          "get them back while the program waited. Nothing was read from it or written to it; try "
                          "again when that program has finished.")
        .arg(file);
  }

  QString busyWaiting() const {
    return QStringLiteral("The settings were not changed: the settings file %1 is being written by another program, "
                          "and the program waits for it to finish. Try again when it has.")
        .arg(file);
  }

  // What another program wrote into the file `tree` was read from after it was read, once
  // a write has put another file in its place: it went into the file replaced, and would be
  // lost. Waits for that program to finish (it holds the file open for writing meanwhile)
  // and reads what it left into `tree`.
  enum class Late { Nothing, Taken, Failed };
  Late takeLateWrites(const OpenedFile& replaced, const FileState& read, FileWaits& waits, const QElapsedTimer& clock,
                      QString* why);

  QString keptChanging() const {
    return QStringLiteral("The settings file %1 is busy: another program holds it open to write it, and did not let it "
                          "go (or kept changing it) while the program waited. Nothing was read from it or written to "
                          "it; try again when that program has closed it.")
        .arg(file);
  }

  // Why the tree is not written: its text would be larger than a settings file may be.
  QString tooLargeToWrite() const {
    QString largest;
    if (const auto place = largestPrintedValue(tree, rootName))
      largest = QStringLiteral(" Its largest value is %1 under %2, %3 long.")
                    .arg(valueNameText(place->name), place->keyPath, megabytes(place->bytes));
    return QStringLiteral("The settings were not saved: the settings file %1 would grow past the %2 a settings file "
                          "may hold.%3 The file keeps its last content.")
        .arg(file, maxFileSizeText(), largest);
  }

  // Why `value` is not stored under `path`: its line alone is longer than a settings file
  // may be. Empty when it is not. (A value that fits alone may still not fit beside the
  // others: the write tells.)
  QString tooLargeToStore(const QString& path, const QString& name, const RegValue& value) const {
    if (printedValueSizeAtMost(name, value) <= kMaxFileSize) return {};
    const qint64 bytes = printedValueSize(name, value);
    if (bytes <= kMaxFileSize) return {};
    const QString keyPath = path.isEmpty() ? rootName : rootName + u'\\' + path;
    return QStringLiteral("The settings were not saved: %1 under %2 is %3 long as text, more than the %4 a settings "
                          "file may hold. The settings file %5 keeps its last content.")
        .arg(valueNameText(name), keyPath, megabytes(bytes), maxFileSizeText(), file);
  }

  // Under the lock: reads what other processes wrote, applies `edit` (if any) and the
  // pending changes, and replaces the file once. Empty on success, else the reason.
  QString write(const RegEdit& edit, const QString& refused = {});
};

namespace {

// The batches open in this process and the stores with changes they hold back.
struct BatchState {
  int depth = 0;
  std::vector<std::shared_ptr<Registry::Store>> held;
};
BatchState& batchState() {
  static BatchState state;
  return state;
}

}  // namespace

namespace {

// Gives the new settings file open as `copy` the owner and group of the one it replaces, open
// as `old`, where the process may give files away: root saving another user's settings (with
// that user's home) leaves them that user's, whom a file of root's, private, would shut out.
// So it does the lock files it made there. Any other process's new file stays its own.
void keepOwnerOfSettings(const OpenedFile& old, int copy, const QStringList& lockFiles) {
  struct stat from {}, to {};
  if (!old.isValid() || ::fstat(old.handle(), &from) != 0 || ::fstat(copy, &to) != 0) return;
  if (from.st_uid == to.st_uid && from.st_gid == to.st_gid) return;
  if (::fchown(copy, from.st_uid, from.st_gid) != 0) return;
  for (const QString& lock : lockFiles) {
    const QByteArray name = QFile::encodeName(lock);
    struct stat made {};
    if (::lstat(name.constData(), &made) == 0 && S_ISREG(made.st_mode) && made.st_uid == ::geteuid())
      ::lchown(name.constData(), from.st_uid, from.st_gid);
  }
}

}  // namespace

QString Registry::Store::write(const RegEdit& edit, const QString& refused) {
  if (isWaitingForFile()) return busyWaiting();
  // Written or not, the held changes end here; a failed write drops them from memory too,
  // as the file holds the truth.
  struct EndHeld {
    Store& store;
    bool written = false;
    ~EndHeld() {
      if (!written && !store.pending.empty()) store.forgetCache();
      store.pending.clear();
    }
  } endHeld{*this};
  const QString folder = registryFolder();
  if (!makePrivateFolder(folder)) return QStringLiteral("Cannot create %1").arg(folder);
  FileLock lock(lockFile());
  switch (lock.lock(std::chrono::milliseconds(kLockTimeoutMs))) {
    case FileLock::Result::Locked:
      break;
    case FileLock::Result::Busy:
      return QStringLiteral("The settings file %1 is locked by another process").arg(file);
    case FileLock::Result::CannotOpen:
      // A read-only folder or a full disk: say so, it is nobody else's lock.
      return QStringLiteral("Cannot change the settings file %1. %2").arg(file, lock.errorString());
  }
  // A read in doubt from here on need not take the lock.
  locked = true;
  struct Unlocked {
    bool& locked;
    ~Unlocked() { locked = false; }
  } unlocked{locked};
  QElapsedTimer clock;
  clock.start();
  FileWaits waits(file);
  for (;;) {
    refresh();
    if (!loadError.isEmpty()) return loadError;
    // Refused before anything is written: the replace would fail, and its reason (no
    // permission) would send the user the wrong way.
    if (const QString why = markedUnchangeable(file, opened.handle()); !why.isEmpty()) return why;
    if (edit && !edit(tree)) return refused.isEmpty() ? QStringLiteral("The settings were not changed") : refused;

    QSaveFile out(file);
    out.setDirectWriteFallback(false);
    // Printed straight into the file a chunk at a time: a large value is never copied whole.
    // A text that grows past what is read back stops there and replaces nothing.
    qint64 printed = 0;
    quint32 checksum = 0;
    const auto writeChunk = [&out, &printed, &checksum](QByteArrayView chunk) {
      printed += chunk.size();
      checksum = continueChecksum(checksum, chunk);
      return printed <= kMaxFileSize && out.write(chunk.data(), chunk.size()) == chunk.size();
    };
    bool ok = out.open(QIODevice::WriteOnly) && out.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner) &&
              printRegText(tree, rootName, writeChunk) && out.flush();
    // Another program may have rewritten the file since it was read (in place: it takes no
    // lock of ours), or be rewriting it now; the new file would put back what that program
    // replaced. Read it again (once that program has finished) and make the change anew.
    if (ok && (FileState::at(file) != stamp || writersOf(opened.handle()) == FileWriters::Some)) {
      out.cancelWriting();
      forgetCache();
      if (clock.hasExpired(SteadyRead::CeilingMs)) return keptChanging();
      continue;
    }
    if (ok) keepOwnerOfSettings(opened, int(out.handle()), {lockFile(), lockFile() + QStringLiteral(".queue")});
    if (ok && beforeReplaceHook()) beforeReplaceHook()();
    ok = ok && out.commit();
    if (!ok) {
      const QString why =
          printed > kMaxFileSize ? tooLargeToWrite() : QStringLiteral("Cannot write %1: %2").arg(file, out.errorString());
      out.cancelWriting();
      forgetCache();  // drop the unsaved changes: the file holds the truth
      return why;
    }
    const OpenedFile replaced = std::move(opened);
    const FileState replacedState = stamp;
    stamp = FileState::at(file);
    stampEntries = entriesOf(tree);
    // For every later process of the program, its first read included: what a file found
    // written again in place must hold not to be another program's rewrite stopped part way.
    keepWrittenRecord({file, stamp.inode, printed, stampEntries, checksum});
    opened = OpenedFile::open(file);
    if (const FileState now = opened.state(); now.device != stamp.device || now.inode != stamp.inode)
      opened = OpenedFile();
    // The rename is only durable once the folder's entry is on disk as well.
    syncParentFolder(file);
    QString late;
    switch (takeLateWrites(replaced, replacedState, waits, clock, &late)) {
      case Late::Nothing: {
        endHeld.written = true;
        std::vector<RegEdit> written = pending;
        if (edit) written.push_back(edit);
        // The version now in place is this process's own. The one replaced stays in doubt
        // only when it had not stood still long when it was replaced: one read in doubt a
        // moment after another program wrote it, that then stood still for seconds, is taken
        // as whole as a first read takes such a file (what lacks what the program wrote was
        // refused as lacking).
        const bool replacedDoubtful = std::exchange(doubtful, false) && !replacedState.settled();
        noteWritten(replaced, std::move(written), replacedDoubtful);
        return {};
      }
      case Late::Taken:
        // What the other program wrote, with this process's changes made anew on it.
        for (const RegEdit& held : pending) held(tree);
        continue;
      case Late::Failed:
        forgetCache();
        return late;
    }
  }
}

void Registry::Store::noteWritten(const OpenedFile& replaced, std::vector<RegEdit> written, bool doubtful) {
  // What a take-in writes is another program's file: no change of this process's to make anew.
  if (takingIn) written.clear();
  for (LateWatch& watch : lateWatches) watch.edits.insert(watch.edits.end(), written.begin(), written.end());
  if (!replaced.isValid() || writersOf(replaced.handle()) != FileWriters::Unknown) return;
  if (!replacedFiles) {
    replacedFiles = std::make_unique<ReplacedFiles>([weak = self] {
      // From the watching thread: the store takes the reports on the main thread.
      if (QCoreApplication* app = QCoreApplication::instance())
        QMetaObject::invokeMethod(
            app,
            [weak] {
              if (const auto store = weak.lock()) store->takeInLateWrites();
            },
            Qt::QueuedConnection);
    });
  }
  // What it holds now is no late write: a look at it that sees its status change (a FUSE file
  // system may tell a file's times as they were a moment before) compares its text with this.
  const FileState state = replaced.state();
  const std::optional<QByteArray> text = wholeFile(replaced.handle());
  if (!text) return;
  if (const ReplacedFiles::Id id = replacedFiles->watch(replaced.handle(), state))
    lateWatches.push_back({id, std::move(written), qHash(*text), false, doubtful && !takingIn, false});
}

void Registry::Store::takeInLateWrites(QStringList* lost) {
  if (!replacedFiles) return;
  for (ReplacedFiles::Report& report : replacedFiles->takeReports()) lateReports.push_back(std::move(report));
  if (lateReports.empty() || isWaitingForFile() || locked || takingIn || batchState().depth > 0) return;
  const auto warn = [lost](const QString& text) {
    if (lost)
      lost->append(text);
    else
      dialogs().MessageDlg(text, MsgType::Warning, MsgButton::OK);
  };
  for (ReplacedFiles::Report& report : std::exchange(lateReports, {})) {
    const auto watch = std::find_if(lateWatches.begin(), lateWatches.end(),
                                    [&](const LateWatch& w) { return w.id == report.id; });
    if (watch == lateWatches.end()) continue;
    if (report.ended) {
      const bool untaken = watch->untaken;
      lateWatches.erase(watch);
      if (untaken) warn(lateWriteLost(QStringLiteral("what it left there is damaged or cut short")));
      continue;
    }
    // Read through the handle the watch kept: the file has no name any more (on a FUSE file
    // system it may not even be opened again by the name of its handle).
    const FileState state = report.file.state();
    const std::optional<QByteArray> read = wholeFile(report.file.handle());
    if (!read) {
      warn(lateWriteLost(state.size > kMaxFileSize
                             ? QStringLiteral("the file grew past the %1 a settings file may hold").arg(maxFileSizeText())
                             : QStringLiteral("it cannot be read")));
      continue;
    }
    const QByteArray& text = *read;
    if (qHash(text) == watch->text) {
      replacedFiles->taken(report.id, state);
      continue;
    }
    // Still being written, or stopped in the middle of a line: the watch reports it again
    // once it changes and stands still; its end tells when it never does.
    const qsizetype ends = std::min<qsizetype>(2, text.size());
    QString why;
    std::optional<std::vector<RegOp>> ops;
    if (report.file.state() != state || !(text.isEmpty() || endsWithLineEnd(text.first(ends), text.last(ends))) ||
        !(ops = parseRegText(text, &why))) {
      watch->untaken = true;
      continue;
    }
    const ReplacedFiles::Id id = watch->id;
    const RegEdit merge = [rootName = rootName, ops = std::make_shared<std::vector<RegOp>>(std::move(*ops)),
                           edits = watch->edits](RegKey& tree) {
      tree.clear();
      applyOps(tree, rootName, *ops, RegMerge::Overwrite, nullptr);
      for (const RegEdit& edit : edits) edit(tree);
      return true;
    };
    takingIn = true;
    why = write(merge);
    takingIn = false;
    // (The write may have added watches: `watch` is looked up again.)
    const auto taken = std::find_if(lateWatches.begin(), lateWatches.end(), [&](const LateWatch& w) { return w.id == id; });
    if (taken != lateWatches.end()) {
      taken->untaken = !why.isEmpty();
      if (why.isEmpty()) {
        taken->text = qHash(text);
        taken->tookIn = true;
      }
    }
    if (!why.isEmpty()) {
      warn(lateWriteLost(why));
      continue;
    }
    replacedFiles->taken(id, state);
    ++lateTakeIns;
  }
}

quint64 settingsLateWritesTakenIn() { return lateTakeIns.load(); }

void Registry::Store::settleLateWrites(QStringList* unsure) {
  if (!replacedFiles || lateWatches.empty()) return;
  QElapsedTimer clock;
  clock.start();
  FileWaits waits(file);
  bool stopped = false, kept = false;
  for (;;) {
    takeInLateWrites(unsure);
    // A change seen and not taken in yet, or a file replaced in doubt that has not stood
    // still long enough for any later write to show (FileState::settled).
    const bool busy = std::any_of(lateWatches.begin(), lateWatches.end(), [&](const LateWatch& w) {
      const ReplacedFiles::Look look = replacedFiles->look(w.id);
      return look.watched && (look.awaiting || (w.doubtful && !look.settled));
    });
    if (!busy) break;
    if (clock.hasExpired(SteadyRead::CeilingMs)) {
      kept = true;
      break;
    }
    if (!waits.wait(FileWait::Quiet, ReplacedFiles::PollMs)) {
      stopped = true;
      break;
    }
  }
  bool inDoubt = stopped || kept;
  for (const LateWatch& w : lateWatches) {
    const ReplacedFiles::Look look = replacedFiles->look(w.id);
    if (!look.watched) continue;
    if (look.awaiting || w.untaken || (w.doubtful && !w.tookIn)) inDoubt = true;
  }
  if (!inDoubt) return;
  const QString why = stopped ? QStringLiteral("the wait for it was stopped")
                      : kept  ? QStringLiteral("it kept writing there")
                              : QStringLiteral("it may have stopped part way and not written the rest yet");
  unsure->append(QStringLiteral("The settings file %1 was saved while another program may still have been rewriting "
                                "it, and what that program writes into the file the save replaced cannot be taken in "
                                "once this program has ended: %2. The settings may lack values that program wrote; "
                                "check them when it has finished.")
                     .arg(file, why));
}

Registry::Store::Late Registry::Store::takeLateWrites(const OpenedFile& replaced, const FileState& read,
                                                      FileWaits& waits, const QElapsedTimer& clock, QString* why) {
  if (!replaced.isValid()) return Late::Nothing;
  const auto failed = [&](const QString& reason) {
    *why = QStringLiteral("The settings file %1 was written by another program while these settings were saved, and "
                          "what it wrote could not be taken in: %2. The settings may lack values that program wrote; "
                          "save again when it has finished.")
               .arg(file, reason);
    return Late::Failed;
  };
  for (;;) {
    const FileWriters writers = writersOf(replaced.handle());
    const FileState now = replaced.state();
    if (writers != FileWriters::Some) {
      // Taking the file's place changed its status; only a write changes its size or time.
      if (now.size == read.size && now.modifiedNs == read.modifiedNs) return Late::Nothing;
      ReadFile f;
      if (!f.open(replaced.path())) return failed(f.errorString());
      RegKey fresh;
      const QString damage = readInto(f, fresh);
      const bool still = f.stateNow() == f.state() && writersOf(replaced.handle()) != FileWriters::Some;
      f.close();
      if (still) {
        if (!damage.isEmpty()) return failed(damage);
        tree = std::move(fresh);
        known = true;
        return Late::Taken;
      }
    }
    if (clock.hasExpired(SteadyRead::CeilingMs)) return failed(QStringLiteral("it kept writing"));
    if (!waits.wait(FileWait::Writer, kWriterPollMs)) return failed(QStringLiteral("the wait for it was stopped"));
  }
}

QString registryRootName(RegRoot root) {
  return root == RegRoot::CurrentUser ? QStringLiteral("HKEY_CURRENT_USER") : QStringLiteral("HKEY_LOCAL_MACHINE");
}

QString registryFile(RegRoot root) { return registryFolder() + registryRootName(root) + QStringLiteral(".reg"); }

void setRegistryBeforeReplaceHook(std::function<void()> hook) { beforeReplaceHook() = std::move(hook); }

namespace {

// One store per file in the process, so every accessor sees the others' changes at once.
std::map<QString, std::shared_ptr<Registry::Store>>& stores() {
  static std::map<QString, std::shared_ptr<Registry::Store>> all;
  return all;
}

}  // namespace

QString settleSettingsAtEnd() {
  QStringList unsure;
  for (const auto& [file, store] : stores()) store->settleLateWrites(&unsure);
  return unsure.join(QStringLiteral("\n\n"));
}

Registry::Registry(RegRoot root) : root_(root) {
  const QString file = registryFile(root);
  auto& slot = stores()[file];
  if (!slot) {
    slot = std::make_shared<Store>();
    slot->self = slot;
    slot->file = file;
    slot->rootName = registryRootName(root);
  }
  store_ = slot;
  store_->refresh();
}

Registry::~Registry() = default;

bool Registry::isValid() const {
  store_->refresh();
  return store_->loadError.isEmpty();
}

QString Registry::errorString() const {
  // A failed change says why; the file is not read again for it (a refused write of a large
  // file would read the whole file once more).
  if (!error_.isEmpty()) return error_;
  store_->refresh();
  return store_->loadError;
}

void Registry::setError(const QString& e) const { error_ = e; }

void Registry::setMissing(const QString& e) const {
  // Nothing is found in a file that could not be read: its reason is the one to give.
  setError(store_->loadError.isEmpty() ? e : store_->loadError);
}

bool Registry::change(const RegEdit& edit, const QString& refused) {
  error_.clear();
  if (isWaitingForFile()) {
    // From a window's events while a read or write of the settings waits: it will replace
    // the file with what it read, so a change now would be lost.
    setError(store_->busyWaiting());
    return false;
  }
  BatchState& batch = batchState();
  if (batch.depth > 0) {
    // Held back: applied in memory now, written once when the outermost batch ends.
    store_->refresh();
    if (!store_->loadError.isEmpty()) {
      setError(store_->loadError);
      return false;
    }
    if (!edit(store_->tree)) {
      setError(refused);
      return false;
    }
    store_->pending.push_back(edit);
    if (std::find(batch.held.begin(), batch.held.end(), store_) == batch.held.end()) batch.held.push_back(store_);
    return true;
  }
  const QString why = store_->write(edit, refused);
  if (!why.isEmpty()) setError(why);
  return why.isEmpty();
}

bool Registry::keyExists(const QString& path) const {
  store_->refresh();
  auto parts = splitKeyPath(path);
  return parts && store_->tree.find(*parts);
}

bool Registry::createKey(const QString& path) {
  auto parts = splitKeyPath(path);
  if (!parts) {
    setError(QStringLiteral("Invalid key name \"%1\"").arg(path));
    return false;
  }
  if (keyExists(path)) return true;
  return change([parts = *parts](RegKey& tree) {
    tree.ensure(parts);
    return true;
  });
}

bool Registry::deleteKey(const QString& path) {
  auto parts = splitKeyPath(path);
  if (!parts || parts->isEmpty() || !keyExists(path)) {
    setMissing(QStringLiteral("The key \"%1\" does not exist").arg(path));
    return false;
  }
  return change([parts = *parts](RegKey& tree) {
    RegKey* parent = tree.find(parts.mid(0, parts.size() - 1));
    return parent && parent->removeChild(parts.last());
  });
}

QStringList Registry::subKeyNames(const QString& path) const {
  store_->refresh();
  QStringList out;
  auto parts = splitKeyPath(path);
  if (const RegKey* k = parts ? store_->tree.find(*parts) : nullptr)
    for (const auto& s : k->subkeys()) out << s->name;
  return out;
}

QStringList Registry::valueNames(const QString& path) const {
  store_->refresh();
  QStringList out;
  auto parts = splitKeyPath(path);
  if (const RegKey* k = parts ? store_->tree.find(*parts) : nullptr)
    for (const auto& v : k->values()) out << v.first;
  return out;
}

std::optional<RegValue> Registry::value(const QString& path, const QString& name) const {
  store_->refresh();
  auto parts = splitKeyPath(path);
  const RegKey* k = parts ? store_->tree.find(*parts) : nullptr;
  const RegValue* v = k ? k->value(name) : nullptr;
  if (!v) return std::nullopt;
  return *v;
}

bool Registry::setValue(const QString& path, const QString& name, const RegValue& v) {
  if (!isStorableRegName(name)) {
    setError(QStringLiteral("Invalid value name"));
    return false;
  }
  auto parts = splitKeyPath(path);
  if (!parts || !keyExists(path)) {
    setMissing(QStringLiteral("The key \"%1\" does not exist").arg(path));
    return false;
  }
  // A value set to what it holds already changes nothing: the file is not written for it
  // (a start that stores what it found, an exit that stores an unchanged window).
  if (const auto old = value(path, name); old && *old == v) {
    error_.clear();
    return true;
  }
  // Refused before it is applied, so that a batch it belongs to keeps its other changes.
  if (const QString why = store_->tooLargeToStore(path, name, v); !why.isEmpty()) {
    setError(why);
    return false;
  }
  return change(
      [parts = *parts, name, v](RegKey& tree) {
        RegKey* k = tree.find(parts);
        if (!k) return false;
        k->setValue(name, v);
        return true;
      },
      QStringLiteral("The key \"%1\" does not exist").arg(path));
}

bool Registry::deleteValue(const QString& path, const QString& name) {
  if (!value(path, name)) {
    setMissing(QStringLiteral("The value \"%1\" does not exist").arg(name));
    return false;
  }
  auto parts = splitKeyPath(path);
  return change([parts = *parts, name](RegKey& tree) {
    RegKey* k = tree.find(parts);
    return k && k->removeValue(name);
  });
}

bool Registry::deleteAllValues(const QString& path) {
  if (!keyExists(path)) {
    setMissing(QStringLiteral("The key \"%1\" does not exist").arg(path));
    return false;
  }
  if (valueNames(path).isEmpty()) return true;
  auto parts = splitKeyPath(path);
  return change([parts = *parts](RegKey& tree) {
    RegKey* k = tree.find(parts);
    if (!k) return false;
    k->clearValues();
    return true;
  });
}

bool Registry::replaceAllValues(const QString& path, const std::vector<std::pair<QString, RegValue>>& values) {
  for (const auto& v : values)
    if (!isStorableRegName(v.first)) {
      setError(QStringLiteral("Invalid value name"));
      return false;
    }
  if (!keyExists(path)) {
    setMissing(QStringLiteral("The key \"%1\" does not exist").arg(path));
    return false;
  }
  for (const auto& [name, v] : values)
    if (const QString why = store_->tooLargeToStore(path, name, v); !why.isEmpty()) {
      setError(why);
      return false;
    }
  auto parts = splitKeyPath(path);
  return change([parts = *parts, values](RegKey& tree) {
    RegKey* k = tree.find(parts);
    if (!k) return false;
    k->clearValues();
    for (const auto& [name, v] : values) k->setValue(name, v);
    return true;
  });
}

QByteArray Registry::exportBranch(const QString& path) const {
  store_->refresh();
  auto parts = splitKeyPath(path);
  const RegKey* k = parts ? store_->tree.find(*parts) : nullptr;
  if (!k) return {};
  const QString full = path.isEmpty() ? store_->rootName : store_->rootName + u'\\' + parts->join(u'\\');
  return printRegText(*k, full);
}

bool Registry::merge(const QByteArray& text, RegMerge mode) {
  QString why;
  auto ops = parseRegText(text, &why);
  if (!ops) {
    setError(why);
    return false;
  }
  // Check the roots before taking the lock, so a foreign text fails without touching anything.
  RegKey scratch;
  if (!applyOps(scratch, store_->rootName, *ops, RegMerge::KeepExisting, &why)) {
    setError(why);
    return false;
  }
  return change([rootName = store_->rootName, ops = std::move(*ops), mode](RegKey& tree) {
    return applyOps(tree, rootName, ops, mode, nullptr);
  });
}

RegistryBatch::RegistryBatch() { ++batchState().depth; }

RegistryBatch::~RegistryBatch() { commit(); }

void RegistryBatch::cancel() {
  if (!open_) return;
  open_ = false;
  BatchState& batch = batchState();
  if (--batch.depth > 0) return;
  const auto held = std::move(batch.held);
  batch.held.clear();
  for (const auto& store : held) {
    if (store->pending.empty()) continue;
    // The tree is read again from the file, which holds none of them.
    store->pending.clear();
    store->forgetCache();
  }
}

bool RegistryBatch::commit() {
  if (!open_) return error_.isEmpty();
  open_ = false;
  BatchState& batch = batchState();
  if (--batch.depth > 0) return true;
  const auto held = std::move(batch.held);
  batch.held.clear();
  for (const auto& store : held) {
    if (store->pending.empty()) continue;
    const QString why = store->write(nullptr);
    if (!why.isEmpty() && error_.isEmpty()) error_ = why;
  }
  return error_.isEmpty();
}

}  // namespace platform
