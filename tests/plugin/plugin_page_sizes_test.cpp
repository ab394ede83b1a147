// The page the built gen_oquin.so shows in a host for the playing file tells the file's own
// size and names its stream: Musepack stream version 8 files as mpcenc writes them, one
// tagged by python3-mutagen (read back by mutagen), and a file of noise under an MPEG name.
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonObject>

#include "plugin_fixture.h"
#include "support/event_wait.h"
#include "support/file_bytes.h"
#include "support/mutagen_peer.h"

namespace {

const char* const titleScript = R"(
import sys, json
from mutagen.id3 import ID3, TIT2
t = ID3()
t.add(TIT2(encoding=3, text=sys.argv[2]))
t.save(sys.argv[1], v2_version=3)
print(json.dumps({"title": str(ID3(sys.argv[1])["TIT2"])}))
)";

class PluginPage : public PluginInHost {
 protected:
  void SetUp() override {
    PluginInHost::SetUp();
    ASSERT_EQ(Host.Load(BuiltPluginLibrary()), QString());
  }

  QString Copy(const QString& Source, const QString& Name) const {
    const QString Target = Sandbox.path() + QStringLiteral("/music/") + Name;
    QDir().mkpath(QFileInfo(Target).path());
    EXPECT_TRUE(QFile::copy(Source, Target));
    EXPECT_TRUE(QFile::setPermissions(Target, QFile::ReadOwner | QFile::WriteOwner));
    return Target;
  }
};

TEST_F(PluginPage, ShowsTheFilesOwnSizeAndItsStream) {
  ASSERT_TRUE(peer::haveMutagen()) << "python3-mutagen is needed (scripts/setup.sh)";
  const QString Sv8 = QStringLiteral(VANTOR_TEST_DATA "/streams/musepack_sv8.mpc");
  const QString Plain = Copy(Sv8, QStringLiteral("plain.mpc"));
  const QString Tagged = Copy(Sv8, QStringLiteral("tagged.mpc"));
  const auto Read = peer::runMutagen(titleScript, {Tagged, QStringLiteral("Tagged SV8")});
  ASSERT_TRUE(Read);
  ASSERT_EQ(Read->object().value("title").toString(), QStringLiteral("Tagged SV8"));
  const QString Noise = Sandbox.path() + QStringLiteral("/music/noise.mp3");
  writeFile(Noise, noiseBytes(9000));
  const struct {
    QString File;
    QByteArray Says;  // besides the size
  } Cases[] = {
      {Plain, "SV8 Radio"},
      {Tagged, "Tagged SV8"},
      {Noise, ""},
  };
  ASSERT_EQ(Host.Init(), 0);
  for (const auto& C : Cases) {
    SCOPED_TRACE(C.File.toStdString());
    const size_t From = Host.Log.size();
    Host.Playlist = {C.File};
    ASSERT_TRUE(OquinTestHost::RunUntil([&] { return Sent(249, From).size() >= 2; }, kEventCeilingMs));
    const QByteArray Page = readFileBytes(Temporary + QStringLiteral("oquin1010.html"));
    const QByteArray Bytes = QByteArray::number(QFileInfo(C.File).size());
    EXPECT_TRUE(Page.contains("(" + Bytes + " bytes)")) << Page.constData();
    EXPECT_FALSE(Page.contains("(0 bytes)"));
    EXPECT_TRUE(Page.contains(C.Says)) << C.Says.constData();
    EXPECT_FALSE(Page.contains("SV0"));
  }
  Host.Quit();
}

}  // namespace
