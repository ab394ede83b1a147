// Saves in the real main window through names that are symbolic links, or chains of them
// (1, 2 and 5 links, each in a folder of its own, by relative or full paths): the quick tag
// editor's title save of an MPEG file (lame's, tagged by python3-mutagen with no padding,
// so the file is rewritten) and of an Ogg file (oggenc's) writes the file at the chain's
// end, which mutagen reads back; every link keeps its text. The word list's export through a
// chain writes its end; through links that loop or end nowhere it is refused with a message
// naming the cause, and nothing changes. When another program breaks a file's links, or the
// links of a folder on its path (a loop, a link that leads nowhere, a chain of 41 links),
// every editor says which of these it is, on a save and when the quick tag editor shows the
// row, and a file that is truly gone is still said to be no longer there. Saves through a link that
// another program changes meanwhile are refused or write the one file they read, never one
// file's audio into another (decoded by ffmpeg).
#include <gtest/gtest.h>

#include <QDialog>
#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonObject>
#include <QProcess>
#include <iostream>

#include "mainwindow/ActionDataModuleUnit.h"
#include "mainwindow/MainFormCommands.h"
#include "mainwindow/MainFormView.h"
#include "quick_tag_editor_window.h"
#include "support/event_wait.h"
#include "support/peer_process.h"
#include "support/ffmpeg_peer.h"
#include "support/file_bytes.h"
#include "support/link_chains.h"
#include "support/mutagen_peer.h"
#include "platform/dialogs.h"
#include "templates/WordReplacerToolBaseFormUnit.h"

namespace {

// Tags the MPEG file argv[1] with the title argv[2] in ID3v2.3 and no padding, the Ogg
// file with it as its TITLE comment.
const char* const kTagScript = R"(
import sys
from mutagen.id3 import ID3, TIT2, TPE1
from mutagen.oggvorbis import OggVorbis
path, title = sys.argv[1], sys.argv[2]
if path.endswith(".ogg"):
    f = OggVorbis(path)
    f["TITLE"] = title
    f.save()
else:
    t = ID3()
    t.add(TIT2(encoding=3, text=title))
    t.add(TPE1(encoding=3, text="Linked Artist"))
    t.save(path, v2_version=3, padding=lambda info: 0)
print("{}")
)";

class SaveThroughLinksInWindow : public QuickTagEditorWindow {
 protected:
  void SetUp() override {
    QuickTagEditorWindow::SetUp();
    root = TaggingFolder(QStringLiteral("Links"));
    folder = root + QStringLiteral("/Songs");
    ASSERT_TRUE(QDir().mkpath(folder));
  }

  // The title mutagen reads in the file: its ID3v2 TIT2, or its Ogg TITLE comment.
  static QString TitleOf(const QString& File) {
    if (File.endsWith(QLatin1String(".mp3"))) return MutagenText(File, "TIT2");
    const auto doc = peer::runMutagen(peer::oggCommentDumpScript, {File});
    const QJsonObject frames = doc ? doc->object().value("frames").toObject() : QJsonObject();
    return frames.value("TITLE").toObject().value("text").toArray().first().toString();
  }

  QString root;
};

