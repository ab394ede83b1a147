// Reading export text a block at a time: a line longer than a block is read in parts, so
// whatever falls on the end of a part must read as it was written.
#include "platform/registry_reader.h"

#include <gtest/gtest.h>

#include <functional>

#include "support/settings_file.h"

using platform::RegValue;

namespace {

constexpr qsizetype kMegabyte = 1024 * 1024;

struct ReadBack {
  std::optional<RegValue> value;  // of "V"
  QString error;
};

ReadBack readValue(const QByteArray& file) {
  ReadBack back;
  const auto ops = platform::parseRegText(file, &back.error);
  if (ops)
    for (const auto& op : *ops)
      if (op.kind == platform::RegOp::SetValue && op.name == QStringLiteral("V")) back.value = op.value;
  return back;
}

}  // namespace

// A value line of two megabytes whose telling characters (an escape, a character of several
// bytes or of two units, the "\r" of its line end, a byte's hex digits) lie at each place
// around the two-megabyte mark, in UTF-8 and in UTF-16; then a second value after it.
TEST(RegistryReader, WhatFallsAroundTheTwoMegabyteMarkOfALongLineReadsAsItWasWritten) {
  const QString head = QStringLiteral("Windows Registry Editor Version 5.00\r\n\r\n[HKEY_CURRENT_USER\\K]\r\n\"V\"=");
  const QString clef = QString::fromUcs4(U"\U0001D11E");
  const struct {
    const char* what;
    QString open, unit, special, close;  // the line: open, units to fill, special, close
    std::function<RegValue(const QString& filling)> expected;
  } cases[] = {
      {"escapes", QStringLiteral("\""), QStringLiteral("a"), QStringLiteral("\\\\\\\"\\\\"), QStringLiteral("\""),
       [](const QString& f) { return RegValue::string(f + QStringLiteral("\\\"\\")); }},
      {"characters of several bytes", QStringLiteral("\""), QStringLiteral("a"), QStringLiteral("\u20ac\u00e9") + clef,
       QStringLiteral("\""), [&](const QString& f) { return RegValue::string(f + QStringLiteral("\u20ac\u00e9") + clef); }},
      {"the line end", QStringLiteral("\""), QStringLiteral("a"), QStringLiteral("b\""), QString(),
       [](const QString& f) { return RegValue::string(f + u'b'); }},
      {"hex digits", QStringLiteral("hex:"), QStringLiteral("5a,"), QStringLiteral("0f,f"), QStringLiteral("0"),
       [](const QString& f) { return RegValue::binary(QByteArray(f.size() / 3, '\x5a') + "\x0f\xf0"); }},
  };
  for (const auto& c : cases) {
    for (const bool utf16 : {false, true}) {
      // Where the telling characters fall, in bytes: from six before the two-megabyte mark to six after.
      for (int shift = -6; shift <= 6; ++shift) {
        SCOPED_TRACE(std::string(c.what) + (utf16 ? ", UTF-16" : ", UTF-8") + ", shift " + std::to_string(shift));
        const qsizetype unitBytes = utf16 ? 2 : 1;
        const qsizetype before = (utf16 ? 2 : 0) + (head.size() + c.open.size()) * unitBytes;
        const qsizetype fill = (2 * kMegabyte + shift - before) / (c.unit.size() * unitBytes);
        const QString filling = c.unit.repeated(fill);
        const QString text = head + c.open + filling + c.special + c.close + QStringLiteral("\r\n\"W\"=dword:00000001\r\n");
        const ReadBack back = readValue(utf16 ? Utf16SettingsText(text) : text.toUtf8());
        ASSERT_TRUE(back.value) << back.error.toStdString();
        EXPECT_TRUE(*back.value == c.expected(filling));
      }
    }
  }
}

// A line of megabytes that is not a value (a comment, a key, a malformed line) is read whole
// and judged as a short one is; a value line cut by the end of the text is refused.
TEST(RegistryReader, OtherLongLinesAreJudgedAsShortOnes) {
  const QByteArray header = "Windows Registry Editor Version 5.00\n\n";
  const QByteArray longName(3 * kMegabyte, 'k');
  const struct {
    const char* what;
    QByteArray text;
    const char* error;  // empty: read
  } cases[] = {
      {"a comment", header + ";" + longName + "\n[HKEY_CURRENT_USER\\K]\n\"V\"=dword:00000001\n", ""},
      {"a key", header + "[HKEY_CURRENT_USER\\" + longName + "]\n\"V\"=dword:00000001\n", ""},
      {"a dword", header + "[HKEY_CURRENT_USER\\K]\n\"V\"=dword:" + longName + "\n", "Line 4: invalid dword value"},
      {"an open text", header + "[HKEY_CURRENT_USER\\K]\n\"V\"=\"" + longName, "Line 4: invalid text value"},
      {"text after the quote", header + "[HKEY_CURRENT_USER\\K]\n\"V\"=\"a\"" + longName + "\n",
       "Line 4: invalid text value"},
      {"a bad escape", header + "[HKEY_CURRENT_USER\\K]\n\"V\"=\"" + longName + "\\n\"\n", "Line 4: invalid text value"},
      {"a value before any key", header + "\"V\"=\"" + longName + "\"\n", "Line 3: value outside a key"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    QString error;
    const auto ops = platform::parseRegText(c.text, &error);
    EXPECT_EQ(bool(ops), QByteArray(c.error).isEmpty());
    EXPECT_EQ(error, QString::fromLatin1(c.error));
  }
}
