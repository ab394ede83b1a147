/*
 * Builds the message text about losses in two steps: NotKeptOf puts the new path before each note,
 * and NotKeptParagraph sets a heading chosen by Kind above such a list.
 */
#include "core/NotKeptText.h"

#include "core/TextHelpers.h"

QStringList NotKeptOf(const QString& Target, const QStringList& Notes) {
  QStringList Led;
  // Target /m/a.mp3 with two notes gives two items, both starting with that path, so each can be
  // read alone.
  for (const QString& Note : Notes) Led << Target + QStringLiteral(": ") + Note;
  return Led;
}

QString NotKeptParagraph(TPutKind Kind, const QStringList& NotKept) {
  if (NotKept.isEmpty()) return QString();
  QString Heading;
  switch (Kind) {
    case TPutKind::Copied:
      Heading = QStringLiteral("These files were copied, but their copies could not be given all that the files carry; "
                               "the copies lack:");
      break;
    case TPutKind::Moved:
      Heading = QStringLiteral("These files were moved, but could not keep all that they carried, which they no longer "
                               "have:");
      break;
    case TPutKind::Recycled:
      Heading = QStringLiteral("These files were moved into the recycle folder, but could not keep all that they "
                               "carried, which they no longer have:");
      break;
  }
  return Heading + QStringLiteral("\r\r") + ListedForMessage(NotKept);
}
