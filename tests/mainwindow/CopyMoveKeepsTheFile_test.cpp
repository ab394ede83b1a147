// Copy Files and Move Files of the real main window, and the File Rename Wizard's copy and
// move, take a song from the disk to another file system, under umask 002, as root. The song
// is another user's, mode 0640 with the ACL entry user:daemon:rw (the mask rw: the mode's group
// bits read rw, the group itself may only read), with the attributes user.origin and
// user.rating, last changed in 2001:
// - onto a tmpfs the new song keeps its owner, group, mode, attributes, ACL and modification
//   time, as getfattr, getfacl and stat read them, and nothing is said;
// - onto a ramfs, which holds no extended attribute and no ACL, the new song keeps its owner,
//   group and modification time and grants nobody more than the song did (0640: the group
//   reads only, as getfacl and stat read it), and the command's one message names what it lacks.
// Another program that holds the song with a write lease and ignores the signal to let go does
// not hold up Copy or Move to another file system: the command answers while the lease is still
// being broken, the song named busy, nothing made.
#include <gtest/gtest.h>

#include <QAction>
#include <QDialog>
#include <QDir>
#include <QFileSystemModel>
#include <QPushButton>
#include <QTreeView>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "controls/KZRFolderDialog.h"
#include "explorer_window_fixture.h"
#include "mainwindow/MainFormCommands.h"
#include "rename_wizard_steps.h"
#include "support/event_wait.h"
#include "support/file_attributes.h"
#include "support/lease_holder.h"
#include "support/other_user.h"
#include "support/qstring_print.h"
#include "support/scratch_mount.h"

namespace {

enum class Way { CopyCommand, MoveCommand, WizardCopy, WizardMove };
enum class Place { Tmpfs, Ramfs };

struct Case {
  Way way;
  Place place;
};

std::string Name(const Case& c) {
  static const char* const ways[] = {"CopyFiles", "MoveFiles", "RenameWizardCopy", "RenameWizardMove"};
  return std::string(ways[int(c.way)]) + (c.place == Place::Tmpfs ? "ToTmpfs" : "ToRamfs");
}
std::string CaseName(const testing::TestParamInfo<Case>& info) { return Name(info.param); }
void PrintTo(const Case& c, std::ostream* os) { *os << Name(c); }

void PrintTo(Way w, std::ostream* os) { *os << Name({w, Place::Tmpfs}); }

bool IsCopy(Way w) { return w == Way::CopyCommand || w == Way::WizardCopy; }

struct stat StatusOf(const QString& Path) {
  struct stat Status {};
  EXPECT_EQ(::stat(QFile::encodeName(Path).constData(), &Status), 0) << Path.toStdString();
  return Status;
}

class CopyMoveAcrossFileSystems : public ExplorerWindow {
 protected:
  void SetUp() override {
    ExplorerWindow::SetUp();
    folder = songs.path();
    savedUmask = ::umask(002);
  }
  void TearDown() override {
    ::umask(savedUmask);
    form.reset();
    ExplorerWindow::TearDown();
  }

  // The song Name in the explorer's folder, titled by its name, of the album "Road"; with
  // Carrying, of another user, with the ACL, attributes, mode and time told above.
  QString Song(const QString& Name, bool Carrying) {
    const QString File = folder + u'/' + Name;
    [&] {
      ASSERT_TRUE(QFile::copy(kMp3, File));
      ASSERT_TRUE(QFile::setPermissions(File, QFile::ReadOwner | QFile::WriteOwner));
      ASSERT_NO_FATAL_FAILURE(TagTitlesAndAlbum({File}, QStringLiteral("Road")));
      if (!Carrying) return;
      const QByteArray Path = QFile::encodeName(File);
      ASSERT_EQ(::geteuid(), 0u) << "the owner is given back only by root";
      ASSERT_EQ(::chown(Path.constData(), kUnprivilegedId, kUnprivilegedId), 0);
      ASSERT_EQ(::chmod(Path.constData(), 0640), 0);
      ASSERT_TRUE(setfacl(File, QStringLiteral("u:daemon:rw")));
      ASSERT_TRUE(setfattr(File, QStringLiteral("user.origin"), QStringLiteral("ripped by hand")));
      ASSERT_TRUE(setfattr(File, QStringLiteral("user.rating"), QStringLiteral("5")));
      const struct timespec Times[2] = {{981173106, 123456789}, {981173106, 987654321}};  // 2001-02-03
      ASSERT_EQ(::utimensat(AT_FDCWD, Path.constData(), Times, 0), 0);
    }();
    return File;
  }

