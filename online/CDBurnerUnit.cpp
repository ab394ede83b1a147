/*
 * Measures folders by walking them on disk and writes sizes as text, using whole-number arithmetic
 * throughout. AddFolder joins the two halves of the bookkeeping: it measures a folder and records
 * the result in Directories, whose running total grows with it.
 */
#include "online/CDBurnerUnit.h"

#include <QDir>
#include <QDirIterator>
#include <QFileInfo>

#include "tags/LibraryHelpers.h"

namespace {

constexpr qint64 MiB = 1024 * 1024;
constexpr qint64 GiB = 1024 * MiB;

const QStringList AudioExtensions = {QStringLiteral(".mp2"), QStringLiteral(".mp3"), QStringLiteral(".mpc"),
                                     QStringLiteral(".mp+"), QStringLiteral(".ogg")};

QString sizeText(qint64 Size, qint64 Unit, const char* UnitName, int Decimals) {
  const qint64 Whole = Size / Unit;
  if (Decimals <= 0) return QStringLiteral("%1 %2").arg(Whole).arg(QLatin1String(UnitName));
  // The remainder is cut, not rounded, and padded to two digits: 5,295,309 bytes are 5 MB and
  // 52,429 bytes, which gives 5 hundredths and "5,05 MB". Any positive Decimals yields two digits.
  const qint64 Hundredths = (Size % Unit) * 100 / Unit;
  return QStringLiteral("%1,%2 %3").arg(Whole).arg(Hundredths, 2, 10, QLatin1Char('0')).arg(QLatin1String(UnitName));
}

}  // namespace

// Names and Sizes run in parallel, so both grow together here. Duplicates are not looked for: a
// folder added twice counts twice in Total.
void TDirectories::Add(const QString& Folder, qint64 Size) {
  Names << FolderWithSlash(Folder);
  Sizes << Size;
  Total += Size;
}

void TDirectories::Clear() {
  Names.clear();
  Sizes.clear();
  Total = 0;
}

qint64 TDirectories::ToMB(qint64 Size) { return Size / 1024 / 1024; }

qint64 TCDBurner::GetFolderSize(const QString& Folder) {
  // A folder that is missing or empty yields no files and measures 0.
  qint64 Size = 0;
  QDirIterator It(Folder, QDir::Files | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                  QDirIterator::Subdirectories);
  while (It.hasNext()) {
    const QFileInfo Info = It.nextFileInfo();
    if (!Info.isSymLink()) Size += Info.size();
  }
  return Size;
}

qint64 TCDBurner::AddFolder(const QString& Folder) {
  const qint64 Size = GetFolderSize(Folder);
  Directories.Add(Folder, Size);
  return Size;
}

QStringList TCDBurner::ListSubfolders(const QString& Folder) {
  QStringList Result;
  const QDir Dir(Folder);
  for (const QString& Name : Dir.entryList(QDir::Dirs | QDir::Hidden | QDir::NoDotAndDotDot, QDir::Name))
    Result << FolderWithSlash(Folder) + Name + QLatin1Char('/');
  return Result;
}

bool TCDBurner::IsAudioFile(const QString& FileName) {
  for (const QString& Extension : AudioExtensions)
    if (FileName.endsWith(Extension, Qt::CaseInsensitive)) return true;
  return false;
}

QStringList TCDBurner::ListAudioFiles(const QString& Folder) {
  QStringList Result;
  const QDir Dir(Folder);
  for (const QFileInfo& Info :
       Dir.entryInfoList(QDir::Files | QDir::Dirs | QDir::Hidden | QDir::NoDotAndDotDot, QDir::Name | QDir::DirsLast)) {
    if (Info.isDir()) {
      // Linked folders are not entered, so a link back to a parent folder cannot make the
      // recursion endless.
      if (!Info.isSymLink()) Result << ListAudioFiles(Info.filePath());
    } else if (IsAudioFile(Info.fileName())) {
      Result << Info.filePath();
    }
  }
  return Result;
}

QString TCDBurner::FormatSize(int Decimals, qint64 Size) {
  // The division drops the remainder, so sizes just below 1025 MB still read as MB, such as
  // "1024,99 MB"; exactly 1025 MB becomes "1,00 GB".
  if (Size / MiB <= 1024) return sizeText(Size, MiB, "MB", Decimals);
  return sizeText(Size, GiB, "GB", Decimals);
}
