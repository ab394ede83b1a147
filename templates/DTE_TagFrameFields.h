#pragma once
// What the dynamic tag page knows of each field id: the control name a kind gives, the value
// list (history) of the standard database that feeds a combo field, the tag setter of the
// plain text fields, and the ids that Vorbis comments can carry. Widget-free.

#include <QSet>
#include <QString>

class TMP3Object;
class TStandardDatabaseDataModule;

// "ctrl_cmb_zz" + id and the other prefixes by field kind; empty for a kind without control.
QString DTEControlName(int Kind, const QString& FieldId);
// The part of a control name after its first "zz"; empty without one.
QString DTEFieldIdOf(const QString& ControlName);

// The eleven ids that stay enabled for an Ogg Vorbis file.
const QSet<QString>& DTEOggFieldIds();
// The Vorbis comment name ("TITLE") a field of those writes; empty for any other id.
QString DTEOggCommentName(const QString& FieldId);

// A combo field's value list and tag text.
struct TDTEHistory {
  const char* FieldId;
  void (TStandardDatabaseDataModule::*GetValues)(QStringList&);
  void (TStandardDatabaseDataModule::*AddValue)(const QString&);
  // The setter that writes the field (null for the comment-only fields).
  void (TMP3Object::*Set)(const QString&);
};

// The history of a field id, or null when it has none.
const TDTEHistory* DTEHistoryOf(const QString& FieldId);
// Every field with a history, in the order of the field table.
const QList<TDTEHistory>& DTEHistories();

// The text fields loaded by their own getter (or unified getter): id and getter.
struct TDTEPlainText {
  const char* FieldId;
  QString (TMP3Object::*Get)() const;
};
const QList<TDTEPlainText>& DTEPlainTextFields();

// The ids written unchanged when only the ID3v1 tag or the Vorbis comments hold them,
// with the target's own getter and the file's unified getter.
struct TDTECarry {
  const char* FieldId;
  QString (TMP3Object::*Own)() const;
  QString (TMP3Object::*Unified)() const;
  void (TMP3Object::*Set)(const QString&);
};
const QList<TDTECarry>& DTECarryFields();

// The comment descriptions the page writes, with their field ids.
struct TDTEComment {
  const char* FieldId;
  const char* Description;
};
const QList<TDTEComment>& DTEComments();