  // The window on the folder, its one song selected.
  void OpenOnTheSong() {
    ASSERT_NO_FATAL_FAILURE(OpenOnFolder());
    ASSERT_TRUE(QTest::qWaitFor([&] { return !list->IsBusy() && list->GetCount() == 1; }, kEventCeilingMs));
    Named<QAction>(*form, "actSelectAll")->trigger();
    ASSERT_EQ(list->GetSelectedCount(), 1);
  }

  // Runs the way on the selected song into Target, as the menus run it; where the song goes.
  QString Run(Way W, const QString& Target, const QString& SongName) {
    dialogs.shown.clear();
    if (W == Way::CopyCommand || W == Way::MoveCommand) {
      QObject::connect(form->Commands->KZRFolderDialog, &TKZRFolderDialog::OnInitialized, form.get(),
                       [Target](TKZRFolderDialog*, QDialog* window) {
                         auto* tree = window->findChild<QTreeView*>("FolderTree");
                         tree->setCurrentIndex(qobject_cast<QFileSystemModel*>(tree->model())->index(Target));
                         window->findChild<QPushButton*>("OKButton")->click();
                       });
      Named<QAction>(*form->Commands, W == Way::CopyCommand ? "actCopyFiles" : "actMoveFiles")->trigger();
      QObject::disconnect(form->Commands->KZRFolderDialog, nullptr, form.get(), nullptr);
      return Target + u'/' + SongName;
    }
    TRenameTemplate Settings;
    Settings.Fields = {{QStringLiteral("Title"), {}, {}, {}}};
    Settings.UseFolderGen = true;
    Settings.Levels = {QStringLiteral("Album")};
    Settings.DestinationDir = Target + u'/';
    Settings.Copy = W == Way::WizardCopy;
    form->ActionDataModule->RunModal = FinishRenameWizardWith(Settings);
    form->ActionDataModule->actFRWizard->trigger();
    form->ActionDataModule->RunModal = nullptr;
    return Target + QStringLiteral("/Road/") + SongName;
  }

