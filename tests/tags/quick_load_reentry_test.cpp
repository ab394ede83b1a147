// The quick load lends its thread's file reader to objects made for one file each. A load
// that starts while another one holds it -- from the message box the first one shows about
// a broken Lyrics3 tag, whose events may let a list read on -- reads its own file, and the
// first load goes on with its own.
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include "mp3object_testing.h"
#include "support/mutagen_peer.h"
#include "support/scripted_dialogs.h"

using namespace mp3test;

namespace {

// Tags a file as a tagger leaves it: ID3v2.3 in UTF-16 with a cover and padding, and an
// ID3v1 tag.
const char* const tagScript = R"(
import sys
from mutagen.id3 import ID3, APIC, TCON, TIT2, TPE1, TYER, Encoding
path, title, artist, year = sys.argv[1:5]
t = ID3()
t.add(TIT2(encoding=Encoding.UTF16, text=title))
t.add(TPE1(encoding=Encoding.UTF16, text=artist))
t.add(TCON(encoding=Encoding.UTF16, text="Post-Rock"))
t.add(TYER(encoding=Encoding.UTF16, text=year))
t.add(APIC(encoding=Encoding.LATIN1, mime="image/jpeg", type=3, desc="", data=b"\xff\xd8" + b"c" * 5000))
t.save(path, v2_version=3, v1=2)
print("{}")
)";

struct Shown {
  QString title, artist, genre;
  int year = 0, bitrate = 0;
  qint64 length = 0;
  quint8 tagTypes = 0;
};

Shown shownOf(const TMP3Object& o) {
  return {o.GetUnifiedTitle(), o.GetUnifiedArtist(), o.GetUnifiedGenre(), o.GetUnifiedYearValue(),
          o.GetBitrate(),      o.GetSongLength(),     o.GetFileTagTypes()};
}

TEST(QuickLoadReentry, LoadDuringAnotherLoadsMessageReadsItsOwnFile) {
  if (!peer::haveMutagen()) FAIL() << "python3-mutagen is not installed (scripts/setup.sh installs it)";
  QTemporaryDir dir;
  const QString first = copyFixture(dir, "cbr_mpeg1_l3.mp3", "first.mp3");
  const QString second = copyFixture(dir, "vbr_mpeg1_l3_xing.mp3", "second.mp3");
  ASSERT_TRUE(peer::runMutagen(tagScript, {first, QString::fromUtf8("Erster – first"), "Sigur Rós", "1999"}));
  ASSERT_TRUE(peer::runMutagen(tagScript, {second, QString::fromUtf8("Zweiter – second"), "Björk", "2004"}));
  // Before the first file's ID3v1 tag, a Lyrics3 trailer whose size is no number.
  QByteArray bytes = readAll(first);
  bytes.insert(bytes.size() - 128, QByteArray("12x456LYRICS200"));
  {
    QFile f(first);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    ASSERT_EQ(f.write(bytes), bytes.size());
  }

  ScriptedDialogs dialogs;
  Shown during;
  dialogs.onShown = [&](const QString&) {
    TMP3Object other;
    other.QuickLoadFromFile(second);
    during = shownOf(other);
  };
  TMP3Object quick;
  quick.QuickLoadFromFile(first);
  ASSERT_EQ(dialogs.shown.size(), 1);
  EXPECT_TRUE(dialogs.shown.first().startsWith(QStringLiteral("Error decoding Lyrics 3 tag in file:")));
  dialogs.onShown = nullptr;

  // Each reads as a load of it alone reads it.
  for (const auto& [name, loaded] : {std::pair{first, shownOf(quick)}, std::pair{second, during}}) {
    SCOPED_TRACE(name.toStdString());
    TMP3Object full;
    full.LoadFromFile(name);
    const Shown alone = shownOf(full);
    EXPECT_EQ(loaded.title, alone.title);
    EXPECT_EQ(loaded.artist, alone.artist);
    EXPECT_EQ(loaded.genre, alone.genre);
    EXPECT_EQ(loaded.year, alone.year);
    EXPECT_EQ(loaded.bitrate, alone.bitrate);
    EXPECT_EQ(loaded.length, alone.length);
    EXPECT_EQ(loaded.tagTypes, alone.tagTypes);
  }
  EXPECT_EQ(shownOf(quick).title, QString::fromUtf8("Erster – first"));
  EXPECT_EQ(during.title, QString::fromUtf8("Zweiter – second"));
  EXPECT_EQ(during.artist, QString::fromUtf8("Björk"));
  EXPECT_EQ(during.year, 2004);
  EXPECT_NE(during.bitrate, shownOf(quick).bitrate);
}

}  // namespace
