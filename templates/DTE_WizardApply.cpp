/*
 * Writes the saved cache tags of a list of files into the files themselves, one after another, and
 * collects what happened to them. Run picks the Ogg or the MPEG path by the kind of file, and both
 * answer with an empty text for success or a reason for failure. A refusal because the file
 * changed is kept apart in Changed_, so the caller can ask the user about it. One file's failure
 * does not stop the run; a cancel between files or an abort at the disk space question does.
 */
#include "templates/DTE_WizardApply.h"
#include "core/TextHelpers.h"

#include <QFile>
#include <exception>

#include "core/CacheHandler.h"
#include "core/ToolFileList.h"
#include "core/VantorDataModule.h"
#include "platform/command_report.h"
#include "platform/database.h"
#include "platform/link_chain.h"
#include "tags/MP3Object.h"

namespace {

// Turns a commit result into the reason shown after the file name. A code without a case of its
// own gets the general write failure text.
QString commitFailure(quint8 Result) {
  switch (Result) {
    case CommitWriteFailed: return QStringLiteral("the tag could not be written");
    case CommitAccessCancelled: return QStringLiteral("access to the file was cancelled");
    case CommitReadOnly: return QStringLiteral("the file is read-only");
    case CommitAbort: return QStringLiteral("aborted at the disk space question");
    case CommitCancel: return QStringLiteral("skipped at the disk space question");
    case CommitFileMissing: return QStringLiteral("the file does not exist");
    case CommitCacheMissing: return QStringLiteral("the saved tag was not found");
    case CommitFileChanged: return QStringLiteral("another program changed it after its tag was read");
    default: return QStringLiteral("the tag could not be written");
  }
}

QString errorText(const std::exception_ptr& Error) {
  try {
    // Rethrowing lets one function sort out whatever was caught. Handlers are tried in order, so
    // the database error stands first to have its own message used.
    std::rethrow_exception(Error);
  } catch (const platform::DatabaseError& E) {
    return E.message();
  } catch (const std::exception& E) {
    return QString::fromLocal8Bit(E.what());
  } catch (...) {
    return QStringLiteral("An unknown error occurred.");
  }
}

// An empty result stands for "no such cache file", which is how the code below tests for a saved
// tag.
QString existing(const QString& FileName) { return QFile::exists(FileName) ? FileName : QString(); }

}  // namespace

QString TDTEApplyReport::Text() const {
  QStringList Parts;
  if (!NotWritten.isEmpty())
    Parts << QStringLiteral("The tags of these files were not written:\r\n") + ListedForMessage(NotWritten);
  if (!Errors.isEmpty()) Parts << Errors.join(QStringLiteral("\r\n"));
  // A blank line separates the two sections, and an empty section adds none. Files in Changed are
  // not mentioned here because the caller asks about them one by one.
  return Parts.join(QStringLiteral("\r\n\r\n"));
}

QString TDTEApply::ApplyOgg(const QString& FileName, const QString& ID32, const QString& ID31, const QString& OggTemp,
                            const platform::FileSnapshot& Loaded) {
  // The comments are built from the ID32 cache file, so an ID31 file alone is not enough here,
  // unlike in ApplyMPEG.
  if (ID32.isEmpty()) return QStringLiteral("the saved tag was not found");
  if (!Handler_.WaitForFileAccess(FileName)) return QStringLiteral("access to the file was cancelled");
  TMP3Object File(false, false, Handler_.OverrideReadOnly());
  // The snapshot is passed along only if the page's load really saw the file; otherwise a null
  // pointer goes in and there is no state to compare with.
  if (!File.LoadStreamInfo(FileName) ||
      !File.SaveOggComments(FileName, ID32, OggTemp, Loaded.seen() ? &Loaded : nullptr))
    return (Changed_ = File.WriteRefusedAsChanged) ? commitFailure(CommitFileChanged)
                                                   : QStringLiteral("the Vorbis comments could not be written");
  // The comments hold everything now; the cache files have served.
  QFile::remove(ID32);
  if (!ID31.isEmpty()) QFile::remove(ID31);
  return {};
}

QString TDTEApply::ApplyMPEG(const QString& FileName, const QString& ID32, const QString& ID31,
                             const platform::FileSnapshot& Loaded, bool& Abort) {
  if (ID32.isEmpty() && ID31.isEmpty()) return QStringLiteral("the saved tag was not found");
  const quint8 Result = Handler_.Commit(FileName, ID32, ID31, Loaded);
  // Abort ends the whole run, while the other failures concern just this file, so it is handed
  // back separately from the reason.
  Abort = Result == CommitAbort;
  Changed_ = Result == CommitFileChanged;
  return Result == CommitDone ? QString() : commitFailure(Result);
}

