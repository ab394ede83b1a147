// Headers and sizes checked against an independent ID3v2 implementation (python3-mutagen):
// tags framed by our writers must read back there, and tags it writes must walk here.
#include <QBuffer>
#include <QFile>
#include <QMap>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include "tags/id32_frameheader.h"
#include "tags/id32_functions.h"
#include "tags/id32_header.h"

using namespace id32;

namespace {

// Runs a Python snippet with Debian's interpreter (which has mutagen); argv[1] is `path`.
bool runMutagen(const QString& script, const QString& path, QByteArray* output) {
  // A failure is reported here as a test failure, so callers need only stop on false; output is
  // then left untouched.
  QProcess p;
  p.start("/usr/bin/python3", {"-c", script, path});
  // waitForFinished is also false when the interpreter cannot start or runs over 60 seconds. A
  // Python exception shows up as a nonzero exit code.
  if (!p.waitForFinished(60000) || p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0) {
    ADD_FAILURE() << p.readAllStandardError().toStdString();
    return false;
  }
  *output = p.readAllStandardOutput().trimmed();
  return true;
}

bool haveMutagen() {
  // execute returns a negative value if the program cannot start or crashes, so 0 means the import
  // itself worked.
  return QProcess::execute("/usr/bin/python3", {"-c", "import mutagen.id3"}) == 0;
}

// A title longer than 127 bytes, so sync-safe and plain frame sizes differ.
const QString longAccentedTitle = QString(200, 'a') + QString::fromUtf8("é");

// The leading 0 is the encoding byte for Latin-1, in which "é" takes one byte: the long title's
// 201 characters make a body of 202 bytes.
QByteArray latin1Body(const QString& text) { return QByteArray(1, '\0') + text.toLatin1(); }

void writeFrame(QIODevice& s, const char* id, const QByteArray& body, bool v24) {
  TID32FrameHeader h(id);
  // The size must be set before the header is written, as it precedes the body. 202 is 00 00 00 CA
  // plainly and 00 00 01 4A sync-safe.
  h.Size = body.size();
  h.WriteToStream(s, v24);
  WriteBytes(s, body);
}

TEST(Id32Peer, TagsFramedHereReadThere) {
  if (!haveMutagen()) FAIL() << "python3-mutagen is not installed" << " (scripts/setup.sh installs it)";
  for (const bool v24 : {false, true}) {
    SCOPED_TRACE(v24 ? "v2.4" : "v2.3");
    // The frames are collected first because the tag header, written ahead of them, needs their
    // total size.
    QByteArray frames;
    QBuffer framesBuffer(&frames);
    framesBuffer.open(QIODevice::WriteOnly);
    writeFrame(framesBuffer, "TIT2", latin1Body(longAccentedTitle), v24);
    writeFrame(framesBuffer, "TPE1", latin1Body("Artist"), v24);

    QTemporaryDir dir;
    const QString path = dir.filePath("tag.mp3");
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    TID32Header header;
    header.SetForWrite(frames.size(), v24);
    header.WriteToStream(file);
    WriteBytes(file, frames);
    // Closing flushes the file, so the other process sees the whole tag.
    file.close();

    QByteArray out;
    ASSERT_TRUE(runMutagen("import sys\nfrom mutagen.id3 import ID3\nt = ID3(sys.argv[1])\n"
                           "print(t.version[1], t.size, t['TPE1'].text[0], t['TIT2'].text[0], sep='|')",
                           path, &out));
    const QStringList fields = QString::fromUtf8(out).split('|');
    // Stops here on any other count, as the checks below index the fields.
    ASSERT_EQ(fields.size(), 4) << out.toStdString();
    EXPECT_EQ(fields[0], v24 ? "4" : "3");
    EXPECT_EQ(fields[1].toLongLong(), header.GetTotalSize());
    EXPECT_EQ(fields[2], "Artist");
    EXPECT_EQ(fields[3], longAccentedTitle);
  }
}

TEST(Id32Peer, TagsWrittenThereWalkHere) {
  if (!haveMutagen()) FAIL() << "python3-mutagen is not installed" << " (scripts/setup.sh installs it)";
  for (const bool v24 : {false, true}) {
    SCOPED_TRACE(v24 ? "v2.4" : "v2.3");
    QTemporaryDir dir;
    const QString path = dir.filePath("tag.mp3");
    QByteArray ignored;
    ASSERT_TRUE(runMutagen(QString("import sys\nfrom mutagen.id3 import ID3, TIT2, TPE1\nt = ID3()\n"
                                   "t.add(TIT2(encoding=0, text=['%1']))\nt.add(TPE1(encoding=0, text=['Artist']))\n"
                                   "t.save(sys.argv[1], v2_version=%2)")
                               .arg(longAccentedTitle, v24 ? "4" : "3"),
                           path, &ignored));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    // ReadFromStream expects the marker to be consumed already.
    ASSERT_EQ(file.read(3), "ID3");
    TID32Header header;
    header.ReadFromStream(file);
    EXPECT_EQ(header.MajorVersion, v24 ? 4 : 3);
    EXPECT_EQ(header.GetTotalSize(), file.size()) << "the tag is all the file holds";
    // Size leaves out the tag header, so the image starts at the first frame and positions count
    // from there.
    const QByteArray image = ReadStreamBytes(file, header.Size);

    // Walk the frames as the tag object does, up to the padding.
    QMap<QString, QByteArray> bodies;
    qint64 pos = 0;
    // The length test comes first and so guards image[pos]. A zero byte cannot begin a frame id,
    // so it marks padding.
    while (image.size() - pos >= TID32FrameHeader::HeaderSize && image[pos] != '\0') {
      TID32FrameHeader h;
      // Decode leaves pos at the body and CopyBytes moves it to the next header, so one misread
      // size derails the walk. The title's 203 bytes, sync-safe 00 00 01 4B, would read plainly as
      // 331.
      h.Decode(image, pos, v24);
      ASSERT_TRUE(h.BodyFits(image, pos)) << h.FrameID.toStdString();
      bodies[h.FrameID] = CopyBytes(image, pos, h.Size);
    }
    // QMap sorts its keys, so the order in which mutagen wrote the frames does not matter.
    EXPECT_EQ(bodies.keys(), QStringList({"TIT2", "TPE1"}));
    // mutagen ends each text with a NUL.
    EXPECT_EQ(bodies["TIT2"], latin1Body(longAccentedTitle) + '\0');
    EXPECT_EQ(bodies["TPE1"], latin1Body("Artist") + '\0');
  }
}

}  // namespace
