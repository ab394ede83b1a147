#pragma once
// What the rename wizard computes and does, apart from its windows: the preview rows of a
// set of files under a rename template, the folder generator, and the operation itself.
//
// Per file the operation is all or nothing: a file ends at its new or its old path, and its
// database record or playlist entry names that path. Nothing is ever overwritten; a file
// whose destination is taken fails with the copying or moving message and the run goes on.

#include <QString>
#include <QStringList>
#include <functional>
#include <vector>

#include "templates/RenameTemplateFile.h"

class TToolFileList;
class TVantorDataModule;
class TStandardDatabaseDataModule;

// Two rows per file in the window; here one record per file.
struct TRenameRow {
  QString NewName;      // row 2k: the new name (bare name, or full path with the generator)
  QString CurrentName;  // row 2k+1: the current name (likewise)
  QString Action;       // "Rename" or "Leave"
  bool Clash = false;   // another file of the preview has the same new name
  bool Taken = false;   // a file other than this one already has the new name on disk
};

// Called before each file with its index; false stops before that file (Cancel).
using TRenameProgress = std::function<bool(int Index, int Count, const QString& FileName)>;

// Where the operation records new paths: the database view's track rows (view kind 2) or
// the current playlist's items (view kind 3).
struct TRenameTargets {
  int ViewKind = 1;
  TVantorDataModule* Library = nullptr;
  TStandardDatabaseDataModule* Standard = nullptr;
  int PlaylistID = -1;
};

struct TRenameMove {
  QString Source;
  QString Destination;
};

struct TRenameReport {
  std::vector<TRenameMove> Done;  // files handled, in order
  QStringList Failures;           // one message per file not handled
  // What the files copied or moved to another file system could not keep (their attributes,
  // ACL, permissions where the new place cannot hold them), each led by the new file's path.
  QStringList NotKept;
  bool Cancelled = false;
  QString Refusal;  // set when the run could not start at all
  bool Handled() const { return !Done.empty(); }
  QString Text() const;
};

namespace RenameWizard {

inline const QString RenameAction = QStringLiteral("Rename");
inline const QString LeaveAction = QStringLiteral("Leave");
// Why a row's new name cannot be used as it stands.
inline const QString ClashText = QStringLiteral("Another file gets the same new name.");
inline const QString TakenText = QStringLiteral("A file of this name already exists.");

// Rows hold bare names when the folder generator is off.
inline bool NamesOnly(const TRenameTemplate& Settings) { return !Settings.UseFolderGen; }

// The new name (without extension) the configure step previews for one loaded file.
QString PreviewName(const QString& FileName, const TRenameTemplate& Settings);

// One row per file; stops early (Cancelled true) when Progress says so.
std::vector<TRenameRow> BuildPreview(const TToolFileList& Files, const TRenameTemplate& Settings,
                                     const TRenameProgress& Progress, bool* Cancelled = nullptr);

// Marks rows whose new names (as used) are equal, and rows whose new name is already taken
// on disk by another file; run after every edit.
void MarkClashes(const TToolFileList& Files, std::vector<TRenameRow>& Rows, const TRenameTemplate& Settings);

// The destination a row stands for, or an empty text when the row's name is refused (an
// absolute path or ".." typed into a bare name, or a path that leaves the root folder).
QString Destination(const TToolFileList& Files, int Index, const TRenameRow& Row, const TRenameTemplate& Settings);

// Renames, copies or moves every file whose row says "Rename" and whose name changes;
// marks handled files modified in Files.
TRenameReport Perform(TToolFileList& Files, const std::vector<TRenameRow>& Rows, const TRenameTemplate& Settings,
                      const TRenameTargets& Targets, const TRenameProgress& Progress);

}  // namespace RenameWizard
