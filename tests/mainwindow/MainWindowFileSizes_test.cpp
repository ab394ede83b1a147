// The sizes and stream facts the folder explorer shows in the real main window: every file's
// size is its own, in the list's "Size" column and in the summary, whatever its stream --
// Musepack stream version 8 files as mpcenc writes them (tagged by python3-mutagen or not)
// and files of noise under an audio name among files of lame, twolame and oggenc.
#include <gtest/gtest.h>

#include <QFileInfo>
#include <QJsonObject>
#include <QLabel>

#include "explorer_window_fixture.h"
#include "support/file_bytes.h"
#include "support/musepack_peer.h"
#include "support/qstring_print.h"
#include "tags/LibraryHelpers.h"

namespace {

const char* const titleScript = R"(
import sys
from mutagen.id3 import ID3, TIT2
t = ID3()
t.add(TIT2(encoding=3, text=sys.argv[2]))
t.save(sys.argv[1], v2_version=4)
print("{}")
)";

// What mutagen makes of a Musepack file: its stream, and the title of its ID3v2 tag.
const char* const musepackScript = R"(
import sys, json
from mutagen.musepack import Musepack
from mutagen.id3 import ID3, ID3NoHeaderError
f = Musepack(sys.argv[1])
try:
    title = str(ID3(sys.argv[1])["TIT2"])
except ID3NoHeaderError:
    title = None
print(json.dumps({"version": f.info.version, "length": f.info.length, "rate": f.info.sample_rate, "title": title}))
)";

class MainWindowFileSizes : public ExplorerWindow {
 protected:
  // Seconds of a tone as mpcenc writes them (stream version 8), long enough for a size the
  // list shows in megabytes.
  QString Musepack(const QString& Name, int Seconds, const QString& Preset = QStringLiteral("--standard")) {
    const QString Path = folder + u'/' + Name;
    EXPECT_TRUE(peer::encodeToneWithMpcenc(Path, Preset, 44100, 2, Seconds));
    return Path;
  }
};

TEST_F(MainWindowFileSizes, EveryFileShowsItsOwnSizeInTheListAndTheSummary) {
  const QString Plain = Musepack(QStringLiteral("plain.mpc"), 30);
  const QString Tagged = Musepack(QStringLiteral("tagged.mpc"), 20);
  ASSERT_TRUE(peer::runMutagen(titleScript, {Tagged, QStringLiteral("Tagged SV8")}));
  const QString Noise = folder + QStringLiteral("/noise.mp3");
  writeFile(Noise, noiseBytes(600000));
  const QString Mp3 = Copy(kMp3, QStringLiteral("lame.mp3"));
  ASSERT_TRUE(peer::runMutagen(titleScript, {Mp3, QStringLiteral("Lame")}));
  Copy(kMp2, QStringLiteral("twolame.mp2"));
  Copy(QStringLiteral(VANTOR_TEST_DATA "/streams/vorbis_q0.ogg"), QStringLiteral("oggenc.ogg"));
  ShowColumns({QStringLiteral("Size"), QStringLiteral("Format"), QStringLiteral("Length")});
  ASSERT_NO_FATAL_FAILURE(OpenOnFolder());
  ASSERT_EQ(list->GetCount(), 6);

  for (const QString& Name : {QStringLiteral("plain.mpc"), QStringLiteral("tagged.mpc"), QStringLiteral("noise.mp3"),
                              QStringLiteral("lame.mp3"), QStringLiteral("twolame.mp2"), QStringLiteral("oggenc.ogg")}) {
    SCOPED_TRACE(Name.toStdString());
    const qint64 Bytes = QFileInfo(folder + u'/' + Name).size();
    ASSERT_GT(Bytes, 0);
    EXPECT_EQ(Cell(Name, QStringLiteral("Size")), TKZRContainer::SizeToText(Bytes));
    ASSERT_NO_FATAL_FAILURE(Select(Name));
    const QString Shown = Summary()->lbl(2)->text();
    EXPECT_EQ(Shown, QStringLiteral("Size: %1 (%2 bytes)").arg(BytesToSizeText(quint64(Bytes))).arg(Bytes));
  }
  for (const QString& Name : {QStringLiteral("plain.mpc"), QStringLiteral("noise.mp3")})
    EXPECT_NE(Cell(Name, QStringLiteral("Size")), TKZRContainer::SizeToText(0)) << Name.toStdString();

  // The stream version 8 files as mutagen reads them: their version, length and title.
  for (const auto& [Name, Seconds, Title] : {std::tuple{QStringLiteral("plain.mpc"), 30, QString()},
                                             std::tuple{QStringLiteral("tagged.mpc"), 20, QStringLiteral("Tagged SV8")}}) {
    SCOPED_TRACE(Name.toStdString());
    const auto Peer = peer::runMutagen(musepackScript, {folder + u'/' + Name});
    ASSERT_TRUE(Peer);
    const QJsonObject Read = Peer->object();
    EXPECT_EQ(Read.value("version").toInt(), 8);
    EXPECT_EQ(Read.value("title").toString(), Title);
    EXPECT_EQ(Cell(Name, QStringLiteral("Format")), QStringLiteral("SV8 Standard"));
    EXPECT_EQ(Cell(Name, QStringLiteral("Length")), SecondsToTimeText(int(Read.value("length").toDouble()), false));
    EXPECT_EQ(int(Read.value("length").toDouble()), Seconds);
  }
}

// Every profile of mpcenc's quality scale, its presets and the qualities below and above
// them, named in the "Format" column as mpcenc's help names them.
TEST_F(MainWindowFileSizes, EveryMusepackProfileIsNamed) {
  const struct {
    const char* preset;
    const char* format;
  } Cases[] = {
      {"--quality 0", "SV8 below Telephone"}, {"--quality 1", "SV8 below Telephone"},
      {"--telephone", "SV8 Telephone"},       {"--thumb", "SV8 Thumb"},
      {"--radio", "SV8 Radio"},               {"--standard", "SV8 Standard"},
      {"--extreme", "SV8 Xtreme"},            {"--insane", "SV8 Insane"},
      {"--braindead", "SV8 Braindead"},       {"--quality 9", "SV8 above Braindead"},
      {"--quality 10", "SV8 above Braindead"},
  };
  for (size_t i = 0; i < std::size(Cases); ++i)
    Musepack(QStringLiteral("%1.mpc").arg(i), 1, QLatin1String(Cases[i].preset));
  ShowColumns({QStringLiteral("Format")});
  ASSERT_NO_FATAL_FAILURE(OpenOnFolder());
  for (size_t i = 0; i < std::size(Cases); ++i) {
    SCOPED_TRACE(Cases[i].preset);
    EXPECT_EQ(Cell(QStringLiteral("%1.mpc").arg(i), QStringLiteral("Format")), QLatin1String(Cases[i].format));
  }
}

}  // namespace