TEST_F(SaveThroughLinksInWindow, ATitleSaveWritesTheFileAtTheEndOfTheChain) {
  struct Case {
    QString sample, ext;
    int links;
    bool relative;
    QString name, real;
  };
  std::vector<Case> cases;
  for (const auto& [sample, ext] : {std::pair{kMp3, QStringLiteral("mp3")}, std::pair{kOgg, QStringLiteral("ogg")}})
    for (const int links : {1, 2, 5})
      for (const bool relative : {true, false}) {
        const QString stem = QStringLiteral("%1 %2 links %3").arg(ext).arg(links).arg(relative ? "relative" : "full");
        cases.push_back({sample, ext, links, relative, stem + u'.' + ext,
                         root + QStringLiteral("/Store/") + stem + QStringLiteral("/real.") + ext});
      }
  for (const Case& c : cases) {
    ASSERT_TRUE(QDir().mkpath(QFileInfo(c.real).path()));
    ASSERT_TRUE(QFile::copy(c.sample, c.real));
    ASSERT_TRUE(QFile::setPermissions(c.real, QFile::ReadOwner | QFile::WriteOwner));
    ASSERT_TRUE(peer::runMutagen(kTagScript, {c.real, QStringLiteral("Old")}));
    ASSERT_NO_FATAL_FAILURE(makeLinkChain(folder + u'/' + c.name, root + QStringLiteral("/Hops/") + c.name, c.links,
                                          c.real, c.relative));
  }
  const auto before = treeRecord(root);
  ASSERT_NO_FATAL_FAILURE(OpenEditor());
  editor->actUseCapitalizer->setChecked(false);

  QStringList reals;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name.toStdString());
    ASSERT_NO_FATAL_FAILURE(ClickRow(c.name));
    ASSERT_EQ(title->currentText().toStdString(), "Old");
    const QString typed = QStringLiteral("A Title Long Enough Not To Fit Where The Old One Was");
    ASSERT_NO_FATAL_FAILURE(TypeTitle(typed));
    ASSERT_NO_FATAL_FAILURE(ClickPaneButton(editor->actButtonApply));
    EXPECT_TRUE(dialogs.shown.isEmpty()) << dialogs.shown.join("|").toStdString();
    EXPECT_EQ(TitleOf(c.real).toStdString(), typed.toStdString());
    EXPECT_FALSE(QFileInfo(c.real).isSymLink());
    reals << c.real.mid(root.size());
  }
  // Only the real files changed: every link keeps its text, no copy is left anywhere.
  QStringList changed = treeChanges(before, treeRecord(root));
  changed.sort();
  reals.sort();
  EXPECT_EQ(changed.join(u'|').toStdString(), reals.join(u'|').toStdString());
}

TEST_F(SaveThroughLinksInWindow, AWordListExportThroughLinksWritesTheEndOrIsRefused) {
  const QString lists = root + QStringLiteral("/Lists/");
  const QString real = root + QStringLiteral("/Store/words/real.txt");
  writeFile(real, "old");
  ASSERT_NO_FATAL_FAILURE(makeLinkChain(lists + "chain.txt", root + "/Hops/chain", 5, real, true));
  // words.txt -> Other/loop.txt -> words.txt, and a chain whose end is missing.
  ASSERT_NO_FATAL_FAILURE(makeLink(QStringLiteral("../Other/loop.txt"), lists + "words.txt"));
  ASSERT_NO_FATAL_FAILURE(makeLink(lists + "words.txt", root + QStringLiteral("/Other/loop.txt")));
  ASSERT_NO_FATAL_FAILURE(makeLinkChain(lists + "gone.txt", root + "/Hops/gone", 2, root + "/Store/words/gone.txt", false));
  const QString plain = home + QStringLiteral("/plain.txt");
  const auto before = treeRecord(root);

  form = Open();
  form->show();
  Settle();
  form->Commands->RunModal = [&](QDialog& d) {
    auto& words = dynamic_cast<TWordReplacerToolBaseForm&>(d);
    TWordReplacerToolBaseForm::AddRow(*words.WordListView, QStringLiteral("dj"), QStringLiteral("DJ"));
    for (const QString& target : {plain, lists + "chain.txt", lists + "words.txt", lists + "gone.txt"}) {
      dialogs.saveNames.push_back(target);
      words.actExportWordList->trigger();
    }
    return int(QDialog::Rejected);
  };
  Named<QAction>(*form, "actWordPrefs")->trigger();

  ASSERT_TRUE(readFileBytes(plain).contains("dj\nDJ\n")) << readFileBytes(plain).toStdString();
  EXPECT_EQ(readFileBytes(real).toStdString(), readFileBytes(plain).toStdString());
  ASSERT_EQ(dialogs.shown.size(), 2) << dialogs.shown.join("|").toStdString();
  EXPECT_TRUE(dialogs.shown[0].contains(lists + "words.txt") && dialogs.shown[0].contains("form a loop"))
      << dialogs.shown[0].toStdString();
  EXPECT_TRUE(dialogs.shown[1].contains(lists + "gone.txt") && dialogs.shown[1].contains("which does not exist"))
      << dialogs.shown[1].toStdString();
  EXPECT_EQ(treeChanges(before, treeRecord(root)).join(u'|').toStdString(), "/Store/words/real.txt");
}

