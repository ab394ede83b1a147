/*
 * Saves playlists through TBPLClass and loads them back, and feeds it hand-made files, both usable
 * and broken. Written files are also checked by xmllint and python, so a mistake shared by the
 * class's writer and reader still shows. Each test works in a PlaylistFolder, and a
 * ScriptedDialogs stands by during loads so that messages can be compared. LoadFromFile returns
 * true for broken files too, so the tests tell success from failure by the entries and the
 * messages shown.
 */
#include <QJsonArray>
#include <QJsonDocument>
#include <gtest/gtest.h>

#include "playback/BPLClassUnit.h"
#include "playlist_fixture.h"
#include "support/scripted_dialogs.h"

namespace {

// The folder name and the title hold the characters XML reserves, and the second title holds
// non-ASCII letters, so escaping and encoding are both put to work.
TEST(BPLClass, WrittenFileIsWellFormedForIndependentReaders) {
  PlaylistFolder f;
  const QString a = f.touch("music/<Tom & Jerry's \"best\">/a.mp3");
  const QString b = f.touch("music/b.ogg");
  TBPLClass bpl;
  bpl.AddEntry(a, "Rock & <Roll> \"live\" @ 'home'", 215);
  bpl.AddEntry(b, "Ærø – 日本", 1);
  const QString file = f.path("list.bpl");
  ASSERT_TRUE(bpl.SaveToFile(file)) << qPrintable(bpl.ErrorText());
  const QByteArray text = f.read("list.bpl");
  // The exact bytes matter here: CR LF line ends, the mixed quotes of the declaration, and the
  // comment that follows the root's opening tag.
  EXPECT_TRUE(text.startsWith("<?xml version=\"1.0\" encoding='UTF-8' standalone=\"yes\"?>\r\n<WinampXML>\r\n<!-- "));
  EXPECT_TRUE(text.contains("<playlist num_entries=\"2\" label=\"[vantor playlist]\">\r\n<entry Playstring=\"file:"));
  EXPECT_TRUE(text.contains("\">\r\n  <Name>"));
  // Length is kept in seconds and written in milliseconds: 215 becomes 215000, and loading brings
  // it back to 215.
  EXPECT_TRUE(text.contains("  <Length>215000</Length>\r\n</entry>\r\n"));
  EXPECT_TRUE(text.endsWith("</playlist>\r\n</WinampXML>\r\n"));

  const PeerResult lint = runProgram("/usr/bin/xmllint", {"--noout", file});
  ASSERT_TRUE(lint.ran) << "xmllint is needed (scripts/setup.sh)";
  EXPECT_EQ(lint.exitCode, 0) << qPrintable(lint.err);

  const PeerResult py = runPython(R"(
import json, sys, xml.etree.ElementTree as ET
pl = ET.parse(sys.argv[1]).getroot().find('playlist')
print(json.dumps([pl.get('num_entries')] + [[e.get('Playstring'), e.findtext('Name'), e.findtext('Length')] for e in pl]))
)",
                                  {file});
  ASSERT_TRUE(py.ran) << "python3 is needed (scripts/setup.sh)";
  ASSERT_EQ(py.exitCode, 0) << qPrintable(py.err);
  const QJsonArray o = QJsonDocument::fromJson(py.out.toUtf8()).array();
  // The count comes first, then one array for each of the two entries, so entry 0 is found at
  // o[1].
  ASSERT_EQ(o.size(), 3);
  EXPECT_EQ(o[0].toString(), "2");
  EXPECT_EQ(o[1].toArray()[0].toString(), "file:" + a);
  EXPECT_EQ(o[1].toArray()[1].toString(), bpl.Entries[0].Title);
  EXPECT_EQ(o[1].toArray()[2].toString(), "215000");
  EXPECT_EQ(o[2].toArray()[1].toString(), "Ærø – 日本");

  ScriptedDialogs dialogs;
  TBPLClass back;
  ASSERT_TRUE(back.LoadFromFile(file));
  EXPECT_EQ(pathsOf(back), QStringList({a, b})) << "any existing file, Ogg Vorbis included";
  ASSERT_EQ(back.Entries.size(), 2u);
  EXPECT_EQ(back.Entries[0].Title, bpl.Entries[0].Title);
  EXPECT_EQ(back.Entries[0].Length, 215);
  EXPECT_EQ(back.Entries[1].Title, "Ærø – 日本");
  EXPECT_TRUE(dialogs.shown.isEmpty());
}

