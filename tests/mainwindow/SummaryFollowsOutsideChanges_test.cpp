// Another tagger (python3-mutagen) changes the pictures and the size of the file selected in
// the Audio File Explorer or the Database Explorer: the summary under the list shows the
// file as it is now, without another click, and so does the quick tag editor beside the
// list, unless the user typed something there that is not applied yet: that stays, and its
// apply keeps what the other program wrote besides. The program's own saves through a copy
// are shown as promptly, in the playlist view too.
#include <gtest/gtest.h>

#include <QAction>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QRegularExpression>
#include <functional>
#include <sys/stat.h>

#include "controls/KZRCombo.h"
#include "controls/KZRComboBoxEx.h"
#include "core/SummaryFrameUnit.h"
#include "explorer/AdvancedTagEditorForm.h"
#include "explorer/AudioExplorerTreeFrame.h"
#include "explorer/QuickTagEditorFrame.h"
#include "library/KZRDBEContainer.h"
#include "main_form_fixture.h"
#include "mainwindow/ActionDataModuleUnit.h"
#include "mainwindow/MainFormView.h"
#include "support/event_wait.h"
#include "support/qstring_print.h"

namespace {

enum class Shown { AudioFileExplorer, DatabaseExplorer, PlaylistView };

std::string Name(Shown shown) {
  return shown == Shown::AudioFileExplorer ? "AudioFileExplorer"
         : shown == Shown::DatabaseExplorer ? "DatabaseExplorer"
                                            : "PlaylistView";
}
std::string ShownName(const testing::TestParamInfo<Shown>& info) { return Name(info.param); }
void PrintTo(Shown shown, std::ostream* os) { *os << Name(shown); }

// What the other tagger does to the song's ID3v2 tag, each saved without padding so that
// the file's size follows its pictures: "front" and "back" add a PNG picture of that type
// (the back cover large and of noise, so the file grows by it), "none" removes every
// picture; "title=..." and "album=..." set that frame.
const char* const kRetag = R"(
import os, struct, sys, zlib
from mutagen.id3 import ID3, APIC, TALB, TIT2

def png(width, height, noise):
    rows = b"".join(b"\x00" + (os.urandom(width * 3) if noise else bytes(width * 3)) for _ in range(height))
    def chunk(kind, data):
        return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data) & 0xffffffff)
    header = struct.pack(">IIBBBBB", width, height, 8, 2, 0, 0, 0)
    return b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) + chunk(b"IDAT", zlib.compress(rows)) + chunk(b"IEND", b"")

path = sys.argv[1]
tag = ID3(path)
for step in sys.argv[2:]:
    if step == "front":
        tag.add(APIC(encoding=3, mime="image/png", type=3, desc="Front", data=png(8, 8, False)))
    elif step == "back":
        tag.add(APIC(encoding=3, mime="image/png", type=4, desc="Back", data=png(96, 96, True)))
    elif step == "none":
        tag.delall("APIC")
    elif step.startswith("title="):
        tag.setall("TIT2", [TIT2(encoding=3, text=step[6:])])
    elif step.startswith("album="):
        tag.setall("TALB", [TALB(encoding=3, text=step[6:])])
tag.save(path, v2_version=3, padding=lambda info: 0)
)";

class SummaryFollowsOutsideChanges : public MainWindow, public testing::WithParamInterface<Shown> {
 protected:
  void SetUp() override {
    MainWindow::SetUp();
    // A folder the Audio File Explorer shows only when the test browses there: in the
    // Database Explorer, nothing but that view's own watch brings the file's changes.
    song = TaggingFolder(QStringLiteral("records")) + QStringLiteral("/song.mp3");
    ASSERT_NO_FATAL_FAILURE(WriteTaggedSong(song, QStringLiteral("Before")));
    ASSERT_NO_FATAL_FAILURE(Retag({"front"}));
    form = Open();
    form->show();
    // The other views were shown before.
    form->actCreatePlaylistExplorerView->trigger();
    QCoreApplication::processEvents();
    if (GetParam() == Shown::AudioFileExplorer) {
      form->actCreateDBExplorerView->trigger();
      QCoreApplication::processEvents();
      form->actCreateMP3ExplorerView->trigger();
      auto* folder = dynamic_cast<TMainFormFolderView*>(form->View(ViewIndex::FolderExplorer));
      ASSERT_NE(folder, nullptr);
      ASSERT_TRUE(folder->TreeFrame()->BrowseTo(QFileInfo(song).path()));
      list = form->GetContainer(ViewIndex::FolderExplorer);
      ASSERT_TRUE(QTest::qWaitFor([&] { return !list->IsBusy() && list->GetCount() == 1; }, kEventCeilingMs));
    } else {
      form->actCreateMP3ExplorerView->trigger();
      QCoreApplication::processEvents();
      TViewBaseFrame* view = GetParam() == Shown::PlaylistView
                                 ? static_cast<TViewBaseFrame*>(OpenPlaylistViewWith(*form, {song}))
                                 : OpenDatabaseViewOnVolume(*form, {song});
      ASSERT_NE(view, nullptr);
      list = form->GetActiveContainer();
      ASSERT_TRUE(QTest::qWaitFor([&] { return list->GetCount() == 1; }, kEventCeilingMs));
    }
    QWidget* frame = form->GetActiveView();
    ASSERT_EQ(form->GetActiveContainer(), list);
    // The summary panel, hidden at the first start, shown.
    QAction* summaryPanel = Named<QAction>(*form, "actSummaryPanel");
    ASSERT_FALSE(summaryPanel->isChecked());
    summaryPanel->trigger();
    ASSERT_TRUE(summaryPanel->isChecked());
    summary = Named<TSummaryFrame>(*frame, "SummaryFrame");
    ASSERT_NE(summary, nullptr);
    sizeLine = Named<QLabel>(*summary, "lbl2");
    ASSERT_NE(sizeLine, nullptr);
  }

