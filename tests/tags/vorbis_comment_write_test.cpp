#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonObject>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <ogg/ogg.h>
#include <sys/resource.h>
#include <csignal>
#include <sys/stat.h>
#include <unistd.h>

#include "support/scripted_dialogs.h"
#include "stream_peer.h"
#include "tags/OggVorbisAudioTypeUnit.h"
#include "support/file_bytes.h"
#include "support/mutagen_peer.h"

namespace {

bool writeAll(const QString& path, const QByteArray& data) {
  QFile f(path);
  return f.open(QIODevice::WriteOnly) && f.write(data) == data.size();
}

TOggVorbisAudioType readFile(const QString& path) {
  QFile f(path);
  TOggVorbisAudioType reader;
  if (f.open(QIODevice::ReadOnly)) reader.ReadFromStream(f, 0, false, path);
  return reader;
}

struct Packet {
  QByteArray data;
  qint64 granule;
  bool operator==(const Packet&) const = default;
};

// The audio packets of the first logical stream with their granule positions, as libogg's
// own page sync sees them: everything after the three header packets.
QList<Packet> audioPackets(const QByteArray& file) {
  ogg_sync_state sync;
  ogg_sync_init(&sync);
  char* buffer = ogg_sync_buffer(&sync, file.size());
  memcpy(buffer, file.constData(), file.size());
  ogg_sync_wrote(&sync, file.size());
  ogg_stream_state stream;
  bool started = false;
  QList<Packet> packets;
  int seen = 0;
  ogg_page page;
  while (ogg_sync_pageout(&sync, &page) == 1) {
    if (!started) {
      ogg_stream_init(&stream, ogg_page_serialno(&page));
      started = true;
    }
    if (ogg_stream_pagein(&stream, &page) != 0) continue;
    ogg_packet packet;
    while (ogg_stream_packetout(&stream, &packet) == 1)
      if (seen++ >= 3) packets.append({QByteArray(reinterpret_cast<char*>(packet.packet), packet.bytes), packet.granulepos});
  }
  if (started) ogg_stream_clear(&stream);
  ogg_sync_clear(&sync);
  return packets;
}

QStringList vorbiscommentList(const QString& path) {
  const auto run = runTool(QStringLiteral("vorbiscomment"), {QStringLiteral("-l"), path});
  if (!run || run->exitCode != 0) return {QStringLiteral("<vorbiscomment failed>")};
  return run->output.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
}

// ogginfo's verdict: exit status 0 and neither warnings nor errors.
void expectCleanStream(const QString& path) {
  const auto run = runTool(QStringLiteral("ogginfo"), {path});
  ASSERT_TRUE(run.has_value()) << "ogginfo not available";
  EXPECT_EQ(run->exitCode, 0) << run->output.toStdString();
  EXPECT_FALSE(run->output.contains(QLatin1String("WARNING"))) << run->output.toStdString();
  EXPECT_FALSE(run->output.contains(QLatin1String("ERROR"))) << run->output.toStdString();
}

// The same stream paged so that the first audio packets share a page with the setup header.
QByteArray withAudioOnHeaderPage(const QByteArray& file) {
  ogg_sync_state sync;
  ogg_sync_init(&sync);
  char* buffer = ogg_sync_buffer(&sync, file.size());
  memcpy(buffer, file.constData(), file.size());
  ogg_sync_wrote(&sync, file.size());
  ogg_stream_state in, out;
  bool started = false;
  QByteArray result;
  int packetNo = 0;
  ogg_page page;
  const auto keep = [&](const ogg_page& p) {
    result.append(reinterpret_cast<const char*>(p.header), p.header_len);
    result.append(reinterpret_cast<const char*>(p.body), p.body_len);
  };
  while (ogg_sync_pageout(&sync, &page) == 1) {
    if (!started) {
      ogg_stream_init(&in, ogg_page_serialno(&page));
      ogg_stream_init(&out, ogg_page_serialno(&page));
      started = true;
    }
    ogg_stream_pagein(&in, &page);
    ogg_packet packet;
    while (ogg_stream_packetout(&in, &packet) == 1) {
      ogg_stream_packetin(&out, &packet);
      ogg_page written;
      if (packetNo++ == 0)
        while (ogg_stream_flush(&out, &written)) keep(written);
      else
        while (ogg_stream_pageout(&out, &written)) keep(written);
    }
  }
  ogg_page written;
  while (started && ogg_stream_flush(&out, &written)) keep(written);
  if (started) {
    ogg_stream_clear(&in);
    ogg_stream_clear(&out);
  }
  ogg_sync_clear(&sync);
  return result;
}

struct stat statusOf(const QString& file) {
  struct stat status {};
  EXPECT_EQ(::stat(QFile::encodeName(file).constData(), &status), 0) << file.toStdString();
  return status;
}

// The first TITLE of the file as mutagen reads it.
QString mutagenTitleOf(const QString& file) {
  const auto dump = peer::runMutagen(peer::oggCommentDumpScript, {file});
  const QJsonObject frames = dump ? dump->object()["frames"].toObject() : QJsonObject();
  for (auto at = frames.begin(); at != frames.end(); ++at)
    if (at.key().compare(QLatin1String("title"), Qt::CaseInsensitive) == 0)
      return at.value().toObject()["text"].toArray().first().toString();
  return QString();
}

class VorbisCommentWrite : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(dir.isValid());
    path = dir.filePath(QStringLiteral("song.ogg"));
    original = readFileBytes(streamFixture(QStringLiteral("vorbis_q0.ogg")));
    ASSERT_TRUE(writeAll(path, original));
  }
  QStringList filesInDir() const { return QDir(dir.path()).entryList(QDir::Files); }

  QTemporaryDir dir;
  QString path;
  QByteArray original;
};

