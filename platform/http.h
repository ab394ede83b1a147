#pragma once
// The one request layer of the internet look-ups: a GET on the GUI thread over Qt's
// asynchronous network replies. It only speaks http and https, follows at most five
// redirects, never from https down to http, never to a more private address than the
// site's (a public site cannot send the request to this machine, the local network or a
// link-local address) and never to another port of the same host. An address a page
// chose (a link the look-up follows, a picture it names) is held to the same rule as a
// redirect from that page. It ends a transfer that
// takes longer than its time-out, refuses a body larger than its cap (pages 4 MB,
// pictures 20 MB) and uses a proxy only when one is given: without it no proxy at all,
// not even the environment's.

#include <QByteArray>
#include <QHostAddress>
#include <QList>
#include <QPair>
#include <QObject>
#include <QString>
#include <QUrl>
#include <functional>

class QNetworkAccessManager;
class QNetworkReply;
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
  bool isRunning() const { return reply_ != nullptr || lookupId_ >= 0 || pendingFinish_; }

  // http and https only.
  static bool isAllowedUrl(const QUrl& url);
  // A redirect goes to a web address and never from https down to http.
  static bool isAllowedRedirect(const QUrl& from, const QUrl& to);

  // How private an address is, from anywhere on the internet to this machine alone.
  enum class AddressClass { Public = 0, Private = 1, LinkLocal = 2, Loopback = 3 };
  static AddressClass addressClass(const QHostAddress& address);
  // A host of an address: its address or addresses resolved, and the most private class
  // among them. "localhost" names are this machine.
  struct Host {
    QUrl url;
    AddressClass addressClass = AddressClass::Public;
    QList<QHostAddress> addresses;
    // Its name did not resolve here and no proxy takes the request: the connection would
    // look it up again and might get another answer.
    bool unresolved = false;
  };
  // Why a redirect from `from` (on the way from `site`) to `to` is refused; empty when it
  // may be followed: never to a name that did not resolve (unless a proxy takes it), never
  // to a more private address class than the site's, never to another port of the site's
  // or the redirecting host (http's and https's own ports count as one service).
  static QString redirectRefusal(const Host& site, const Host& from, const Host& to);
  // The whole rule for a hop from the page at `from` to `to`, by a redirect or by a link
  // the page chose, on the way from `site`: a web address, never from https down to http,
  // and redirectRefusal. Why it is refused; empty when it may be taken.
  static QString hopRefusal(const Host& site, const Host& from, const Host& to);

 signals:
  void progress(qint64 received, qint64 total);
  void finished(const platform::HttpResult& result);

 private:
  enum class Hop { Redirect, Link };

  void prepare(Kind kind);
  void start(const QUrl& url, Kind kind);
  void send(const QUrl& url);
  // Judges a hop by hopRefusal (resolving the hosts first) and sends it or refuses it.
  void hop(const QUrl& from, const QUrl& to, Hop how);
  // Resolves the host of url (at once for an address or a "localhost" name) and calls done.
  void resolve(const QUrl& url, std::function<void(Host)> done);
  void refuse(const QUrl& to, const QString& reason, Hop how);
  void onReadyRead();
  void onReplyFinished();
  void finish(HttpResult result);
  void finishQueued(const QString& error);
  void dropReply();

  QNetworkAccessManager* manager_;
  QTimer* timer_;
  QNetworkReply* reply_ = nullptr;
  int lookupId_ = -1;  // a running host look-up of a redirect
  QUrl site_;          // the address get() was given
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
