#pragma once
// The finish of the dynamic tag editor: puts every file's cache tag files into the file.
// MPEG files go through the tag cache commit; Ogg Vorbis files get the fields of their
// ".ID32" cache file as Vorbis comments. A library record is re-read only after its file
// was written. Every file that was not written is reported with the reason, so the run
// never reports success for a file it left alone.

#include <QSet>
#include <QString>
#include <QStringList>
#include <functional>

class TCacheHandler;
class TToolFileList;
namespace platform {
struct FileSnapshot;
}
class TVantorDataModule;

struct TDTEApplyReport {
  int Done = 0;             // files written
  QStringList NotWritten;   // "file: reason", in file order
  QStringList Errors;       // exceptions met on the way (the run went on)
  bool Stopped = false;     // Abort at the disk-space question, or Cancel between files
  QList<int> Written;       // the indexes of the files written
  // The indexes of the files refused because another program changed them after their
  // page was loaded: the wizard asks about each (the writers' own reports are not shown).
  QList<int> Changed;
  QString Text() const;     // the message listing what was not written; empty when all went well
};

class TDTEApply {
 public:
  // Asked before each file (index from 0, count, file); false stops the run there.
  using TProgress = std::function<bool(int Index, int Count, const QString& FileName)>;

  // Library: the library data module in the database view, else nullptr.
  TDTEApply(TCacheHandler& Handler, TVantorDataModule* Library) : Handler_(Handler), Library_(Library) {}

  // FailedPages: indexes of files whose page could not be saved into their cache files.
  // Settled: files an earlier finish of the run wrote or left as another program saved
  // them; one without cache files now (its page was not saved again since) has nothing
  // left to write and is passed over.
  // Only: the indexes to write, in that order (the files loaded again after a refusal);
  // empty for every file of the list.
  TDTEApplyReport Run(const TToolFileList& Files, const QString& CacheFolder, const QSet<int>& FailedPages,
                      const TProgress& Progress, const QSet<int>& Settled = {}, const QList<int>& Only = {});

 private:
  // Writes one file; an empty text when done, else why not.
  // Loaded: the file as the page's load found it.
  QString ApplyOgg(const QString& FileName, const QString& ID32, const QString& ID31, const QString& OggTemp,
                   const platform::FileSnapshot& Loaded);
  QString ApplyMPEG(const QString& FileName, const QString& ID32, const QString& ID31,
                    const platform::FileSnapshot& Loaded, bool& Abort);

  // Set by ApplyOgg and ApplyMPEG: the file was refused as changed by another program.
  bool Changed_ = false;
  TCacheHandler& Handler_;
  TVantorDataModule* Library_;
};
