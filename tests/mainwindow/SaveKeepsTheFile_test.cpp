// Saves of the quick tag editor in the real main window, as root, of songs of another user
// that carry an extended attribute and an ACL (user:daemon:rw, its mask rw where the group
// itself may only read): a title that outgrows the tag's room, and a title of the tag's size
// while another process has the song open for reading (a player), both go through a new
// copy, and the saved song keeps its owner, mode, attribute and ACL as getfattr and getfacl
// read them, with the new title as mutagen reads it. A song with a second name (a hard link)
// that another process only reads gets a tag of its size in place, so both names read the
// new title; one whose tag outgrows its room goes through a copy, and the user is told, in
// one message naming the song, that the other name keeps the old tag. So does one of its size
// while another program holds the song with a read lease, at once, without asking that program
// to let go. An attribute the file system does not take on the copy is named to the user; a
// copy that cannot be given the ACL does not replace the song, which stays byte for byte.
#include <gtest/gtest.h>

#include <QDir>
#include <QProcess>
#include <QScopeGuard>

#include <optional>

#include <cerrno>
#include <cstring>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/kept_attributes.h"
#include "quick_tag_editor_window.h"
#include "support/file_attributes.h"
#include "support/file_bytes.h"
#include "support/lease_holder.h"
#include "support/other_user.h"
#include "support/probe_process.h"
#include "support/qstring_print.h"
#include "support/vorbiscomment_peer.h"

namespace {

// Tags the file argv[1] with the title argv[2], ID3v2.3 and no padding: any longer title
// outgrows the tag, one of the same length fits where the old one is.
const char* const kUnpaddedTitle = R"(
import sys
from mutagen.id3 import ID3, TIT2, TPE1
t = ID3()
t.add(TIT2(encoding=3, text=sys.argv[2]))
t.add(TPE1(encoding=3, text="Kept Artist"))
t.save(sys.argv[1], v2_version=3, padding=lambda info: 0)
print("{}")
)";

const QString kSameSize = QStringLiteral("New");  // the length of "Old"
const QString kGrown = QStringLiteral("A Title Long Enough Not To Fit Where The Old One Was");

// Another process that holds a file open for reading, as a player playing it does, until it
// is let go.
class SongReader {
 public:
  explicit SongReader(const QString& File) {
    opened_ = !startProbe(process_, QStringLiteral("/bin/sh"),
                          {QStringLiteral("-c"), QStringLiteral("exec 3<\"$1\" && echo open now && read line"),
                           QStringLiteral("sh"), File},
                          QStringLiteral("open "))
                   .isEmpty();
  }
  ~SongReader() {
    process_.closeWriteChannel();
    if (!process_.waitForFinished(kEventCeilingMs)) process_.kill();
    process_.waitForFinished(kEventCeilingMs);
  }
  bool opened() const { return opened_; }

 private:
  QProcess process_;
  bool opened_ = false;
};

struct stat StatusOf(const QString& Path) {
  struct stat Status {};
  EXPECT_EQ(::stat(QFile::encodeName(Path).constData(), &Status), 0) << Path.toStdString();
  return Status;
}

class SaveKeepsTheFile : public QuickTagEditorWindow {
 protected:
  void SetUp() override {
    QuickTagEditorWindow::SetUp();
    ASSERT_TRUE(peer::haveMutagen()) << "python3-mutagen is needed (scripts/setup.sh)";
    folder = songs.path();
  }
  void TearDown() override {
    platform::setKeptAttributeHook({});
    QuickTagEditorWindow::TearDown();
  }

  // A song in the explorer's folder titled "Old", of another user where the process may give
  // it one (root; else the user's own), mode 0640, with the ACL entry user:daemon:rw (the
  // mask rw: the mode's group bits read rw, the group itself may only read) and the
  // attributes user.origin and user.rating.
  QString Song(const QString& Name) {
    const QString File = folder + u'/' + Name;
    [&] {
      ASSERT_TRUE(QFile::copy(kMp3, File));
      ASSERT_TRUE(peer::runMutagen(kUnpaddedTitle, {File, QStringLiteral("Old")}));
      if (::geteuid() == 0) {
        ASSERT_EQ(::chown(QFile::encodeName(File).constData(), kUnprivilegedId, kUnprivilegedId), 0);
      }
      ASSERT_EQ(::chmod(QFile::encodeName(File).constData(), 0640), 0);
      ASSERT_TRUE(setfacl(File, QStringLiteral("u:daemon:rw")));
      ASSERT_TRUE(setfattr(File, QStringLiteral("user.origin"), QStringLiteral("ripped by hand")));
      ASSERT_TRUE(setfattr(File, QStringLiteral("user.rating"), QStringLiteral("5")));
    }();
    return File;
  }

