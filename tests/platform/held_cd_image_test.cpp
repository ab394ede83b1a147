// What the CD library is given of a disc image: copies of what was checked, costing what the
// library parses whatever the image's size; data files that are regular files and hold their
// tracks, or a clear refusal that leaves no descriptor open; the folders of the copies held
// while a disc is open and removed when a killed run left them.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <chrono>
#include <future>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/cdio_disc.h"
#include "platform/held_cd_image.h"
#include "platform/xdg_folders.h"
#include "support/cd_image.h"
#include "support/event_wait.h"
#include "support/file_bytes.h"
#include "support/qstring_print.h"
#include "support/xdg_sandbox.h"

namespace {

using platform::cdio_detail::CdioDisc;
using platform::cdio_detail::DiscUse;
using platform::cdio_detail::DriveHasDisc;

QStringList openDescriptors() {
  return QDir(QStringLiteral("/proc/self/fd")).entryList(QDir::AllEntries | QDir::System | QDir::NoDotAndDotDot);
}

// The held-image folders in the program's temporary folder.
QStringList heldFolders() {
  return QDir(platform::defaultTemporaryFolder()).entryList({QStringLiteral("cdimage-*")}, QDir::Dirs | QDir::NoDotAndDotDot);
}

// Bytes the files the CD library is shown take in memory or on disk.
qint64 bytesShownToTheLibrary() {
  qint64 bytes = 0;
  for (const QString& folder : heldFolders()) {
    const QDir dir(platform::defaultTemporaryFolder() + folder);
    for (const QString& name : dir.entryList(QDir::AllEntries | QDir::System | QDir::NoDotAndDotDot)) {
      struct stat status {};
      if (::stat(QFile::encodeName(dir.filePath(name)).constData(), &status) == 0) bytes += qint64(status.st_blocks) * 512;
    }
  }
  return bytes;
}

// An NRG image whose sectors take `dataBytes` (a hole in the file), with the CD-TEXT trailer.
void writeLargeNrgImage(const QString& path, qint64 dataBytes) {
  const qint64 sectors = 2 * 2352;  // of the small image the trailer comes from
  QByteArray trailer = NrgImageWithCdText().mid(sectors);
  trailer.chop(8);
  for (int shift = 56; shift >= 0; shift -= 8) trailer += char((dataBytes >> shift) & 0xff);
  QFile f(path);
  ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  ASSERT_TRUE(f.seek(dataBytes));
  ASSERT_EQ(f.write(trailer), trailer.size());
}

// Images of 700 MB: opened for the table of contents, as the media watcher's poll and the CD
// tools do, the library is shown no more than its parsers read (a sheet, an NRG trailer); to
// play, a few hundred kilobytes more. The size of the image costs nothing.
TEST(HeldCdImage, AnOpenCostsWhatTheLibraryParsesNotTheSizeOfTheImage) {
  XdgSandbox sandbox;
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  constexpr int kSeconds = 4000;  // 705,600,000 bytes of samples
  ASSERT_FALSE(WriteSilentCdImage(dir.path(), {kSeconds}).isEmpty());
  writeFile(dir.filePath(QStringLiteral("silent.toc")), TocSheet("silent.bin", {kSeconds}));
  writeLargeNrgImage(dir.filePath(QStringLiteral("large.nrg")), qint64(kSeconds) * 44100 * 4);
  const struct {
    const char* name;
    int tracks;
  } cases[] = {{"silent.cue", 1}, {"silent.toc", 1}, {"large.nrg", 1}};
  for (const auto& c : cases)
    for (const auto use : {DiscUse::TableOfContents, DiscUse::Samples}) {
      SCOPED_TRACE(std::string(c.name) + (use == DiscUse::Samples ? " to play" : " for its contents"));
      const QString path = dir.filePath(QString::fromLatin1(c.name));
      ASSERT_GT(QFileInfo(path).size() + QFileInfo(dir.filePath(QStringLiteral("silent.bin"))).size(), 700000000);
      qint64 shown = -1;
      platform::cdio_detail::setDiscImageCheckedHook([&](const QString&) { shown = bytesShownToTheLibrary(); });
      CdioDisc disc(path, use);
      platform::cdio_detail::setDiscImageCheckedHook({});
      ASSERT_TRUE(disc.isOpen()) << disc.Error.toStdString();
      EXPECT_EQ(disc.Count, c.tracks);
      EXPECT_GE(shown, 0);
      EXPECT_LE(shown, use == DiscUse::Samples ? 512 * 1024 : 64 * 1024);
    }
  EXPECT_TRUE(heldFolders().isEmpty()) << "a closed disc keeps its folder";
}

// Images and data files that are no regular files (a pipe, a device, a link to one), a data
// file that is missing or shorter than its tracks: refused at once with a clear message, the
// pipe never waited on, and 500 refusals leave no descriptor open.
TEST(HeldCdImage, ImagesAndDataFilesThatAreNoRegularFilesAreRefusedAndLeaveNothingOpen) {
  XdgSandbox sandbox;
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  const auto at = [&](const char* name) { return dir.filePath(QString::fromLatin1(name)); };
  for (const char* pipe : {"pipe.cue", "data.fifo", "piped.bin"})
    ASSERT_EQ(::mkfifo(QFile::encodeName(at(pipe)).constData(), 0600), 0) << pipe;
  for (const char* link : {"zero.bin", "zeroed.bin"}) ASSERT_TRUE(QFile::link(QStringLiteral("/dev/zero"), at(link)));
  writeFile(at("short.bin"), QByteArray(2352, '\0'));
  writeFile(at("dev-zero.toc"), TocSheet("/dev/zero", {2}));
  writeFile(at("pipe.toc"), TocSheet(QFile::encodeName(at("data.fifo")), {2}));
  writeFile(at("link.toc"), TocSheet("zero.bin", {2}));
  writeFile(at("short.toc"), TocSheet("short.bin", {2}));
  writeFile(at("missing.toc"), TocSheet("gone.bin", {2}));
  writeFile(at("piped.cue"), "FILE \"piped.bin\" BINARY\n  TRACK 01 AUDIO\n    INDEX 01 00:00:00\n");
  writeFile(at("zeroed.cue"), "FILE \"zeroed.bin\" BINARY\n  TRACK 01 AUDIO\n    INDEX 01 00:00:00\n");
  const QString neither = QStringLiteral("%1 is neither a CD drive nor a disc image.");
  const QString notRegular = QStringLiteral("%1 is not a disc image: its data file %2 is not a regular file.");
  const struct {
    QString image, error;
  } cases[] = {
      {at("pipe.cue"), neither.arg(at("pipe.cue"))},
      {QStringLiteral("/dev/zero"), neither.arg(QStringLiteral("/dev/zero"))},
      {at("dev-zero.toc"), notRegular.arg(at("dev-zero.toc"), QStringLiteral("/dev/zero"))},
      {at("pipe.toc"), notRegular.arg(at("pipe.toc"), at("data.fifo"))},
      {at("link.toc"), notRegular.arg(at("link.toc"), at("zero.bin"))},
      {at("piped.cue"), notRegular.arg(at("piped.cue"), at("piped.bin"))},
      {at("zeroed.cue"), notRegular.arg(at("zeroed.cue"), at("zeroed.bin"))},
      {at("short.toc"),
       QStringLiteral("%1 is not a disc image: its data file %2 is shorter than its tracks.").arg(at("short.toc"), at("short.bin"))},
      {at("missing.toc"),
       QStringLiteral("%1 is not a disc image: its data file %2 cannot be opened.").arg(at("missing.toc"), at("gone.bin"))},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.image.toStdString());
    const QStringList before = openDescriptors();
    auto first = std::async(std::launch::async, [&] { return CdioDisc(c.image).Error; });
    if (first.wait_for(std::chrono::milliseconds(kEventCeilingMs)) != std::future_status::ready) {
      // Lets the open waiting on a pipe go before the test fails.
      for (const char* pipe : {"pipe.cue", "data.fifo", "piped.bin"})
        ::close(::open(QFile::encodeName(at(pipe)).constData(), O_WRONLY | O_NONBLOCK));
      first.wait();
      ADD_FAILURE() << "the open waited on a pipe";
      continue;
    }
    EXPECT_EQ(first.get(), c.error);
    for (int round = 0; round < 500; ++round) {
      const CdioDisc disc(c.image);
      ASSERT_FALSE(disc.isOpen());
      ASSERT_FALSE(DriveHasDisc(c.image));
    }
    EXPECT_EQ(openDescriptors(), before);
  }
  EXPECT_TRUE(heldFolders().isEmpty());
}

