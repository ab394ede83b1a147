#pragma once
// The playlist files the program reads, known by their extension in any case: M3U (".m3u",
// and ".m3u8", the name other players give the same lines in UTF-8, which the M3U reader
// reads as it reads every line), PLS (".pls") and BPL (".bpl").

#include <QString>
#include <memory>

#include "playback/PlaylistIOClassUnit.h"

// The masks of those files, for folder searches and file choosers.
extern const QString kPlaylistFileMasks;  // "*.M3U;*.M3U8;*.PLS;*.BPL"

// A reader for the file's kind; none for any other file.
std::unique_ptr<TPlaylistIOClass> MakePlaylistReader(const QString& FileName);
bool IsPlaylistFileName(const QString& FileName);
// The name a playlist imported from the file is given: the file's name without its
// extension ("Party.m3u8" gives "Party").
QString PlaylistNameOfFile(const QString& FileName);
