// Playlist files as the user writes and reads them in the real main window, after the other
// views were shown: a playlist of awkward names (a leading "#", blanks at a name's start,
// "=", ";", XML's special characters, "file:", letters beyond Latin-1) exported through
// "Export Playlist" and "Export Multiple Playlists" in every format and form, read back by
// python's own parsers (configparser for PLS, ElementTree for BPL, M3U by its lines as
// players read them) and by a player's playlist parser (totem-pl-parser, through
// python3-gi), and imported again through "Import Playlist" and "Import Multiple
// Playlists": every entry comes back, path and title, empty playlists included. An ".m3u8"
// reads as M3U, and a file the import cannot read says so. A title standing past the frames
// a list reads of a tag is exported by every export.

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QCursor>
#include <QGuiApplication>
#include <QScopeGuard>
#include <QDir>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include "controls/KZRSpeedButton.h"
#include "explorer/AudioExplorerTreeFrame.h"
#include "core/RegVantor.h"
#include "main_form_fixture.h"
#include "mainwindow/MainFormCommands.h"
#include "mainwindow/MainFormView.h"
#include "support/event_wait.h"
#include "tags/id32_class.h"
#include "playback/PlaylistClassUnit.h"
#include "playback/PlaylistIOClassUnit.h"
#include "playlists/ExportMultiplePlaylistsToolFormUnit.h"
#include "playlists/ExportPLSToolBaseFormUnit.h"
#include "playlists/ImportPLSToolBaseFormUnit.h"
#include "playlists/PlaylistManagerPlaylistFrameUnit.h"
#include "playlists/PlaylistViewBaseFrameUnit.h"
#include "support/folder_browser.h"
#include "support/playlist_peers.h"
#include "support/qstring_print.h"
#include "support/when_shown.h"

namespace {

// The entries of a playlist file as python's own parsers read them: [[full path, title or
// null], ...]. Relative names are taken from the playlist's folder; nothing is trimmed
// beyond what the format's parser trims.
const char* const kPythonReader = R"(
import configparser, json, os, re, sys, xml.etree.ElementTree as ET
kind, path = sys.argv[1], sys.argv[2]
folder = os.path.dirname(path)
full = lambda name: os.path.normpath(os.path.join(folder, name))
out = []
if kind == 'm3u':
    # As players read M3U: lines; "#" starts a comment or a directive ("#EXTINF:length,title"
    # for the next name); only the line end is taken off a name. Strict UTF-8.
    text = open(path, 'rb').read().decode('utf-8-sig')
    title = None
    for line in re.split(r'\r\n|\r|\n', text):
        if line.startswith('#EXTINF:'):
            title = line.split(',', 1)[1] if ',' in line else ''
        elif line and not line.startswith('#'):
            out.append([full(line), title])
            title = None
elif kind == 'pls':
    ini = configparser.ConfigParser(interpolation=None, strict=True)
    ini.optionxform = str  # keys as written: "File1", not "file1"
    with open(path, encoding='utf-8') as f:
        ini.read_file(f)
    s = ini['playlist']
    for i in range(1, int(s['NumberOfEntries']) + 1):
        out.append([full(s['File%d' % i]), s.get('Title%d' % i)])
elif kind == 'bpl':
    playlist = ET.parse(path).getroot().find('playlist')
    entries = playlist.findall('entry')
    assert int(playlist.get('num_entries')) == len(entries), 'num_entries differs from the entries'
    for e in entries:
        playstring = e.get('Playstring')
        assert playstring.startswith('file:'), playstring
        out.append([full(playstring[5:]), e.findtext('Name')])
print(json.dumps(out))
)";

// An entry as the tests compare them: its path and, after a tab, its title.
QString Entry(const QString& Path, const QString& Title) { return Path + u'\t' + Title; }

QStringList EntriesOf(const QJsonArray& Read) {
  QStringList entries;
  for (const QJsonValue& e : Read) entries << Entry(e.toArray()[0].toString(), e.toArray()[1].toString());
  return entries;
}

class PlaylistFiles : public MainWindow {
 protected:
  struct Song {
    QString name;  // under the music folder
    QString sample;
    QString title;
  };

  void SetUp() override {
    MainWindow::SetUp();
    music = home + QStringLiteral("/music");
    lists = home + QStringLiteral("/lists");
    ASSERT_TRUE(QDir().mkpath(lists));
    const Song songs[] = {
        {"#1 in lists.mp3", kMp3, "Number #1"},
        {" Lead blank.mp3", kMp3, "Lead, blank"},
        {"\u00a0No-break blank.mp3", kMp2, "No-break"},
        {"Ærø – Жизнь 東京.ogg", kOgg, "Ærø – Жизнь 東京"},
        {"a=b;c [live].mp2", kMp2, "a=b; c"},
        {"Tom & Jerry's <\"best\">.mp3", kMp3, "Tom & Jerry's <\"best\">"},
        {"file: one.mp3", kMp3, "file: one"},
        {"#sub/ two .mp3", kMp3, "Two"},
        {"../elsewhere/#3.mp3", kMp2, "Three"},
    };
    for (const Song& song : songs) {
      const QString path = QDir::cleanPath(music + u'/' + song.name);
      ASSERT_TRUE(QDir().mkpath(QFileInfo(path).path()));
      ASSERT_TRUE(QFile::copy(song.sample, path)) << qPrintable(path);
      files << qPrintable(path);
      titles << song.title;
    }
  }

