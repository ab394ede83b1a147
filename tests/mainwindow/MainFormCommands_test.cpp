// The main window's tag and file commands, run headless on real files in a scanned folder
// list; python3-mutagen reads back what they wrote.
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QTreeWidget>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFileSystemModel>
#include <QJsonArray>
#include <QJsonObject>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTreeView>
#include <QTreeWidget>
#include <QComboBox>
#include <QRadioButton>
#include <QRegularExpression>
#include <QScopeGuard>
#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>

#include "controls/KZRFolderDialog.h"
#include "mainwindow/FilePropertiesDialog.h"
#include "playback/ExportPlaylistDialog.h"
#include "core/GeneralDataModule.h"
#include "mainwindow/PreferencesToolBaseFormUnit.h"
#include "mainwindow/SelectColumnsToolBaseFormUnit.h"
#include "explorer/QuickTagEditorFrame.h"
#include "explorer/SwitchTagsToolBaseFormUnit.h"
#include "explorer/TagSyncToolBaseFormUnit.h"
#include "explorer/WipeTagsToolbaseFormUnit.h"
#include "templates/WordReplacerToolBaseFormUnit.h"
#include "tags/CapitalizerUnit.h"
#include "tags/MP3Object.h"
#include "templates/MixTaggerToolBaseFormUnit.h"
#include "mainwindow/MainFormCommands.h"
#include "mainwindow/PathChangeFollowers.h"
#include "core/ProgressFormUnitEx.h"
#include "core/KZRColumns.h"
#include "explorer/ExportTagsToolBaseFormUnit.h"
#include "explorer/FilenameChangerToolBaseFormUnit.h"
#include "explorer/ImportTagsToolBaseFormUnit.h"
#include "explorer/KZRMP3Container.h"
#include "core/list_fixture.h"
#include "library/KZRDBEContainer.h"
#include "library/RemapPathToolBaseFormUnit.h"
#include "core/library_fixture.h"
#include "playlists/KZRPLSContainer.h"
#include "playback/PlaylistClassUnit.h"
#include "platform/registry.h"
#include "core/standard_database_fixture.h"
#include "platform/kept_attributes.h"
#include "support/fake_main_form.h"
#include "support/file_attributes.h"
#include "support/file_bytes.h"
#include "support/mutagen_peer.h"
#include "support/qstring_print.h"
#include "support/read_only.h"

namespace {

// The untagged source of the MPEG fixtures. Tests compare against its exact bytes, either to show
// that a file was left alone or that removing its tags gave back the bare audio, so the stream
// itself must carry no tag.
const QString kStream = QStringLiteral(VANTOR_TEST_DATA "/streams/cbr_mpeg1_l3.mp3");
const QString kOggStream = QStringLiteral(VANTOR_TEST_DATA "/streams/vorbis_q0.ogg");

// Gives an MPEG file an ID3v2.3 tag, an ID3v1 tag and a Lyrics3 v2.00 tag between the
// audio and the ID3v1 tag; an Ogg Vorbis file gets comments, one of them none of ours.
const char* foreignTagsScript = R"(
import sys, json
path, kind = sys.argv[1], sys.argv[2]
if kind == "ogg":
    from mutagen.oggvorbis import OggVorbis
    f = OggVorbis(path)
    f["ARTIST"] = "Ogg Artist"
    f["TITLE"] = "Ogg Title"
    f["REPLAYGAIN_TRACK_GAIN"] = "-3.2 dB"
    f.save()
else:
    from mutagen.id3 import ID3, TIT2, TPE1, TALB, TXXX
    t = ID3()
    t.add(TIT2(encoding=0, text="Song Title"))
    t.add(TPE1(encoding=0, text="Song Artist"))
    t.add(TALB(encoding=0, text="Song Album"))
    t.add(TXXX(encoding=0, desc="Other", text="kept"))
    t.save(path, v1=2, v2_version=3)
    if kind == "full":
        data = open(path, "rb").read()
        fields = b"IND0000210" + b"LYR00005hello"
        block = b"LYRICSBEGIN" + fields
        lyrics = block + b"%06d" % len(block) + b"LYRICS200"
        open(path, "wb").write(data[:-128] + lyrics + data[-128:])
print("{}")
)";

// Returns an empty object when the Python script fails. A frame check on that result then fails on
// an empty text instead of crashing the test run.
QJsonObject id3Frames(const QString& file) {
  const auto doc = peer::runMutagen(peer::frameDumpScript, {file});
  return doc ? doc->object().value("frames").toObject() : QJsonObject();
}

// A missing key passes through each step as an empty value and ends as an empty string, so callers
// can compare the text without first asking whether the frame exists.
QString firstFrameText(const QJsonObject& frames, const QString& key) {
  return frames.value(key).toObject().value("text").toArray().first().toString();
}

struct TagBytes {
  bool v2, v1, lyrics3;
};

// Looks at the raw bytes instead of asking the program's own tag reader, so an error shared by its
// reader and writer can't hide here. The size test matters because right(128) of a shorter file is
// the whole file, and a leading "TAG" there would pass for an ID3v1 block.
TagBytes tagsIn(const QString& file) {
  const QByteArray b = readFileBytes(file);
  const bool v1 = b.size() >= 128 && b.right(128).startsWith("TAG");
  return {b.startsWith("ID3"), v1, b.contains("LYRICS200")};
}

// The main form the commands under test talk to. Its getters hand out the pointers a test has
// stored, its overrides record what a command did to the window, and PathsChanged passes renames
// on to whichever parts the test has set up.
class CommandsMainForm : public FakeMainForm {
 public:
  // Not owned. The list behind it has to live for as long as commands are triggered, which is why
  // a test with a local list sets this back to null at its end.
  TKZRContainer* container = nullptr;
  TGeneralDataModule* general = nullptr;
  int viewKind = ViewKind::FolderExplorer;
  QString temporaryFolder;
  int notificationsOff = 0;  // > 0 while shell notifications are ignored
  int refreshes = 0;
  // Called from inside a running command, which lets a test look at the progress window while it
  // is still visible. The hooks capture test locals by reference, so one may only run while those
  // locals exist.
  std::function<void()> onProcessMessages;

  TKZRContainer* GetActiveContainer() override { return container; }
  TGeneralDataModule* GetGeneralDataModule() override { return general; }
  int GetActiveViewKind() override { return viewKind; }
  QString GetTemporaryFolder() override { return temporaryFolder; }
  TQuickTagEditorFrame* quickTagEditor = nullptr;
  TVantorDataModule* library = nullptr;
  TCapitalizerObject* capitalizer = nullptr;
  TCapitalizerObject* GetCapitalizer() override { return capitalizer; }
  TVantorDataModule* GetVantorDataModule() override { return library; }
  TQuickTagEditorFrame* GetQuickTagEditorFrame() override { return quickTagEditor; }
  QStringList activities;  // what status panel 1 said, in order
  // An empty text is recorded as well. A command that announces its work and then clears the panel
  // therefore leaves two entries, such as "Deleting tags..." followed by "".
  void SetStatusText(const QString& Text, int Panel) override {
    if (Panel == 1) activities << Text;
  }
  // A count and not a flag, so that an unbalanced pair shows up: tests expect 1 while the folder
  // dialog is open and 0 once the command has returned.
  void DisableShellNotifications() override { ++notificationsOff; }
  void EnableShellNotifications() override { --notificationsOff; }
  // The count goes up even without a list, so a test can take the value before a command and ask
  // for exactly one more afterwards.
  bool RefreshActiveView() override {
    ++refreshes;
    if (container) container->RefreshSelected();
    return true;
  }
  // The base form's part runs first, and the hook sees the state it leaves.
  void ProcessMessages() override {
    FakeMainForm::ProcessMessages();
    if (onProcessMessages) onProcessMessages();
  }
  // As the main window: the editor, the list, the playlists and the library follow.
  void PathsChanged(const TPathChanges& Changes) override {
    // The targets are gathered anew on each call from the members as they are at that moment. A
    // test may therefore set the library, the editor or the standard module after SetUp and still
    // have path changes reach them.
    TPathChangeTargets targets;
    targets.Editor = quickTagEditor;
    targets.Lists = {container};
    targets.Standard = standardDataModule;
    targets.Library = library;
    FollowPathChanges(targets, Changes);
  }
};

class MainFormCommands : public StandardDatabase {
 protected:
  // Declared first and so destroyed last: the folder with all fixture files goes only after the
  // list and the main form are gone. Temporary, cache and recycle paths all lie inside it.
  QTemporaryDir dir;
  CommandsMainForm main;
  TGeneralDataModule general{&main};
  TMainFormCommands* commands = nullptr;
  std::unique_ptr<TKZRMP3Container> list;

