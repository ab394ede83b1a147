#include "platform/http.h"

#include <QNetworkAccessManager>
#include <QNetworkProxy>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QRegularExpression>
#include <QStringDecoder>
#include <QTimer>

namespace platform {

namespace {

int gDefaultTimeoutMs = 30000;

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

HttpRequest::HttpRequest(QObject* parent)
    : QObject(parent), manager_(new QNetworkAccessManager(this)), timer_(new QTimer(this)),
      timeoutMs_(gDefaultTimeoutMs) {
  timer_->setSingleShot(true);
  connect(timer_, &QTimer::timeout, this, [this] {
    if (!reply_) return;
    timedOut_ = true;
    reply_->abort();
  });
}

HttpRequest::~HttpRequest() { dropReply(); }

void HttpRequest::dropReply() {
  if (!reply_) return;
  QNetworkReply* r = reply_;
  reply_ = nullptr;
  r->disconnect(this);
  r->abort();
  r->deleteLater();
}

void HttpRequest::get(const QUrl& url, Kind kind) {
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
  if (!isAllowedUrl(url)) {
    finishQueued(QStringLiteral("The address %1 is not a web address.").arg(url.toDisplayString()));
    return;
  }
  timer_->start(timeoutMs_);
  send(url);
}

void HttpRequest::send(const QUrl& url) {
  QNetworkRequest request(url);
  request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::ManualRedirectPolicy);
  request.setAttribute(QNetworkRequest::CacheLoadControlAttribute, QNetworkRequest::AlwaysNetwork);
  request.setAttribute(QNetworkRequest::CacheSaveControlAttribute, false);
  reply_ = manager_->get(request);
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
    if (++redirects_ > kMaxRedirects) {
      result.error = QStringLiteral("Too many redirections.");
    } else if (location.isEmpty() || !isAllowedRedirect(r->url(), target)) {
      result.error = QStringLiteral("Redirected to %1, which is refused.").arg(target.toDisplayString());
    } else {
      body_.clear();
      send(target);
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

void HttpRequest::finish(HttpResult result) {
  timer_->stop();
  pendingFinish_ = false;
  emit finished(result);
}

void HttpRequest::finishQueued(const QString& error) {
  pendingFinish_ = true;
  QTimer::singleShot(0, this, [this, error] {
    if (!pendingFinish_) return;
    HttpResult result;
    result.error = error;
    result.aborted = aborted_;
    finish(std::move(result));
  });
}

void HttpRequest::abort() {
  aborted_ = true;
  if (reply_) {
    reply_->abort();  // finished follows through onReplyFinished
  } else if (pendingFinish_) {
    // the queued refusal reports the abort
  }
}

}  // namespace platform