  // The other tagger's steps, run to their end.
  void Retag(const QStringList& steps) {
    const PeerResult r = runPython(kRetag, QStringList{song} + steps);
    ASSERT_TRUE(r.ran && r.exitCode == 0) << r.err.toStdString();
  }

  void ClickSong() {
    const int row = RowOf(*list, QStringLiteral("song.mp3"));
    ASSERT_GE(row, 0);
    ClickRow(*list, row);
  }

  // The bytes the summary's size line counts; -1 when it counts none.
  qint64 ShownSize() const {
    const auto m = QRegularExpression(QStringLiteral("^Size: .*\\((\\d+) bytes\\)$")).match(sizeLine->text());
    return m.hasMatch() ? m.captured(1).toLongLong() : -1;
  }
  int ShownPictures() const { return (summary->FrontIndex() >= 0) + (summary->BackIndex() >= 0); }
  static qint64 SizeOf(const QString& file) { return QFileInfo(file).size(); }
  static ino_t InodeOf(const QString& file) {
    struct stat st {};
    return ::stat(QFile::encodeName(file).constData(), &st) == 0 ? st.st_ino : 0;
  }

  // Waits until the summary shows the song as it is now, holding Pictures pictures.
  ::testing::AssertionResult ShowsSongAsItIsNow(int pictures) {
    if (QTest::qWaitFor(
            [&] { return sizeLine->isVisibleTo(summary) && ShownSize() == SizeOf(song) && ShownPictures() == pictures; },
            kEventCeilingMs))
      return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "the summary shows \"" << sizeLine->text().toStdString() << "\""
                                         << (sizeLine->isVisibleTo(summary) ? "" : " (hidden)") << " and "
                                         << ShownPictures() << " pictures; the file holds " << SizeOf(song)
                                         << " bytes and " << pictures << " pictures";
  }

  // The quick tag editor beside the list.
  TQuickTagEditorFrame* OpenQuickTagEditor() {
    if (GetParam() == Shown::DatabaseExplorer)
      Named<QAction>(*form, "miView5")->trigger();
    else
      Named<QAction>(*form->GetActiveView(), "actQuickTagEditor")->trigger();
    QCoreApplication::processEvents();
    TQuickTagEditorFrame* editor = form->GetQuickTagEditorFrame();
    editor->actUseCapitalizer->setChecked(false);
    return editor;
  }

  QString song;
  std::unique_ptr<TVantorMainForm> form;
  TKZRContainer* list = nullptr;
  TSummaryFrame* summary = nullptr;
  QLabel* sizeLine = nullptr;
};

// Pictures added and removed, the file grown and shrunk: each time the summary follows at
// once, as the list's row does.
TEST_P(SummaryFollowsOutsideChanges, TheSummaryShowsTheSelectedFileAsItIsNow) {
  ASSERT_NO_FATAL_FAILURE(ClickSong());
  ASSERT_TRUE(ShowsSongAsItIsNow(1));
  const struct {
    const char* step;
    int pictures;
  } steps[] = {{"back", 2}, {"none", 0}, {"front", 1}};
  for (const auto& s : steps) {
    SCOPED_TRACE(s.step);
    const qint64 before = SizeOf(song);
    ASSERT_NO_FATAL_FAILURE(Retag({QString::fromLatin1(s.step)}));
    ASSERT_NE(SizeOf(song), before) << "the other tagger changed the file's size";
    EXPECT_TRUE(ShowsSongAsItIsNow(s.pictures));
  }
  if (GetParam() == Shown::AudioFileExplorer) {
    const TKZRNode* row = list->FindItem(song);
    ASSERT_NE(row, nullptr);
    EXPECT_EQ(row->Data.FileSize, SizeOf(song)) << "the list's row follows the file";
  }
  EXPECT_TRUE(dialogs.shown.isEmpty()) << dialogs.shown.join(u'|').toStdString();
}