  // The base class comes first because the registry values below are written through what it sets
  // up. The recycle path leads to at("recycle"), where the delete test looks for its files, and
  // the cache path to at("cache"), which tempFiles() searches for leftovers.
  void SetUp() override {
    StandardDatabase::SetUp();
    importShippedSettings();
    // A fatal failure in SetUp makes GoogleTest skip the test body, so without mutagen no test
    // goes on with commands still null.
    ASSERT_TRUE(peer::haveMutagen()) << "python3-mutagen is needed (scripts/setup.sh installs it)";
    main.general = &general;
    main.temporaryFolder = dir.path() + "/tmp/";
    QDir().mkpath(main.temporaryFolder);
    ASSERT_TRUE(reg.setValue(Key("Preferences\\Cache"), "Path", platform::RegValue::string(dir.path() + "/cache/")));
    ASSERT_TRUE(reg.setValue(Key("Preferences\\Paths"), "Recycle Bin",
                             platform::RegValue::string(dir.path() + "/recycle/")));
    commands = new TMainFormCommands(&main, &main);
    // No tool dialog of these tests should come up unasked.
    commands->RunModal = [](QDialog&) { return int(QDialog::Rejected); };
  }

  QString at(const QString& relative) const { return dir.path() + "/" + relative; }

  // A tagged copy of a stream; kind "full" (ID3v2, ID3v1, Lyrics3), "id3" or "ogg".
  QString fixture(const QString& relative, const QString& kind) {
    // QFile::copy refuses to overwrite, so a test must use each relative name once. Tests that
    // loop over commands put every case into a folder of its own for this reason.
    const QString target = at(relative);
    // QFile::copy does not create missing folders, and callers pass names such as "custom/a.mp3".
    QDir().mkpath(QFileInfo(target).path());
    EXPECT_TRUE(QFile::copy(kind == "ogg" ? kOggStream : kStream, target));
    // The copy inherits the permissions of the source file, which may be read-only in a
    // checked-out tree. The owner needs write access here for mutagen and for the commands.
    QFile::setPermissions(target, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup | QFile::ReadOther);
    // Besides the kinds named above there is "plain", which skips the script and stays byte for
    // byte equal to the stream. Both "id3" and "full" get ID3v2 and ID3v1, and only "full" gets
    // the Lyrics3 block.
    if (kind != "plain") {
      EXPECT_TRUE(peer::runMutagen(foreignTagsScript, {target, kind}));
    }
    return target;
  }

  // Scans Folder into the list and selects the files named.
  void scan(const QString& folder, const QStringList& selected) {
    // A second scan in the same test destroys the previous list, and with it any node or row taken
    // from there. main.container is moved to the new list at the end, when it is filled and has
    // its selection.
    list = std::make_unique<TKZRMP3Container>(nullptr, nullptr, TKZRContainer::ExplorerViewKey(), false, false);
    list->CancelPollInterval = 0;
    // LoadFolder returns false when the scan went through. A fatal assertion here leaves only this
    // helper, not the calling test, which would then carry on with a half-built list.
    ASSERT_FALSE(list->LoadFolder(at(folder)));
    list->FillList();
    list->SelectWhere([&](const TKZRNodeData& d) { return selected.contains(d.FileName); });
    // Guards the tests against a selection that silently came up short: a misspelt name, or a file
    // the scan did not take in, would otherwise make "nothing changed" checks pass for the wrong
    // reason.
    ASSERT_EQ(list->GetSelectedCount(), selected.size());
    main.container = list.get();
  }

  // Looks the action up by object name below the main form, so these names are part of what the
  // tests fix. It uses EXPECT because GoogleTest's fatal ASSERT macros can't be used in a function
  // that returns a value.
  QAction* action(const char* name) {
    auto* a = main.findChild<QAction*>(name);
    EXPECT_NE(a, nullptr) << name;
    return a;
  }

  QStringList rows() const { return column(*list, [](const TKZRNodeData& d) { return d.FullPath(); }); }

  // The folder dialog picks Folder (an empty one cancels) and records the marks it saw.
  struct Pick {
    QString folder;
    // Counts how often the dialog came up, so a test can tell a command that asked once from one
    // that didn't ask at all.
    int seen = 0;
    bool busy = false;
    int notificationsOff = 0;
  };
  // The handler keeps a reference to pick, which therefore has to outlive the connection. A test
  // that makes a new Pick in each pass of a loop must disconnect at the end of the pass.
  void pickFolders(Pick& pick) {
    QObject::connect(commands->KZRFolderDialog, &TKZRFolderDialog::OnInitialized, commands,
                     [this, &pick](TKZRFolderDialog*, QDialog* window) {
                       ++pick.seen;
                       // Both marks are taken before the dialog is answered, because the answer
                       // ends it and the command goes on to restore the busy state and the
                       // notifications.
                       pick.busy = list->IsBusy();
                       pick.notificationsOff = main.notificationsOff;
                       auto* tree = window->findChild<QTreeView*>("FolderTree");
                       auto* model = tree ? qobject_cast<QFileSystemModel*>(tree->model()) : nullptr;
                       // Cancels as well when the tree or its model can't be found, so the modal
                       // dialog still ends and the test run does not hang waiting for a user.
                       if (pick.folder.isEmpty() || !model) return window->reject();
                       // The folder is made current before the click, since OK works with what the
                       // tree shows as current at that time.
                       tree->setCurrentIndex(model->index(pick.folder));
                       window->findChild<QPushButton*>("OKButton")->click();
                     });
  }

  // Hidden files are included because a leftover with a leading dot would otherwise go unnoticed.
  // A folder that does not exist gives an empty list, so the cache folder needn't have been
  // created.
  QStringList tempFiles() const {
    QStringList all = QDir(main.temporaryFolder).entryList(QDir::Files | QDir::Hidden);
    all += QDir(at("cache")).entryList(QDir::Files | QDir::Hidden);
    return all;
  }
};

// Fixes the set of usable commands by name. Renaming or removing one of the listed actions fails
// here, while a newly added action goes unnoticed until its name is put into the table.
TEST_F(MainFormCommands, EveryDesignedActionExistsAndTheMissingToolsAreDisabled) {
  const char* working[] = {"actClearID31", "actClearID32", "actClearL32", "actClearAll", "actClearOgg",
                           "actSwitchArtistTitle", "actSwitchArtistAlbum", "actSwitchCommentTitle", "actRateFiles",
                           "actCopyFiles", "actMoveFiles", "actDeleteFiles", "actSelectAll", "actSelectNone",
                           "actSelectInverted", "actSelectNoTags", "actSelectAllID31", "actSelectAllID32",
                           "actSelectAllLyrics3", "actSelectAllUnavailable", "actExportPlaylist",
                           "actEnqueueToWinamp", "actProperties", "actDelegatedQuickTagSave", "actRemapPath",
                           "actPreferences", "actConfigureColumns", "actSwitchTagsCustom", "actWipeTags",
                           "actSyncTags", "actWordPrefs", "actExtractTags", "actImportTags", "actFilenameChanger",
                           "actMixTagger"};
  for (const char* name : working) {
    QAction* a = action(name);
    ASSERT_NE(a, nullptr);
    EXPECT_TRUE(a->isEnabled()) << name;
    EXPECT_FALSE(a->text().isEmpty()) << name;
  }
  EXPECT_EQ(action("actClearL32")->text(), "Lyrics 3 v2.0 Tags");
  EXPECT_EQ(action("actSwitchCommentTitle")->text(), "Comment<->Title");
}

// Every case starts from a file with all three tags and runs in its own folder, next to an
// unselected neighbour whose bytes must not change. Since the Lyrics3 block sits directly before
// the ID3v1 tag, removing either one must leave the other readable in its place.
TEST_F(MainFormCommands, EachClearCommandRemovesOnlyItsTagKind) {
  // The expected values follow the member order of TagBytes, which is v2, v1, lyrics3 and not the
  // order in the file. For actClearID31, {true, false, true} means that only the ID3v1 block at
  // the end has gone.
  struct Case {
    const char* action;
    TagBytes after;
  };
  const Case cases[] = {
      {"actClearID31", {true, false, true}},
      {"actClearID32", {false, true, true}},
      {"actClearL32", {true, true, false}},
      {"actClearAll", {false, false, false}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.action);
    const QString file = fixture(QString("%1/song.mp3").arg(c.action), "full");
    const QString other = fixture(QString("%1/other.mp3").arg(c.action), "full");
    const QByteArray otherBytes = readFileBytes(other);
    const TagBytes before = tagsIn(file);
    // Without this check a fixture that lacked a tag would let the command pass without having
    // removed anything.
    ASSERT_TRUE(before.v2 && before.v1 && before.lyrics3);
    scan(c.action, {"song.mp3"});

    action(c.action)->trigger();

    const TagBytes after = tagsIn(file);
    EXPECT_EQ(after.v2, c.after.v2);
    EXPECT_EQ(after.v1, c.after.v1);
    EXPECT_EQ(after.lyrics3, c.after.lyrics3);
    // The frames can only be read where the ID3v2 tag is meant to survive. "TXXX:Other" is a frame
    // the program has no field for, so finding it shows that the rest of the tag was carried over
    // whole.
    if (c.after.v2) {
      const QJsonObject frames = id3Frames(file);
      EXPECT_EQ(firstFrameText(frames, "TIT2"), "Song Title");
      EXPECT_EQ(firstFrameText(frames, "TXXX:Other"), "kept");
    }
    EXPECT_EQ(readFileBytes(other), otherBytes) << "an unselected file changed";
    EXPECT_TRUE(dialogs.shown.isEmpty()) << dialogs.shown.join("|").toStdString();
  }
  // With every tag gone, what is left is the audio as it was before tagging.
  EXPECT_EQ(readFileBytes(at("actClearAll/song.mp3")), readFileBytes(kStream));
}

