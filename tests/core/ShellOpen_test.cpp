/*
 * Checks which paths and addresses ShellOpen hands to the desktop and which it refuses. Each case
 * carries one expected QUrl, and a default-constructed, invalid one means refusal: the call must
 * return false and the recorder's list must stay empty. The list is cleared before each case, so
 * it holds only what that call opened.
 */
#include "core/ShellOpen.h"

#include <QDesktopServices>
#include <QFile>
#include <QTemporaryDir>
#include <QUrl>
#include <gtest/gtest.h>

#include "support/desktop_recorder.h"

namespace {

class ShellOpenTest : public ::testing::Test {
 protected:
  // The schemes include ftp and javascript, although the cases expect ShellOpen to refuse both.
  DesktopRecorder desktop{{"file", "http", "https", "ftp", "javascript"}};
  QTemporaryDir dir;

  void SetUp() override { ASSERT_TRUE(dir.isValid()); }

  QString makeFile(const QString& name, QFile::Permissions extra = {}) {
    const QString path = dir.filePath(name);
    QFile f(path);
    EXPECT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("x");
    f.close();
    // The extra permissions are added to those the file already has; ExeUser is what sets the
    // tool.sh case apart from a plain document.
    f.setPermissions(f.permissions() | extra);
    return path;
  }
};

TEST_F(ShellOpenTest, OpensDocumentsAndWebPagesButNeverStartsPrograms) {
  const QString report = makeFile("report.html");
  const QString program = makeFile("tool.sh", QFile::ExeUser);
  const QString launcher = makeFile("app.desktop");
  struct Case { QString path; QUrl want; };
  const Case cases[] = {
      {report, QUrl::fromLocalFile(report)},
      {dir.path(), QUrl::fromLocalFile(dir.path())},
      {"https://example.org/a?b=1", QUrl("https://example.org/a?b=1")},
      {"HTTP://example.org/", QUrl("HTTP://example.org/")},
      {program, {}},
      {launcher, {}},
      {dir.filePath("missing.txt"), {}},
      {"ftp://example.org/x", {}},
      {"javascript:alert(1)", {}},
      {"", {}},
  };
  for (const Case& c : cases) {
    desktop.opened.clear();
    const bool accepted = ShellOpen(c.path);
    EXPECT_EQ(accepted, c.want.isValid()) << c.path.toStdString();
    EXPECT_EQ(desktop.opened, c.want.isValid() ? QList<QUrl>{c.want} : QList<QUrl>{}) << c.path.toStdString();
  }
}

}  // namespace

