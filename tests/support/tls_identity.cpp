/*
 * Has openssl write a self-signed certificate and its key into a temporary folder and loads both
 * into memory, so the files can go when the call returns. TrustedCertificate swaps the
 * process-wide default TLS configuration for one that also accepts a given certificate.
 */
#include "tls_identity.h"

#include <QTemporaryDir>

#include "file_bytes.h"
#include "peer_process.h"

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
  identity.certificate = QSslCertificate(readFileBytes(certificate), QSsl::Pem);
  // The algorithm has to match the "-newkey ec" above, and "-nodes" leaves the key unencrypted, so
  // no passphrase is needed here.
  identity.key = QSslKey(readFileBytes(key), QSsl::Ec, QSsl::Pem);
  if (identity.certificate.isNull() || identity.key.isNull()) identity.error = QStringLiteral("openssl wrote no PEM");
  return identity;
}

TrustedCertificate::TrustedCertificate(const QSslCertificate& certificate)
    : saved_(QSslConfiguration::defaultConfiguration()) {
  QSslConfiguration trusting = saved_;
  trusting.addCaCertificate(certificate);
  QSslConfiguration::setDefaultConfiguration(trusting);
}

// The whole saved configuration comes back, dropping other changes made to the default meanwhile,
// so overlapping objects must end in reverse order of creation.
TrustedCertificate::~TrustedCertificate() { QSslConfiguration::setDefaultConfiguration(saved_); }