  // The user's save of Title into the row Name: clicked, typed, applied.
  void SaveTitle(const QString& Name, const QString& Title) {
    dialogs.shown.clear();
    ASSERT_NO_FATAL_FAILURE(ClickRow(Name));
    ASSERT_EQ(title->currentText(), QStringLiteral("Old"));
    ASSERT_NO_FATAL_FAILURE(TypeTitle(Title));
    ASSERT_NO_FATAL_FAILURE(ClickPaneButton(editor->actButtonApply));
  }

  AttributeFolder songs;
};

TEST_F(SaveKeepsTheFile, ASaveThroughACopyKeepsOwnerModeAttributesAndACL) {
  struct Case {
    const char* name;
    bool grown, held;
  };
  const Case cases[] = {{"grown.mp3", true, false}, {"held.mp3", false, true}, {"grown and held.mp3", true, true}};
  for (const Case& C : cases) ASSERT_NO_FATAL_FAILURE(Song(QString::fromLatin1(C.name)));
  ASSERT_NO_FATAL_FAILURE(OpenEditor());
  editor->actUseCapitalizer->setChecked(false);
  for (const Case& C : cases) {
    SCOPED_TRACE(C.name);
    const QString File = folder + u'/' + QString::fromLatin1(C.name);
    const QString Attributes = getfattr(File), Acl = getfacl(File);
    ASSERT_TRUE(Attributes.contains(QLatin1String("user.origin")) && Acl.contains(QLatin1String("user:daemon:rw-")) &&
                Acl.contains(QLatin1String("group::r--")) && Acl.contains(QLatin1String("mask::rw-")))
        << Attributes.toStdString() << Acl.toStdString();
    const struct stat Before = StatusOf(File);
    std::optional<SongReader> Player;
    if (C.held) {
      Player.emplace(File);
      ASSERT_TRUE(Player->opened());
    }
    const QString Typed = C.grown ? kGrown : kSameSize;
    ASSERT_NO_FATAL_FAILURE(SaveTitle(QString::fromLatin1(C.name), Typed));
    Player.reset();
    EXPECT_TRUE(dialogs.shown.isEmpty()) << dialogs.shown.join(u'|').toStdString();
    EXPECT_EQ(MutagenText(File, "TIT2"), Typed);
    EXPECT_EQ(MutagenText(File, "TPE1"), QStringLiteral("Kept Artist"));
    const struct stat After = StatusOf(File);
    EXPECT_NE(After.st_ino, Before.st_ino) << "the save did not go through a copy";
    EXPECT_EQ(getfattr(File), Attributes);
    EXPECT_EQ(getfacl(File), Acl);
    EXPECT_EQ(After.st_uid, Before.st_uid);
    EXPECT_EQ(After.st_gid, Before.st_gid);
    EXPECT_EQ(After.st_mode, Before.st_mode);
  }
  EXPECT_EQ(QDir(folder).entryList(QDir::Files | QDir::Hidden).size(), 3) << "a copy was left behind";
}

// Each song has a second name in another folder.
TEST_F(SaveKeepsTheFile, TheNamesOfAHardLinkedSongKeepOneTagOrTheUserIsTold) {
  const QString Others = folder + QStringLiteral("/../other names of ") + QFileInfo(folder).fileName();
  ASSERT_TRUE(QDir().mkpath(Others));
  const auto Cleanup = qScopeGuard([&] { QDir(Others).removeRecursively(); });
  struct Case {
    const char* name;
    bool grown;
  };
  const Case cases[] = {{"linked held.mp3", false}, {"linked grown.mp3", true}};
  for (const Case& C : cases) {
    const QString File = Song(QString::fromLatin1(C.name));
    ASSERT_FALSE(HasFailure());
    ASSERT_EQ(::link(QFile::encodeName(File).constData(), QFile::encodeName(Others + u'/' + C.name).constData()), 0);
  }
  ASSERT_NO_FATAL_FAILURE(OpenEditor());
  editor->actUseCapitalizer->setChecked(false);
  for (const Case& C : cases) {
    SCOPED_TRACE(C.name);
    const QString File = folder + u'/' + QString::fromLatin1(C.name);
    const QString Other = Others + u'/' + QString::fromLatin1(C.name);
    const QString Attributes = getfattr(File), Acl = getfacl(File);
    const struct stat Before = StatusOf(File);
    SongReader Player(File);
    ASSERT_TRUE(Player.opened());
    const QString Typed = C.grown ? kGrown : kSameSize;
    ASSERT_NO_FATAL_FAILURE(SaveTitle(QString::fromLatin1(C.name), Typed));
    EXPECT_EQ(MutagenText(File, "TIT2"), Typed);
    EXPECT_EQ(getfattr(File), Attributes);
    EXPECT_EQ(getfacl(File), Acl);
    if (!C.grown) {
      EXPECT_EQ(StatusOf(File).st_ino, Before.st_ino) << "the names were split";
      EXPECT_EQ(MutagenText(Other, "TIT2"), Typed);
      EXPECT_TRUE(dialogs.shown.isEmpty()) << dialogs.shown.join(u'|').toStdString();
    } else {
      EXPECT_EQ(MutagenText(Other, "TIT2"), QStringLiteral("Old"));
      ASSERT_EQ(dialogs.shown.size(), 1) << dialogs.shown.join(u'|').toStdString();
      EXPECT_TRUE(dialogs.shown[0].contains(File) &&
                  dialogs.shown[0].contains(QLatin1String("other name (a hard link) keeps the old tag")))
          << dialogs.shown[0].toStdString();
    }
  }
}

