// The quick tag editor's "Filename to Tag" command with the real filename-to-tag engine
// behind it, as the main window wires it, on a real MPEG file.
#include <QAction>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include "controls/KZRComboBoxEx.h"
#include "controls/KZRTrackEx.h"
#include "core/RegVantor.h"
#include "explorer/QuickTagEditorFrame.h"
#include "platform/registry.h"
#include "support/fake_main_form.h"
#include "support/file_bytes.h"
#include "support/scripted_dialogs.h"
#include "support/xdg_sandbox.h"
#include "templates/FilenameToTagUnit.h"

namespace {

const QString kFixture = QStringLiteral(VANTOR_TEST_DATA "/streams/cbr_mpeg1_l3.mp3");

class TestMainForm : public FakeMainForm {
 public:
  QString temporaryFolder;
  QString GetTemporaryFolder() override { return temporaryFolder; }
  int GetActiveViewKind() override { return ViewKind::FolderExplorer; }
};

// The real filename-to-tag engine behind the command, with a user template.
TEST(QuickTagEditorEngine, FilenameToTagWithTheEngineFillsTheFields) {
  XdgSandbox sandbox;
  ScriptedDialogs dialogs;
  platform::Registry reg;
  QTemporaryDir templates;
  const QString key = TRegVantor::RootKey() + QStringLiteral("\\Wizards\\FN2T");
  ASSERT_TRUE(reg.createKey(key));
  ASSERT_TRUE(reg.setValue(key, QStringLiteral("Template Path"),
                           platform::RegValue::string(templates.path())));
  writeFile(templates.filePath("fn2tsettings.xml"),
            "<template id=\"#vt2fn2ttemplate\"><options><option name=\"FN2T User Defined Template\">"
            "%art - %trk - %tit</option></options></template>");
  QTemporaryDir dir;
  TestMainForm main;
  main.temporaryFolder = dir.filePath("tmp") + "/";
  const QString song = dir.filePath("Band - 07 - Song.mp3");
  writeFile(song, readFileBytes(kFixture));
  TQuickTagEditorFrame frame(nullptr, &main);
  // The source the main window puts into its quick tag editor.
  frame.SetFilenameToTagSource([&](const QString& name) { return FilenameFieldsFromEngine(&frame, &main, name); });
  frame.LoadFile(song);
  frame.findChild<QAction*>("actFN2T")->trigger();
  // What the engine itself makes of the full path is what the fields show.
  TFilenameToTag engine(nullptr, true, &main);
  engine.SetFileName(song);
  ASSERT_TRUE(engine.ApplyTemplate(engine.FindBestTemplate(false)));
  ASSERT_FALSE(engine.Title.isEmpty());
  EXPECT_EQ(frame.findChild<TKZRComboBoxEx*>("TitleComboBox")->currentText(), engine.Title);
  EXPECT_EQ(frame.findChild<TKZRComboBoxEx*>("ArtistCombobox")->currentText(), engine.Artist);
  EXPECT_EQ(frame.findChild<TKZRTrackEx*>("TrackKZRTrackEx")->Current(), engine.CurrentTrack.toInt());
  EXPECT_TRUE(frame.IsModified());
}

}  // namespace