// Files whose links another program breaks after the list has read them, each as a user
// meets it: its Name and Path, what the save must say of it, and Break, which does it.
struct BrokenLink {
  QString name;
  QString cause;  // empty: the file is gone, no link trouble
  std::function<void()> breakIt;
  QString path;
};

class BrokenLinksInWindow : public SaveThroughLinksInWindow {
 protected:
  // Files that read well now, each made to fail one way, named Prefix + 1..7 so that they
  // sort in this order: a chain of two links made a loop; a chain of two whose end is
  // deleted; a link replaced by a chain of 41 links to the same file; a plain file moved
  // away; then two files not in the explorer's folder but in folders reached through links:
  // the folder's link made a loop of two, and the folder a chain of two links leads to moved
  // away; last a link to a file in a folder whose link is made a loop.
  std::vector<BrokenLink> MakeFiles(const QString& Prefix) {
    std::vector<BrokenLink> files;
    const auto real = [&](const QString& stem) {
      const QString path = root + QStringLiteral("/Store/%1%2/real.mp3").arg(Prefix, stem);
      [&] { ASSERT_NO_FATAL_FAILURE(WriteTaggedSong(path, QStringLiteral("Old"))); }();
      return path;
    };
    const QString loop = folder + u'/' + Prefix + QStringLiteral("1 loop.mp3");
    const QStringList loopChain = makeLinkChain(loop, root + QStringLiteral("/Hops/") + Prefix + QStringLiteral("loop"),
                                                2, real(QStringLiteral("loop")), true);
    files.push_back({QFileInfo(loop).fileName(), QStringLiteral("its symbolic links form a loop"), [loop, loopChain] {
                       QFile::remove(loopChain[1]);
                       makeLink(loop, loopChain[1]);
                     },
                     loop});
    const QString dangling = folder + u'/' + Prefix + QStringLiteral("2 dangling.mp3");
    const QString danglingEnd = real(QStringLiteral("dangling"));
    makeLinkChain(dangling, root + QStringLiteral("/Hops/") + Prefix + QStringLiteral("dangling"), 2, danglingEnd, true);
    files.push_back({QFileInfo(dangling).fileName(),
                     QStringLiteral("its symbolic links lead to %1, which does not exist").arg(danglingEnd),
                     [danglingEnd] { QFile::remove(danglingEnd); }, dangling});
    const QString tooLong = folder + u'/' + Prefix + QStringLiteral("3 long.mp3");
    const QString longEnd = real(QStringLiteral("long"));
    makeLink(longEnd, tooLong);
    const QString built = root + QStringLiteral("/Build/") + Prefix + QStringLiteral("long.mp3");
    const QString hops = root + QStringLiteral("/Hops/") + Prefix + QStringLiteral("long41");
    files.push_back({QFileInfo(tooLong).fileName(),
                     QStringLiteral("its chain of 41 symbolic links is longer than the 40 the system follows"),
                     [tooLong, longEnd, built, hops] {
                       makeLinkChain(built, hops, 41, longEnd, false);
                       ASSERT_EQ(::rename(QFile::encodeName(built).constData(), QFile::encodeName(tooLong).constData()), 0);
                     },
                     tooLong});
    const QString gone = folder + u'/' + Prefix + QStringLiteral("4 gone.mp3");
    [&] { ASSERT_NO_FATAL_FAILURE(WriteTaggedSong(gone, QStringLiteral("Old"))); }();
    const QString away = home + u'/' + Prefix + QStringLiteral("gone away.mp3");
    files.push_back(
        {QFileInfo(gone).fileName(), QString(), [gone, away] { ASSERT_TRUE(QFile::rename(gone, away)); }, gone});

    const QString albums = root + QStringLiteral("/Albums/");
    const QString loopFolder = albums + Prefix + QStringLiteral("loop");
    const QString loopStore = root + QStringLiteral("/Store/") + Prefix + QStringLiteral("album loop");
    const QString inLoop = Prefix + QStringLiteral("5 folder loop.mp3");
    [&] { ASSERT_NO_FATAL_FAILURE(WriteTaggedSong(loopStore + u'/' + inLoop, QStringLiteral("Old"))); }();
    makeLink(loopStore, loopFolder);
    // The folder's link made a loop of two (link -> link2 -> link), the first renamed over the
    // old link as a program does.
    const auto loopOf = [](const QString& link) {
      return [link] {
        makeLink(QFileInfo(link).fileName(), link + QStringLiteral("2"));
        makeLink(QFileInfo(link).fileName() + QStringLiteral("2"), link + QStringLiteral(".new"));
        ASSERT_EQ(::rename(QFile::encodeName(link + QStringLiteral(".new")).constData(), QFile::encodeName(link).constData()),
                  0);
      };
    };
    files.push_back({inLoop,
                     QStringLiteral("its path passes through the folder %1, whose symbolic links form a loop").arg(loopFolder),
                     loopOf(loopFolder), loopFolder + u'/' + inLoop});

    const QString nowhereFolder = albums + Prefix + QStringLiteral("nowhere");
    const QString nowhereStore = root + QStringLiteral("/Store/") + Prefix + QStringLiteral("album nowhere");
    const QString inNowhere = Prefix + QStringLiteral("6 folder nowhere.mp3");
    [&] { ASSERT_NO_FATAL_FAILURE(WriteTaggedSong(nowhereStore + u'/' + inNowhere, QStringLiteral("Old"))); }();
    makeLinkChain(nowhereFolder, root + QStringLiteral("/Hops/") + Prefix + QStringLiteral("nowhere"), 2, nowhereStore,
                  true);
    const QString movedAway = home + u'/' + Prefix + QStringLiteral("album moved away");
    files.push_back({inNowhere,
                     QStringLiteral("its path passes through the folder %1, whose symbolic links lead to %2, which "
                                    "does not exist")
                         .arg(nowhereFolder, nowhereStore),
                     [nowhereStore, movedAway] { ASSERT_TRUE(QDir().rename(nowhereStore, movedAway)); },
                     nowhereFolder + u'/' + inNowhere});

    // A link in the explorer's folder to a file in a folder reached through a link, which is
    // made a loop.
    const QString intoFolder = albums + Prefix + QStringLiteral("into");
    const QString intoStore = root + QStringLiteral("/Store/") + Prefix + QStringLiteral("album into");
    [&] { ASSERT_NO_FATAL_FAILURE(WriteTaggedSong(intoStore + QStringLiteral("/real.mp3"), QStringLiteral("Old"))); }();
    makeLink(intoStore, intoFolder);
    const QString into = folder + u'/' + Prefix + QStringLiteral("7 into folder loop.mp3");
    makeLink(intoFolder + QStringLiteral("/real.mp3"), into);
    files.push_back({QFileInfo(into).fileName(),
                     QStringLiteral("its symbolic link leads to %1/real.mp3, whose path passes through the folder %1, "
                                    "whose symbolic links form a loop")
                         .arg(intoFolder),
                     loopOf(intoFolder), into});
    return files;
  }