  // The window with every view shown once, the playlist view last; its playlist manager.
  TPlaylistManagerPlaylistFrame* ShowPlaylists(TVantorMainForm& Form) {
    Form.actCreateMP3ExplorerView->trigger();
    Form.actCreateDBExplorerView->trigger();
    Form.actCreatePlaylistExplorerView->trigger();
    auto* view = Named<TPlaylistViewBaseFrame>(Form, "PlaylistViewBaseFrame");
    return view ? view->Manager() : nullptr;
  }

  // A stored playlist of the songs (none when Empty), as the program keeps it.
  qint32 MakePlaylist(TVantorMainForm& Form, const QString& Name, bool Empty = false) {
    TStandardDatabaseDataModule* standard = Form.GetStandardDataModule();
    const qint32 id = standard->InsertPlaylist(Name, QString(), QString());
    TPlaylistEx* playlist = standard->FindPlaylist(id);
    EXPECT_NE(playlist, nullptr);
    if (!playlist) return -1;
    if (!Empty)
      for (int i = 0; i < files.size(); ++i) playlist->Add(files[i], 60 + i, titles[i]);
    EXPECT_TRUE(standard->SavePlaylist(id));
    return id;
  }

  // The playlist exported through "Export Playlist"; the file written.
  static QString Export(TPlaylistManagerPlaylistFrame& Manager, qint32 ID, const QString& Type, bool Relative,
                        bool Extended, const QString& Folder, const QString& Name) {
    EXPECT_TRUE(Manager.SelectPlaylistID(ID));
    WhenShown<TExportPLSToolBaseForm>([=](TExportPLSToolBaseForm& dialog) {
      dialog.TypeComboBox->setCurrentText(Type);
      dialog.RelativePathCheckBox->setChecked(Relative);
      dialog.ExtendedCheckBox->setChecked(Extended);
      dialog.SetFolder(Folder);
      dialog.FilenameEdit->setText(Name);
      dialog.btnOK->click();
    });
    Manager.actExportSelectedPlaylist->trigger();
    const QString file = Folder + u'/' + Name + u'.' + Type;
    EXPECT_TRUE(QFileInfo(file).isFile()) << qPrintable(file);
    return file;
  }

  // Every playlist exported through "Export Multiple Playlists" as Type into Folder.
  static void ExportMultiple(TPlaylistManagerPlaylistFrame& Manager, const QString& Type, const QString& Folder) {
    QTimer::singleShot(0, [Type, Folder] {
      auto* dialog = qobject_cast<TExportMultiplePlaylistsToolForm*>(QApplication::activeModalWidget());
      ASSERT_NE(dialog, nullptr);
      dialog->FormatComboBox->setCurrentText(Type);
      dialog->DestinationEdit->setText(Folder + u'/');
      dialog->OKButton->click();
    });
    Manager.actExportMultiplePlaylists->trigger();
  }

  // Exports title their entries by "Playlist Export Format" from the files' tags; with a
  // format of a field none of these files has (Remix), each entry keeps the title it has.
  static void TitlesAsStored(TVantorMainForm& Form) {
    Form.GetStandardDataModule()->RegVantor->SetPlaylistExportInfoFormat(QStringLiteral("Remix"));
  }

  // The file imported through "Import Playlist", chosen with the dialog's browse button, as
  // a playlist of that title; its entries (path and title).
  QStringList Import(TVantorMainForm& Form, TPlaylistManagerPlaylistFrame& Manager, const QString& File,
                     const QString& Title) {
    dialogs.openNames.push_back(File);
    WhenShown<TImportPLSToolBaseForm>([Title](TImportPLSToolBaseForm& dialog) {
      QTest::mouseClick(dialog.KZRSpeedButton1, Qt::LeftButton);
      dialog.TitleComboBox->setEditText(Title);
      dialog.OKButton->click();
    });
    Manager.actImportPlaylist->trigger();
    return Stored(Form, Title);
  }