// The library's track table holds a disc's 99 tracks and no more: a sheet of 100 used to
// write past it.
TEST(HeldCdImage, SheetsOfMoreTracksThanADiscHoldsAreRefused) {
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  for (const int tracks : {99, 100}) {
    SCOPED_TRACE(tracks);
    const QString folder = dir.filePath(QString::number(tracks));
    ASSERT_TRUE(QDir().mkpath(folder));
    const QString cue = WriteSilentCdImage(folder, QList<int>(tracks, 1));
    ASSERT_FALSE(cue.isEmpty());
    const QString toc = folder + QStringLiteral("/silent.toc");
    writeFile(toc, TocSheet("silent.bin", QList<int>(tracks, 1)));
    for (const QString& image : {cue, toc}) {
      const CdioDisc disc(image);
      EXPECT_EQ(disc.isOpen(), tracks == 99) << image.toStdString() << ": " << disc.Error.toStdString();
      EXPECT_EQ(disc.Count, tracks == 99 ? 99 : 0);
    }
  }
}

// A TOC file names its data file as it lies beside it, wherever the program runs from; the
// samples played are the data file's.
TEST(HeldCdImage, ATocFileFindsItsDataFileBesideItAndPlaysItsSamples) {
  QTemporaryDir dir, elsewhere;
  ASSERT_TRUE(dir.isValid() && elsewhere.isValid());
  ASSERT_FALSE(WriteAudioCdImage(dir.path(), 3, 1).isEmpty());
  const QByteArray samples = readFileBytes(dir.filePath(QStringLiteral("disc.bin")));
  const QString toc = dir.filePath(QStringLiteral("disc.toc"));
  writeFile(toc, TocSheet("disc.bin", {1, 1, 1}));
  // Named by DATAFILE lines too, the second at a byte offset.
  const QString dataFileToc = dir.filePath(QStringLiteral("datafile.toc"));
  writeFile(dataFileToc, "CD_DA\nTRACK AUDIO\nDATAFILE \"disc.bin\" 00:01:00\nTRACK AUDIO\nDATAFILE \"disc.bin\" #176400\n");
  const QString working = QDir::currentPath();
  ASSERT_TRUE(QDir::setCurrent(elsewhere.path()));
  CdioDisc disc(toc, DiscUse::Samples);
  const CdioDisc dataFileDisc(dataFileToc);
  QDir::setCurrent(working);
  EXPECT_TRUE(dataFileDisc.isOpen()) << dataFileDisc.Error.toStdString();
  EXPECT_EQ(dataFileDisc.Count, 2);
  ASSERT_TRUE(disc.isOpen()) << disc.Error.toStdString();
  ASSERT_EQ(disc.Count, 3);
  for (int track = 1; track <= 3; ++track) {
    SCOPED_TRACE(track);
    const lsn_t start = cdio_get_track_lsn(disc.Handle, disc.trackNumber(track));
    EXPECT_EQ(start, (track - 1) * 75);
    QByteArray sector(CDIO_CD_FRAMESIZE_RAW, '\0');
    ASSERT_EQ(cdio_read_audio_sector(disc.Handle, sector.data(), start + 10), DRIVER_OP_SUCCESS);
    EXPECT_EQ(sector, samples.mid((start + 10) * CDIO_CD_FRAMESIZE_RAW, CDIO_CD_FRAMESIZE_RAW));
  }
}