  // A title typed into the file the quick tag editor shows, its links broken, then applied:
  // nothing is applied, and the apply says what is the matter with the file.
  void BreakAndApply(const BrokenLink& f) {
    ASSERT_NO_FATAL_FAILURE(TypeTitle(QStringLiteral("Never Written")));
    dialogs.shown.clear();
    ASSERT_NO_FATAL_FAILURE(f.breakIt());
    editor->actButtonApply->trigger();
    const QString expected =
        f.cause.isEmpty()
            ? QStringLiteral("The changes were not written: the file\r\r%1\r\ris no longer there (it was moved, "
                             "renamed or deleted).")
                  .arg(f.path)
            : UnreachableText(f, true);
    EXPECT_EQ(dialogs.shown.join(u'|').toStdString(), expected.toStdString());
    EXPECT_FALSE(editor->Applied());
  }

  // The quick tag editor's text for a file that cannot be reached: said on a save (Saving)
  // or when its row is chosen.
  static QString UnreachableText(const BrokenLink& f, bool Saving) {
    return QStringLiteral("%1\r\r%2\r\rcannot be reached: %3.")
        .arg(Saving ? QStringLiteral("The changes were not written: the file") : QStringLiteral("The file"), f.path,
             f.cause);
  }
};

// The quick tag editor: a title typed into a file of the explorer's folder that read well,
// its links broken just before the apply (before the folder's watch has told the window): the
// apply writes nothing and says what is the matter with the file.
TEST_F(BrokenLinksInWindow, TheQuickTagEditorSaysWhatIsWrongWithTheLinks) {
  const std::vector<BrokenLink> files = MakeFiles(QStringLiteral("qte "));
  ASSERT_FALSE(HasFailure());
  ASSERT_NO_FATAL_FAILURE(OpenEditor());
  editor->actUseCapitalizer->setChecked(false);
  for (const BrokenLink& f : files) {
    if (QFileInfo(f.path).path() != folder) continue;  // listed by the playlist's test below
    SCOPED_TRACE(f.name.toStdString());
    ASSERT_NO_FATAL_FAILURE(ClickRow(f.name));
    ASSERT_EQ(title->currentText().toStdString(), "Old");
    ASSERT_NO_FATAL_FAILURE(BreakAndApply(f));
    Settle();
  }
}

