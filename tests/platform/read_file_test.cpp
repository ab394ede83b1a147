#include <QDateTime>
#include <QDeadlineTimer>
#include <atomic>
#include <QDir>
#include <QFileInfo>
#include <QFile>
#include <QProcess>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QThread>
#include <cstdio>
#include <functional>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/syscall.h>
#include <thread>
#include <unistd.h>

#include "platform/file_state.h"
#include "platform/fileops.h"
#include "platform/open_file.h"
#include "platform/read_file.h"
#include "support/event_wait.h"
#include "support/file_bytes.h"
#include "support/lease_holder.h"
#include "support/other_user.h"
#include "support/process_io.h"
#include "support/read_only.h"
#include "support/settled_files.h"

namespace {

class ReadFileTest : public ::testing::Test {
 protected:
  void SetUp() override {
    content.resize(20000);
    for (qsizetype i = 0; i < content.size(); ++i) content[i] = char(i * 7 + i / 251);
    path = dir.filePath(QStringLiteral("audio.mp3"));
    writeFile(path, content);
  }
  TemporaryDirOthersReach dir;  // one check looks as another user
  QString path;
  QByteArray content;
};

// Small and large reads, reads that straddle the small-read block, reads past the end
// and seeks back and forth all return exactly what the file holds there.
TEST_F(ReadFileTest, ReadsWhatTheFileHolds) {
  platform::ReadFile file(path);
  ASSERT_TRUE(file.open());
  EXPECT_EQ(file.size(), content.size());
  EXPECT_EQ(file.modificationStamp(), platform::fileops::modificationStamp(path));
  const struct {
    qint64 at, count;
  } reads[] = {{0, 3},     {3, 7},      {10, 10},    {4090, 20},   {4100, 5000}, {0, 20000},
               {19990, 64}, {19999, 1}, {20000, 10}, {30000, 10},  {128, 4096},  {4095, 2}};
  for (const auto& r : reads) {
    SCOPED_TRACE(r.at);
    ASSERT_TRUE(file.seek(r.at) || r.at > content.size());
    if (r.at > content.size()) continue;
    EXPECT_EQ(file.read(r.count), content.mid(r.at, r.count));
    EXPECT_EQ(file.pos(), std::min<qint64>(r.at + r.count, content.size()));
  }
  // Reads one after the other without seeks go on where the last one ended.
  ASSERT_TRUE(file.seek(0));
  QByteArray joined;
  auto* random = QRandomGenerator::global();
  while (!file.atEnd()) joined += file.read(random->bounded(1, 9000));
  EXPECT_EQ(joined, content);
}

// Takes the file's pages out of memory, as far as the system lets go of them.
void dropFromMemory(const QString& path) {
  const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC);
  ASSERT_GE(fd, 0);
  ::fdatasync(fd);
  ::posix_fadvise(fd, 0, 0, POSIX_FADV_DONTNEED);
  ::close(fd);
}

// The first hint finds out whether the file is in memory and keeps the first block it read
// then: whatever it found, in files smaller than, as large as and larger than one block,
// every read returns what the file holds.
TEST_F(ReadFileTest, HintsLeaveTheReadsAsTheyWere) {
  for (const qint64 size : {qint64(0), qint64(1), qint64(100), qint64(4095), qint64(4096), qint64(4097),
                            qint64(20000)}) {
    for (const bool inMemory : {true, false}) {
      SCOPED_TRACE(testing::Message() << size << (inMemory ? " in memory" : " dropped"));
      const QByteArray bytes = content.left(size);
      writeFile(path, bytes);
      if (!inMemory) dropFromMemory(path);
      platform::ReadFile file(path);
      ASSERT_TRUE(file.open());
      file.willNeed(size - 4096, 4096);
      file.mayNeed(0, 65536);
      file.willNeed(0, 12288);
      for (const qint64 at : {qint64(3), qint64(0), size - 128, size - 3, qint64(4090), qint64(0)}) {
        if (at < 0 || at > size) continue;
        ASSERT_TRUE(file.seek(at));
        EXPECT_EQ(file.read(300), bytes.mid(at, 300)) << at;
      }
      ASSERT_TRUE(file.seek(0));
      EXPECT_EQ(file.readAll(), bytes);
    }
  }
}