// An Ogg song tagged by mutagen, which leaves padding after the comment header for later
// changes, with a second name (a hard link): a longer title that fits in that padding is written
// where the header pages stand. Both names read it, as mutagen and vorbiscomment read it, ogginfo
// finds the stream sound, the song keeps its size, inode and two names, and nothing is said.
TEST_F(SaveKeepsTheFile, AHardLinkedOggSongGetsALongerTitleInTheOtherTaggersPaddingUnderEveryName) {
  const QString Name = QStringLiteral("linked.ogg");
  const QString File = folder + u'/' + Name;
  ASSERT_TRUE(QFile::copy(kOgg, File));
  ASSERT_TRUE(QFile::setPermissions(File, QFile::ReadOwner | QFile::WriteOwner));
  ASSERT_TRUE(peer::runMutagen(R"(
import sys
from mutagen.oggvorbis import OggVorbis
f = OggVorbis(sys.argv[1])
f["TITLE"] = "Old"
f.save(padding=lambda info: 1024)
print("{}")
)",
                               {File}));
  const QString Others = folder + QStringLiteral("/../other names of ") + QFileInfo(folder).fileName();
  ASSERT_TRUE(QDir().mkpath(Others));
  const auto Cleanup = qScopeGuard([&] { QDir(Others).removeRecursively(); });
  const QString Other = Others + u'/' + Name;
  ASSERT_EQ(::link(QFile::encodeName(File).constData(), QFile::encodeName(Other).constData()), 0);
  const struct stat Before = StatusOf(File);
  ASSERT_NO_FATAL_FAILURE(OpenEditor());
  editor->actUseCapitalizer->setChecked(false);

  ASSERT_NO_FATAL_FAILURE(SaveTitle(Name, kGrown));

  EXPECT_TRUE(dialogs.shown.isEmpty()) << dialogs.shown.join(u'|').toStdString();
  const struct stat After = StatusOf(File);
  EXPECT_EQ(After.st_ino, Before.st_ino) << "the names were split";
  EXPECT_EQ(After.st_nlink, 2u);
  EXPECT_EQ(After.st_size, Before.st_size);
  for (const QString& Path : {File, Other}) {
    SCOPED_TRACE(Path.toStdString());
    const auto Dump = peer::runMutagen(peer::oggCommentDumpScript, {Path});
    ASSERT_TRUE(Dump);
    QStringList Titles;
    const QJsonObject Comments = Dump->object()["frames"].toObject();
    for (auto At = Comments.begin(); At != Comments.end(); ++At)
      if (At.key().compare(QLatin1String("title"), Qt::CaseInsensitive) == 0)
        for (const QJsonValue& Title : At.value().toObject()["text"].toArray()) Titles << Title.toString();
    EXPECT_EQ(Titles, QStringList{kGrown});
    EXPECT_TRUE(peer::vorbisCommentLines(Path).contains(QStringLiteral("TITLE=") + kGrown, Qt::CaseInsensitive))
        << peer::vorbisCommentLines(Path).join(u'|').toStdString();
    const PeerResult Info = runProgram(QStringLiteral("/usr/bin/ogginfo"), {Path});
    EXPECT_TRUE(Info.ran && Info.exitCode == 0 && !Info.out.contains(QLatin1String("WARNING")) &&
                !Info.out.contains(QLatin1String("ERROR")))
        << Info.err.toStdString() << Info.out.toStdString();
  }
}

