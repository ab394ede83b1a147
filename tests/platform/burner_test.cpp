#include "platform/burner.h"

#include <QTemporaryDir>
#include <chrono>
#include <gtest/gtest.h>
#include <thread>

#include "support/burn_fixture.h"

using namespace platform::burner;

namespace {

BurnStatus RunToEnd(Burn& Job) {
  BurnStatus Status = Job.Poll();
  while (!Status.Finished()) {
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    Status = Job.Poll();
  }
  return Status;
}

BurnOptions ImageFileBurn(const QStringList& Items, ImageLayout Layout, const QString& Target) {
  BurnOptions Options;
  Options.Items = Items;
  Options.Layout = Layout;
  Options.VolumeName = QStringLiteral("2024-05-06");
  Options.Device = QStringLiteral("stdio:") + Target;
  return Options;
}

// A burn of the tree's items on the recording drive "/dev/sr0", asked to eject.
BurnOptions RecordedBurn(const BurnTree& Tree) {
  BurnOptions Options = ImageFileBurn(Tree.Items(), ImageLayout::Folders, QString());
  Options.Device = QStringLiteral("/dev/sr0");
  Options.Eject = true;
  return Options;
}

}  // namespace

TEST(Burner, SpeedFactorsBecomeKilobytesPerSecond) {
  for (auto [Factor, KBps] : {std::pair{0, 0}, {1, 176}, {4, 704}, {24, 4224}}) EXPECT_EQ(WriteSpeedKBps(Factor), KBps);
}

// Folders keep their trees at the root, a loose file sits beside them; bsdtar reads back
// the same bytes under the same (accented) names, isoinfo the volume id in d-characters.
TEST(Burner, ImageFileHoldsTheFoldersAndFiles) {
  QTemporaryDir Dir;
  const BurnTree Tree = MakeBurnTree(Dir.path() + QStringLiteral("/in"));
  const QString Target = Dir.path() + QStringLiteral("/disc.iso");

  Burn Job(systemDrives());
  QString Error;
  ASSERT_TRUE(Job.Start(ImageFileBurn(Tree.Items(), ImageLayout::Folders, Target), Error)) << Error.toStdString();
  const BurnStatus Status = RunToEnd(Job);
  ASSERT_EQ(Status.State, BurnState::Done) << Status.Error.toStdString();
  EXPECT_EQ(Status.ImageSize, QFileInfo(Target).size());

  ExtractImage(Target, Dir.path() + QStringLiteral("/out"));
  EXPECT_EQ(FilesBelow(Dir.path() + QStringLiteral("/out")), FilesBelow(Tree.Root));
  EXPECT_EQ(ImageVolumeId(Target), QStringLiteral("2024_05_06"));
}

// In file mode every file goes to the root; a second file of a taken name is numbered.
TEST(Burner, FileLayoutNumbersClashingNames) {
  QTemporaryDir Dir;
  const BurnTree Tree = MakeBurnTree(Dir.path() + QStringLiteral("/in"));
  const QString Twin = Tree.FolderB + QStringLiteral("/sub/01 - Été.mp3");
  writeFile(Twin, "the twin");
  const QString Target = Dir.path() + QStringLiteral("/files.iso");
  Burn Job(systemDrives());
  QString Error;
  ASSERT_TRUE(Job.Start(ImageFileBurn({Tree.FolderA + QStringLiteral("/01 - Été.mp3"), Twin, Tree.LooseFile},
                                      ImageLayout::Files, Target),
                        Error))
      << Error.toStdString();
  ASSERT_EQ(RunToEnd(Job).State, BurnState::Done);
  ExtractImage(Target, Dir.path() + QStringLiteral("/out"));
  const std::map<QString, QByteArray> Expected{
      {QStringLiteral("01 - Été.mp3"), readFileBytes(Tree.FolderA + QStringLiteral("/01 - Été.mp3"))},
      {QStringLiteral("01 - Été (2).mp3"), QByteArray("the twin")},
      {QStringLiteral("Loose é.mp3"), QByteArray("loose bytes")}};
  EXPECT_EQ(FilesBelow(Dir.path() + QStringLiteral("/out")), Expected);
}