TEST_F(VorbisCommentWrite, ChangesOnlyTheEditedNames) {
  TOggVorbisAudioType ogg = readFile(path);
  ogg.Fields.Title = QString::fromUtf8("Neuer Titel – ß");  // a changed field
  ogg.Fields.Organization = QStringLiteral("Label");          // a new one
  ogg.Fields.Genre.clear();                                   // a removed one
  ogg.Fields.TrackNumber = 0;
  QString error;
  ASSERT_TRUE(ogg.WriteComments(path, &error)) << error.toStdString();

  // Unchanged fields and comments the editor does not show stay as they were, in order; a
  // changed field keeps its place and its name as stored ("title"), a new one follows under
  // its written name.
  EXPECT_EQ(vorbiscommentList(path), QStringList({
                                         QString::fromUtf8("title=Neuer Titel – ß"),
                                         QStringLiteral("ARTIST=Tester"),
                                         QStringLiteral("ALBUM=Fixtures"),
                                         QStringLiteral("DATE=2024"),
                                         QString::fromUtf8("COMMENT=ünïcode ✓"),
                                         QStringLiteral("REPLAYGAIN_TRACK_GAIN=-3.50 dB"),
                                         QStringLiteral("REPLAYGAIN_TRACK_PEAK=0.9"),
                                         QStringLiteral("Organization=Label"),
                                     }));
  expectCleanStream(path);
  EXPECT_EQ(audioPackets(readFileBytes(path)), audioPackets(original));
  EXPECT_EQ(filesInDir(), QStringList{QStringLiteral("song.ogg")});

  const TOggVorbisAudioType again = readFile(path);
  EXPECT_EQ(again.Fields.Title, ogg.Fields.Title);
  EXPECT_EQ(again.GetEncoder(), readFile(streamFixture(QStringLiteral("vorbis_q0.ogg"))).GetEncoder());
  EXPECT_NEAR(again.GetDuration(), 0.5, 1e-9);
}

