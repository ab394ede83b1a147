/*
 * Turns a text into a single file name component that fits MaxNameBytes in UTF-8, shortening the
 * stem before the extension.
 */
#include "core/SafeFileName.h"

namespace {

// The longest prefix of `text` whose UTF-8 form fits `bytes`, never splitting a pair.
QString fitBytes(const QString& text, qsizetype bytes) {
  QString out;
  qsizetype used = 0;
  for (qsizetype i = 0; i < text.size(); ++i) {
    const bool pair = text[i].isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate();
    const QString unit = text.mid(i, pair ? 2 : 1);
    const qsizetype size = unit.toUtf8().size();
    if (used + size > bytes) break;
    out += unit;
    used += size;
    if (pair) ++i;
  }
  return out;
}

}  // namespace

QString SafeFileComponent(const QString& Name) {
  QString s;
  s.reserve(Name.size());
  for (const QChar c : Name) s += (c == u'/' || c == u'\\' || c.category() == QChar::Other_Control) ? u'_' : c;
  if (s.isEmpty() || s == u"." || s == u"..") return QStringLiteral("_");
  if (s.toUtf8().size() <= MaxNameBytes) return s;
  // A dot in first place starts no extension, so ".profile" is all stem.
  const qsizetype dot = s.lastIndexOf(u'.');
  QString ext = dot > 0 ? s.mid(dot) : QString();
  // An extension over half the limit is treated as part of the stem, which leaves the stem at
  // least half the bytes.
  if (ext.toUtf8().size() > MaxNameBytes / 2) ext.clear();
  const QString stem = ext.isEmpty() ? s : s.left(dot);
  return fitBytes(stem, MaxNameBytes - ext.toUtf8().size()) + ext;
}
