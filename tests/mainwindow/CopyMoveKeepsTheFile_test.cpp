// Copy Files and Move Files of the real main window, the File Rename Wizard's copy and move,
// the folder tree's Copy Folder and Move Folder, and Delete Files and the tree's Delete Folder
// into the program's recycle folder, take a song from the disk to another file system, under
// umask 002, as root. The song is another user's, mode 0640 with the ACL entry user:daemon:rw
// (the mask rw: the mode's group bits read rw, the group itself may only read), with the
// attributes user.origin and user.rating, last changed in 2001:
// - onto a tmpfs the new song keeps its owner, group, mode, attributes, ACL and modification
//   time, as getfattr, getfacl and stat read them, and nothing is said;
// - onto a ramfs, which holds no extended attribute and no ACL, the new song keeps its owner,
//   group and modification time and grants nobody more than the song did (0640: the group
//   reads only, as getfacl and stat read it), and the command's one message names what it lacks;
// - onto a mount that gives every file its own owner and group (root) and refuses to give
//   another, and holds no extended attribute, as FAT does (a FUSE mount here: the system has no
//   FAT driver), the new song grants nobody more than the song did (0600), and the command's one
//   message names its owner and group among what it lacks.
// Another program that holds the song with a write lease and ignores the signal to let go does
// not hold up Copy or Move to another file system: the command answers while the lease is still
// being broken, the song named busy, nothing made.
#include <gtest/gtest.h>

#include <QAction>
#include <QDialog>
#include <QDir>
#include <QFileSystemModel>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTreeView>

#include <optional>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "controls/KZRFolderDialog.h"
#include "explorer/AudioExplorerTreeFrame.h"
#include "explorer_window_fixture.h"
#include "mainwindow/MainFormCommands.h"
#include "rename_wizard_steps.h"
#include "support/event_wait.h"
#include "support/file_attributes.h"
#include "support/lease_holder.h"
#include "support/other_user.h"
#include "support/qstring_print.h"
#include "support/fuse_mount.h"
#include "support/scratch_mount.h"

namespace {

enum class Way { CopyCommand, MoveCommand, WizardCopy, WizardMove, CopyFolder, MoveFolder, DeleteFiles, DeleteFolder };
enum class Place { Tmpfs, Ramfs, MountsOwner };

struct Case {
  Way way;
  Place place;
};

std::string Name(const Case& c) {
  static const char* const ways[] = {"CopyFiles",  "MoveFiles",  "RenameWizardCopy", "RenameWizardMove",
                                     "CopyFolder", "MoveFolder", "DeleteFiles",      "DeleteFolder"};
  static const char* const places[] = {"Tmpfs", "Ramfs", "TheMountsOwner"};
  return std::string(ways[int(c.way)]) + "To" + places[int(c.place)];
}
std::string CaseName(const testing::TestParamInfo<Case>& info) { return Name(info.param); }
void PrintTo(const Case& c, std::ostream* os) { *os << Name(c); }

void PrintTo(Way w, std::ostream* os) { *os << Name({w, Place::Tmpfs}); }

bool IsCopy(Way w) { return w == Way::CopyCommand || w == Way::WizardCopy || w == Way::CopyFolder; }
// The folder tree's commands take the song's folder, "Album", along.
bool TakesTheFolder(Way w) { return w == Way::CopyFolder || w == Way::MoveFolder || w == Way::DeleteFolder; }
bool Deletes(Way w) { return w == Way::DeleteFiles || w == Way::DeleteFolder; }

struct stat StatusOf(const QString& Path) {
  struct stat Status {};
  EXPECT_EQ(::stat(QFile::encodeName(Path).constData(), &Status), 0) << Path.toStdString();
  return Status;
}

// The other file system, of its kind, mounted for one test. The mount's owner's is a bindfs
// mount that shows every file as root's, refuses to give a file another owner or group, and
// holds no extended attribute (ACLs among them), as a FAT memory stick mounted by root does.
class OtherPlace {
 public:
  explicit OtherPlace(Place P) {
    if (P != Place::MountsOwner) {
      scratch_.emplace(P == Place::Tmpfs ? "tmpfs" : "ramfs");
      return;
    }
    marked_.emplace(BindfsMount::markedFolderTemplate());
    mountPoint_ = marked_->filePath(QStringLiteral("mounted"));
    fuse_.emplace(marked_->filePath(QStringLiteral("backing")), mountPoint_,
                  QStringList{QStringLiteral("--force-user=root"), QStringLiteral("--force-group=root"),
                              QStringLiteral("--chown-deny"), QStringLiteral("--chgrp-deny"),
                              QStringLiteral("--xattr-none")});
  }
  bool mounted() const { return fuse_ ? fuse_->mounted() : scratch_->mounted(); }
  QString error() const { return fuse_ ? fuse_->error() : scratch_->error(); }
  QString path() const { return fuse_ ? mountPoint_ : scratch_->path(); }