// The quick tag editor beside a playlist, whose rows may lie in any folder: a file whose links
// (its own, or its folder's) break just before the apply is not written and the apply says
// why; a row whose links broke before it is chosen shows its name, no fields, and the same
// cause, never "No file selected".
TEST_F(BrokenLinksInWindow, TheQuickTagEditorOfAPlaylistSaysWhatIsWrongWithTheLinksOnSaveAndOnLoad) {
  const std::vector<BrokenLink> saved = MakeFiles(QStringLiteral("save "));
  const std::vector<BrokenLink> chosen = MakeFiles(QStringLiteral("load "));
  ASSERT_FALSE(HasFailure());
  const QString fine = folder + QStringLiteral("/fine.mp3");
  ASSERT_NO_FATAL_FAILURE(WriteTaggedSong(fine, QStringLiteral("Old")));
  QStringList names;
  for (const auto* files : {&saved, &chosen})
    for (const BrokenLink& f : *files) names << f.path;
  form = Open();
  form->show();
  Settle();
  TPlaylistViewBaseFrame* view = OpenPlaylistViewWith(*form, names + QStringList{fine});
  ASSERT_NE(view, nullptr);
  Named<QAction>(*view, "actQuickTagEditor")->trigger();
  Settle();
  QApplication::setActiveWindow(form.get());
  ASSERT_TRUE(QTest::qWaitForWindowActive(form.get(), kEventCeilingMs));
  TKZRContainer* playlist = form->GetActiveContainer();
  ASSERT_EQ(playlist->GetCount(), names.size() + 1);
  editor = form->GetQuickTagEditorFrame();
  ASSERT_TRUE(editor->isVisible());
  editor->actUseCapitalizer->setChecked(false);
  title = Named<TKZRComboBoxEx>(*editor, "TitleComboBox");
  auto* label = Named<QLabel>(*editor, "FilenameLabel");
  const auto choose = [&](const QString& name) {
    const int row = RowOf(*playlist, name);
    ASSERT_GE(row, 0) << name.toStdString();
    MainWindow::ClickRow(*playlist, row);
    Settle();
  };

  for (const BrokenLink& f : saved) {
    SCOPED_TRACE(f.name.toStdString());
    ASSERT_NO_FATAL_FAILURE(choose(f.name));
    ASSERT_EQ(editor->GetFileName().toStdString(), f.path.toStdString());
    ASSERT_EQ(title->currentText().toStdString(), "Old");
    ASSERT_NO_FATAL_FAILURE(BreakAndApply(f));
  }

  for (const BrokenLink& f : chosen) {
    if (f.cause.isEmpty()) continue;  // a file that is gone: nothing of it to show
    SCOPED_TRACE(f.name.toStdString());
    ASSERT_NO_FATAL_FAILURE(choose(QFileInfo(fine).fileName()));
    ASSERT_TRUE(editor->Loaded());
    ASSERT_NO_FATAL_FAILURE(f.breakIt());
    dialogs.shown.clear();
    ASSERT_NO_FATAL_FAILURE(choose(f.name));
    EXPECT_EQ(dialogs.shown.join(u'|').toStdString(), UnreachableText(f, false).toStdString());
    EXPECT_EQ(label->text().toStdString(), f.name.toStdString());
    EXPECT_EQ(editor->GetFileName().toStdString(), f.path.toStdString());
    EXPECT_FALSE(editor->Loaded());
    EXPECT_TRUE(title->currentText().isEmpty());
    EXPECT_FALSE(title->cEnabled());
    // Said once while the row stays shown: read again, it stays as it is, without a word.
    dialogs.shown.clear();
    editor->actRevert->trigger();
    EXPECT_TRUE(dialogs.shown.isEmpty()) << dialogs.shown.join(u'|').toStdString();
    EXPECT_EQ(label->text().toStdString(), f.name.toStdString());
  }
}

