#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>

#include "platform/cdio_disc.h"
#include "support/cd_image.h"

namespace {

using platform::cdio_detail::DriveHasDisc;

TEST(DriveHasDisc, OnlyAReadableDiscCounts) {
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  const QString image = WriteAudioCdImage(dir.path(), 2, 1);
  ASSERT_FALSE(image.isEmpty());
  const QString text = dir.path() + QStringLiteral("/notes.txt");
  QFile f(text);
  ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  f.write("not a disc\n");
  f.close();

  const struct {
    const char* what;
    QString device;
    bool expected;
  } cases[] = {
      {"a CD image", image, true},
      {"a file that is no image", text, false},
      {"a missing device", dir.path() + QStringLiteral("/sr9"), false},
      {"a folder", dir.path(), false},
      {"no name (never the default drive)", QString(), false},
  };
  for (const auto& c : cases) EXPECT_EQ(DriveHasDisc(c.device), c.expected) << c.what;
}

TEST(CdioDisc, AnErrorOfTheLibraryOnlyLeavesTheDiscClosed) {
  // libcdio reports reading a folder as an error, which must not end the program.
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  platform::cdio_detail::CdioDisc disc(dir.path());
  EXPECT_FALSE(disc.isOpen());
  EXPECT_FALSE(disc.Error.isEmpty());
}

}  // namespace
