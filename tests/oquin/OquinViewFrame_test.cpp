#include "playback/oquin/OquinViewFrameUnit.h"

#include <QTcpServer>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

#include "support/desktop_recorder.h"
#include "support/file_bytes.h"

namespace {

TEST(OquinViewFrame, ShowsLocalPagesOnlyAndReloadsARepeatedName) {
  QTcpServer stub;
  ASSERT_TRUE(stub.listen(QHostAddress::LocalHost));
  QTemporaryDir dir;
  const QString page = dir.path() + QStringLiteral("/vt2plk400.html");
  writeFile(page, QStringLiteral("<html><body><p>First</p><img src=\"http://127.0.0.1:%1/cover.png\">"
                                 "<a href=\"https://example.org/x\">web</a></body></html>")
                      .arg(stub.serverPort())
                      .toUtf8());
  TOquinViewFrame view;
  view.resize(400, 300);
  view.show();
  view.Navigate(page);
  auto* browser = view.findChild<QTextBrowser*>(QStringLiteral("OquinWebBrowser"));
  ASSERT_NE(browser, nullptr);
  EXPECT_TRUE(browser->toPlainText().contains(QStringLiteral("First")));
  EXPECT_EQ(view.LastAddress(), page);
  QCoreApplication::processEvents();
  EXPECT_FALSE(stub.waitForNewConnection(0)) << "the view fetched a remote picture";

  // The next file's page comes under the same name: the view reads it again.
  writeFile(page, "<html><body><p>Second</p></body></html>");
  view.Navigate(page);
  EXPECT_TRUE(browser->toPlainText().contains(QStringLiteral("Second"))) << browser->toPlainText().toStdString();

  // Web links go to the desktop's browser; the view stays on its page.
  DesktopRecorder desktop({QStringLiteral("https"), QStringLiteral("http")});
  emit browser->anchorClicked(QUrl(QStringLiteral("https://example.org/x")));
  EXPECT_EQ(desktop.opened, QList<QUrl>{QUrl(QStringLiteral("https://example.org/x"))});
  EXPECT_TRUE(browser->toPlainText().contains(QStringLiteral("Second")));

  // A missing page is ignored.
  view.Navigate(dir.path() + QStringLiteral("/missing.html"));
  EXPECT_TRUE(browser->toPlainText().contains(QStringLiteral("Second")));
}

}  // namespace
