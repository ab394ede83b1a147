#pragma once
// Runs one request of the request layer to its end, for the request layer's tests. A request
// expected to succeed gets a minute, however busy the machine; a test that wants a time-out
// passes its own. The wait for the end outlasts the request's own time-out.

#include <QSignalSpy>
#include <gtest/gtest.h>

#include "platform/http.h"
#include "support/event_wait.h"

// A request made with proxy and timeoutMs and started by start(request, spy); the result once
// it finished.
template <typename Start>
platform::HttpResult RunRequest(const platform::HttpProxy& proxy, int timeoutMs, Start start) {
  platform::HttpRequest request;
  request.setProxy(proxy);
  request.setTimeoutMs(timeoutMs);
  QSignalSpy spy(&request, &platform::HttpRequest::finished);
  start(request, spy);
  EXPECT_TRUE(spy.wait(timeoutMs + kEventCeilingMs));
  EXPECT_EQ(spy.count(), 1);
  return spy.isEmpty() ? platform::HttpResult() : spy.first().first().value<platform::HttpResult>();
}

// A GET of url; the result once it finished.
inline platform::HttpResult Fetch(const QUrl& url, platform::HttpRequest::Kind kind = platform::HttpRequest::Kind::Page,
                                  const platform::HttpProxy& proxy = {}, int timeoutMs = kEventCeilingMs) {
  return RunRequest(proxy, timeoutMs, [&](platform::HttpRequest& request, QSignalSpy&) { request.get(url, kind); });
}

// A link to `to` on the page at `from`, on the way from `site`; the result once it finished.
inline platform::HttpResult Follow(const QUrl& site, const QUrl& from, const QUrl& to,
                                   const platform::HttpProxy& proxy = {}, int timeoutMs = kEventCeilingMs) {
  return RunRequest(proxy, timeoutMs, [&](platform::HttpRequest& request, QSignalSpy& spy) {
    request.follow(site, from, to, platform::HttpRequest::Kind::Page);
    EXPECT_EQ(spy.count(), 0) << "finished before follow() returned";
  });
}
