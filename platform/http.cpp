#include "platform/http.h"

#include <QCoreApplication>
#include <QNetworkAccessManager>
#include <QNetworkProxy>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QRegularExpression>
#include <QStringDecoder>
#include <QTimer>
#include <utility>

#include "platform/http_hosts.h"

namespace platform {

namespace {

int gDefaultTimeoutMs = 30000;

bool isLocalhostName(const QString& host) {
  return host.compare(u"localhost", Qt::CaseInsensitive) == 0 || host.endsWith(u".localhost", Qt::CaseInsensitive);
}

QString nameKey(const QUrl& url) { return url.host().toLower(); }

// The failures that end a connection before anything was said: the next address of the
// name may still answer.
bool failedToConnect(QNetworkReply::NetworkError error) {
  switch (error) {
    case QNetworkReply::ConnectionRefusedError:
    case QNetworkReply::HostNotFoundError:
    case QNetworkReply::UnknownNetworkError:
    case QNetworkReply::TemporaryNetworkFailureError:
    case QNetworkReply::NetworkSessionFailedError:
      return true;
    default:
      return false;
  }
}

QString siteName(const QUrl& url) {
  return url.adjusted(QUrl::RemoveUserInfo | QUrl::RemovePath | QUrl::RemoveQuery | QUrl::RemoveFragment)
      .toDisplayString();
}

// The proxy a request is sent through. A request to a judged address goes through a tunnel
// (CONNECT) to that address and names the site in its own Host header: sent to the proxy
// plainly it would name the address in its request line, which a proxy takes over the Host
// header, and a server that hosts several sites by name would answer for another one. Qt
// tunnels through an HTTP proxy that does not cache, whatever the scheme.
QNetworkProxy networkProxy(const HttpProxy& proxy, bool tunnel) {
  if (!proxy.use) return QNetworkProxy(QNetworkProxy::NoProxy);
  QNetworkProxy out(QNetworkProxy::HttpProxy, proxy.host, quint16(proxy.port), proxy.user, proxy.password);
  if (tunnel) out.setCapabilities(out.capabilities() & ~QNetworkProxy::CachingCapability);
  return out;
}

// The proxy answered a tunnel's request with "403 Forbidden" or "405 Method Not Allowed": Qt
// tells it from its other failures only by its text.
bool proxyDeniedTunnel(const QNetworkReply& reply) {
  return reply.error() == QNetworkReply::UnknownNetworkError &&
         reply.errorString() == QCoreApplication::translate("QHttpSocketEngine", "Proxy denied connection");
}

// url with its host replaced by address.
QUrl atAddress(const QUrl& url, const QHostAddress& address) {
  QUrl out = url;
  out.setHost(address.toString());
  return out;
}

bool isRedirect(int status) {
  return status == 301 || status == 302 || status == 303 || status == 307 || status == 308;
}

// The printable characters Windows-1252 puts at 0x80..0x9F; the five unassigned codes
// read as the control characters of the same number, as Windows does.
constexpr char16_t kCp1252High[32] = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};

QString decodeWindows1252(const QByteArray& bytes) {
  QString out;
  out.reserve(bytes.size());
  for (const char c : bytes) {
    const auto b = static_cast<unsigned char>(c);
    out.append(b >= 0x80 && b < 0xA0 ? QChar(kCp1252High[b - 0x80]) : QChar(b));
  }
  return out;
}

}  // namespace

