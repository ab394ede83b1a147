#include "templates/MixTagSave.h"

#include <QFile>
#include <QFileInfo>
#include <QScopeGuard>

#include "core/CacheHandler.h"
#include "core/GeneralDataModule.h"
#include "core/ProgressKinds.h"
#include "core/ProgressScope.h"
#include "core/TextHelpers.h"
#include "platform/dialogs.h"
#include "tags/MP3Object.h"

namespace {

const QString kOwnPrivateData = QStringLiteral("Tagged With Vantor2");

}  // namespace

QString MixTagCommitErrorText() { return QStringLiteral("Unexpected Error (MTE)"); }

TMixTagSaveResult SaveMixTag(const TMixTagSaveJob& Job, TCacheHandler& Handler) {
  TMP3Object Object(Job.WriteID3v24, false, true);
  Object.Clear();
  // A song another program holds is asked about as every save asks, again while it is still
  // held, and read once it has been let go.
  if (!Handler.LoadForSave(Job.FileName, Object, [&] { return Object.LoadFromFile(Job.FileName, true, true, true, true); }))
    return TMixTagSaveResult::NotLoaded;

  const int Frame = Object.FindTXXXByDescription(TMP3Object::MixTagDescription);
  if (Frame >= 0)
    Object.SetTXXX(Frame, TMP3Object::MixTagDescription, Job.Text);
  else
    Object.AddTXXX(TMP3Object::MixTagDescription, Job.Text);
  Object.SetTaggingTimeToNow();
  Object.SetTaggingTool(kOwnPrivateData);

  const QString Cache = MakeTempID32FileName(Job.CacheFolder, QFileInfo(Job.FileName).fileName(), 0);
  // The window keeps its sub-tracks after a failure, so a cache file left behind would
  // only be a stale copy.
  const auto Cleanup = qScopeGuard([&] { QFile::remove(Cache); });
  if (!Object.SaveID32(Cache)) return TMixTagSaveResult::TagNotWritten;

  quint8 Result = CommitDone;
  {
    WaitCursor Hourglass;
    if (Job.Progress) Job.Progress->ShowProgress(ProgressKind::SavingTags, QStringLiteral("Saving Mix-Tag"));
    const auto Close = qScopeGuard([&] {
      if (Job.Progress) Job.Progress->CloseProgress();
    });
    Result = Handler.Commit(Job.FileName, Cache, QString(), Object.LoadedFile);
  }
  if (Result == CommitDone) return TMixTagSaveResult::Saved;
  // The user cancelled while another program held the song and was told so: that is no
  // unexpected error.
  if (Result == CommitAccessCancelled) return TMixTagSaveResult::NotCommitted;
  platform::dialogs().MessageDlg(MixTagCommitErrorText(), platform::MsgType::Warning, platform::OK);
  return TMixTagSaveResult::NotCommitted;
}
