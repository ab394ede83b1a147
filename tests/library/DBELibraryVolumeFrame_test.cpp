// The libraries and volumes tree on a small generated library, driven by object names.
#include <QAction>
#include <QComboBox>
#include <QMimeData>
#include <QRegularExpression>
#include <QTest>
#include <QTreeView>

#include "core/GeneralDataModule.h"
#include "core/MainFormTexts.h"
#include "dbe_fixture.h"
#include "library/DBELibraryVolumeFrameUnit.h"
#include "library/DBETrackDrag.h"
#include "library/DBETreeModel.h"
#include "support/scripted_dialogs.h"

namespace {

class LibraryVolumeTree : public ExplorerTree<TDBELibraryVolumeFrame> {
 protected:
  void SetUp() override {
    SmallLibrary::SetUp();
    Open("LibraryVolumeTree");
    frame->Activate();
  }

  void Select(const QModelIndex& index) { tree->setCurrentIndex(index); }

  // Drops drag data on a node with or without Ctrl; whether the tree took it.
  bool Drop(QMimeData* data, const QModelIndex& target, bool ctrl) {
    // An item scrolled out of view has no usable position in the viewport, so it is brought into
    // view and pending events are handled before its rectangle is read. The check below makes sure
    // the point really hits the target.
    tree->scrollTo(target);
    QCoreApplication::processEvents();
    const QPoint at = tree->visualRect(target).center();
    EXPECT_EQ(tree->indexAt(at), target);
    const Qt::KeyboardModifiers mods = ctrl ? Qt::ControlModifier : Qt::NoModifier;
    // The three events are sent in the order a real drag brings them, since a view may decide
    // about the data on entering and about the node on moving.
    QDragEnterEvent enter(at, Qt::CopyAction | Qt::MoveAction, data, Qt::LeftButton, mods);
    QCoreApplication::sendEvent(tree->viewport(), &enter);
    QDragMoveEvent move(at, Qt::CopyAction | Qt::MoveAction, data, Qt::LeftButton, mods);
    QCoreApplication::sendEvent(tree->viewport(), &move);
    QDropEvent drop(at, Qt::CopyAction | Qt::MoveAction, data, Qt::LeftButton, mods);
    QCoreApplication::sendEvent(tree->viewport(), &drop);
    // The helper owns the data and deletes it once the last event has been handled, so each call
    // needs a fresh object on the heap.
    delete data;
    return drop.isAccepted();
  }
};

}  // namespace

TEST_F(LibraryVolumeTree, LevelsAndOneNoneEntryForEmptyValues) {
  EXPECT_EQ(Texts({}), (QStringList{"L", "CDs"}));
  EXPECT_EQ(Texts(Find({"L"})), (QStringList{"V", "W"}));
  const QStringList values = Texts(Find({"L", "V"}));
  EXPECT_EQ(values.count("[None]"), 1);
  // The anchors keep longer values that merely contain "abba" out of the count; one hit means that
  // letter cases share an entry.
  EXPECT_EQ(values.filter(QRegularExpression("^abba$", QRegularExpression::CaseInsensitiveOption)).size(), 1);
  EXPECT_EQ(values.filter(QString::fromUtf8("é€"), Qt::CaseInsensitive).size(), 1);
  for (const QString& text : HostileTexts())
    EXPECT_TRUE(values.contains(text, Qt::CaseInsensitive)) << text.toStdString();
  // A volume of an audio-CD library never expands.
  const QModelIndex discIndex = Find({"CDs", "Disc"});
  EXPECT_EQ(discIndex.data(TDBETreeModel::ImageIndexRole).toInt(), 14);
  EXPECT_FALSE(model()->hasChildren(discIndex));
  EXPECT_EQ(Find({"L", "W"}).data(TDBETreeModel::ImageIndexRole).toInt(), 8);
  SaveShot(frame.get(), "libraries_and_volumes");
}