// A guess (mayNeed) only fetches: a small read inside it reads one block, where a promise
// (willNeed) of the same range makes it read to the range's end.
TEST_F(ReadFileTest, AGuessFetchesButLeavesTheBlocksSmall) {
  for (const bool inMemory : {true, false}) {
    for (const bool promise : {false, true}) {
      SCOPED_TRACE(testing::Message() << (inMemory ? "in memory" : "dropped") << (promise ? ", promised" : ", guessed"));
      if (!inMemory) dropFromMemory(path);
      platform::ReadFile file(path);
      ASSERT_TRUE(file.open());
      const qint64 before = bytesReadByThisProcess();
      ASSERT_GE(before, 0);
      if (promise)
        file.willNeed(0, 65536);
      else
        file.mayNeed(0, 65536);
      ASSERT_TRUE(file.seek(10));
      EXPECT_EQ(file.read(100), content.mid(10, 100));
      ASSERT_TRUE(file.seek(5000));
      EXPECT_EQ(file.read(100), content.mid(5000, 100));
      // (The count includes reading the count itself: a few hundred bytes.)
      const qint64 read = bytesReadByThisProcess() - before;
      if (promise)
        EXPECT_GE(read, content.size() - 5000);  // the second read went on to the end
      else
        EXPECT_LE(read, 2 * 4096 + 1024);  // two blocks
    }
  }
}

// Announced ranges stretch the blocks and two blocks are kept: however the hints and the
// reads fall -- inside, across and outside the ranges, back and forth, through the device, at
// a place of their own or in place -- every read returns what the file holds there.
TEST_F(ReadFileTest, AnnouncedRangesAndTwoBlocksReadWhatTheFileHolds) {
  auto* random = QRandomGenerator::global();
  for (int round = 0; round < 200; ++round) {
    SCOPED_TRACE(round);
    platform::ReadFile file(path);
    ASSERT_TRUE(file.open());
    for (int hint = random->bounded(0, 4); hint > 0; --hint)
      file.willNeed(random->bounded(0, 21000), random->bounded(1, 30000));
    for (int step = 0; step < 20; ++step) {
      const qint64 at = random->bounded(0, 20001);
      const qint64 count = random->bounded(0, 3) == 0 ? random->bounded(4096, 12000) : random->bounded(1, 4096);
      ASSERT_TRUE(file.seek(at));
      ASSERT_EQ(file.read(count), content.mid(at, count)) << at << " " << count;
      // A read at another place leaves the device where the read above left it.
      const qint64 elsewhere = random->bounded(0, 20001);
      QByteArray bytes(count, '\0');
      const qint64 got = file.readFrom(elsewhere, bytes.data(), count);
      ASSERT_EQ(bytes.left(got), content.mid(elsewhere, count)) << elsewhere << " " << count;
      // So does a look in place: the bytes from there on, as many as asked (up to a small
      // read's block) or the rest of the file, whichever blocks held what before.
      const qint64 look = random->bounded(0, 20001);
      const qint64 want = random->bounded(1, 2049);
      const QByteArrayView view = file.viewAt(look, want);
      ASSERT_GE(view.size(), std::min<qint64>(want, content.size() - look)) << look << " " << want;
      ASSERT_EQ(view, QByteArrayView(content).sliced(look, view.size())) << look << " " << want;
      const qint64 position = file.pos();
      ASSERT_EQ(position, std::min<qint64>(at + count, content.size()));
      ASSERT_EQ(file.read(1), content.mid(position, 1));
    }
  }
}

