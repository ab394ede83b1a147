#include "online/PageText.h"

#include <QRegularExpression>

namespace PageText {

QString From(const QString& Text, const QString& Marker, Qt::CaseSensitivity cs) {
  const qsizetype at = Text.indexOf(Marker, 0, cs);
  return at < 0 ? QString() : Text.mid(at);
}

QString After(const QString& Text, const QString& Marker, Qt::CaseSensitivity cs) {
  const qsizetype at = Text.indexOf(Marker, 0, cs);
  return at < 0 ? QString() : Text.mid(at + Marker.size());
}

QString CutAt(const QString& Text, const QString& Marker, Qt::CaseSensitivity cs) {
  const qsizetype at = Text.indexOf(Marker, 0, cs);
  return at < 0 ? Text : Text.left(at);
}

QString DropThroughTagStart(const QString& Text, const QString& Marker) {
  const qsizetype at = Text.indexOf(Marker);
  return at < 0 ? Text : Text.mid(at + 1);
}

QStringList SplitAtTags(const QString& Text) {
  static const QRegularExpression lineEnd(QStringLiteral("\r\n|\r|\n"));
  QString text = Text;
  text.replace(u'>', QStringLiteral(">\r\n"));
  return text.split(lineEnd);
}

QString LinkFromLine(const QString& Line) {
  const qsizetype eq = Line.indexOf(u'=');
  if (eq < 0) return QString();
  const qsizetype gt = Line.indexOf(u'>', eq + 1);
  if (gt < 0) return QString();
  return Line.mid(eq + 1, gt - eq - 1);
}

bool NoRecord(const QString& Text) { return Text.contains(QStringLiteral("SORRY, NO RECORD"), Qt::CaseInsensitive); }

QString FindLine(const QStringList& Lines, const QString& Prefix, const QStringList& Needles) {
  for (const QString& line : Lines) {
    if (line.left(Prefix.size()).toUpper() != Prefix) continue;
    for (const QString& needle : Needles)
      if (line.contains(needle)) return line;
  }
  return QString();
}

QString ReplaceEntities(const QString& Text) {
  QString s = Text;
  s.replace(QStringLiteral("&apos;"), QStringLiteral("'"), Qt::CaseInsensitive);
  s.replace(QStringLiteral("&quot;"), QStringLiteral("\""), Qt::CaseInsensitive);
  s.replace(QStringLiteral("&lt;"), QStringLiteral("<"), Qt::CaseInsensitive);
  s.replace(QStringLiteral("&gt;"), QStringLiteral(">"), Qt::CaseInsensitive);
  // Last, so that an escaped entity ("&amp;lt;") keeps its text.
  s.replace(QStringLiteral("&amp;"), QStringLiteral("&"), Qt::CaseInsensitive);
  return s;
}

}  // namespace PageText
