// The request layer against the stub server: schemes, redirects, time-out, size caps,
// proxy, and the text decoding of pages.
#include <QSignalSpy>
#include <gtest/gtest.h>

#include "platform/http.h"
#include "support/stub_http_server.h"

namespace {

platform::HttpResult Fetch(const QUrl& url, platform::HttpRequest::Kind kind = platform::HttpRequest::Kind::Page,
                           const platform::HttpProxy& proxy = {}, int timeoutMs = 5000) {
  platform::HttpRequest request;
  request.setProxy(proxy);
  request.setTimeoutMs(timeoutMs);
  QSignalSpy spy(&request, &platform::HttpRequest::finished);
  request.get(url, kind);
  EXPECT_TRUE(spy.count() == 1 || spy.wait(15000));
  EXPECT_EQ(spy.count(), 1);
  return spy.isEmpty() ? platform::HttpResult() : spy.first().first().value<platform::HttpResult>();
}

}  // namespace

TEST(HttpRequest, PageArrivesWithItsType) {
  StubHttpServer server;
  server.page("/a.html", "<p>hi</p>", "text/html; charset=utf-8");
  const auto r = Fetch(server.url("/a.html"));
  EXPECT_TRUE(r.ok) << r.error.toStdString();
  EXPECT_EQ(r.body, QByteArray("<p>hi</p>"));
  EXPECT_EQ(r.contentType, QByteArray("text/html; charset=utf-8"));
}

TEST(HttpRequest, ErrorStatusesCarryTheirText) {
  StubHttpServer server;
  server.status("/e", 500, "Internal Server Error");
  const auto r = Fetch(server.url("/e"));
  EXPECT_FALSE(r.ok);
  EXPECT_EQ(r.status, 500);
  EXPECT_EQ(r.error, QStringLiteral("500 Internal Server Error"));
}
