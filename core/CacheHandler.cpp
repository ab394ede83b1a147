#include "core/CacheHandler.h"

#include <QCoreApplication>
#include <QCursor>
#include <QDateTime>
#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QThread>
#include <QTimer>
#include <cerrno>
#include <fcntl.h>
#include <unistd.h>
#include <optional>

#include "core/RegVantor.h"
#include "core/StandardDatabaseDataModuleUnit.h"
#include "core/VantorInterfaceUnit.h"
#include "platform/dialogs.h"
#include "platform/file_state.h"
#include "platform/open_file.h"
#include "platform/registry.h"
#include "platform/save_copies.h"
#include "platform/xdg_folders.h"
#include "playback/FMODClassUnit.h"
#include "tags/MP3Object.h"
#include "tags/media_file.h"
#include "tags/write_access.h"

using platform::dialogs;

namespace {

// Waits until the clock's seconds value has changed twice. The window's thread does not sleep
// meanwhile: under the hourglass it keeps painting and answering, while what the user types
// or clicks waits for the wait's end.
void waitTwoSecondTicks() {
  int Changes = 0;
  int Last = QTime::currentTime().second();
  const auto Ticked = [&] {
    const int Now = QTime::currentTime().second();
    if (Now != Last) {
      ++Changes;
      Last = Now;
    }
    return Changes >= 2;
  };
  constexpr int LookMs = 20;
  QCoreApplication* const App = QCoreApplication::instance();
  if (!App || QThread::currentThread() != App->thread()) {
    while (!Ticked()) QThread::msleep(LookMs);
    return;
  }
  const bool Cursor = qobject_cast<QGuiApplication*>(App) != nullptr;
  if (Cursor) QGuiApplication::setOverrideCursor(QCursor(Qt::WaitCursor));
  QEventLoop Loop;
  QTimer Look;
  QObject::connect(&Look, &QTimer::timeout, &Loop, [&] {
    if (Ticked()) Loop.quit();
  });
  Look.start(LookMs);
  Loop.exec(QEventLoop::ExcludeUserInputEvents);
  if (Cursor) QGuiApplication::restoreOverrideCursor();
}

bool cacheGivenButMissing(const QString& CacheFile) {
  return !CacheFile.isEmpty() && !QFileInfo::exists(CacheFile);
}

}  // namespace

namespace {

enum class AccessProblem { Other, Folder, ReadOnly, Held };

// Why a file cannot be opened for writing, as far as the file itself tells: a folder where
// the file was, or a file (or disc) that is read-only. Neither is another program's doing,
// and the messages say so and what helps. Or the open said why: another program holds it.
AccessProblem ProblemOf(const QString& FileName, bool Held = false) {
  const QFileInfo Info(FileName);
  if (Held && Info.isFile()) return AccessProblem::Held;
  if (Info.isDir()) return AccessProblem::Folder;
  if (Info.exists() && !Info.isWritable()) return AccessProblem::ReadOnly;
  return AccessProblem::Other;
}

}  // namespace

QString CannotModifyTagsText(const QString& FileName, bool Held) {
  const QString Head = QStringLiteral("Cannot modify the tags for file: \r\n\r\n%1\r\n\r\n").arg(FileName);
  switch (ProblemOf(FileName, Held)) {
    case AccessProblem::Held:
      return Head + QStringLiteral("Another program holds the file and has not let go of it yet (a file server "
                                   "keeping it for a client, or a program that is slow to give it back).\r\n\r\n"
                                   "Press Retry to try to save again once that program has let go of it (Vantor2 "
                                   "stops the track first, if it is playing it), or Cancel to leave the file as it "
                                   "is.");
    case AccessProblem::Folder:
      return Head + QStringLiteral("There is a folder of that name now: the file was moved or replaced since it was "
                                   "read.\r\n\r\nPress Cancel, refresh the list and open the file again.");
    case AccessProblem::ReadOnly:
      return Head + QStringLiteral("The file is read-only (or stored on a read-only medium).\r\n\r\nMake it "
                                   "writable (or let Vantor2 override the read-only mark in the preferences), then "
                                   "press Retry to save again.");
    case AccessProblem::Other:
      break;
  }
  return Head + QStringLiteral(
                    "A possible reason why this error occurred is that\r\n"
                    "either the file is playing or that the file is\r\nstored on a read-only media (eg. CD-R).\r\n\r\n"
                    "Another possible reason might be that you have a Windows \r\nExplorer window open with the file "
                    "either selected or unselected.\r\nThis causes Windows to have a file handle created thru the "
                    "file,\r\nand no other programs can at that point access the file.\r\n\r\nIf this is the "
                    "reason, try closing the Explorer Window involved.\r\n\r\nAnother possible solution to this "
                    "error is that you\r\nlet Vantor2 stop the track. (If it's beeing played)\r\n\r\nPress Retry to "
                    "stop the track and try to save again.");
}