  // The file Name in the lists' folder imported through "Import Playlist" comes in as an
  // empty playlist, and one message names the file and says Said (none is shown when Said
  // is null).
  void ImportBringsNothingAndSays(TVantorMainForm& Form, TPlaylistManagerPlaylistFrame& Manager, const QString& Name,
                                  const char* Said) {
    dialogs.shown.clear();
    const QString file = lists + u'/' + Name;
    EXPECT_EQ(Import(Form, Manager, file, Name), QStringList());
    if (!Said) {
      EXPECT_TRUE(dialogs.shown.isEmpty()) << qPrintable(dialogs.shown.join("\n"));
      return;
    }
    EXPECT_EQ(dialogs.shown.size(), 1) << qPrintable(dialogs.shown.join("\n"));
    EXPECT_TRUE(dialogs.shown.value(0).contains(file)) << qPrintable(dialogs.shown.value(0));
    EXPECT_TRUE(dialogs.shown.value(0).contains(QLatin1String(Said))) << qPrintable(dialogs.shown.value(0));
  }

  // The entries of the stored playlist of that name; a failure when there is none.
  static QStringList Stored(TVantorMainForm& Form, const QString& Name) {
    TStandardDatabaseDataModule* standard = Form.GetStandardDataModule();
    for (int i = 0; i < standard->GetPlaylistCount(); ++i) {
      const TPlaylistEx* playlist = standard->GetPlaylist(i);
      if (playlist->DisplayName != Name) continue;
      QStringList entries;
      for (int item = 0; item < playlist->GetCount(); ++item)
        entries << Entry(playlist->GetItem(item)->FileName, playlist->GetItem(item)->Title);
      return entries;
    }
    ADD_FAILURE() << "no playlist " << Name.toStdString();
    return {};
  }

  // The file as python's own parser of its kind ("m3u", "pls" or "bpl") reads it.
  static QStringList ReadByPython(const QString& Kind, const QString& File) {
    const PeerResult r = runPython(kPythonReader, {Kind, File});
    EXPECT_TRUE(r.ran && r.exitCode == 0) << qPrintable(File) << "\n" << r.err.toStdString();
    return EntriesOf(QJsonDocument::fromJson(r.out.toUtf8()).array());
  }

  // The file as the player's playlist parser reads it (M3U and PLS).
  static QStringList ReadByPlayer(const QString& File) { return EntriesOf(peer::readWithPlayer(File)); }

  // The songs' entries, with their titles or without.
  QStringList Expected(bool WithTitles) const {
    QStringList entries;
    for (int i = 0; i < files.size(); ++i) entries << Entry(files[i], WithTitles ? titles[i] : QString());
    return entries;
  }

  QString music, lists;
  QStringList files, titles;
};

TEST_F(PlaylistFiles, EveryExportReadsBackInPythonAPlayerAndTheImport) {
  auto form = Open();
  TPlaylistManagerPlaylistFrame* manager = ShowPlaylists(*form);
  ASSERT_NE(manager, nullptr);
  const qint32 id = MakePlaylist(*form, QStringLiteral("Awkward"));
  manager->RefreshList();
  TitlesAsStored(*form);

  // Relative exports lie beside the songs, where their names are written as they are: the
  // ones that begin with "#" or a blank are the test.
  const struct {
    const char* type;
    bool relative, extended;
    bool inMusic;
  } cases[] = {
      {"M3U", true, true, true},   {"M3U", true, false, true},  {"M3U", false, false, false},
      {"PLS", true, true, true},   {"PLS", false, false, false}, {"BPL", false, true, false},
  };
  int n = 0;
  for (const auto& c : cases) {
    ++n;
    const QString name = QStringLiteral("Awkward %1").arg(n);
    SCOPED_TRACE(name.toStdString() + " " + c.type + (c.relative ? " relative" : "") + (c.extended ? " extended" : ""));
    dialogs.shown.clear();
    const QString file = Export(*manager, id, c.type, c.relative, c.extended, c.inMusic ? music : lists, name);
    const QString kind = QString::fromLatin1(c.type).toLower();
    const bool titled = c.extended || kind == "bpl";
    EXPECT_EQ(ReadByPython(kind, file), Expected(titled));
    if (kind != "bpl") {
      EXPECT_EQ(ReadByPlayer(file), Expected(titled));
    }
    EXPECT_EQ(Import(*form, *manager, file, QStringLiteral("Back %1").arg(n)), Expected(titled));
    EXPECT_TRUE(dialogs.shown.isEmpty()) << qPrintable(dialogs.shown.join("\n"));
  }

  // ".m3u8" is the name other players give M3U in UTF-8: the export under that name, and
  // one such a player writes (a byte-order mark, LF line ends, absolute names), import as
  // M3U. The import dialog offers such files.
  const QString copied = music + QStringLiteral("/Awkward.m3u8");
  ASSERT_TRUE(QFile::copy(music + QStringLiteral("/Awkward 1.M3U"), copied));
  EXPECT_EQ(Import(*form, *manager, copied, QStringLiteral("From m3u8")), Expected(true));
  EXPECT_TRUE(dialogs.openFilters.last().contains("*.m3u8")) << qPrintable(dialogs.openFilters.last());
  const PeerResult written = runPython(R"(
import sys
with open(sys.argv[1], 'w', encoding='utf-8-sig', newline='\n') as f:
    f.write('#EXTM3U\n')
    for path, title in zip(sys.argv[2::2], sys.argv[3::2]):
        f.write('#EXTINF:60,%s\n%s\n' % (title, path))
)",
                                       [&] {
                                         QStringList args{lists + QStringLiteral("/other player.m3u8")};
                                         for (int i = 0; i < files.size(); ++i) args << files[i] << titles[i];
                                         return args;
                                       }());
  ASSERT_TRUE(written.ran && written.exitCode == 0) << written.err.toStdString();
  EXPECT_EQ(Import(*form, *manager, lists + QStringLiteral("/other player.m3u8"), QStringLiteral("Other player")),
            Expected(true));
  EXPECT_TRUE(dialogs.shown.isEmpty()) << qPrintable(dialogs.shown.join("\n"));
}