TEST_F(VorbisCommentWrite, UnchangedFieldsKeepEveryEntryOfTheirName) {
  // Comments set by another tool: two artists, a track "7/12" (track 7 of 12), a ReplayGain value.
  const auto setup = runTool(QStringLiteral("vorbiscomment"),
                             {QStringLiteral("-w"), QStringLiteral("-t"), QStringLiteral("ARTIST=A"),
                              QStringLiteral("-t"), QStringLiteral("ARTIST=B"), QStringLiteral("-t"),
                              QStringLiteral("TRACKNUMBER=7/12"), QStringLiteral("-t"),
                              QStringLiteral("REPLAYGAIN_ALBUM_GAIN=-1.00 dB"), path});
  if (!setup || setup->exitCode != 0) FAIL() << "vorbiscomment not available" << " (scripts/setup.sh installs it)";

  TOggVorbisAudioType ogg = readFile(path);
  EXPECT_EQ(ogg.Fields.Artist, QLatin1String("A")) << "the first of two values is shown, as other readers show it";
  EXPECT_EQ(ogg.Fields.TrackNumber, 7);
  EXPECT_EQ(ogg.Fields.TrackTotal, 12);
  ogg.Fields.Title = QStringLiteral("New");
  ASSERT_TRUE(ogg.WriteComments(path));
  EXPECT_EQ(vorbiscommentList(path),
            QStringList({QStringLiteral("ARTIST=A"), QStringLiteral("ARTIST=B"), QStringLiteral("TRACKNUMBER=7/12"),
                         QStringLiteral("REPLAYGAIN_ALBUM_GAIN=-1.00 dB"), QStringLiteral("Title=New")}));

  // Editing a field replaces every entry of its name: the first keeps its place and name.
  // Another track keeps the total.
  ogg.Fields.Artist = QStringLiteral("C");
  ogg.Fields.TrackNumber = 3;
  ASSERT_TRUE(ogg.WriteComments(path));
  EXPECT_EQ(vorbiscommentList(path),
            QStringList({QStringLiteral("ARTIST=C"), QStringLiteral("TRACKNUMBER=3/12"),
                         QStringLiteral("REPLAYGAIN_ALBUM_GAIN=-1.00 dB"), QStringLiteral("Title=New")}));
  expectCleanStream(path);
}

