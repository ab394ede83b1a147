#pragma once
// What the remove-tags tool does to one file, without its window: the field lists of the
// three tag kinds, what a checked field removes, and the whole-file rewrite that keeps only
// the tags the user did not ask to remove.

#include <QString>
#include <QStringList>

class TCacheHandler;
class TMP3Object;

enum class TWipeTagKind { ID3v1, ID3v2, Lyrics3 };

// The user's choice for one tag kind under "&Customize".
struct TWipeTagChoice {
  bool Checked = false;           // the kind's check box
  QStringList CheckedFields;      // the items checked in its field list
  bool AllFieldsChecked = false;  // every item of the list is checked (true for an empty list)
};

struct TWipeTagsChoice {
  bool DeleteAll = true;  // "&All Tags"
  TWipeTagChoice ID31, ID32, L32;
  // "&Customize" with no tag kind checked: nothing is to be done.
  bool NothingChosen() const { return !DeleteAll && !ID31.Checked && !ID32.Checked && !L32.Checked; }
};

class TWipeTagsLogic {
 public:
  // The items of a kind's field list in the order shown (ID3v2: alphabetically, case-blind).
  static QStringList FieldNames(TWipeTagKind Kind);
  // Removes from Object what the checked items of Kind stand for.
  static void ApplyFields(TMP3Object& Object, TWipeTagKind Kind, const QStringList& CheckedFields);
  // Loads FileName with its audio data and rewrites it keeping what Choice keeps. An Ogg
  // Vorbis file carries none of these tags and is left alone (true). A file another program
  // holds is asked about as every save asks (Handler's LoadForSave: Retry or Cancel, again
  // while it is still held) and rewritten once it can be read. False when the file could not
  // be read or written, or the user cancelled (the user has been told).
  static bool WipeFile(TCacheHandler& Handler, TMP3Object& Object, const QString& FileName,
                       const TWipeTagsChoice& Choice);
};
