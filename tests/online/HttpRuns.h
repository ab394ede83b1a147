#pragma once
// Runs one request of the request layer to its end, for the request layer's tests.

#include <QSignalSpy>
#include <gtest/gtest.h>

#include "platform/http.h"
#include "support/event_wait.h"

// A GET of url; the result once it finished.
inline platform::HttpResult Fetch(const QUrl& url, platform::HttpRequest::Kind kind = platform::HttpRequest::Kind::Page,
                                  const platform::HttpProxy& proxy = {}, int timeoutMs = 5000) {
  platform::HttpRequest request;
  request.setProxy(proxy);
  request.setTimeoutMs(timeoutMs);
  QSignalSpy spy(&request, &platform::HttpRequest::finished);
  request.get(url, kind);
  EXPECT_TRUE(spy.wait(kEventCeilingMs));
  EXPECT_EQ(spy.count(), 1);
  return spy.isEmpty() ? platform::HttpResult() : spy.first().first().value<platform::HttpResult>();
}

// A link to `to` on the page at `from`, on the way from `site`; the result once it finished.
inline platform::HttpResult Follow(const QUrl& site, const QUrl& from, const QUrl& to,
                                   const platform::HttpProxy& proxy = {}, int timeoutMs = 30000) {
  platform::HttpRequest request;
  request.setProxy(proxy);
  request.setTimeoutMs(timeoutMs);
  QSignalSpy spy(&request, &platform::HttpRequest::finished);
  request.follow(site, from, to, platform::HttpRequest::Kind::Page);
  EXPECT_EQ(spy.count(), 0) << "finished before follow() returned";
  EXPECT_TRUE(spy.wait(kEventCeilingMs));
  EXPECT_EQ(spy.count(), 1);
  return spy.isEmpty() ? platform::HttpResult() : spy.first().first().value<platform::HttpResult>();
}
