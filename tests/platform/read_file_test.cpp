#include <QFile>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include "platform/fileops.h"
#include "platform/read_file.h"
#include "support/file_bytes.h"

namespace {

class ReadFileTest : public ::testing::Test {
 protected:
  void SetUp() override {
    content.resize(20000);
    for (qsizetype i = 0; i < content.size(); ++i) content[i] = char(i * 7 + i / 251);
    path = dir.filePath(QStringLiteral("audio.mp3"));
    writeFile(path, content);
  }
  QTemporaryDir dir;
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

TEST_F(ReadFileTest, RefusesWhatIsNoRegularFile) {
  EXPECT_FALSE(platform::ReadFile(dir.filePath(QStringLiteral("missing.mp3"))).open());
  platform::ReadFile folder(dir.path());
  EXPECT_FALSE(folder.open());
  EXPECT_FALSE(folder.isOpen());
}

}  // namespace