TEST_F(LibraryVolumeTree, EveryValueListsExactlyItsRowsWithTheTreeDisabledMeanwhile) {
  QStringList values = Texts(Find({"L", "V"}));
  ASSERT_FALSE(values.isEmpty());
  for (const QString& text : values) {
    Select(Find({"L", "V", text}));
    // The displayed "[None]" has to be turned back into the empty text before the comparison,
    // which works on stored values.
    const QString value = text == "[None]" ? QString() : text;
    EXPECT_EQ(explorer->ListedIDs(), PeerMatch("artist", value, v)) << text.toStdString();
    ASSERT_FALSE(explorer->statistics.empty());
    EXPECT_EQ(explorer->statistics.back().Condition.count('?'), explorer->statistics.back().Values.size());
    EXPECT_EQ(frame->GetFocusedNodeType(), 2);
    EXPECT_EQ(frame->GetFocusedVolumeID(), v);
    EXPECT_EQ(frame->GetFocusedLibraryID(), files);
  }
  // The explorer noted at each load whether the tree was enabled. The record is checked for
  // entries first, since the loop over an empty one would pass without having checked anything.
  ASSERT_FALSE(explorer->treeEnabledWhileLoading.empty());
  for (bool enabled : explorer->treeEnabledWhileLoading) EXPECT_FALSE(enabled);
  EXPECT_TRUE(tree->isEnabled());
  // A volume lists all its tracks; a library only shows totals.
  Select(Find({"L", "W"}));
  EXPECT_EQ(explorer->ListedIDs().size(), PeerCount(w));
  EXPECT_EQ(frame->findChild<QAction*>("actAddFiles")->isEnabled(), true);
  Select(Find({"L"}));
  EXPECT_TRUE(explorer->ListedIDs().isEmpty());
  EXPECT_TRUE(frame->findChild<QAction*>("actNewVolume")->isEnabled());
  EXPECT_FALSE(frame->findChild<QAction*>("actAddFiles")->isEnabled());
  EXPECT_EQ(explorer->fileActions.back(), (std::pair<bool, int>{true, 0}));
}

TEST_F(LibraryVolumeTree, ClearOnNoneRemovesOnlyTheEmptyValuesAndOnlyWhenConfirmed) {
  ScriptedDialogs dialogs;
  const int before = PeerCount(v);
  const int empty = int(PeerMatch("artist", "", v).size());
  // The expected numbers build on this 2: after "No" the volume still has all its tracks, after
  // "Yes" it has 2 fewer, and after the second value is cleared 2 + 1 = 3 fewer.
  ASSERT_EQ(empty, 2);
  QAction* clear = frame->findChild<QAction*>("actClearContents");
  Select(Find({"L", "V", "[None]"}));
  ASSERT_TRUE(clear->isEnabled());
  dialogs.answers = {platform::MsgButton::No};
  clear->trigger();
  EXPECT_EQ(PeerCount(v), before);
  dialogs.answers = {platform::MsgButton::Yes};
  clear->trigger();
  EXPECT_EQ(dialogs.shown.last(),
            "Would you like to delete all contents?\r\rAll contents inside will be removed permanently.");
  EXPECT_EQ(PeerCount(v), before - empty);
  EXPECT_TRUE(PeerMatch("artist", "", v).isEmpty());
  EXPECT_EQ(explorer->resets, 1);
  // The tree keeps its place: the volume is still there, without "[None]".
  EXPECT_FALSE(Texts(Find({"L", "V"})).contains("[None]"));
  // A hostile value clears exactly its own rows.
  const QString hostile = HostileTexts()[1];
  Select(Find({"L", "V", hostile}));
  dialogs.answers = {platform::MsgButton::Yes};
  clear->trigger();
  EXPECT_TRUE(PeerMatch("artist", hostile, v).isEmpty());
  EXPECT_EQ(PeerCount(v), before - empty - 1);
}

TEST_F(LibraryVolumeTree, DropsCopyWithCtrlMoveWithoutAndNeverOntoTheirOwnVolume) {
  const int inV = PeerCount(v), inW = PeerCount(w);
  const QSet<int> ys = PeerMatch("artist", "Y", v);
  ASSERT_EQ(ys.size(), 2);
  auto loadY = [&] {
    // The library is chosen in between so that choosing Y is a change even if Y was current
    // already; without a change no query would run and the list would keep its old contents.
    Select(Find({"L"}));
    Select(Find({"L", "V", "Y"}));
    ASSERT_EQ(explorer->ListedIDs(), ys);
  };
  auto drag = [&] { return DBETrackDrag::Encode(QList<int>(ys.begin(), ys.end())); };

  loadY();
  EXPECT_FALSE(Drop(drag(), Find({"L", "V"}), false)) << "a drop on the tracks' own volume";
  EXPECT_FALSE(Drop(drag(), Find({"L"}), false)) << "a drop on a library";
  // Neither a text that equals an artist nor a file address counts as tracks: the tree wants the
  // result list's own drag data.
  auto* text = new QMimeData;
  text->setText("Y");
  text->setUrls({QUrl::fromLocalFile("/tmp/x.mp3")});
  EXPECT_FALSE(Drop(text, Find({"L", "W"}), false)) << "a drag from outside the result list";
  EXPECT_EQ(PeerCount(v), inV);
  EXPECT_EQ(PeerCount(w), inW);

  loadY();
  // A copy adds 2 records to W and leaves V alone. The move further down takes 2 from V and brings
  // W to 2 + 2 = 4 more than at the start. The moved records keep their ids, which is how they can
  // be told from the copies.
  EXPECT_TRUE(Drop(drag(), Find({"L", "W"}), true));
  EXPECT_EQ(PeerCount(v), inV);
  EXPECT_EQ(PeerCount(w), inW + 2);
  EXPECT_EQ(PeerMatch("artist", "Y", v), ys) << "a copy leaves the first records where they were";

  loadY();
  EXPECT_TRUE(Drop(drag(), Find({"L", "W"}), false));
  EXPECT_EQ(PeerCount(v), inV - 2);
  EXPECT_EQ(PeerCount(w), inW + 4);
  EXPECT_TRUE(PeerMatch("artist", "Y", v).isEmpty());
  EXPECT_TRUE(PeerMatch("artist", "Y", w).contains(ys)) << "a move keeps the records";
}

