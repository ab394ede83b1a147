// The settings file rewritten in place by another program (an editor saving it, `cp` over
// it) while this one saves: such a program takes no lock of ours, and between emptying the
// file and writing it again a reader finds an empty file or a part of its text.
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QSet>
#include <QTest>
#include <optional>
#include <gtest/gtest.h>
#include <unistd.h>

#include "platform/registry.h"
#include "platform/steady_read.h"
#include "platform/xdg_folders.h"
#include "registry_test_key.h"
#include "support/event_wait.h"
#include "support/file_bytes.h"
#include "support/fuse_mount.h"
#include "support/lease_capability.h"
#include "support/lease_holder.h"
#include "support/settings_file.h"
#include "support/settings_rewriter.h"
#include "support/xdg_sandbox.h"

using platform::Registry;
using platform::RegValue;

namespace {

constexpr int kBaseValues = 4000;
const QString kBasePrefix = QStringLiteral("Base");

QString theSettingsFile() { return platform::registryFile(platform::RegRoot::CurrentUser); }

// kBaseValues values under kKey, written with one replacement of the file.
void writeBaseValues(Registry& reg) {
  std::vector<std::pair<QString, RegValue>> values;
  for (int i = 0; i < kBaseValues; ++i) values.emplace_back(kBasePrefix + QString::number(i), RegValue::dword(quint32(i)));
  ASSERT_TRUE(reg.createKey(kKey));
  ASSERT_TRUE(reg.replaceAllValues(kKey, values)) << reg.errorString().toStdString();
}

// The first `values` base values as another program writes them.
QByteArray baseValuesText(int values) {
  QByteArray text = "Windows Registry Editor Version 5.00\n\n[HKEY_CURRENT_USER\\" + kKey.toUtf8() + "]\n";
  for (int i = 0; i < values; ++i)
    text += "\"" + kBasePrefix.toUtf8() + QByteArray::number(i) + "\"=dword:" +
            QByteArray::number(i, 16).rightJustified(8, '0') + "\n";
  return text;
}

// How many of the base values the file holds with their own numbers, read by our parser.
int baseValuesOnDisk() {
  QString error;
  const auto ops = platform::parseRegText(SettingsFileBytes(), &error);
  if (!ops) return -1;
  QSet<QString> found;
  for (const auto& op : *ops)
    if (op.kind == platform::RegOp::SetValue && op.path.endsWith(kKey, Qt::CaseInsensitive) &&
        op.name.startsWith(kBasePrefix) && op.value == RegValue::dword(op.name.mid(kBasePrefix.size()).toUInt()))
      found.insert(op.name);
  return int(found.size());
}

// The file holds `count` base values, as python counts them and as our parser reads them.
void expectBaseValues(int count = kBaseValues) {
  EXPECT_EQ(ValuesCountedByPython(theSettingsFile(), kBasePrefix), count);
  EXPECT_EQ(baseValuesOnDisk(), count);
}

// `text` with a value another program adds, in a key of its own.
QByteArray withTheirValue(const QByteArray& text) {
  return text + "[HKEY_CURRENT_USER\\" + kKey.toUtf8() + "\\Theirs]\n\"Added\"=dword:00000007\n\n";
}
std::optional<RegValue> theirValue() { return StoredSetting(kKey + QStringLiteral("\\Theirs"), QStringLiteral("Added")); }

// Another program's rewrite of the settings file in place, of Text, paused until the test
// lets it go on: the text and the file that lets it go on lie in Sandbox.
struct TheirRewrite {
  TheirRewrite(const XdgSandbox& Sandbox, const QByteArray& Text)
      : theirs(Sandbox.path() + QStringLiteral("/theirs.reg")), go(Sandbox.path() + QStringLiteral("/go")) {
    writeFile(theirs, Text);
  }
  // Rewrites `File` (the settings file, or the same file seen through another folder).
  bool Start(RewritePause Pause, const QString& File = theSettingsFile()) {
    return StartPausedRewrite(rewriter, File, theirs, Pause, go);
  }
  // Lets it go on; it ends well.
  void Finish() {
    writeFile(go, "go");
    ASSERT_TRUE(rewriter.state() == QProcess::NotRunning || rewriter.waitForFinished(kEventCeilingMs));
    EXPECT_EQ(rewriter.exitCode(), 0);
  }

