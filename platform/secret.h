#pragma once
// Protects a stored secret (the proxy password) for the current user: the text is sealed
// with a per-user key (libsodium secretbox) kept in a key file readable only by the user,
// and stored as "vt2secret1:" + Base64(nonce + sealed bytes). A protected text that does
// not open with the key reads as empty, never as the stored text itself.

#include <QString>
#include <optional>

namespace platform {

class SecretStore {
 public:
  // `keyFile` is created (mode 0600) on first protection when it does not exist.
  explicit SecretStore(const QString& keyFile);

  static bool isProtected(const QString& stored);

  // The protected form of `plain`; an empty text stays empty. nullopt when the key file
  // cannot be read or created (*error says why).
  std::optional<QString> protect(const QString& plain, QString* error = nullptr) const;
  // The plain text of a protected value; empty when it does not open.
  QString unprotect(const QString& stored) const;

 private:
  std::optional<QByteArray> key(bool create, QString* error) const;
  QString keyFile_;
};

}  // namespace platform
