#pragma once
// The playlist-file writers the exports use, by the format numbers of the export options
// (TExportPlaylistOptions: 0 M3U, 1 PLS, 2 BPL), and the one report of a write.

#include <QString>
#include <memory>

#include "playback/PlaylistIOClassUnit.h"

// A writer of the format with its two flags where the format has them; any other number
// gives M3U.
std::unique_ptr<TPlaylistIOClass> MakePlaylistWriter(int Format, bool Extended, bool Relative);
// Writes the file; a failure is reported with the writer's reason. True when written.
bool SavePlaylistFileReported(TPlaylistIOClass& Writer, const QString& FileName);
// The report of a write already made: what the written file could not keep, or the reason a
// write failed. Returns Saved.
bool ReportPlaylistSave(bool Saved, const TPlaylistIOClass& Writer, const QString& FileName);
