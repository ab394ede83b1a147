#include "oquin/OquinViewFrameUnit.h"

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

#include "oquin_fixture.h"
#include "oquin/DocRenderUnit.h"
#include "support/screenshot.h"
#include "support/scripted_dialogs.h"

namespace {

// The shipped template in the view: the page of a tagged file shows its fields, and a
// screenshot is kept for a look by eye.
TEST(OquinViewFrame, ShowsTheShippedTemplatesPage) {
  ScriptedDialogs dialogs;
  OquinFixture f;
  const QString shipped = QStringLiteral(VANTOR_BINARY_DIR "/bin/plugins/oquin/");
  TDocRender r(f.tagged(QStringLiteral("song"), QStringLiteral("Caf\u00e9 <live>")), QStringLiteral("ISO-8859-1"),
               QStringLiteral(VANTOR_BINARY_DIR "/bin/plugins/"), shipped + QStringLiteral("lang/eng.xml"), f.work(),
               shipped + QStringLiteral("templates/minimalistic/oquin_index.xml"));
  const QString page = r.Render(f.work(), QStringLiteral("vt2plk40"));
  ASSERT_FALSE(page.isEmpty()) << r.LastError.toStdString();
  EXPECT_TRUE(dialogs.shown.isEmpty()) << "the shipped template lacks a file it names";
  TOquinViewFrame view;
  view.resize(480, 360);
  view.show();
  view.Navigate(page);
  const QString text = view.OquinWebBrowser->toPlainText();
  for (const char* expected : {"Title", "Caf\u00e9", "Artist", "Someone", "Album", "Disc", "Bitrate"})
    EXPECT_TRUE(text.contains(QString::fromUtf8(expected))) << expected << " in " << text.toStdString();
  EXPECT_TRUE(SaveScreenshot(&view, QStringLiteral("oquin_view")));
}

}  // namespace

namespace {

// Markup in a tag value stays text in the page; and a page that does hold a picture
// address on 127.0.0.1 (written by a template) is shown without fetching it.
TEST(OquinViewFrame, AnImageAddressInATagMakesNoRequest) {
  ScriptedDialogs dialogs;
  QTcpServer stub;
  ASSERT_TRUE(stub.listen(QHostAddress::LocalHost));
  OquinFixture f;
  const QString title = QStringLiteral("Cover <img src=\"http://127.0.0.1:%1/c.png\">").arg(stub.serverPort());
  TDocRender r(f.tagged(QStringLiteral("song"), title), QStringLiteral("ISO-8859-1"), f.plugins(), f.language(),
               f.work(), f.index());
  const QString rendered = r.Render(f.work(), QStringLiteral("vt2plk40"));
  ASSERT_FALSE(rendered.isEmpty()) << r.LastError.toStdString();
  EXPECT_FALSE(readFileBytes(rendered).contains("<img")) << readFileBytes(rendered).constData();
  EXPECT_TRUE(readFileBytes(rendered).contains("Cover &lt;img")) << readFileBytes(rendered).constData();
  const QString page = f.work() + QStringLiteral("with-image.html");
  writeFile(page, QStringLiteral("<html><body><img src=\"http://127.0.0.1:%1/c.png\"></body></html>")
                      .arg(stub.serverPort())
                      .toUtf8());
  TOquinViewFrame view;
  view.resize(300, 200);
  view.show();
  view.Navigate(page);
  view.grab();
  QCoreApplication::processEvents();
  EXPECT_FALSE(stub.waitForNewConnection(0)) << "the view fetched the tag's picture";
}

}  // namespace
