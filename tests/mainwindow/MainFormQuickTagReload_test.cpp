// The main window tells the quick tag editor when a command has saved files: the editor
// then shows what its file holds now, keeps what the user typed and has not applied, and
// its next apply writes no value the command replaced (python3-mutagen reads the file).
#include <gtest/gtest.h>

#include <QAction>
#include <QFile>
#include <QJsonArray>
#include <QJsonObject>
#include <QTemporaryDir>

#include "controls/KZRComboBoxEx.h"
#include "mainwindow/MainFormCommands.h"
#include "core/KZRContainer.h"
#include "explorer/QuickTagEditorFrame.h"
#include "main_form_fixture.h"
#include "support/mutagen_peer.h"
#include "support/qstring_print.h"

namespace {

// A failed run of the script leaves frames empty and so reads as (absent), just like a missing
// frame; a comparison with real text fails in both cases.
QString frameTextInFile(const QString& file, const QString& key) {
  const auto doc = peer::runMutagen(peer::frameDumpScript, {file});
  const QJsonObject frames = doc ? doc->object().value("frames").toObject() : QJsonObject();
  if (!frames.contains(key)) return QStringLiteral("(absent)");
  return frames.value(key).toObject().value("text").toArray().first().toString();
}

using MainWindowQuickTagEditor = MainWindow;

TEST_F(MainWindowQuickTagEditor, ACommandsSaveReachesTheEditorAndItsTypingStays) {
  ASSERT_TRUE(peer::haveMutagen()) << "python3-mutagen is needed (scripts/setup.sh)";
  QTemporaryDir folder;
  const QString song = folder.filePath("song.mp3");
  ASSERT_TRUE(QFile::copy(kMp3, song));
  // The tag is written outside the program, so the starting values don't depend on the code under
  // test. v1=0 leaves no ID3v1 tag beside the v2.3 frames.
  ASSERT_TRUE(peer::runMutagen(R"(
import sys
from mutagen.id3 import ID3, TIT2, TPE1, TALB
t = ID3()
t.add(TIT2(encoding=0, text="Song Title"))
t.add(TPE1(encoding=0, text="Song Artist"))
t.add(TALB(encoding=0, text="Song Album"))
t.save(sys.argv[1], v1=0, v2_version=3)
print("{}")
)",
                               {song}));
  auto form = Open();
  TKZRContainer* list = form->GetActiveContainer();
  ASSERT_NE(list, nullptr);
  list->Clear();
  list->AddFile(song);
  list->SelectAll();

  TQuickTagEditorFrame* editor = form->GetQuickTagEditorFrame();
  ASSERT_NE(editor, nullptr);
  // The editor loads the same path that is selected in the list, so the command below changes a
  // file the editor is already showing.
  editor->LoadFile(song);
  auto* title = editor->findChild<TKZRComboBoxEx*>("TitleComboBox");
  auto* artist = editor->findChild<TKZRComboBoxEx*>("ArtistCombobox");
  auto* album = editor->findChild<TKZRComboBoxEx*>("AlbumComboBox");
  // Typed but not applied, while title and artist stay untouched: the reload has to tell these two
  // kinds of field apart.
  album->ChangeText(QStringLiteral("Typed Album"));

  // The file is read as soon as trigger() returns, so the command must have saved by then.
  form->Commands->actSwitchArtistTitle->trigger();
  ASSERT_EQ(frameTextInFile(song, "TIT2"), QStringLiteral("Song Artist")) << "the command switched the fields";
  EXPECT_EQ(title->currentText(), QStringLiteral("Song Artist"));
  EXPECT_EQ(artist->currentText(), QStringLiteral("Song Title"));
  // The title changed through the reload and not through typing, so it must not count as edited;
  // the album alone keeps the editor modified.
  EXPECT_FALSE(title->State());
  EXPECT_EQ(album->currentText(), QStringLiteral("Typed Album")) << "typing is not lost";
  EXPECT_TRUE(editor->IsModified());

  // Had the editor kept Song Title, this apply would put it back into TIT2 and undo the switch.
  editor->actApply->trigger();
  EXPECT_EQ(frameTextInFile(song, "TALB"), QStringLiteral("Typed Album"));
  EXPECT_EQ(frameTextInFile(song, "TIT2"), QStringLiteral("Song Artist")) << "no stale title written back";
  EXPECT_EQ(frameTextInFile(song, "TPE1"), QStringLiteral("Song Title"));
}

}  // namespace