// An empty playlist exported in every format and form reads back empty, in python and
// through the import, and nothing is said of it.
TEST_F(PlaylistFiles, EmptyPlaylistsReadBackEmptyInEveryFormat) {
  auto form = Open();
  TPlaylistManagerPlaylistFrame* manager = ShowPlaylists(*form);
  ASSERT_NE(manager, nullptr);
  const qint32 id = MakePlaylist(*form, QStringLiteral("Nothing"), true);
  manager->RefreshList();
  const struct {
    const char* type;
    bool extended;
  } cases[] = {{"M3U", false}, {"M3U", true}, {"PLS", false}, {"PLS", true}, {"BPL", false}};
  int n = 0;
  for (const auto& c : cases) {
    ++n;
    SCOPED_TRACE(std::string(c.type) + (c.extended ? " extended" : ""));
    dialogs.shown.clear();
    const QString file = Export(*manager, id, c.type, false, c.extended, lists, QStringLiteral("Nothing %1").arg(n));
    EXPECT_EQ(ReadByPython(QString::fromLatin1(c.type).toLower(), file), QStringList());
    EXPECT_EQ(Import(*form, *manager, file, QStringLiteral("Empty %1").arg(n)), QStringList());
    EXPECT_TRUE(dialogs.shown.isEmpty()) << qPrintable(dialogs.shown.join("\n"));
  }
}

// "Export Multiple Playlists" and "Import Multiple Playlists", one folder per format: every
// playlist comes back as it was, paths and titles.
TEST_F(PlaylistFiles, MultipleExportsReadBackInPythonAndTheMultipleImport) {
  auto form = Open();
  TPlaylistManagerPlaylistFrame* manager = ShowPlaylists(*form);
  ASSERT_NE(manager, nullptr);
  MakePlaylist(*form, QStringLiteral("Awkward"));
  MakePlaylist(*form, QStringLiteral("Nothing"), true);
  manager->RefreshList();
  TitlesAsStored(*form);
  const QStringList byPath = Expected(true);

  for (const char* type : {"M3U", "PLS", "BPL"}) {
    SCOPED_TRACE(type);
    const QString kind = QString::fromLatin1(type).toLower();
    const QString folder = home + QStringLiteral("/multiple ") + kind;
    ASSERT_TRUE(QDir().mkpath(folder));
    dialogs.shown.clear();
    ExportMultiple(*manager, QString::fromLatin1(type), folder);
    EXPECT_EQ(ReadByPython(kind, folder + QStringLiteral("/Awkward.") + type), byPath);
    EXPECT_EQ(ReadByPython(kind, folder + QStringLiteral("/Nothing.") + type), QStringList());
    if (kind != "bpl") {
      EXPECT_EQ(ReadByPlayer(folder + QStringLiteral("/Awkward.") + type), byPath);
    }

    ChooseInFolderBrowser(folder);
    manager->actImportMultipleLists->trigger();
    // Names already taken get "(n)": the first import gives "Awkward(1)", the next "(2)"...
    const QString suffix = QStringLiteral("(%1)").arg(kind == "m3u" ? 1 : kind == "pls" ? 2 : 3);
    EXPECT_EQ(Stored(*form, QStringLiteral("Awkward") + suffix), byPath);
    EXPECT_EQ(Stored(*form, QStringLiteral("Nothing") + suffix), QStringList());
    EXPECT_TRUE(dialogs.shown.isEmpty()) << qPrintable(dialogs.shown.join("\n"));
  }
}

