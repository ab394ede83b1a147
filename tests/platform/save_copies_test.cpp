// The temporary copies of saves: their name pattern, and which files a removal of stale
// copies may take. (Saves killed half-way: tests/core/TagSaveKilled_test.cpp.)
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <csignal>
#include <functional>

#include <cstdio>

#include "platform/in_place_write.h"
#include "platform/safe_write.h"
#include "platform/save_copies.h"
#include "support/file_bytes.h"
#include "support/file_mode.h"
#include "support/other_user.h"
#include "support/scripted_dialogs.h"
#include "support/xdg_sandbox.h"

namespace {

TEST(SaveCopies, OnlyNamesOfTheProgramsPatternAreCopies) {
  const struct {
    const char* name;
    bool copy;
  } cases[] = {
      {".song.mp3.vt2save-Ab12Cd", true},
      {"..vt2save-000000", false},           // the copy of no name
      {".a b.vt2save-zzzzzz", true},
      {".\xc3\xa9t\xc3\xa9.ogg.vt2save-ABCDEF", true},
      {"song.mp3.vt2save-Ab12Cd", false},   // not hidden
      {".vt2save-Ab12Cd", false},           // no name before the mark
      {".song.mp3.vt2save-Ab12C", false},   // five
      {".song.mp3.vt2save-Ab12Cde", false}, // seven
      {".song.mp3.vt2save-Ab_2Cd", false},
      {".song.mp3.vt2save-Ab12Cd.mp3", false},
      {".song.mp3.VT2SAVE-Ab12Cd", false},
      {"song.mp3.Ab12Cd", false},
      {".song.mp3.swp", false},
  };
  for (const auto& c : cases) EXPECT_EQ(platform::isSaveCopyName(QString::fromUtf8(c.name)), c.copy) << c.name;
}

// A copy lies beside its target under a name of the pattern that a file system takes,
// however long the target's name; it is private to the user while it is written (it gets the
// target's permissions only as it takes its place), and is gone when discarded.
// While it is held, no removal of stale copies takes it.
TEST(SaveCopies, TheCopyLiesBesideItsTargetUnderANameOfThePatternAndIsHeldWhileItLives) {
  XdgSandbox sandbox;
  const QString names[] = {
      QStringLiteral("song.mp3"),
      QString(120, QChar(u'\u00e9')) + QStringLiteral(".mp3"),            // 244 bytes
      QString::fromUcs4(U"\U0001F3B5").repeated(60) + QStringLiteral(".ogg"),  // 244 bytes
  };
  for (const QString& name : names) {
    SCOPED_TRACE(name.toStdString());
    QTemporaryDir dir;
    const QString target = dir.filePath(name);
    writeFile(target, "song");
    {
      platform::SaveCopy copy;
      QString error;
      ASSERT_TRUE(copy.create(target, 0640, true, &error)) << error.toStdString();
      const QStringList present = QDir(dir.path()).entryList(QDir::Files | QDir::Hidden);
      ASSERT_EQ(present.size(), 2);
      const QString copyName = present.filter(QStringLiteral(".vt2save-")).value(0);
      EXPECT_TRUE(platform::isSaveCopyName(copyName)) << copyName.toStdString();
      EXPECT_LE(QFile::encodeName(copyName).size(), 255);
      EXPECT_EQ(modeOf(dir.filePath(copyName)), 0600u);
      EXPECT_EQ(platform::removeStaleSaveCopies(dir.path()), 0);
      EXPECT_EQ(platform::removeStaleSaveCopiesOfEarlierRuns(), 0);
      EXPECT_TRUE(QFile::exists(dir.filePath(copyName))) << "a held copy was removed";
    }
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{name});
    EXPECT_EQ(readFileBytes(target), "song");
  }
}

