// The advanced tag editor's mini player button: the mini player window shown below the
// editor's left bottom corner and hidden again, playing the file the editor names.
#include <QAction>
#include <gtest/gtest.h>

#include "core/standard_database_fixture.h"
#include "explorer/ATEMiniPlayer.h"
#include "playback/FMODClassUnit.h"
#include "support/fake_main_form.h"
#include "support/qstring_print.h"
#include "support/sound_fixture.h"

namespace {

class Editor : public QWidget, public IMiniPlayerHost {
 public:
  QString file;
  QString GetPlayFileName() override { return file; }
  int GetPlayLength() override { return 0; }
};

class ATEMiniPlayer : public StandardDatabase {
 protected:
  void SetUp() override {
    StandardDatabase::SetUp();
    module = Start({}, &main);
    main.standardDataModule = module.get();
    editor.setGeometry(40, 50, 300, 200);
    editor.show();
  }
  // The module goes before main, its owner, which must outlive it.
  void TearDown() override { module.reset(); }

  FakeMainForm main;
  Editor editor;
  std::unique_ptr<TStandardDatabaseDataModule> module;
};

TEST_F(ATEMiniPlayer, TheButtonShowsThePlayerBelowTheEditorAndHidesIt) {
  TATEMiniPlayer mini(&editor, editor, &main);
  QAction* toggle = mini.findChild<QAction*>("actMiniPlayer");
  ASSERT_NE(toggle, nullptr);
  toggle->trigger();
  ASSERT_TRUE(mini.Shown());
  EXPECT_TRUE(toggle->isChecked());
  // QRect's bottom() is the last row inside the frame, so one is added: a frame from 50 with
  // height 200 ends at 249 and the player starts at 250.
  EXPECT_EQ(mini.Form()->pos(), QPoint(editor.frameGeometry().left(), editor.frameGeometry().bottom() + 1));
  toggle->trigger();
  EXPECT_FALSE(mini.Shown());
  EXPECT_FALSE(toggle->isChecked());
}

TEST_F(ATEMiniPlayer, PlayStartsTheFileOnTheEditorsPages) {
  TATEMiniPlayer mini(&editor, editor, &main);
  // The name is set after the mini player was built, so it has to ask the host when play is
  // triggered.
  editor.file = SoundFixture("tone.mp3");
  mini.findChild<QAction*>("actPlayFile")->trigger();
  EXPECT_EQ(module->Player->GetFileName(), editor.file);
  mini.findChild<QAction*>("actStop")->trigger();
}

TEST_F(ATEMiniPlayer, WithoutAPlayerNothingIsShown) {
  FakeMainForm noPlayer;
  // Covers both no main form at all and one that was given no module. The casts give the list a
  // single element type.
  for (IMainForm* owner : {static_cast<IMainForm*>(nullptr), static_cast<IMainForm*>(&noPlayer)}) {
    TATEMiniPlayer mini(&editor, editor, owner);
    mini.actMiniPlayer->trigger();
    EXPECT_FALSE(mini.Shown());
    // Triggering a checkable action flips its check mark, so the mark has to be taken back when no
    // window appears.
    EXPECT_FALSE(mini.actMiniPlayer->isChecked());
  }
}

}  // namespace
