// One listing of a folder: its entries by name and kind, the folder missing, and a listing
// cut short.
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include "platform/folder_listing.h"

namespace {

using platform::EntryKind;
using platform::FolderListing;
using platform::listFolder;

// Opening for writing creates the empty file, and the temporary QFile closes it at the end of the
// statement. A failed assertion returns from this helper only, so the calling test runs on.
void Touch(const QString& Path) { ASSERT_TRUE(QFile(Path).open(QIODevice::WriteOnly)) << Path.toStdString(); }

TEST(FolderListing, EntriesAndTheirKinds) {
  QTemporaryDir dir;
  const QString root = dir.path();
  Touch(root + "/a.mp3");
  Touch(root + QString::fromUtf8("/Ω трек ♫.mp3"));
  ASSERT_TRUE(QDir().mkdir(root + "/sub.mp3"));
  ASSERT_TRUE(QFile::link(root + "/a.mp3", root + "/link.mp3"));
  // The target is never created: a symbolic link can be made without one.
  ASSERT_TRUE(QFile::link(root + "/nowhere.mp3", root + "/dangling.mp3"));
  // The limit of 100 is well above the five entries, so the listing must come back complete.
  const FolderListing listing = listFolder(root + "/", 100);
  ASSERT_EQ(listing.state, FolderListing::State::Listed);
  const QHash<QString, EntryKind> expected{{"a.mp3", EntryKind::File},
                                           {QString::fromUtf8("Ω трек ♫.mp3"), EntryKind::File},
                                           {"sub.mp3", EntryKind::Other},
                                           // A link is looked at itself, wherever it leads.
                                           {"link.mp3", EntryKind::Unknown},
                                           {"dangling.mp3", EntryKind::Unknown}};
  // Hashes compare without regard to order, so the order the folder is read in doesn't matter; an
  // extra entry such as "." would fail here.
  EXPECT_EQ(listing.entries, expected);
  EXPECT_TRUE(listing.complete);
}

TEST(FolderListing, AMissingFolderAndAFileAreNoFolder) {
  QTemporaryDir dir;
  Touch(dir.path() + "/a.mp3");
  EXPECT_EQ(listFolder(dir.path() + "/none/", 100).state, FolderListing::State::Missing);
  EXPECT_EQ(listFolder(dir.path() + "/a.mp3", 100).state, FolderListing::State::Missing);
  // Despite the variable's name, the folder holds a.mp3, hence one entry.
  const FolderListing empty = listFolder(dir.path() + "/", 100);
  EXPECT_EQ(empty.state, FolderListing::State::Listed);
  EXPECT_EQ(empty.entries.size(), 1);
}

// A folder far larger than asked for is listed only in part, and says so.
TEST(FolderListing, ALargeFolderIsListedInPart) {
  QTemporaryDir dir;
  // The number is padded to four digits, so 7 gives "track number 0007.mp3".
  for (int i = 0; i < 3000; ++i) Touch(dir.path() + QStringLiteral("/track number %1.mp3").arg(i, 4, 10, QChar(u'0')));
  const FolderListing part = listFolder(dir.path(), 10);
  ASSERT_EQ(part.state, FolderListing::State::Listed);
  EXPECT_FALSE(part.complete);
  // The limit is no exact cap: more than 10 entries may come back, but not all 3000.
  EXPECT_GE(part.entries.size(), 10);
  EXPECT_LT(part.entries.size(), 3000);
  for (auto i = part.entries.cbegin(); i != part.entries.cend(); ++i) {
    EXPECT_TRUE(QFile::exists(dir.path() + u'/' + i.key())) << i.key().toStdString();
    EXPECT_EQ(i.value(), EntryKind::File);
  }
  const FolderListing whole = listFolder(dir.path(), 100000);
  EXPECT_EQ(whole.entries.size(), 3000);
  EXPECT_TRUE(whole.complete);
}

}  // namespace