// A test burn goes through the motions and leaves what is already there as it was.
TEST(Burner, TestBurnLeavesTheTargetUnchanged) {
  QTemporaryDir Dir;
  const BurnTree Tree = MakeBurnTree(Dir.path() + QStringLiteral("/in"));
  const QString Target = Dir.path() + QStringLiteral("/old.iso");
  writeFile(Target, "what was there before");
  BurnOptions Options = ImageFileBurn(Tree.Items(), ImageLayout::Folders, Target);
  Options.Simulate = true;
  Burn Job(systemDrives());
  QString Error;
  ASSERT_TRUE(Job.Start(Options, Error)) << Error.toStdString();
  EXPECT_EQ(RunToEnd(Job).State, BurnState::Done);
  EXPECT_EQ(readFileBytes(Target), QByteArray("what was there before"));
}

// What the drive is asked: the speed in kB/s, a further session unless the disc is
// closed, the simulation, and the eject only after a successful write.
TEST(Burner, DriveSeesTheChosenSettings) {
  QTemporaryDir Dir;
  const BurnTree Tree = MakeBurnTree(Dir.path() + QStringLiteral("/in"));
  struct Case {
    int Factor;
    bool Close, Test, Eject;
  };
  for (const Case& C : {Case{0, true, false, true}, Case{12, false, true, false}, Case{4, true, true, true}}) {
    FakeDriveSource Drives;
    BurnOptions Options = RecordedBurn(Tree);
    Options.SpeedFactor = C.Factor;
    Options.CloseDisc = C.Close;
    Options.Simulate = C.Test;
    Options.Eject = C.Eject;
    Burn Job(Drives);
    QString Error;
    ASSERT_TRUE(Job.Start(Options, Error)) << Error.toStdString();
    EXPECT_EQ(RunToEnd(Job).State, BurnState::Done);
    EXPECT_EQ(Drives.Grabbed, QStringList{QStringLiteral("/dev/sr0")});
    EXPECT_EQ(Drives.Log.Settings.SpeedKBps, C.Factor * 176);
    EXPECT_EQ(Drives.Log.Settings.Multi, !C.Close);
    EXPECT_EQ(Drives.Log.Settings.Simulate, C.Test);
    EXPECT_EQ(Drives.Log.Releases, 1);
    EXPECT_EQ(Drives.Log.Ejected, C.Eject);
    EXPECT_GT(Drives.Log.ImageSize, 78000);
  }
}

// An image larger than the medium's room, or no writable medium, is refused before a
// byte is written, and the drive is let go without ejecting.
TEST(Burner, OversizeImageIsRefusedBeforeWriting) {
  QTemporaryDir Dir;
  const BurnTree Tree = MakeBurnTree(Dir.path() + QStringLiteral("/in"));
  for (qint64 Free : {qint64(64 * 1024), qint64(-1)}) {
    FakeDriveSource Drives;
    Drives.Log.Free = Free;
    Burn Job(Drives);
    QString Error;
    EXPECT_FALSE(Job.Start(RecordedBurn(Tree), Error));
    EXPECT_FALSE(Error.isEmpty());
    EXPECT_EQ(Drives.Log.Writes, 0);
    EXPECT_EQ(Drives.Log.Releases, 1);
    EXPECT_FALSE(Drives.Log.Ejected);
  }
}

TEST(Burner, AbortEndsAsCancelled) {
  QTemporaryDir Dir;
  const BurnTree Tree = MakeBurnTree(Dir.path() + QStringLiteral("/in"));
  FakeDriveSource Drives;
  Drives.Log.HangUntilCancel = true;
  Burn Job(Drives);
  QString Error;
  ASSERT_TRUE(Job.Start(RecordedBurn(Tree), Error));
  EXPECT_FALSE(Job.Poll().Finished());
  Job.Abort();
  const BurnStatus Status = RunToEnd(Job);
  EXPECT_EQ(Status.State, BurnState::Cancelled);
  EXPECT_FALSE(Status.Error.isEmpty());
  EXPECT_FALSE(Drives.Log.Ejected);
}

TEST(Burner, MissingItemIsReported) {
  QString Error;
  EXPECT_EQ(DiscImage::Build({QStringLiteral("/nonexistent/folder")}, ImageLayout::Folders, QStringLiteral("X"), Error),
            nullptr);
  EXPECT_TRUE(Error.contains(QLatin1String("/nonexistent/folder")));
}
