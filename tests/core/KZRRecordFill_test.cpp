#include <QDateTime>
#include <QFile>
#include <QTemporaryDir>
#include <ctime>
#include <gtest/gtest.h>

#include "core/KZRColumns.h"
#include "core/KZRContainer.h"
#include "core/KZRRecordFill.h"
#include "support/mutagen_peer.h"
#include "support/zone_scope.h"
#include "tags/MP3Object.h"

namespace {

QString qtLocalText(const QString& Mask, qint64 MSecs) {
  QString Text;
  TKZRContainer::FileDateToText(Mask, QDateTime::fromMSecsSinceEpoch(MSecs), Text);
  return Text;
}

// The file date of a row is the local clock's reading, the same one Qt gives, in zones
// with summer time, half-hour offsets and half-hour summer steps, around the switches
// and on both sides of a second.
TEST(RecordFill, FileDateIsTheLocalTimeQtShows) {
  const QList<QByteArray> zones{"Europe/Berlin", "America/St_Johns", "Australia/Lord_Howe", "Asia/Kathmandu",
                                "UTC", "CET-1CEST,M3.5.0,M10.5.0/3"};
  const auto at = [](const char* Utc) {
    return QDateTime::fromString(QString::fromLatin1(Utc), Qt::ISODateWithMs).toMSecsSinceEpoch();
  };
  const QList<qint64> stamps{1,
                             999,
                             at("2021-03-28T00:59:59.999Z"),  // the last instant before Berlin's spring switch
                             at("2021-03-28T01:00:00.000Z"),
                             at("2021-10-31T00:59:59.500Z"),  // Berlin's autumn hour, the first time
                             at("2021-10-31T01:00:00.500Z"),  // and the second
                             at("2021-04-04T14:30:00.000Z"),  // Lord Howe's half-hour step back
                             at("1999-12-31T23:59:59.999Z"),
                             at("2046-07-01T12:00:00.001Z")};
  for (const QByteArray& zone : zones) {
    const ZoneScope scope(zone);
    for (const qint64 stamp : stamps) {
      TMP3Object o;
      o.FileDateTime = stamp;
      TKZRNodeData d;
      FillRecordFromObject(d, o, QStringLiteral("/music/a.mp3"), QStringLiteral("Y-M-D"));
      EXPECT_EQ(d.FileDateText, qtLocalText(QStringLiteral("Y-M-D"), stamp)) << zone.constData() << " " << stamp;
    }
  }
}

// Tags, as python3-mutagen writes them, with every frame the list columns read: argv[1]
// the file, argv[2] the ID3v2 version (0: the ID3v2 tag is removed again, leaving the
// ID3v1 tag mutagen wrote from it). The program's own frames are frames mutagen does not
// know, written as text frames of their ids.
const char* const everyColumnScript = R"(
import sys, json
from mutagen.id3 import (ID3, TextFrame, APIC, COMM, TALB, TBPM, TCOM, TCON, TCOP, TDEN, TDOR, TDRC, TDRL,
                         TENC, TEXT, TIT2, TIT3, TLAN, TMED, TMOO, TOAL, TOFN, TOLY, TOPE, TOWN, TPE1, TPE2,
                         TPE3, TPE4, TPOS, TPRO, TPUB, TRCK, TSOA, TSOP, TSOT, TSSE, TSST, TXXX, delete)
class TFEA(TextFrame): pass
class TSTU(TextFrame): pass
t = ID3()
for frame, text in ((TPE1, "Sigur Rós"), (TALB, "Ágætis byrjun"), (TIT2, "Svefn-g-englar"), (TCON, "Post-Rock"),
                    (TDRC, "1999-06-12"), (TRCK, "2/10"), (TMOO, "Calm"), (TPE4, "Long Mix"),
                    (TDEN, "2010-05-06T07:08:09"), (TOWN, "Björk"), (TOFN, "svefn.wav"), (TSTU, "Sundlaugin"),
                    (TSOP, "Rós, Sigur"), (TSOA, "Agaetis"), (TSOT, "Svefn"), (TPE2, "Amiina"), (TBPM, "72"),
                    (TPOS, "1/2"), (TCOM, "Jónsi"), (TPE3, "Kjartan"), (TCOP, "1999 Fat Cat"), (TENC, "LAME"),
                    (TFEA, "Amiina"), (TLAN, "isl"), (TEXT, "Jónsi Birgisson"), (TMED, "DIG"), (TDOR, "1998"),
                    (TOPE, "Original Artist"), (TOAL, "Von"), (TOLY, "Original Lyricist"), (TPRO, "Ken Thomas"),
                    (TPUB, "Smekkleysa"), (TDRL, "2000-05-01"), (TSST, "Disc One"), (TSSE, "-V 2"),
                    (TIT3, "Sleepwalking")):
    t.add(frame(encoding=1, text=text))
t.add(COMM(encoding=1, lang="eng", desc="", text="Dreamy"))
for desc, text in (("MusicMatch_Preference", "Excellent"), ("MusicMatch_Situation", "Night"),
                   ("MusicMatch_Tempo", "Slow")):
    t.add(COMM(encoding=0, lang="eng", desc=desc, text=text))
t.add(TXXX(encoding=0, desc="#Vantor2 Rating", text="3"))
t.add(TXXX(encoding=0, desc="#Vantor2 MixTag", text="<mix/>"))
t.add(APIC(encoding=0, mime="image/png", type=3, desc="cover", data=b"\x89PNG\r\n\x1a\n"))
version = int(sys.argv[2])
t.save(sys.argv[1], v2_version=version or 4, v1=2)
if version == 0:
    delete(sys.argv[1], delete_v1=False, delete_v2=True)
print("{}")
)";

