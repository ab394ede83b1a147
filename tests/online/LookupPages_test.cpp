// Every reader of the look-up sites' pages, fed pages of arbitrary markup: each answers,
// with something or nothing, and none crashes or hangs.
#include <QRandomGenerator>
#include <gtest/gtest.h>

#include "online/AbstractHttpThreadUnit.h"
#include "online/GetBioThreadUnit.h"
#include "online/GetLyricsThreadUnit.h"
#include "online/PageText.h"

namespace {

// Fragments that the readers look for, cut and mixed at random.
QString RandomPage(QRandomGenerator& random) {
  static const QStringList fragments = {
      "<", ">", "</", "/>", "=", "\"", "'", "&", ";", "#", "x", " ", "\n", "<a href=", "<a", "</a>", "<br>",
      "<font", "</font>", "class=smallFont", "class=\"capitalFont\"", "Search results for", "Search Result:",
      "Artist(Band):", "<img src=", "/cover/audio/", "SingerUnid", "index.php?search", "<!--", "-->", "<script>",
      "</script", "&amp", "&#x", "&#99999999999;", "</td>", "<form name=form1>", "\u00e9", "\uFFFF"};
  QString page;
  const int count = int(random.bounded(400));
  for (int i = 0; i < count; ++i) page += fragments[int(random.bounded(int(fragments.size())))];
  return page;
}

}  // namespace

TEST(LookupPages, EveryReaderTakesPagesOfArbitraryMarkup) {
  QRandomGenerator random(20261215);  // the same pages every run
  for (int n = 0; n < 2000; ++n) {
    const QString page = RandomPage(random);
    SCOPED_TRACE(page.toStdString());
    for (const auto& hit : TGetLyricsThread::ResultHits(page)) EXPECT_EQ(hit.Link, hit.Link.trimmed());
    TGetLyricsThread::ParseLyrics(page);
    TGetBioThread::ParseBiography(page);
    TGetBioThread::ArtistPageFromSearch(page, QStringLiteral("http://127.0.0.1:1/search.php"));
    TGetPicHttpThread::CoverPictureFromPage(page, QStringLiteral("http://127.0.0.1:1"));
    const TPageText text(page);
    EXPECT_LE(text.Count(), page.size() + 1);
  }
}