// The open file answers whether it may be written as access() does for its path: for
// root and for a user without privileges, for writable files and read-only ones.
TEST_F(ReadFileTest, WritableAsAccessAnswers) {
  {
    platform::ReadFile file(path);
    ASSERT_TRUE(file.open());
    EXPECT_TRUE(file.writable());
    const ReadOnlyForTest readOnly(path);
    ASSERT_TRUE(readOnly.ok());
    EXPECT_FALSE(file.writable());
    EXPECT_TRUE(platform::fileops::isReadOnly(path));
  }
  ASSERT_TRUE(setMode(dir.path(), 0755));
  for (const auto& [mode, writable] : {std::pair{0666u, true}, std::pair{0644u, ::geteuid() != 0}, std::pair{0444u, false}}) {
    SCOPED_TRACE(mode);
    ASSERT_TRUE(setMode(path, mode));
    EXPECT_TRUE(runUnprivileged([&, writable = writable] {
      platform::ReadFile file(path);
      return file.open() && file.writable() == writable && platform::fileops::isReadOnly(path) == !writable;
    }));
  }
}

// One reader opens file after file, with and without the folder kept between them: each
// open reads what the path names then -- after a file was replaced, in another folder,
// after a file was removed (the open fails), and after the folder itself was replaced
// once the folder's reuse time has passed. Nothing of the file before is read.
TEST_F(ReadFileTest, OneReaderReadsFileAfterFile) {
  const QString other = dir.filePath(QStringLiteral("other"));
  ASSERT_TRUE(QDir().mkpath(other));
  const auto bytes = [](char fill, int size) { return QByteArray(size, fill); };
  for (const bool reuse : {true, false}) {
    SCOPED_TRACE(reuse ? "through the folder" : "by the path");
    platform::ReadFile file;
    file.setFolderReuse(reuse);
    const auto readsAs = [&](const QString& name, const QByteArray& expected) {
      if (!file.open(name)) return false;
      file.willNeed(expected.size() - 4096, 4096);
      const QByteArray head = file.read(10);
      file.seek(std::max<qint64>(0, expected.size() - 128));
      const QByteArray tail = file.read(128);
      file.seek(0);
      return file.size() == expected.size() && head == expected.left(10) && tail == expected.right(128) &&
             file.readAll() == expected;
    };
    const QString a = dir.filePath(QStringLiteral("a.mp3")), b = dir.filePath(QStringLiteral("b.mp3"));
    const QString c = other + QStringLiteral("/c.mp3");
    writeFile(a, bytes('a', 9000));
    writeFile(b, bytes('b', 300));
    writeFile(c, bytes('c', 5000));
    EXPECT_TRUE(readsAs(a, bytes('a', 9000)));
    EXPECT_TRUE(readsAs(b, bytes('b', 300)));
    EXPECT_TRUE(readsAs(a, bytes('a', 9000)));
    ASSERT_TRUE(QFile::remove(b));
    writeFile(b, bytes('B', 7000));  // a new file under the old name
    EXPECT_TRUE(readsAs(b, bytes('B', 7000)));
    EXPECT_TRUE(readsAs(c, bytes('c', 5000)));
    EXPECT_TRUE(readsAs(a, bytes('a', 9000)));
    ASSERT_TRUE(QFile::remove(b));
    EXPECT_FALSE(file.open(b));
    EXPECT_TRUE(readsAs(a, bytes('a', 9000)));
    // The folder renamed away and a new one of the same name made, holding other bytes.
    EXPECT_TRUE(readsAs(c, bytes('c', 5000)));
    EXPECT_TRUE(readsAs(c, bytes('c', 5000)));
    ASSERT_TRUE(QDir().rename(other, other + QStringLiteral("-old")));
    ASSERT_TRUE(QDir().mkpath(other));
    writeFile(c, bytes('C', 6000));
    QThread::msleep(platform::ReadFile::FolderReuseMs + 50);
    EXPECT_TRUE(readsAs(c, bytes('C', 6000)));
    ASSERT_TRUE(QDir(other).removeRecursively() && QDir(other + QStringLiteral("-old")).removeRecursively());
    ASSERT_TRUE(QDir().mkpath(other));
  }
}