  const QString theirs, go;
  QProcess rewriter;
};

}  // namespace

// While another program rewrites the file in place again and again, this one saves a change
// to another value as fast as it can. Every save reads what the other wrote, or is refused
// with a message: none writes a file that lost the values the other program left in it.
TEST(SettingsRewrittenInPlace, SavesMeanwhileKeepEveryValueTheOtherProgramLeft) {
  const struct {
    const char* name;
    InPlaceTool tool;
  } cases[] = {{"an editor", InPlaceTool::Editor}, {"cp", InPlaceTool::Cp}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    XdgSandbox sandbox;
    Registry reg;
    writeBaseValues(reg);
    auto rewriter = StartInPlaceRewrites(theSettingsFile(), {c.tool, 15, 400, kBasePrefix, {}});
    ASSERT_TRUE(rewriter->waitForStarted(kEventCeilingMs)) << "python3 and cp are needed";

    int saved = 0, refused = 0;
    const QDeadlineTimer ceiling(10 * kEventCeilingMs);
    for (quint32 n = 0; rewriter->state() != QProcess::NotRunning && !ceiling.hasExpired(); ++n) {
      if (reg.setValue(kKey, QStringLiteral("Saved"), RegValue::dword(n))) {
        ++saved;
      } else {
        ++refused;
        EXPECT_TRUE(reg.errorString().contains(theSettingsFile())) << reg.errorString().toStdString();
      }
      QTest::qWait(2);
    }
    ASSERT_TRUE(rewriter->state() == QProcess::NotRunning || rewriter->waitForFinished(kEventCeilingMs));
    EXPECT_EQ(rewriter->exitCode(), 0);
    std::printf("%s: %d saves, %d refused\n", c.name, saved, refused);
    EXPECT_GT(saved, 0);
    if (c.tool == InPlaceTool::Editor) {
      // Every version the editor found held every value.
      const QStringList seen = QString::fromUtf8(rewriter->readAllStandardOutput()).split(QRegularExpression(QStringLiteral("\\s+")), Qt::SkipEmptyParts);
      EXPECT_EQ(seen.size(), 15);
      for (const QString& count : seen) EXPECT_EQ(count.toInt(), kBaseValues) << seen.join(u' ').toStdString();
    }

    ASSERT_TRUE(reg.setValue(kKey, QStringLiteral("Last"), RegValue::dword(1))) << reg.errorString().toStdString();
    expectBaseValues();
    EXPECT_EQ(StoredSetting(kKey, QStringLiteral("Last")), RegValue::dword(1));
  }
}

