/*
 * Turns what a save could not carry over into one text for the user and shows it as a single
 * warning. warnSavedFileNotes gets the text from savedFileNotesText, which adds a paragraph for
 * each kind of loss and has namedNotKept shorten the attribute list. Nothing is kept between
 * calls.
 */
#include "platform/save_notes_text.h"

#include "platform/dialogs.h"
#include "platform/safe_write.h"

namespace platform {

QString namedNotKept(const QStringList& notKept) {
  // A file may carry any number of attributes: the first few are named.
  constexpr qsizetype Named = 10;
  // mid() stops at the end of a shorter list: three entries give three names, while thirteen give
  // ten and then "3 more".
  QStringList names = notKept.mid(0, Named);
  if (notKept.size() > Named) names << QStringLiteral("%1 more").arg(notKept.size() - Named);
  return names.join(QStringLiteral(", "));
}

QString savedFileNotesText(const QString& fileName, const SaveNotes& notes) {
  QStringList paragraphs;
  if (!notes.otherWrite.isEmpty())
    paragraphs << QStringLiteral(
                      "%1 was saved, but another program wrote to the file while it was being saved: that program's "
                      "change went into the file that was replaced and is not in the saved file.")
                      .arg(fileName);
  // Both values go into one arg() call, so a file name that itself holds "%2" is not taken for a
  // place marker.
  if (!notes.attributesNotKept.isEmpty())
    paragraphs << QStringLiteral(
                      "%1 was saved, but the saved file could not be given these extended attributes of the file, "
                      "which it no longer has: %2.")
                      .arg(fileName, namedNotKept(notes.attributesNotKept));
  if (notes.otherNames > 0)
    paragraphs << (notes.otherNames == 1
                       ? QStringLiteral("%1 was saved into a new copy of the file, which takes this name only: the "
                                        "file's other name (a hard link) keeps its old contents.")
                             .arg(fileName)
                       : QStringLiteral("%1 was saved into a new copy of the file, which takes this name only: the "
                                        "file's %2 other names (hard links) keep its old contents.")
                             .arg(fileName, QString::number(notes.otherNames)));
  // With no paragraphs the join is empty, which warnSavedFileNotes takes as nothing to show.
  return paragraphs.join(QStringLiteral("\r\r"));
}

void warnSavedFileNotes(const QString& fileName, const SaveNotes& notes) {
  if (const QString text = savedFileNotesText(fileName, notes); !text.isEmpty())
    dialogs().MessageDlg(text, MsgType::Warning, OK);
}

}  // namespace platform