// A name reaches the system as the bytes QFile::encodeName makes of it: the one-pass
// encoding agrees with it on every well-formed name and leaves a lone surrogate to the
// general converter. One reader opens file after file under such names, each written by
// QFile, and reads each one's own bytes.
TEST_F(ReadFileTest, NamesReachTheSystemAsQFileEncodesThem) {
  const auto units = [](std::initializer_list<char16_t> list) {
    return QString(reinterpret_cast<const QChar*>(list.begin()), qsizetype(list.size()));
  };
  const struct {
    QString name;
    bool wellFormed;
  } cases[] = {
      {QString(), true},
      {QStringLiteral("a"), true},
      {QStringLiteral("track.mp3"), true},
      {QStringLiteral("01 Sigur Rós - Ágætis byrjun.mp3"), true},
      {QStringLiteral("Дельфин - Трек.mp3"), true},
      {QStringLiteral("坂本龍一 - 戦場のメリークリスマス.mp3"), true},
      {QStringLiteral("x\U0001F3B5y \U0010FFFF.mp3"), true},
      {units({0x7F, 0x80, 0x7FF, 0x800, 0xFFFF, u'a', u'b', u'c', u'd', 0xE9}), true},
      // One unit over 0x7FFF among ASCII ones, where the name is taken eight units at once.
      {QStringLiteral("0123456\uAC00 Track.mp3"), true},
      // ASCII in whole chunks, a long word outside ASCII, ASCII again, one letter in the tail.
      {QStringLiteral("abcdefghijДельфинТрекМузыка 0123456789abcdef é.mp3"), true},
      {units({u'a', u'b', u'c', u'd', u'e', u'f', u'g', 0xFFFD, u'h'}), true},
      {units({u'a', u'b', u'c', u'd', u'e', 0xDFFF, u'g', u'h', u'i'}), false},
      {units({u'a', u'b', u'c', 0xD800}), false},
      {units({u'a', 0xDC00, u'b', u'c', u'd', u'e'}), false},
      {units({0xD83C, u'x', u'.', u'm', u'p', u'3'}), false},
  };
  platform::ReadFile file;
  file.setFolderReuse(true);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name.toStdU16String().size());
    QByteArray bytes("left over from a longer name before this one, left over");
    EXPECT_EQ(platform::encodeUtf8(c.name, bytes), c.wellFormed);
    if (c.wellFormed) {
      EXPECT_EQ(bytes, QFile::encodeName(c.name));
    }
    if (c.name.isEmpty() || !c.wellFormed) continue;
    const QString path = dir.filePath(c.name);
    const QByteArray body = QFile::encodeName(c.name).repeated(40);
    writeFile(path, body);
    ASSERT_TRUE(file.open(path)) << qPrintable(file.errorString());
    EXPECT_EQ(file.readAll(), body);
  }
}

// A reader opened again starts as a new one would: at the start of the new file, nothing of
// the last file left over (not even a byte put back), and an earlier failure forgotten.
TEST_F(ReadFileTest, ReopenedReaderStartsAfresh) {
  const QString other = dir.filePath(QStringLiteral("other.mp3"));
  writeFile(other, QByteArray("0123456789"));
  platform::ReadFile fresh(path);
  ASSERT_TRUE(fresh.open());
  platform::ReadFile file;
  ASSERT_TRUE(file.open(path));
  ASSERT_TRUE(file.seek(100));
  char c = 0;
  ASSERT_TRUE(file.getChar(&c));
  file.ungetChar('x');
  EXPECT_FALSE(file.open(dir.filePath(QStringLiteral("missing.mp3"))));
  EXPECT_FALSE(file.isOpen());
  EXPECT_EQ(file.pos(), 0);
  EXPECT_NE(file.errorString(), fresh.errorString());
  for (const QString& name : {other, path, other}) {
    SCOPED_TRACE(name.size());
    const QByteArray expected = name == path ? content : QByteArray("0123456789");
    ASSERT_TRUE(file.open(name));
    EXPECT_EQ(file.errorString(), fresh.errorString());
    EXPECT_EQ(file.openMode(), fresh.openMode());
    EXPECT_EQ(file.readChannelCount(), fresh.readChannelCount());
    EXPECT_EQ(file.pos(), 0);
    EXPECT_FALSE(file.atEnd());
    EXPECT_EQ(file.bytesAvailable(), expected.size());
    EXPECT_EQ(file.read(4), expected.left(4));
    ASSERT_TRUE(file.seek(2));
    EXPECT_EQ(file.peek(3), expected.mid(2, 3));
    EXPECT_EQ(file.readAll(), expected.mid(2));
    EXPECT_TRUE(file.atEnd());
    file.ungetChar('y');
  }
  file.close();
  EXPECT_FALSE(file.isOpen());
  EXPECT_EQ(file.pos(), 0);
  EXPECT_EQ(file.read(1), QByteArray());
}