// A copy left by a save that ended without a word is removed; the same name as a link, a
// folder, or a file with a second name is not.
TEST(SaveCopies, OnlyAPlainFileOfThePatternThatNoSaveHoldsIsRemoved) {
  QTemporaryDir dir;
  writeFile(dir.filePath(QStringLiteral("notes.txt")), "kept");
  writeFile(dir.filePath(QStringLiteral(".song.mp3.vt2save-Stale1")), "stale");
  ASSERT_TRUE(QFile::link(dir.filePath(QStringLiteral("notes.txt")), dir.filePath(QStringLiteral(".link.vt2save-Link01"))));
  ASSERT_TRUE(QDir(dir.path()).mkdir(QStringLiteral(".folder.vt2save-Fold01")));
  ASSERT_EQ(::link(QFile::encodeName(dir.filePath(QStringLiteral("notes.txt"))).constData(),
                   QFile::encodeName(dir.filePath(QStringLiteral(".second.vt2save-Name02"))).constData()),
            0);
  EXPECT_EQ(platform::removeStaleSaveCopies(dir.path()), 1);
  EXPECT_EQ(QDir(dir.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot),
            QStringList({".folder.vt2save-Fold01", ".link.vt2save-Link01", ".second.vt2save-Name02", "notes.txt"}));
  EXPECT_EQ(readFileBytes(dir.filePath(QStringLiteral("notes.txt"))), "kept");
}

// A target that is a link stays a link: the file it points to gets the new contents.
TEST(SafeWriter, ALinkStaysALinkAndTheFileItPointsToIsReplaced) {
  QTemporaryDir dir;
  const QString real = dir.filePath(QStringLiteral("real.mp3"));
  const QString link = dir.filePath(QStringLiteral("link.mp3"));
  writeFile(real, "old");
  ASSERT_TRUE(QFile::link(real, link));
  ASSERT_TRUE(platform::safeWriteFile(link, "new"));
  EXPECT_TRUE(QFileInfo(link).isSymLink());
  EXPECT_EQ(readFileBytes(real), "new");
  EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden | QDir::System).size(), 2);
}

// A file the user may not write is not replaced by a rename either (checked as a user
// without privileges: root writes anything).
TEST(SafeWriter, AFileTheUserMayNotWriteIsNotReplaced) {
  TemporaryDirOthersReach dir;
  ASSERT_TRUE(setMode(dir.path(), 0777));
  const QString target = dir.filePath(QStringLiteral("song.mp3"));
  writeFile(target, "old");
  ASSERT_TRUE(setMode(target, 0444));
  EXPECT_TRUE(runUnprivileged([&] {
    QString error;
    const bool written = platform::safeWriteFile(target, "new", &error);
    std::fprintf(stderr, "read-only file: %s\n", qPrintable(error));
    return !written && error.contains(QStringLiteral("not writable"));
  }));
  EXPECT_EQ(readFileBytes(target), "old");
  EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden | QDir::System), QStringList{"song.mp3"});
}

// A save written where the file stands (a user who may write another user's file, here
// through its mode) whose write fails part way (the process may write no further, told when
// part of the new bytes are in the file) puts the file's old bytes back at once: the file is
// the old one, whole, and nothing is left beside it.
TEST(SafeWriter, ASaveWrittenInPlaceThatFailsPartWayPutsTheOldBytesBack) {
  ASSERT_EQ(::geteuid(), 0u) << "the save is made by another user of root's file: the test runs as root";
  TemporaryDirOthersReach dir;
  ASSERT_TRUE(setMode(dir.path(), 0777));
  const QString target = dir.filePath(QStringLiteral("song.mp3"));
  const QByteArray old = noiseBytes(40 * 1024, 7);
  const QByteArray grown = noiseBytes(160 * 1024, 8);
  writeFile(target, old);
  ASSERT_TRUE(setMode(target, 0666));
  EXPECT_TRUE(runUnprivileged([&] {
    std::signal(SIGXFSZ, SIG_IGN);
    bool torn = false;
    platform::setSaveCopyStepHook([&](platform::SaveCopyStep step, const QString&) {
      if (step != platform::SaveCopyStep::Overwriting) return;
      torn = readFileBytes(target) != old;
      const struct rlimit limit = {rlim_t(old.size() + 1), RLIM_INFINITY};
      ::setrlimit(RLIMIT_FSIZE, &limit);
    });
    QString error;
    const bool written = platform::safeWriteFile(target, grown, &error);
    std::fprintf(stderr, "failed part way: %s\n", qPrintable(error));
    return torn && !written && error.contains(QStringLiteral("old bytes were put back"));
  }));
  EXPECT_TRUE(readFileBytes(target) == old);
  EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden | QDir::System), QStringList{"song.mp3"});
}

