#pragma once
// The database explorer's quick filter: a key of the 38 filter buttons and a field of the
// filter combo decide which of the rows already read stay visible. It works on the rows the
// last list query returned, so it needs no query of its own and no text of the user ever
// reaches SQL; while a key other than "*" is down it applies to every new fill of the list.

#include <QString>
#include <QStringList>
#include <vector>

#include "library/InitialLetter.h"

struct TKZRNodeData;
class TKZRContainer;

class TDBEQuickFilter {
 public:
  static constexpr int KeyAll = initial_letter::KeyAll;      // "*": every row
  static constexpr int KeyOther = initial_letter::KeyOther;  // "@": empty, or beginning with neither letter nor digit
  // 65..90 the letters A..Z, 100..109 the digits 0..9.
  static bool IsKey(int Key);
  // The caption of a key's button ("A", "0", "*", "@"); empty for no key.
  static QString KeyCaption(int Key);
  // The combo's entries, sorted.
  static const QStringList& FieldCaptions();

  // The text of a row that a field filters on: the sort-order texts for "Artist", "Album"
  // and "Title", the row's own value for the others; empty for an unknown field.
  static QString FieldText(const TKZRNodeData& Data, const QString& Caption);
  // Whether a text passes the key: a letter or digit key keeps texts that begin with it
  // (letters without regard to case or accent), "@" keeps what the other keys never list.
  static bool Accepts(int Key, const QString& Text);

  // The key last pressed; 0 before any.
  int Key = 0;
  QString Field = QStringLiteral("Album");

  bool IsActive() const { return IsKey(Key) && Key != KeyAll; }
  // Hides the top-level rows of the list that the filter does not keep (shows all for "*").
  void Apply(TKZRContainer& List) const;
};
