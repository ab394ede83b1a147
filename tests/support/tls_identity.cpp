#include "tls_identity.h"

#include <QFile>
#include <QTemporaryDir>

#include "peer_process.h"

namespace {

QByteArray readAll(const QString& path) {
  QFile file(path);
  return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

}  // namespace

TlsIdentity MakeTlsIdentity(const QString& hostName) {
  TlsIdentity identity;
  QTemporaryDir dir;
  const QString key = dir.filePath(QStringLiteral("key.pem"));
  const QString certificate = dir.filePath(QStringLiteral("certificate.pem"));
  const PeerResult made = runProgram(
      QStringLiteral("/usr/bin/openssl"),
      {QStringLiteral("req"), QStringLiteral("-x509"), QStringLiteral("-newkey"), QStringLiteral("ec"),
       QStringLiteral("-pkeyopt"), QStringLiteral("ec_paramgen_curve:prime256v1"), QStringLiteral("-nodes"),
       QStringLiteral("-keyout"), key, QStringLiteral("-out"), certificate, QStringLiteral("-days"), QStringLiteral("2"),
       QStringLiteral("-subj"), QStringLiteral("/CN=") + hostName, QStringLiteral("-addext"),
       QStringLiteral("subjectAltName=DNS:") + hostName});
  if (!made.ran || made.exitCode != 0) {
    identity.error = QStringLiteral("openssl could not make a certificate: ") + made.err;
    return identity;
  }
  identity.certificate = QSslCertificate(readAll(certificate), QSsl::Pem);
  identity.key = QSslKey(readAll(key), QSsl::Ec, QSsl::Pem);
  if (identity.certificate.isNull() || identity.key.isNull()) identity.error = QStringLiteral("openssl wrote no PEM");
  return identity;
}

TrustedCertificate::TrustedCertificate(const QSslCertificate& certificate)
    : saved_(QSslConfiguration::defaultConfiguration()) {
  QSslConfiguration trusting = saved_;
  trusting.addCaCertificate(certificate);
  QSslConfiguration::setDefaultConfiguration(trusting);
}

TrustedCertificate::~TrustedCertificate() { QSslConfiguration::setDefaultConfiguration(saved_); }