// A track's total is written where the file keeps it: in its own TRACKTOTAL (or
// TOTALTRACKS) comment beside a TRACKNUMBER of the track alone, else after the track's
// slash; the file never ends up with two totals that disagree. Set up and read back by
// vorbiscomment.
TEST_F(VorbisCommentWrite, ATrackTotalGoesWhereTheFileKeepsIt) {
  const struct {
    const char* name;
    QStringList before;
    int track, total;  // what the editor writes
    QStringList after;
  } cases[] = {
      {"its own comment", {"TRACKNUMBER=3", "TRACKTOTAL=12"}, 8, 20, {"TRACKNUMBER=8", "TRACKTOTAL=20"}},
      {"the other name", {"TOTALTRACKS=12", "tracknumber=3"}, 8, 20, {"TOTALTRACKS=20", "tracknumber=8"}},
      {"after the slash", {"TRACKNUMBER=3/12"}, 8, 20, {"TRACKNUMBER=8/20"}},
      {"no total yet", {"TRACKNUMBER=3"}, 8, 20, {"TRACKNUMBER=8/20"}},
      {"no track yet", {"TRACKTOTAL=12"}, 8, 20, {"TRACKTOTAL=20", "TrackNumber=8"}},
      {"in both places", {"TRACKNUMBER=3/12", "TRACKTOTAL=12"}, 8, 20, {"TRACKNUMBER=8/20", "TRACKTOTAL=20"}},
      {"a total that disagreed", {"TRACKNUMBER=3/12", "TRACKTOTAL=13"}, 4, 12, {"TRACKNUMBER=4/12", "TRACKTOTAL=12"}},
      // What is not changed stays as stored, even totals that disagreed.
      {"nothing changed", {"TRACKNUMBER=3/12", "TRACKTOTAL=13", "TOTALTRACKS=x"}, 3, 12,
       {"TRACKNUMBER=3/12", "TRACKTOTAL=13", "TOTALTRACKS=x"}},
      {"the track alone changed", {"TRACKNUMBER=03", "TRACKTOTAL=012"}, 8, 12, {"TRACKNUMBER=8", "TRACKTOTAL=012"}},
      {"the total alone changed", {"TRACKNUMBER=08", "TRACKTOTAL=12"}, 8, 20, {"TRACKNUMBER=08", "TRACKTOTAL=20"}},
      {"the total taken away", {"TRACKNUMBER=8", "TRACKTOTAL=12", "TITLE=t"}, 8, 0, {"TRACKNUMBER=8", "TITLE=t"}},
      {"the track taken away", {"TRACKNUMBER=8", "TRACKTOTAL=12"}, 0, 0, {}},
      {"a total given twice", {"TRACKTOTAL=12", "TRACKNUMBER=3", "TRACKTOTAL=12"}, 8, 20,
       {"TRACKTOTAL=20", "TRACKNUMBER=8"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_TRUE(writeAll(path, original));
    QStringList args{QStringLiteral("-w")};
    for (const QString& comment : c.before) args << QStringLiteral("-t") << comment;
    const auto setup = runTool(QStringLiteral("vorbiscomment"), args << path);
    ASSERT_TRUE(setup && setup->exitCode == 0) << "vorbiscomment not available (scripts/setup.sh installs it)";
    TOggVorbisAudioType ogg = readFile(path);
    ogg.Fields.TrackNumber = quint8(c.track);
    ogg.Fields.TrackTotal = quint8(c.total);
    QString error;
    ASSERT_TRUE(ogg.WriteComments(path, &error)) << error.toStdString();
    EXPECT_EQ(vorbiscommentList(path), c.after);
    const TOggVorbisAudioType again = readFile(path);
    EXPECT_EQ(again.Fields.TrackNumber, c.track);
    EXPECT_EQ(again.Fields.TrackTotal, c.total);
  }
}

TEST_F(VorbisCommentWrite, HeadersGrowingAndShrinkingAcrossPages) {
  // A comment far larger than a page pushes the audio pages' numbers up, and back down.
  for (const int length : {150000, 3}) {
    SCOPED_TRACE(length);
    TOggVorbisAudioType ogg = readFile(path);
    ogg.Fields.Comment = QString(length, QLatin1Char('c'));
    ASSERT_TRUE(ogg.WriteComments(path));
    expectCleanStream(path);
    EXPECT_EQ(audioPackets(readFileBytes(path)), audioPackets(original));
    EXPECT_EQ(readFile(path).Fields.Comment.size(), length);
  }
}

TEST_F(VorbisCommentWrite, WipeRemovesEveryComment) {
  TOggVorbisAudioType ogg = readFile(path);
  ASSERT_TRUE(ogg.WipeComments(path));
  EXPECT_TRUE(vorbiscommentList(path).isEmpty());
  expectCleanStream(path);
  EXPECT_EQ(audioPackets(readFileBytes(path)), audioPackets(original));
}

TEST_F(VorbisCommentWrite, BytesOutsidePagesAreKept) {
  // A leading block larger than the reader's own search reach, as a big ID3v2 tag would be.
  const QByteArray prefix = QByteArray("ID3\x03\x00\x00\x00\x04\x22\x70", 10) + QByteArray(70000, 'p');
  const QByteArray trailer(300, 'z');
  ASSERT_TRUE(writeAll(path, prefix + original + trailer));
  TOggVorbisAudioType ogg = readFile(path);
  ogg.Fields.Artist = QStringLiteral("Someone");
  ASSERT_TRUE(ogg.WriteComments(path));
  const QByteArray written = readFileBytes(path);
  EXPECT_TRUE(written.startsWith(prefix));
  EXPECT_TRUE(written.endsWith(trailer));
  EXPECT_EQ(audioPackets(written.mid(prefix.size())), audioPackets(original));
}

TEST_F(VorbisCommentWrite, FailurePartWayLeavesTheFileAlone) {
  // Let the process write no file beyond a few kB: the copy fails in the middle.
  struct rlimit saved {};
  ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &saved), 0);
  auto* previous = std::signal(SIGXFSZ, SIG_IGN);
  struct rlimit small = saved;
  small.rlim_cur = rlim_t(original.size() / 2);
  ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);

  TOggVorbisAudioType ogg = readFile(path);
  ogg.Fields.Title = QStringLiteral("never written");
  QString error;
  const bool written = ogg.WriteComments(path, &error);

  setrlimit(RLIMIT_FSIZE, &saved);
  std::signal(SIGXFSZ, previous);
  EXPECT_FALSE(written);
  EXPECT_TRUE(error.startsWith(QLatin1String("Cannot write comments"))) << error.toStdString();
  EXPECT_EQ(readFileBytes(path), original);
  EXPECT_EQ(filesInDir(), QStringList{QStringLiteral("song.ogg")});
}

