#pragma once
// Stored tag files: the ID3v1 tag (".TG1", the 128-byte record alone) or the ID3v2 tag
// (".TG2", header and frames, no audio) of one audio file kept apart from the audio, so
// that it can be put back later or into another file. Both layouts are those of the tag
// cache files, so the tag cache handler puts them into audio files.
//
// The export never overwrites a stored file: a taken name gets "(1)" appended to its base
// name until it is free. The import checks every chosen file before anything is written:
// a file that is not a whole tag of its kind is reported and its row left alone.

#include <QString>
#include <QStringList>
#include <functional>
#include <vector>

class TCacheHandler;

// Name when no file of that name exists; otherwise folder + base name + "(1)" + extension,
// one more "(1)" per further attempt, until the name is free (a.mp3.TG1 -> a.mp3.TG1(1).TG1).
QString MakeFreeExportName(const QString& Name);

// Called after each file of a run with its index and path.
using TStoredTagProgress = std::function<void(int Index, const QString& FileName)>;

// Writes the stored tag files of Files into DestFolder (with a trailing "/"): a ".TG1" for
// every file with an ID3v1 tag when ExportID3v1, a ".TG2" for every file with an ID3v2 tag
// when ExportID3v2. Returns the stored files written; a tag that could not be written is
// reported by the audio file object and the run goes on.
QStringList ExportStoredTags(const QStringList& Files, const QString& DestFolder, bool ExportID3v1, bool ExportID3v2,
                             bool WriteID3v24, const TStoredTagProgress& Progress = {});

// Why FileName is not a stored tag file of its kind (".TG1": exactly 128 bytes beginning
// "TAG"; ".TG2": an "ID3" header whose size, footer included, is the file's size); empty
// when it is one.
QString StoredID3v1Problem(const QString& FileName);
QString StoredID3v2Problem(const QString& FileName);

// One audio file of an import with the stored tag files chosen for it (empty: none).
struct TStoredTagImport {
  QString FileName;
  QString ID3v1File;
  QString ID3v2File;
};

// Puts the chosen stored tags into their audio files through Handler. Rows without a
// stored file are skipped; a row naming a file that is not a sound stored tag is not
// committed at all, nor is an Ogg Vorbis file (an ID3 tag would break its stream); all
// such rows are listed in one warning at the end. Returns the
// indexes of the rows committed.
std::vector<int> ImportStoredTags(const std::vector<TStoredTagImport>& Rows, TCacheHandler& Handler,
                                  const TStoredTagProgress& Progress = {});

// The heading of the warning that lists the stored tag files an import left out.
QString BadStoredTagFilesText();
