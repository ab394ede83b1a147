#pragma once
// One of the four text lists of the advanced tag editor: unsynchronised lyrics (lvUSLT),
// user comments (lvCOMM), user texts (lvTXXX) or user web links (lvWXXX). A panel with the
// list's label, its Add/Edit/Remove buttons (web links also "Open") and its delete-all box.
// The list has a check box in its first, unnamed column: a checked row stays for the next
// file (KeepCheckedRows) and keeps that file's own rows of the kind out (Load).
//
// The embedding window places the panel on its page and calls Load from its page loader
// with the loaded audio file object and the Write... method of the kind from its page
// writer with the new one; edits are reported through Modified().

#include <QStringList>
#include <optional>
#include <vector>

#include "explorer/ATEListView.h"

class QAction;
class QLabel;
class TLANObject;
class TMP3Object;

enum class TATETextKind { USLT, COMM, TXXX, WXXX };

// The comments that the editor's own fields write beside the rows of the comment list. A
// comment without a value is left as the tag has it; one with a value replaces the tag's
// comment of that description (an empty value removes it).
struct TATEDerivedComments {
  std::optional<QString> DatabaseComment;  // "DBEComment", edit mode 2 only
  std::optional<QString> Mood, Tempo, Situation, Preference, Biography;
};

class TATETextList : public TATECheckListPanel {
  Q_OBJECT
 public:
  // Languages: the language list the lyrics and comment rows show names of (not owned).
  TATETextList(TATETextKind Kind, const TLANObject& Languages, QWidget* Parent = nullptr);
  ~TATETextList() override;

  TATETextKind Kind() const { return kind_; }

  // ---- Rows (columns after the check column, as shown)
  void AddRow(const QStringList& Columns, bool Checked = false);
  void Clear();
  // Only the checked rows stay, still checked.
  void KeepCheckedRows();

  // Adds a comment row, or replaces the content of the row with the same language and
  // description, so a conversion run twice does not list the comment twice.
  void AddOrReplaceRow(const QStringList& Columns);

  // ---- Tag
  // Adds the file's frames of the kind, unless a row is checked (see the unit's rules).
  void Load(const TMP3Object& File);
  // The rows replace the tag's frames of the kind only when RowsChanged: rows the user left
  // as they were loaded leave the tag's own frames as they are, with everything the rows do
  // not show.
  // Lyrics and web links: all frames of the kind removed, the rows written unless
  // "Delete all" is checked.
  void Write(TMP3Object& Tag, bool RowsChanged = true) const;
  // Comments: the rows and then the derived comments (only the derived ones but the
  // database comment while "Delete all" is checked); the rows replace every comment but
  // the derived ones.
  void WriteComments(TMP3Object& Tag, const TATEDerivedComments& Derived, bool RowsChanged = true) const;
  // User texts: the rows and then the rating (RatingIndex 1 to 5; 0 writes none); the
  // rating replaces the tag's only when RatingChanged.
  void WriteUserTexts(TMP3Object& Tag, int RatingIndex, bool RowsChanged = true, bool RatingChanged = true) const;

  // The descriptions offered by the lyrics dialog (the window's description field items).
  QStringList DescriptionItems;
  // Comments: the comment described "DBEComment" is shown by the window's own field (the
  // database records mode), so it is not listed; elsewhere it is an ordinary row.
  bool DatabaseCommentIsField = false;

  QLabel* Label;
  QAction* actAdd;
  QAction* actEdit;
  QAction* actRemove;
  QAction* actOpen = nullptr;  // web links only: actExecuteWebLink

 signals:
  void Modified();

 public slots:
  void AddExecute();
  void EditExecute();
  void RemoveExecute();
  void ExecuteWebLinkExecute();
  void ListDblClick();
  void ListSelectItem();

 private:
  // A frame of the kind in a tag, as the list shows it: its row, whether it is listed (an
  // empty comment, or a second frame of a language and description already listed, is not)
  // and whether a field of the window shows it instead (the other jukebox program's
  // comments, the rating).
  struct TShownFrame {
    QStringList Row;
    bool Shown = false;
    bool OwnField = false;
  };
  // One entry per frame of the kind, in the tag's order.
  std::vector<TShownFrame> ShownFrames(const TMP3Object& File) const;
  QString FrameID() const;
  // A row of the same language and description (lyrics, comments) or description.
  bool HasRow(const QStringList& Columns) const;
  // Replaces the frames the rows stand for with the rows.
  void WriteRows(TMP3Object& Tag) const;
  bool RunDialog(const QString& ToolName, QStringList& Columns);

  TATETextKind kind_;
  const TLANObject& languages_;
};