// The count claims 9 where four entries stand, and the file still loads. The entry without a
// Playstring is dropped, the path that does not exist is kept, and the bare "c.mpc" is resolved
// against the playlist's own folder, lists. Three entries remain, in file order.
TEST(BPLClass, HandWrittenFileLoads) {
  PlaylistFolder f;
  const QString a = f.touch("music/a.mp3");
  const QString c = f.touch("lists/c.mpc");
  const QString file = f.write("lists/hand.bpl", ("<?xml version=\"1.0\"?>\n<WinampXML><playlist num_entries=\"9\">\n"
                                                  "  <entry Playstring=\"file:" + a + "\"><Name>x</Name></entry>\n"
                                                  "  <entry><Name>no path</Name></entry>\n"
                                                  "  <entry Playstring=\"file:/no/such/file.mp3\"/>\n"
                                                  "  <entry Playstring=\"c.mpc\"/>\n"
                                                  "</playlist></WinampXML>\n").toUtf8());
  ScriptedDialogs dialogs;
  TBPLClass bpl;
  ASSERT_TRUE(bpl.LoadFromFile(file));
  EXPECT_EQ(pathsOf(bpl), QStringList({a, "/no/such/file.mp3", f.path("lists/c.mpc")}));
  EXPECT_EQ(bpl.Entries[0].Title, "x");
  EXPECT_TRUE(QFileInfo(c).isFile());
}

TEST(BPLClass, InvalidFilesShowTheMessageAndGiveNoEntries) {
  PlaylistFolder f;
  const QString a = f.touch("a.mp3");
  // A usable entry, put into the first five cases so that an empty result comes from refusing the
  // file and not from having nothing to load.
  const QByteArray entry = ("<entry Playstring=\"file:" + a + "\"/>").toUtf8();
  // The junk's length is passed explicitly because its first byte is a zero, which would end a
  // plain C string at once. In the entity case, seven levels of ten references each repeat the
  // innermost text ten million times if the parser expands them all.
  struct Case {
    const char* name;
    QByteArray text;
  } cases[] = {
      {"zero entries", "<WinampXML><playlist num_entries=\"0\">" + entry + "</playlist></WinampXML>"},
      {"no count", "<WinampXML><playlist>" + entry + "</playlist></WinampXML>"},
      {"count not a number", "<WinampXML><playlist num_entries=\"many\">" + entry + "</playlist></WinampXML>"},
      {"no playlist element", "<WinampXML>" + entry + "</WinampXML>"},
      {"not closed", "<WinampXML><playlist num_entries=\"1\">" + entry},
      {"binary junk", QByteArray("\x00\xff\xfe<\x01\x02", 6) + QByteArray(2000, '\x9c')},
      {"empty", ""},
      {"entity expansion bomb",
       "<?xml version=\"1.0\"?><!DOCTYPE p [<!ENTITY a \"aaaaaaaaaaaaaaaaaaaa\"><!ENTITY b \"&a;&a;&a;&a;&a;&a;&a;&a;&a;&a;\">"
       "<!ENTITY c \"&b;&b;&b;&b;&b;&b;&b;&b;&b;&b;\"><!ENTITY d \"&c;&c;&c;&c;&c;&c;&c;&c;&c;&c;\">"
       "<!ENTITY e \"&d;&d;&d;&d;&d;&d;&d;&d;&d;&d;\"><!ENTITY g \"&e;&e;&e;&e;&e;&e;&e;&e;&e;&e;\">"
       "<!ENTITY h \"&g;&g;&g;&g;&g;&g;&g;&g;&g;&g;\"><!ENTITY i \"&h;&h;&h;&h;&h;&h;&h;&h;&h;&h;\">]>"
       "<p><playlist num_entries=\"&i;\"/></p>"},
  };
  for (const Case& c : cases) {
    const QString file = f.write("bad.bpl", c.text);
    ScriptedDialogs dialogs;
    TBPLClass bpl;
    // An entry from before the load: it has to be gone afterwards, so a refused file clears the
    // list instead of leaving the old one.
    bpl.AddEntry("/stale.mp3", QString(), 0);
    EXPECT_TRUE(bpl.LoadFromFile(file)) << c.name;
    EXPECT_TRUE(bpl.Entries.empty()) << c.name;
    // Comparing the whole list also proves that the message, with the file's path in it, is shown
    // exactly once.
    EXPECT_EQ(dialogs.shown, QStringList{TBPLClass::kInvalidDataMessage.arg(file)}) << c.name;
  }
  ScriptedDialogs dialogs;
  TBPLClass missing;
  // A missing file takes the same course as a broken one: true is returned and one message is
  // shown.
  EXPECT_TRUE(missing.LoadFromFile(f.path("missing.bpl")));
  EXPECT_EQ(dialogs.shown.size(), 1);
  EXPECT_TRUE(dialogs.shown.value(0).startsWith("Error loading the selected playlist.\r\rThe document contains invalid data.\r\rFile: "));
}

