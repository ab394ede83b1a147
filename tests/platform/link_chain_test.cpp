// Saves through chains of symbolic links: the file at the chain's end gets the new
// contents, its copy is made (and stale copies are cleared) beside it, and every link keeps
// its text; a chain that loops or ends nowhere is refused and nothing changes.
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <memory>

#include "platform/link_chain.h"
#include "platform/safe_write.h"
#include "platform/save_copies.h"
#include "support/file_bytes.h"
#include "support/link_chains.h"
#include "support/xdg_sandbox.h"

namespace {

class SaveThroughLinks : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_NO_FATAL_FAILURE(Fresh());
    platform::setSaveCopyStepHook([this](platform::SaveCopyStep step, const QString& path) {
      if (step == platform::SaveCopyStep::Created) copies << path;
    });
  }
  void TearDown() override { platform::setSaveCopyStepHook({}); }

  // A new, empty root (a folder no save of this run has swept yet), and no copies seen.
  void Fresh() {
    dir = std::make_unique<QTemporaryDir>();
    ASSERT_TRUE(dir->isValid());
    root = QFileInfo(dir->path()).canonicalFilePath();
    copies.clear();
  }

  // Saves "new" through `start`, which leads to `real` (holding "old"): the real file gets
  // it, its stale copy goes, the copy was made beside it, and nothing else changes.
  void ExpectWrittenAtTheEnd(const QString& start, const QString& real, int links) {
    const QString stale = QFileInfo(real).path() + QStringLiteral("/.real.mp3.vt2save-Stale1");
    writeFile(stale, "left by a save cut short");
    const auto before = treeRecord(root);

    const platform::LinkEnd end = platform::followLinks(start);
    EXPECT_TRUE(end.ok()) << end.error.toStdString();
    EXPECT_EQ(end.path.toStdString(), real.toStdString());
    EXPECT_EQ(end.links, links);

    QString error;
    ASSERT_TRUE(platform::safeWriteFile(start, "new", &error)) << error.toStdString();
    EXPECT_EQ(readFileBytes(real).toStdString(), "new");
    ASSERT_EQ(copies.size(), 1);
    EXPECT_EQ(QFileInfo(copies[0]).path().toStdString(), QFileInfo(real).path().toStdString())
        << "the copy was made away from the real file";
    // Only the real file and the stale copy beside it changed: every link keeps its text.
    QStringList changed = treeChanges(before, treeRecord(root));
    changed.sort();
    EXPECT_EQ(changed.join(u' ').toStdString(), "/store/deep/.real.mp3.vt2save-Stale1 /store/deep/real.mp3");
  }

  // A save through `start` fails with a text holding `why`, and nothing under the root
  // changes: no copy made, no link or file touched.
  void ExpectRefused(const QString& start, const char* why) {
    const auto before = treeRecord(root);
    const platform::LinkEnd end = platform::followLinks(start);
    EXPECT_FALSE(end.ok());
    EXPECT_TRUE(end.path.isEmpty()) << end.path.toStdString();
    QString error;
    EXPECT_FALSE(platform::safeWriteFile(start, "new", &error));
    EXPECT_TRUE(error.contains(QLatin1String(why))) << error.toStdString();
    EXPECT_TRUE(error.contains(start)) << error.toStdString();
    EXPECT_TRUE(copies.isEmpty()) << copies.join(u' ').toStdString();
    EXPECT_EQ(treeChanges(before, treeRecord(root)).join(u' ').toStdString(), "");
  }

  QString path(const char* name) const { return root + u'/' + QLatin1String(name); }

  XdgSandbox sandbox;
  std::unique_ptr<QTemporaryDir> dir;
  QString root;
  QStringList copies;
};

// Chains of 1, 2, 5 and 40 links (the most the system follows), each link in a folder of its
// own, naming the next by a relative or a full path.
TEST_F(SaveThroughLinks, TheFileAtTheEndOfAChainIsWrittenAndEveryLinkStays) {
  const struct {
    int links;
    bool relative;
  } chains[] = {{1, true}, {1, false}, {2, true}, {2, false}, {5, true}, {5, false}, {40, true}, {40, false}};
  for (const auto& c : chains) {
    SCOPED_TRACE(QStringLiteral("%1 links, %2").arg(c.links).arg(c.relative ? "relative" : "absolute").toStdString());
    ASSERT_NO_FATAL_FAILURE(Fresh());
    const QString real = path("store/deep/real.mp3");
    writeFile(real, "old");
    const QString start = path("songs/song.mp3");
    ASSERT_NO_FATAL_FAILURE(makeLinkChain(start, path("hops"), c.links, real, c.relative));
    ASSERT_EQ(readFileBytes(start), "old") << "the system does not follow the chain";
    ASSERT_NO_FATAL_FAILURE(ExpectWrittenAtTheEnd(start, real, c.links));
  }
}

// A relative link reached through a linked folder names a path from the folder the link
// really lies in: "../real.mp3" from deep/inner is deep/real.mp3, not the real.mp3 beside
// the linked folder.
TEST_F(SaveThroughLinks, ARelativeLinkInALinkedFolderIsTakenFromWhereItLies) {
  const QString real = path("store/deep/real.mp3");
  writeFile(real, "old");
  writeFile(path("store/real.mp3"), "decoy");
  ASSERT_NO_FATAL_FAILURE(makeLink(QStringLiteral("../real.mp3"), path("store/deep/inner/song.mp3")));
  ASSERT_NO_FATAL_FAILURE(makeLink(QStringLiteral("deep/inner"), path("store/via")));
  ASSERT_NO_FATAL_FAILURE(ExpectWrittenAtTheEnd(path("store/via/song.mp3"), real, 1));
  EXPECT_EQ(readFileBytes(path("store/real.mp3")), "decoy");
}