TEST_F(LibraryVolumeTree, RenamesInPlaceGoThroughTheLibraryChecks) {
  ScriptedDialogs dialogs;
  // The hook answers the reload request with a refresh of the tree, so the indexes are looked up
  // again by text for each edit instead of being kept.
  explorer->onReload = [this] { frame->RefreshTree(); };
  EXPECT_FALSE(model()->flags(Find({"L", "V", "Y"})) & Qt::ItemIsEditable);
  EXPECT_TRUE(model()->flags(Find({"L", "V"})) & Qt::ItemIsEditable);
  // "cds" differs from the existing "CDs" only in letter case and is refused, so names are
  // compared without regard to it. The same holds for the volumes "v" and "V" at the end.
  model()->setData(Find({"L"}), "cds", Qt::EditRole);
  EXPECT_EQ(dialogs.shown.value(0), "Cannot rename the Library.\rThe Library already exists.");
  EXPECT_EQ(Texts({}), (QStringList{"L", "CDs"}));
  for (const QString& name : HostileTexts()) {
    // Each round renames the library that the round before renamed, so it is found as the first
    // entry and not by a fixed name.
    model()->setData(Find({Texts({}).first()}), name, Qt::EditRole);
    EXPECT_EQ(module->GetCollectionName(files), name);
    EXPECT_EQ(Texts({}).first(), name);
  }
  model()->setData(Find({Texts({}).first(), "W"}), "v", Qt::EditRole);
  EXPECT_EQ(module->GetVolumeName(files, w), "W") << "another volume of the library has that name";
}

TEST_F(LibraryVolumeTree, NewVolumeWithoutASelectionAsksForALibrary) {
  ScriptedDialogs dialogs;
  // A trigger() has no effect on a disabled action. Switching it on first takes the test to the
  // message that the command itself gives when no library is selected.
  frame->findChild<QAction*>("actNewVolume")->setEnabled(true);
  frame->findChild<QAction*>("actNewVolume")->trigger();
  EXPECT_EQ(dialogs.shown.value(0),
            "To create a new Volume, \ryou must first select which\rLibrary it should be "
            "created in.\r\rSelect a Library, and try again.");
}

TEST_F(LibraryVolumeTree, LibraryTypeAndLibraryFilters) {
  auto* type = frame->findChild<QComboBox*>("TypeComboBox");
  auto* library = frame->findChild<QComboBox*>("SpecCollectionComboBox");
  auto* volume = frame->findChild<QComboBox*>("SpecAliasComboBox");
  EXPECT_FALSE(library->isEnabled());
  // Index 2 leaves the audio-CD library and index 1 the file library. The box for a single library
  // stays off until a type is chosen, and each further box narrows within the one before: type,
  // then library L, then volume W.
  type->setCurrentIndex(2);
  EXPECT_EQ(Texts({}), QStringList{"CDs"});
  EXPECT_TRUE(library->isEnabled());
  type->setCurrentIndex(1);
  EXPECT_EQ(Texts({}), QStringList{"L"});
  library->setCurrentIndex(library->findText("L"));
  EXPECT_EQ(Texts(Find({"L"})), (QStringList{"V", "W"}));
  volume->setCurrentIndex(volume->findText("W"));
  EXPECT_EQ(Texts(Find({"L"})), QStringList{"W"});
}

