/*
 * Turns one tag-built name, or a path typed by the user, into names a file system accepts.
 * CheckedRelativeName splits the typed path into components and passes each through
 * SanitizeComponent, which replaces bad characters first and measures the result afterwards. Names
 * that are too long go to fitUtf8, which counts bytes rather than characters.
 */
#include "templates/RenameNameRules.h"

#include <QStringList>

#include "templates/ParseClassUnit.h"

namespace {

// The longest prefix of Text whose UTF-8 form fits Bytes, never splitting a surrogate pair.
QString fitUtf8(const QString& Text, int Bytes) {
  int Used = 0;
  int i = 0;
  while (i < Text.size()) {
    // A surrogate pair is one letter in two QChars, so both halves are measured and kept or
    // dropped together.
    const bool Pair = Text.at(i).isHighSurrogate() && i + 1 < Text.size() && Text.at(i + 1).isLowSurrogate();
    const int Length = Pair ? 2 : 1;
    const int Size = int(Text.mid(i, Length).toUtf8().size());
    if (Used + Size > Bytes) break;
    Used += Size;
    i += Length;
  }
  return Text.left(i);
}

}  // namespace

QString SanitizeComponent(const QString& Name, bool DeleteIllegal) {
  const QString Replacement = DeleteIllegal ? QString() : QStringLiteral("_");
  QString Clean;
  Clean.reserve(Name.size());
  for (QChar c : Name) {
    if (c.unicode() < 0x20 || c.unicode() == 0x7f)
      Clean += Replacement;
    else
      Clean += c;
  }
  Clean = ReplaceIllegalChars(Clean, Replacement);
  if (Clean.isEmpty() || Clean == u"." || Clean == u"..") return QStringLiteral("_");
  if (Clean.toUtf8().size() <= MaxComponentBytes) return Clean;
  const int Dot = int(Clean.lastIndexOf(QLatin1Char('.')));
  // A dot at position 0 starts no extension, so ".name" is cut as a whole.
  const QString Extension = Dot > 0 ? Clean.mid(Dot) : QString();
  const int ExtensionBytes = int(Extension.toUtf8().size());
  if (ExtensionBytes == 0 || ExtensionBytes >= MaxComponentBytes / 2) return fitUtf8(Clean, MaxComponentBytes);
  // With 300 ASCII letters and ".mp3", the base is cut to 251 bytes and the extension brings it to
  // 255.
  return fitUtf8(Clean.left(Dot), MaxComponentBytes - ExtensionBytes) + Extension;
}

bool CheckedRelativeName(const QString& Edited, QString* Result) {
  QString Path = Edited;
  Path.replace(QLatin1Char('\\'), QLatin1Char('/'));
  if (Path.startsWith(QLatin1Char('/')) || (Path.size() >= 2 && Path.at(1) == QLatin1Char(':'))) return false;
  const QStringList Parts = Path.split(QLatin1Char('/'));
  QStringList Clean;
  for (const QString& Part : Parts) {
    // The check runs before sanitising, which would turn ".." into "_" and hide the climb.
    if (Part.trimmed() == u"..") return false;
    Clean << SanitizeComponent(Part);
  }
  *Result = Clean.join(QLatin1Char('/'));
  return true;
}
