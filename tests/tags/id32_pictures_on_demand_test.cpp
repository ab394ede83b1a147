// A full load of a file leaves the bytes of its pictures in the file and reads them when
// they are asked for (shown, written out, saved): the load reads far fewer bytes, and what
// it gives is what python3-mutagen wrote, byte for byte. A file changed after the load
// gives no picture and no save rather than other bytes; a file changed just before the load
// has its pictures read with its tag.
#include <QBuffer>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>
#include <algorithm>
#include <filesystem>
#include <functional>
#include <gtest/gtest.h>

#include "id32_tag_builder.h"
#include "mp3object_testing.h"
#include "support/file_bytes.h"
#include "support/mutagen_peer.h"
#include "support/process_io.h"
#include "support/scripted_dialogs.h"
#include "support/settled_files.h"
#include "tags/id32_attachedpicture.h"
#include "tags/id32_error.h"

using namespace mp3test;

namespace {

// Tags a copy of the audio file with a title and the pictures the JSON file in argv[1] lists.
const char* const tagScript = R"py(
import sys, json, shutil
from mutagen.id3 import ID3, APIC, TIT2
wanted = json.load(open(sys.argv[1]))
shutil.copyfile(wanted["audio"], wanted["path"])
t = ID3()
t.add(TIT2(encoding=3, text="Song"))
for p in wanted["pictures"]:
    t.add(APIC(encoding=p["encoding"], mime=p["mime"], type=p["type"], desc=p["desc"],
               data=open(p["data"], "rb").read()))
t.save(wanted["path"], v2_version=wanted["version"], padding=lambda info: 1024)
print("{}")
)py";

// Makes the tag of the file in argv[1] grow past its padding.
const char* const growScript = R"py(
import sys
from mutagen.id3 import ID3, TPE1
t = ID3(sys.argv[1])
t.add(TPE1(encoding=3, text="A" * 5000))
t.save(sys.argv[1], v2_version=t.version[1])
print("{}")
)py";

struct Picture {
  int encoding;
  QString mime;
  int type;
  QString desc;
  QByteArray data;
  bool leftInFile;  // what the full load is expected to do with its bytes
  QString extension;
};

QByteArray jpeg(int size, quint32 seed = 7) { return QByteArray("\xFF\xD8\xFF\xE0", 4) + noiseBytes(size - 4, seed); }
QByteArray png(int size, quint32 seed = 9) { return QByteArray("\x89PNG\r\n\x1A\n", 8) + noiseBytes(size - 8, seed); }

class PicturesOnDemand : public ::testing::Test {
 protected:
  QTemporaryDir dir;
  ScriptedDialogs dialogs;
  SettleTime settle{50};

  void SetUp() override { ASSERT_TRUE(peer::haveMutagen()) << "python3-mutagen is needed (scripts/setup.sh)"; }

  // A copy of the audio fixture that mutagen tags with `pictures` in ID3v2.`version`.
  QString tagged(const QString& name, int version, const std::vector<Picture>& pictures) {
    const QString path = dir.filePath(name);
    QJsonArray list;
    for (size_t i = 0; i < pictures.size(); ++i) {
      const QString data = dir.filePath(QStringLiteral("%1.%2.bin").arg(name).arg(i));
      writeFile(data, pictures[i].data);
      list.append(QJsonObject{{"encoding", pictures[i].encoding},
                              {"mime", pictures[i].mime},
                              {"type", pictures[i].type},
                              {"desc", pictures[i].desc},
                              {"data", data}});
    }
    const QString wanted = dir.filePath(name + QStringLiteral(".json"));
    writeFile(wanted, QJsonDocument(QJsonObject{{"audio", streamFixture(QStringLiteral("cbr_mpeg1_l3.mp3"))},
                                              {"path", path},
                                              {"version", version},
                                              {"pictures", list}})
                        .toJson());
    EXPECT_TRUE(peer::runMutagen(tagScript, {wanted}));
    return path;
  }