// The command walks all three selected files, and the progress window names each of them, yet only
// the Ogg file is written. The two MPEG files must keep their exact bytes.
TEST_F(MainFormCommands, ClearOggPassesOverOtherFilesButCountsThem) {
  const QString a = fixture("mix/a.mp3", "full");
  const QString b = fixture("mix/b.mp3", "id3");
  const QString ogg = fixture("mix/c.ogg", "ogg");
  const QByteArray aBytes = readFileBytes(a), bBytes = readFileBytes(b);
  scan("mix", {"a.mp3", "b.mp3", "c.ogg"});
  // Gets one entry each time the command lets the window process messages. Three entries for three
  // files also prove that this happens exactly once per file.
  QStringList walked;
  main.onProcessMessages = [&] {
    TProgressFormEx* form = nullptr;
    for (QWidget* w : QApplication::topLevelWidgets())
      if (auto* f = qobject_cast<TProgressFormEx*>(w); f && f->isVisible()) form = f;
    // A fatal assertion in a lambda leaves just the lambda. The missing name then also shows as a
    // difference in walked after the command.
    ASSERT_NE(form, nullptr);
    EXPECT_EQ(form->Kind(), 3);
    EXPECT_FALSE(form->CancelButton->isVisible());
    // A path too long for the label loses its middle there, and its tool tip names it whole.
    const QLabel* label = form->FilenameLabel;
    const QString named = label->toolTip().isEmpty() ? label->text() : label->toolTip();
    EXPECT_EQ(label->text(), label->fontMetrics().elidedText(named, Qt::ElideMiddle, label->width()));
    walked << named;
  };

  action("actClearOgg")->trigger();

  walked.sort();  // in list order, which sorts by the shown columns
  EXPECT_EQ(walked, QStringList({a, b, ogg}));
  EXPECT_EQ(readFileBytes(a), aBytes);
  EXPECT_EQ(readFileBytes(b), bBytes);
  const auto doc = peer::runMutagen(peer::oggCommentDumpScript, {ogg});
  ASSERT_TRUE(doc);
  // A Vorbis comment header holds a vendor string besides its comments, and the dump lists it
  // under "(vendor)". That key standing alone means ARTIST, TITLE and the foreign
  // REPLAYGAIN_TRACK_GAIN are all gone.
  EXPECT_EQ(doc->object().value("frames").toObject().keys(), QStringList({"(vendor)"}));
  EXPECT_FALSE(general.HasProgress()) << "the progress window stays open";
  // The size is tested first so that the index is only used when there is an entry. The command
  // asks once about the selection, letting Ogg files through and leaving Musepack out.
  EXPECT_TRUE(main.selectionChecks.size() == 1 && main.selectionChecks[0].IncludeOgg &&
              !main.selectionChecks[0].IncludeMusepack);
}

// The three commands run one after another on the same file, so each finds what the one before
// left: the switch meets a file whose ID3v2 tag has already been cleared.
TEST_F(MainFormCommands, TagCommandsShowTheirProgressKindAndActivity) {
  const struct {
    const char* action;
    int kind;
    QString activity;
  } cases[] = {{"actClearID32", 3, "Deleting tags..."},
               {"actSwitchArtistAlbum", 17, "Deleting tags..."},
               {"actRateFiles", 16, "Rating files..."}};
  fixture("kinds/a.mp3", "full");
  for (const auto& c : cases) {
    SCOPED_TRACE(c.action);
    scan("kinds", {"a.mp3"});
    main.activities.clear();
    QList<int> kinds;
    main.onProcessMessages = [&] {
      for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* f = qobject_cast<TProgressFormEx*>(w); f && f->isVisible()) kinds << f->Kind();
    };
    action(c.action)->trigger();
    // One selected file gives one round of message processing, so the list must hold a single
    // kind. A second entry would mean that the file was walked twice or that another progress
    // window was visible.
    EXPECT_EQ(kinds, QList<int>({c.kind}));
    EXPECT_EQ(main.activities, QStringList({c.activity, ""}));
    EXPECT_FALSE(general.HasProgress());
  }
}

// Covers three starting points in one run: a file with both ID3 versions, one with no tag at all,
// and an Ogg file. In each, the switch may only exchange values that are there.
TEST_F(MainFormCommands, SwitchArtistTitleInEveryTagTheFileHas) {
  const QString mp3 = fixture("switch/a.mp3", "id3");
  const QString bare = fixture("switch/b.mp3", "plain");
  const QString ogg = fixture("switch/c.ogg", "ogg");
  scan("switch", {"a.mp3", "b.mp3", "c.ogg"});

  action("actSwitchArtistTitle")->trigger();

  const QJsonObject frames = id3Frames(mp3);
  EXPECT_EQ(firstFrameText(frames, "TPE1"), "Song Title");
  EXPECT_EQ(firstFrameText(frames, "TIT2"), "Song Artist");
  EXPECT_EQ(firstFrameText(frames, "TALB"), "Song Album");
  EXPECT_EQ(firstFrameText(frames, "TXXX:Other"), "kept");
  // An ID3v1 tag is the last 128 bytes of the file: "TAG", then 30 bytes of title from offset 3
  // and 30 bytes of artist from offset 33.
  const QByteArray v1 = readFileBytes(mp3).right(128);
  EXPECT_TRUE(v1.mid(3, 30).startsWith("Song Artist")) << "ID3v1 title";
  EXPECT_TRUE(v1.mid(33, 30).startsWith("Song Title")) << "ID3v1 artist";
  EXPECT_EQ(readFileBytes(bare), readFileBytes(kStream)) << "a switch added a tag";
  const auto doc = peer::runMutagen(peer::oggCommentDumpScript, {ogg});
  ASSERT_TRUE(doc);
  const QJsonObject comments = doc->object().value("frames").toObject();
  // Vorbis comment names do not depend on case, so a writer may store "artist" or "ARTIST". A name
  // that isn't found gives an empty array, which fails the comparison that follows.
  auto comment = [&](const QString& name) {
    for (const QString& k : comments.keys())
      if (k.compare(name, Qt::CaseInsensitive) == 0) return comments.value(k).toObject().value("text").toArray();
    return QJsonArray();
  };
  EXPECT_EQ(comment("ARTIST"), QJsonArray({"Ogg Title"}));
  EXPECT_EQ(comment("TITLE"), QJsonArray({"Ogg Artist"}));
  EXPECT_EQ(comment("REPLAYGAIN_TRACK_GAIN"), QJsonArray({"-3.2 dB"}));
  // An ID3 tag put in front would leave the comments correct but spoil the Ogg stream, which has
  // to begin with its own page header.
  EXPECT_FALSE(readFileBytes(ogg).startsWith("ID3"));
  EXPECT_TRUE(tempFiles().isEmpty()) << tempFiles().join(",").toStdString();
  EXPECT_TRUE(dialogs.shown.isEmpty()) << dialogs.shown.join("|").toStdString();
}

TEST_F(MainFormCommands, SwitchCustomAsksFirstThenSwitchesTheChosenFields) {
  const QString mp3 = fixture("custom/a.mp3", "id3");
  scan("custom", {"a.mp3"});
  int asked = 0;
  // Drives the real tool dialog without showing it. The cast to a reference throws if the command
  // opened some other dialog, so the wrong tool can't pass unnoticed.
  commands->RunModal = [&](QDialog& d) {
    ++asked;
    auto& tool = dynamic_cast<TSwitchTagsToolBaseForm&>(d);
    tool.Field1ComboBox->setCurrentText("Album");
    tool.Field2ComboBox->setCurrentText("Title");
    // The click runs the tool's own OK code, which sets the dialog result. A QDialog starts out
    // with the result Rejected, so if the tool refuses its input the command is told that the user
    // cancelled.
    tool.btnOK->click();
    return tool.result();
  };
  action("actSwitchTagsCustom")->trigger();
  EXPECT_EQ(asked, 1);
  const QJsonObject frames = id3Frames(mp3);
  // Album "Song Album" and title "Song Title" have changed places, while the artist, which was not
  // chosen, still reads "Song Artist".
  EXPECT_EQ(firstFrameText(frames, "TALB"), "Song Title");
  EXPECT_EQ(firstFrameText(frames, "TIT2"), "Song Album");
  EXPECT_EQ(firstFrameText(frames, "TPE1"), "Song Artist");

  // Cancel leaves the files alone.
  const QByteArray before = readFileBytes(mp3);
  commands->RunModal = [](QDialog&) { return int(QDialog::Rejected); };
  action("actSwitchTagsCustom")->trigger();
  EXPECT_EQ(readFileBytes(mp3), before);
}