// The editors and tools that take the selection (the advanced and dynamic tag editors, a tag
// command, Add To Default Playlist), on a playlist's rows whose links broke since they were
// read, beside a file that reads well: each takes that file and says, for each other file,
// what is the matter with it.
TEST_F(BrokenLinksInWindow, EveryEditorOfTheSelectionSaysWhatIsWrongWithTheLinks) {
  const std::vector<BrokenLink> broken = MakeFiles(QStringLiteral("walk "));
  ASSERT_FALSE(HasFailure());
  const QString fine = folder + QStringLiteral("/walk 8 fine.mp3");
  ASSERT_NO_FATAL_FAILURE(WriteTaggedSong(fine, QStringLiteral("Old")));
  QStringList names;
  for (const BrokenLink& f : broken) names << f.path;
  const int count = int(broken.size()) + 1;
  form = Open();
  form->show();
  Settle();
  ASSERT_NE(OpenPlaylistViewWith(*form, names + QStringList{fine}), nullptr);
  TKZRContainer* playlist = form->GetActiveContainer();
  ASSERT_EQ(playlist->GetCount(), count);
  for (const BrokenLink& f : broken) ASSERT_NO_FATAL_FAILURE(f.breakIt());

  QStringList gone, unreachable;
  for (const BrokenLink& f : broken)
    if (f.cause.isEmpty()) gone << f.path;
    else unreachable << QStringLiteral("%1 (%2)").arg(f.path, f.cause);
  const QString report =
      QStringLiteral("One or more files in the selection\r\nwere unavailable at the moment.\r\r"
                     "%1 of %2 selected files was not found:\r")
          .arg(gone.size())
          .arg(count) +
      gone.join(u'\r') +
      QStringLiteral("\r\r%1 of %2 selected files could not be reached through their symbolic links:\r")
          .arg(unreachable.size())
          .arg(count) +
      unreachable.join(u'\r');

  form->ActionDataModule->RunModal = [&](QDialog&) { return int(QDialog::Rejected); };
  const struct {
    const char* command;
    QObject* owner;
  } commands[] = {
      {"actATE", form->ActionDataModule},
      {"actDTEWizard", form->ActionDataModule},
      {"actClearID31", form->Commands},
      {"actAddToDefaultPlaylist", form->ActionDataModule},
  };
  for (const auto& c : commands) {
    SCOPED_TRACE(c.command);
    Named<QAction>(*form->Commands, "actSelectAll")->trigger();
    ASSERT_EQ(playlist->GetSelectedCount(), count);
    dialogs.shown.clear();
    Named<QAction>(*c.owner, c.command)->trigger();
    QCoreApplication::processEvents();
    EXPECT_EQ(dialogs.shown.join(u'|').toStdString(), report.toStdString());
  }
}

