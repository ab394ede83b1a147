#pragma once
// The quick tag editor: the main tag fields of one file, edited beside the file list. The
// focused row of the current view is loaded into the fields; the changes are written through
// the tag cache commit when the user applies them or moves to another row.

#include <QPersistentModelIndex>
#include <QWidget>
#include <functional>
#include <optional>

#include "explorer/QuickTagEditorTags.h"

class IMainForm;
class QAction;
class QLabel;
class QMenu;
class TKZRComboBoxEx;
class TKZRElidedLabel;
class TKZRContainer;
class TKZRGenreEx;
class TKZRSpinEditEx;
class TKZRTrackEx;
class TPathChanges;

// The fields a filename-to-tag match filled (empty texts: not filled).
struct TFilenameFields {
  QString Artist, Album, FeatArtist, Title, Subtitle, Remix, Comment;
  QString Track, TrackCount, CD, CDCount, RelYear, RecYear;
};

class TQuickTagEditorFrame : public QWidget {
  Q_OBJECT

 public:
  explicit TQuickTagEditorFrame(QWidget* Owner, IMainForm* MainForm);
  ~TQuickTagEditorFrame() override;

  // The row's full path, its item in the view's model and its library id (-1 outside the
  // database explorer).
  void LoadFile(const QString& FileName, const QModelIndex& Node = {}, int ID = -1);
  void ClearFields();
  // Fills the drop-down lists from the texts the standard database remembers; a database
  // error reaches the caller.
  void LoadValueLists();
  bool IsModified() const;
  // Writes the pending change of the shown file: a row about to be left, or a list about to
  // be refilled, loses no edit.
  void ApplyPending();
  // The editor beside a list: the pending change is written, then List's first selected row
  // is shown (none selected: the editor empties).
  void FollowSelection(TKZRContainer& List);
  void SetFileName(const QString& FileName);
  // Files or folders were moved, renamed or deleted: an edited file that moved (or whose
  // folder did) is edited where it is now, so that the next apply writes what was typed
  // into it there; an edited file that was deleted is let go.
  void FollowPathChanges(const TPathChanges& Changes);
  QString GetFileName() const { return FileName_; }
  void CloseFile();
  // The file was saved by another tool or editor: the fields show what it holds now, and
  // the changes typed here and not yet applied stay as typed. Nothing when no file is
  // loaded or the file is gone.
  void ReloadFile();
  // Another program changed the file: the fields show what it holds now, unless the user
  // typed something not applied yet: that stays as typed (and the editor's note of the
  // file as it loaded it stays too), for its apply to write over what the file holds then.
  void FollowOutsideChange();
  QModelIndex Node() const { return Node_; }
  bool Loaded() const { return Loaded_; }
  bool Applied() const { return Applied_; }

  // The values the fields hold now.
  TQuickTagValues Values() const;
  // The fields whose values differ from what the file held when it was loaded.
  TQuickTagFields ChangedFields() const;

  // Finds the fields a file name gives; nullopt when the user cancelled the template choice.
  // The main window puts in the filename-to-tag engine with full paths; tests put in their own.
  // Without a source the command does nothing.
  using FilenameToTagSource = std::function<std::optional<TFilenameFields>(const QString& FileName)>;
  void SetFilenameToTagSource(FilenameToTagSource Source) { FilenameSource_ = std::move(Source); }

  QAction *actApply, *actButtonApply, *actRevert, *actFN2T;
  QAction *actSaveID31, *actMergeWithOld, *actUseCapitalizer, *actAutoSetSortOrder, *actConfigureCapitalizer;
  QMenu* QTESettingsPopupMenu;
  QMenu* QTECapitalizerPopupMenu;

 public slots:
  void actApplyExecute();
  void actButtonApplyExecute();
  void actRevertExecute();
  void actFN2TExecute();
  void TextConvert(QWidget* Field);

 private:
  TKZRComboBoxEx* AddCombo(const char* Name, const QString& Caption);
  void EnableFields(bool Enabled, bool Ogg);
  // After a save in the database explorer: the edited file is read again into its library
  // record, so that the refreshed row shows what the file now holds.
  void RereadLibraryRecord();
  // Shows V in every field as loaded, or in the Fields given as edits.
  void ShowValues(const TQuickTagValues& V);
  void ChangeValues(const TQuickTagValues& V, TQuickTagFields Fields);
  void ApplyFilenameFields(const TFilenameFields& F);
  // A selected row whose file cannot be reached through its symbolic links: its name shown,
  // no fields, and (when Say) a warning that says why: once while it stays the row shown.
  void ShowUnreachable(const QString& FileName, const QModelIndex& Node, const QString& Cause, bool Say);
  // The fields whose values are not yet in the file: those changed since the last apply
  // (since the load when there was none); when the changes are to be applied again, also
  // those changed since the load.
  TQuickTagFields PendingFields() const;
  QString CacheBase() const;

  IMainForm* MainForm_;
  QPersistentModelIndex Node_;
  int ID_ = -1;
  bool Loaded_ = false;
  bool Applied_ = false;
  QString FileName_;
  QString Unreachable_;  // the file last said to be unreachable, while it is the one shown
  TQuickTagValues LoadedValues_;                  // as the fields showed the file at its load
  // The file as the load found it, then as each apply left it: an apply writes only into
  // the file the fields were read from, as it was.
  platform::FileSnapshot LoadedFile_;
  std::optional<TQuickTagValues> AppliedValues_;  // as the fields were at the last apply since the load
  bool Ogg_ = false;
  FilenameToTagSource FilenameSource_;

  TKZRComboBoxEx *ArtistCombobox, *FeatArtistComboBox, *TitleComboBox, *SubTitleComboBox, *RemixComboBox,
      *AlbumComboBox, *CommentComboBox, *LyricistComboBox, *MoodKZRComboBoxEx, *PreferenceKZRComboBoxEx,
      *SituationKZRComboBoxEx, *TempoKZRComboBoxEx, *RatingComboBox;
  TKZRGenreEx* Genre;
  TKZRSpinEditEx *RecYearSpinEdit, *RelYearSpinEdit;
  TKZRTrackEx *TrackKZRTrackEx, *CDKZRTrackEx;
  // The name only: a long name is shortened, never widening the pane.
  TKZRElidedLabel* FilenameLabel;
  class QFormLayout* Form_;
};
