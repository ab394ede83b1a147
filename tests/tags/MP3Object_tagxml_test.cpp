// The per-file tag XML: whatever the tags hold, the document is well-formed XML whose
// bytes match its ISO-8859-1 declaration (checked with xmllint), and it is built from the
// sources the file has.
#include <QDir>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include "mp3object_testing.h"
#include "support/scripted_dialogs.h"

using namespace mp3test;

namespace {

// FAIL returns from this helper only, so a caller goes on after a missing xmllint; the test still
// counts as failed, not skipped.
void expectXmllintAccepts(const QString& path) {
  const auto run = runTool(QStringLiteral("xmllint"), {QStringLiteral("--noout"), path});
  if (!run) FAIL() << "xmllint is not installed" << " (scripts/setup.sh installs it)";
  EXPECT_EQ(run->exitCode, 0) << run->output.toStdString() << "\n" << readAll(path).toStdString();
}

// Each value travels the whole way: into the frames of a tag, through a saved cache into a copy of
// the audio, and out again through the export of a new object, which can know the value only from
// disk.
TEST(MP3ObjectTagXML, HostileValuesGiveWellFormedLatin1Documents) {
  struct Case {
    const char* name;
    QString value;
    QByteArray expected;  // a byte sequence the document must hold; empty for none
    QByteArray absent;    // one it must not hold
  };
  // The length 3 carries the NUL that would otherwise end the string, and the split literal keeps
  // the b out of the hex escape \x1f. The note is U+1F3B5, one reference of 127925; its UTF-16
  // halves written singly would start with 55356 (0xD83C), which XML forbids. For é and € the
  // absent byte is the first of their UTF-8 form.
  const Case cases[] = {
      {"NUL", QString::fromUtf8("a\0b", 3), "ab", "&#0;"},
      {"controls", QString::fromUtf8("a\x01\x08\x1f" "b"), "ab", "&#1;"},
      {"e acute", QString::fromUtf8("café"), "caf&#233;", "\xc3"},
      {"euro sign", QString::fromUtf8("5 €"), "&#8364;", "\xe2"},
      {"outside the BMP", QString::fromUtf8("🎵"), "&#127925;", "&#55356;"},
      // Escaped once: a reader gets the value back, markup stays text.
      {"markup", QStringLiteral("<b>&\"'"), "&lt;b&gt;&amp;", "<b>"},
      {"lone surrogate", QString(QChar(0xD800)) + QStringLiteral("x"), "x", "&#55296;"},
  };
  QTemporaryDir dir;
  ScriptedDialogs dialogs;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const QString path = copyFixture(dir, "cbr_mpeg1_l3.mp3", "song.mp3");
    TMP3Object tag(true);
    tag.SetTitle(c.value);
    tag.SetArtist(c.value);
    tag.SetCommentCount(1);
    tag.SetComment(0, "eng", c.value, c.value + QStringLiteral("\r\nline two"));
    tag.SetWXXXCount(1);
    tag.SetWXXX(0, c.value, QStringLiteral("http://example.org/?a=1&b=2"));
    // toHtmlEscaped keeps the markup case well formed but lets control characters through, so the
    // export has to deal with those. The mix brings its own XML declaration, which may not stand
    // inside another document; the last check of the loop finds <mix> directly behind
    // <VANTOR2MIX>.
    tag.SetTXXXByDescription(TMP3Object::MixTagDescription,
                             QStringLiteral("<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?><mix><song>") +
                                 c.value.toHtmlEscaped() + QStringLiteral("</song></mix>"));
    ASSERT_TRUE(tag.SaveID32(dir.filePath("t.ID32")));
    ASSERT_TRUE(TMP3Object().WriteLargerCachedTag(path, dir.filePath("t.ID32"), -1,
                                                   tag.GetTagSizeOfFile(dir.filePath("t.ID32")), 0));
    TMP3Object obj;
    ASSERT_TRUE(obj.ExportTagXML(path, dir.path() + QLatin1Char('/'), QStringLiteral("song.xml")));
    const QString xml = dir.filePath("song.xml");
    expectXmllintAccepts(xml);
    // The raw bytes are searched because a parser would resolve the references and hide how a
    // character was stored.
    const QByteArray bytes = readAll(xml);
    EXPECT_TRUE(bytes.contains(c.expected)) << bytes.toStdString();
    EXPECT_FALSE(bytes.contains(c.absent)) << bytes.toStdString();
    EXPECT_TRUE(bytes.contains("<VANTOR2MIX><mix><song>")) << "a well-formed mix tag is inserted";
  }
  EXPECT_TRUE(dialogs.shown.isEmpty()) << dialogs.shown.join("\n").toStdString();
}

