/*
 * Turns an artist's name into the address of a search: "AC/DC Live" becomes the query value
 * "AC%2FDC+Live", while a typed "+" becomes "%2B" and cannot pass for a blank.
 */
#include "online/ArtistSearch.h"

#include <QUrl>

QString QueryValue(const QString& Text) {
  QStringList words;
  for (const QString& word : Text.split(u' ')) words.append(QString::fromLatin1(QUrl::toPercentEncoding(word)));
  return words.join(u'+');
}

QString ArtistSearchURL(const QString& SearchSite, const QString& Artist) {
  // The arg call applies to the literal alone, so a percent sign in SearchSite is left as it is.
  return SearchSite + QStringLiteral("/search.php?searchstr=%1&category=artist").arg(QueryValue(Artist));
}