QString decodeText(const QByteArray& bytes, const QByteArray& contentType) {
  static const QRegularExpression charsetRe(QStringLiteral(R"(charset\s*=\s*"?([^\s;"]+))"),
                                            QRegularExpression::CaseInsensitiveOption);
  const auto m = charsetRe.match(QString::fromLatin1(contentType));
  if (m.hasMatch()) {
    const QString name = m.captured(1).toLower();
    if (name == u"windows-1252" || name == u"cp1252") return decodeWindows1252(bytes);
    QStringDecoder named(name.toLatin1().constData());
    if (named.isValid()) return named.decode(bytes);
  }
  QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
  QString text = utf8.decode(bytes);
  if (!utf8.hasError()) return text;
  return decodeWindows1252(bytes);
}

int HttpRequest::defaultTimeoutMs() { return gDefaultTimeoutMs; }
void HttpRequest::setDefaultTimeoutMs(int ms) { gDefaultTimeoutMs = ms; }

HttpRequest::HttpRequest(QObject* parent)
    : QObject(parent), manager_(new QNetworkAccessManager(this)), timer_(new QTimer(this)),
      timeoutMs_(gDefaultTimeoutMs) {
  timer_->setSingleShot(true);
  connect(timer_, &QTimer::timeout, this, [this] {
    if (lookup_) {
      delete std::exchange(lookup_, nullptr);
      HttpResult result;
      result.error = QStringLiteral("The server did not answer in time.");
      finish(std::move(result));
      return;
    }
    if (!reply_) return;
    timedOut_ = true;
    reply_->abort();
  });
}

HttpRequest::~HttpRequest() { dropReply(); }

void HttpRequest::dropReply() {
  delete std::exchange(lookup_, nullptr);
  if (!reply_) return;
  QNetworkReply* r = reply_;
  reply_ = nullptr;
  r->disconnect(this);
  r->abort();
  r->deleteLater();
}

void HttpRequest::get(const QUrl& url, Kind kind) {
  posting_ = false;
  postBody_.clear();
  postHeaders_.clear();
  start(url, kind);
}

void HttpRequest::post(const QUrl& url, const QByteArray& body, const QList<QPair<QByteArray, QByteArray>>& headers) {
  posting_ = true;
  postBody_ = body;
  postHeaders_ = headers;
  start(url, Kind::Page);
}

void HttpRequest::follow(const QUrl& site, const QUrl& from, const QUrl& to, Kind kind) {
  posting_ = false;
  postBody_.clear();
  postHeaders_.clear();
  prepare(kind);
  site_ = site;
  timer_->start(timeoutMs_);
  // Judged from the event loop, as every refusal finishes: the caller hears of it only
  // after this call has returned.
  pendingFinish_ = true;
  QTimer::singleShot(0, this, [this, generation = generation_, from, to] {
    if (generation != generation_ || !pendingFinish_) return;
    pendingFinish_ = false;
    if (aborted_) {
      HttpResult result;
      result.aborted = true;
      result.error = QStringLiteral("Cancelled.");
      finish(std::move(result));
      return;
    }
    hop(from, to, Hop::Link);
  });
}

void HttpRequest::prepare(Kind kind) {
  ++generation_;
  pendingFinish_ = false;
  dropReply();
  body_.clear();
  tooLarge_.clear();
  redirects_ = 0;
  timedOut_ = aborted_ = false;
  maxBytes_ = kind == Kind::Picture ? kMaxPictureBytes : kMaxPageBytes;
}

void HttpRequest::start(const QUrl& url, Kind kind) {
  prepare(kind);
  if (!isAllowedUrl(url)) {
    finishQueued(QStringLiteral("The address %1 is not a web address.").arg(url.toDisplayString()));
    return;
  }
  site_ = url;
  timer_->start(timeoutMs_);
  if (goesByName(url)) {
    // Through the proxy, which looks the user's own site up itself: nothing to look up here.
    HopHost host;
    host.url = url;
    host.proxied = true;
    go(host);
    return;
  }
  lookUp(url, [this](const HopHost& host) { go(host); });
}

bool HttpRequest::goesByName(const QUrl& url) const {
  return proxy_.use && url.host().compare(site_.host(), Qt::CaseInsensitive) == 0 && sameService(url, site_);
}

void HttpRequest::go(const HopHost& host) {
  current_ = host.url;
  sentTo_ = QHostAddress();
  untried_.clear();
  QHostAddress literal;
  if (host.proxied || literal.setAddress(host.url.host())) {
    transmit(QNetworkRequest(host.url));
    return;
  }
  untried_ = host.addresses;
  if (untried_.isEmpty()) {
    HttpResult result;
    result.error = QStringLiteral("Host %1 not found").arg(host.url.host());
    finish(std::move(result));
    return;
  }
  sendToNextAddress();
}

void HttpRequest::sendToNextAddress() {
  sentTo_ = untried_.takeFirst();
  // The name goes in the Host header and, over https, names the certificate the server must
  // show; the connection goes to the address that was judged and looks nothing up again.
  // HTTP/2 would name the server by the address instead.
  QNetworkRequest request(atAddress(current_, sentTo_));
  QByteArray host = current_.host(QUrl::FullyEncoded).toLatin1();
  if (current_.port() != -1) host += ':' + QByteArray::number(current_.port());
  request.setRawHeader("Host", host);
  request.setPeerVerifyName(current_.host());
  request.setAttribute(QNetworkRequest::Http2AllowedAttribute, false);
  transmit(request);
}

void HttpRequest::transmit(const QNetworkRequest& prepared) {
  QNetworkRequest request(prepared);
  request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::ManualRedirectPolicy);
  request.setAttribute(QNetworkRequest::CacheLoadControlAttribute, QNetworkRequest::AlwaysNetwork);
  request.setAttribute(QNetworkRequest::CacheSaveControlAttribute, false);
  manager_->setProxy(networkProxy(proxy_, !sentTo_.isNull()));
  if (posting_) {
    for (const auto& [name, value] : postHeaders_) request.setRawHeader(name, value);
    reply_ = manager_->post(request, postBody_);
  } else {
    reply_ = manager_->get(request);
  }
  connect(reply_, &QNetworkReply::readyRead, this, &HttpRequest::onReadyRead);
  connect(reply_, &QNetworkReply::finished, this, &HttpRequest::onReplyFinished);
  connect(reply_, &QNetworkReply::metaDataChanged, this, [this] {
    if (!reply_) return;
    const QVariant length = reply_->header(QNetworkRequest::ContentLengthHeader);
    if (length.isValid() && length.toLongLong() > maxBytes_) {
      tooLarge_ = QStringLiteral("The reply is larger than %1 bytes.").arg(maxBytes_);
      reply_->abort();
    }
  });
}

void HttpRequest::onReadyRead() {
  if (!reply_) return;
  const QByteArray chunk = reply_->readAll();
  if (body_.size() + chunk.size() > maxBytes_) {
    tooLarge_ = QStringLiteral("The reply is larger than %1 bytes.").arg(maxBytes_);
    body_.clear();
    reply_->abort();
    return;
  }
  body_ += chunk;
  if (chunk.isEmpty() || isRedirect(reply_->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt())) return;
  const QVariant length = reply_->header(QNetworkRequest::ContentLengthHeader);
  emit progress(body_.size(), length.isValid() ? length.toLongLong() : -1);
}

void HttpRequest::onReplyFinished() {
  QNetworkReply* r = reply_;
  if (!r) return;
  if (tooLarge_.isEmpty() && !timedOut_ && !aborted_) onReadyRead();
  reply_ = nullptr;
  r->deleteLater();

  HttpResult result;
  result.status = r->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
  if (result.status == 0 && !untried_.isEmpty() && failedToConnect(r->error()) && !aborted_ && !timedOut_) {
    body_.clear();
    sendToNextAddress();
    return;
  }
  if (result.status == 0 && proxy_.use && !sentTo_.isNull() && !aborted_ && !timedOut_ && proxyDeniedTunnel(*r)) {
    refuse(current_,
           QStringLiteral("the proxy refused to open a connection to %1, the address that was checked, and only "
                          "through such a connection does the request reach the site by its name")
               .arg(atAddress(current_, sentTo_).authority()),
           how_);
    return;
  }
  if (result.status != 0 && !sentTo_.isNull()) reached_.insert(nameKey(current_), sentTo_);
  result.reason = r->attribute(QNetworkRequest::HttpReasonPhraseAttribute).toString();
  result.contentType = r->header(QNetworkRequest::ContentTypeHeader).toByteArray();
  result.finalUrl = current_;

  if (aborted_) {
    result.aborted = true;
    result.error = QStringLiteral("Cancelled.");
  } else if (timedOut_) {
    result.error = QStringLiteral("The server did not answer in time.");
  } else if (!tooLarge_.isEmpty()) {
    result.error = tooLarge_;
  } else if (isRedirect(result.status)) {
    const QByteArray location = r->rawHeader("Location").trimmed();
    const QUrl target = current_.resolved(QUrl::fromEncoded(location));
    if (posting_) {
      result.error = QStringLiteral("The server at %1 answered with a redirection to %2 instead of taking what was sent.")
                         .arg(siteName(site_), target.toDisplayString(QUrl::RemoveUserInfo));
    } else if (++redirects_ > kMaxRedirects) {
      result.error = QStringLiteral("Too many redirections.");
    } else if (location.isEmpty()) {
      refuse(target, webAddressesOnlyRefusal(), Hop::Redirect);
      return;
    } else {
      body_.clear();
      hop(current_, target, Hop::Redirect);
      return;
    }
  } else if (r->error() == QNetworkReply::NoError && result.status >= 200 && result.status < 300) {
    result.ok = true;
    result.body = body_;
  } else if (result.status >= 200 && result.status < 300) {
    // The server said "OK" but the transfer broke off, or Qt refused the body (a compressed
    // body that unpacks to far more than any page is ended by Qt): the status says nothing.
    result.error = r->errorString().contains(QLatin1String("ecompress"))
                       ? QStringLiteral("The reply from %1 was refused: unpacked, it grows far beyond any page or "
                                        "picture (a compression bomb). Try another site.")
                             .arg(current_.host())
                       : QStringLiteral("The reply from %1 broke off: %2. Try again later.")
                             .arg(current_.host(), r->errorString());
  } else if (result.status != 0) {
    result.error = QStringLiteral("%1 %2").arg(result.status).arg(result.reason);
  } else {
    result.error = r->errorString();
  }
  body_.clear();
  finish(std::move(result));
}

void HttpRequest::lookUp(const QUrl& url, std::function<void(HopHost)> done) {
  HopHost host;
  host.url = url;
  const QString name = url.host();
  QHostAddress literal;
  if (literal.setAddress(name)) {
    host.addresses = {literal};
    return done(host);
  }
  if (isLocalhostName(name)) {
    host.addresses = {QHostAddress(QHostAddress::LocalHost), QHostAddress(QHostAddress::LocalHostIPv6)};
    return done(host);
  }
  host.proxied = goesByName(url);
  if (!host.proxied && reached_.contains(nameKey(url))) {
    host.addresses = {reached_.value(nameKey(url))};
    return done(host);
  }
  // A name the proxy takes is looked up here too, for the rule's "same host" by a shared
  // address; that it does not resolve here is no matter.
  auto* context = new QObject(this);
  lookup_ = context;
  hostLookup().resolve(name, context, [this, context, host, done](const QList<QHostAddress>& addresses) mutable {
    if (lookup_ == context) lookup_ = nullptr;
    context->deleteLater();
    host.addresses = addresses;
    host.unresolved = addresses.isEmpty() && !host.proxied;
    done(host);
  });
}

void HttpRequest::hop(const QUrl& from, const QUrl& to, Hop how) {
  how_ = how;
  // What is no web address is refused before its host is looked up.
  if (!isAllowedRedirect(from, to)) return refuse(to, webAddressesOnlyRefusal(), how);
  lookUp(site_, [this, from, to, how](const HopHost& siteHost) {
    lookUp(from, [this, siteHost, to, how](const HopHost& fromHost) {
      lookUp(to, [this, siteHost, fromHost, how](const HopHost& toHost) {
        const QString refusal = hopRefusal(siteHost, fromHost, toHost, hostLookup().machineAddresses());
        if (!refusal.isEmpty()) return refuse(toHost.url, refusal, how);
        go(toHost);
      });
    });
  });
}

void HttpRequest::refuse(const QUrl& to, const QString& reason, Hop how) {
  HttpResult result;
  result.refused = true;
  result.finalUrl = to;
  const QString what = how == Hop::Link ? QStringLiteral("The site %1 links to %2, which is not followed: %3.")
                                        : QStringLiteral("The site %1 sent the request on to %2, which is not followed: %3.");
  result.error = what.arg(siteName(site_), to.toDisplayString(QUrl::RemoveUserInfo), reason);
  body_.clear();
  finish(std::move(result));
}

void HttpRequest::finish(HttpResult result) {
  timer_->stop();
  pendingFinish_ = false;
  emit finished(result);
}

void HttpRequest::finishQueued(const QString& error) {
  pendingFinish_ = true;
  QTimer::singleShot(0, this, [this, error, generation = generation_] {
    if (generation != generation_ || !pendingFinish_) return;
    HttpResult result;
    result.error = error;
    result.aborted = aborted_;
    finish(std::move(result));
  });
}

void HttpRequest::abort() {
  aborted_ = true;
  if (lookup_) {
    delete std::exchange(lookup_, nullptr);
    HttpResult result;
    result.aborted = true;
    result.error = QStringLiteral("Cancelled.");
    finish(std::move(result));
  } else if (reply_) {
    reply_->abort();  // finished follows through onReplyFinished
  } else if (pendingFinish_) {
    // the queued refusal reports the abort
  }
}

}  // namespace platform