// A file the import cannot read is named in a message: one of a kind the program does not
// read, a PLS that is not one, a folder named like a playlist, a PLS or BPL file that states
// entries but names none as its format names them.
TEST_F(PlaylistFiles, AFileTheImportCannotReadSaysSo) {
  auto form = Open();
  TPlaylistManagerPlaylistFrame* manager = ShowPlaylists(*form);
  ASSERT_NE(manager, nullptr);
  QFile xspf(lists + QStringLiteral("/list.xspf"));
  ASSERT_TRUE(xspf.open(QIODevice::WriteOnly));
  xspf.write("<?xml version=\"1.0\"?><playlist version=\"1\" xmlns=\"http://xspf.org/ns/0/\"><trackList/></playlist>\n");
  xspf.close();
  QFile picture(lists + QStringLiteral("/cover.pls"));
  ASSERT_TRUE(picture.open(QIODevice::WriteOnly));
  picture.write(QByteArray("\x89PNG\r\n\x1a\n\0\0\0\rIHDR", 16));
  picture.close();
  ASSERT_TRUE(QDir().mkpath(lists + QStringLiteral("/folder.m3u")));
  // Files that state entries but name none in the form this program reads.
  QFile keys(lists + QStringLiteral("/keys.pls"));
  ASSERT_TRUE(keys.open(QIODevice::WriteOnly));
  keys.write("[playlist]\nentry1 = " + files[0].toUtf8() + "\nnumberofentries = 1\n");
  keys.close();
  QFile sources(lists + QStringLiteral("/sources.bpl"));
  ASSERT_TRUE(sources.open(QIODevice::WriteOnly));
  sources.write("<?xml version=\"1.0\"?><WinampXML><playlist num_entries=\"1\"><entry src=\"" + files[0].toUtf8() +
                "\"/></playlist></WinampXML>\n");
  sources.close();

  const struct {
    const char* file;
    const char* said;
  } cases[] = {
      {"list.xspf", "is not a playlist this program reads"},
      {"cover.pls", "is not a PLS playlist"},
      {"folder.m3u", "Cannot open file"},
      {"keys.pls", "names no entry this program can read"},
      {"sources.bpl", "The document contains invalid data"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.file);
    ImportBringsNothingAndSays(*form, *manager, QLatin1String(c.file), c.said);
  }
}

// A playlist file the import reads no entry from, as other players and python write them,
// says so in one message naming it: an M3U of "#EXTINF:" lines or comments alone, a PLS
// section without a count or an entry, an empty PLS. A file that says it is an empty
// playlist, as this program writes one (nothing, or the M3U header alone; a PLS count of 0;
// a BPL count of 0), comes in empty without a word.
TEST_F(PlaylistFiles, AFileTheImportReadsNoEntryFromSaysSo) {
  auto form = Open();
  TPlaylistManagerPlaylistFrame* manager = ShowPlaylists(*form);
  ASSERT_NE(manager, nullptr);
  const struct {
    const char* file;
    const char* said;  // none: nothing is said
  } cases[] = {
      {"titles only.m3u", "names no entry this program can read"},
      {"comments.m3u8", "names no entry this program can read"},
      {"section only.pls", "names no entry this program can read"},
      {"nothing.pls", "is not a PLS playlist"},
      {"blank.m3u", nullptr},
      {"header.m3u", nullptr},
      {"count 0.pls", nullptr},
      {"count 0.bpl", nullptr},
  };
  const PeerResult written = runPython(R"(
import configparser, os, sys, xml.etree.ElementTree as ET
folder = sys.argv[1]
def pls(name, keys, section=True):
    ini = configparser.ConfigParser(interpolation=None)
    ini.optionxform = str
    if section:
        ini['playlist'] = keys
    with open(os.path.join(folder, name), 'w', encoding='utf-8') as f:
        ini.write(f)
def text(name, lines, **kw):
    with open(os.path.join(folder, name), 'w', **kw) as f:
        f.writelines(lines)
text('titles only.m3u', ['#EXTM3U\n', '#EXTINF:60,First\n', '#EXTINF:-1,Radio\n'], encoding='utf-8')
text('comments.m3u8', ['# made by hand\r\n', '\r\n', '#EXTINF:61,Second\r\n'], encoding='utf-8-sig', newline='')
pls('section only.pls', {'Version': '2'})
pls('nothing.pls', {}, section=False)
text('blank.m3u', [], encoding='utf-8')
text('header.m3u', ['#EXTM3U\n'], encoding='utf-8')
pls('count 0.pls', {'NumberOfEntries': '0', 'Version': '2'})
root = ET.Element('WinampXML')
ET.SubElement(root, 'playlist', num_entries='0', label='empty')
ET.ElementTree(root).write(os.path.join(folder, 'count 0.bpl'), encoding='UTF-8', xml_declaration=True)
)",
                                       {lists});
  ASSERT_TRUE(written.ran && written.exitCode == 0) << written.err.toStdString();
  for (const auto& c : cases) {
    SCOPED_TRACE(c.file);
    ASSERT_TRUE(QFileInfo(lists + u'/' + QLatin1String(c.file)).isFile());
    ImportBringsNothingAndSays(*form, *manager, QLatin1String(c.file), c.said);
  }
}