// A save made while another program's rewrite has stopped part way, each line written
// whole so that nothing reads as cut short: the file emptied; the old text written and the
// values the rewrite adds still to come, the file read before or read for the first time
// then; the file made anew, half its values written. The save waits for the rewrite to end
// and keeps what it wrote.
TEST(SettingsRewrittenInPlace, ASaveWhileARewriteHasStoppedPartWayWaitsForItsEnd) {
  enum Stop { Emptied, AfterTheOldText, HalfWay };
  const struct {
    const char* name;
    Stop stop;
    bool readBefore;  // this process read the file before the rewrite began
    bool newFile;     // the file is removed and made anew
  } cases[] = {{"emptied", Emptied, true, false},
               {"stopped after the old text", AfterTheOldText, true, false},
               {"stopped after the old text, read first then", AfterTheOldText, false, false},
               {"made anew, stopped half way", HalfWay, true, true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    XdgSandbox sandbox;
    std::optional<Registry> reg;
    if (c.readBefore)
      writeBaseValues(reg.emplace());
    else
      writeFile(theSettingsFile(), baseValuesText(kBaseValues));
    const QByteArray old = SettingsFileBytes();
    const QString theirs = sandbox.path() + QStringLiteral("/theirs.reg");
    const bool adds = c.stop == AfterTheOldText;
    writeFile(theirs, adds ? withTheirValue(old) : old);
    const qsizetype stopAt = c.stop == Emptied ? 0 : c.stop == AfterTheOldText ? old.size() : old.indexOf('\n', old.size() / 2) + 1;

    QProcess editor;
    ASSERT_TRUE(StartStoppedRewrite(editor, theSettingsFile(), 100, stopAt, theirs, c.newFile))
        << "/usr/bin/python3 is needed";
    if (!reg) reg.emplace();
    const bool saved = reg->setValue(kKey, QStringLiteral("Saved"), RegValue::dword(1));
    ASSERT_TRUE(editor.state() == QProcess::NotRunning || editor.waitForFinished(kEventCeilingMs));
    ASSERT_TRUE(saved) << reg->errorString().toStdString();
    expectBaseValues();
    EXPECT_EQ(StoredSetting(kKey, QStringLiteral("Saved")), RegValue::dword(1));
    if (adds) {
      EXPECT_EQ(theirValue(), RegValue::dword(7));
    }
  }
}

// Another program rewrites the file in place after this one read it, while this one writes
// its new file: the new file would put back what the other program replaced. The save
// takes in what the other program left and makes its change on it.
TEST(SettingsRewrittenInPlace, ARewriteDuringTheSaveIsReadBeforeTheFileIsReplaced) {
  XdgSandbox sandbox;
  Registry reg;
  writeBaseValues(reg);
  const QString theirs = sandbox.path() + QStringLiteral("/theirs.reg");
  int rewrites = 0;
  platform::setRegistryBeforeReplaceHook([&] {
    if (rewrites++ > 0) return;
    writeFile(theirs, withTheirValue(SettingsFileBytes()));
    EXPECT_TRUE(CopyOver(theirs, theSettingsFile())) << "cp is needed";
  });
  const bool saved = reg.setValue(kKey, QStringLiteral("Saved"), RegValue::dword(1));
  platform::setRegistryBeforeReplaceHook({});
  ASSERT_TRUE(saved) << reg.errorString().toStdString();
  EXPECT_EQ(rewrites, 2);
  EXPECT_EQ(theirValue(), RegValue::dword(7));
  EXPECT_EQ(StoredSetting(kKey, QStringLiteral("Saved")), RegValue::dword(1));
  expectBaseValues();
}

// What another program really removes stays removed once the file holds still: an emptied
// file, a file with half the values left, a deleted file. Nothing is put back.
TEST(SettingsRewrittenInPlace, ValuesAnotherProgramRemovedStayRemoved) {
  const struct {
    const char* name;
    int valuesLeft;  // -1: the file deleted
  } cases[] = {{"emptied", 0}, {"half the values left", kBaseValues / 2}, {"deleted", -1}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    XdgSandbox sandbox;
    Registry reg;
    writeBaseValues(reg);
    if (c.valuesLeft < 0) {
      ASSERT_TRUE(QFile::remove(theSettingsFile()));
    } else {
      const QString theirs = sandbox.path() + QStringLiteral("/theirs.reg");
      writeFile(theirs, c.valuesLeft > 0 ? baseValuesText(c.valuesLeft) : QByteArray());
      ASSERT_TRUE(CopyOver(theirs, theSettingsFile())) << "cp is needed";
    }
    ASSERT_TRUE(reg.createKey(kKey + QStringLiteral("\\Mine"))) << reg.errorString().toStdString();
    ASSERT_TRUE(reg.setValue(kKey + QStringLiteral("\\Mine"), QStringLiteral("Saved"), RegValue::dword(1)));
    expectBaseValues(std::max(c.valuesLeft, 0));
    EXPECT_EQ(StoredSetting(kKey + QStringLiteral("\\Mine"), QStringLiteral("Saved")), RegValue::dword(1));
  }
}

// A program that holds the file open for writing, paused in its rewrite, for longer than
// a save may wait: the save is refused with a message naming the file, and the file keeps
// every value. Once that program has finished, saves go through again.
TEST(SettingsRewrittenInPlace, AFileThatStaysInTheMiddleOfARewriteRefusesTheSaveWithAMessage) {
  XdgSandbox sandbox;
  Registry reg;
  writeBaseValues(reg);
  TheirRewrite rewrite(sandbox, SettingsFileBytes());
  ASSERT_TRUE(rewrite.Start(RewritePause::AfterALineEnd));

  const bool saved = reg.setValue(kKey, QStringLiteral("Saved"), RegValue::dword(1));
  const QString why = reg.errorString();
  ASSERT_NO_FATAL_FAILURE(rewrite.Finish());
  EXPECT_FALSE(saved);
  EXPECT_TRUE(why.contains(theSettingsFile()) && why.contains(QStringLiteral("holds it open"))) << why.toStdString();
  expectBaseValues();

  ASSERT_TRUE(reg.setValue(kKey, QStringLiteral("Saved"), RegValue::dword(2))) << reg.errorString().toStdString();
  expectBaseValues();
  EXPECT_EQ(StoredSetting(kKey, QStringLiteral("Saved")), RegValue::dword(2));
}

// Another program rewrites the file in place with new values and pauses part way, holding
// it open: after a line end, right after emptying it, or in the middle of a text of the same
// size written over the old in chunks. A save from another process of ours comes in the
// pause; the rewrite then ends. Every new value of that program's and the saved value are
// in the file, counted by python -- the save waited for the rewrite to end; it never put
// its file in place of the one still being written.
TEST(SettingsRewrittenInPlace, ASaveDuringAPauseOfAnotherProgramsRewriteKeepsEveryValueItWrites) {
  for (const RewritePause pause : {RewritePause::AfterALineEnd, RewritePause::AfterEmptying, RewritePause::InSameSizeChunks}) {
    SCOPED_TRACE(RewritePauseName(pause));
    XdgSandbox sandbox;
    {
      Registry reg;
      writeBaseValues(reg);
    }
    TheirRewrite rewrite(sandbox, WithNewValues(SettingsFileBytes(), kBasePrefix));
    ASSERT_TRUE(rewrite.Start(pause));

    // The save, as another instance of the program makes it. It says when it waits for the
    // rewrite; the rewrite goes on then, or once the save has ended without waiting.
    QProcess save;
    save.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    save.start(SettingsWriterProgram(), {QStringLiteral("Mine"), QStringLiteral("1")});
    ASSERT_TRUE(save.waitForStarted(kEventCeilingMs));
    const QDeadlineTimer ceiling(kEventCeilingMs);
    while (!save.canReadLine() && save.state() == QProcess::Running && !ceiling.hasExpired())
      save.waitForReadyRead(int(ceiling.remainingTime()));
    const QByteArray said = save.readLine().trimmed();
    ASSERT_NO_FATAL_FAILURE(rewrite.Finish());
    ASSERT_TRUE(save.state() == QProcess::NotRunning || save.waitForFinished(kEventCeilingMs));
    EXPECT_EQ(said, "waiting");
    ASSERT_EQ(save.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(save.exitCode(), 0) << "the save was refused";

    EXPECT_EQ(NewValuesCountedByPython(theSettingsFile(), kBasePrefix), kBaseValues);
    EXPECT_EQ(ValuesCountedByPython(theSettingsFile(), QStringLiteral("Mine")), save.exitCode() == 0 ? 1 : 0);
  }
}

// Another program opens the file for its rewrite in place after this one checked it, just
// before this one puts its new file in the file's place, and pauses: what it writes then
// goes into the file replaced. The save waits for it to finish, takes in what it wrote and
// writes again -- or, had it not, says so.
TEST(SettingsRewrittenInPlace, WritesThatReachTheReplacedFileAreTakenIn) {
  XdgSandbox sandbox;
  Registry reg;
  writeBaseValues(reg);
  TheirRewrite rewrite(sandbox, WithNewValues(SettingsFileBytes(), kBasePrefix));
  int replacements = 0;
  platform::setRegistryBeforeReplaceHook([&] {
    if (replacements++ == 0) {
      EXPECT_TRUE(rewrite.Start(RewritePause::AfterALineEnd));
    }
  });
  // The rewrite goes on once the save waits for it.
  struct GoOnWaiting final : platform::FileWaiter {
    QString go;
    int waits = 0;
    bool wait(const QString&, platform::FileWait, int ms) override {
      if (waits++ == 0) writeFile(go, "go");
      QTest::qSleep(ms);
      return true;
    }
  } waiter;
  waiter.go = rewrite.go;
  platform::setFileWaiter(&waiter);
  const bool saved = reg.setValue(kKey, QStringLiteral("Saved"), RegValue::dword(1));
  platform::setFileWaiter(nullptr);
  platform::setRegistryBeforeReplaceHook({});
  ASSERT_NO_FATAL_FAILURE(rewrite.Finish());
  ASSERT_TRUE(saved) << reg.errorString().toStdString();
  EXPECT_GT(waiter.waits, 0);
  EXPECT_EQ(replacements, 2);
  EXPECT_EQ(NewValuesCountedByPython(theSettingsFile(), kBasePrefix), kBaseValues);
  EXPECT_EQ(StoredSetting(kKey, QStringLiteral("Saved")), RegValue::dword(1));
}

// Where no lease can see the program that rewrites the settings file in place -- the settings
// on a FUSE mount (bindfs) that program writes through the folder behind it, as another mount
// or another machine would; a settings file of another user, on which no lease can be taken --
// that program pauses part way (after a line end, or right after emptying the file) and the
// first read of this process, a save, comes in the pause: with no version of the file known,
// nothing tells that the file lacks anything. The save waits for the file to stand still and
// goes through; what that program writes after its pause goes into the file the save
// replaced. That file is watched: what lands there is taken in, the saved value made anew on
// it, and the file written again. Python counts every new value of that program's, and the
// saved one.
TEST(SettingsRewrittenInPlace, WhereNoLeaseSeesTheWriterWhatItWritesAfterItsPauseIsTakenIn) {
  enum class Where { FuseMount, AnotherUsersFile };
  const QString kMine = kKey + QStringLiteral("\\Mine");
  for (const Where where : {Where::FuseMount, Where::AnotherUsersFile}) {
    for (const RewritePause pause : {RewritePause::AfterALineEnd, RewritePause::AfterEmptying}) {
      const bool fuse = where == Where::FuseMount;
      SCOPED_TRACE(std::string(fuse ? "FUSE mount, " : "another user's file, ") + RewritePauseName(pause));
      // Root can lease any file, unless it drops that capability; without root no file of
      // another user can be made here.
      if (!fuse && ::geteuid() != 0) {
        ADD_FAILURE() << "a settings file of another user is made by root (the tests run as root)";
        continue;
      }
      XdgSandbox sandbox(BindfsMount::markedFolderTemplate());
      std::optional<BindfsMount> mount;
      QString written = theSettingsFile();
      if (fuse) {
        const QString backing = sandbox.path() + QStringLiteral("/backing");
        mount.emplace(backing, platform::registryFolder());
        ASSERT_TRUE(mount->mounted()) << mount->error().toStdString();
        written = backing + QStringLiteral("/HKEY_CURRENT_USER.reg");
      }
      ASSERT_TRUE(QDir().mkpath(platform::registryFolder()));
      writeFile(theSettingsFile(), baseValuesText(kBaseValues));
      if (!fuse) {
        ASSERT_EQ(::chown(QFile::encodeName(theSettingsFile()).constData(), 65534, 65534), 0);
      }
      TheirRewrite rewrite(sandbox, WithNewValues(SettingsFileBytes(), kBasePrefix));
      ASSERT_TRUE(rewrite.Start(pause, written));

      const quint64 takenIn = platform::settingsLateWritesTakenIn();
      bool saved = false;
      {
        std::optional<WithoutLeaseCapability> noLeases;
        if (!fuse) noLeases.emplace();
        Registry reg;
        // Its own key: a file found emptied holds none.
        saved = reg.createKey(kMine) && reg.setValue(kMine, QStringLiteral("Saved"), RegValue::dword(1));
        if (!saved) ADD_FAILURE() << reg.errorString().toStdString();
      }
      ASSERT_NO_FATAL_FAILURE(rewrite.Finish());
      ASSERT_TRUE(saved);
      EXPECT_TRUE(QTest::qWaitFor([&] { return platform::settingsLateWritesTakenIn() > takenIn; }, 2 * kEventCeilingMs))
          << "what the other program wrote after the save was not taken in";
      EXPECT_EQ(NewValuesCountedByPython(theSettingsFile(), kBasePrefix), kBaseValues);
      EXPECT_EQ(StoredSetting(kMine, QStringLiteral("Saved")), RegValue::dword(1));
    }
  }
}

// As above, but this process knows the whole file when that program pauses part way (after a
// line end, or right after emptying it): what it finds written again in place lacks values it
// knows the file held, however long the file has stood still. A save waits -- through the file
// waiter, so the window shows it -- until that program has written them back, and goes through
// beside all of them; when it does not within the wait, the save is refused, naming another
// program's rewrite, and the file is left to that program: nothing of it is lost.
TEST(SettingsRewrittenInPlace, WhereNoLeaseSeesTheWriterASaveWaitsForARewriteStoppedPartWay) {
  enum class Where { FuseMount, AnotherUsersFile };
  const QString kMine = kKey + QStringLiteral("\\Mine");
  const struct {
    Where where;
    RewritePause pause;
    bool goesOn;  // that program goes on once the save waits; else only after the save
  } cases[] = {
      {Where::FuseMount, RewritePause::AfterALineEnd, true},        {Where::FuseMount, RewritePause::AfterEmptying, true},
      {Where::FuseMount, RewritePause::AfterALineEnd, false},       {Where::AnotherUsersFile, RewritePause::AfterALineEnd, true},
      {Where::AnotherUsersFile, RewritePause::AfterEmptying, true}, {Where::AnotherUsersFile, RewritePause::AfterEmptying, false},
  };
  if (::geteuid() != 0) FAIL() << "a settings file of another user is made by root (the tests run as root)";
  for (const auto& c : cases) {
    const bool fuse = c.where == Where::FuseMount;
    SCOPED_TRACE(std::string(fuse ? "FUSE mount, " : "another user's file, ") + RewritePauseName(c.pause) +
                 (c.goesOn ? ", goes on during the wait" : ", goes on after the save"));
    XdgSandbox sandbox(BindfsMount::markedFolderTemplate());
    std::optional<BindfsMount> mount;
    QString written = theSettingsFile();
    if (fuse) {
      const QString backing = sandbox.path() + QStringLiteral("/backing");
      mount.emplace(backing, platform::registryFolder());
      ASSERT_TRUE(mount->mounted()) << mount->error().toStdString();
      written = backing + QStringLiteral("/HKEY_CURRENT_USER.reg");
    }
    Registry reg;
    writeBaseValues(reg);
    if (!fuse) {
      ASSERT_EQ(::chown(QFile::encodeName(theSettingsFile()).constData(), 65534, 65534), 0);
    }
    TheirRewrite rewrite(sandbox, WithNewValues(SettingsFileBytes(), kBasePrefix));
    ASSERT_TRUE(rewrite.Start(c.pause, written));
    const platform::FileState paused = platform::FileState::at(theSettingsFile());

    struct GoOnWhenWaiting final : platform::FileWaiter {
      QString go;
      bool goesOn = false;
      int waits = 0;
      bool wait(const QString&, platform::FileWait, int ms) override {
        if (waits++ == 0 && goesOn) writeFile(go, "go");
        QTest::qSleep(ms);
        return true;
      }
    } waiter;
    waiter.go = rewrite.go;
    waiter.goesOn = c.goesOn;
    platform::setFileWaiter(&waiter);
    bool saved = false;
    {
      std::optional<WithoutLeaseCapability> noLeases;
      if (!fuse) noLeases.emplace();
      saved = reg.createKey(kMine) && reg.setValue(kMine, QStringLiteral("Saved"), RegValue::dword(1));
    }
    platform::setFileWaiter(nullptr);
    const QString error = reg.errorString();
    const platform::FileState afterSave = platform::FileState::at(theSettingsFile());
    ASSERT_NO_FATAL_FAILURE(rewrite.Finish());
    EXPECT_GT(waiter.waits, 0) << "the save did not wait";
    // Read where that program wrote: a FUSE mount may show a file's size as it was a moment before.
    EXPECT_EQ(NewValuesCountedByPython(written, kBasePrefix), kBaseValues);
    if (c.goesOn) {
      EXPECT_TRUE(saved) << error.toStdString();
      EXPECT_EQ(StoredSetting(kMine, QStringLiteral("Saved")), RegValue::dword(1));
    } else {
      EXPECT_FALSE(saved);
      EXPECT_TRUE(error.contains(QStringLiteral("is being rewritten by another program"))) << error.toStdString();
      EXPECT_TRUE(error.contains(theSettingsFile())) << error.toStdString();
      EXPECT_EQ(afterSave.inode, paused.inode) << "the file was replaced while that program still wrote it";
      EXPECT_FALSE(readFileBytes(written).contains("\"Saved\""));
    }
  }
}

// Another program holds the settings file with a write lease and ignores the signal to let go,
// as a file server keeping a client's lease does. A read waits for it as long as the system lets
// that program keep the lease -- its lease-break time (/proc/sys/fs/lease-break-time), by the
// system's clock, however the time passes between the looks (here the looks come one after the
// other, with no pause between them) -- and then reads the file.
TEST(SettingsHeldByAnotherProgram, AReadWaitsOutTheSystemsLeaseBreakTimeAndThenReadsTheFile) {
  XdgSandbox sandbox;
  ASSERT_TRUE(QDir().mkpath(platform::registryFolder()));
  writeFile(theSettingsFile(), baseValuesText(kBaseValues));
  LeaseHolder holder;
  ASSERT_TRUE(holder.hold(theSettingsFile(), LeaseHolder::Kind::Write)) << "/usr/bin/python3 is needed";
  struct EveryLook final : platform::FileWaiter {
    int held = 0;
    bool wait(const QString&, platform::FileWait why, int) override {
      if (why == platform::FileWait::Held) ++held;
      return true;
    }
  } looks;
  platform::setFileWaiter(&looks);
  Registry reg;
  const bool valid = reg.isValid();
  const QStringList names = reg.valueNames(kKey);
  platform::setFileWaiter(nullptr);
  EXPECT_TRUE(valid) << reg.errorString().toStdString();
  EXPECT_GT(looks.held, 0) << "the file was not found held";
  // The system took the lease back (what is left of it lets readers in): the holder never let go.
  EXPECT_FALSE(holder.state().startsWith(QStringLiteral("BREAKING"))) << holder.state().toStdString();
  EXPECT_EQ(names.size(), kBaseValues);
}