TEST_F(LibraryVolumeTree, ANewChoiceWhileTheListLoadsIsRefused) {
  const QModelIndex y = Find({"L", "V", "Y"});
  tree->setCurrentIndex(y);
  const size_t queries = explorer->queries.size();
  // While the list is busy the current entry goes back to Y and no query is sent; after that the
  // same choice goes through. Counting the queries before and after shows exactly one more.
  explorer->list->SetBusy(true);
  tree->setCurrentIndex(Find({"L", "W"}));
  EXPECT_EQ(tree->currentIndex(), y);
  EXPECT_EQ(explorer->queries.size(), queries);
  explorer->list->SetBusy(false);
  tree->setCurrentIndex(Find({"L", "W"}));
  EXPECT_EQ(explorer->queries.size(), queries + 1);
  EXPECT_EQ(explorer->queries.back().Values, QVariantList{int(w)});
}

TEST_F(LibraryVolumeTree, AnAudioCDVolumeListsItsTracksByTrackWithoutTotalsOrCommands) {
  frame->findChild<QComboBox*>("TypeComboBox")->setCurrentIndex(2);
  EXPECT_EQ(Texts({}), QStringList{"CDs"});
  const size_t totals = explorer->statistics.size();
  Select(Find({"CDs", "Disc"}));
  ASSERT_FALSE(explorer->queries.empty());
  EXPECT_EQ(explorer->queries.back().OrderBy, "tblDetail.track");
  EXPECT_EQ(explorer->ListedIDs().size(), PeerCount(disc));
  EXPECT_EQ(explorer->statistics.size(), totals);
  for (const char* name : {"actAddFiles", "actAddDirectories", "actNewVolume", "actClearContents"})
    EXPECT_FALSE(frame->findChild<QAction*>(name)->isEnabled()) << name;
  EXPECT_EQ(frame->GetFocusedLibraryType(), 1);
  EXPECT_EQ(frame->GetFocusedVolumeID(), disc);
}

TEST_F(LibraryVolumeTree, TheAssistantsFollowTheFocusedLibrary) {
  auto* files = new QAction(frame.get());
  // The frame knows these commands by their object names, so they are made as its children and
  // named before the first node is chosen.
  files->setObjectName("actAddToDatabaseAssistant");
  auto* cd = new QAction(frame.get());
  cd->setObjectName("actAddCDAssistant");
  const struct {
    QStringList path;
    bool files, cd;
  } rows[] = {
      {{"L"}, true, false},   {{"L", "V"}, true, false},      {{"L", "V", "Y"}, false, false},
      {{"CDs"}, false, true}, {{"CDs", "Disc"}, false, true},
  };
  for (const auto& r : rows) {
    Select(Find(r.path));
    EXPECT_EQ(files->isEnabled(), r.files) << r.path.join('/').toStdString();
    EXPECT_EQ(cd->isEnabled(), r.cd) << r.path.join('/').toStdString();
  }
  // A tool of a later version keeps its disabled state and note.
  cd->setToolTip(MainFormTexts::NotAvailableText());
  // The note in the tool tip marks the tool as not available. Without this mark the CD library
  // would switch the action on, as the table above shows; with it the frame must leave it off.
  cd->setEnabled(false);
  Select(Find({"CDs"}));
  EXPECT_FALSE(cd->isEnabled());
}

namespace {
// A main window with the program's general data module, for the progress window.
class MainFormWithGeneralModule : public FakeMainForm {
 public:
  TGeneralDataModule general;
  TGeneralDataModule* GetGeneralDataModule() override { return &general; }
};
}  // namespace

TEST_F(LibraryVolumeTree, AddingFilesFillsTheVolumeAndClosesItsProgress) {
  // Declared before the frame that gets its address, so it is destroyed after it.
  MainFormWithGeneralModule main;
  TDBELibraryVolumeFrame adder(nullptr, explorer.get(), module.get(), settings.get(), &main);
  adder.show();
  adder.Activate();
  TreeWalk walk{adder.findChild<QTreeView*>("LibraryVolumeTree")};
  walk.tree->setCurrentIndex(walk.Find({"L", "W"}));
  const QString folder = sandbox.path() + "/music";
  QDir().mkpath(folder);
  QStringList added;
  for (const char* name : {"one.mp3", "two.mp3"}) {
    added << folder + '/' + name;
    ASSERT_TRUE(QFile::copy(QStringLiteral(VANTOR_TEST_DATA "/streams/cbr_mpeg1_l3.mp3"), added.last()));
  }
  const int before = PeerCount(w);
  adder.AddFilesToFocusedVolume(added);
  EXPECT_EQ(PeerCount(w), before + 2);
  // The hooks are members of the module, which lives longer than this frame and window; left set,
  // they could be called when neither exists any more.
  EXPECT_FALSE(module->OnProgress) << "the progress hooks are cleared";
  EXPECT_FALSE(module->OnStep);
  EXPECT_FALSE(main.general.HasProgress()) << "the progress window is closed";
}
