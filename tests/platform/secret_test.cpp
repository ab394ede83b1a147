/*
 * Seals strings with a store bound to a key file and checks that they open again only with the
 * same text and key. Each test gets its own temporary folder, so the key file is the only state
 * that stores on one path share. The first protect makes that file, and later stores read it;
 * unprotect answers failure with an empty string, while protect reports it through its result and
 * error text.
 */
#include "platform/secret.h"

#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include "support/file_mode.h"

using platform::SecretStore;

class SecretTest : public ::testing::Test {
 protected:
  QTemporaryDir dir;
  // Nothing here makes the data folder: protect has to, and a test that writes the key file itself
  // must first create it.
  QString keyFile() const { return dir.path() + QStringLiteral("/data/vt2secret.key"); }
};

TEST_F(SecretTest, RoundTripUnderAPrivateKey) {
  SecretStore store(keyFile());
  const auto a = store.protect(QStringLiteral("pässwörd"));
  const auto b = store.protect(QStringLiteral("pässwörd"));
  ASSERT_TRUE(a && b);
  EXPECT_TRUE(SecretStore::isProtected(*a));
  EXPECT_FALSE(a->contains(QStringLiteral("pässwörd")));
  EXPECT_NE(*a, *b);  // a fresh nonce each time
  EXPECT_EQ(store.unprotect(*a), QStringLiteral("pässwörd"));
  // A new store on the same path proves that the key comes from the file, not from the first
  // object.
  EXPECT_EQ(SecretStore(keyFile()).unprotect(*b), QStringLiteral("pässwörd"));
  EXPECT_EQ(*store.protect(QString()), QString());
  EXPECT_EQ(modeOf(keyFile()), 0600u);
}

TEST_F(SecretTest, WhatDoesNotOpenReadsAsEmpty) {
  SecretStore store(keyFile());
  const QString sealed = *store.protect(QStringLiteral("secret"));
  QString tampered = sealed;
  // Flip a character well inside the text: the last base64 characters can carry
  // padding bits that decode to the same bytes whatever their value.
  const qsizetype mid = tampered.size() / 2;
  tampered[mid] = tampered[mid] == u'A' ? u'B' : u'A';

  const QString otherKey = dir.path() + QStringLiteral("/other.key");
  // Protecting something makes the other key file; without it that case would merely repeat the
  // missing-key one.
  ASSERT_TRUE(SecretStore(otherKey).protect(QStringLiteral("x")));

  // In the truncated case, 20 characters leave 9 after the 11 of the prefix.
  struct Case {
    const char* what;
    SecretStore store;
    QString stored;
  } cases[] = {
      {"tampered", store, tampered},
      {"sealed under another key", SecretStore(otherKey), sealed},
      {"no key file", SecretStore(dir.path() + QStringLiteral("/none.key")), sealed},
      {"plain text", store, QStringLiteral("secret")},
      {"prefix only", store, QStringLiteral("vt2secret1:")},
      {"not base64", store, QStringLiteral("vt2secret1:!!!")},
      {"truncated", store, sealed.left(20)},
  };
  for (const Case& c : cases) EXPECT_EQ(c.store.unprotect(c.stored), QString()) << c.what;
}

TEST_F(SecretTest, DamagedKeyFileIsNotReplaced) {
  QDir().mkpath(QFileInfo(keyFile()).path());
  {
    QFile f(keyFile());
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("short");
  }
  QString error;
  EXPECT_FALSE(SecretStore(keyFile()).protect(QStringLiteral("x"), &error));
  EXPECT_FALSE(error.isEmpty());
  QFile f(keyFile());
  ASSERT_TRUE(f.open(QIODevice::ReadOnly));
  EXPECT_EQ(f.readAll(), QByteArray("short"));
}
