/*
 * Encrypts texts for storage with a key held in a file, and decrypts them again, through
 * libsodium's secretbox. protect() has key() make the key file when there is none and returns a
 * marked Base64 text; unprotect() reverses this but never makes a key. The key is read from the
 * file anew for each text, so stored texts stay readable only as long as that file keeps the same
 * key.
 */
#include "platform/secret.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryFile>
#include <sodium.h>
#include <unistd.h>

namespace platform {

namespace {

const QString kPrefix = QStringLiteral("vt2secret1:");

// The static runs sodium_init() once, even with several threads; a failure is remembered until the
// process ends.
bool sodiumReady() {
  static const bool ready = sodium_init() >= 0;
  return ready;
}

std::optional<QByteArray> readKey(const QString& file, QString* error) {
  QFile f(file);
  if (!f.open(QIODevice::ReadOnly)) {
    if (error) *error = QStringLiteral("Cannot read the key file %1: %2").arg(file, f.errorString());
    return std::nullopt;
  }
  // One byte more than a key is asked for, so that a file that is too long fails the size check as
  // a short one does.
  const QByteArray k = f.read(crypto_secretbox_KEYBYTES + 1);
  if (k.size() != crypto_secretbox_KEYBYTES) {
    if (error) *error = QStringLiteral("The key file %1 is damaged").arg(file);
    return std::nullopt;
  }
  return k;
}

}  // namespace

SecretStore::SecretStore(const QString& keyFile) : keyFile_(keyFile) {}

bool SecretStore::isProtected(const QString& stored) { return stored.startsWith(kPrefix); }

std::optional<QByteArray> SecretStore::key(bool create, QString* error) const {
  if (!sodiumReady()) {
    if (error) *error = QStringLiteral("The encryption library cannot be initialised");
    return std::nullopt;
  }
  // An existing file is read even when `create` is set: a new key in its place would make the
  // texts stored under the old one unreadable.
  if (QFileInfo::exists(keyFile_) || !create) return readKey(keyFile_, error);

  // A new key is written completely to a private temporary file and then linked into
  // place; link() fails when another process got there first, whose key then wins.
  const QString dir = QFileInfo(keyFile_).absolutePath();
  if (!QDir().mkpath(dir)) {
    if (error) *error = QStringLiteral("Cannot create %1").arg(dir);
    return std::nullopt;
  }
  QByteArray k(crypto_secretbox_KEYBYTES, '\0');
  randombytes_buf(k.data(), k.size());
  QTemporaryFile tmp(dir + QStringLiteral("/.vt2key-XXXXXX"));
  // The permissions are narrowed before the key is written. flush() must come before fsync(),
  // which reaches only bytes that have left Qt's buffer.
  if (!tmp.open() || !tmp.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner) ||
      tmp.write(k) != k.size() || !tmp.flush() || ::fsync(tmp.handle()) != 0) {
    if (error) *error = QStringLiteral("Cannot write the key file %1").arg(keyFile_);
    return std::nullopt;
  }
  if (::link(QFile::encodeName(tmp.fileName()).constData(), QFile::encodeName(keyFile_).constData()) != 0 &&
      errno != EEXIST) {
    if (error) *error = QStringLiteral("Cannot create the key file %1").arg(keyFile_);
    return std::nullopt;
  }
  // Read back rather than returning `k`: after EEXIST the file holds the other process's key, and
  // `k` must not be used.
  return readKey(keyFile_, error);
}

std::optional<QString> SecretStore::protect(const QString& plain, QString* error) const {
  if (plain.isEmpty()) return QString();
  const auto k = key(true, error);
  if (!k) return std::nullopt;
  const QByteArray message = plain.toUtf8();
  // Nonce, tag and ciphertext lie in that order: 24 + 16 + 5 = 45 bytes for a five-byte message,
  // 60 characters in Base64.
  QByteArray out(crypto_secretbox_NONCEBYTES + crypto_secretbox_MACBYTES + message.size(), '\0');
  auto* nonce = reinterpret_cast<unsigned char*>(out.data());
  // A nonce must not repeat under one key, so each call draws a new one, and equal texts give
  // different results.
  randombytes_buf(nonce, crypto_secretbox_NONCEBYTES);
  crypto_secretbox_easy(nonce + crypto_secretbox_NONCEBYTES, reinterpret_cast<const unsigned char*>(message.constData()),
                        message.size(), nonce, reinterpret_cast<const unsigned char*>(k->constData()));
  return kPrefix + QString::fromLatin1(out.toBase64());
}

QString SecretStore::unprotect(const QString& stored) const {
  if (!isProtected(stored)) return QString();
  const auto decoded = QByteArray::fromBase64Encoding(stored.mid(kPrefix.size()).toLatin1(),
                                                      QByteArray::AbortOnBase64DecodingErrors);
  const QByteArray box = decoded.decoded;
  // This also keeps the sizes computed below from going negative.
  if (!decoded || box.size() < qsizetype(crypto_secretbox_NONCEBYTES + crypto_secretbox_MACBYTES)) return QString();
  const auto k = key(false, nullptr);
  if (!k) return QString();
  const auto* nonce = reinterpret_cast<const unsigned char*>(box.constData());
  const qsizetype sealed = box.size() - crypto_secretbox_NONCEBYTES;
  QByteArray plain(sealed - crypto_secretbox_MACBYTES, '\0');
  // The tag is checked here: a changed text or another key gives an empty result, not garbage.
  if (crypto_secretbox_open_easy(reinterpret_cast<unsigned char*>(plain.data()), nonce + crypto_secretbox_NONCEBYTES,
                                 sealed, nonce, reinterpret_cast<const unsigned char*>(k->constData())) != 0)
    return QString();
  return QString::fromUtf8(plain);
}

}  // namespace platform