// Both tools must receive exactly the selected files, and the view must be refreshed once after a
// wipe. The second file stays tagged through the first half, because the synchroniser needs it
// afterwards.
TEST_F(MainFormCommands, WipeAndSyncLaunchersHandTheSelectionToTheirTools) {
  const QString a = fixture("tools/a.mp3", "full");
  const QString b = fixture("tools/b.mp3", "full");
  scan("tools", {"a.mp3"});
  QStringList handed;
  commands->RunModal = [&](QDialog& d) {
    auto& tool = dynamic_cast<TWipeTagsToolbaseForm&>(d);
    handed = tool.Files();
    tool.OKButton->click();
    return tool.result();
  };
  const int refreshes = main.refreshes;
  action("actWipeTags")->trigger();
  EXPECT_EQ(handed, QStringList{a});
  // The wipe tool is confirmed with its settings as they come up, and these take off all three
  // tags: what remains equals the bare stream.
  EXPECT_EQ(readFileBytes(a), readFileBytes(kStream));
  EXPECT_TRUE(tagsIn(b).v2 && tagsIn(b).v1 && tagsIn(b).lyrics3) << "an unselected file was touched";
  EXPECT_EQ(main.refreshes, refreshes + 1);

  // The ID3v1 title differs from the ID3v2 one before the synchroniser runs.
  QByteArray bytes = readFileBytes(b);
  // The ID3v1 title begins 3 bytes into the last 128, which is size - 125. Padding "Other" with 25
  // zero bytes to the full 30 keeps the file length and the fields behind it where they were.
  bytes.replace(bytes.size() - 125, 30, QByteArray("Other").leftJustified(30, '\0'));
  writeFile(b, bytes);
  // The file was changed behind the list's back, so it is scanned again before the tool gets it.
  scan("tools", {"b.mp3"});
  commands->RunModal = [&](QDialog& d) {
    auto& tool = dynamic_cast<TTagSyncToolBaseForm&>(d);
    EXPECT_EQ(tool.Files().GetCount(), 1);
    // With these two choices the ID3v2 values win: the ID3v1 title "Other" becomes "Song Title",
    // and the ID3v2 title stays as it was.
    tool.cmbSyncMode->setCurrentIndex(1);
    tool.cmbExistingTags->setCurrentIndex(1);
    tool.btnOK->click();
    return tool.result();
  };
  action("actSyncTags")->trigger();
  const QByteArray v1 = readFileBytes(b).right(128);
  EXPECT_TRUE(v1.mid(3, 30).startsWith("Song Title")) << v1.mid(3, 30).toStdString();
  EXPECT_EQ(firstFrameText(id3Frames(b), "TIT2"), "Song Title");
  EXPECT_TRUE(dialogs.shown.isEmpty()) << dialogs.shown.join("|").toStdString();
}

// Confirming the word list must reach the capitalizer that is already in use. The test holds that
// object itself and sees its words replaced, not added to.
TEST_F(MainFormCommands, WordPrefsOKReloadsTheCapitalizerWords) {
  auto standard = Start({}, &main);
  main.standardDataModule = standard.get();
  TCapitalizerObject capitalizer;
  main.capitalizer = &capitalizer;
  commands->RunModal = [&](QDialog& d) {
    auto& tool = dynamic_cast<TWordReplacerToolBaseForm&>(d);
    // Emptied first, so that the words loaded from the settings don't end up in the exact
    // comparison below.
    tool.WordListView->clear();
    TWordReplacerToolBaseForm::AddRow(*tool.WordListView, "dj", "DJ");
    tool.OKButton->click();
    return tool.result();
  };
  action("actWordPrefs")->trigger();
  EXPECT_EQ(capitalizer.Words, QStringList{"dj"});
  EXPECT_EQ(capitalizer.Replacements, QStringList{"DJ"});
}

// The second round, with 2 after 4, is the one that counts: the file then already carries a rating
// frame, which has to be replaced. The untagged file shows that rating creates a tag where there
// was none.
TEST_F(MainFormCommands, RatingTwiceKeepsOneFrameWithTheNewValue) {
  auto standard = Start({}, &main);
  main.standardDataModule = standard.get();
  const QString file = fixture("rate/a.mp3", "id3");
  const QString bare = fixture("rate/b.mp3", "plain");
  scan("rate", {"a.mp3", "b.mp3"});

  for (int rating : {4, 2}) {
    SCOPED_TRACE(rating);
    // The command takes its value from the module and asks for nothing, so the rating has to be
    // set before the action is triggered.
    standard->RatingValue = quint8(rating);
    action("actRateFiles")->trigger();
    for (const QString& f : {file, bare}) {
      const QJsonObject frames = id3Frames(f);
      int ratingFrames = 0;
      // Each comparison adds 0 or 1. Matching just the beginning of the key also counts a second
      // frame whose description goes on after the same words.
      for (const QString& k : frames.keys()) ratingFrames += k.startsWith("TXXX:#Vantor2 Rating");
      EXPECT_EQ(ratingFrames, 1) << f.toStdString();
      EXPECT_EQ(firstFrameText(frames, "TXXX:#Vantor2 Rating"), QString::number(rating));
    }
    EXPECT_EQ(firstFrameText(id3Frames(file), "TXXX:Other"), "kept");
  }
  EXPECT_TRUE(tempFiles().isEmpty()) << tempFiles().join(",").toStdString();
  EXPECT_TRUE(dialogs.shown.isEmpty()) << dialogs.shown.join("|").toStdString();
  EXPECT_EQ(list->GetItem(list->FindItem(file))->Rating, 2) << "the row shows the new rating";
}

// One command from each kind of tag work has to handle a file it can't write in the same way:
// leave it untouched, go on with the others, and name it in a message at the end.
TEST_F(MainFormCommands, AReadOnlyFileIsReportedAndSkippedByEveryTagCommand) {
  const char* actions[] = {"actClearID31", "actClearAll", "actSwitchArtistTitle", "actRateFiles"};
  for (const char* name : actions) {
    SCOPED_TRACE(name);
    const QString locked = fixture(QString("ro_%1/a.mp3").arg(name), "full");
    const QString open = fixture(QString("ro_%1/b.mp3").arg(name), "full");
    const QByteArray lockedBytes = readFileBytes(locked), openBytes = readFileBytes(open);
    scan(QString("ro_%1").arg(name), {"a.mp3", "b.mp3"});
    // The file is locked only after tagging and scanning, since the fixture script has to write to
    // it.
    ReadOnlyForTest readOnly(locked);
    ASSERT_TRUE(readOnly.ok());
    dialogs.shown.clear();

    action(name)->trigger();

    EXPECT_EQ(readFileBytes(locked), lockedBytes);
    // The unlocked file has to differ from before, which proves that a failure on one file does
    // not end the walk through the selection.
    EXPECT_NE(readFileBytes(open), openBytes) << "the writable file was skipped too";
    ASSERT_FALSE(dialogs.shown.isEmpty());
    EXPECT_TRUE(dialogs.shown.last().startsWith("The tags of these files could not be written:"));
    EXPECT_TRUE(dialogs.shown.last().contains(locked));
    EXPECT_FALSE(dialogs.shown.last().contains(open));
    EXPECT_TRUE(tempFiles().isEmpty()) << tempFiles().join(",").toStdString();
  }
}

// Clearing all tags covers the Ogg comments too, including one the program doesn't use itself, and
// must not leave an ID3 tag in front of the stream.
TEST_F(MainFormCommands, ClearAllEmptiesTheCommentsOfAnOggFile) {
  const QString ogg = fixture("oggall/a.ogg", "ogg");
  scan("oggall", {"a.ogg"});
  action("actClearAll")->trigger();
  const auto doc = peer::runMutagen(peer::oggCommentDumpScript, {ogg});
  ASSERT_TRUE(doc);
  EXPECT_EQ(doc->object().value("frames").toObject().keys(), QStringList({"(vendor)"}));
  EXPECT_FALSE(readFileBytes(ogg).startsWith("ID3"));
}

// The three commands share their rules for name clashes, so they share one test. They differ in
// where the files go, whether the sources and their rows stay, and whether a folder is asked for.
TEST_F(MainFormCommands, CopyMoveAndDeleteRenameClashesAndTouchNothingElse) {
  struct Case {
    const char* action;
    bool sourcesStay;
    bool rowsStay;
  };
  const Case cases[] = {{"actCopyFiles", true, true}, {"actMoveFiles", false, false},
                        {"actDeleteFiles", false, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.action);
    const QString folder = QString("files_%1").arg(c.action);
    // Delete moves files to the recycle folder that SetUp put into the registry. Turning one side
    // into a QString makes this a comparison of text, where two char pointers would be compared by
    // address.
    const QString target = c.action == QString("actDeleteFiles") ? at("recycle") : at(folder + "_target");
    const QString a = fixture(folder + "/a.mp3", "id3");
    const QString b = fixture(folder + "/b.mp3", "plain");
    const QString c3 = fixture(folder + "/c.mp3", "full");
    const QByteArray aBytes = readFileBytes(a), bBytes = readFileBytes(b), cBytes = readFileBytes(c3);
    QDir(target).removeRecursively();
    // Occupies the name a.mp3 in the target. The selected a.mp3 must then arrive as a(1).mp3,
    // while b.mp3 meets no clash and keeps its name, which makes three files in all.
    writeFile(target + "/a.mp3", "already there");
    scan(folder, {"a.mp3", "b.mp3"});
    Pick pick{target};
    pickFolders(pick);
    dialogs.shown.clear();

    action(c.action)->trigger();

    EXPECT_EQ(readFileBytes(target + "/a.mp3"), "already there") << "a file was overwritten";
    EXPECT_EQ(readFileBytes(target + "/a(1).mp3"), aBytes);
    EXPECT_EQ(readFileBytes(target + "/b.mp3"), bBytes);
    EXPECT_EQ(QDir(target).entryList(QDir::Files).size(), 3);
    EXPECT_EQ(readFileBytes(c3), cBytes);
    EXPECT_EQ(QFileInfo::exists(a), c.sourcesStay);
    EXPECT_EQ(QFileInfo::exists(b), c.sourcesStay);
    EXPECT_EQ(rows().contains(a), c.rowsStay);
    EXPECT_TRUE(rows().contains(c3));
    EXPECT_TRUE(dialogs.shown.isEmpty()) << dialogs.shown.join("|").toStdString();
    EXPECT_EQ(pick.seen, c.action == QString("actDeleteFiles") ? 0 : 1) << "delete asks for nothing";
    EXPECT_EQ(main.notificationsOff, 0);
    EXPECT_FALSE(list->IsBusy());
    // The handler refers to the Pick of this pass, which ends here. Were it left connected, the
    // dialog of the next pass would be answered twice and through a reference to an object that is
    // gone.
    QObject::disconnect(commands->KZRFolderDialog, nullptr, commands, nullptr);
  }
}