TEST_F(VorbisCommentWrite, MalformedFilesAreRefusedUntouched) {
  ScriptedDialogs dialogs;
  QByteArray damagedHeaders = original;  // the page holding the comment and setup headers
  damagedHeaders[original.indexOf("OggS", 4) + 60] ^= 0x01;
  const struct {
    const char* name;
    QByteArray bytes;
    const char* reason = "";
  } cases[] = {
      {"empty", QByteArray()},
      {"not Ogg", QByteArray(5000, 'n')},
      {"header pages cut", original.left(3000)},
      {"header page damaged", damagedHeaders},
      {"an MP3 file", readFileBytes(streamFixture(QStringLiteral("cbr_mpeg1_l3.mp3")))},
      {"audio on the header page", withAudioOnHeaderPage(original), "shares the header pages"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_TRUE(writeAll(path, c.bytes));
    TOggVorbisAudioType ogg;
    ogg.Fields.Title = QStringLiteral("x");
    QString error;
    EXPECT_FALSE(ogg.WriteComments(path, &error));
    EXPECT_TRUE(error.startsWith(QLatin1String("Cannot open file (Ogg): "))) << error.toStdString();
    EXPECT_TRUE(error.contains(QLatin1String(c.reason))) << error.toStdString();
    EXPECT_EQ(readFileBytes(path), c.bytes);
    EXPECT_EQ(filesInDir(), QStringList{QStringLiteral("song.ogg")});
  }
  EXPECT_TRUE(dialogs.shown.isEmpty());
}

TEST_F(VorbisCommentWrite, TruncatedAudioIsCopiedAsItIs) {
  // Damage after the headers is not ours to mend: the bytes go over unchanged.
  const QByteArray cut = original.left(original.size() - 50);
  ASSERT_TRUE(writeAll(path, cut));
  TOggVorbisAudioType ogg = readFile(path);
  ogg.Fields.Date = QStringLiteral("1999");
  ASSERT_TRUE(ogg.WriteComments(path));
  EXPECT_EQ(readFile(path).Fields.Date, QLatin1String("1999"));
  EXPECT_EQ(audioPackets(readFileBytes(path)), audioPackets(cut));
  EXPECT_TRUE(readFileBytes(path).endsWith(cut.right(original.size() / 4)));
}

}  // namespace

