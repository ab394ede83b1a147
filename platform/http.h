#pragma once
// The one request layer of the internet look-ups: a GET on the GUI thread over Qt's
// asynchronous network replies. It only speaks http and https and follows at most five
// redirects, each judged by the hop rule (http_hop.h), as is an address a page chose (a
// link the look-up follows, a picture it names). The connection goes to the address that
// was judged, never to a second answer of the name: the request is sent to that address
// with the name in its Host header, and over https the certificate is checked against the
// name. Through the proxy, which looks names up itself, only the user's own site (the
// address a request was started with, and its other web port) goes by name; a hop goes
// through a tunnel (CONNECT) to the judged address, in which its request names the site,
// and one whose name does not resolve here, or to whose address the proxy opens no tunnel,
// is refused. It ends a transfer that takes longer than its time-out, refuses a body larger
// than its cap (pages 4 MB, pictures 20 MB) and uses a proxy only when one is given:
// without it no proxy at all, not even the environment's.

#include <QByteArray>
#include <QHash>
#include <QHostAddress>
#include <QList>
#include <QPair>
#include <QObject>
#include <QString>
#include <QUrl>
#include <functional>

#include "platform/http_hop.h"

class QNetworkAccessManager;
class QNetworkReply;
class QNetworkRequest;
class QTimer;

namespace platform {

struct HttpProxy {
  bool use = false;
  QString host;
  int port = 0;
  QString user;
  QString password;
};

struct HttpResult {
  bool ok = false;       // a complete 2xx reply arrived
  bool aborted = false;  // abort() ended it
  bool refused = false;  // a redirect was refused (error says where to and why)
  int status = 0;        // the HTTP status of the last reply, 0 when none arrived
  QString reason;        // its reason phrase ("Not Found")
  QString error;         // what went wrong, empty when ok
  QByteArray body;
  QByteArray contentType;
  QUrl finalUrl;
};

class HttpRequest : public QObject {
  Q_OBJECT
 public:
  enum class Kind { Page, Picture };
  static constexpr qint64 kMaxPageBytes = 4LL * 1024 * 1024;
  static constexpr qint64 kMaxPictureBytes = 20LL * 1024 * 1024;
  static constexpr int kMaxRedirects = 5;

  explicit HttpRequest(QObject* parent = nullptr);
  ~HttpRequest() override;

  // The time-out of a whole transfer, redirects included; 30 s unless changed. Tests
  // shorten it for every request made afterwards.
  static int defaultTimeoutMs();
  static void setDefaultTimeoutMs(int ms);

  void setProxy(const HttpProxy& proxy) { proxy_ = proxy; }
  void setTimeoutMs(int ms) { timeoutMs_ = ms; }

  // Starts a GET; `finished` follows exactly once, unless the object is destroyed first.
  // A refused address finishes at once (queued) without sending anything.
  void get(const QUrl& url, Kind kind);
  // Starts a GET of an address a page chose: `to`, found on the page at `from` (its address
  // after redirects), on the way from the look-up's `site`. It goes only where a redirect
  // from that page could go (hopRefusal); otherwise it finishes, never at once but from the
  // event loop, with `refused` set and a message that names the site. Its own redirects
  // are judged against `site` too.
  void follow(const QUrl& site, const QUrl& from, const QUrl& to, Kind kind);
  // Starts a POST of `body` with the given headers (a form or a submission). A redirect is
  // not followed: the body would have to be sent again to an address the user did not set,
  // so it finishes with an error that names where the server pointed.
  void post(const QUrl& url, const QByteArray& body, const QList<QPair<QByteArray, QByteArray>>& headers);
  // Ends the running request; `finished` follows with `aborted` set.
  void abort();
  bool isRunning() const { return reply_ != nullptr || lookup_ != nullptr || pendingFinish_; }

  // http and https only.
  static bool isAllowedUrl(const QUrl& url) { return isWebAddress(url); }

 signals:
  void progress(qint64 received, qint64 total);
  void finished(const platform::HttpResult& result);

 private:
  enum class Hop { Redirect, Link };

  void prepare(Kind kind);
  void start(const QUrl& url, Kind kind);
  // Judges a hop by hopRefusal (looking the hosts up first) and goes there or refuses it.
  void hop(const QUrl& from, const QUrl& to, Hop how);
  // The host of url as the hop rule sees it, at once for an address, a "localhost" name, a
  // name this object has reached before and a name the proxy takes, else once the name is
  // looked up.
  void lookUp(const QUrl& url, std::function<void(HopHost)> done);
  // The user's own site (or its other web port) through the proxy: asked by its name.
  bool goesByName(const QUrl& url) const;
  // Sends the request for host: by name through the proxy, else to its addresses in turn.
  void go(const HopHost& host);
  void sendToNextAddress();
  void transmit(const QNetworkRequest& request);
  void refuse(const QUrl& to, const QString& reason, Hop how);
  void onReadyRead();
  void onReplyFinished();
  void finish(HttpResult result);
  void finishQueued(const QString& error);
  void dropReply();

  QNetworkAccessManager* manager_;
  QTimer* timer_;
  QNetworkReply* reply_ = nullptr;
  QObject* lookup_ = nullptr;  // a running host look-up; deleting it drops the answer
  QUrl site_;                  // the address get() was given
  QUrl current_;               // the address asked now, by its name
  QList<QHostAddress> untried_;  // judged addresses of current_ still to try when one fails to connect
  QHostAddress sentTo_;          // the address current_'s request went to; none by name
  Hop how_ = Hop::Link;          // how the last hop was found: a redirect or a page's address
  // Every name this object reached, with the address it reached it at: a later look-up of
  // the name (the site of a hop, a page, a link back) sees the address the page came from.
  QHash<QString, QHostAddress> reached_;
  HttpProxy proxy_;
  int timeoutMs_;
  qint64 maxBytes_ = kMaxPageBytes;
  int redirects_ = 0;
  bool pendingFinish_ = false;
  int generation_ = 0;  // counts requests, so that a queued step of an earlier one is dropped
  bool timedOut_ = false;
  bool aborted_ = false;
  QString tooLarge_;
  QByteArray body_;
  bool posting_ = false;
  QByteArray postBody_;
  QList<QPair<QByteArray, QByteArray>> postHeaders_;
};

// The text of a page: the charset the reply names, else UTF-8 when the bytes are valid
// UTF-8, else Windows-1252.
QString decodeText(const QByteArray& bytes, const QByteArray& contentType = QByteArray());

}  // namespace platform
