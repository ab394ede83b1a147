/*
 * Turns a rename template and a list of files into preview rows, and later carries those rows out
 * on disk. BuildPreview loads a file's tags, expands the field list to a name, puts it below the
 * generated folders if there are any, and marks conflicts at the end. Perform takes the rows back,
 * possibly edited, and handles them one by one: make the folder, check the target, transfer,
 * record, and undo if the record refuses. Both the marks and the operation get their paths from
 * Destination, so they agree on what a row means. Rows and files are matched by index only, so the
 * file list must keep its order between the two calls.
 */
#include "templates/RenameWizardEngine.h"

#include <sys/stat.h>

#include <QDir>
#include <QFileInfo>
#include <QHash>

#include "core/StandardDatabaseDataModuleUnit.h"
#include "core/TextHelpers.h"
#include "core/ToolFileList.h"
#include "core/VantorDataModule.h"
#include "platform/database.h"
#include "platform/fileops.h"
#include "tags/LibraryHelpers.h"
#include "tags/MP3Object.h"
#include "templates/RenameNameRules.h"

namespace {

// With the dot, or empty when there is none: "a.b.mp3" gives ".mp3", "README" gives "". Names are
// expanded without extension, so BuildPreview adds this one back.
QString extensionOf(const QString& FileName) {
  const QString Suffix = QFileInfo(FileName).suffix();
  return Suffix.isEmpty() ? QString() : QLatin1Char('.') + Suffix;
}

TParseObject nameParser(const TRenameTemplate& Settings) {
  TParseObject Parser;
  Parser.UseFieldEmptyTexts = true;
  Parser.DeleteIllegalChars = Settings.DeleteIllegal;
  Parser.ExcludeEmptyFields = Settings.ExcludeEmptyFields;
  Parser.PadWithZeros = Settings.Padding;
  // Empty texts are registered per field name, so two fields of the same name in the list share
  // one entry in the parser's set-up.
  for (const TRenameField& f : Settings.Fields) Parser.SetEmptyText(f.Name, f.EmptyText);
  return Parser;
}

// The wizard reads ID3v1, ID3v2 and the stream, never Lyrics3.
void load(TMP3Object& MP3, const QString& FileName) {
  // BuildPreview reuses one object for the whole run; emptying it first keeps the tags of the
  // previous file out of this one's name.
  MP3.Clear();
  MP3.LoadFromFile(FileName, true, true, false, true);
  MP3.FileName = FileName;
}

// The parser comes from nameParser and is shared by the files of a run: options and empty texts
// are set once, only the values change per file.
QString expandName(TParseObject& Parser, const TMP3Object& MP3, const std::vector<TRenameField>& Fields) {
  Parser.LoadValues(MP3);
  return Parser.Expand(Parser.BuildTemplate(Fields));
}

// Uses a parser of its own, because folders take the one general empty text of the template, while
// names take an empty text per field. The name options (padding, excluded fields) are not applied
// here. The result has no slash at either end; the caller adds both.
QString folderLevels(const TMP3Object& MP3, const TRenameTemplate& Settings) {
  TParseObject Parser;
  Parser.GeneralEmptyText = Settings.EmptyText;
  Parser.LoadValues(MP3);
  Parser.FillEmptyValues(true);
  QStringList Levels;
  // Each level is sanitized before the join, so the separators added by the join are not part of
  // the text being sanitized.
  for (const QString& Level : Settings.Levels)
    Levels << SanitizeComponent(Parser.Expand(TParseObject::GetPlaceholder(Level)));
  return Levels.join(QLatin1Char('/'));
}

// The designed message names the files only; the reason follows it so the user can act.
QString movingMessage(bool Copy, const QString& Source, const QString& Destination, const QString& Reason) {
  // The three values go in with a single arg call: a file name that itself contains "%2" is then
  // not taken for a place marker, as it would be in chained calls.
  QString Text = QStringLiteral("There was an error when Vantor2 was\r%1 the file\r\r%2\r\rto\r\r%3")
                     .arg(Copy ? QStringLiteral("copying") : QStringLiteral("moving"), Source, Destination);
  if (!Reason.isEmpty()) Text += QStringLiteral("\r\r") + Reason;
  return Text;
}

// Compares device and inode, so two spellings of one path count as the same file. stat follows
// links, so a link equals its target. False when either path cannot be read, for instance when the
// destination does not exist yet.
bool sameFile(const QString& a, const QString& b) {
  struct ::stat sa {
  }, sb{};
  return ::stat(QFile::encodeName(a).constData(), &sa) == 0 && ::stat(QFile::encodeName(b).constData(), &sb) == 0 &&
         sa.st_dev == sb.st_dev && sa.st_ino == sb.st_ino;
}

// A rename that only changes letter case on a case-blind medium goes through a free
// temporary name, since the medium sees the destination as taken by the source itself.
bool caseOnlyRename(const QString& Source, const QString& Destination, QString* Error) {
  const QFileInfo Info(Source);
  const QString Temporary = Info.path() + QLatin1Char('/') +
                            platform::fileops::freeNameIn(Info.path(), Info.fileName() + QStringLiteral(".renaming"));
  // For example "song.mp3" becomes "song.mp3.renaming" and then "Song.mp3". If this first step
  // fails, the source still has its old name.
  if (!platform::fileops::rename(Source, Temporary, Error)) return false;
  if (platform::fileops::rename(Temporary, Destination, Error)) return true;
  // The second step failed, so the file gets its old name back. Error is not passed here, so that
  // it keeps the reason of the step that failed.
  platform::fileops::rename(Temporary, Source);
  return false;
}

// True when Destination names an existing entry that is not Source itself (a case-only
// rename on a case-blind medium sees its own file there).
bool takenByAnother(const QString& Source, const QString& Destination) {
  const QFileInfo Info(Destination);
  // exists() follows links and is false for a link whose target is gone; isSymLink() catches that
  // entry, which occupies the name all the same.
  return (Info.exists() || Info.isSymLink()) && !sameFile(Source, Destination);
}

// A copy, or a move to another file system, keeps what the file carries besides its bytes;
// what it could not keep goes to NotKept.
bool transfer(bool Copy, const QString& Source, const QString& Destination, QString* Error, QStringList* NotKept) {
  if (Copy) return platform::fileops::copy(Source, Destination, Error, NotKept);
  // Both tests are needed: on a medium that tells case apart, "a.mp3" and "A.mp3" may be two
  // different files, and then the ordinary move applies.
  if (Source.compare(Destination, Qt::CaseInsensitive) == 0 && sameFile(Source, Destination))
    return caseOnlyRename(Source, Destination, Error);
  return platform::fileops::move(Source, Destination, Error, NotKept);
}

// Puts the file back where it was after its record could not follow it.
void undo(bool Copy, const QString& Source, const QString& Destination) {
  // After a copy the source is still in place, so removing the new file is enough; a move has to
  // be run backwards.
  if (Copy)
    platform::fileops::removeForGood(Destination);
  else
    platform::fileops::move(Destination, Source);
}

// Records the new path; the reason when the record refused it.
QString record(const TRenameTargets& Targets, int ID, const QString& Destination) {
  // An empty result means success, also for the other view kinds, which have no record to update.
  // The library reports a refusal by exception, the playlist by returning false; both end as a
  // text for the report.
  if (Targets.ViewKind == 2 && Targets.Library) {
    try {
      Targets.Library->UpdateTrackFileName(Destination, ID);
    } catch (const platform::DatabaseError& e) {
      return e.message();
    }
  }
  if (Targets.ViewKind == 3 && Targets.Standard &&
      !Targets.Standard->SetPlaylistItemFileName(Destination, ID, Targets.PlaylistID))
    return QStringLiteral("The playlist entry could not be updated.");
  return {};
}

bool isRootFolder(const QString& Root) {
  const QFileInfo Info(Root);
  // A relative path would be resolved against the working directory of the process, so it is
  // refused even if such a folder exists there.
  return Info.isAbsolute() && Info.isDir();
}

}  // namespace

