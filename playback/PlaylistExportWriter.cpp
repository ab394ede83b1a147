/*
 * Turns a format number into a playlist writer and reports how a save went: a warning built from
 * the writer's notes after success, or an error dialog with its reason.
 */
#include "playback/PlaylistExportWriter.h"

#include "platform/dialogs.h"
#include "platform/save_notes_text.h"
#include "playback/BPLClassUnit.h"
#include "playback/ExportPlaylistDialog.h"
#include "playback/M3UClassUnit.h"
#include "playback/PLSClassUnit.h"

std::unique_ptr<TPlaylistIOClass> MakePlaylistWriter(int Format, bool Extended, bool Relative) {
  if (Format == TExportPlaylistOptions::BPL) return std::make_unique<TBPLClass>();
  if (Format == TExportPlaylistOptions::PLS) {
    auto pls = std::make_unique<TPLSClass>();
    pls->Extended = Extended;
    pls->RelativePaths = Relative;
    return pls;
  }
  // Reached for M3U and for any number not matched above, so the result is never null.
  auto m3u = std::make_unique<TM3UClass>();
  m3u->Extended = Extended;
  m3u->RelativePaths = Relative;
  return m3u;
}

bool SavePlaylistFileReported(TPlaylistIOClass& Writer, const QString& FileName) {
  // SaveToFile finishes before ReportPlaylistSave is entered, so the notes and error text read
  // there belong to this save.
  return ReportPlaylistSave(Writer.SaveToFile(FileName), Writer, FileName);
}

bool ReportPlaylistSave(bool Saved, const TPlaylistIOClass& Writer, const QString& FileName) {
  if (Saved) {
    platform::warnSavedFileNotes(FileName, Writer.WriteNotes());
    return true;
  }
  platform::dialogs().MessageDlg(
      QStringLiteral("The playlist could not be saved as\r%1\r\r%2").arg(FileName, Writer.ErrorText()),
      platform::MsgType::Error, platform::MsgButton::OK);
  return false;
}