// An empty playlist is written with a count of 0 and reads back empty, without a message;
// a name that holds "file:" keeps it, only the prefix goes; a title keeps its blanks.
TEST(BPLClass, WhatIsWrittenReadsBackEmptyPlaylistsAndOddNamesIncluded) {
  PlaylistFolder f;
  ScriptedDialogs dialogs;
  TBPLClass empty;
  ASSERT_TRUE(empty.SaveToFile(f.path("empty.bpl"))) << qPrintable(empty.ErrorText());
  // A count of 0 loads without a message here, while the "zero entries" case, where an entry
  // follows the 0, shows one.
  EXPECT_TRUE(f.read("empty.bpl").contains("<playlist num_entries=\"0\""));
  TBPLClass back;
  back.AddEntry("/stale.mp3", QString(), 0);
  ASSERT_TRUE(back.LoadFromFile(f.path("empty.bpl")));
  EXPECT_TRUE(back.Entries.empty());
  EXPECT_TRUE(dialogs.shown.isEmpty()) << qPrintable(dialogs.shown.join('\n'));

  // The first name begins with "file:" and the second lies in a folder called "file:", so removing
  // the prefix anywhere but at the start of the Playstring would damage both paths. The third has
  // blanks at both ends of its base name beside the reserved characters.
  const QStringList files = {f.touch("music/file: one.mp3"), f.touch("music/file:/two.ogg"),
                             f.touch("music/ Tom & Jerry's <\"best\"> .mp3")};
  TBPLClass bpl;
  // The blanks around each title would be lost if the reader trimmed the text of Name.
  for (const QString& file : files) bpl.AddEntry(file, "  " + QFileInfo(file).fileName() + " ", 5);
  ASSERT_TRUE(bpl.SaveToFile(f.path("odd.bpl"))) << qPrintable(bpl.ErrorText());
  // back is used again, so this load also has to replace what an earlier one left.
  ASSERT_TRUE(back.LoadFromFile(f.path("odd.bpl")));
  EXPECT_EQ(pathsOf(back), files);
  for (size_t i = 0; i < back.Entries.size(); ++i) EXPECT_EQ(back.Entries[i].Title, bpl.Entries[i].Title) << i;
  EXPECT_TRUE(dialogs.shown.isEmpty()) << qPrintable(dialogs.shown.join('\n'));
}

TEST(BPLClass, ExternalEntitiesAreNeverFetched) {
  PlaylistFolder f;
  const QString secret = f.write("secret.mp3", "");
  // XML forbids a reference to an external entity inside an attribute value, so this document is
  // not well formed, whatever the entity points to.
  const QString file = f.write("xxe.bpl", ("<?xml version=\"1.0\"?><!DOCTYPE p [<!ENTITY x SYSTEM \"file://" + secret +
                                           "\">]><WinampXML><playlist num_entries=\"1\"><entry Playstring=\"file:&x;\"/>"
                                           "</playlist></WinampXML>").toUtf8());
  ScriptedDialogs dialogs;
  TBPLClass bpl;
  // True is returned as for the other invalid files; the empty list is what shows that nothing was
  // taken from it.
  EXPECT_TRUE(bpl.LoadFromFile(file));
  EXPECT_TRUE(bpl.Entries.empty());
}

}  // namespace
