// Names from outside text become one safe file-name component.
#include <gtest/gtest.h>

#include "core/SafeFileName.h"

// Each separator or control character becomes one underscore, so "../../a.sh" keeps its dots but
// can no longer climb folders. An empty name, "." and ".." become "_" whole.
TEST(SafeFileComponent, Table) {
  const std::pair<QString, QString> cases[] = {
      {QStringLiteral("~pic 1.jpg"), QStringLiteral("~pic 1.jpg")},
      {QStringLiteral("../../a.sh"), QStringLiteral(".._.._a.sh")},
      {QStringLiteral("a\\b/c"), QStringLiteral("a_b_c")},
      {QStringLiteral("tab\there\nnl"), QStringLiteral("tab_here_nl")},
      {QString(), QStringLiteral("_")},
      {QStringLiteral("."), QStringLiteral("_")},
      {QStringLiteral(".."), QStringLiteral("_")},
  };
  for (const auto& [in, out] : cases) EXPECT_EQ(SafeFileComponent(in), out) << in.toStdString();
}

TEST(SafeFileComponent, LongNamesKeepTheirExtensionWithin255Bytes) {
  const QString longName = QString(300, QChar(0x00E9)) + QStringLiteral(".jpg");  // 2 bytes a character
  const QString safe = SafeFileComponent(longName);
  EXPECT_LE(safe.toUtf8().size(), 255);
  // The ".jpg" leaves 251 bytes, which hold 125 whole two-byte characters: 250 + 4 = 254, so a
  // shorter result cut too much.
  EXPECT_GE(safe.toUtf8().size(), 254);
  EXPECT_TRUE(safe.endsWith(QStringLiteral(".jpg")));
  const QString emoji = QString(200, QChar(u'x')) + QString::fromUtf8("\xF0\x9F\x8E\xB5").repeated(30);
  const QString cut = SafeFileComponent(emoji);
  EXPECT_LE(cut.toUtf8().size(), 255);
  // Each emoji is two UTF-16 units; a cut between them would leave a lone high surrogate last.
  EXPECT_FALSE(cut.back().isHighSurrogate());
}