// Files that merely look like the old bytes a save kept (the name's pattern, without the
// program's form) are never put into the file they seem to name, nor removed.
TEST(SaveCopies, OnlyKeptBytesOfTheProgramsFormArePutBack) {
  QTemporaryDir dir;
  const QString song = dir.filePath(QStringLiteral("song.mp3"));
  writeFile(song, "the song");
  const QStringList lookAlikes = {QStringLiteral(".song.mp3.vt2keep-Ab12Cd"), QStringLiteral(".song.mp3.vt2keep-Ab12Ce")};
  writeFile(dir.filePath(lookAlikes[0]), "a user's own notes");
  writeFile(dir.filePath(lookAlikes[1]), QByteArray("VT2KEEP1") + QByteArray(64, '\xff'));
  EXPECT_TRUE(platform::isKeptBytesName(lookAlikes[0]));
  EXPECT_FALSE(platform::isSaveCopyName(lookAlikes[0]));
  EXPECT_EQ(platform::removeStaleSaveCopies(dir.path()), 0);
  EXPECT_EQ(readFileBytes(song), "the song");
  for (const QString& name : lookAlikes) EXPECT_TRUE(QFile::exists(dir.filePath(name))) << name.toStdString();
}

// The old bytes a write where the file stands kept, put back by a later sweep of the folder
// into the file as the write could have left it -- each 4 KiB block the new or the old bytes of
// that place, in any order (a machine that went down wrote some of its blocks and not others),
// its size the old, the new or one between while it grew -- and into nothing else: a file that
// holds the new bytes whole keeps them, and one that holds anything else is not written, its
// old bytes left beside it under another name and named to the user. A save that grows the file
// and one that shrinks it.
TEST(SaveCopies, OldBytesGoBackOnlyIntoAFileThatHoldsTheNewOrTheOldBytesBlockByBlock) {
  constexpr int kBlock = 4096;
  // The file's bytes of `bytes` at `block`, or zeros past their end.
  const auto blockOf = [](const QByteArray& bytes, int block) {
    return bytes.mid(block * kBlock, kBlock).leftJustified(kBlock, '\0', true);
  };
  enum class Then { OldBack, NewStands, Left };
  struct Case {
    const char* what;
    std::function<QByteArray(const QByteArray& old, const QByteArray& grown)> holds;
    Then then;
    bool damageKept = false;
  };
  const auto mixed = [&](const QByteArray& old, const QByteArray& grown, qsizetype size) {
    QByteArray out;
    for (int block = 0; out.size() < size; ++block) out += blockOf(block % 3 == 1 ? old : grown, block);
    return out.left(size);
  };
  const Case cases[] = {
      {"the new and the old blocks out of order, at the new size",
       [&](const QByteArray& old, const QByteArray& grown) { return mixed(old, grown, grown.size()); }, Then::OldBack},
      {"the new and the old blocks out of order, at the old size",
       [&](const QByteArray& old, const QByteArray& grown) { return mixed(old, grown, old.size()); }, Then::OldBack},
      {"the new bytes up to a block, the old ones after it",
       [&](const QByteArray& old, const QByteArray& grown) {
         return grown.left(2 * kBlock) + old.mid(2 * kBlock).leftJustified(std::max(old.size(), grown.size()) - 2 * kBlock, '\0');
       },
       Then::OldBack},
      {"the longer bytes cut at the shorter size",
       [](const QByteArray& old, const QByteArray& grown) {
         return old.size() < grown.size() ? grown.left(old.size()) : old.left(grown.size());
       },
       Then::OldBack},
      {"the new bytes whole", [](const QByteArray&, const QByteArray& grown) { return grown; }, Then::NewStands},
      {"the old bytes whole", [](const QByteArray& old, const QByteArray&) { return old; }, Then::OldBack},
      {"another program's byte in a block",
       [&](const QByteArray& old, const QByteArray& grown) {
         QByteArray out = mixed(old, grown, grown.size());
         out[kBlock + 10] = char(out[kBlock + 10] ^ 0x5a);
         return out;
       },
       Then::Left},
      {"a size the write cannot leave",
       [&](const QByteArray& old, const QByteArray& grown) { return mixed(old, grown, std::min(old.size(), grown.size()) - 1); },
       Then::Left},
      {"the old bytes kept were damaged",
       [&](const QByteArray& old, const QByteArray& grown) { return mixed(old, grown, grown.size()); }, Then::Left, true},
  };
  const QByteArray small = noiseBytes(10 * kBlock + 123, 1), large = noiseBytes(25 * kBlock + 77, 2);
  for (const bool grows : {true, false}) {
    const QByteArray old = grows ? small : large, grown = grows ? large : small;
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(grows ? "a save that grows the file: " : "a save that shrinks the file: ") + c.what);
      QTemporaryDir dir;
      const QString target = dir.filePath(QStringLiteral("song.mp3")), source = dir.filePath(QStringLiteral("new"));
      writeFile(target, old);
      writeFile(source, grown);
      // The old bytes as they were kept, taken once the new ones are whole.
      QString keptPath;
      QByteArray kept;
      {
        const int file = ::open(QFile::encodeName(target).constData(), O_RDWR | O_CLOEXEC);
        const int from = ::open(QFile::encodeName(source).constData(), O_RDONLY | O_CLOEXEC);
        ASSERT_GE(file, 0);
        ASSERT_GE(from, 0);
        QString error;
        EXPECT_TRUE(platform::writeKeepingOldBytes(target, file, old.size(), from, grown.size(), &error, {},
                                                   [&](const QString& path) {
                                                     keptPath = path;
                                                     kept = readFileBytes(path);
                                                   }))
            << error.toStdString();
        ::close(file);
        ::close(from);
        QFile::remove(source);
      }
      ASSERT_EQ(readFileBytes(target), grown);
      ASSERT_FALSE(QFile::exists(keptPath)) << "the kept bytes outlived a whole write";
      ASSERT_TRUE(kept.startsWith(old));
      if (c.damageKept) kept[5] = char(kept[5] ^ 1);
      writeFile(keptPath, kept);
      ASSERT_TRUE(setMode(keptPath, 0600));
      const QByteArray holds = c.holds(old, grown);
      writeFile(target, holds);

      ScriptedDialogs dialogs;
      EXPECT_EQ(platform::removeStaleSaveCopies(dir.path()), c.then == Then::Left ? 0 : 1);
      EXPECT_FALSE(QFile::exists(keptPath));
      const QStringList left =
          QDir(dir.path()).entryList({QStringLiteral(".song.mp3.vt2old-*")}, QDir::Files | QDir::Hidden);
      switch (c.then) {
        case Then::OldBack:
          EXPECT_TRUE(readFileBytes(target) == old) << "the old bytes were not put back";
          break;
        case Then::NewStands:
          EXPECT_TRUE(readFileBytes(target) == grown) << "the whole new bytes were written over";
          break;
        case Then::Left:
          EXPECT_TRUE(readFileBytes(target) == holds) << "the file was written";
          ASSERT_EQ(left.size(), 1);
          EXPECT_TRUE(readFileBytes(dir.filePath(left[0])) == kept.left(old.size())) << "what is left is not the old bytes";
          ASSERT_EQ(dialogs.shown.size(), 1);
          EXPECT_TRUE(dialogs.shown[0].contains(dir.filePath(left[0]))) << dialogs.shown[0].toStdString();
          break;
      }
      if (c.then != Then::Left) {
        EXPECT_TRUE(left.isEmpty());
        EXPECT_TRUE(dialogs.shown.isEmpty()) << dialogs.shown.join(u' ').toStdString();
      }
      // Nothing is left to do, or said, after.
      EXPECT_EQ(platform::removeStaleSaveCopies(dir.path()), 0);
      EXPECT_EQ(dialogs.shown.size(), c.then == Then::Left ? 1 : 0);
    }
  }
}

}  // namespace