// The list is marked busy and shell notifications are off from before the folder is chosen. A
// cancelled dialog leaves the command early, and both must be put back on that way out too.
TEST_F(MainFormCommands, MoveMarksTheListBusyAndRestoresEvenWhenCancelled) {
  const QString a = fixture("move/a.mp3", "id3");
  scan("move", {"a.mp3"});
  Pick pick;  // cancels
  pickFolders(pick);

  action("actMoveFiles")->trigger();

  EXPECT_EQ(pick.seen, 1);
  EXPECT_TRUE(pick.busy) << "the list was not busy while the folder was chosen";
  EXPECT_EQ(pick.notificationsOff, 1);
  EXPECT_EQ(main.notificationsOff, 0) << "shell notifications stay off";
  EXPECT_FALSE(list->IsBusy());
  EXPECT_TRUE(QFileInfo::exists(a));
  EXPECT_EQ(rows(), QStringList({a}));
}

TEST_F(MainFormCommands, AMoveThatFailsForOneFileKeepsItsRowAndListsIt) {
  const QString a = fixture("stuck/a.mp3", "id3");
  const QString b = fixture("free/b.mp3", "id3");
  // Creates the target folder and puts it inside the scanned tree, which is what makes the moved
  // file a part of the list again under its new path.
  fixture("target/other.mp3", "plain");
  // The three folders in one list: the explorer scans them recursively.
  list = std::make_unique<TKZRMP3Container>(nullptr, nullptr, TKZRContainer::ExplorerViewKey(), false, false);
  ASSERT_FALSE(list->LoadFolderRecursive(dir.path()));
  list->FillList();
  list->SelectWhere([](const TKZRNodeData& d) { return d.FileName == "a.mp3" || d.FileName == "b.mp3"; });
  main.container = list.get();
  // Taking a file out of a folder needs write access to the folder, not to the file. Only a.mp3 is
  // held back by this, while b.mp3 in its other folder can go.
  ReadOnlyForTest stuck(at("stuck"));  // its files cannot leave the folder
  ASSERT_TRUE(stuck.ok());
  Pick pick{at("target")};
  pickFolders(pick);

  action("actMoveFiles")->trigger();

  EXPECT_TRUE(QFileInfo::exists(a));
  EXPECT_TRUE(QFileInfo::exists(at("target/b.mp3")));
  EXPECT_TRUE(rows().contains(a)) << "the file that stayed lost its row";
  // The row follows the file: "free/b.mp3" must be gone and "target/b.mp3" there instead, so both
  // checks are needed to rule out a copy of the row.
  EXPECT_FALSE(rows().contains(b));
  EXPECT_TRUE(rows().contains(at("target/b.mp3"))) << "a file moved into a scanned folder keeps its row";
  ASSERT_EQ(dialogs.shown.size(), 1);
  EXPECT_TRUE(dialogs.shown[0].startsWith("These files could not be moved:"));
  EXPECT_TRUE(dialogs.shown[0].contains(a));
}

TEST_F(MainFormCommands, SelectionActionsAndPropertiesWorkOnTheCurrentList) {
  fixture("sel/a.mp3", "full");
  fixture("sel/b.mp3", "plain");
  const QString c3 = fixture("sel/c.mp3", "id3");
  scan("sel", {"a.mp3"});
  struct Case {
    const char* action;
    QStringList selected;
  };
  // The order matters because each action works on the selection the last one left. Inverting
  // gives a.mp3 and c.mp3 only because the step before selected just b.mp3, the untagged file.
  const Case cases[] = {{"actSelectAll", {"a.mp3", "b.mp3", "c.mp3"}},
                        {"actSelectNone", {}},
                        {"actSelectNoTags", {"b.mp3"}},
                        {"actSelectInverted", {"a.mp3", "c.mp3"}},
                        {"actSelectAllLyrics3", {"a.mp3"}},
                        {"actSelectAllID32", {"a.mp3", "c.mp3"}}};
  for (const Case& c : cases) {
    action(c.action)->trigger();
    QStringList selected;
    for (TKZRNode* n : list->SelectedNodes()) selected << n->Data.FileName;
    // The nodes come in list order, so the names are sorted to compare the choice of files alone.
    selected.sort();
    EXPECT_EQ(selected, c.selected) << c.action;
  }

  list->SelectWhere([](const TKZRNodeData& d) { return d.FileName == "c.mp3"; });
  QString shownName, shownSize;
  commands->RunModal = [&](QDialog& d) {
    auto* props = qobject_cast<TFilePropertiesDialog*>(&d);
    if (props) {
      shownName = props->NameLabel->text();
      shownSize = props->SizeLabel->text();
    }
    return int(QDialog::Accepted);
  };
  action("actProperties")->trigger();
  EXPECT_EQ(shownName, "c.mp3");
  // The label has to contain the size in bytes as plain digits, without separators between the
  // groups.
  EXPECT_TRUE(shownSize.contains(QString::number(QFileInfo(c3).size()))) << shownSize.toStdString();

  // The action is still enabled at this point and is triggered once with nothing selected. That
  // call is what makes it turn itself off.
  list->SelectNone();
  action("actProperties")->trigger();
  EXPECT_FALSE(action("actProperties")->isEnabled()) << "with nothing selected it disables itself";
}

// Answers the playlist export dialog with a file in a folder of the test.
class ExportTo : public IExportPlaylistDialog {
 public:
  // The folder must end with a slash, because Execute appends the file name to it directly.
  explicit ExportTo(const QString& Folder) : folder(Folder) {}
  QString folder;
  bool extended = false, wholeList = false;
  QStringList offeredNames;
  std::vector<TExportPlaylistOptions> offered;
  // Keeps a copy of the options as the program offered them before it overwrites them with the
  // answer. Tests can so check both what the dialog was told and what was done with its reply.
  // Returning true stands for OK.
  bool Execute(TExportPlaylistOptions& Options) override {
    offeredNames << Options.FileName;
    offered.push_back(Options);
    Options.Format = TExportPlaylistOptions::M3U;
    Options.Relative = false;
    Options.Extended = extended;
    Options.WholeList = wholeList;
    Options.Folder = folder;
    Options.TargetFileName = folder + "out.M3U";
    return true;
  }
};

// Runs the launchers one after another in one session, each with its own RunModal or dialog
// object. What is checked is the hand-over: the right tool, the right data for the current view,
// and no effect without OK.
TEST_F(MainFormCommands, LaunchersHandTheirToolsWhatTheViewNeeds) {
  auto standard = Start({}, &main);
  main.standardDataModule = standard.get();
  const QString a = fixture("launch/a.mp3", "id3");
  fixture("launch/b.mp3", "plain");
  const QString c3 = fixture("launch/c.mp3", "plain");
  scan("launch", {"a.mp3", "c.mp3"});

  // Preferences: the hand-over runs only after OK.
  int applied = 0;
  QObject::connect(commands, &TMainFormCommands::preferencesApplied, [&] { ++applied; });
  // The rejected answer comes first. With applied at 1 after both rounds, the signal was sent for
  // the accepted one and not for the other.
  for (int answer : {int(QDialog::Rejected), int(QDialog::Accepted)}) {
    int shown = 0;
    commands->RunModal = [&](QDialog& d) {
      shown += qobject_cast<TPreferencesToolBaseForm*>(&d) != nullptr;
      return answer;
    };
    action("actPreferences")->trigger();
    EXPECT_EQ(shown, 1);
  }
  EXPECT_EQ(applied, 1);

  // Columns: the layout key of the current view.
  const struct {
    int kind;
    QString key;
  } views[] = {{ViewKind::FolderExplorer, "Software\\Quorvel Design\\Vantor2\\MP3E\\View\\Normal"},
               {ViewKind::DatabaseExplorer, "Software\\Quorvel Design\\Vantor2\\DBE\\View\\Normal"},
               {ViewKind::PlaylistView, "Software\\Quorvel Design\\Vantor2\\Playlist Manager\\View\\Normal"}};
  for (const auto& v : views) {
    main.viewKind = v.kind;
    QString key;
    // Asks the tool which registry key it would edit and then rejects, so no column layout is
    // saved from here.
    commands->RunModal = [&](QDialog& d) {
      if (auto* tool = qobject_cast<TSelectColumnsToolBaseForm*>(&d)) key = tool->LayoutKey();
      return int(QDialog::Rejected);
    };
    action("actConfigureColumns")->trigger();
    EXPECT_EQ(key, v.key);
  }
  main.viewKind = ViewKind::FolderExplorer;

  // Playlist export: the selection goes into the file the dialog names.
  ExportTo exportDialog(at("lists/"));
  QDir().mkpath(at("lists"));
  standard->ExportPlaylistDialog = &exportDialog;
  action("actExportPlaylist")->trigger();
  EXPECT_EQ(exportDialog.offeredNames, QStringList({""}));
  const QString written = QString::fromUtf8(readFileBytes(at("lists/out.M3U")));
  EXPECT_TRUE(written.contains(a)) << written.toStdString();
  EXPECT_TRUE(written.contains(c3));
  EXPECT_FALSE(written.contains("b.mp3"));
  // exportDialog is declared after the module and is destroyed before it, so the module must not
  // keep the pointer.
  standard->ExportPlaylistDialog = nullptr;

  // The quick tag editor's own save runs.
  TQuickTagEditorFrame editor(nullptr, &main);
  main.quickTagEditor = &editor;
  int saves = 0;
  // Counts triggers of the editor's own action, which shows that the main window's command passes
  // the save on instead of writing tags itself.
  QObject::connect(editor.actApply, &QAction::triggered, [&] { ++saves; });
  action("actDelegatedQuickTagSave")->trigger();
  EXPECT_EQ(saves, 1);
  main.quickTagEditor = nullptr;
  EXPECT_TRUE(dialogs.shown.isEmpty()) << dialogs.shown.join("|").toStdString();
}