TEST(MP3ObjectTagXML, BrokenMixTagIsLeftOutAndSectionsFollowTheTags) {
  QTemporaryDir dir;
  ScriptedDialogs dialogs;
  const QString path = copyFixture(dir, "cbr_mpeg1_l3.mp3", "song.mp3");
  TMP3Object tag(true);
  tag.SetTitle(QStringLiteral("Stored title"));
  // The song element is still open when mix closes, so inserting this text as it is would break
  // the whole document.
  tag.SetTXXXByDescription(TMP3Object::MixTagDescription, QStringLiteral("<mix><song>unclosed</mix>"));
  tag.SetCommentByDescription("eng", "MusicMatch_Tempo", "Fast");
  // Stored beside the media file: the export takes the tag from there.
  ASSERT_TRUE(tag.SaveID32(path + QStringLiteral(".tg2")));

  TMP3Object obj;
  ASSERT_TRUE(obj.ExportTagXML(path, dir.path() + QLatin1Char('/'), QStringLiteral("song.xml")));
  expectXmllintAccepts(dir.filePath("song.xml"));
  // The one comment of the tag is the tempo: it must come out as TEMPO and not a second time as
  // USERCOMMENT. Spaces inside values are written as &#32;, so the expected texts carry the
  // reference too.
  const QByteArray bytes = readAll(dir.filePath("song.xml"));
  EXPECT_TRUE(bytes.startsWith("<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>\r\n<xml>\r\n<ID3V2>"));
  EXPECT_TRUE(bytes.contains("<TITLE>Stored&#32;title</TITLE>"));
  EXPECT_TRUE(bytes.contains("<TEMPO>Fast</TEMPO>"));
  EXPECT_FALSE(bytes.contains("USERCOMMENT"));
  EXPECT_FALSE(bytes.contains("VANTOR2MIX"));
  EXPECT_FALSE(bytes.contains("<ID3V1>"));
  EXPECT_TRUE(bytes.contains("<FILENAME>song.mp3</FILENAME>"));
  EXPECT_TRUE(bytes.contains("<FILETYPE>MPEG</FILETYPE>"));
  EXPECT_TRUE(bytes.contains("<BITRATE>128&#32;kBps</BITRATE>")) << bytes.toStdString();

  // An Ogg Vorbis file without comments or ID3 tags: only the stream section.
  const QString ogg = dir.filePath("bare.ogg");
  TMP3Object wipe;
  ASSERT_TRUE(QFile::copy(streamFixture("vorbis_q0.ogg"), ogg));
  // QFile::copy takes over the permissions of its source, so a read-only fixture would give a copy
  // that the wipe cannot write.
  QFile::setPermissions(ogg, QFile::ReadOwner | QFile::WriteOwner);
  ASSERT_TRUE(wipe.WipeOggComments(ogg, QString()));
  TMP3Object oggObj;
  ASSERT_TRUE(oggObj.ExportTagXML(ogg, dir.path() + QLatin1Char('/'), QStringLiteral("ogg.xml")));
  const QByteArray oggXml = readAll(dir.filePath("ogg.xml"));
  EXPECT_FALSE(oggXml.contains("<OggVorbis>"));
  EXPECT_FALSE(oggXml.contains("<ID3V"));
  EXPECT_TRUE(oggXml.contains("<FILETYPE>Ogg&#32;Vorbis</FILETYPE>"));
}

}  // namespace