  static const TAPICFrame* picture(const TMP3Object& file, int index) {
    return file.ID3v2Tag->ListItem<TAPICFrame>(QStringLiteral("APIC"), index);
  }

  // The tag as the object would save it now.
  static QByteArray saved(TID32Object& tag) {
    QBuffer out;
    out.open(QIODevice::WriteOnly);
    EXPECT_TRUE(tag.SaveToStream(out, tag.MajorVersion == 4)) << tag.SaveError.toStdString();
    return out.data();
  }

  // The file's tag as a load that reads every byte of it (from memory) would save it.
  static QByteArray savedAsReadWhole(const QString& path) {
    QByteArray bytes = readFileBytes(path);
    QBuffer whole(&bytes);
    whole.open(QIODevice::ReadOnly);
    TID32Object eager;
    EXPECT_TRUE(eager.HasID3Marker(whole));
    eager.LoadFromStream(whole, path);
    return saved(eager);
  }
};

TEST_F(PicturesOnDemand, PicturesAreReadWhenAskedForAsMutagenWroteThem) {
  const QString longText(200, u'\u00e9');
  const struct Case {
    const char* name;
    int version;
    std::vector<Picture> pictures;
  } cases[] = {
      {"a cover of 100 KB", 3, {{0, "image/jpeg", 3, "", jpeg(100000), true, "jpg"}}},
      {"a UTF-8 description and a PNG", 4, {{3, "image/png", 3, "Vorderseite \u2013 \u03a9", png(60000), true, "png"}}},
      {"two pictures with UTF-16 descriptions",
       4,
       {{1, "image/jpeg", 3, "Front", jpeg(30000, 11), true, "jpg"},
        {1, "image/png", 4, "Back", png(20000, 12), true, "png"}}},
      // The description runs on past what the load reads first: the frame is read whole.
      {"a description longer than the first bytes read",
       3,
       {{1, "image/jpeg", 3, longText, jpeg(50000), false, "jpg"}}},
      // Read with the texts, there is nothing left to leave.
      {"a picture of 40 bytes", 3, {{0, "image/png", 0, "icon", png(40), false, "png"}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const QString path = tagged(QString::fromLatin1(c.name).replace(u' ', u'_') + ".mp3", c.version, c.pictures);
    ASSERT_TRUE(waitUntilSettled(path));
    qint64 leftBytes = 0;
    for (const Picture& p : c.pictures) leftBytes += p.leftInFile ? p.data.size() : 0;

    TMP3Object file;
    const qint64 before = bytesReadByThisProcess();
    ASSERT_TRUE(file.LoadFromFile(path));
    const qint64 read = bytesReadByThisProcess() - before;
    if (leftBytes > 16384) {
      EXPECT_LT(read, leftBytes) << "the load read the pictures";
    }
    EXPECT_TRUE(file.ID3v2Tag->LoadErrors.isEmpty()) << file.ID3v2Tag->LoadErrors.join("\n").toStdString();
    ASSERT_EQ(file.GetPictureCount(), int(c.pictures.size()));

    for (int i = 0; i < file.GetPictureCount(); ++i) {
      const TAPICFrame* frame = picture(file, i);
      ASSERT_NE(frame, nullptr);
      // In mutagen's order of frames: found by the description.
      const auto p = std::find_if(c.pictures.begin(), c.pictures.end(),
                                  [&](const Picture& Written) { return Written.desc == frame->Description; });
      ASSERT_NE(p, c.pictures.end()) << frame->Description.toStdString();
      SCOPED_TRACE(p->desc.left(20).toStdString());
      EXPECT_EQ(frame->MIMEType, p->mime);
      EXPECT_EQ(frame->PictureType, p->type);
      EXPECT_EQ(frame->PictureSize(), p->data.size());
      EXPECT_EQ(frame->GetDataExtension(), p->extension);
      EXPECT_EQ(frame->PictureLeftInFile(), p->leftInFile) << "its size and format are known without its bytes";
      EXPECT_EQ(frame->PictureData(), p->data);
      EXPECT_FALSE(frame->PictureLeftInFile());
    }
    // Saved, the tag is the one a load that read every byte gives.
    TMP3Object again;
    ASSERT_TRUE(again.LoadFromFile(path));
    EXPECT_EQ(saved(*again.ID3v2Tag), savedAsReadWhole(path));
  }
}

// A frame whose flags transform its body (here: a data length before it) is read whole.
TEST_F(PicturesOnDemand, APictureFrameWithFlagsIsReadWithTheTag) {
  const QByteArray data = jpeg(30000);
  const QByteArray body = QByteArray("\0image/jpeg\0\x03\0", 14) + data;
  const QByteArray frame =
      tagbuild::frame("APIC", tagbuild::sizeBytes(quint32(body.size()), true) + body, true, 0, 0x01);
  const QString path = dir.filePath("flagged.mp3");
  writeFile(path, tagbuild::tag(4, tagbuild::frame("TIT2", tagbuild::latin1("Song"), true) + frame, 512) +
                      readFileBytes(streamFixture(QStringLiteral("cbr_mpeg1_l3.mp3"))));
  ASSERT_TRUE(waitUntilSettled(path));
  TMP3Object file;
  ASSERT_TRUE(file.LoadFromFile(path));
  ASSERT_EQ(file.GetPictureCount(), 1);
  EXPECT_FALSE(picture(file, 0)->PictureLeftInFile());
  EXPECT_EQ(picture(file, 0)->PictureData(), data);
}

// Some taggers write ID3v2.4 frame sizes as plain numbers. Read as sync-safe, this
// picture's size ends on zero bytes inside the picture, which read as padding; read as plain
// numbers, a frame follows the picture. Without the picture's bytes the load decides as a
// read of every byte does, and reads the frame after it.
TEST_F(PicturesOnDemand, AnID3v24TagOfPlainFrameSizesReadsAsAReadOfAllOfIt) {
  QByteArray data = jpeg(3872 - 14);
  const qsizetype syncSafeEnd = (0x0F << 7 | 0x20) - 14;  // the size bytes 00 00 0F 20 read sync-safe
  data.replace(syncSafeEnd, 10, QByteArray(10, '\0'));
  const QByteArray frames = tagbuild::frame("TIT2", tagbuild::latin1("Song"), false) +
                            tagbuild::frame("APIC", QByteArray("\0image/jpeg\0\x03\0", 14) + data, false) +
                            tagbuild::frame("TPE1", tagbuild::latin1("After"), false);
  const QString path = dir.filePath("plain.mp3");
  writeFile(path, tagbuild::tag(4, frames, 300) + readFileBytes(streamFixture(QStringLiteral("cbr_mpeg1_l3.mp3"))));
  ASSERT_TRUE(waitUntilSettled(path));
  TMP3Object file;
  ASSERT_TRUE(file.LoadFromFile(path));
  EXPECT_EQ(file.GetArtist(), QStringLiteral("After"));
  ASSERT_EQ(file.GetPictureCount(), 1);
  EXPECT_EQ(picture(file, 0)->PictureData(), data);
  EXPECT_EQ(saved(*file.ID3v2Tag), savedAsReadWhole(path));
}

// Whatever changed the file after the load, its picture is not taken from it: asking for
// the bytes raises, a save fails with a message and writes nothing, an extraction leaves
// no file.
TEST_F(PicturesOnDemand, AFileChangedAfterTheLoadGivesNoPictureAndNoSave) {
  const QByteArray cover = jpeg(80000);
  const auto changeCover = [&](QByteArray& bytes) {
    const qsizetype at = bytes.indexOf(cover.left(64));
    ASSERT_GT(at, 0);
    bytes[at + 1000] = char(bytes[at + 1000] ^ 0x55);
  };
  const struct Case {
    const char* name;
    std::function<void(const QString&)> change;
  } cases[] = {
      {"replaced by a file of the same size with another cover",
       [&](const QString& path) {
         QByteArray bytes = readFileBytes(path);
         changeCover(bytes);
         writeFile(path + ".new", bytes);
         std::filesystem::rename((path + ".new").toStdString(), path.toStdString());
       }},
      {"grown by a byte at its end",
       [](const QString& path) {
         QFile f(path);
         ASSERT_TRUE(f.open(QIODevice::Append));
         f.write("x", 1);
       }},
      {"its cover changed in place, its modification time set back",
       [&](const QString& path) {
         const QDateTime modified = QFileInfo(path).lastModified();
         QByteArray bytes = readFileBytes(path);
         changeCover(bytes);
         QFile f(path);
         ASSERT_TRUE(f.open(QIODevice::ReadWrite));
         f.write(bytes);
         ASSERT_TRUE(f.flush());
         ASSERT_TRUE(f.setFileTime(modified, QFileDevice::FileModificationTime));
         f.close();
         EXPECT_EQ(QFileInfo(path).lastModified(), modified);
       }},
      {"retagged by another program, the tag grown",
       [](const QString& path) { ASSERT_TRUE(peer::runMutagen(growScript, {path})); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const QString path = tagged("changed.mp3", 3, {{0, "image/jpeg", 3, "", cover, true, "jpg"}});
    ASSERT_TRUE(waitUntilSettled(path));
    TMP3Object file;
    ASSERT_TRUE(file.LoadFromFile(path));
    ASSERT_EQ(file.GetPictureCount(), 1);
    ASSERT_TRUE(picture(file, 0)->PictureLeftInFile());
    c.change(path);

    try {
      picture(file, 0)->PictureData();
      ADD_FAILURE() << "the bytes of a changed file were taken as the picture";
    } catch (const EID32& Error) {
      EXPECT_TRUE(Error.Message().contains(path)) << Error.Message().toStdString();
    }
    dialogs.shown.clear();
    file.SetTitle(QStringLiteral("New"));
    const QString cache = dir.filePath("changed.ID32");
    EXPECT_FALSE(file.SaveID32(cache));
    EXPECT_FALSE(QFile::exists(cache));
    ASSERT_EQ(dialogs.shown.size(), 1);
    EXPECT_TRUE(dialogs.shown[0].contains(QStringLiteral("changed after its tag was read")))
        << dialogs.shown[0].toStdString();
    const QString folder = dir.filePath("extracted");
    ASSERT_TRUE(QDir().mkpath(folder));
    EXPECT_TRUE(file.ExtractPicture(folder + "/picture", 0).isEmpty());
    EXPECT_TRUE(QDir(folder).isEmpty()) << "a file was extracted";
    QDir(folder).removeRecursively();
  }
}

// A file changed just before the load could be changed again without its times showing it:
// its pictures are read with its tag, and later changes do not reach them.
TEST_F(PicturesOnDemand, AFileChangedJustBeforeTheLoadHasItsPicturesReadWithTheTag) {
  const SettleTime hour(3600 * 1000);
  const QByteArray cover = jpeg(80000);
  const QString path = tagged("fresh.mp3", 3, {{0, "image/jpeg", 3, "", cover, true, "jpg"}});
  TMP3Object file;
  ASSERT_TRUE(file.LoadFromFile(path));
  ASSERT_EQ(file.GetPictureCount(), 1);
  EXPECT_FALSE(picture(file, 0)->PictureLeftInFile());
  // Changed in place within the same moment, its times as they were.
  const QDateTime modified = QFileInfo(path).lastModified();
  QByteArray bytes = readFileBytes(path);
  bytes[bytes.indexOf(cover.left(64)) + 1000] ^= 0x55;
  {
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::ReadWrite));
    f.write(bytes);
    ASSERT_TRUE(f.flush());
    ASSERT_TRUE(f.setFileTime(modified, QFileDevice::FileModificationTime));
  }
  EXPECT_EQ(QFileInfo(path).lastModified(), modified);
  EXPECT_EQ(picture(file, 0)->PictureData(), cover);
}

}  // namespace