// The library's result list as the current view: each record follows its own file.
class DatabaseViewCommands : public LibraryVolume {
 protected:
  CommandsMainForm main;
  TMainFormCommands* commands = nullptr;
  std::unique_ptr<TKZRDBEContainer> list;

  void SetUp() override {
    // The base class builds the library module and its volume, on which everything below depends.
    LibraryVolume::SetUp();
    ASSERT_TRUE(reg.setValue(Key("Preferences\\Paths"), "Recycle Bin",
                             platform::RegValue::string(sandbox.path() + "/recycle/")));
    main.library = module.get();
    main.viewKind = ViewKind::DatabaseExplorer;
    commands = new TMainFormCommands(&main, &main);
    list = std::make_unique<TKZRDBEContainer>(nullptr, nullptr, TMainFormCommands::DatabaseColumnsKey(), false, false);
    list->Model()->SetColumns({{"Title", 0, 50, FindColumnDef("Title")}});
    list->Database = &module->Database();
    // Answers the question for mounted volumes with the root alone, so the rows don't depend on
    // what is mounted on the machine that runs the test.
    list->MountPoints = [] { return QStringList{"/"}; };
    main.container = list.get();
  }
  // Stores the folder and the file name apart, the folder without a closing slash, as RecordPath
  // expects when it joins them again. The new id is read straight after the insert, before another
  // statement can change it.
  qint64 Row(const QString& file) {
    const QFileInfo info(file);
    module->Database().execute("INSERT INTO tblDetail (alias_id, path, filename, ItemType) VALUES (?, ?, ?, 0)",
                               {volume, info.absolutePath(), info.fileName()});
    return module->Database().lastInsertId();
  }
  // Reads the rows from the database again, so a test can select by the name a record got from an
  // earlier command. Selection goes by file name alone, and the count fails if two folders hold
  // the same name.
  void LoadAndSelect(const QStringList& names) {
    ASSERT_TRUE(list->LoadRows(module->Database(), TKZRDBEContainer::StandardRowQuery(), {}, QString()));
    list->SelectWhere([&](const TKZRNodeData& d) { return names.contains(d.FileName); });
    ASSERT_EQ(list->GetSelectedCount(), names.size());
  }
  // A missing row yields a null value, which is turned into a readable text so that a deleted
  // record can be compared like any other result.
  QString RecordPath(qint64 id) {
    const QVariant path = module->Database().scalar("SELECT path || '/' || filename FROM tblDetail WHERE id = ?", {id});
    return path.isNull() ? QString("<no record>") : path.toString();
  }
};

// The records must follow what happened on disk, not what was asked for. One file moves under a
// new name, one can't leave its folder, and one was not selected. The delete afterwards meets a
// file that has vanished.
TEST_F(DatabaseViewCommands, MoveAndDeleteChangeOnlyTheRecordsOfFilesThatWent) {
  const QString moved = CopyStream("in/a.mp3");
  const QString stuck = CopyStream("stuck/b.mp3");
  const QString kept = CopyStream("in/c.mp3");
  const qint64 movedID = Row(moved), stuckID = Row(stuck), keptID = Row(kept);
  QDir().mkpath(music + "/target");
  CopyStream("target/a.mp3");  // a clash: the moved file gets a new name
  LoadAndSelect({"a.mp3", "b.mp3"});
  QObject::connect(commands->KZRFolderDialog, &TKZRFolderDialog::OnInitialized, commands,
                   [this](TKZRFolderDialog*, QDialog* window) {
                     auto* tree = window->findChild<QTreeView*>("FolderTree");
                     tree->setCurrentIndex(qobject_cast<QFileSystemModel*>(tree->model())->index(music + "/target"));
                     window->findChild<QPushButton*>("OKButton")->click();
                   });
  {
    // The lock is limited to this block, since the test itself removes the file from that folder
    // later on.
    ReadOnlyForTest readOnly(music + "/stuck");
    ASSERT_TRUE(readOnly.ok());
    main.findChild<QAction*>("actMoveFiles")->trigger();
  }
  EXPECT_EQ(RecordPath(movedID), music + "/target/a(1).mp3") << "the record names where the file really went";
  EXPECT_EQ(RecordPath(stuckID), stuck) << "the file that stayed keeps its record";
  EXPECT_EQ(RecordPath(keptID), kept);
  EXPECT_EQ(column(*list, [](const TKZRNodeData& d) { return d.FullPath(); }).filter("a(1).mp3").size(), 1);
  ASSERT_EQ(dialogs.shown.size(), 1);
  EXPECT_TRUE(dialogs.shown[0].contains(stuck));

  dialogs.shown.clear();
  // Selecting by "a(1).mp3" works only if the move stored the new name in the database, from which
  // the rows are loaded afresh.
  LoadAndSelect({"a(1).mp3", "b.mp3"});
  QFile::remove(stuck);  // gone meanwhile: nothing to delete, its record stays, and it is named
  main.findChild<QAction*>("actDeleteFiles")->trigger();
  EXPECT_EQ(RecordPath(movedID), "<no record>");
  EXPECT_EQ(RecordPath(stuckID), stuck);
  EXPECT_EQ(RecordPath(keptID), kept);
  EXPECT_TRUE(QFileInfo::exists(sandbox.path() + "/recycle/a(1).mp3"));
  // Of the two selected files just the vanished one counts as not found, hence "1 of 2". The other
  // is deleted all the same.
  EXPECT_EQ(dialogs.shown, QStringList{"One or more files in the selection\r\nwere unavailable at the moment.\r\r"
                                       "1 of 2 selected files was not found:\r" + stuck});
}

// In the library a rating goes into the record either way, and the setting decides whether the
// files are written too. The case without file writing runs first, while the untouched bytes are
// still there to compare with.
TEST_F(DatabaseViewCommands, RatingWritesTheFilesOnlyWhenTheSettingSaysSo) {
  TStandardDatabaseStartup startup;
  startup.Arguments = QStringList{"Vantor2"};
  startup.ProbeCDDrives = [] { return QStringList{"/dev/sr0"}; };
  startup.SoundOutput = [] { return std::make_unique<platform::PulledSoundOutput>(); };
  auto standard = std::make_unique<TStandardDatabaseDataModule>(&main, startup);
  main.standardDataModule = standard.get();
  main.temporaryFolder = sandbox.path() + "/tmp/";
  const QString a = CopyStream("r/a.mp3"), b = CopyStream("r/b.mp3");
  const qint64 aID = Row(a), bID = Row(b);
  const QByteArray original = readFileBytes(a);

  for (bool tagsToo : {false, true}) {
    SCOPED_TRACE(tagsToo);
    standard->RegVantor->SetUpdateTagsDBRating(tagsToo);
    standard->RatingValue = tagsToo ? 5 : 3;
    LoadAndSelect({"a.mp3", "b.mp3"});
    main.findChild<QAction*>("actRateFiles")->trigger();
    for (qint64 id : {aID, bID}) {
      EXPECT_EQ(module->Database().scalar("SELECT rating FROM tblDetail WHERE id = ?", {id}).toInt(),
                standard->RatingValue);
      // The bit of value 2 in the tags column must follow the file: 0 after the first pass, which
      // left the files alone, and 2 after the second, which wrote a tag into them.
      EXPECT_EQ(module->Database().scalar("SELECT tags FROM tblDetail WHERE id = ?", {id}).toInt() & 2,
                tagsToo ? 2 : 0);
    }
    if (!tagsToo) {
      EXPECT_EQ(readFileBytes(a), original) << "the file was written";
    }
  }
  EXPECT_EQ(firstFrameText(id3Frames(b), "TXXX:#Vantor2 Rating"), "5");
  EXPECT_TRUE(dialogs.shown.isEmpty()) << dialogs.shown.join("|").toStdString();
}

