#pragma once
// The artist search page of the biography site, shared by the biography and the picture
// look-ups.

#include <QString>

// SearchSite + "/search.php?searchstr=<artist>&category=artist": blanks become "+", every
// other character that could change the address is percent-encoded.
QString ArtistSearchURL(const QString& SearchSite, const QString& Artist);

// A search text as a URL query value: words percent-encoded, blanks as "+".
QString QueryValue(const QString& Text);