// A TOC file is read line for line as the CD library reads it (a comment, a name with spaces,
// a line longer than the library's buffer, whose rest it reads as a line of its own): every
// file the library would open is one that was checked.
TEST(HeldCdImage, ATocFileIsReadAsTheLibraryReadsItLineForLine) {
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  ASSERT_FALSE(WriteAudioCdImage(dir.path(), 2, 1).isEmpty());
  ASSERT_TRUE(QFile::copy(dir.filePath(QStringLiteral("disc.bin")), dir.filePath(QStringLiteral("my disc.bin"))));
  const QString fifo = dir.filePath(QStringLiteral("data.fifo"));
  ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
  const QByteArray track = "TRACK AUDIO\n";
  const struct {
    const char* name;
    QByteArray sheet;
    bool opens;
  } cases[] = {
      {"comment.toc", "CD_DA\n" + track + "FILE \"disc.bin\" 00:00:00 00:01:00 // FILE \"" + QFile::encodeName(fifo) + "\"\n", true},
      {"spaces.toc", "CD_DA\n" + track + "FILE \"my disc.bin\" 00:00:00 00:01:00\n", true},
      // 511 bytes of comment, then a line of the library's own that names the pipe
      {"long-line.toc",
       "CD_DA\n" + track + "FILE \"disc.bin\" 00:00:00 00:01:00\n//" + QByteArray(509, 'x') + "FILE \"" +
           QFile::encodeName(fifo) + "\" 00:00:00 00:01:00\n",
       false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const QString toc = dir.filePath(QString::fromLatin1(c.name));
    writeFile(toc, c.sheet);
    auto opened = std::async(std::launch::async, [&] {
      const CdioDisc disc(toc);
      return std::make_pair(disc.isOpen(), disc.Error);
    });
    if (opened.wait_for(std::chrono::milliseconds(kEventCeilingMs)) != std::future_status::ready) {
      ::close(::open(QFile::encodeName(fifo).constData(), O_WRONLY | O_NONBLOCK));
      opened.wait();
      ADD_FAILURE() << "the library waited on the pipe";
      continue;
    }
    const auto [open, error] = opened.get();
    EXPECT_EQ(open, c.opens) << error.toStdString();
    if (!c.opens) {
      EXPECT_EQ(error, QStringLiteral("%1 is not a disc image: its data file %2 is not a regular file.").arg(toc, fifo));
    }
  }
}

// What an open disc holds open (its copies, the library's files, the user's files it plays)
// is closed when the program starts another program.
TEST(HeldCdImage, TheDescriptorsOfAnOpenDiscAreClosedOnExec) {
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  ASSERT_FALSE(WriteAudioCdImage(dir.path(), 2, 1).isEmpty());
  writeFile(dir.filePath(QStringLiteral("disc.toc")), TocSheet("disc.bin", {1, 1}));
  writeFile(dir.filePath(QStringLiteral("album.nrg")), NrgImageWithCdText());
  for (const char* name : {"disc.cue", "disc.toc", "album.nrg"})
    for (const auto use : {DiscUse::TableOfContents, DiscUse::Samples}) {
      SCOPED_TRACE(std::string(name) + (use == DiscUse::Samples ? " to play" : " for its contents"));
      const QStringList before = openDescriptors();
      CdioDisc disc(dir.filePath(QString::fromLatin1(name)), use);
      ASSERT_TRUE(disc.isOpen()) << disc.Error.toStdString();
      QByteArray sector(CDIO_CD_FRAMESIZE_RAW, '\0');
      cdio_read_audio_sector(disc.Handle, sector.data(), 0);
      int held = 0;
      for (const QString& handle : openDescriptors()) {
        if (before.contains(handle)) continue;
        const int flags = ::fcntl(handle.toInt(), F_GETFD);
        if (flags < 0) continue;  // the listing's own
        ++held;
        EXPECT_TRUE(flags & FD_CLOEXEC) << "descriptor " << handle.toStdString() << " -> "
                                        << QFile::symLinkTarget(QStringLiteral("/proc/self/fd/") + handle).toStdString();
      }
      EXPECT_GT(held, 0);
    }
}

// Folders a killed run left behind (links to its descriptors, or nothing) go; the folder of
// a disc that is open stays, and so does everything that merely looks like such a folder.
TEST(HeldCdImage, LeftoverFoldersAreRemovedButNotOnesInUseNorLookAlikes) {
  XdgSandbox sandbox;
  QTemporaryDir dir, outside;
  ASSERT_TRUE(dir.isValid() && outside.isValid());
  const QString image = WriteAudioCdImage(dir.path(), 2, 1);
  const QString tmp = platform::defaultTemporaryFolder();
  const CdioDisc open(image);
  ASSERT_TRUE(open.isOpen()) << open.Error.toStdString();
  const QStringList held = heldFolders();
  ASSERT_EQ(held.size(), 1);
  const auto folder = [&](const char* name) {
    EXPECT_TRUE(QDir().mkpath(tmp + QLatin1String(name)));
    return tmp + QLatin1String(name);
  };
  const QString left = folder("cdimage-Ab12Cd"), empty = folder("cdimage-Zz9Yy8");
  ASSERT_TRUE(QFile::link(QStringLiteral("/proc/self/fd/987"), left + QStringLiteral("/disc.cue")));
  ASSERT_TRUE(QFile::link(QStringLiteral("/proc/self/fd/988"), left + QStringLiteral("/disc.bin")));
  writeFile(outside.filePath(QStringLiteral("kept.txt")), "kept");
  const QStringList lookAlikes{folder("cdimage-abc"), folder("cdimage-Ab12Cd7"), folder("image-Ab12Cd"),
                               folder("cdimage-Sub123/inner")};
  ASSERT_TRUE(QFile::link(outside.path(), tmp + QStringLiteral("cdimage-Lnk123")));
  writeFile(tmp + QStringLiteral("cdimage-File12"), "a file");

  EXPECT_EQ(platform::removeLeftoverDiscImageFolders(), 2);
  EXPECT_FALSE(QFileInfo::exists(left));
  EXPECT_FALSE(QFileInfo::exists(empty));
  for (const QString& kept : lookAlikes) EXPECT_TRUE(QFileInfo(kept).isDir()) << kept.toStdString();
  EXPECT_TRUE(QFileInfo(tmp + QStringLiteral("cdimage-Lnk123")).isSymLink());
  EXPECT_EQ(readFileBytes(outside.filePath(QStringLiteral("kept.txt"))), "kept");
  EXPECT_EQ(readFileBytes(tmp + QStringLiteral("cdimage-File12")), "a file");
  // The open disc's folder is still there, and the disc still reads.
  EXPECT_TRUE(QFileInfo(tmp + held[0]).isDir()) << held[0].toStdString();
  QByteArray sector(CDIO_CD_FRAMESIZE_RAW, '\0');
  EXPECT_EQ(cdio_read_audio_sector(open.Handle, sector.data(), 0), DRIVER_OP_SUCCESS);
}

}  // namespace