// Remapping edits records and moves no file: the folder "new" is never created here. The new path
// is typed in on both rounds, so it is the dialog's answer alone that decides whether the record
// changes.
TEST_F(DatabaseViewCommands, RemapPointsTheSelectedRecordsAtTheNewFolder) {
  const QString a = CopyStream("old/a.mp3"), b = CopyStream("old/b.mp3");
  const qint64 aID = Row(a), bID = Row(b);
  LoadAndSelect({"a.mp3"});
  for (int answer : {int(QDialog::Rejected), int(QDialog::Accepted)}) {
    commands->RunModal = [&](QDialog& d) {
      auto* tool = qobject_cast<TRemapPathToolBaseForm*>(&d);
      EXPECT_NE(tool, nullptr);
      if (tool) tool->NewPathEdit->setText(music + "/new");
      return answer;
    };
    main.findChild<QAction*>("actRemapPath")->trigger();
    EXPECT_EQ(RecordPath(aID), answer == QDialog::Accepted ? music + "/new/a.mp3" : a);
  }
  EXPECT_EQ(RecordPath(bID), b) << "an unselected record moved";
  EXPECT_EQ(list->GetSelectedItem()->FullPath(), music + "/new/a.mp3");
}

// Sends tags out of one file and into another through both tools. In the end the untagged file has
// to carry the frames of the first and an identical ID3v1 block.
TEST_F(MainFormCommands, ExportedStoredTagsImportBackThroughTheLaunchers) {
  const QString a = fixture("music/a.mp3", "full");
  const QString b = fixture("music/b.mp3", "plain");
  scan("music", {"a.mp3"});
  QDir().mkpath(at("tags"));
  commands->RunModal = [this](QDialog& d) {
    auto* tool = qobject_cast<TExportTagsToolBaseForm*>(&d);
    EXPECT_NE(tool, nullptr);
    if (!tool) return int(QDialog::Rejected);
    // Takes the place of the folder prompt. The button's code calls it and goes on with the folder
    // given, so the path from the button to the export is the real one.
    tool->ChooseFolder = [this](QString& folder) {
      folder = at("tags");
      return true;
    };
    tool->SpeedButton1Click();
    tool->OKButton->click();
    return tool->result();
  };
  action("actExtractTags")->trigger();
  // Exporting the one selected file gives two stored tag files, whose names add .TG1 and .TG2 to
  // the full name of the source.
  EXPECT_EQ(QDir(at("tags")).entryList(QDir::Files, QDir::Name), (QStringList{"a.mp3.TG1", "a.mp3.TG2"}));

  list->SelectWhere([](const TKZRNodeData& d) { return d.FileName == "b.mp3"; });
  const int refreshes = main.refreshes;
  commands->RunModal = [this](QDialog& d) {
    auto* tool = qobject_cast<TImportTagsToolBaseForm*>(&d);
    EXPECT_NE(tool, nullptr);
    if (!tool) return int(QDialog::Rejected);
    EXPECT_EQ(tool->FileListView->topLevelItemCount(), 1);
    // The two buttons below work on the current row, so it has to be set before they are used.
    tool->FileListView->setCurrentItem(tool->FileListView->topLevelItem(0));
    // Both buttons share this callback, and the end of the filter they pass tells which of the two
    // stored files is wanted.
    tool->ChooseFile = [this](const QString& filter, QString& file) {
      file = at(filter.endsWith("*.TG1") ? "tags/a.mp3.TG1" : "tags/a.mp3.TG2");
      return true;
    };
    tool->SpeedButton1Click();
    tool->SpeedButton2Click();
    tool->OKButton->click();
    return tool->result();
  };
  action("actImportTags")->trigger();
  EXPECT_EQ(main.refreshes, refreshes + 1);
  const QJsonObject imported = id3Frames(b);
  EXPECT_EQ(firstFrameText(imported, "TIT2"), "Song Title");
  EXPECT_EQ(firstFrameText(imported, "TXXX:Other"), "kept");
  // The whole ID3v1 block is compared byte for byte, so fields that no frame check looks at are
  // covered as well.
  EXPECT_EQ(readFileBytes(b).right(128), readFileBytes(a).right(128));
  EXPECT_TRUE(QFileInfo::exists(at("tags/a.mp3.TG2"))) << "the import deleted a stored tag file";
  EXPECT_TRUE(dialogs.shown.isEmpty()) << dialogs.shown.join("|").toStdString();
}

TEST_F(MainFormCommands, FilenameChangerRenamesTheRowsItRenamedAndKeepsTheRefusedOnes) {
  fixture("music/a.mp3", "plain");
  fixture("music/b.mp3", "plain");
  // Stands where b.mp3 would go. Adding "_x" after the name turns a.mp3 into a_x.mp3 without
  // trouble, while b.mp3 would become b_x.mp3 and has to be refused, leaving this file's text
  // intact.
  writeFile(at("music/b_x.mp3"), "taken");
  scan("music", {"a.mp3", "b.mp3"});
  commands->RunModal = [](QDialog& d) {
    auto* tool = qobject_cast<TFilenameChangerToolBaseForm*>(&d);
    EXPECT_NE(tool, nullptr);
    if (!tool) return int(QDialog::Rejected);
    EXPECT_EQ(tool->FilesListView->topLevelItemCount(), 2);
    tool->AddRadioButton->setChecked(true);
    tool->AddComboBox->setCurrentIndex(1);  // "After"
    tool->AddEdit->setText("_x");
    tool->OKButton->click();
    return tool->result();
  };
  action("actFilenameChanger")->trigger();
  // The list holds the audio files it scanned: the renamed one under its new name.
  EXPECT_EQ(rows().join("|").toStdString(),
            QStringList({at("music/a_x.mp3"), at("music/b.mp3")}).join("|").toStdString());
  EXPECT_EQ(readFileBytes(at("music/b_x.mp3")), "taken");
  EXPECT_EQ(dialogs.shown,
            QStringList{UnableToRenameText(at("music/b.mp3"), at("music/b_x.mp3"))});
}

// A failed selection check does not stop this tool from opening: it comes up with no files and
// with OK disabled.
TEST_F(MainFormCommands, FilenameChangerOpensEmptyWhenTheSelectionCheckFails) {
  fixture("music/a.mp3", "plain");
  scan("music", {"a.mp3"});
  main.checkSelectionResult = false;
  // Starts at -1 so that a dialog that never opened can't be mistaken for one that opened with an
  // empty list.
  int listed = -1;
  commands->RunModal = [&listed](QDialog& d) {
    if (auto* tool = qobject_cast<TFilenameChangerToolBaseForm*>(&d)) {
      listed = tool->FilesListView->topLevelItemCount();
      EXPECT_FALSE(tool->OKButton->isEnabled());
    }
    return int(QDialog::Rejected);
  };
  action("actFilenameChanger")->trigger();
  EXPECT_EQ(listed, 0);
  ASSERT_EQ(main.selectionChecks.size(), 1u);
  // The check is made quietly, since an empty dialog follows and no message about missing files
  // should come before it.
  EXPECT_FALSE(main.selectionChecks[0].ShowNoFilesMessage);
}

// The neighbour in the same folder is tagged but not selected. Reading both files afresh
// afterwards shows that the mix tag went into the selected one alone.
TEST_F(MainFormCommands, MixTaggerEditsTheSelectedFileAndRefreshesTheView) {
  fixture("music/a.mp3", "id3");
  const QString mix = fixture("music/b.mp3", "id3");
  scan("music", {"b.mp3"});
  QString opened;
  commands->RunModal = [&opened](QDialog& d) {
    auto* tool = qobject_cast<TMixTaggerToolBaseForm*>(&d);
    if (!tool) return int(QDialog::Rejected);
    // The file name is read before any button is clicked, so it is the one the launcher opened the
    // tool with.
    opened = tool->GetPlayFileName();
    tool->findChild<QPushButton*>("NextButton")->click();
    tool->actAddTrack->trigger();
    tool->findChild<QPushButton*>("SaveButton")->click();
    return tool->result();
  };
  const int before = main.refreshes;
  action("actMixTagger")->trigger();
  EXPECT_EQ(opened, mix);
  EXPECT_EQ(main.refreshes, before + 1);
  for (const char* name : {"music/a.mp3", "music/b.mp3"}) {
    TMP3Object file;
    ASSERT_TRUE(file.QuickLoadFromFile(at(name), false, true, false, false));
    // The expected value is itself a comparison: true for b.mp3, which was edited, and false for
    // a.mp3.
    EXPECT_EQ(file.HasMixTag(), at(name) == mix) << name;
  }
  EXPECT_TRUE(tempFiles().isEmpty()) << tempFiles().join(' ').toStdString();
}