// The quick tag editor beside the list takes another program's change of its file while
// nothing is typed there; what the user typed and did not apply yet is never thrown away,
// and its apply keeps the other program's change of the other fields.
TEST_P(SummaryFollowsOutsideChanges, TheQuickTagEditorFollowsUnlessTheUserTypedInIt) {
  TQuickTagEditorFrame* editor = OpenQuickTagEditor();
  ASSERT_NO_FATAL_FAILURE(ClickSong());
  ASSERT_EQ(editor->GetFileName(), song);
  auto* title = Named<TKZRComboBoxEx>(*editor, "TitleComboBox");
  auto* album = Named<TKZRComboBoxEx>(*editor, "AlbumComboBox");
  ASSERT_EQ(title->currentText(), QStringLiteral("Before"));

  ASSERT_NO_FATAL_FAILURE(Retag({"back", "title=Retagged", "album=First"}));
  EXPECT_TRUE(ShowsSongAsItIsNow(2));
  EXPECT_TRUE(QTest::qWaitFor([&] { return title->currentText() == QLatin1String("Retagged"); }, kEventCeilingMs))
      << title->currentText().toStdString();
  EXPECT_EQ(album->currentText(), QStringLiteral("First"));
  EXPECT_FALSE(editor->IsModified());

  title->lineEdit()->selectAll();
  QTest::keyClicks(title->lineEdit(), QStringLiteral("Typed"));
  ASSERT_TRUE(editor->IsModified());
  ASSERT_NO_FATAL_FAILURE(Retag({"none", "album=Second"}));
  EXPECT_TRUE(ShowsSongAsItIsNow(0));
  EXPECT_EQ(title->currentText(), QStringLiteral("Typed")) << "what the user typed stays";
  EXPECT_EQ(album->currentText(), QStringLiteral("First"));

  editor->actApply->trigger();
  QCoreApplication::processEvents();
  EXPECT_EQ(MutagenText(song, "TIT2"), QStringLiteral("Typed"));
  EXPECT_EQ(MutagenText(song, "TALB"), QStringLiteral("Second")) << "the other program's change stays";
  EXPECT_TRUE(dialogs.shown.isEmpty()) << dialogs.shown.join(u'|').toStdString();
}

// The program's own saves through a copy, in each view with a summary: a title applied in
// the quick tag editor, then one saved by the advanced tag editor, each outgrowing the tag's
// room (the other tagger left no padding, and each title is longer than the padding the
// save before left), so the file is written anew, larger, and put in the place of the old
// one. The summary shows the saved file's size at once.
class SummaryAfterASaveThroughACopy : public SummaryFollowsOutsideChanges {};

TEST_P(SummaryAfterASaveThroughACopy, TheSummaryShowsTheSizeOfTheSavedFile) {
  TQuickTagEditorFrame* editor = OpenQuickTagEditor();
  ASSERT_NO_FATAL_FAILURE(ClickSong());
  ASSERT_TRUE(ShowsSongAsItIsNow(1));
  const struct {
    const char* editor;
    int titleLength;
    std::function<void(const QString&)> save;
  } saves[] = {
      {"quick tag editor", 300,
       [&](const QString& title) {
         auto* field = Named<TKZRComboBoxEx>(*editor, "TitleComboBox");
         field->lineEdit()->selectAll();
         QTest::keyClicks(field->lineEdit(), title);
         editor->actApply->trigger();
       }},
      {"advanced tag editor", 3000,
       [&](const QString& title) {
         form->ActionDataModule->RunModal = [&](QDialog& tool) {
           auto& ate = dynamic_cast<TAdvancedTagEditorForm&>(tool);
           ate.fldTitle->SetEditText(title);
           ate.actCloseOneFile->trigger();
           return tool.result();
         };
         form->ActionDataModule->actATE->trigger();
       }},
  };
  for (const auto& save : saves) {
    SCOPED_TRACE(save.editor);
    const qint64 before = SizeOf(song);
    const ino_t inode = InodeOf(song);
    const QString title(save.titleLength, u'x');
    save.save(title);
    QCoreApplication::processEvents();
    ASSERT_EQ(MutagenText(song, "TIT2"), title);
    ASSERT_GT(SizeOf(song), before) << "the tag outgrew its room";
    ASSERT_NE(InodeOf(song), inode) << "the file was not written through a copy";
    EXPECT_TRUE(ShowsSongAsItIsNow(1));
  }
  EXPECT_TRUE(dialogs.shown.isEmpty()) << dialogs.shown.join(u'|').toStdString();
}

INSTANTIATE_TEST_SUITE_P(EachView, SummaryFollowsOutsideChanges,
                         testing::Values(Shown::AudioFileExplorer, Shown::DatabaseExplorer), ShownName);
INSTANTIATE_TEST_SUITE_P(EachView, SummaryAfterASaveThroughACopy,
                         testing::Values(Shown::AudioFileExplorer, Shown::DatabaseExplorer, Shown::PlaylistView),
                         ShownName);

}  // namespace