// Renames a new link over argv[1], naming argv[2] and argv[3] in turn, until the file
// argv[4] exists: a few hundred times as fast as it can, then not for a while (saves that
// fall into the lull find their file as it was), and so on; argv[5] is made once it runs.
// Prints how often it renamed.
const char* const kFlipScript = R"(
import os, sys, time
mid, a, b, stop, running = sys.argv[1:6]
new, flips = mid + ".new", 0
open(running, "w").close()
while not os.path.exists(stop):
    for _ in range(300):
        if os.path.lexists(new):
            os.remove(new)
        os.symlink((a, b)[flips % 2], new)
        os.rename(new, mid)
        flips += 1
    time.sleep(0.03)
print(flips)
)";

// Tags each file (argv: path, artist, ...) with the title "Start" and its own artist: ID3v2.3
// with no padding for an MPEG file, comments for an Ogg file.
const char* const kArtistScript = R"(
import sys
from mutagen.id3 import ID3, TIT2, TPE1
from mutagen.oggvorbis import OggVorbis
for path, artist in zip(sys.argv[1::2], sys.argv[2::2]):
    if path.endswith(".ogg"):
        f = OggVorbis(path)
        f["TITLE"], f["ARTIST"] = "Start", artist
        f.save()
    else:
        t = ID3()
        t.add(TIT2(encoding=3, text="Start"))
        t.add(TPE1(encoding=3, text=artist))
        t.save(path, v2_version=3, padding=lambda info: 0)
print("{}")
)";

// The artist mutagen reads in the file: its ID3v2 TPE1, or its Ogg ARTIST comment.
QString ArtistOf(const QString& File) {
  if (File.endsWith(QLatin1String(".ogg"))) {
    const auto doc = peer::runMutagen(peer::oggCommentDumpScript, {File});
    const QJsonObject frames = doc ? doc->object().value("frames").toObject() : QJsonObject();
    return frames.value("ARTIST").toObject().value("text").toArray().first().toString();
  }
  const auto doc = peer::runMutagen(peer::frameDumpScript, {File});
  const QJsonObject frames = doc ? doc->object().value("frames").toObject() : QJsonObject();
  return frames.value("TPE1").toObject().value("text").toArray().first().toString();
}