// A reader whose file is closed but whose device is kept open for the next file (as a list's
// loads leave it) reads nothing meanwhile, and the next open starts as a new reader would,
// whatever was read or put back before: also a byte put back at the very start.
TEST_F(ReadFileTest, DeviceKeptOpenBetweenFilesStartsAfresh) {
  const QString other = dir.filePath(QStringLiteral("other.mp3"));
  writeFile(other, QByteArray("0123456789"));
  platform::ReadFile fresh(path);
  ASSERT_TRUE(fresh.open());
  const struct {
    const char* name;
    std::function<void(platform::ReadFile&)> leave;
  } cases[] = {
      {"read at the start", [](platform::ReadFile& f) { f.read(3); }},
      {"moved into the file", [](platform::ReadFile& f) { f.seek(5); }},
      {"a byte put back at the start",
       [](platform::ReadFile& f) {
         char c = 0;
         f.getChar(&c);
         f.ungetChar('x');
       }},
      {"a byte put back, then a seek to the start",
       [](platform::ReadFile& f) {
         char c = 0;
         f.getChar(&c);
         f.ungetChar('x');
         f.seek(0);
       }},
      {"a byte put back before the start", [](platform::ReadFile& f) { f.ungetChar('x'); }},
      {"two bytes put back from the second",
       [](platform::ReadFile& f) {
         f.seek(1);
         f.ungetChar('x');
         f.ungetChar('y');
       }},
      {"at the end with a byte put back",
       [](platform::ReadFile& f) {
         f.readAll();
         f.ungetChar('x');
       }},
  };
  for (const bool closeBetween : {true, false}) {
    for (const auto& c : cases) {
      SCOPED_TRACE(std::string(c.name) + (closeBetween ? ", file closed between" : ", opened over it"));
      platform::ReadFile file;
      for (const QString& name : {path, other, path}) {
        const QByteArray expected = name == path ? content : QByteArray("0123456789");
        ASSERT_TRUE(file.open(name));
        EXPECT_EQ(file.openMode(), fresh.openMode());
        EXPECT_EQ(file.readChannelCount(), fresh.readChannelCount());
        EXPECT_EQ(file.pos(), 0);
        EXPECT_EQ(file.bytesAvailable(), expected.size());
        EXPECT_EQ(file.read(4), expected.left(4));
        ASSERT_TRUE(file.seek(0));
        EXPECT_EQ(file.readAll(), expected);
        ASSERT_TRUE(file.seek(0));
        c.leave(file);
        if (!closeBetween) continue;
        file.closeFile();
        EXPECT_EQ(file.size(), 0);
        EXPECT_FALSE(file.seek(1));
        char none[4];
        EXPECT_EQ(file.readFrom(0, none, 4), -1);
        EXPECT_TRUE(file.heldAt(0).isEmpty());
      }
      EXPECT_FALSE(file.open(dir.filePath(QStringLiteral("missing.mp3"))));
      EXPECT_FALSE(file.isOpen());
      EXPECT_EQ(file.pos(), 0);
    }
  }
}

