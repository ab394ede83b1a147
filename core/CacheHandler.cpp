#include "core/CacheHandler.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QThread>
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
#include "platform/xdg_folders.h"
#include "playback/FMODClassUnit.h"
#include "tags/MP3Object.h"
#include "tags/media_file.h"
#include "tags/write_access.h"

using platform::dialogs;

namespace {

// Waits on the calling thread until the clock's seconds value has changed twice.
void waitTwoSecondTicks() {
  int Changes = 0;
  int Last = QTime::currentTime().second();
  while (Changes < 2) {
    QThread::msleep(20);
    const int Now = QTime::currentTime().second();
    if (Now != Last) {
      ++Changes;
      Last = Now;
    }
  }
}

bool cacheGivenButMissing(const QString& CacheFile) {
  return !CacheFile.isEmpty() && !QFileInfo::exists(CacheFile);
}

}  // namespace

namespace {

enum class AccessProblem { Other, Folder, ReadOnly };

// Why a file cannot be opened for writing, as far as the file itself tells: a folder where
// the file was, or a file (or disc) that is read-only. Neither is another program's doing,
// and the messages say so and what helps.
AccessProblem ProblemOf(const QString& FileName) {
  const QFileInfo Info(FileName);
  if (Info.isDir()) return AccessProblem::Folder;
  if (Info.exists() && !Info.isWritable()) return AccessProblem::ReadOnly;
  return AccessProblem::Other;
}

}  // namespace

QString CannotModifyTagsText(const QString& FileName) {
  const QString Head = QStringLiteral("Cannot modify the tags for file: \r\n\r\n%1\r\n\r\n").arg(FileName);
  switch (ProblemOf(FileName)) {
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

QString UnableToWriteTagText(const QString& FileName) {
  const QString Head = QStringLiteral("Vantor2 was unable to write the tag for file: \r\r%1 \r\r").arg(FileName);
  switch (ProblemOf(FileName)) {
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
    // An open for reading never fails on a plain file here: the test is an open for
    // writing (never creating or truncating), which a protected or held file refuses. It
    // never waits for another program that holds the file with a lease (a file server keeping
    // it for a client), nor asks it to let go: such a file, if it can be read, is saved
    // through a new copy.
    const int Reader = platform::openRegular(Name.constData(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    const bool Leased = platform::leasedByAnotherProcess(Reader);
    if (Reader >= 0) ::close(Reader);
    if (Leased && Reader >= 0) return true;
    const int Handle = Leased ? -1 : platform::openRegular(Name.constData(), O_RDWR | O_CLOEXEC | O_NONBLOCK);
    if (Handle >= 0) {
      ::close(Handle);
      return true;
    }
    if (!QFileInfo::exists(FileName)) return false;
    if (dialogs().MessageDlg(CannotModifyTagsText(FileName), platform::MsgType::Confirmation,
                             platform::Retry | platform::Cancel) != platform::Retry)
      return false;
    if (ReleaseFile_) ReleaseFile_();
    if (Wait_) Wait_();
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
    dialogs().MessageDlg(UnableToWriteTagText(FileName), platform::MsgType::Information, platform::OK);
    return CommitAccessCancelled;
  }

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