QString UnableToWriteTagText(const QString& FileName, bool Held) {
  const QString Head = QStringLiteral("Vantor2 was unable to write the tag for file: \r\r%1 \r\r").arg(FileName);
  switch (ProblemOf(FileName, Held)) {
    case AccessProblem::Held:
      return Head + QStringLiteral("Another program holds the file and has not let go of it yet.");
    case AccessProblem::Folder:
      return Head + QStringLiteral("There is a folder of that name now: the file was moved or replaced since it was "
                                   "read. Refresh the list and open the file again.");
    case AccessProblem::ReadOnly:
      return Head + QStringLiteral("The file is read-only (or stored on a read-only medium). Make it writable, or let "
                                   "Vantor2 override the read-only mark in the preferences, and save again.");
    case AccessProblem::Other:
      break;
  }
  return Head + QStringLiteral("A possible reason is that the file is either playing\ror that the file is in use "
                               "outside Vantor2.");
}

TCacheHandler::TCacheHandler(IMainForm* MainForm, bool DeleteCacheFiles) : DeleteCacheFiles_(DeleteCacheFiles) {
  TStandardDatabaseDataModule* Module = MainForm ? MainForm->GetStandardDataModule() : nullptr;
  if (Module && Module->RegVantor) {
    PadSize_ = qMax(MinimumPadding, Module->RegVantor->GetCachePadSize());
    OverrideReadOnly_ = Module->RegVantor->GetCacheOverrideReadonly();
  }
  if (MainForm) WriteID3v24_ = MainForm->GetWriteID3v24();
  if (Module)
    ReleaseFile_ = [Module] {
      if (Module->Player) Module->Player->Close();
    };
  Wait_ = waitTwoSecondTicks;
}

TCacheHandler::TCacheHandler(qint32 PadSize, bool OverrideReadOnly, bool WriteID3v24, ReleaseFileHook ReleaseFile,
                             bool DeleteCacheFiles)
    : PadSize_(qMax(MinimumPadding, PadSize)),
      OverrideReadOnly_(OverrideReadOnly),
      WriteID3v24_(WriteID3v24),
      DeleteCacheFiles_(DeleteCacheFiles),
      ReleaseFile_(std::move(ReleaseFile)),
      Wait_(waitTwoSecondTicks) {}

bool TCacheHandler::WaitForFileAccess(const QString& FileName) {
  const QByteArray Name = QFile::encodeName(FileName);
  for (;;) {
    // The test is an open for writing (never creating or truncating), which a protected or
    // held file refuses. It never waits for another program that holds the file with a
    // lease (a file server keeping it for a client), nor asks it to let go: such a file is
    // opened for reading only and saved through a new copy. One it holds with a write lease
    // cannot even be read: the question says that another program holds it.
    bool Leased = false;
    if (const int Handle = platform::openUnlessLeased(Name.constData(), O_CLOEXEC, &Leased); Handle >= 0) {
      ::close(Handle);
      return true;
    }
    const bool Held = platform::heldByAnotherProgram(errno);
    HeldAtLastLook_ = Held;
    if (!QFileInfo::exists(FileName)) return false;
    if (dialogs().MessageDlg(CannotModifyTagsText(FileName, Held), platform::MsgType::Confirmation,
                             platform::Retry | platform::Cancel) != platform::Retry)
      return false;
    if (ReleaseFile_) ReleaseFile_();
    if (Wait_) Wait_();
  }
}

bool TCacheHandler::AccessForWriteOrTell(const QString& FileName) {
  if (WaitForFileAccess(FileName)) return true;
  if (QFileInfo::exists(FileName))
    dialogs().MessageDlg(UnableToWriteTagText(FileName, HeldAtLastLook_), platform::MsgType::Information,
                         platform::OK);
  return false;
}

bool TCacheHandler::LoadForSave(const QString& FileName, const TMP3Object& Tag, const std::function<bool()>& Load) {
  for (;;) {
    if (Load()) return true;
    if (!Tag.FileHeld) return false;
    if (!AccessForWriteOrTell(FileName)) return false;
  }
}

void TCacheHandler::DeleteCaches(const QString& ID3v2CacheFile, const QString& ID3v1CacheFile) const {
  if (!DeleteCacheFiles_) return;
  if (!ID3v2CacheFile.isEmpty()) QFile::remove(ID3v2CacheFile);
  if (!ID3v1CacheFile.isEmpty()) QFile::remove(ID3v1CacheFile);
}

