/*
 * Converts a credits list between its text and alternating role and person rows, and names those
 * rows for the editors.
 */
#include "explorer/CreditsText.h"

#include "tags/LibraryHelpers.h"

namespace credits_text {

namespace {
const QString kBreak = QStringLiteral("\r\n");

bool isBlankOrControl(QChar c) { return c.unicode() <= 0x20; }
}  // namespace

QStringList Split(const QString& Text) {
  QStringList lines = Text.split(kBreak);
  // Splitting gives at least one element even for an empty text, so last() is valid.
  lines.last() = Trim(lines.last());
  // "Mix", "A" and a final break split into three lines, padded here to four; Join drops that
  // empty pair again.
  if (lines.size() % 2 != 0) lines << QString();
  return lines;
}

QString Join(const QStringList& Values) {
  QString text;
  for (const QString& value : Values) text += value + kBreak;
  qsizetype end = text.size();
  while (end > 0 && isBlankOrControl(text[end - 1])) --end;
  text.truncate(end);
  return text;
}

QString Label(int Kind, int Row) {
  static const QString labels[2][2] = {{QStringLiteral("Function"), QStringLiteral("Name")},
                                       {QStringLiteral("Instrument"), QStringLiteral("Artist")}};
  // Any Kind other than 1 takes the production labels.
  return labels[Kind == 1 ? 1 : 0][Row % 2];
}

}  // namespace credits_text