// `song -> ../Hops/mid -> real` while another program renames a new middle link, naming
// `real` and `alt` in turn, over the old one as fast as it can; the quick tag editor saves
// a title through `song` hundreds of times, as the user does (the file shown again, the
// title typed, Apply), each save rewriting the whole file (the title's length swings past
// the padding both ways) with the ID3v1 tag written after it. A save may be refused, but
// never mixes two files: afterwards each file decodes to its own audio and keeps its own
// artist, and saves of both kinds went through.
TEST_F(SaveThroughLinksInWindow, SavesThroughALinkAnotherProgramChangesNeverMixTwoFiles) {
  struct Kind {
    QString ext, realSample, altSample;
    int saves;
  };
  // The other MPEG file: a tone of another pitch, as ffmpeg encodes it.
  const QString otherTone = home + QStringLiteral("/880.mp3");
  const PeerResult encoded = runProgram(
      QStringLiteral("/usr/bin/ffmpeg"), {"-v", "error", "-nostdin", "-f", "lavfi", "-i", "sine=frequency=880:duration=0.5",
                                          "-ac", "2", "-ar", "44100", "-codec:a", "libmp3lame", "-b:a", "128k",
                                          "-write_xing", "0", "-id3v2_version", "0", "-map_metadata", "-1", otherTone});
  ASSERT_TRUE(encoded.ran && encoded.exitCode == 0) << "ffmpeg (Debian package ffmpeg): " << encoded.err.toStdString();
  const Kind kinds[] = {
      {QStringLiteral("mp3"), kMp3, otherTone, 300},
      {QStringLiteral("ogg"), kOgg, QStringLiteral(VANTOR_TEST_DATA "/streams/vorbis_mono22.ogg"), 200},
  };
  const QString store = root + QStringLiteral("/Store/"), hops = root + QStringLiteral("/Hops/");
  for (const Kind& k : kinds) {
    const QString real = store + QStringLiteral("real.") + k.ext, alt = store + QStringLiteral("alt.") + k.ext;
    for (const auto& [sample, file] : {std::pair{k.realSample, real}, std::pair{k.altSample, alt}}) {
      ASSERT_TRUE(QDir().mkpath(store));
      ASSERT_TRUE(QFile::copy(sample, file));
      ASSERT_TRUE(QFile::setPermissions(file, QFile::ReadOwner | QFile::WriteOwner));
    }
    ASSERT_TRUE(peer::runMutagen(kArtistScript, {real, QStringLiteral("Real"), alt, QStringLiteral("Alt")}));
    ASSERT_NO_FATAL_FAILURE(makeLink(QStringLiteral("../Store/real.") + k.ext, hops + QStringLiteral("mid.") + k.ext));
    ASSERT_NO_FATAL_FAILURE(
        makeLink(QStringLiteral("../Hops/mid.") + k.ext, folder + QStringLiteral("/song.") + k.ext));
  }
  ASSERT_NO_FATAL_FAILURE(OpenEditor());
  editor->actUseCapitalizer->setChecked(false);

  for (const Kind& k : kinds) {
    SCOPED_TRACE(k.ext.toStdString());
    const QString real = store + QStringLiteral("real.") + k.ext, alt = store + QStringLiteral("alt.") + k.ext;
    const auto realAudio = peer::decodeWithFfmpeg(real, 60), altAudio = peer::decodeWithFfmpeg(alt, 60);
    ASSERT_TRUE(realAudio && altAudio);
    ASSERT_FALSE(*realAudio == *altAudio);
    ASSERT_NO_FATAL_FAILURE(ClickRow(QStringLiteral("song.") + k.ext));

    const QString stop = root + QStringLiteral("/stop.") + k.ext, running = root + QStringLiteral("/running.") + k.ext;
    QProcess flipper;
    flipper.start(QStringLiteral("/usr/bin/python3"),
                  {QStringLiteral("-c"), QString::fromLatin1(kFlipScript), hops + QStringLiteral("mid.") + k.ext,
                   QStringLiteral("../Store/real.") + k.ext, QStringLiteral("../Store/alt.") + k.ext, stop, running});
    ASSERT_TRUE(QTest::qWaitFor([&] { return QFile::exists(running); }, kEventCeilingMs))
        << "python3 did not start: " << flipper.readAllStandardError().toStdString();
    int written = 0;
    dialogs.shown.clear();
    for (int i = 0; i < k.saves; ++i) {
      editor->actRevert->trigger();
      if (!editor->Loaded()) continue;
      title->ChangeText(i % 2 ? QString(3000, u'L') : QStringLiteral("Short %1").arg(i));
      editor->actButtonApply->trigger();
      written += editor->Applied() ? 1 : 0;
    }
    writeFile(stop, "");
    EXPECT_TRUE(flipper.waitForFinished(kEventCeilingMs));
    const int flips = flipper.readAllStandardOutput().trimmed().toInt();
    EXPECT_GT(flips, k.saves) << "the link did not change during the saves";
    EXPECT_GT(written, 0) << dialogs.shown.mid(0, 3).join("|").toStdString();

    EXPECT_TRUE(peer::decodeWithFfmpeg(real, 60) == realAudio) << "real." << k.ext.toStdString() << " holds other audio";
    EXPECT_TRUE(peer::decodeWithFfmpeg(alt, 60) == altAudio) << "alt." << k.ext.toStdString() << " holds other audio";
    EXPECT_EQ(ArtistOf(real), QStringLiteral("Real"));
    EXPECT_EQ(ArtistOf(alt), QStringLiteral("Alt"));
    std::cout << k.ext.toStdString() << ": " << written << " of " << k.saves << " saves went through, " << flips
              << " flips\n";
  }
}

}  // namespace