quint8 TCacheHandler::Commit(const QString& FileName, const QString& ID3v2CacheFile, const QString& ID3v1CacheFile,
                             const platform::FileSnapshot& Loaded) {
  Committed_ = {};
  if (!QFileInfo::exists(FileName)) {
    DeleteCaches(ID3v2CacheFile, ID3v1CacheFile);
    return CommitFileMissing;
  }
  if (cacheGivenButMissing(ID3v2CacheFile) || cacheGivenButMissing(ID3v1CacheFile) ||
      (ID3v2CacheFile.isEmpty() && ID3v1CacheFile.isEmpty()))
    return CommitCacheMissing;
  // What a cut-short save of the file left in it is put back before its tag is measured
  // (platform/save_copies.h); a file another user's cut-short save left is not touched.
  if (QString Why; !platform::SaveTurn().take(FileName, &Why)) {
    dialogs().MessageDlg(QStringLiteral("Cannot write %1: %2").arg(FileName, Why), platform::MsgType::Error, platform::OK);
    return CommitWriteFailed;
  }

  // The file each write must find: as the load found it, then as the write before left it.
  platform::FileSnapshot Expected = Loaded;
  const auto expected = [&Expected]() { return Expected.seen() ? &Expected : nullptr; };
  const auto changed = [&FileName]() {
    dialogs().MessageDlg(SaveRefusedAsChangedText(FileName), platform::MsgType::Error, platform::OK);
    return quint8(CommitFileChanged);
  };

  // The read-only mark is lifted for the whole commit and put back at its end.
  std::optional<WriteAccess> Override;
  if (OverrideReadOnly_) {
    Override.emplace(FileName, true, true, expected());
    if (Override->ChangedSinceSeen()) return changed();
    if (Override->refused()) {
      dialogs().MessageDlg(CannotModifyTagsText(FileName), platform::MsgType::Information, platform::OK);
      return CommitReadOnly;
    }
  }

  qint64 OldSize = -1;
  qint64 NewSize = -1;
  const bool WriteID3v2 = !ID3v2CacheFile.isEmpty();
  if (WriteID3v2) {
    TMP3Object Probe(WriteID3v24_);
    OldSize = Probe.GetTagSizeOfFile(FileName);
    NewSize = Probe.GetTagSizeOfFile(ID3v2CacheFile);
    if (NewSize > 0) {
      const qint64 Required = QFileInfo(FileName).size() + NewSize - qMax<qint64>(0, OldSize);
      for (;;) {
        const quint8 Answer = TMP3Object::CheckFreeDiskSpace(FileName, Required);
        if (Answer == FreeSpaceOK) break;
        if (Answer == FreeSpaceAbort) return CommitAbort;
        if (Answer != FreeSpaceRetry) return CommitCancel;
      }
    }
  }

  // One access test for both tags: a cancel here writes neither.
  if (!WaitForFileAccess(FileName)) {
    dialogs().MessageDlg(UnableToWriteTagText(FileName, HeldAtLastLook_), platform::MsgType::Information,
                         platform::OK);
    return CommitAccessCancelled;
  }
  // A file another program held may have been let go only now: what its tag takes is read
  // from it as it is now, not as that program's hold hid it (no tag at all).
  if (WriteID3v2) OldSize = TMP3Object(WriteID3v24_).GetTagSizeOfFile(FileName);

  const auto failed = [](const TMP3Object& Writer) {
    return quint8(Writer.WriteRefusedAsChanged ? CommitFileChanged : CommitWriteFailed);
  };
  if (WriteID3v2 && !(NewSize <= 0 && OldSize <= 0)) {
    TMP3Object Writer(WriteID3v24_, true);
    bool Written;
    if (OldSize >= 0 && NewSize < OldSize)
      Written = Writer.WriteSmallerCachedTag(FileName, ID3v2CacheFile, OldSize, NewSize, PadSize_, expected());
    else if (OldSize >= 0 && NewSize == OldSize)
      Written = Writer.WriteSameSizeCachedTag(FileName, ID3v2CacheFile, NewSize, expected());
    else
      Written = Writer.WriteLargerCachedTag(FileName, ID3v2CacheFile, OldSize, NewSize, PadSize_, expected());
    if (!Written) return failed(Writer);
    Expected = Writer.LoadedFile;
  }
  if (WriteID3v2 && DeleteCacheFiles_) QFile::remove(ID3v2CacheFile);

  if (!ID3v1CacheFile.isEmpty()) {
    TMP3Object Writer(WriteID3v24_, true);
    if (!Writer.WriteCachedID3v1Tag(FileName, ID3v1CacheFile, expected())) return failed(Writer);
    Expected = Writer.LoadedFile;
    if (DeleteCacheFiles_) QFile::remove(ID3v1CacheFile);
  }
  Committed_ = Expected;
  return CommitDone;
}

QString TagCacheFolder(IMainForm* MainForm) {
  QString Folder;
  try {
    if (TStandardDatabaseDataModule* Standard = MainForm ? MainForm->GetStandardDataModule() : nullptr)
      if (Standard->RegVantor) Folder = Standard->RegVantor->GetCachePath();
  } catch (const platform::RegistryError&) {
  }
  if (Folder.isEmpty()) Folder = platform::defaultTagCacheFolder();
  if (!Folder.endsWith(u'/')) Folder += u'/';
  QDir().mkpath(Folder);
  return Folder;
}
