// The main window's tag commands that write one file at a time (switching two fields,
// rating, removing the ID3v2 tag), run file by file as the commands run them over files
// other programs tagged: independent readers (python3-mutagen, vorbiscomment) see only what
// the command is for changed. The read-only rule holds for Ogg Vorbis files as for MPEG.
#include <QFile>
#include <QTemporaryDir>
#include <functional>
#include <gtest/gtest.h>

#include "mainwindow/MainFormCommands.h"
#include "core/RegVantor.h"
#include "core/StandardDatabaseDataModuleUnit.h"
#include "core/standard_database_fixture.h"
#include "support/editor_roundtrip.h"
#include "support/fake_main_form.h"
#include "support/file_bytes.h"
#include "support/file_mode.h"

namespace {

class TemporaryFolderMainForm : public FakeMainForm {
 public:
  QString temporaryFolder;
  QString GetTemporaryFolder() override { return temporaryFolder; }
};

class TagCommandsRoundTrip : public StandardDatabase {
 protected:
  QTemporaryDir dir;
  TemporaryFolderMainForm main;
  std::unique_ptr<TStandardDatabaseDataModule> module;
  TMainFormCommands* commands = nullptr;  // owned by main

  void SetUp() override {
    StandardDatabase::SetUp();
    module = Start();
    main.standardDataModule = module.get();
    main.temporaryFolder = dir.filePath("tmp") + "/";
    commands = new TMainFormCommands(&main, &main);
  }
  void TearDown() override {
    main.standardDataModule = nullptr;
    module.reset();
    StandardDatabase::TearDown();
  }
};

struct Command {
  const char* name;
  std::function<bool(TMainFormCommands&, const QString&)> run;
  QStringList changedMPEG, changedOgg;  // what the command is for, by the readers' keys
  bool oggWritten;                      // false: an Ogg Vorbis file is left as it is
};

TEST_F(TagCommandsRoundTrip, EachCommandChangesWhatItIsForAndNothingElse) {
  const Command commands_[] = {
      {"switch artist and title",
       [](TMainFormCommands& c, const QString& f) { return c.SwitchFieldsOfFile(f, "Artist", "Title"); },
       {"TIT2", "TPE1"}, {"TITLE", "ARTIST"}, true},
      {"switch comment and title",
       [](TMainFormCommands& c, const QString& f) { return c.SwitchFieldsOfFile(f, "Comment", "Title"); },
       {"TIT2", "COMM"}, {"TITLE", "COMMENT"}, true},
      {"rate", [](TMainFormCommands& c, const QString& f) { return c.RateFile(f, 4); },
       {"TXXX:#Vantor2 Rating"}, {}, false},
  };
  for (const Command& command : commands_) {
    for (const QString& fixture : roundtrip::soundFixtures()) {
      SCOPED_TRACE(QStringLiteral("%1, %2").arg(QString::fromLatin1(command.name), fixture).toStdString());
      const bool ogg = fixture == roundtrip::vorbisMany;
      main.writeID3v24 = fixture == roundtrip::v24Many;
      const QString file = roundtrip::copyFixture(fixture, dir.path());
      const QJsonObject before = roundtrip::peerView(file);
      const bool done = command.run(*commands, file);
      EXPECT_EQ(done, !ogg || command.oggWritten);
      const QJsonObject after = roundtrip::peerView(file);
      if (done) {
        EXPECT_NE(after, before) << "the command did its work";
      } else {
        EXPECT_EQ(after, before);
      }
      roundtrip::expectKeptExcept(before, after, ogg ? command.changedOgg : command.changedMPEG,
                                  QString::fromLatin1(command.name) + QStringLiteral(", ") + fixture);
    }
  }
  EXPECT_TRUE(dialogs.shown.isEmpty()) << dialogs.shown.join("\n").toStdString();
}

TEST_F(TagCommandsRoundTrip, RemovingTheID3v2TagLeavesNoTagBehind) {
  for (const QString& fixture : {roundtrip::v23Many, roundtrip::v24Many}) {
    SCOPED_TRACE(fixture.toStdString());
    const QString file = roundtrip::copyFixture(fixture, dir.path());
    ASSERT_TRUE(commands->ClearTagsOfFile(file, true, false, true));
    EXPECT_EQ(roundtrip::peerView(file), QJsonObject()) << "no ID3v2 tag, and no ID3v1 tag appeared";
  }
}

// Run as root, the file's mode (not the access test) marks it read-only.
TEST_F(TagCommandsRoundTrip, AReadOnlyOggFileIsSwitchedOnlyWithTheOverride) {
  const QString file = roundtrip::copyFixture(roundtrip::vorbisMany, dir.path());
  ASSERT_TRUE(QFile::setPermissions(file, QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther));
  const QByteArray before = readFileBytes(file);

  module->RegVantor->SetCacheOverrideReadonly(false);
  EXPECT_FALSE(commands->SwitchFieldsOfFile(file, "Artist", "Title"));
  EXPECT_EQ(readFileBytes(file), before);
  ASSERT_FALSE(dialogs.shown.isEmpty()) << "the refusal is reported";
  EXPECT_TRUE(dialogs.shown.last().contains(file));

  module->RegVantor->SetCacheOverrideReadonly(true);
  EXPECT_TRUE(commands->SwitchFieldsOfFile(file, "Artist", "Title"));
  EXPECT_EQ(roundtrip::firstText(roundtrip::peerView(file), "ARTIST"), QStringLiteral("Old Title"));
  EXPECT_EQ(modeOf(file), 0444u) << "read-only again";
}

}  // namespace
