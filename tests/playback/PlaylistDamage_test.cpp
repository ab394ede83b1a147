// Playlist files as a hostile or careless sender makes them: entity bombs, huge files,
// stray bytes of another encoding, characters a format cannot carry.
#include <QFile>
#include <QStringEncoder>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <functional>

#include "playback/BPLClassUnit.h"
#include "playback/M3UClassUnit.h"
#include "playback/PLSClassUnit.h"
#include "playlist_fixture.h"
#include "support/bounded_child.h"
#include "support/scripted_dialogs.h"

namespace {

// A BPL file of about 112 KB whose one attribute references a 25 KB internal entity 4,000
// times: expanded, 100 MB of text per read of the attribute.
QByteArray entityBomb() {
  QByteArray text = "<?xml version=\"1.0\"?>\n<!DOCTYPE WinampXML [<!ENTITY big \"" + QByteArray(25000, 'A') +
                    "\">]>\n<WinampXML><playlist num_entries=\"1\"><entry Playstring=\"";
  for (int i = 0; i < 4000; ++i) text += "&big;";
  return text + "\"/></playlist></WinampXML>\n";
}

}  // namespace

// Any document type is refused before an entity is expanded: the format needs none.
TEST(PlaylistDamage, BplWithADoctypeOrEntitiesIsRefused) {
  PlaylistFolder f;
  const QString song = f.touch("a.mp3");
  QStringEncoder utf16(QStringEncoder::Utf16LE, QStringEncoder::Flag::WriteBom);
  const QString doctyped = QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-16\"?><!DOCTYPE x [<!ENTITY e \"%1\">]>"
                                          "<WinampXML><playlist num_entries=\"1\"><entry Playstring=\"&e;\"/>"
                                          "</playlist></WinampXML>")
                               .arg(song);
  const std::vector<std::pair<const char*, QByteArray>> cases = {
      {"entity bomb", entityBomb()},
      {"UTF-16 with an internal entity", utf16.encode(doctyped)},
      {"plain doctype", "<?xml version=\"1.0\"?><!DOCTYPE WinampXML><WinampXML><playlist num_entries=\"1\"><entry "
                        "Playstring=\"" + song.toUtf8() + "\"/></playlist></WinampXML>"},
  };
  for (const auto& [what, content] : cases) {
    SCOPED_TRACE(what);
    const QString file = f.write("hostile.bpl", content);
    EXPECT_TRUE(runBounded([&] {
      ScriptedDialogs dialogs;
      TBPLClass bpl;
      bpl.LoadFromFile(file);
      return bpl.Entries.empty() && dialogs.shown == QStringList{TBPLClass::kInvalidDataMessage.arg(file)};
    }, rlim_t(256) << 20));  // an expanded bomb would take gigabytes
  }
  // The same playlist without the document type loads.
  ScriptedDialogs dialogs;
  TBPLClass bpl;
  bpl.LoadFromFile(f.write("plain.bpl", "<WinampXML><playlist num_entries=\"1\"><entry Playstring=\"file:" +
                                            song.toUtf8() + "\"/></playlist></WinampXML>"));
  EXPECT_EQ(pathsOf(bpl), QStringList{song});
}

