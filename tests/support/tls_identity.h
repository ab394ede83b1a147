#pragma once
// https in tests: a certificate and key for one host name, made by openssl, and the trust of
// a certificate by this process's default TLS settings (which every request uses) for the
// life of an object.

#include <QSslCertificate>
#include <QSslConfiguration>
#include <QSslKey>
#include <QString>

struct TlsIdentity {
  QSslCertificate certificate;
  QSslKey key;
  QString error;  // why none was made
};

TlsIdentity MakeTlsIdentity(const QString& hostName);

class TrustedCertificate {
 public:
  explicit TrustedCertificate(const QSslCertificate& certificate);
  ~TrustedCertificate();
  TrustedCertificate(const TrustedCertificate&) = delete;
  TrustedCertificate& operator=(const TrustedCertificate&) = delete;

 private:
  QSslConfiguration saved_;
};
