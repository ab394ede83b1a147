// A small file read whole: a regular file is read, one over the ceiling is refused, and
// what is no regular file is refused before anything is read.
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include "platform/whole_file.h"

namespace {

using platform::WholeFile;
using platform::readWholeFile;

// Each row pairs a path and a ceiling with the result and bytes expected; bytes stay empty
// whenever the file is refused.
TEST(WholeFile, ARegularFileIsReadAndAnythingElseRefused) {
  QTemporaryDir dir;
  const QString small = dir.filePath("small.txt");
  QFile out(small);
  ASSERT_TRUE(out.open(QIODevice::WriteOnly));
  out.write("twelve bytes");
  out.close();
  const QString pipe = dir.filePath("pipe");
  // Opening a pipe for reading normally waits for a writer, and none comes here, so a reader that
  // simply opened it would hang.
  ASSERT_EQ(::mkfifo(QFile::encodeName(pipe).constData(), 0600), 0);
  // The device behind this link never ends, so reading up to an end would not finish. The refusal
  // has to follow from the link's target.
  ASSERT_TRUE(QFile::link("/dev/zero", dir.filePath("zero")));
  // The text is 12 bytes long: a ceiling of 12 still reads it and 11 is too small, so the ceiling
  // itself is allowed.
  const struct {
    const char* what;
    QString name;
    qint64 ceiling;
    WholeFile::Result result;
    QByteArray bytes;
  } cases[] = {
      {"whole", small, 12, WholeFile::Result::Read, "twelve bytes"},
      {"over the ceiling", small, 11, WholeFile::Result::TooLarge, {}},
      {"missing", dir.filePath("none"), 100, WholeFile::Result::CannotOpen, {}},
      {"a pipe", pipe, 100, WholeFile::Result::CannotOpen, {}},
      {"a link to a device", dir.filePath("zero"), 100, WholeFile::Result::CannotOpen, {}},
      {"a folder", dir.path(), 100, WholeFile::Result::CannotOpen, {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const WholeFile read = readWholeFile(c.name, c.ceiling);
    EXPECT_EQ(read.result, c.result);
    EXPECT_EQ(read.bytes, c.bytes);
    // Only CannotOpen comes with an error text; TooLarge is told by its result alone.
    EXPECT_EQ(read.error.isEmpty(), c.result != WholeFile::Result::CannotOpen) << read.error.toStdString();
  }
}

}  // namespace