// Every reader is bounded: a file past the size cap, or naming more entries than the cap,
// is refused with a message naming it and the cap it met, before any entry is looked up on
// disk; a valid document past a cap is not called invalid.
TEST(PlaylistDamage, OversizedFilesAndTooManyEntriesAreRefusedNamingTheFile) {
  PlaylistFolder f;
  for (const char* name : {"huge.m3u", "huge.pls", "huge.bpl"}) {
    SCOPED_TRACE(name);
    QFile big(f.path(name));
    ASSERT_TRUE(big.open(QIODevice::WriteOnly));
    ASSERT_TRUE(big.resize(TPlaylistIOClass::kMaxFileSize + 1));  // sparse: no 64 MB written
  }
  QByteArray m3u, pls = "[playlist]\n", bpl = "<WinampXML><playlist num_entries=\"1\">";
  for (qsizetype i = 0; i <= TPlaylistIOClass::kMaxEntries; ++i) {
    m3u += "s.mp3\n";
    pls += "File" + QByteArray::number(i + 1) + "=s.mp3\n";
    bpl += "<entry Playstring=\"s.mp3\"/>";
  }
  f.write("many.m3u", m3u);
  f.write("many.pls", pls);
  f.write("many.bpl", bpl + "</playlist></WinampXML>");
  f.touch("s.mp3");

  for (const char* name : {"huge.m3u", "many.m3u", "huge.pls", "many.pls", "huge.bpl", "many.bpl"}) {
    SCOPED_TRACE(name);
    ScriptedDialogs dialogs;
    std::unique_ptr<TPlaylistIOClass> reader;
    if (QString(name).endsWith("m3u")) reader = std::make_unique<TM3UClass>();
    else if (QString(name).endsWith("pls")) reader = std::make_unique<TPLSClass>();
    else reader = std::make_unique<TBPLClass>();
    EXPECT_FALSE(reader->LoadFromFile(f.path(name)));
    EXPECT_TRUE(reader->Entries.empty());
    const QString cap = QString(name).startsWith("huge") ? QString::number(TPlaylistIOClass::kMaxFileSize / (1024 * 1024))
                                                         : QString::number(TPlaylistIOClass::kMaxEntries);
    EXPECT_TRUE(reader->ErrorText().contains(f.path(name)) && reader->ErrorText().contains(cap))
        << reader->ErrorText().toStdString();
    EXPECT_TRUE(dialogs.shown.isEmpty()) << dialogs.shown.join('\n').toStdString();
  }
}

// One byte that is not UTF-8 decodes its own line as Latin-1; the file's other, valid
// UTF-8 lines stay UTF-8 and their entries are kept.
TEST(PlaylistDamage, OneLatin1LineDoesNotGarbleTheValidUtf8Lines) {
  PlaylistFolder f;
  const QString utf8Song = f.touch("Ærø – 東京.mp3");
  const QString latin1Song = f.touch("café.mp3");
  const QByteArray lines = utf8Song.toUtf8() + "\r\n" + f.path("caf").toUtf8() + "\xe9.mp3\r\n";
  TM3UClass m3u;
  ASSERT_TRUE(m3u.LoadFromFile(f.write("mixed.m3u", "#EXTM3U\r\n" + lines)));
  EXPECT_EQ(pathsOf(m3u), QStringList({utf8Song, latin1Song}));
  TPLSClass pls;
  const QByteArray plsText = "[playlist]\nFile1=" + utf8Song.toUtf8() + "\nFile2=" + f.path("caf").toUtf8() + "\xe9.mp3\n";
  ASSERT_TRUE(pls.LoadFromFile(f.write("mixed.pls", plsText)));
  EXPECT_EQ(pathsOf(pls), QStringList({utf8Song, latin1Song}));
}

// The BPL writer refuses what XML cannot carry (as the text writers refuse control
// characters in paths) instead of writing a file its own reader rejects; the text writers
// refuse unpaired surrogates, which UTF-8 cannot carry.
TEST(PlaylistDamage, WritersRefuseCharactersTheirFormatCannotCarry) {
  PlaylistFolder f;
  const QString song = f.touch("a.mp3");
  const QString lone = QString(QChar(char16_t(0xD800)));
  const std::vector<std::pair<QString, QString>> bplCases = {
      {song + QChar(char16_t(0xFFFE)), "title"},
      {song, QStringLiteral("title ") + QChar(char16_t(0xFFFF))},
      {song, QStringLiteral("title ") + lone},
      {f.path("b") + lone + ".mp3", "title"},
  };
  for (const auto& [path, title] : bplCases) {
    TBPLClass bpl;
    bpl.AddEntry(path, title, 1);
    EXPECT_FALSE(bpl.SaveToFile(f.path("out.bpl")));
    EXPECT_FALSE(bpl.ErrorText().isEmpty());
    EXPECT_FALSE(QFile::exists(f.path("out.bpl")));
  }
  for (auto* writer : std::initializer_list<TPlaylistIOClass*>{new TM3UClass, new TPLSClass}) {
    std::unique_ptr<TPlaylistIOClass> owned(writer);
    owned->AddEntry(f.path("b") + lone + ".mp3", "title", 1);
    EXPECT_FALSE(owned->SaveToFile(f.path("out.txt")));
    EXPECT_FALSE(QFile::exists(f.path("out.txt")));
  }
  // Tabs and line breaks in a title are XML; the file is written and reads back.
  TBPLClass fine;
  fine.AddEntry(song, "a\tb", 1);
  ASSERT_TRUE(fine.SaveToFile(f.path("out.bpl"))) << fine.ErrorText().toStdString();
  ScriptedDialogs dialogs;
  TBPLClass back;
  back.LoadFromFile(f.path("out.bpl"));
  EXPECT_EQ(pathsOf(back), QStringList{song});
}