 private:
  std::optional<ScratchMount> scratch_;
  std::optional<QTemporaryDir> marked_;
  QString mountPoint_;
  std::optional<BindfsMount> fuse_;  // taken down before its folder goes
};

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

  // The song Name in the explorer's folder (or a folder of it, as in "Album/song.mp3"), titled
  // by its name, of the album "Road"; with Carrying, of another user, with the ACL, attributes,
  // mode and time told above.
  QString Song(const QString& Name, bool Carrying) {
    const QString File = folder + u'/' + Name;
    [&] {
      ASSERT_TRUE(QDir().mkpath(QFileInfo(File).path()));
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
      // 2001-02-03.
      const struct timespec Times[2] = {{981173106, 123456789}, {981173106, 987654321}};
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

  // The program's recycle folder in Place, as the user sets it in the preferences; before the
  // window opens.
  void RecycleInto(const QString& Place) {
    ASSERT_TRUE(reg.setValue(Key(QStringLiteral("Preferences\\Paths")), QStringLiteral("Recycle Bin"),
                             platform::RegValue::string(Place + QStringLiteral("/Recycle Bin/"))));
  }

  // The folder browser opened by the next command picks Target.
  static void PickIn(TKZRFolderDialog* Browser, QObject* Context, const QString& Target) {
    QObject::connect(Browser, &TKZRFolderDialog::OnInitialized, Context, [Target](TKZRFolderDialog*, QDialog* window) {
      auto* tree = window->findChild<QTreeView*>("FolderTree");
      tree->setCurrentIndex(qobject_cast<QFileSystemModel*>(tree->model())->index(Target));
      window->findChild<QPushButton*>("OKButton")->click();
    });
  }

  // Runs the way on the selected song (the folder tree's ways on its folder, chosen in the
  // tree) into Target, as the menus run it; where the song goes.
  QString Run(Way W, const QString& Target, const QString& SongName) {
    dialogs.shown.clear();
    if (W == Way::CopyCommand || W == Way::MoveCommand) {
      PickIn(form->Commands->KZRFolderDialog, form.get(), Target);
      Named<QAction>(*form->Commands, W == Way::CopyCommand ? "actCopyFiles" : "actMoveFiles")->trigger();
      QObject::disconnect(form->Commands->KZRFolderDialog, nullptr, form.get(), nullptr);
      return Target + u'/' + SongName;
    }
    if (W == Way::DeleteFiles) {
      Named<QAction>(*form->Commands, "actDeleteFiles")->trigger();
      return Target + QStringLiteral("/Recycle Bin/") + SongName;
    }
    if (TakesTheFolder(W)) {
      TAudioExplorerTreeFrame* Tree = dynamic_cast<TMainFormFolderView*>(form->View(ViewIndex::FolderExplorer))->TreeFrame();
      EXPECT_TRUE(Tree->BrowseTo(folder + QStringLiteral("/Album")));
      if (W == Way::DeleteFolder) {
        dialogs.answers = {platform::Yes};  // the question whether to delete it
        Named<QAction>(*Tree, "actDeleteFolder")->trigger();
        return Target + QStringLiteral("/Recycle Bin/Album/") + SongName;
      }
      PickIn(Tree->KZRFolderDialog, form.get(), Target);
      Named<QAction>(*Tree, W == Way::CopyFolder ? "actCopyFolder" : "actMoveFolder")->trigger();
      QObject::disconnect(Tree->KZRFolderDialog, nullptr, form.get(), nullptr);
      return Target + QStringLiteral("/Album/") + SongName;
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

  // What the command said, its question whether to delete aside.
  QStringList Told() const {
    QStringList Messages = dialogs.shown;
    Messages.removeIf([](const QString& Text) { return Text.startsWith(QLatin1String("Are you sure")); });
    return Messages;
  }

  AttributeFolder songs;
  mode_t savedUmask = 0;
};

class CopyMoveKeepsTheFile : public CopyMoveAcrossFileSystems, public testing::WithParamInterface<Case> {};

TEST_P(CopyMoveKeepsTheFile, TheNewSongKeepsWhatItCarriesOrIsNoMoreOpenAndTheLossIsNamed) {
  const Case C = GetParam();
  OtherPlace Other(C.place);
  ASSERT_TRUE(Other.mounted()) << Other.error().toStdString();
  if (Deletes(C.way)) {
    ASSERT_NO_FATAL_FAILURE(RecycleInto(Other.path()));
  }
  const QString SongName = QStringLiteral("song.mp3");
  const QString Song = this->Song(TakesTheFolder(C.way) ? QStringLiteral("Album/") + SongName : SongName, true);
  ASSERT_FALSE(HasFailure());
  ASSERT_NE(StatusOf(Song).st_dev, StatusOf(Other.path()).st_dev) << "the target is on the song's own file system";
  const QString Attributes = getfattr(Song), Acl = getfacl(Song);
  ASSERT_TRUE(Attributes.contains(QLatin1String("user.origin")) && Attributes.contains(QLatin1String("user.rating")) &&
              Acl.contains(QLatin1String("user:daemon:rw-")) && Acl.contains(QLatin1String("group::r--")) &&
              Acl.contains(QLatin1String("mask::rw-")))
      << Attributes.toStdString() << Acl.toStdString();
  const struct stat Before = StatusOf(Song);
  if (TakesTheFolder(C.way)) {
    ASSERT_NO_FATAL_FAILURE(OpenOnFolder());
  } else {
    ASSERT_NO_FATAL_FAILURE(OpenOnTheSong());
  }

  const QString New = Run(C.way, Other.path(), SongName);

  ASSERT_TRUE(QFileInfo(New).isFile()) << New.toStdString() << dialogs.shown.join(u'|').toStdString();
  EXPECT_EQ(QFileInfo::exists(Song), IsCopy(C.way));
  const struct stat After = StatusOf(New);
  EXPECT_EQ(After.st_size, Before.st_size);
  EXPECT_EQ(After.st_mtim.tv_sec, Before.st_mtim.tv_sec);
  const QStringList Told = this->Told();
  if (C.place == Place::Tmpfs) {
    EXPECT_EQ(After.st_uid, Before.st_uid);
    EXPECT_EQ(After.st_gid, Before.st_gid);
    EXPECT_EQ(After.st_mtim.tv_nsec, Before.st_mtim.tv_nsec);
    EXPECT_EQ(getfattr(New), Attributes);
    EXPECT_EQ(getfacl(New), Acl);
    EXPECT_EQ(After.st_mode, Before.st_mode);
    EXPECT_TRUE(Told.isEmpty()) << Told.join(u'|').toStdString();
    return;
  }
  QStringList Lost = {QStringLiteral("user.origin ("), QStringLiteral("user.rating ("), QStringLiteral("access control list")};
  if (C.place == Place::Ramfs) {
    EXPECT_EQ(After.st_uid, Before.st_uid);
    EXPECT_EQ(After.st_gid, Before.st_gid);
    EXPECT_EQ(After.st_mtim.tv_nsec, Before.st_mtim.tv_nsec);
    // No ACL: the group's bits are what the group itself had (read), not the mask (read, write).
    EXPECT_EQ(After.st_mode & 07777, 0640u);
    const QString Narrowed = getfacl(New);
    EXPECT_TRUE(Narrowed.contains(QLatin1String("group::r--")) && !Narrowed.contains(QLatin1String("user:daemon")))
        << Narrowed.toStdString();
  } else {
    // The mount's owner and group, which were others to the song: they get what others had.
    EXPECT_EQ(After.st_uid, 0u);
    EXPECT_EQ(After.st_gid, 0u);
    EXPECT_EQ(After.st_mode & 07777, 0600u);
    Lost << QStringLiteral("its owner nobody (the new file's owner is root)")
         << QStringLiteral("its group nogroup (the new file's group is root)");
  }
  ASSERT_EQ(Told.size(), 1) << dialogs.shown.join(u'|').toStdString();
  EXPECT_TRUE(Told[0].contains(New)) << Told[0].toStdString();
  for (const QString& Note : Lost) EXPECT_TRUE(Told[0].contains(Note)) << Note.toStdString() << ": " << Told[0].toStdString();
}

INSTANTIATE_TEST_SUITE_P(
    Ways, CopyMoveKeepsTheFile,
    testing::Values(Case{Way::CopyCommand, Place::Tmpfs}, Case{Way::MoveCommand, Place::Tmpfs},
                    Case{Way::WizardCopy, Place::Tmpfs}, Case{Way::WizardMove, Place::Tmpfs},
                    Case{Way::CopyFolder, Place::Tmpfs}, Case{Way::MoveFolder, Place::Tmpfs},
                    Case{Way::DeleteFiles, Place::Tmpfs}, Case{Way::DeleteFolder, Place::Tmpfs},
                    Case{Way::CopyCommand, Place::Ramfs}, Case{Way::MoveCommand, Place::Ramfs},
                    Case{Way::WizardCopy, Place::Ramfs}, Case{Way::WizardMove, Place::Ramfs},
                    Case{Way::CopyFolder, Place::Ramfs}, Case{Way::MoveFolder, Place::Ramfs},
                    Case{Way::DeleteFiles, Place::Ramfs}, Case{Way::DeleteFolder, Place::Ramfs},
                    Case{Way::CopyCommand, Place::MountsOwner}, Case{Way::MoveCommand, Place::MountsOwner},
                    Case{Way::WizardCopy, Place::MountsOwner}, Case{Way::CopyFolder, Place::MountsOwner},
                    Case{Way::DeleteFiles, Place::MountsOwner}),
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