// Entries the import leaves out are named, and the message is true of each: an address on
// the web, a file on another host and a local file that is no audio file.
TEST_F(PlaylistFiles, EntriesLeftOutOfAnImportAreNamedForWhatTheyAre) {
  auto form = Open();
  TPlaylistManagerPlaylistFrame* manager = ShowPlaylists(*form);
  ASSERT_NE(manager, nullptr);
  const QString notes = lists + QStringLiteral("/notes.txt");
  QFile text(notes);
  ASSERT_TRUE(text.open(QIODevice::WriteOnly));
  text.write("not audio\n");
  text.close();
  const QStringList leftOut{QStringLiteral("http://radio.example/stream.mp3"),
                            QStringLiteral("file://otherhost/music/b.mp3"), notes};
  const QString list = lists + QStringLiteral("/mixed.m3u");
  QFile m3u(list);
  ASSERT_TRUE(m3u.open(QIODevice::WriteOnly));
  m3u.write(("#EXTM3U\n#EXTINF:60," + titles[0] + "\n" + files[0] + "\n" + leftOut.join(u'\n') + "\n").toUtf8());
  m3u.close();

  dialogs.shown.clear();
  EXPECT_EQ(Import(*form, *manager, list, QStringLiteral("Mixed")), QStringList{Entry(files[0], titles[0])});
  ASSERT_EQ(dialogs.shown.size(), 1) << qPrintable(dialogs.shown.join("\n"));
  const QString said = dialogs.shown.value(0);
  EXPECT_TRUE(said.contains(QLatin1String(
      "These entries are not audio files on this computer that this program plays and were left out:")))
      << qPrintable(said);
  for (const QString& entry : leftOut) EXPECT_TRUE(said.contains(entry)) << qPrintable(entry);
}

// Playlists other programs wrote, imported through "Import Playlist", come in as those
// programs mean them: a PLS as python's configparser writes it (keys in lower case, blanks
// around "=", the entries' lines out of the order of their numbers) as configparser reads it
// back and, written without the blanks, as the player's parser reads it; an M3U naming its
// entries by "file://localhost/" and "file:///" addresses, escaped as players write them,
// as the player reads it. Nothing is said: every entry comes in.
TEST_F(PlaylistFiles, OtherProgramsPlaylistsImportAsTheyMeanThem) {
  auto form = Open();
  TPlaylistManagerPlaylistFrame* manager = ShowPlaylists(*form);
  ASSERT_NE(manager, nullptr);
  dialogs.shown.clear();

  const int numbers[] = {3, 1, 12, 2, 5};
  const QStringList byNumber{Entry(files[1], titles[1]), Entry(files[3], titles[3]), Entry(files[0], titles[0]),
                             Entry(files[4], titles[4]), Entry(files[2], titles[2])};
  for (const bool blanks : {true, false}) {
    SCOPED_TRACE(blanks ? "blanks around =" : "no blanks");
    // Names absolute and relative; with the blanks, titles with blanks at their ends too.
    QStringList rows;
    for (int i = 0; i < 5; ++i)
      rows << QString::number(numbers[i]) << (i % 2 ? files[i] : QDir(lists).relativeFilePath(files[i]))
           << (blanks ? u' ' + titles[i] + u' ' : titles[i]);
    const QString file = lists + (blanks ? QStringLiteral("/spaced.pls") : QStringLiteral("/tight.pls"));
    const QStringList read = EntriesOf(peer::writePlsWithConfigParser(file, blanks, rows));
    ASSERT_EQ(read, byNumber);
    // The player's parser never finishes a file with blanks around "=": only the tight one.
    if (!blanks) {
      EXPECT_EQ(ReadByPlayer(file), read);
    }
    EXPECT_EQ(Import(*form, *manager, file, QFileInfo(file).completeBaseName()), read);
  }

  const QString m3u = lists + QStringLiteral("/addresses.m3u");
  const PeerResult written = runPython(R"(
import sys, urllib.parse
with open(sys.argv[1], 'w', encoding='utf-8') as f:
    f.write('#EXTM3U\n')
    rows = sys.argv[2:]
    for i, (path, title) in enumerate(zip(rows[0::2], rows[1::2])):
        f.write('#EXTINF:60,%s\n%s%s\n' % (title, ['file://', 'file://localhost', 'FILE://LocalHost'][i % 3],
                                          urllib.parse.quote(path)))
)",
                                       [&] {
                                         QStringList args{m3u};
                                         for (int i = 0; i < files.size(); ++i) args << files[i] << titles[i];
                                         return args;
                                       }());
  ASSERT_TRUE(written.ran && written.exitCode == 0) << written.err.toStdString();
  EXPECT_EQ(ReadByPlayer(m3u), Expected(true));
  EXPECT_EQ(Import(*form, *manager, m3u, QStringLiteral("Addresses")), Expected(true));
  EXPECT_TRUE(dialogs.shown.isEmpty()) << qPrintable(dialogs.shown.join("\n"));
}

