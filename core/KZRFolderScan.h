#pragma once
// Finds the audio files of a folder, and of its sub-folders when asked: files whose
// extension (in any letter case) matches "*.MP?" and is an audio extension (.MP3, .MP2,
// .MP+, .MPC), then those matching "*.OGG", each larger than 417 bytes. Names are taken
// in name order within each folder. Hidden files are listed; hidden folders are not
// entered, and a folder reached again through a symbolic link is not walked twice.

#include <QString>
#include <QStringList>
#include <functional>

struct TKZRScanResult {
  QStringList Files;    // full paths, MPEG and Musepack files first, then Ogg Vorbis files
  QStringList Folders;  // with a trailing "/": every folder in which a pattern found files
  bool Cancelled = false;
};

class TKZRFolderScan {
 public:
  static constexpr qint64 MinimumSize = 418;

  // Asked once per folder of a recursive walk, and every few hundred entries of a large
  // folder (so a folder of many thousands of files can be stopped too); true stops the walk.
  std::function<bool()> Cancelled;
  // Told after each folder of a recursive walk, with the MPEG and Musepack files found so
  // far: they are the final list's first entries already, so a list can show them early.
  std::function<void(const QStringList& FirstFiles)> FolderDone;
  // Only the names: files are taken by name and extension as the folder lists them, and
  // their kind and size are left to the reader (IsListedFile), so a large folder is listed
  // without reading every file's entry. A name whose kind the folder does not tell is
  // still looked at (links, some file systems).
  bool NamesOnly = false;
  // Told of every folder the walk enters (its clean path), before its entries are read: a
  // watcher set up here misses nothing the walk does not see.
  std::function<void(const QString& Folder)> Entering;

  // Without Recursive, Folder is the only folder listed, whether it holds files or not.
  TKZRScanResult Scan(const QString& Folder, bool Recursive);

  // True when Folder or a folder below it holds a file a recursive scan would list. The
  // walk stops at the first such file, and gives up (false) after MaxFolders folders, so
  // that asking about the top of a large tree stays quick.
  static bool HoldsFilesBelow(const QString& Folder, int MaxFolders = 500);

  // The size and kind test of a listed file: a regular file (or a link to one) of at least
  // MinimumSize bytes. The extension is the scan's to test.
  static bool IsListedFile(const QString& Path);
  // The scan's name test: the name (or path) ends in an extension the scan looks for, in any
  // letter case. Whoever keeps a list of scanned files in step with the folder (the change
  // watcher) asks this, so the list follows exactly the files a new scan would find.
  static bool IsListedName(const QString& Name);
};
