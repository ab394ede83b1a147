/*
 * Checks the calls that turn stored settings, or a plain list of fields, into a page file and
 * return its path. Each test creates the sandbox first, so settings are stored and looked up
 * there. The folder of the returned path tells the outcomes apart: a rendered page lands in the
 * stored work folder, while the error page and the fixed page land in programTemp.
 */
#include "oquin/OquinRenderCall.h"

#include <QFileInfo>
#include <gtest/gtest.h>

#include "oquin_fixture.h"
#include "oquin/OquinPreferencesUnit.h"
#include "support/file_bytes.h"
#include "support/scripted_dialogs.h"
#include "support/xdg_sandbox.h"

namespace {

TEST(RenderNowPlaying, StoredSettingsGiveThePageOrTheErrorPage) {
  XdgSandbox sandbox;
  ScriptedDialogs dialogs;
  OquinFixture f;
  const QString programTemp = f.root() + QStringLiteral("programtemp/");
  {
    TOquinPreferences prefs;
    prefs.SetLanguageRoot(f.root() + QStringLiteral("lang/"));
    prefs.SetTemplate(f.index());
    prefs.SetTemporary(f.work());
    prefs.Save();
  }
  const QString song = f.tagged(QStringLiteral("song"), QStringLiteral("Stored"));
  // An empty file name gives an empty path, even though the stored settings are usable.
  EXPECT_TRUE(RenderNowPlaying(QString(), programTemp).isEmpty());
  const QString page = RenderNowPlaying(song, programTemp);
  EXPECT_EQ(page, f.work() + QStringLiteral("vt2plk400.html"));
  EXPECT_TRUE(readFileBytes(page).contains("TITLE|Title|Stored"));

  TOquinPreferences prefs;
  // Only the template changes and the song stays the same, so the error page must come from the
  // missing index.
  prefs.SetTemplate(f.root() + QStringLiteral("nowhere/oquin_index.xml"));
  prefs.Save();
  const QString error = RenderNowPlaying(song, programTemp);
  EXPECT_EQ(error, programTemp + QStringLiteral("vt2plk40"));
  EXPECT_TRUE(readFileBytes(error).contains("TransformFile"));
}

// What has no tags to render (an audio-CD track) gets the fixed page: its caption and its
// fields as text, a value with markup included, in the program's own temporary folder.
TEST(RenderNowPlaying, FieldsWithoutTagsGiveTheFixedPageWithTheirValuesAsText) {
  XdgSandbox sandbox;
  ScriptedDialogs dialogs;
  OquinFixture f;
  const QString programTemp = f.root() + QStringLiteral("programtemp/");
  const QString page = RenderNowPlayingFields(
      QStringLiteral("Audio-CD track 2"),
      {{QStringLiteral("Title:"), QStringLiteral("<b>Bold</b> & Co")},
       {QStringLiteral("Drive:"), QStringLiteral("/dev/sr0")}},
      programTemp);
  EXPECT_EQ(page, programTemp + QStringLiteral("vt2plk40"));
  const QByteArray html = readFileBytes(page);
  EXPECT_TRUE(html.contains("<div class=\"emptyhead\">Audio-CD track 2</div>")) << html.constData();
  // The value's own markup is escaped, so <b>Bold</b> & Co arrives as &lt;b&gt;Bold&lt;/b&gt;
  // &amp; Co, while the bold around the label belongs to the page.
  EXPECT_TRUE(html.contains("<td><b>Title:</b></td><td>&lt;b&gt;Bold&lt;/b&gt; &amp; Co</td>")) << html.constData();
  EXPECT_TRUE(html.contains("<td><b>Drive:</b></td><td>/dev/sr0</td>")) << html.constData();
  EXPECT_TRUE(html.contains("</body>"));
  EXPECT_TRUE(dialogs.shown.isEmpty());
}

}  // namespace
