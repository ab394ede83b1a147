#pragma once
// The burner wizard's measurements: folder sizes, the sub-folders and audio files of a
// folder, and the size texts of the lists. Sizes are exact 64-bit byte counts.

#include <QString>
#include <QStringList>
#include <QtGlobal>

// The folders added to a disc so far, with their sizes and the sum of them.
class TDirectories {
 public:
  void Add(const QString& Folder, qint64 Size);
  void Clear();
  // Whole mebibytes: Size div 1024 div 1024.
  static qint64 ToMB(qint64 Size);

  QStringList Names;  // each with a trailing "/"
  QList<qint64> Sizes;
  qint64 Total = 0;
};

class TCDBurner {
 public:
  // The sum of the sizes of all files below Folder, sub-folders included. Symbolic links
  // take no room on the disc and count nothing.
  static qint64 GetFolderSize(const QString& Folder);
  // Measures Folder, records it in Directories and returns its size.
  qint64 AddFolder(const QString& Folder);
  // The direct sub-folders of Folder, each with a trailing "/", by name.
  static QStringList ListSubfolders(const QString& Folder);
  // The audio files below Folder, sub-folders included, by name within each folder;
  // the extension is compared without regard to case.
  static QStringList ListAudioFiles(const QString& Folder);
  static bool IsAudioFile(const QString& FileName);
  // "12,34 MB" up to 1024 MB, else "1,50 GB"; the two digits are hundredths of the unit.
  // Without decimals "12 MB" or "1 GB".
  static QString FormatSize(int Decimals, qint64 Size);

  TDirectories Directories;
};
