// The built library as a file: what it exports, and what a host made of Qt alone sees
// when it loads it.
#include <QProcessEnvironment>
#include <algorithm>

#include "plugin_fixture.h"
#include "support/peer_process.h"

namespace {

const QString TestHost = QStringLiteral(VANTOR_BINARY_DIR "/bin/oquin_test_host");

QProcessEnvironment Sandboxed(const XdgSandbox& Sandbox) {
  QProcessEnvironment Env = QProcessEnvironment::systemEnvironment();
  for (const char* Name : {"XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_CACHE_HOME"})
    Env.insert(QLatin1String(Name), Sandbox.path());
  return Env;
}

TEST(BuiltPluginFile, ExportsTheEntryPointAlone) {
  const PeerResult R = runProgram(QStringLiteral("/usr/bin/nm"), {QStringLiteral("-D"), QStringLiteral("--defined-only"),
                                                         BuiltPluginLibrary()});
  ASSERT_TRUE(R.ran && R.exitCode == 0) << "nm (binutils) must read the library: " << R.err.toStdString();
  // Exports are the global symbols: an upper-case kind, or "u" (unique global). Local
  // symbols that some builds leave in the dynamic table bind nothing.
  QStringList Lines;
  for (const QString& Line : R.out.split(u'\n', Qt::SkipEmptyParts)) {
    const QStringList Fields = Line.split(u' ', Qt::SkipEmptyParts);
    if (Fields.size() == 3 && (Fields[1].at(0).isUpper() || Fields[1] == QLatin1String("u"))) Lines << Line;
  }
  ASSERT_EQ(Lines.size(), 1) << R.out.toStdString();
  EXPECT_TRUE(Lines[0].endsWith(QLatin1String(" T " OQUIN_PLUGIN_ENTRY))) << Lines[0].toStdString();
}

// The plug-in is loaded into another program: it brings the libraries its renderer and
// tag reading need, and none of those behind the main program's sound, disc, database and
// network parts.
TEST(BuiltPluginFile, NeedsOnlyTheLibrariesOfItsRendererAndTagReading) {
  const PeerResult R = runProgram(QStringLiteral("/usr/bin/readelf"), {QStringLiteral("-d"), BuiltPluginLibrary()});
  ASSERT_TRUE(R.ran && R.exitCode == 0) << "readelf (binutils) must read the library: " << R.err.toStdString();
  // (zlib unpacks compressed ID3v2 frames; Qt's core library needs it as well.)
  const QStringList Allowed = {"libvorbis", "libogg", "libz.", "libxml2", "libxslt", "libexslt", "libQt6Core",
                               "libQt6Gui", "libQt6Widgets", "libstdc++", "libm.", "libgcc_s", "libc.", "ld-linux"};
  int Needed = 0;
  for (const QString& Line : R.out.split(u'\n')) {
    if (!Line.contains(QLatin1String("(NEEDED)"))) continue;
    ++Needed;
    const QString Name = Line.section(u'[', 1).section(u']', 0, 0);
    const bool Known = std::any_of(Allowed.begin(), Allowed.end(), [&](const QString& A) { return Name.startsWith(A); });
    EXPECT_TRUE(Known) << "the plug-in needs " << Name.toStdString();
  }
  EXPECT_GT(Needed, 0) << R.out.toStdString();
}

TEST(BuiltPluginFile, AHostOfQtAloneLoadsItWithEverySymbolResolved) {
  const PeerResult Symbols = runProgram(QStringLiteral("/usr/bin/nm"), {QStringLiteral("-C"), QStringLiteral("--defined-only"), TestHost});
  ASSERT_TRUE(Symbols.ran && Symbols.exitCode == 0) << Symbols.err.toStdString();
  for (const char* Ours : {"TDocRender", "TMP3Object", "platform::", "TfrmMain", "TKZRSpeedButton"})
    EXPECT_FALSE(Symbols.out.contains(QLatin1String(Ours))) << "the host links " << Ours;

  XdgSandbox Sandbox;
  const PeerResult R = runProgram(TestHost, {QStringLiteral("--record")}, Sandboxed(Sandbox));
  ASSERT_TRUE(R.ran) << R.err.toStdString();
  EXPECT_EQ(R.exitCode, 0) << R.err.toStdString();
  EXPECT_EQ(R.out, QStringLiteral("version=0x10\ndescription=Oquin - v1.1\n"));
}

TEST(BuiltPluginFile, InitWithoutAQtApplicationSaysSoOnceAndReturnsZero) {
  XdgSandbox Sandbox;
  const PeerResult R = runProgram(TestHost, {QStringLiteral("--init-without-application")}, Sandboxed(Sandbox));
  ASSERT_TRUE(R.ran && !R.crashed) << R.err.toStdString();
  EXPECT_EQ(R.exitCode, 0);
  EXPECT_EQ(R.out, QStringLiteral("init=0\n"));
  EXPECT_EQ(R.err.count(u'\n'), 1) << R.err.toStdString();
  EXPECT_TRUE(R.err.contains(QLatin1String("gen_oquin"))) << R.err.toStdString();
}

}  // namespace