// A song with a second name that another program holds with a read lease and is slow to give
// back (it ignores the signal to let go, as a file server keeping a client's lease does): a
// title of the tag's size cannot be written where it stands without asking that program to
// let go, and the window does not wait for it. The save goes through a new copy at once -- the
// lease stands as it was -- and says that the other name keeps the old tag.
TEST_F(SaveKeepsTheFile, AHardLinkedSongUnderAnotherProgramsReadLeaseGoesThroughACopyAtOnceAndSaysSo) {
  const QString Others = folder + QStringLiteral("/../other names of ") + QFileInfo(folder).fileName();
  ASSERT_TRUE(QDir().mkpath(Others));
  const auto Cleanup = qScopeGuard([&] { QDir(Others).removeRecursively(); });
  const QString Name = QStringLiteral("linked leased.mp3");
  const QString File = Song(Name);
  ASSERT_FALSE(HasFailure());
  const QString Other = Others + u'/' + Name;
  ASSERT_EQ(::link(QFile::encodeName(File).constData(), QFile::encodeName(Other).constData()), 0);
  const QString Attributes = getfattr(File), Acl = getfacl(File);
  ASSERT_NO_FATAL_FAILURE(OpenEditor());
  editor->actUseCapitalizer->setChecked(false);

  LeaseHolder Holder;
  ASSERT_TRUE(Holder.hold(File, LeaseHolder::Kind::Read)) << "/usr/bin/python3 is needed";
  ASSERT_NO_FATAL_FAILURE(SaveTitle(Name, kSameSize));
  // Neither waited for nor asked to let go.
  EXPECT_EQ(Holder.state(), QStringLiteral("ACTIVE READ"));
  ASSERT_TRUE(Holder.letGo());
  EXPECT_EQ(MutagenText(File, "TIT2"), kSameSize);
  EXPECT_EQ(MutagenText(File, "TPE1"), QStringLiteral("Kept Artist"));
  EXPECT_EQ(MutagenText(Other, "TIT2"), QStringLiteral("Old"));
  EXPECT_EQ(getfattr(File), Attributes);
  EXPECT_EQ(getfacl(File), Acl);
  ASSERT_EQ(dialogs.shown.size(), 1) << dialogs.shown.join(u'|').toStdString();
  EXPECT_TRUE(dialogs.shown[0].contains(File) &&
              dialogs.shown[0].contains(QLatin1String("other name (a hard link) keeps the old tag")))
      << dialogs.shown[0].toStdString();
}

// What the file system does not take on the copy, told by the test seam: an attribute is
// named to the user and the save goes on; the ACL refuses the save, and the song stays byte
// for byte.
TEST_F(SaveKeepsTheFile, AnAttributeNotKeptIsNamedAndAnACLNotKeptRefusesTheSave) {
  const QString Lost = Song(QStringLiteral("attribute lost.mp3"));
  const QString Refused = Song(QStringLiteral("acl refused.mp3"));
  ASSERT_FALSE(HasFailure());
  ASSERT_NO_FATAL_FAILURE(OpenEditor());
  editor->actUseCapitalizer->setChecked(false);

  platform::setKeptAttributeHook([](const char* Name) { return std::strcmp(Name, "user.origin") ? 0 : EOPNOTSUPP; });
  ASSERT_NO_FATAL_FAILURE(SaveTitle(QFileInfo(Lost).fileName(), kGrown));
  EXPECT_EQ(MutagenText(Lost, "TIT2"), kGrown);
  const QString Kept = getfattr(Lost);
  EXPECT_TRUE(Kept.contains(QLatin1String("user.rating")) && !Kept.contains(QLatin1String("user.origin"))) << Kept.toStdString();
  ASSERT_EQ(dialogs.shown.size(), 1) << dialogs.shown.join(u'|').toStdString();
  EXPECT_TRUE(dialogs.shown[0].contains(Lost) && dialogs.shown[0].contains(QLatin1String("user.origin (")))
      << dialogs.shown[0].toStdString();

  platform::setKeptAttributeHook(
      [](const char* Name) { return std::strcmp(Name, "system.posix_acl_access") ? 0 : EOPNOTSUPP; });
  const QByteArray Bytes = readFileBytes(Refused);
  const QString Attributes = getfattr(Refused), Acl = getfacl(Refused);
  ASSERT_NO_FATAL_FAILURE(SaveTitle(QFileInfo(Refused).fileName(), kGrown));
  EXPECT_TRUE(readFileBytes(Refused) == Bytes) << "the song was changed";
  EXPECT_EQ(getfattr(Refused), Attributes);
  EXPECT_EQ(getfacl(Refused), Acl);
  ASSERT_EQ(dialogs.shown.size(), 1) << dialogs.shown.join(u'|').toStdString();
  EXPECT_TRUE(dialogs.shown[0].contains(Refused) && dialogs.shown[0].contains(QLatin1String("access control list")))
      << dialogs.shown[0].toStdString();
  EXPECT_EQ(QDir(folder).entryList(QDir::Files | QDir::Hidden).size(), 2) << "a copy was left behind";
}

}  // namespace
