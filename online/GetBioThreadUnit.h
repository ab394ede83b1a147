#pragma once
// Fetches an artist's biography from the biography site: the artist search page, the
// first result's artist page, and the text after its "Artist(Band):" heading. Biography
// is empty when none was found or a page could not be fetched. The pages are read off the
// window's thread, and the artist page the search page links to is asked only where the
// site may lead (see AbstractHttpThreadUnit.h).

#include "online/AbstractHttpThreadUnit.h"

class TGetBioThread : public TAbstractHttpThread {
  Q_OBJECT
 public:
  // SearchSite: the site's search address ("Biography Search Site").
  TGetBioThread(const QString& Artist, const QString& SearchSite, const platform::HttpProxy& Proxy,
                QObject* Owner);

  // The look-up as the windows start it: site and proxy from the settings store. Null,
  // after telling the user which value to set, while "Biography Search Site" is empty.
  static TGetBioThread* Create(const QString& Artist, QObject* Owner);

  QString Biography;

  // The page readers; they touch nothing but the page (they run off the window's thread).
  // The biography in an artist page; empty when the page has none.
  static QString ParseBiography(const QString& Page);
  // The artist page address in a search page (its first link after "Search Result:",
  // resolved against PageURL); empty when there is no result.
  static QString ArtistPageFromSearch(const QString& Page, const QString& PageURL);

 protected:
  void Execute() override;
  QString PassStatus() const override;
  QString WorkStatus(qint64 Received, qint64 Expected) const override;

 private:
  void Finish();
};