// The playlist view: Move, Delete and the file-name changer change the stored playlist with
// the rows, so the playlist saved afterwards names where the files really are.
class StoredPlaylist : public IPlaylistViewCallbacks {
 public:
  TStandardDatabaseDataModule* module = nullptr;
  // Has to be set to the id of the new playlist before the list changes anything, because the save
  // below uses it.
  qint32 id = -1;
  void ClearCurrentItem() override {}
  void LoadSelectedPlaylist() override {}
  void SelectPlaylistInMainWindow() override {}
  // The list calls this after it has changed the playlist in memory. Saving here is what brings
  // the change into the stored copy that the test reads back.
  void RefreshPlaylistEntry() override { module->SavePlaylist(id); }
};

// Walks one playlist of three files through a move, a delete and a rename, and reads the stored
// copy after each. The entries that were not touched must keep their order.
TEST_F(MainFormCommands, InThePlaylistViewMoveDeleteAndRenameChangeTheStoredPlaylist) {
  auto module = Start({}, &main);
  main.standardDataModule = module.get();
  StoredPlaylist stored;
  stored.module = module.get();
  stored.id = module->InsertPlaylist("Mine", "", "");
  TPlaylistEx* playlist = module->FindPlaylist(stored.id);
  const QStringList files = {fixture("in/a.mp3", "id3"), fixture("in/b.mp3", "id3"), fixture("in/c.mp3", "id3")};
  for (const QString& f : files) playlist->Add(f, 7);
  auto plsList = std::make_unique<TKZRPLSContainer>(nullptr, nullptr, false, false, &main, &stored);
  // The list has to know its playlist before it can load rows from it.
  plsList->SetPlaylist(playlist);
  plsList->LoadPlaylist();
  main.container = plsList.get();
  main.viewKind = ViewKind::PlaylistView;
  auto select = [&](const QString& name) {
    plsList->SelectWhere([&](const TKZRNodeData& d) { return d.FileName == name; });
  };
  // Reads by the stored id and not through the playlist pointer, so a change that was made in
  // memory but not saved is caught.
  auto storedNames = [&] { return StoredPlaylistFiles(stored.id); };

  QDir().mkpath(at("target"));
  QObject::connect(commands->KZRFolderDialog, &TKZRFolderDialog::OnInitialized, commands,
                   [this](TKZRFolderDialog*, QDialog* window) {
                     auto* tree = window->findChild<QTreeView*>("FolderTree");
                     tree->setCurrentIndex(qobject_cast<QFileSystemModel*>(tree->model())->index(at("target")));
                     window->findChild<QPushButton*>("OKButton")->click();
                   });
  select("a.mp3");
  action("actMoveFiles")->trigger();
  EXPECT_TRUE(QFileInfo::exists(at("target/a.mp3")));
  // The moved file keeps its place as first entry and only its path is new.
  EXPECT_EQ(storedNames(), (QStringList{at("target/a.mp3"), files[1], files[2]}));

  select("b.mp3");
  action("actDeleteFiles")->trigger();
  EXPECT_FALSE(QFileInfo::exists(files[1]));
  EXPECT_EQ(storedNames(), (QStringList{at("target/a.mp3"), files[2]}));

  // The file-name changer tells the list through the same rename.
  plsList->RenameItem(files[2], at("in/c2.mp3"));
  EXPECT_EQ(storedNames(), (QStringList{at("target/a.mp3"), at("in/c2.mp3")}));
  // The list is local to this test and ends before the main form, which must not hold on to it.
  main.container = nullptr;
}

// The list's export with the shipped title format: each part gives its field once, in
// order. With one row of two selected the dialog is told so, and can take every row.
TEST_F(MainFormCommands, ExportedPlaylistTitlesFollowTheShippedFormatAndTheDialogKnowsTheSelection) {
  auto standard = Start({}, &main);
  main.standardDataModule = standard.get();
  const QString joga = fixture("export/01 Jóga.mp3", "plain");
  const QString hunter = fixture("export/02 Hunter.ogg", "ogg");
  ASSERT_TRUE(peer::runMutagen(R"(
import sys
from mutagen.id3 import ID3, TIT2, TPE1, TALB, TRCK
t = ID3()
t.add(TPE1(encoding=3, text="Björk"))
t.add(TALB(encoding=3, text="Homogenic"))
t.add(TIT2(encoding=3, text="Jóga"))
t.add(TRCK(encoding=3, text="02/06"))
t.save(sys.argv[1], v2_version=3)
print("{}")
)",
                               {joga}));
  // One of the two files is selected, so the dialog's item count and its selected count differ and
  // can't be mixed up.
  scan("export", {"01 Jóga.mp3"});
  QDir().mkpath(at("lists"));
  ExportTo dialog(at("lists/"));
  dialog.extended = true;
  standard->ExportPlaylistDialog = &dialog;
  // The fixture is shorter than a second: its length is written as -1, unknown.
  const QRegularExpression jogaTitle(R"(^#EXTINF:(-1|[1-9]\d*),Björk - Homogenic - 0?2(/0?6)? - Jóga$)");
  // Python decodes the playlist strictly as UTF-8, so a name written in another encoding ends in a
  // non-zero exit code. Blank lines are dropped, which leaves lines that can be counted.
  const auto written = [&] {
    const PeerResult py = runPython("import sys\nprint(open(sys.argv[1], encoding='utf-8').read(), end='')",
                                    {at("lists/out.M3U")});
    EXPECT_EQ(py.exitCode, 0) << py.err.toStdString();
    return py.out.split(QRegularExpression("\r?\n"), Qt::SkipEmptyParts);
  };

  action("actExportPlaylist")->trigger();
  ASSERT_EQ(dialog.offered.size(), 1u);
  EXPECT_EQ(dialog.offered[0].ItemCount, 2);
  EXPECT_EQ(dialog.offered[0].SelectedCount, 1);
  QStringList lines = written();
  // The header line and two lines for one entry, its title and its path, make three. With the
  // whole list taken further down, two entries give 1 + 2 * 2 = 5.
  ASSERT_EQ(lines.size(), 3) << lines.join('\n').toStdString();
  EXPECT_EQ(lines[0], "#EXTM3U");
  EXPECT_TRUE(jogaTitle.match(lines[1]).hasMatch()) << lines[1].toStdString();
  EXPECT_EQ(lines[2], joga);

  dialog.wholeList = true;
  action("actExportPlaylist")->trigger();
  lines = written();
  ASSERT_EQ(lines.size(), 5) << lines.join('\n').toStdString();
  EXPECT_TRUE(jogaTitle.match(lines[1]).hasMatch()) << lines[1].toStdString();
  // The tagging script sets only artist, title and gain on the Ogg file. The album "Fixtures" and
  // the track number 7 come from comments that the stream already had.
  EXPECT_TRUE(lines[3].endsWith(",Ogg Artist - Fixtures - 7 - Ogg Title")) << lines[3].toStdString();
  EXPECT_EQ(lines[4], hunter);
  EXPECT_EQ(list->GetSelectedCount(), 1) << "the selection is left as it was";
  standard->ExportPlaylistDialog = nullptr;
}

// A playlist exported over a file that carries extended attributes is written through a new
// copy: the attributes it keeps are there as getfattr reads them, and the one the file system
// does not take on the copy is named to the user in one warning, as a tag save names it.
TEST_F(MainFormCommands, APlaylistExportedOverAFileNamesTheAttributesItCouldNotKeep) {
  auto standard = Start({}, &main);
  main.standardDataModule = standard.get();
  fixture("export/song.mp3", "plain");
  scan("export", {"song.mp3"});
  AttributeFolder lists;
  const QString file = lists.path() + "/out.M3U";
  // The playlist has to exist before the export, as the extended attributes are set on this older
  // file and must be carried over to its replacement.
  writeFile(file, "#EXTM3U\n");
  ASSERT_TRUE(setfattr(file, "user.origin", "made by hand"));
  ASSERT_TRUE(setfattr(file, "user.rating", "5"));
  ExportTo dialog(lists.path() + "/");
  standard->ExportPlaylistDialog = &dialog;
  // strcmp gives 0 for equal names, so "user.origin" gets the error and every other attribute gets
  // 0 and goes through.
  platform::setKeptAttributeHook([](const char* name) { return std::strcmp(name, "user.origin") ? 0 : EOPNOTSUPP; });
  // The hook belongs to the whole process and not to this test. The guard removes it even when a
  // fatal assertion ends the test early, so later saves are not affected.
  const auto unhook = qScopeGuard([] { platform::setKeptAttributeHook({}); });
  dialogs.shown.clear();

  action("actExportPlaylist")->trigger();

  EXPECT_TRUE(readFileBytes(file).contains("song.mp3"));
  const QString kept = getfattr(file);
  // Both halves are needed: the accepted attribute must be on the new file, and the refused one
  // must really be missing, since the warning speaks of it as lost.
  EXPECT_TRUE(kept.contains("user.rating") && !kept.contains("user.origin")) << kept.toStdString();
  // One warning for the whole export, naming the file and the lost attribute. An attribute that
  // was kept must not appear in it.
  ASSERT_EQ(dialogs.shown.size(), 1) << dialogs.shown.join("|").toStdString();
  EXPECT_TRUE(dialogs.shown[0].contains(file) && dialogs.shown[0].contains("user.origin (")) << dialogs.shown[0].toStdString();
  EXPECT_FALSE(dialogs.shown[0].contains("user.rating")) << dialogs.shown[0].toStdString();
  standard->ExportPlaylistDialog = nullptr;
}

}  // namespace