// A change that keeps the comment's pages their size (a title of the same length) is written
// where the pages stand: the song keeps its inode, and its second name (a hard link) reads the
// new title too, as mutagen and vorbiscomment read it. One that changes their size goes through
// a new copy.
TEST_F(VorbisCommentWrite, ACommentKeepingItsPagesSizeIsWrittenWhereItStandsForEveryName) {
  {
    TOggVorbisAudioType ogg = readFile(path);
    ogg.Fields.Title = QStringLiteral("Old");
    ASSERT_TRUE(ogg.WriteComments(path));
  }
  const QString second = dir.filePath(QStringLiteral("second name.ogg"));
  ASSERT_EQ(::link(QFile::encodeName(path).constData(), QFile::encodeName(second).constData()), 0);
  const ino_t before = statusOf(path).st_ino;
  const QByteArray old = readFileBytes(path);
  const struct {
    const char* title;
    bool samePages;
  } cases[] = {{"New", true}, {"A longer one", false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.title);
    TOggVorbisAudioType ogg = readFile(path);
    ogg.Fields.Title = QString::fromLatin1(c.title);
    ASSERT_TRUE(ogg.WriteComments(path));
    expectCleanStream(path);
    EXPECT_EQ(audioPackets(readFileBytes(path)), audioPackets(original));
    EXPECT_EQ(mutagenTitleOf(path), QString::fromLatin1(c.title));
    EXPECT_TRUE(vorbiscommentList(path).contains(QStringLiteral("TITLE=%1").arg(QString::fromLatin1(c.title)), Qt::CaseInsensitive))
        << vorbiscommentList(path).join(u'|').toStdString();
    EXPECT_EQ(statusOf(path).st_ino == before, c.samePages);
    EXPECT_EQ(mutagenTitleOf(second), QString::fromLatin1(c.samePages ? c.title : "New"));
    if (c.samePages) {
      EXPECT_EQ(readFileBytes(path).size(), old.size());
    }
  }
}

// mutagen leaves padding after the comment header's framing bit, room for later changes. A
// change whose comment fits in that room -- of the same length, shorter, or longer by less
// than the padding -- is written where the header pages stand, the padding taking up the
// difference: the song keeps its size, its inode and both its names (a hard link), as stat
// reads them, and mutagen, vorbiscomment and ogginfo read the new title through either name.
// One that outgrows the room goes through a new copy: the other name keeps the old title.
TEST_F(VorbisCommentWrite, ACommentThatFitsInTheOtherTaggersPaddingIsWrittenWhereItStandsForEveryName) {
  ASSERT_TRUE(peer::haveMutagen()) << "python3-mutagen is needed (scripts/setup.sh)";
  ASSERT_TRUE(peer::runMutagen(QStringLiteral(R"(
import sys
from mutagen.oggvorbis import OggVorbis
f = OggVorbis(sys.argv[1])
f["TITLE"] = "Old Title"
f.save(padding=lambda info: 600)
print("{}")
)"),
                               {path}));
  const QString second = dir.filePath(QStringLiteral("second name.ogg"));
  ASSERT_EQ(::link(QFile::encodeName(path).constData(), QFile::encodeName(second).constData()), 0);
  const struct stat before = statusOf(path);
  const struct {
    const char* what;
    QString title;
    bool inPlace;
  } cases[] = {
      {"the same length", QStringLiteral("New Title"), true},
      {"shorter", QStringLiteral("N"), true},
      {"longer, within the padding", QString(300, u'L'), true},
      {"longer than the padding", QString(2000, u'G'), false},
  };
  QString kept = QStringLiteral("Old Title");
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    TOggVorbisAudioType ogg = readFile(path);
    ogg.Fields.Title = c.title;
    QString error;
    ASSERT_TRUE(ogg.WriteComments(path, &error)) << error.toStdString();
    expectCleanStream(path);
    EXPECT_EQ(audioPackets(readFileBytes(path)), audioPackets(original));
    EXPECT_EQ(mutagenTitleOf(path), c.title);
    EXPECT_TRUE(vorbiscommentList(path).contains(QStringLiteral("TITLE=") + c.title, Qt::CaseInsensitive))
        << vorbiscommentList(path).join(u'|').toStdString();
    const struct stat after = statusOf(path);
    EXPECT_EQ(after.st_ino == before.st_ino, c.inPlace);
    EXPECT_EQ(after.st_nlink, c.inPlace ? 2u : 1u);
    if (c.inPlace) {
      kept = c.title;
      EXPECT_EQ(after.st_size, before.st_size);
      EXPECT_TRUE(readFileBytes(second) == readFileBytes(path));
    }
    EXPECT_EQ(mutagenTitleOf(second), kept);
    expectCleanStream(second);
  }
}
