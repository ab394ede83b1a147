/*
 * Builds the small template, language and filter files the renderer tests run on, and makes tagged
 * audio files for them. The constructor leaves a complete set that can render at once; a test may
 * then replace the stylesheet or ask for more audio files. Everything is written below the
 * fixture's temporary folder, so paths from it are good only while the fixture lives.
 */
#include "oquin_fixture.h"

#include <QFile>
#include <gtest/gtest.h>

#include "support/file_bytes.h"
#include "support/peer_process.h"

// Matches on the FLDNAME attribute at any depth, so a test needs no knowledge of the data
// document's nesting. A title "Stored" comes out as TITLE|Title|Stored.
const char* const kListingXsl = R"X(<?xml version="1.0"?>
<xsl:stylesheet version="1.0" xmlns:xsl="http://www.w3.org/1999/XSL/Transform">
<xsl:output method="html" encoding="UTF-8"/>
<xsl:template match="/">
<html><head><title>t</title></head><body>
<xsl:for-each select="//*[@FLDNAME]"><p><xsl:value-of select="concat(@FLDNAME,'|',@DISPLAYNAME,'|',@CONTENT)"/></p></xsl:for-each>
</body></html>
</xsl:template>
</xsl:stylesheet>
)X";

OquinFixture::OquinFixture() {
  writeFile(language(), R"X(<?xml version="1.0" encoding="ISO-8859-1"?>
<FIELDS ID="OquinLanguageDoc" DESCRIPTION="English">
<MPEG_FIELDS><BITRATE DISPLAYNAME="Bitrate"/><LENGTH DISPLAYNAME="Length"/></MPEG_FIELDS>
<ID3V2_FIELDS><TITLE DISPLAYNAME="Title"/><ARTIST DISPLAYNAME="Artist" TYPE="weird"/><ALBUM DISPLAYNAME="Album"/></ID3V2_FIELDS>
<ID3V1_FIELDS><TITLE DISPLAYNAME="Title"/></ID3V1_FIELDS>
<OGG_FIELDS><TITLE DISPLAYNAME="Title"/><ARTIST DISPLAYNAME="Artist"/></OGG_FIELDS>
<HELPER_FIELDS><FILEINFO DISPLAYNAME="File &amp; tags"/></HELPER_FIELDS>
</FIELDS>
)X");
  // ALBUM has a display name in the language file but is not named here, although tagged() writes
  // an album to MP3 files.
  writeFile(templateFolder() + QStringLiteral("filter.xml"), R"X(<?xml version="1.0"?>
<TEMPLATE><MPEG_FIELDS><BITRATE/><LENGTH/></MPEG_FIELDS>
<ID3V2_FIELDS><TITLE/><ARTIST/></ID3V2_FIELDS><ID3V1_FIELDS><TITLE/></ID3V1_FIELDS>
<OGG_FIELDS><TITLE/><ARTIST/></OGG_FIELDS></TEMPLATE>
)X");
  setStylesheet(kListingXsl);
}

void OquinFixture::setStylesheet(const QByteArray& xsl, bool withFilter) {
  writeFile(templateFolder() + QStringLiteral("page.xsl"), xsl);
  // Without the filter the index merely stops naming filter.xml; the file itself stays on disk.
  // Starting from a QByteArray makes each + join text, since two plain literals cannot be added.
  writeFile(index(), QByteArray("<?xml version=\"1.0\"?>\n<TEMPLATE ID=\"OquinTemplate\" DESCRIPTION=\"Plain\">"
                                "<filelist>") +
                         (withFilter ? "<filter>filter.xml</filter>" : "") +
                         "<transformer>page.xsl</transformer></filelist><dependencies/></TEMPLATE>\n");
}

QString OquinFixture::tagged(const QString& name, const QString& title, const QString& extension) {
  const QString target = root() + name + extension;
  // QFile::copy refuses to overwrite, so an earlier file of the same name has to go first.
  QFile::remove(target);
  EXPECT_TRUE(QFile::copy(QStringLiteral(VANTOR_TEST_DATA "/sound/tone") + extension, target));
  // Only a null title leaves the copy untagged; an empty but non-null one still runs the script.
  if (title.isNull()) return target;
  // The title reaches Python as an argument, not as part of the source, so quotes or markup in it
  // need no escaping.
  const char* script = extension == QLatin1String(".ogg")
                           ? "import sys\nfrom mutagen.oggvorbis import OggVorbis\nf=OggVorbis(sys.argv[1])\n"
                             "f['TITLE']=[sys.argv[2]]\nf['ARTIST']=['Someone']\nf.save()\n"
                           : "import sys\nfrom mutagen.id3 import ID3,TIT2,TPE1,TALB\nt=ID3()\n"
                             "t.add(TIT2(encoding=3,text=[sys.argv[2]]))\nt.add(TPE1(encoding=3,text=['Someone']))\n"
                             "t.add(TALB(encoding=3,text=['Disc']))\nt.save(sys.argv[1],v2_version=4)\n";
  const PeerResult r = runPython(script, {target, title});
  // A fatal ASSERT cannot be used in a function that returns a value, so after a failure the path
  // is still returned and the test runs on.
  EXPECT_TRUE(r.ran && r.exitCode == 0) << "python3-mutagen must tag the fixture: " << r.err.toStdString();
  return target;
}