// Both exports of the playlist manager title their entries as "Playlist Export Format" asks,
// from each file's tags, as a list's export does: "Export Selected Playlist" in each format
// and "Export Multiple Playlists". An entry whose file's tags give no title keeps the title
// it has. python's parsers and the player's parser read the titles back.
TEST_F(PlaylistFiles, BothExportsTitleEntriesByTheExportFormat) {
  // Titles by python3-mutagen (each file's name) and albums: an MP3 and the Ogg file (it had
  // tags of its own) with both, an MP2 with an empty album; the other files have no tags.
  TagTitlesAndAlbum({files[0], files[3]}, QStringLiteral("Älbum"));
  TagTitlesAndAlbum({files[4]}, QString());
  QStringList expected = Expected(true);
  for (const int i : {0, 3}) expected[i] = Entry(files[i], "Älbum - " + QFileInfo(files[i]).completeBaseName());
  expected[4] = Entry(files[4], QFileInfo(files[4]).completeBaseName());

  auto form = Open();
  TPlaylistManagerPlaylistFrame* manager = ShowPlaylists(*form);
  ASSERT_NE(manager, nullptr);
  const qint32 id = MakePlaylist(*form, QStringLiteral("Titled"));
  manager->RefreshList();
  form->GetStandardDataModule()->RegVantor->SetPlaylistExportInfoFormat(QStringLiteral("Album - ;Title"));
  dialogs.shown.clear();

  for (const char* type : {"M3U", "PLS", "BPL"}) {
    SCOPED_TRACE(type);
    const QString kind = QString::fromLatin1(type).toLower();
    const QString one = Export(*manager, id, QString::fromLatin1(type), false, true, lists, QStringLiteral("Titled"));
    const QString folder = home + QStringLiteral("/all ") + kind;
    ASSERT_TRUE(QDir().mkpath(folder));
    ExportMultiple(*manager, QString::fromLatin1(type), folder);
    for (const QString& file : {one, folder + QStringLiteral("/Titled.") + type}) {
      SCOPED_TRACE(file.toStdString());
      EXPECT_EQ(ReadByPython(kind, file), expected);
      if (kind != "bpl") {
        EXPECT_EQ(ReadByPlayer(file), expected);
      }
    }
  }
  EXPECT_TRUE(dialogs.shown.isEmpty()) << qPrintable(dialogs.shown.join("\n"));
}

}  // namespace

namespace {

// Tags the file argv[1] anew (its audio kept) with an ID3v2.4 tag of argv[2] user texts and
// then the title argv[3]: a title that stands past the frames a list reads.
const char* const kTitlePastFramesScript = R"(
import sys
def ss(n): return bytes([(n >> 21) & 0x7F, (n >> 14) & 0x7F, (n >> 7) & 0x7F, n & 0x7F])
def frame(fid, body): return fid + ss(len(body)) + b"\0\0" + body
path, count, title = sys.argv[1], int(sys.argv[2]), sys.argv[3]
data = open(path, "rb").read()
if data[:3] == b"ID3":
    data = data[10 + ((data[6] << 21) | (data[7] << 14) | (data[8] << 7) | data[9]):]
frames = b"".join(frame(b"TXXX", b"\3u%d\0v" % i) for i in range(count)) + frame(b"TIT2", b"\3" + title.encode())
open(path, "wb").write(b"ID3\x04\0\0" + ss(len(frames)) + frames + data)
)";

