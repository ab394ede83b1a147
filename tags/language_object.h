#pragma once
// Translation between the three-letter language codes of comment and lyrics frames and
// English language names, and the source of every language pick list.
//
// The table is the ISO 639-2 list as ID3v2 documents give it: bibliographic and
// terminology codes are both present, so several names occur twice, and three codes
// (ine, mak, ssw) occur twice with different names. Look-ups take the first match.

#include <QString>
#include <QStringList>

class TLANObject {
 public:
  TLANObject();
  // One list for every reader that only looks things up (every audio file object): the
  // lists never change once made.
  static const TLANObject& Shared();

  // The name of the first entry with `code` (case-blind); empty when unknown.
  QString CodeToName(const QString& code) const;
  // The code of the first entry named `name` (case-blind); empty when unknown.
  QString NameToCode(const QString& name) const;
  // Replaces `strings` with every name in table order, duplicates included.
  void FillStrings(QStringList& strings) const;

  // Parallel lists, alphabetical by code: entry i of one belongs to entry i of the other.
  const QStringList& LanguageCodes() const { return codes_; }
  const QStringList& LanguageNames() const { return names_; }

 private:
  QStringList codes_;
  QStringList names_;
};