  AttributeFolder songs;
  mode_t savedUmask = 0;
};

class CopyMoveKeepsTheFile : public CopyMoveAcrossFileSystems, public testing::WithParamInterface<Case> {};

TEST_P(CopyMoveKeepsTheFile, TheNewSongKeepsWhatItCarriesOrIsNoMoreOpenAndTheLossIsNamed) {
  const Case C = GetParam();
  ScratchMount Other(C.place == Place::Tmpfs ? "tmpfs" : "ramfs");
  ASSERT_TRUE(Other.mounted()) << Other.error().toStdString();
  const QString Song = this->Song(QStringLiteral("song.mp3"), true);
  ASSERT_FALSE(HasFailure());
  ASSERT_NE(StatusOf(Song).st_dev, StatusOf(Other.path()).st_dev) << "the target is on the song's own file system";
  const QString Attributes = getfattr(Song), Acl = getfacl(Song);
  ASSERT_TRUE(Attributes.contains(QLatin1String("user.origin")) && Attributes.contains(QLatin1String("user.rating")) &&
              Acl.contains(QLatin1String("user:daemon:rw-")) && Acl.contains(QLatin1String("group::r--")) &&
              Acl.contains(QLatin1String("mask::rw-")))
      << Attributes.toStdString() << Acl.toStdString();
  const struct stat Before = StatusOf(Song);
  ASSERT_NO_FATAL_FAILURE(OpenOnTheSong());

  const QString New = Run(C.way, Other.path(), QStringLiteral("song.mp3"));

  ASSERT_TRUE(QFileInfo(New).isFile()) << New.toStdString() << dialogs.shown.join(u'|').toStdString();
  EXPECT_EQ(QFileInfo::exists(Song), IsCopy(C.way));
  const struct stat After = StatusOf(New);
  EXPECT_EQ(After.st_size, Before.st_size);
  EXPECT_EQ(After.st_uid, Before.st_uid);
  EXPECT_EQ(After.st_gid, Before.st_gid);
  EXPECT_EQ(After.st_mtim.tv_sec, Before.st_mtim.tv_sec);
  EXPECT_EQ(After.st_mtim.tv_nsec, Before.st_mtim.tv_nsec);
  if (C.place == Place::Tmpfs) {
    EXPECT_EQ(getfattr(New), Attributes);
    EXPECT_EQ(getfacl(New), Acl);
    EXPECT_EQ(After.st_mode, Before.st_mode);
    EXPECT_TRUE(dialogs.shown.isEmpty()) << dialogs.shown.join(u'|').toStdString();
    return;
  }
  // No ACL: the group's bits are what the group itself had (read), not the mask (read, write).
  EXPECT_EQ(After.st_mode & 07777, 0640u);
  const QString Narrowed = getfacl(New);
  EXPECT_TRUE(Narrowed.contains(QLatin1String("group::r--")) && !Narrowed.contains(QLatin1String("user:daemon")))
      << Narrowed.toStdString();
  ASSERT_EQ(dialogs.shown.size(), 1) << dialogs.shown.join(u'|').toStdString();
  const QString Told = dialogs.shown[0];
  EXPECT_TRUE(Told.contains(New)) << Told.toStdString();
  for (const char* Lost : {"user.origin (", "user.rating (", "access control list"})
    EXPECT_TRUE(Told.contains(QLatin1String(Lost))) << Lost << ": " << Told.toStdString();
}

INSTANTIATE_TEST_SUITE_P(
    Ways, CopyMoveKeepsTheFile,
    testing::Values(Case{Way::CopyCommand, Place::Tmpfs}, Case{Way::MoveCommand, Place::Tmpfs},
                    Case{Way::WizardCopy, Place::Tmpfs}, Case{Way::WizardMove, Place::Tmpfs},
                    Case{Way::CopyCommand, Place::Ramfs}, Case{Way::MoveCommand, Place::Ramfs},
                    Case{Way::WizardCopy, Place::Ramfs}, Case{Way::WizardMove, Place::Ramfs}),
    CaseName);

class CopyMoveOfAHeldSong : public CopyMoveAcrossFileSystems, public testing::WithParamInterface<Way> {};

TEST_P(CopyMoveOfAHeldSong, AnswersAtOnceWithTheSongBusy) {
  ScratchMount Other("tmpfs");
  ASSERT_TRUE(Other.mounted()) << Other.error().toStdString();
  const QString Song = this->Song(QStringLiteral("held.mp3"), false);
  ASSERT_FALSE(HasFailure());
  const QByteArray Bytes = readFileBytes(Song);
  ASSERT_NO_FATAL_FAILURE(OpenOnTheSong());
  LeaseHolder Holder;
  ASSERT_TRUE(Holder.hold(Song, LeaseHolder::Kind::Write)) << "/usr/bin/python3 is needed";

  const QString New = Run(GetParam(), Other.path(), QStringLiteral("held.mp3"));

  // Answered while the holder still has the lease: the window never sat out the break.
  EXPECT_TRUE(Holder.state().startsWith(QStringLiteral("BREAKING"))) << Holder.state().toStdString();
  EXPECT_FALSE(QFileInfo::exists(New));
  EXPECT_TRUE(QDir(Other.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot).isEmpty());
  EXPECT_EQ(RowOf(*list, QStringLiteral("held.mp3")), 0) << "the song that stayed lost its row";
  ASSERT_EQ(dialogs.shown.size(), 1) << dialogs.shown.join(u'|').toStdString();
  EXPECT_TRUE(dialogs.shown[0].contains(Song) && dialogs.shown[0].contains(QLatin1String("busy"))) << dialogs.shown[0].toStdString();
  ASSERT_TRUE(Holder.letGo());
  EXPECT_TRUE(readFileBytes(Song) == Bytes);
}

INSTANTIATE_TEST_SUITE_P(Commands, CopyMoveOfAHeldSong, testing::Values(Way::CopyCommand, Way::MoveCommand),
                         [](const testing::TestParamInfo<Way>& info) {
                           return info.param == Way::CopyCommand ? std::string("CopyFiles") : std::string("MoveFiles");
                         });

}  // namespace