// A song whose title stands past the frames a list reads of its tag (the library and the
// editors read it), beside an ordinary one, exported as the user exports lists: "Export
// Playlist" of the folder explorer's list and of the playlist view's list, and the playlist
// manager's "Export Selected Playlist" and "Export Multiple Playlists". Every file written
// gives the song its title, as python's parser reads it.
TEST_F(PlaylistFiles, ATitlePastTheFramesAListReadsIsExported) {
  const QString folder = TaggingFolder(QStringLiteral("past"));
  const QStringList songs = CopiesIn(folder, kMp3, {QStringLiteral("ordinary.mp3"), QStringLiteral("past.mp3")});
  ASSERT_NO_FATAL_FAILURE(TagTitlesAndAlbum({songs[0]}, QStringLiteral("Album")));
  const PeerResult tagged = runPython(
      kTitlePastFramesScript, {songs[1], QString::number(TID32Object::MaxQuickFramesRead + 200), QStringLiteral("Past title")});
  ASSERT_TRUE(tagged.ran && tagged.exitCode == 0) << tagged.err.toStdString();
  ASSERT_EQ(MutagenText(songs[1], "TIT2"), QStringLiteral("Past title"));
  const QStringList expected{Entry(songs[0], QStringLiteral("ordinary")), Entry(songs[1], QStringLiteral("Past title"))};

  auto form = Open();
  form->show();
  form->GetStandardDataModule()->RegVantor->SetPlaylistExportInfoFormat(QStringLiteral("Title"));
  // "Export Playlist" of the list shown, every row of it, as M3U with its titles.
  const auto exportList = [&](const QString& Name) {
    Named<QAction>(*form->Commands, "actSelectAll")->trigger();
    WhenShown<TExportPLSToolBaseForm>([&](TExportPLSToolBaseForm& dialog) {
      dialog.TypeComboBox->setCurrentText(QStringLiteral("M3U"));
      dialog.RelativePathCheckBox->setChecked(false);
      dialog.ExtendedCheckBox->setChecked(true);
      dialog.SetFolder(lists);
      dialog.FilenameEdit->setText(Name);
      dialog.btnOK->click();
    });
    Named<QAction>(*form->Commands, "actExportPlaylist")->trigger();
    return lists + u'/' + Name + QStringLiteral(".M3U");
  };

  // The folder explorer lists the song without its title (the list's bound, which it tells).
  auto* explorer = dynamic_cast<TMainFormFolderView*>(form->View(ViewIndex::FolderExplorer));
  ASSERT_NE(explorer, nullptr);
  ASSERT_TRUE(explorer->TreeFrame()->BrowseTo(folder));
  TKZRContainer* files = form->GetContainer(ViewIndex::FolderExplorer);
  ASSERT_TRUE(QTest::qWaitFor([&] { return !files->IsBusy() && files->GetCount() == 2; }, kEventCeilingMs));
  ASSERT_EQ(files->FindItem(songs[1])->Data.Title, QString()) << "the list reads the title: nothing to look at";
  EXPECT_EQ(ReadByPython(QStringLiteral("m3u"), exportList(QStringLiteral("explorer"))), expected);

  // The playlist view on a stored playlist of both songs, and its manager's exports.
  TPlaylistManagerPlaylistFrame* manager = ShowPlaylists(*form);
  ASSERT_NE(manager, nullptr);
  TStandardDatabaseDataModule* standard = form->GetStandardDataModule();
  const qint32 id = standard->InsertPlaylist(QStringLiteral("Past"), QString(), QString());
  for (const QString& song : songs) standard->FindPlaylist(id)->Add(song, 8);
  ASSERT_TRUE(standard->SavePlaylist(id));
  manager->RefreshList();
  ASSERT_TRUE(manager->SelectPlaylistID(id));
  form->SelectPlaylist(id);
  ASSERT_EQ(form->GetActiveContainer()->GetCount(), 2);
  EXPECT_EQ(ReadByPython(QStringLiteral("m3u"), exportList(QStringLiteral("playlist view"))), expected);
  EXPECT_EQ(ReadByPython(QStringLiteral("m3u"), Export(*manager, id, QStringLiteral("M3U"), false, true, lists,
                                                       QStringLiteral("manager"))),
            expected);
  const QString all = home + QStringLiteral("/all");
  ASSERT_TRUE(QDir().mkpath(all));
  ExportMultiple(*manager, QStringLiteral("M3U"), all);
  EXPECT_EQ(ReadByPython(QStringLiteral("m3u"), all + QStringLiteral("/Past.M3U")), expected);
}

}  // namespace

namespace {

// The wait cursor of an export stays until its file is written, and is gone once the
// command is through: the playlist view's "Export Playlist" of every row and the manager's
// "Export Selected Playlist" (each reads the songs' tags for their titles, then writes).
TEST_F(PlaylistFiles, TheExportsWaitCursorLastsUntilTheFileIsWritten) {
  auto form = Open();
  form->show();
  TPlaylistManagerPlaylistFrame* manager = ShowPlaylists(*form);
  ASSERT_NE(manager, nullptr);
  const qint32 id = MakePlaylist(*form, QStringLiteral("Waited"));
  manager->RefreshList();
  ASSERT_TRUE(manager->SelectPlaylistID(id));
  form->SelectPlaylist(id);
  ASSERT_EQ(form->GetActiveContainer()->GetCount(), files.size());

  QStringList written;  // each file written, with the cursor shown then
  TPlaylistIOClass::Writing = [&written](const QString& File) {
    const QCursor* cursor = QGuiApplication::overrideCursor();
    written << QFileInfo(File).fileName() + (cursor && cursor->shape() == Qt::WaitCursor ? " waiting" : " idle");
  };
  const auto forget = qScopeGuard([] { TPlaylistIOClass::Writing = nullptr; });

  Named<QAction>(*form->Commands, "actSelectAll")->trigger();
  WhenShown<TExportPLSToolBaseForm>([&](TExportPLSToolBaseForm& dialog) {
    dialog.TypeComboBox->setCurrentText(QStringLiteral("M3U"));
    dialog.ExtendedCheckBox->setChecked(true);
    dialog.SetFolder(lists);
    dialog.FilenameEdit->setText(QStringLiteral("view"));
    dialog.btnOK->click();
  });
  Named<QAction>(*form->Commands, "actExportPlaylist")->trigger();
  EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr) << "the wait cursor outlives the command";
  Export(*manager, id, QStringLiteral("M3U"), false, true, lists, QStringLiteral("manager"));
  EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr) << "the wait cursor outlives the command";
  EXPECT_EQ(written, QStringList({QStringLiteral("view.M3U waiting"), QStringLiteral("manager.M3U waiting")}));
  EXPECT_TRUE(dialogs.shown.isEmpty()) << qPrintable(dialogs.shown.join("\n"));
}

}  // namespace
