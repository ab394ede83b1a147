/*
 * Gathers the look-up settings into one plain struct and brings the addresses into the form the
 * look-ups join paths to.
 */
#include "online/LookupSettings.h"

#include "core/RegVantor.h"
#include "platform/dialogs.h"

TLookupSettings ReadLookupSettings(TRegVantor& Settings) {
  TLookupSettings s;
  s.Proxy.use = Settings.GetUseProxy();
  s.Proxy.host = Settings.GetProxyAddress();
  s.Proxy.port = Settings.GetProxyPort();
  s.Proxy.user = Settings.GetProxyUser();
  s.Proxy.password = Settings.GetProxyPassword();
  // Sites lose their trailing "/" because paths are appended to them; the CDDB values are used
  // whole and are only trimmed.
  s.CoverSite = SiteBase(Settings.GetCoverSite());
  s.LyricsSite = SiteBase(Settings.GetLyricsSite());
  s.LyricsAdHost = Settings.GetLyricsAdHost().trimmed();
  s.BiographySearchSite = SiteBase(Settings.GetBiographySearchSite());
  s.BiographySite = SiteBase(Settings.GetBiographySite());
  s.CDDBServer = Settings.GetCDDBServer().trimmed();
  s.CDDBSubmitAddress = Settings.GetCDDBSubmitAddress().trimmed();
  s.CDDBEmail = Settings.GetCDDBEmail().trimmed();
  return s;
}

bool CheckLookupSite(const QString& Site, const QString& ValueName) {
  if (!Site.isEmpty()) return true;
  platform::dialogs().ShowMessage(
      QStringLiteral("No web site is set for this look-up.\rSet the value \"%1\" under Preferences first.").arg(ValueName));
  return false;
}

// "host//" becomes "host", and a value of blanks or slashes alone becomes empty, so
// CheckLookupSite treats it as not set.
QString SiteBase(const QString& Site) {
  QString s = Site.trimmed();
  while (s.endsWith(u'/')) s.chop(1);
  return s;
}