// What a row shows in every column, and what it sorts by, from a record filled as the lists
// fill theirs.
QStringList columnsOf(const TKZRNodeData& Data) {
  QStringList Shown;
  const TKZRRowContext Context = KZRRowContext(Data, TKZRListKind::Plain);
  for (const QString& Caption : AllColumnCaptions()) {
    const TKZRColumnDef* Column = FindColumnDef(Caption);
    QString Cell = Caption + QStringLiteral(": ") + Column->CellText(Data, Context);
    if (Column->TextKey) Cell += QStringLiteral(" | ") + Column->TextKey(Data);
    if (Column->NumberKey) Cell += QStringLiteral(" | ") + QString::number(Column->NumberKey(Data));
    Shown << Cell;
  }
  return Shown;
}

TKZRNodeData recordOf(TMP3Object& Object, const QString& Path, bool Quick) {
  TKZRNodeData Data;
  const bool Loaded =
      Quick ? Object.QuickLoadFromFile(Path, true, true, false, true) : Object.LoadFromFile(Path, true, true, false, true);
  EXPECT_TRUE(Loaded);
  FillRecordFromObject(Data, Object, Path, QStringLiteral("D/M/Y"));
  return Data;
}

// Column by column, so that a difference names its column.
void expectSameColumns(const QStringList& Quick, const QStringList& Full) {
  ASSERT_EQ(Quick.size(), Full.size());
  for (qsizetype i = 0; i < Full.size(); ++i) EXPECT_EQ(Quick[i].toStdString(), Full[i].toStdString());
}

// Every column a list can show reads from the quick load, the lists' load, what it reads
// from the full load, for files of every kind tagged by mutagen, the quick loads made by one
// object from file to file as a list makes them. The ID3v2.4 file holds a value for every
// column, so a column added later that reads a frame this script does not write fails until
// the script writes it, and then until the quick load reads it.
TEST(RecordFill, EveryColumnReadsAsTheFullLoadReadsIt) {
  ASSERT_TRUE(peer::haveMutagen()) << "python3-mutagen is needed (scripts/setup.sh)";
  QTemporaryDir dir;
  const QString Streams = QStringLiteral(VANTOR_TEST_DATA "/streams/");
  const struct {
    const char* name;
    const char* source;
    const char* version;  // the script's version argument; null: the file as it is
  } files[] = {
      {"every_v24.mp3", "cbr_mpeg1_l3.mp3", "4"}, {"every_v23.mp3", "vbr_mpeg1_l3_xing.mp3", "3"},
      {"v1_only.mp2", "mpeg1_l2.mp2", "0"},       {"every_sv8.mpc", "musepack_sv8.mpc", "4"},
      {"comments.ogg", "vorbis_q0.ogg", nullptr}, {"plain_sv7.mpc", "musepack_sv7.mpc", nullptr},
  };
  QStringList paths;
  for (const auto& f : files) {
    paths << dir.filePath(QString::fromLatin1(f.name));
    ASSERT_TRUE(QFile::copy(Streams + QString::fromLatin1(f.source), paths.last()));
    ASSERT_TRUE(QFile::setPermissions(paths.last(), QFile::ReadOwner | QFile::WriteOwner));
    if (f.version) {
      ASSERT_TRUE(peer::runMutagen(everyColumnScript, {paths.last(), QString::fromLatin1(f.version)}));
    }
  }
  // Those only the library's and the playlists' containers fill.
  const QStringList NotFromTheFile{QStringLiteral("Volume"), QStringLiteral("Library")};
  TMP3Object Listing;
  for (int Pass = 0; Pass < 2; ++Pass) {  // the second pass after every file was listed once
    for (const QString& Path : paths) {
      SCOPED_TRACE(Path.toStdString());
      TMP3Object Full;
      const QStringList Expected = columnsOf(recordOf(Full, Path, false));
      expectSameColumns(columnsOf(recordOf(Listing, Path, true)), Expected);
      TMP3Object Fresh;
      expectSameColumns(columnsOf(recordOf(Fresh, Path, true)), Expected);
      if (!Path.endsWith(QLatin1String("every_v24.mp3"))) continue;
      for (const QString& Cell : Expected) {
        const QString Caption = Cell.section(QStringLiteral(": "), 0, 0);
        if (NotFromTheFile.contains(Caption)) continue;
        EXPECT_FALSE(Cell.section(QStringLiteral(": "), 1).section(QStringLiteral(" | "), 0, 0).isEmpty())
            << "no value for the column " << Caption.toStdString();
      }
    }
  }
}

}  // namespace