TEST_F(SaveThroughLinks, ALoopOrAChainThatEndsNowhereIsRefusedAndNothingChanges) {
  writeFile(path("store/deep/real.mp3"), "old");
  // a -> b -> a across folders, a link to itself, five links whose last leads back to the
  // second, and one link more than the system follows.
  ASSERT_NO_FATAL_FAILURE(makeLink(QStringLiteral("../other/b.mp3"), path("songs/a.mp3")));
  ASSERT_NO_FATAL_FAILURE(makeLink(path("songs/a.mp3"), path("other/b.mp3")));
  ASSERT_NO_FATAL_FAILURE(makeLink(QStringLiteral("self.mp3"), path("songs/self.mp3")));
  const QStringList five = makeLinkChain(path("songs/five.mp3"), path("hops"), 4, path("hops/back/five.mp3"), true);
  ASSERT_NO_FATAL_FAILURE(makeLink(five[1], path("hops/back/five.mp3")));
  ASSERT_NO_FATAL_FAILURE(makeLinkChain(path("songs/long.mp3"), path("long"), 41, path("store/deep/real.mp3"), false));
  // A chain whose end is missing: a file in a folder that exists, and a folder that does not.
  ASSERT_NO_FATAL_FAILURE(makeLinkChain(path("songs/gone.mp3"), path("gone"), 2, path("store/deep/gone.mp3"), true));
  ASSERT_NO_FATAL_FAILURE(makeLink(path("nowhere/real.mp3"), path("songs/nowhere.mp3")));

  for (const char* name : {"songs/a.mp3", "other/b.mp3", "songs/self.mp3", "songs/five.mp3"}) {
    SCOPED_TRACE(name);
    ExpectRefused(path(name), "its symbolic links form a loop");
  }
  // No loop, only one link more than the system follows: said as it is.
  ExpectRefused(path("songs/long.mp3"), "its chain of 41 symbolic links is longer than the 40 the system follows");
  // The missing end is named where it would lie, whatever steps the link's text takes.
  ExpectRefused(path("songs/gone.mp3"),
                qPrintable(QStringLiteral("its symbolic links lead to %1, which does not exist").arg(path("store/deep/gone.mp3"))));
  ExpectRefused(path("songs/nowhere.mp3"),
                qPrintable(QStringLiteral("its symbolic link leads to %1, which does not exist").arg(path("nowhere/real.mp3"))));
}

// Why a name cannot be reached, wherever on its path the links break: a folder on the way
// whose links loop, lead nowhere or are too many is named with its trouble; a name that is
// simply not there, or that is reached, has none.
TEST_F(SaveThroughLinks, TheCauseIsFoundForAFolderOnThePathAsForTheNameItself) {
  writeFile(path("store/album/song.mp3"), "old");
  // album -> album2 -> album; dangling -> hop -> store/gone (no such folder); a folder reached
  // by 41 links; two folders each reached by 25 links, fine alone, 50 together.
  ASSERT_NO_FATAL_FAILURE(makeLink(QStringLiteral("album2"), path("music/album")));
  ASSERT_NO_FATAL_FAILURE(makeLink(QStringLiteral("album"), path("music/album2")));
  ASSERT_NO_FATAL_FAILURE(makeLinkChain(path("music/dangling"), path("hops/dangling"), 2, path("store/gone"), true));
  ASSERT_NO_FATAL_FAILURE(makeLinkChain(path("music/long"), path("hops/long"), 41, path("store/album"), false));
  ASSERT_NO_FATAL_FAILURE(makeLinkChain(path("music/half"), path("hops/half"), 25, path("store"), false));
  ASSERT_NO_FATAL_FAILURE(makeLinkChain(path("store/other"), path("hops/other"), 25, path("store/album"), false));
  ASSERT_NO_FATAL_FAILURE(makeLinkChain(path("music/fine"), path("hops/fine"), 3, path("store/album"), true));
  ASSERT_NO_FATAL_FAILURE(makeLink(path("music/album/song.mp3"), path("songs/through.mp3")));
  const struct {
    const char* name;
    QString cause;
  } cases[] = {
      {"music/album/song.mp3",
       QStringLiteral("its path passes through the folder %1, whose symbolic links form a loop").arg(path("music/album"))},
      {"music/album/deeper/song.mp3",
       QStringLiteral("its path passes through the folder %1, whose symbolic links form a loop").arg(path("music/album"))},
      {"music/dangling/song.mp3",
       QStringLiteral("its path passes through the folder %1, whose symbolic links lead to %2, which does not exist")
           .arg(path("music/dangling"), path("store/gone"))},
      {"music/long/song.mp3",
       QStringLiteral("its path passes through the folder %1, whose chain of 41 symbolic links is longer than the 40 "
                      "the system follows")
           .arg(path("music/long"))},
      {"music/half/other/song.mp3",
       QStringLiteral("its path passes through more symbolic links than the 40 the system follows")},
      // A name whose own link leads into such a folder.
      {"songs/through.mp3",
       QStringLiteral("its symbolic link leads to %1, whose path passes through the folder %2, whose symbolic links "
                      "form a loop")
           .arg(path("music/album/song.mp3"), path("music/album"))},
      // Reached, or simply not there: no link trouble.
      {"music/fine/song.mp3", QString()},
      {"music/fine/gone.mp3", QString()},
      {"music/nothing/song.mp3", QString()},
      {"store/album/song.mp3", QString()},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(platform::unreachableCause(path(c.name)).toStdString(), c.cause.toStdString());
  }
}

}  // namespace

