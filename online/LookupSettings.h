#pragma once
// What the internet look-ups read from the settings store: the proxy (its password kept
// sealed there) and the addresses of the sites they ask. The shipped tree leaves every site
// empty; a look-up whose site is not set names the value to set and sends nothing.

#include <QString>

#include "platform/http.h"

class TRegVantor;

struct TLookupSettings {
  platform::HttpProxy Proxy;
  QString CoverSite;            // "Cover Site": "http://host" of the cover viewer pages
  QString LyricsSite;           // "Lyrics Site"
  QString LyricsAdHost;         // "Lyrics Ad Host": results linking there are left out
  QString BiographySearchSite;  // "Biography Search Site"
  QString BiographySite;        // "Biography Site": base of picture and album paths
  QString CDDBServer;           // "CDDB Server": the CGI address of the CDDB server
  QString CDDBSubmitAddress;    // "CDDB Submit Address": the CGI address discs are submitted to
  QString CDDBEmail;            // "CDDB Email": where the server answers a submission
};

TLookupSettings ReadLookupSettings(TRegVantor& Settings);

// True when `Site` is set; otherwise tells the user which value under Preferences to set.
bool CheckLookupSite(const QString& Site, const QString& ValueName);

// An address without its trailing "/", so that paths can be appended as they are.
QString SiteBase(const QString& Site);