// A picture name holding quotes (and an "=") comes back as it was written.
TEST(PlaylistDamage, M3uPictureNameWithQuotesRoundTrips) {
  PlaylistFolder f;
  const QString song = f.touch("a.mp3");
  for (const QString& picture : {f.path("covers/\"best\" of=1.jpg"), f.path("covers/end\".jpg"), f.path("plain.jpg")}) {
    TM3UClass m3u;
    m3u.Extended = true;
    m3u.PictureFile = picture;
    m3u.AddEntry(song, "t", 1);
    ASSERT_TRUE(m3u.SaveToFile(f.path("pic.m3u")));
    TM3UClass back;
    ASSERT_TRUE(back.LoadFromFile(f.path("pic.m3u")));
    EXPECT_EQ(back.PictureFile, picture);
  }
}


// A playlist that is a pipe (FIFO) would block its reader until someone writes into it: it
// is refused at once, as is an entry that is not a regular file.
TEST(PlaylistDamage, APipeIsRefusedAtOnceAsAPlaylistAndAsAnEntry) {
  PlaylistFolder f;
  for (const char* name : {"pipe.m3u", "pipe.pls", "pipe.bpl", "entry.mp3"})
    ASSERT_EQ(::mkfifo(QFile::encodeName(f.path(name)).constData(), 0600), 0) << name;
  for (const char* name : {"pipe.m3u", "pipe.pls"}) {
    SCOPED_TRACE(name);
    EXPECT_TRUE(runBounded([&] {
      std::unique_ptr<TPlaylistIOClass> reader;
      if (QString(name).endsWith("m3u")) reader = std::make_unique<TM3UClass>();
      else reader = std::make_unique<TPLSClass>();
      return !reader->LoadFromFile(f.path(name)) && reader->Entries.empty() &&
             reader->ErrorText().contains(f.path(name)) && reader->ErrorText().contains("not a regular file");
    }));
  }
  EXPECT_TRUE(runBounded([&] {
    ScriptedDialogs dialogs;
    TBPLClass reader;
    reader.LoadFromFile(f.path("pipe.bpl"));
    return reader.Entries.empty() && dialogs.shown == QStringList{TBPLClass::kInvalidDataMessage.arg(f.path("pipe.bpl"))};
  }));
  f.touch("song.mp3");
  f.write("list.m3u", "entry.mp3\nsong.mp3\n");
  f.write("list.bpl", "<WinampXML><playlist num_entries=\"2\"><entry Playstring=\"entry.mp3\"/>"
                      "<entry Playstring=\"song.mp3\"/></playlist></WinampXML>");
  EXPECT_TRUE(runBounded([&] {
    TM3UClass m3u;
    TBPLClass bpl;
    return m3u.LoadFromFile(f.path("list.m3u")) && m3u.Entries.size() == 1 && m3u.Entries[0].Path == f.path("song.mp3") &&
           bpl.LoadFromFile(f.path("list.bpl")) && bpl.Entries.size() == 1;
  }));
}
