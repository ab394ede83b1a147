// The columns the folder explorer fills from the quick load in the real main window: the
// encoding date, the original file name and the file owner of files tagged by
// python3-mutagen, as mutagen reads them, in ID3v2.4 and ID3v2.3 tags.
#include <gtest/gtest.h>

#include <QJsonArray>
#include <QJsonObject>

#include "explorer_window_fixture.h"
#include "support/qstring_print.h"

namespace {

const char* const ownerScript = R"(
import sys
from mutagen.id3 import ID3, TIT2, TDEN, TOFN, TOWN
t = ID3()
t.add(TIT2(encoding=3, text="Svefn-g-englar"))
t.add(TDEN(encoding=1, text="2010-05-06T07:08:09"))
t.add(TOFN(encoding=1, text="svefn-g-englar.wav"))
t.add(TOWN(encoding=1, text="Björk Guðmundsdóttir"))
t.save(sys.argv[1], v2_version=int(sys.argv[2]))
print("{}")
)";

class MainWindowListColumns : public ExplorerWindow {};

TEST_F(MainWindowListColumns, TheFileFramesOfTheTagAreListed) {
  const QString V24 = Copy(kMp3, QStringLiteral("v24.mp3"));
  const QString V23 = Copy(kMp2, QStringLiteral("v23.mp2"));
  ASSERT_TRUE(peer::runMutagen(ownerScript, {V24, QStringLiteral("4")}));
  ASSERT_TRUE(peer::runMutagen(ownerScript, {V23, QStringLiteral("3")}));
  ShowColumns({QStringLiteral("Encoding Date"), QStringLiteral("Org. Filename"), QStringLiteral("File Owner")});
  ASSERT_NO_FATAL_FAILURE(OpenOnFolder());
  for (const QString& Path : {V24, V23}) {
    const QString Name = QFileInfo(Path).fileName();
    SCOPED_TRACE(Name.toStdString());
    const auto Read = peer::runMutagen(peer::frameDumpScript, {Path});
    ASSERT_TRUE(Read);
    const QJsonObject Frames = Read->object().value("frames").toObject();
    const auto text = [&Frames](const char* ID) { return Frames.value(ID).toObject().value("text").toArray().first().toString(); };
    EXPECT_EQ(Cell(Name, QStringLiteral("Org. Filename")), text("TOFN"));
    EXPECT_EQ(Cell(Name, QStringLiteral("File Owner")), text("TOWN"));
    EXPECT_EQ(Cell(Name, QStringLiteral("File Owner")), QStringLiteral("Björk Guðmundsdóttir"));
    // A tag of either version keeps the encoding time, which mutagen reads as stored.
    ASSERT_EQ(text("TDEN"), QStringLiteral("2010-05-06 07:08:09"));
    EXPECT_EQ(Cell(Name, QStringLiteral("Encoding Date")), InDateOrder("2010", "05", "06") + " - 07:08:09");
  }
}

}  // namespace
