#include "platform/http.h"

#include <QHostInfo>
#include <QNetworkAccessManager>
#include <QNetworkProxy>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QRegularExpression>
#include <QStringDecoder>
#include <QTimer>
#include <algorithm>

namespace platform {

namespace {

int gDefaultTimeoutMs = 30000;

int webPort(const QUrl& url) { return url.scheme().toLower() == u"https" ? 443 : 80; }
int effectivePort(const QUrl& url) { return url.port(webPort(url)); }

bool isLocalhostName(const QString& host) {
  return host.compare(u"localhost", Qt::CaseInsensitive) == 0 || host.endsWith(u".localhost", Qt::CaseInsensitive);
}

// One host, as far as the rule can tell: the same name, a shared address, or this machine
// under any of its loopback addresses.
bool sameHost(const HttpRequest::Host& a, const HttpRequest::Host& b) {
  using C = HttpRequest::AddressClass;
  if (a.url.host().compare(b.url.host(), Qt::CaseInsensitive) == 0) return true;
  if (a.addressClass == C::Loopback && b.addressClass == C::Loopback) return true;
  for (const QHostAddress& address : a.addresses)
    if (b.addresses.contains(address)) return true;
  return false;
}

// The same service of a host: the same port, or the two web ports when http moves to https
// (or back) on them.
bool sameService(const QUrl& a, const QUrl& b) {
  if (effectivePort(a) == effectivePort(b)) return true;
  return a.scheme().toLower() != b.scheme().toLower() && effectivePort(a) == webPort(a) &&
         effectivePort(b) == webPort(b);
}

const QString kWebAddressesOnly = QStringLiteral("only web addresses are followed, and never from https to http");

QString siteName(const QUrl& url) {
  return url.adjusted(QUrl::RemoveUserInfo | QUrl::RemovePath | QUrl::RemoveQuery | QUrl::RemoveFragment)
      .toDisplayString();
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

bool HttpRequest::isAllowedUrl(const QUrl& url) {
  const QString scheme = url.scheme().toLower();
  return url.isValid() && (scheme == u"http" || scheme == u"https") && !url.host().isEmpty();
}

bool HttpRequest::isAllowedRedirect(const QUrl& from, const QUrl& to) {
  if (!isAllowedUrl(to)) return false;
  return from.scheme().toLower() != u"https" || to.scheme().toLower() == u"https";
}

HttpRequest::AddressClass HttpRequest::addressClass(const QHostAddress& address) {
  bool mapped = false;
  const quint32 v4 = address.toIPv4Address(&mapped);
  if (address.protocol() == QAbstractSocket::IPv4Protocol || mapped) {
    const auto in = [v4](quint32 net, int bits) { return (v4 >> (32 - bits)) == (net >> (32 - bits)); };
    if (in(0x7F000000, 8) || in(0x00000000, 8)) return AddressClass::Loopback;  // 127/8, "this host" 0/8
    if (in(0xA9FE0000, 16) || in(0xE0000000, 4) || v4 == 0xFFFFFFFFu) return AddressClass::LinkLocal;
    if (in(0x0A000000, 8) || in(0xAC100000, 12) || in(0xC0A80000, 16) || in(0x64400000, 10))
      return AddressClass::Private;  // 10/8, 172.16/12, 192.168/16, shared 100.64/10
    return AddressClass::Public;
  }
  if (address.isLoopback() || address == QHostAddress::AnyIPv6) return AddressClass::Loopback;
  const Q_IPV6ADDR v6 = address.toIPv6Address();
  if ((v6[0] == 0xFE && (v6[1] & 0xC0) == 0x80) || v6[0] == 0xFF)
    return AddressClass::LinkLocal;  // fe80::/10, multicast
  if ((v6[0] & 0xFE) == 0xFC || (v6[0] == 0xFE && (v6[1] & 0xC0) == 0xC0))
    return AddressClass::Private;  // unique local fc00::/7, old site-local fec0::/10
  return AddressClass::Public;
}

QString HttpRequest::redirectRefusal(const Host& site, const Host& from, const Host& to) {
  if (to.unresolved) return QStringLiteral("its name could not be looked up");
  if (to.addressClass > site.addressClass) {
    switch (to.addressClass) {
      case AddressClass::Loopback:
        return QStringLiteral("it leads to this computer");
      case AddressClass::LinkLocal:
        return QStringLiteral("it leads to a link-local address");
      default:
        return QStringLiteral("it leads into the local network");
    }
  }
  for (const Host* host : {&site, &from})
    if (sameHost(*host, to) && !sameService(host->url, to.url))
      return QStringLiteral("it leads to another port of the same host");
  return QString();
}

QString HttpRequest::hopRefusal(const Host& site, const Host& from, const Host& to) {
  if (!isAllowedRedirect(from.url, to.url)) return kWebAddressesOnly;
  return redirectRefusal(site, from, to);
}

HttpRequest::HttpRequest(QObject* parent)
    : QObject(parent), manager_(new QNetworkAccessManager(this)), timer_(new QTimer(this)),
      timeoutMs_(gDefaultTimeoutMs) {
  timer_->setSingleShot(true);
  connect(timer_, &QTimer::timeout, this, [this] {
    if (lookupId_ >= 0) {
      QHostInfo::abortHostLookup(lookupId_);
      lookupId_ = -1;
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
  if (lookupId_ >= 0) QHostInfo::abortHostLookup(lookupId_);
  lookupId_ = -1;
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
  if (proxy_.use) {
    manager_->setProxy(QNetworkProxy(QNetworkProxy::HttpProxy, proxy_.host, quint16(proxy_.port), proxy_.user,
                                     proxy_.password));
  } else {
    manager_->setProxy(QNetworkProxy(QNetworkProxy::NoProxy));
  }
}

void HttpRequest::start(const QUrl& url, Kind kind) {
  prepare(kind);
  if (!isAllowedUrl(url)) {
    finishQueued(QStringLiteral("The address %1 is not a web address.").arg(url.toDisplayString()));
    return;
  }
  site_ = url;
  timer_->start(timeoutMs_);
  send(url);
}

void HttpRequest::send(const QUrl& url) {
  QNetworkRequest request(url);
  request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::ManualRedirectPolicy);
  request.setAttribute(QNetworkRequest::CacheLoadControlAttribute, QNetworkRequest::AlwaysNetwork);
  request.setAttribute(QNetworkRequest::CacheSaveControlAttribute, false);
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
  result.reason = r->attribute(QNetworkRequest::HttpReasonPhraseAttribute).toString();
  result.contentType = r->header(QNetworkRequest::ContentTypeHeader).toByteArray();
  result.finalUrl = r->url();

  if (aborted_) {
    result.aborted = true;
    result.error = QStringLiteral("Cancelled.");
  } else if (timedOut_) {
    result.error = QStringLiteral("The server did not answer in time.");
  } else if (!tooLarge_.isEmpty()) {
    result.error = tooLarge_;
  } else if (isRedirect(result.status)) {
    const QByteArray location = r->rawHeader("Location").trimmed();
    const QUrl target = r->url().resolved(QUrl::fromEncoded(location));
    if (posting_) {
      result.error = QStringLiteral("The server at %1 answered with a redirection to %2 instead of taking what was sent.")
                         .arg(siteName(site_), target.toDisplayString(QUrl::RemoveUserInfo));
    } else if (++redirects_ > kMaxRedirects) {
      result.error = QStringLiteral("Too many redirections.");
    } else if (location.isEmpty()) {
      refuse(target, kWebAddressesOnly, Hop::Redirect);
      return;
    } else {
      body_.clear();
      hop(r->url(), target, Hop::Redirect);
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
                             .arg(r->url().host())
                       : QStringLiteral("The reply from %1 broke off: %2. Try again later.")
                             .arg(r->url().host(), r->errorString());
  } else if (result.status != 0) {
    result.error = QStringLiteral("%1 %2").arg(result.status).arg(result.reason);
  } else {
    result.error = r->errorString();
  }
  body_.clear();
  finish(std::move(result));
}

void HttpRequest::resolve(const QUrl& url, std::function<void(Host)> done) {
  Host host;
  host.url = url;
  const QString name = url.host();
  QHostAddress literal;
  if (literal.setAddress(name)) {
    host.addresses = {literal};
    host.addressClass = addressClass(literal);
    return done(host);
  }
  if (isLocalhostName(name)) {
    host.addresses = {QHostAddress(QHostAddress::LocalHost), QHostAddress(QHostAddress::LocalHostIPv6)};
    host.addressClass = AddressClass::Loopback;
    return done(host);
  }
  // The connection reuses this answer (Qt keeps it for a while). A name that does not
  // resolve now is not taken: the connection would ask again, and a name that answers
  // nothing now and this machine a moment later would lead there. Through a proxy, which
  // looks names up itself and decides where they lead, it counts as public.
  lookupId_ = QHostInfo::lookupHost(name, this, [this, host, done](const QHostInfo& info) mutable {
    lookupId_ = -1;
    host.addresses = info.addresses();
    host.unresolved = host.addresses.isEmpty() && !proxy_.use;
    for (const QHostAddress& address : host.addresses)
      host.addressClass = std::max(host.addressClass, addressClass(address));
    done(host);
  });
}

void HttpRequest::hop(const QUrl& from, const QUrl& to, Hop how) {
  // What is no web address is refused before its host is looked up.
  if (!isAllowedRedirect(from, to)) return refuse(to, kWebAddressesOnly, how);
  resolve(site_, [this, from, to, how](Host siteHost) {
    resolve(from, [this, siteHost, to, how](Host fromHost) {
      resolve(to, [this, siteHost, fromHost, how](Host toHost) {
        const QString refusal = hopRefusal(siteHost, fromHost, toHost);
        if (!refusal.isEmpty()) return refuse(toHost.url, refusal, how);
        send(toHost.url);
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
  if (lookupId_ >= 0) {
    QHostInfo::abortHostLookup(lookupId_);
    lookupId_ = -1;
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