// The state of the file measured at the open tells it from the same file changed since --
// also changed in place to the same size with its modification time set back -- and from
// another file put in its place. A file counts as settled once its last change lies far
// enough back.
TEST_F(ReadFileTest, TheStateTellsAChangedFileFromTheOneOpened) {
  const SettleTime settle(50);
  const auto stateOf = [](const QString& name) {
    platform::ReadFile file(name);
    EXPECT_TRUE(file.open());
    return file.state();
  };
  {
    platform::ReadFile file(path);
    ASSERT_TRUE(file.open());
    EXPECT_EQ(file.state().size, content.size());
    EXPECT_FALSE(file.state().settled()) << "written just now";
  }
  ASSERT_TRUE(waitUntilSettled(path));
  const platform::FileState opened = stateOf(path);
  EXPECT_TRUE(opened.settled());
  EXPECT_EQ(stateOf(path), opened) << "unchanged";

  const QDateTime modified = QFileInfo(path).lastModified();
  {
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::ReadWrite));
    ASSERT_TRUE(f.seek(100));
    f.write("changed");
    ASSERT_TRUE(f.flush());
    ASSERT_TRUE(f.setFileTime(modified, QFileDevice::FileModificationTime));
  }
  EXPECT_EQ(QFileInfo(path).lastModified(), modified);
  EXPECT_FALSE(stateOf(path) == opened) << "changed in place, its modification time set back";

  ASSERT_TRUE(waitUntilSettled(path));
  const platform::FileState before = stateOf(path);
  writeFile(path + ".new", readFileBytes(path));
  ASSERT_EQ(::rename(QFile::encodeName(path + ".new").constData(), QFile::encodeName(path).constData()), 0);
  EXPECT_FALSE(stateOf(path) == before) << "another file in its place";
}

TEST_F(ReadFileTest, RefusesWhatIsNoRegularFile) {
  EXPECT_FALSE(platform::ReadFile(dir.filePath(QStringLiteral("missing.mp3"))).open());
  platform::ReadFile folder(dir.path());
  EXPECT_FALSE(folder.open());
  EXPECT_FALSE(folder.isOpen());
}

}  // namespace

namespace {

// Another program holds a song with a write lease and ignores the signal that asks it to let
// go, as a file server keeping a client's lease does: an open that waited would wait the
// system's whole lease-break time. On the window's thread (the test's) the readers are refused
// at once, saying so, while the lease is still being broken; a reader on a thread of its own
// waits in its open and reads the file once the holder lets go.
TEST(ReadFileHeld, TheWindowsThreadIsRefusedAtOnceAndAThreadOfItsOwnReadsOnceTheHolderLetsGo) {
  QTemporaryDir folder;
  const QString path = folder.filePath(QStringLiteral("held song.mp3"));
  const QByteArray bytes = QByteArray(5000, 'x') + "end";
  writeFile(path, bytes);
  LeaseHolder holder;
  ASSERT_TRUE(holder.hold(path, LeaseHolder::Kind::Write)) << "/usr/bin/python3 is needed";

  platform::ReadFile file(path);
  EXPECT_FALSE(file.open());
  EXPECT_TRUE(file.held());
  EXPECT_EQ(file.errorString(), QString::fromLatin1(platform::heldByAnotherProgramText()));
  EXPECT_FALSE(platform::OpenedFile::open(path).isValid());
  // Refused while the holder still has the lease: the open asked it to let go and went on.
  EXPECT_TRUE(holder.state().startsWith(QStringLiteral("BREAKING"))) << holder.state().toStdString();

  QByteArray read;
  std::atomic<pid_t> reader{0};
  std::thread own([&] {
    reader = pid_t(::syscall(SYS_gettid));
    platform::ReadFile mine(path);
    if (mine.open()) read = mine.readAll();
  });
  // Let go only once the thread waits in its open (the system says in which call it sleeps).
  const auto inOpen = [&] {
    QFile call(QStringLiteral("/proc/self/task/%1/syscall").arg(reader.load()));
    return reader.load() != 0 && call.open(QIODevice::ReadOnly) &&
           call.readAll().startsWith(QByteArray::number(SYS_openat) + ' ');
  };
  for (const QDeadlineTimer ceiling(kEventCeilingMs); !inOpen() && !ceiling.hasExpired();) QThread::yieldCurrentThread();
  const bool waited = inOpen();
  EXPECT_TRUE(holder.letGo());
  own.join();
  EXPECT_TRUE(waited) << "the thread's open did not wait for the holder";
  EXPECT_EQ(read, bytes);
}

}  // namespace
