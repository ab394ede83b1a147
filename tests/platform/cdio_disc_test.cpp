#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>

#include <atomic>
#include <cstdio>
#include <thread>

#include "platform/cd_toc.h"
#include "platform/cdio_disc.h"
#include "platform/sound.h"
#include "support/cd_image.h"
#include "support/file_bytes.h"

#include <cdio/cdtext.h>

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

// Files that are no disc image, whatever their name: the library never sees them as one (its
// NRG parser fails an assertion on a 4-byte file and reads past its buffer on a chunk longer
// than the file), and the only word about them is that they are no disc image.
TEST(CdioDisc, AFileThatIsNoDiscImageIsSaidToBeNoneAndNothingElse) {
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  const auto be = [](quint64 value, int size) {
    QByteArray bytes;
    for (int i = size - 1; i >= 0; --i) bytes += char((value >> (8 * i)) & 0xff);
    return bytes;
  };
  const QByteArray body(100, '\0');
  const struct {
    const char* name;
    QByteArray bytes;
  } cases[] = {
      {"ner5.nrg", "NER5"},
      {"ner5.cue", "NER5"},
      {"ner5.toc", "NER5"},
      {"ner5", "NER5"},
      {"nero.img", "NERO\0\0\0\0"},
      {"offset-past-end.nrg", body + "NER5" + be(1000000, 8)},
      {"footer-area-too-long.nrg", QByteArray(5000, '\0') + "NER5" + be(0, 8)},
      {"chunk-longer-than-the-file.nrg",
       body + "CUEX" + be(0xFFFFFFF0, 4) + QByteArray(16, '\0') + "END!" + be(0, 4) + "NER5" + be(100, 8)},
      {"chunk-without-end.nrg", body + "DAOX" + be(8, 4) + QByteArray(8, '\0') + "NER5" + be(100, 8)},
      {"cdtext-without-size-information.nrg", NrgImageWithMalformedCdText()},
      {"cdtext-without-size-information.cue", NrgImageWithMalformedCdText()},
      // CD-TEXT the CD library's decoder refuses, which the library then freed twice
      {"cdtext-only-size-packs.nrg", NrgImageWithCdTextChunks({CdTextPacks().mid(18)})},
      {"cdtext-second-chunk-of-zeros.nrg", NrgImageWithCdTextChunks({CdTextPacks(), QByteArray(18, '\0')})},
      {"cdtext-in-block-7.nrg",
       NrgImageWithCdTextChunks({nrg_detail::Bytes({0x80, 0, 0, 0x70}) + QByteArray("Album\0Song\0\0\0\0", 14) +
                                 CdTextPacks().mid(18)})},
      {"cdtext-empty-chunk.nrg", NrgImageWithCdTextChunks({QByteArray()})},
      {"cdtext-cut-pack.nrg", NrgImageWithCdTextChunks({CdTextPacks().chopped(1)})},
      {"table-of-broken-entries.nrg",
       body + "ETN2" + be(33, 4) + QByteArray(33, '\0') + "END!" + be(0, 4) + "NER5" + be(100, 8)},
      {"words.cue", "just some words\n"},
      {"binary.bin", QByteArray("FILE\0TRACK", 10)},
      {"empty.cue", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const QString path = dir.filePath(QString::fromLatin1(c.name));
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(c.bytes);
    f.close();
    platform::cdio_detail::CdioDisc disc(path);
    EXPECT_FALSE(disc.isOpen());
    EXPECT_EQ(disc.Error, path + QStringLiteral(" is not a disc image."));
    EXPECT_FALSE(DriveHasDisc(path));
  }
  // A real image still opens, whatever the files beside it.
  const QString image = WriteAudioCdImage(dir.path(), 2, 1);
  platform::cdio_detail::CdioDisc disc(image);
  EXPECT_TRUE(disc.isOpen()) << disc.Error.toStdString();
  EXPECT_EQ(disc.Count, 2);
}

TEST(CdioDisc, AnNrgImageWhoseCdTextDecodesStillOpensWithItsText) {
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  const QString path = dir.filePath(QStringLiteral("album.nrg"));
  writeFile(path, NrgImageWithCdText());
  platform::cdio_detail::CdioDisc disc(path);
  ASSERT_TRUE(disc.isOpen()) << disc.Error.toStdString();
  EXPECT_EQ(disc.Count, 1);
  cdtext_t* text = cdio_get_cdtext(disc.Handle);
  ASSERT_NE(text, nullptr);
  EXPECT_STREQ(cdtext_get_const(text, CDTEXT_FIELD_TITLE, 0), "Album");
  EXPECT_STREQ(cdtext_get_const(text, CDTEXT_FIELD_TITLE, 1), "Song");
}

// Every way the program opens the audio-CD drive meets the image with a malformed CD-TEXT
// chunk as no disc image, and the process goes on (it used to end in a double free).
TEST(CdioDisc, EveryOpenerRefusesAnImageWithMalformedCdText) {
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  const QString path = dir.filePath(QStringLiteral("broken.nrg"));
  const QByteArray bytes = NrgImageWithMalformedCdText();
  ASSERT_EQ(bytes.size(), 62);
  writeFile(path, bytes);
  const QString said = path + QStringLiteral(" is not a disc image.");

  const std::unique_ptr<platform::CdToc> toc = platform::openCdToc(path);  // CD commands, tag editor, library
  EXPECT_FALSE(toc->isOpen());
  EXPECT_EQ(toc->errorString(), said);
  EXPECT_EQ(platform::discId(path), 0u);
  EXPECT_FALSE(DriveHasDisc(path));  // the add-audio-CD command and the media watcher

  platform::Sound sound(std::make_unique<platform::PulledSoundOutput>());  // the player's CD decoder
  EXPECT_EQ(sound.cdDiscId(path), 0u);
  EXPECT_TRUE(sound.lastError().contains(said)) << sound.lastError().toStdString();
  EXPECT_FALSE(sound.openCdTrack(path, 1));
  EXPECT_TRUE(sound.lastError().contains(said)) << sound.lastError().toStdString();
}

// Puts `bytes` in place of `path` as another program does: written beside it, then renamed
// over it, so the name leads to a new file at once.
bool renameOver(const QString& path, const QByteArray& bytes) {
  const QString beside = path + QStringLiteral(".new");
  QFile f(beside);
  if (!f.open(QIODevice::WriteOnly) || f.write(bytes) != bytes.size()) return false;
  f.close();
  return std::rename(QFile::encodeName(beside).constData(), QFile::encodeName(path).constData()) == 0;
}

// Puts `bytes` into the file at `path` itself, as "cat > path" or a download over an existing
// name does: the file is emptied and written again.
bool writeInPlace(const QString& path, const QByteArray& bytes) {
  QFile f(path);
  return f.open(QIODevice::WriteOnly | QIODevice::Truncate) && f.write(bytes) == bytes.size() && f.flush();
}

const struct Writer {
  const char* name;
  bool (*write)(const QString&, const QByteArray&);
} kWriters[] = {{"renamed over", renameOver}, {"written in place", writeInPlace}};

// The CD-TEXT title of an open disc's album, or "" when it has none.
QString albumTitle(const platform::cdio_detail::CdioDisc& disc) {
  cdtext_t* text = cdio_get_cdtext(disc.Handle);
  const char* title = text ? cdtext_get_const(text, CDTEXT_FIELD_TITLE, 0) : nullptr;
  return title ? QString::fromUtf8(title) : QString();
}

QByteArray cueSheet(int tracks) {
  QByteArray cue = "FILE \"disc.bin\" BINARY\n";
  for (int t = 1; t <= tracks; ++t)
    cue += "  TRACK 0" + QByteArray::number(t) + " AUDIO\n    INDEX 01 00:0" + QByteArray::number(t - 1) + ":00\n";
  return cue;
}

// The first sector of the disc's first track, read through the open disc.
QByteArray firstSector(const platform::cdio_detail::CdioDisc& disc) {
  QByteArray sector(CDIO_CD_FRAMESIZE_RAW, '\0');
  if (cdio_read_audio_sector(disc.Handle, sector.data(), cdio_get_track_lsn(disc.Handle, disc.First)) !=
      DRIVER_OP_SUCCESS)
    return {};
  return sector;
}

// Another file put in place of the image between its check and the CD library's open,
// renamed over it or written into it: the library parses the bytes that were checked, never
// the new ones (the malformed CD-TEXT written into the image used to end the program in a
// double free), and the next open checks the new file.
TEST(CdioDisc, TheLibraryParsesTheImageThatWasCheckedNotOnePutInItsPlaceAfterTheCheck) {
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  ASSERT_FALSE(WriteAudioCdImage(dir.path(), 3, 1).isEmpty());  // disc.bin of three seconds
  const QByteArray samples = readFileBytes(dir.filePath(QStringLiteral("disc.bin"))).left(CDIO_CD_FRAMESIZE_RAW);
  const struct {
    const char* name;
    QByteArray checked, swapped;
    int tracks;                     // of the checked image
    const char* album;              // its CD-TEXT title
    bool samples;                   // its first sector is disc.bin's
    bool swappedOpens;              // the swapped file on its own
  } cases[] = {
      {"album.nrg", NrgImageWithCdText(), NrgImageWithMalformedCdText(), 1, "Album", false, false},
      {"disc.cue", cueSheet(2), cueSheet(3), 2, "", true, true},
      {"disc.cue", cueSheet(2), NrgImageWithMalformedCdText(), 2, "", true, false},
      {"disc.toc", TocSheet("disc.bin", {1, 1}), TocSheet("disc.bin", {1, 1, 1}), 2, "", true, true},
      {"disc.toc", TocSheet("disc.bin", {1, 1}), TocSheet("/dev/zero", {1}), 2, "", true, false},
  };
  for (const Writer& writer : kWriters)
    for (const auto& c : cases) {
      SCOPED_TRACE(std::string(c.name) + ", " + std::to_string(c.swapped.size()) + " bytes " + writer.name);
      const QString path = dir.filePath(QString::fromLatin1(c.name));
      writeFile(path, c.checked);
      bool swapped = false;
      platform::cdio_detail::setDiscImageCheckedHook([&](const QString& checkedPath) {
        EXPECT_EQ(checkedPath, path);
        if (!swapped) swapped = writer.write(path, c.swapped);
      });
      for (const auto use : {platform::cdio_detail::DiscUse::TableOfContents, platform::cdio_detail::DiscUse::Samples}) {
        swapped = false;
        writeFile(path, c.checked);
        platform::cdio_detail::CdioDisc disc(path, use);
        EXPECT_TRUE(swapped);
        ASSERT_TRUE(disc.isOpen()) << disc.Error.toStdString();
        EXPECT_EQ(disc.Count, c.tracks);
        EXPECT_EQ(albumTitle(disc), QString::fromLatin1(c.album));
        if (c.samples && use == platform::cdio_detail::DiscUse::Samples) {
          EXPECT_EQ(firstSector(disc), samples) << "the checked image's samples, read through the open disc";
        }
      }
      platform::cdio_detail::setDiscImageCheckedHook({});
      EXPECT_EQ(readFileBytes(path), c.swapped);
      platform::cdio_detail::CdioDisc again(path);
      EXPECT_EQ(again.isOpen(), c.swappedOpens) << again.Error.toStdString();
      if (c.swappedOpens) {
        EXPECT_EQ(again.Count, 3);
      }
    }
}

// A good image and one the check refuses, put in place of each other under one name over
// and over while the image is opened again and again, as the media watcher polls an image
// drive: every open is the good disc or refused, and the process goes on (the library used
// to free the refused image's text twice and end it).
TEST(CdioDisc, AnImageReplacedOverAndOverWhileItIsOpenedIsOnlyEverReadAsChecked) {
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  const QString path = dir.filePath(QStringLiteral("drive.nrg"));
  const QByteArray good = NrgImageWithCdText(), bad = NrgImageWithMalformedCdText();
  for (const Writer& writer : kWriters) {
    SCOPED_TRACE(writer.name);
    writeFile(path, good);
    std::atomic<bool> stop{false};
    std::atomic<int> swaps{0};
    std::thread swapper([&] {
      while (!stop.load()) {
        if (!writer.write(path, swaps.load() % 2 ? good : bad)) break;
        ++swaps;
      }
    });
    int opened = 0, refused = 0;
    for (int round = 0; round < 400; ++round) {
      platform::cdio_detail::CdioDisc disc(path);
      if (disc.isOpen()) {
        ++opened;
        EXPECT_EQ(disc.Count, 1);
        EXPECT_EQ(albumTitle(disc), QStringLiteral("Album"));
      } else {
        ++refused;
        EXPECT_EQ(disc.Error, path + QStringLiteral(" is not a disc image."));
      }
      (void)DriveHasDisc(path);
    }
    stop = true;
    swapper.join();
    EXPECT_GT(swaps.load(), 10) << "the file was replaced while it was opened";
    EXPECT_EQ(opened + refused, 400);
  }
}

}  // namespace
