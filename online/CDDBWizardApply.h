#pragma once
// What the CDDB wizard writes, without any window: the tags one grid row makes for its file,
// and the run that writes every file's row through the tag cache (Ogg Vorbis files through
// their comments) and refreshes the files' library records.
//
// "Merge" keeps the file's own tag and lets every empty cell keep its frame (pictures,
// lyrics, other programs' frames survive); without it the tag is built from the row alone.

#include <QString>
#include <QStringList>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

class TCacheHandler;
class TMP3Object;
class TToolFileList;
class TVantorDataModule;

struct TCDDBApplyOptions {
  bool Merge = true;
  bool SaveID3v1 = true;
  bool WriteID3v24 = false;
};

// The descriptions of the comment frames the wizard writes, in the order of their cells:
// Comment, Mood, Tempo, Situation, Preference.
const QStringList& CDDBWizardCommentDescriptions();
// The description of the unsynchronised lyrics the wizard writes.
QString CDDBWizardLyricsDescription();

// Fills Tag (ID3v2 and ID3v1) for FileName from Row (the 26 cells of a result row). With
// Merge the file's tags are read first, and a sort order the file has stays unless its cell
// differs from Suggested (the cells as the look-up filled them: the user changed it).
// False when a file to merge with cannot be read. With Access, a file another program holds
// is asked about as every save asks (Retry, again while it is still held, or Cancel: false,
// the user told) and read once let go.
bool BuildCDDBTags(TMP3Object& Tag, const QString& FileName, const QStringList& Row, const TCDDBApplyOptions& Options,
                   const QStringList& Suggested = {}, TCacheHandler* Access = nullptr);

struct TCDDBApplyJob {
  TToolFileList* Files = nullptr;
  // One entry per file in list order; a file without an entry or with an empty one is
  // not written.
  std::vector<std::optional<QStringList>> Rows;
  // The cells each row was filled with by the look-up, before the user's edits (see
  // BuildCDDBTags); none: every cell counts as the user's.
  std::vector<QStringList> Suggested;
  QString CacheFolder;  // with its trailing "/"
  TCDDBApplyOptions Options;
  // The library whose records of the written files are refreshed (the database view).
  TVantorDataModule* Library = nullptr;
  std::function<std::unique_ptr<TCacheHandler>()> MakeHandler;
  std::function<void(int Index, const QString& FileName)> Progress;
};

struct TCDDBApplyResult {
  int Written = 0;
  QStringList NotWritten;  // "file: reason"
};

TCDDBApplyResult ApplyCDDBRows(TCDDBApplyJob& Job);

// The message that lists the files the run left unchanged.
QString CDDBWizardNotWrittenText(const QStringList& NotWritten);
