// The old bytes the program's earlier release kept beside a song it wrote where it stands, met
// by a sweep of their folder after an upgrade. (Through the real start:
// tests/app/Startup_test.cpp.)
#include <QDir>
#include <QFile>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <functional>
#include <optional>

#include "platform/save_copies.h"
#include "support/earlier_kept_bytes.h"
#include "support/file_bytes.h"
#include "support/file_mode.h"
#include "support/scripted_dialogs.h"

namespace {

// Each kind of kept bytes of the earlier form, and each file that merely looks like them, beside
// a song as a cut-short save or another program left it. The old bytes never go back into the
// song, whatever it holds and whatever device and inode the header gives: kept bytes never
// finished go (the song was not touched yet), and so do whole ones whose song holds exactly its
// old bytes; any other whole ones become the song as it was before that save, under another
// name, and the user is told once where and why. Files not wholly of that form stay as they
// are, unsaid.
TEST(EarlierKeptBytes, GoWhenTheSongHoldsItsOldBytesAndAreOtherwiseLeftAsTheOldSongAndSaid) {
  constexpr int kBlock = 4096;
  enum class Then { Gone, Left, Untouched };
  struct Case {
    const char* what;
    const char* mark;
    // The song as it is (nullopt: gone), from its old and its new bytes.
    std::function<std::optional<QByteArray>(const QByteArray& old, const QByteArray& grown)> song;
    Then then;
    // How the kept bytes differ from the earlier release's: their old bytes cut to this many,
    // bytes added after them, the header's name, its device and inode zero.
    qsizetype keptOld = -1;
    QByteArray added = {};
    QByteArray name = {};
    bool held = false;
  };
  const auto asOld = [](const QByteArray& old, const QByteArray&) { return std::optional(old); };
  const auto torn = [](const QByteArray& old, const QByteArray& grown) {
    return std::optional(grown.left(3 * kBlock) + old.mid(3 * kBlock));
  };
  const Case cases[] = {
      {"unfinished, the song untouched", "VT2KEEP0", asOld, Then::Gone},
      {"unfinished, cut short while the old bytes were kept", "VT2KEEP0", asOld, Then::Gone, 5 * kBlock + 17},
      {"whole, the song holds its old bytes", "VT2KEEP1", asOld, Then::Gone},
      {"whole, the song part-written", "VT2KEEP1", torn, Then::Left},
      {"whole, the song holds the new bytes whole", "VT2KEEP1",
       [](const QByteArray&, const QByteArray& grown) { return std::optional(grown); }, Then::Left},
      {"whole, another program changed a byte of the old song", "VT2KEEP1",
       [](const QByteArray& old, const QByteArray&) {
         QByteArray changed = old;
         changed[kBlock + 9] = char(changed[kBlock + 9] ^ 0x20);
         return std::optional(changed);
       },
       Then::Left},
      {"whole, the song cut one byte short", "VT2KEEP1",
       [](const QByteArray& old, const QByteArray&) { return std::optional(old.chopped(1)); }, Then::Left},
      {"whole, the song gone", "VT2KEEP1", [](const QByteArray&, const QByteArray&) { return std::nullopt; },
       Then::Left},
      {"whole, but shorter than its header says", "VT2KEEP1", torn, Then::Untouched, 5 * kBlock},
      {"whole, but with bytes after the old ones", "VT2KEEP1", torn, Then::Untouched, -1, "x"},
      {"unfinished, but longer than its header says", "VT2KEEP0", asOld, Then::Untouched, -1, "x"},
      {"naming another song than the one its name was made from", "VT2KEEP1", torn, Then::Untouched, -1, {},
       "other.mp3"},
      {"naming a file of another folder", "VT2KEEP1", torn, Then::Untouched, -1, {}, "../song.mp3"},
      {"another mark", "VT2KEEP2", torn, Then::Untouched},
      {"held by a running save", "VT2KEEP1", torn, Then::Untouched, -1, {}, {}, true},
  };
  const QByteArray old = noiseBytes(10 * kBlock + 123, 1), grown = noiseBytes(12 * kBlock + 5, 2);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    QTemporaryDir dir;
    const QString song = dir.filePath(QStringLiteral("song.mp3"));
    const std::optional<QByteArray> holds = c.song(old, grown);
    // The header names the song's device and inode as the earlier release took them: the song
    // was written where it stands, so they are its own still, whatever it holds now.
    writeFile(song, old);
    const QString kept = earlierKeptPath(song);
    const QByteArray keptBytes =
        earlierKeptBytes(song, c.mark, c.keptOld < 0 ? old : old.left(c.keptOld), c.name, old.size()) + c.added;
    writeFile(kept, keptBytes);
    ASSERT_TRUE(setMode(kept, 0600));
    if (holds) {
      writeFile(song, *holds);
    } else {
      ASSERT_TRUE(QFile::remove(song));
    }
    const int holder = c.held ? ::open(QFile::encodeName(kept).constData(), O_RDONLY | O_CLOEXEC) : -1;
    const auto letGo = qScopeGuard([holder] {
      if (holder >= 0) ::close(holder);
    });
    if (c.held) {
      ASSERT_EQ(::flock(holder, LOCK_EX), 0);
    }

    ScriptedDialogs dialogs;
    EXPECT_EQ(platform::removeStaleSaveCopies(dir.path()), c.then == Then::Gone ? 1 : 0);
    const QStringList left = QDir(dir.path()).entryList({QStringLiteral(".song.mp3.vt2old-*")}, QDir::Files | QDir::Hidden);
    if (holds)
      EXPECT_TRUE(readFileBytes(song) == *holds) << "the song was written";
    else
      EXPECT_FALSE(QFile::exists(song)) << "a song gone was made again";
    switch (c.then) {
      case Then::Gone:
        EXPECT_FALSE(QFile::exists(kept));
        EXPECT_TRUE(left.isEmpty());
        EXPECT_TRUE(dialogs.shown.isEmpty()) << dialogs.shown.join(u' ').toStdString();
        break;
      case Then::Left:
        EXPECT_FALSE(QFile::exists(kept));
        ASSERT_EQ(left.size(), 1);
        EXPECT_TRUE(readFileBytes(dir.filePath(left[0])) == old) << "what is left is not the song as it was";
        EXPECT_EQ(modeOf(dir.filePath(left[0])), 0600u);
        ASSERT_EQ(dialogs.shown.size(), 1);
        EXPECT_TRUE(dialogs.shown[0].contains(dir.filePath(left[0])) && dialogs.shown[0].contains(song) &&
                    dialogs.shown[0].contains(holds ? QStringLiteral("earlier version") : QStringLiteral("no longer there")))
            << dialogs.shown[0].toStdString();
        break;
      case Then::Untouched:
        EXPECT_TRUE(readFileBytes(kept) == keptBytes) << "a file not of the earlier form was changed";
        EXPECT_TRUE(left.isEmpty());
        EXPECT_TRUE(dialogs.shown.isEmpty()) << dialogs.shown.join(u' ').toStdString();
        break;
    }
    // Nothing more to do or say after; no copy is left behind.
    EXPECT_EQ(platform::removeStaleSaveCopies(dir.path()), 0);
    EXPECT_EQ(dialogs.shown.size(), c.then == Then::Left ? 1 : 0);
    EXPECT_TRUE(QDir(dir.path()).entryList({QStringLiteral("*.vt2save-*")}, QDir::Files | QDir::Hidden).isEmpty());
  }
}

}  // namespace