QString TRenameReport::Text() const {
  QStringList Lines;
  // A refused run has touched no file, so its reason stands alone. Otherwise up to three blocks
  // follow, with an empty line before each block that is not the first.
  if (!Refusal.isEmpty()) return Refusal;
  // Each list bounded as every message that lists files is: a run over many files gives a
  // box of readable length.
  if (!Done.empty()) {
    QStringList Moves;
    for (const TRenameMove& m : Done) Moves << m.Source + QStringLiteral(" -> ") + m.Destination;
    Lines << QStringLiteral("Files done:") << ListedForMessage(Moves);
  }
  if (!Failures.isEmpty()) {
    if (!Lines.isEmpty()) Lines << QString();
    Lines << QStringLiteral("Files not done:") << ListedForMessage(Failures);
  }
  if (!NotKept.isEmpty()) {
    if (!Lines.isEmpty()) Lines << QString();
    Lines << QStringLiteral("Files that could not keep all that they carry (the new files lack it):")
          << ListedForMessage(NotKept);
  }
  if (Cancelled) Lines << QString() << QStringLiteral("The operation was cancelled.");
  return Lines.join(QLatin1Char('\r'));
}

namespace RenameWizard {

// Shares the parser set-up and loading with BuildPreview, so the live preview matches the later
// rows, except that extension and SanitizeComponent are applied only there.
QString PreviewName(const QString& FileName, const TRenameTemplate& Settings) {
  TParseObject Parser = nameParser(Settings);
  TMP3Object MP3(false, false, true);
  load(MP3, FileName);
  return expandName(Parser, MP3, Settings.Fields);
}

std::vector<TRenameRow> BuildPreview(const TToolFileList& Files, const TRenameTemplate& Settings,
                                     const TRenameProgress& Progress, bool* Cancelled) {
  if (Cancelled) *Cancelled = false;
  std::vector<TRenameRow> Rows;
  TParseObject Parser = nameParser(Settings);
  TMP3Object MP3(false, false, true);
  const bool Generate = Settings.UseFolderGen && !Settings.Levels.isEmpty();
  const int Count = Files.GetCount();
  for (int k = 0; k < Count; ++k) {
    const QString FileName = Files.GetFileName(k);
    // Asked before the file is loaded. On a stop the rows built so far are still marked and
    // returned, so the result can be shorter than the file list.
    if (Progress && !Progress(k, Count, FileName)) {
      if (Cancelled) *Cancelled = true;
      break;
    }
    load(MP3, FileName);
    const QString Expanded = expandName(Parser, MP3, Settings.Fields);
    const QString Current = QFileInfo(FileName).fileName();
    TRenameRow Row;
    // A file whose fields expand to nothing keeps its current name and starts as "Leave";
    // otherwise it would be named by its extension alone.
    Row.Action = Expanded.isEmpty() ? LeaveAction : RenameAction;
    const QString Name = Expanded.isEmpty() ? Current : SanitizeComponent(Expanded + extensionOf(FileName));
    if (NamesOnly(Settings)) {
      Row.NewName = Name;
      Row.CurrentName = Current;
    } else {
      // With root "/music/" and levels expanding to "Abba" and "Gold", "01.mp3" becomes
      // "/music/Abba/Gold/01.mp3". When the generator is on without levels, the file stays in its
      // own folder but the row still shows full paths.
      Row.NewName = Generate ? FolderWithSlash(Settings.DestinationDir) + folderLevels(MP3, Settings) +
                                   QLatin1Char('/') + Name
                             : Files.GetFolder(k) + Name;
      Row.CurrentName = FileName;
    }
    Rows.push_back(Row);
  }
  // Runs after the loop, since a clash also has to be marked on the earlier row.
  MarkClashes(Files, Rows, Settings);
  return Rows;
}

// Rows can be edited by hand, so the text is checked here each time instead of being relied on
// from BuildPreview.
QString Destination(const TToolFileList& Files, int Index, const TRenameRow& Row, const TRenameTemplate& Settings) {
  QString Relative;
  if (NamesOnly(Settings))
    return CheckedRelativeName(Row.NewName, &Relative) ? Files.GetFolder(Index) + Relative : QString();
  QString Path = Row.NewName;
  Path.replace(QLatin1Char('\\'), QLatin1Char('/'));
  // A full path must stay below the folder it was generated in.
  const QString Base = Settings.UseFolderGen && !Settings.Levels.isEmpty() ? FolderWithSlash(Settings.DestinationDir)
                                                                             : Files.GetFolder(Index);
  // The part below Base goes through the same check as a bare name: for "/music/Abba/01.mp3" and
  // Base "/music/" that is "Abba/01.mp3".
  if (!Path.startsWith(Base) || !CheckedRelativeName(Path.mid(Base.size()), &Relative)) return {};
  return Base + Relative;
}

void MarkClashes(const TToolFileList& Files, std::vector<TRenameRow>& Rows, const TRenameTemplate& Settings) {
  // Maps a path to the first row that wants it. If rows 0, 3 and 5 share a path, row 3 marks 3 and
  // 0, row 5 marks 5 and 0, so the whole group is marked.
  QHash<QString, int> Seen;
  for (int k = 0; k < int(Rows.size()); ++k) {
    Rows[size_t(k)].Clash = false;
    Rows[size_t(k)].Taken = false;
    if (Rows[size_t(k)].Action != RenameAction) continue;
    const QString Path = Destination(Files, k, Rows[size_t(k)], Settings);
    // Refused names get no mark here; Perform reports them as failures.
    if (Path.isEmpty()) continue;
    Rows[size_t(k)].Taken = Path != Files.GetFileName(k) && takenByAnother(Files.GetFileName(k), Path);
    const auto It = Seen.constFind(Path);
    if (It == Seen.constEnd()) {
      Seen.insert(Path, k);
      continue;
    }
    Rows[size_t(k)].Clash = true;
    Rows[size_t(*It)].Clash = true;
  }
}

TRenameReport Perform(TToolFileList& Files, const std::vector<TRenameRow>& Rows, const TRenameTemplate& Settings,
                      const TRenameTargets& Targets, const TRenameProgress& Progress) {
  TRenameReport Report;
  const bool Generate = Settings.UseFolderGen && !Settings.Levels.isEmpty();
  if (Generate && !isRootFolder(Settings.DestinationDir)) {
    Report.Refusal =
        QStringLiteral("The root destination directory\r\r%1\r\rdoes not exist.").arg(Settings.DestinationDir);
    return Report;
  }
  // A cancelled preview has fewer rows than files; the files without a row are left alone.
  const int Count = std::min(Files.GetCount(), int(Rows.size()));
  for (int k = 0; k < Count; ++k) {
    const TRenameRow& Row = Rows[size_t(k)];
    const QString Source = Files.GetFileName(k);
    if (Progress && !Progress(k, Count, Source)) {
      Report.Cancelled = true;
      break;
    }
    if (Row.Action != RenameAction) continue;
    const QString Target = Destination(Files, k, Row, Settings);
    if (Target.isEmpty()) {
      Report.Failures << QStringLiteral("%1: the new name \"%2\" is not allowed.").arg(Source, Row.NewName);
      continue;
    }
    // An unchanged name is neither done nor failed, and with Copy set no copy is made.
    if (Target == Source) continue;
    // Set before the disk is touched; each failure exit below has to take it back.
    Files.SetModified(k, true);
    const QString Folder = QFileInfo(Target).path();
    if (!QDir().mkpath(Folder) || !QFileInfo(Folder).isDir()) {
      Report.Failures << Source + QStringLiteral(
                                      ":\rThere was an error when Vantor2 tried\rto create the new directory: \r\r%1")
                                      .arg(Folder);
      Files.SetModified(k, false);
      continue;
    }
    QString Error;
    // Looks at the disk as the earlier files of this run left it. The Clash and Taken marks are
    // not read: of two rows with one target, the second fails here once the first has arrived.
    if (takenByAnother(Source, Target)) {
      Report.Failures << movingMessage(Settings.Copy, Source, Target, TakenText);
      Files.SetModified(k, false);
      continue;
    }
    QStringList NotKept;
    if (!transfer(Settings.Copy, Source, Target, &Error, &NotKept)) {
      Report.Failures << movingMessage(Settings.Copy, Source, Target, Error);
      Files.SetModified(k, false);
      continue;
    }
    // Runs for a copy too, so the record then names the new file and not the source.
    if (const QString Refused = record(Targets, Files.GetID(k), Target); !Refused.isEmpty()) {
      undo(Settings.Copy, Source, Target);
      Report.Failures << QStringLiteral("%1: %2").arg(Source, Refused);
      Files.SetModified(k, false);
      continue;
    }
    Report.Done.push_back({Source, Target});
    for (const QString& Note : NotKept) Report.NotKept << Target + QStringLiteral(": ") + Note;
  }
  return Report;
}

}  // namespace RenameWizard