TDTEApplyReport TDTEApply::Run(const TToolFileList& Files, const QString& CacheFolder, const QSet<int>& FailedPages,
                               const TProgress& Progress, const QSet<int>& Settled, const QList<int>& Only) {
  TDTEApplyReport Report;
  const int Count = Files.GetCount();
  // An empty Only is expanded to every index: with three files it becomes 0, 1, 2.
  QList<int> Indexes = Only;
  if (Indexes.isEmpty())
    for (int i = 0; i < Count; ++i) Indexes << i;
  // Reports the files from position From onward with one shared reason. From is a position in
  // Indexes, not a file index; the two differ when Only was given.
  auto leaveRest = [&](qsizetype From, const QString& Why) {
    for (qsizetype j = From; j < Indexes.size(); ++j)
      Report.NotWritten << Files.GetFileName(Indexes[j]) + QStringLiteral(": ") + Why;
  };
  for (qsizetype At = 0; At < Indexes.size(); ++At) {
    const int i = Indexes[At];
    const QString FileName = Files.GetFileName(i);
    // Progress gets the file's index in the full list and the full count, also for a partial run:
    // writing just index 4 of 10 files reports 4 and 10.
    if (Progress && !Progress(i, Count, FileName)) {
      Report.Stopped = true;
      // The current file was not started, so it is listed among the rest. The abort below passes
      // At + 1 instead, as that file is already reported with its own reason.
      leaveRest(At, QStringLiteral("cancelled"));
      break;
    }
    // Tested before the cache files are looked up: an older cache file may exist, but it would not
    // hold what the user last entered.
    if (FailedPages.contains(i)) {
      Report.NotWritten << FileName + QStringLiteral(": the page could not be saved");
      continue;
    }
    // A name whose symbolic links (its own or a folder's on its way) loop, lead nowhere or are
    // too many to follow: what is the matter with it is said, and its saved tag waits.
    if (const QString Trouble = platform::unreachableCause(FileName); !Trouble.isEmpty()) {
      Report.NotWritten << FileName + QStringLiteral(": ") + Trouble;
      continue;
    }
    const QString ID32 = existing(Files.GetID32FileName(CacheFolder, i));
    const QString ID31 = existing(Files.GetID31FileName(CacheFolder, i));
    // A settled file that has cache files again was edited since, and goes on to be written.
    if (Settled.contains(i) && ID32.isEmpty() && ID31.isEmpty()) continue;
    QString Failure;
    bool Abort = false;
    // Cleared for each file because ApplyOgg and ApplyMPEG can return early without setting it; a
    // leftover true would put this file among the changed ones.
    Changed_ = false;
    try {
      // Lives inside the try block, so it ends with this file's write, and what it gathered can be
      // dropped when the file was refused as changed.
      platform::CommandReport Reports;
      Failure = TMP3Object::FileKindOf(FileName) == TMP3Object::KindOggVorbis
                    ? ApplyOgg(FileName, ID32, ID31, Files.GetOggFileName(CacheFolder, i), Files.GetLoaded(i))
                    : ApplyMPEG(FileName, ID32, ID31, Files.GetLoaded(i), Abort);
      if (Changed_) Reports.drop();
    } catch (...) {
      Failure = errorText(std::current_exception());
    }
    // Must come before the Failure test: a refused file also has a failure text and would
    // otherwise be listed in NotWritten too.
    if (Changed_) {
      Report.Changed << i;
      continue;
    }
    if (!Failure.isEmpty()) {
      Report.NotWritten << FileName + QStringLiteral(": ") + Failure;
      if (Abort) {
        Report.Stopped = true;
        leaveRest(At + 1, QStringLiteral("aborted at the disk space question"));
        break;
      }
      continue;
    }
    ++Report.Done;
    Report.Written << i;
    if (!Library_) continue;
    // Only a file that was written is read back into its record.
    try {
      Library_->UpdateRecordFromFile(Files.GetID(i), FileName, true);
    } catch (...) {
      Report.Errors << FileName + QStringLiteral(": ") + errorText(std::current_exception());
    }
  }
  return Report;
}
