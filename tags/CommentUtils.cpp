/*
 * Splits raw comments at their first "=", so "A=B=C" gives the name "A" and the value "B=C". The
 * list version keeps the order and yields one record per comment.
 */
#include "tags/CommentUtils.h"

#include <algorithm>

namespace {

bool isNameByte(char c) {
  const uchar b = uchar(c);
  return b >= 32 && b <= 125 && b != '=';
}

}  // namespace

TStrComment SplitComment(const QByteArray& comment) {
  TStrComment result;
  const qsizetype eq = comment.indexOf('=');
  const QByteArray name = eq >= 0 ? comment.left(eq) : QByteArray();
  // all_of accepts an empty name, so eq > 0 is what turns "=x" into a plain value.
  if (eq > 0 && std::all_of(name.begin(), name.end(), isNameByte)) {
    result.Name = QString::fromLatin1(name);
    result.Value = QString::fromUtf8(comment.mid(eq + 1));
    result.Comment = result.Name + QLatin1Char('=') + result.Value;
  } else {
    result.Value = QString::fromUtf8(comment);
    result.Comment = result.Value;
  }
  return result;
}

TStrComments GetComments(const QList<QByteArray>& comments) {
  TStrComments result;
  result.reserve(comments.size());
  for (const QByteArray& comment : comments) result.append(SplitComment(comment));
  return result;
}
