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

#include "explorer/ATEListView.h"

class QAction;
class QLabel;
class TLANObject;
class TMP3Object;

enum class TATETextKind { USLT, COMM, TXXX, WXXX };

// The comments that the editor's own fields write beside the rows of the comment list.
struct TATEDerivedComments {
  QString DatabaseComment;  // "DBEComment", edit mode 2 only
  QString Mood, Tempo, Situation, Preference, Biography;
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
  // Lyrics and web links: all frames of the kind removed, the rows written unless
  // "Delete all" is checked.
  void Write(TMP3Object& Tag) const;
  // Comments: the rows and then the derived comments (only the derived ones but the
  // database comment while "Delete all" is checked).
  void WriteComments(TMP3Object& Tag, const TATEDerivedComments& Derived) const;
  // User texts: the rows and then the rating (RatingIndex 1 to 5; 0 writes none).
  void WriteUserTexts(TMP3Object& Tag, int RatingIndex) const;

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
  bool HasDescription(const QString& Description) const;
  bool RunDialog(const QString& ToolName, QStringList& Columns);

  TATETextKind kind_;
  const TLANObject& languages_;
};
