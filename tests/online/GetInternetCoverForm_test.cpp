// "Search For CD-Cover" driven headless by the names of its controls.
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>

#include "JobRunner.h"
#include "LookupSandbox.h"
#include "core/GeneralDataModule.h"
#include "core/ProgressFormUnitEx.h"
#include "online/GetInternetCoverBaseFormUnit.h"
#include "support/fake_main_form.h"
#include "support/file_bytes.h"
#include "support/scripted_dialogs.h"
#include "support/stub_http_server.h"
#include "support/event_wait.h"

namespace {

// Drives the cover search dialog as a user would: type artist and album, press Search, pick a row,
// press OK, then check labels, buttons, requests and saved files. CoverFixture ties the parts
// together, with a settings sandbox naming a small cover database whose addresses lead to a stub
// HTTP server. Searching finishes within the click, while a download needs the event loop, so
// those tests wait for the form to hide. MainFormWithProgress gives the form a main window that
// has a real general data module.
class MainFormWithProgress : public FakeMainForm {
 public:
  TGeneralDataModule General{this};
  TGeneralDataModule* GetGeneralDataModule() override { return &General; }
};

// Member order matters: the form takes a pointer to main, so main is built before it and destroyed
// after it.
struct CoverFixture {
  LookupSandbox sandbox;
  StubHttpServer server;
  ScriptedDialogs dialogs;
  MainFormWithProgress main;
  TGetInternetCoverBaseForm form{nullptr, &main};

  CoverFixture() {
    const QString base = server.base();
    // Three records of four lines each. The doubled line ends after the second and third front
    // addresses are empty back addresses, which keep the grouping by four intact.
    const QByteArray db = ("Nordic\r\nRain\r\n" + base + "/front.jpg\r\n" + base + "/back.jpg\r\n" +
                           "Nordic\r\nRhymes\r\n" + base + "/rhymes.jpg\r\n\r\n" +
                           "Nordic\r\nRain Live\r\n" + base + "/stall.jpg\r\n\r\n")
                              .toUtf8();
    const QString file = sandbox.Folder(QStringLiteral("db")) + QStringLiteral("/covers.txt");
    writeFile(file, db);
    // Points the preference at the file just written, because the search finds its database
    // through this setting.
    sandbox.Settings.WriteString(TRegVantor::RootKey() + QStringLiteral("\\Preferences\\Paths"),
                                 QStringLiteral("CoverDB"), file);
    // The two sides differ in picture type, so the extension of the saved file also shows which
    // side was fetched.
    server.page("/front.jpg", PictureBytes("JPG"), "image/jpeg");
    server.page("/back.jpg", PictureBytes("PNG"), "image/png");
    StubHttpServer::Response stall;
    // Keeps the download of Nordic Rain Live from finishing, so the cancel test has a running
    // transfer to stop.
    stall.stall = true;
    server.route("/stall.jpg", stall);
    form.show();
  }

  QStringList Rows() const {
    QStringList rows;
    for (int i = 0; i < form.ResultListBox->count(); ++i) rows << form.ResultListBox->item(i)->text();
    return rows;
  }
  // Goes through the real edits and button, and the rows and label can be read as soon as it
  // returns.
  void Search(const QString& artist, const QString& album) {
    form.ArtistEdit->setText(artist);
    form.AlbumEdit->setText(album);
    QTest::mouseClick(form.findChild<QPushButton*>(QStringLiteral("SearchButton")), Qt::LeftButton);
  }
  void Choose(int row) { form.ResultListBox->setCurrentRow(row); }
};

}  // namespace

TEST(GetInternetCoverForm, SearchListsExactThenPartialMatches) {
  CoverFixture f;
  f.Search(QStringLiteral("nordic"), QStringLiteral("rain"));
  EXPECT_EQ(f.form.MatchLabel->text(), QStringLiteral("Found Exact Matches"));
  EXPECT_EQ(f.Rows(), QStringList{QStringLiteral("Nordic Rain")});
  // OK stays disabled after a search until a row is chosen, even when there is a single match.
  EXPECT_FALSE(f.form.OKButton->isEnabled());
  f.Choose(0);
  EXPECT_TRUE(f.form.OKButton->isEnabled());

  f.Search(QStringLiteral("Nordic"), QStringLiteral("Rhymes"));
  EXPECT_EQ(f.form.MatchLabel->text(), QStringLiteral("Found Exact Matches"));
  // Nothing matches exactly here, but Nordik Rams codes to N632 (r 6, d 3, k 2), as do all three
  // records.
  f.Search(QStringLiteral("Nordik"), QStringLiteral("Rams"));
  EXPECT_EQ(f.form.MatchLabel->text(), QStringLiteral("Found Partial Matches"));
  // The codes have four characters, so a longer album of the same start resembles too.
  EXPECT_EQ(f.Rows(), (QStringList{QStringLiteral("Nordic Rain"), QStringLiteral("Nordic Rhymes"),
                                   QStringLiteral("Nordic Rain Live")}));

  // The l in Nordlys gives 4 where Nordic has 2 for its c, so N634 matches no record.
  f.Search(QStringLiteral("Nordlys"), QStringLiteral("Rainy"));
  EXPECT_EQ(f.form.MatchLabel->text(), QStringLiteral("No Matches Found"));
  EXPECT_TRUE(f.Rows().isEmpty());
}

TEST(GetInternetCoverForm, EmptyBackAddressKeepsTheDialogOpen) {
  CoverFixture f;
  // Side 1 is the back cover, the fourth line of a record, and that line is empty for Rhymes.
  f.form.CoverSide = 1;
  f.Search(QStringLiteral("Nordic"), QStringLiteral("Rhymes"));
  f.Choose(0);
  QTest::mouseClick(f.form.OKButton, Qt::LeftButton);
  // Lets the event loop run first, so that a request started late would still be caught by the
  // checks below.
  Settle(100);
  EXPECT_TRUE(f.form.isVisible());
  EXPECT_TRUE(f.form.CancelButton->isEnabled());
  EXPECT_FALSE(f.form.Busy());
  EXPECT_TRUE(f.server.requests.isEmpty());
}

TEST(GetInternetCoverForm, OkDownloadsTheChosenSideIntoTheTargetFolder) {
  CoverFixture f;
  const QString folder = f.sandbox.Folder(QStringLiteral("covers"));
  f.form.SetTargetFolder(folder);
  f.form.CoverSide = 1;
  f.Search(QStringLiteral("Nordic"), QStringLiteral("Rain"));
  f.Choose(0);
  QTest::mouseClick(f.form.OKButton, Qt::LeftButton);
  // Checked before the wait, while the download is under way: the dialog's own Cancel is off and
  // stopping goes through the progress form.
  EXPECT_FALSE(f.form.CancelButton->isEnabled());
  EXPECT_TRUE(QTest::qWaitFor([&] { return !f.form.isVisible(); }, kEventCeilingMs));
  EXPECT_EQ(f.form.result(), QDialog::Accepted);
  // Exactly one request is expected, so the front picture must not be fetched along with the back.
  EXPECT_EQ(f.server.targets(), QList<QByteArray>{"/back.jpg"});
  EXPECT_TRUE(f.form.PictureFile.startsWith(folder + u'/'));
  EXPECT_TRUE(f.form.PictureFile.endsWith(QStringLiteral(".png")));
  EXPECT_EQ(FilesIn(folder).size(), 1);
  EXPECT_EQ(ProgressFormEx, nullptr);
}

// No target folder is set here, so the picture has to land in the folder given to SetDLPicsPath.
TEST(GetInternetCoverForm, EmptyTargetFolderMeansTheDownloadedPicturesFolder) {
  CoverFixture f;
  const QString dlpics = f.sandbox.Folder(QStringLiteral("dlpics"));
  f.sandbox.Settings.SetDLPicsPath(dlpics);
  f.Search(QStringLiteral("Nordic"), QStringLiteral("Rain"));
  f.Choose(0);
  QTest::mouseClick(f.form.OKButton, Qt::LeftButton);
  EXPECT_TRUE(QTest::qWaitFor([&] { return !f.form.isVisible(); }, kEventCeilingMs));
  EXPECT_EQ(FilesIn(dlpics).size(), 1);
  EXPECT_TRUE(f.form.PictureFile.startsWith(dlpics));
}

TEST(GetInternetCoverForm, ProgressCancelAbortsTheDownload) {
  CoverFixture f;
  const QString folder = f.sandbox.Folder(QStringLiteral("covers"));
  f.form.SetTargetFolder(folder);
  f.Search(QStringLiteral("Nordic"), QStringLiteral("Rain Live"));
  ASSERT_EQ(f.Rows(), QStringList{QStringLiteral("Nordic Rain Live")});
  f.Choose(0);
  QTest::mouseClick(f.form.OKButton, Qt::LeftButton);
  // Cancelling makes sense only once the request has reached the server. These are ASSERTs because
  // the lines after them dereference ProgressFormEx.
  ASSERT_TRUE(QTest::qWaitFor([&] { return !f.server.requests.isEmpty(); }, kEventCeilingMs));
  ASSERT_NE(ProgressFormEx, nullptr);
  ASSERT_TRUE(ProgressFormEx->CancelButton->isVisible());
  QTest::mouseClick(ProgressFormEx->CancelButton, Qt::LeftButton);
  EXPECT_TRUE(QTest::qWaitFor([&] { return !f.form.isVisible(); }, kEventCeilingMs));
  EXPECT_FALSE(f.form.Busy());
  // A cancelled download leaves neither a file name in the form nor a partial file in the folder.
  EXPECT_TRUE(f.form.PictureFile.isEmpty());
  EXPECT_TRUE(FilesIn(folder).isEmpty());
  // Gives the event loop another turn before checking that the global progress form pointer is
  // null again.
  Settle();
  EXPECT_EQ(ProgressFormEx, nullptr);
}

TEST(GetInternetCoverForm, NoCoverDatabaseSaysSoAndCloses) {
  CoverFixture f;
  // Replaces the path the fixture stored after the form is already shown. The search still
  // notices, so the setting is read when Search is pressed and not when the dialog opens.
  f.sandbox.Settings.WriteString(TRegVantor::RootKey() + QStringLiteral("\\Preferences\\Paths"),
                                 QStringLiteral("CoverDB"), QString());
  f.Search(QStringLiteral("Nordic"), QStringLiteral("Rain"));
  EXPECT_EQ(f.dialogs.shown,
            QStringList{QStringLiteral("The cover database could not be found.\rOperation terminated.")});
  // The form closes itself once the message has been answered, without a click on Cancel.
  EXPECT_FALSE(f.form.isVisible());
}

// With the settings a fresh installation leaves, the cover search has a database to read:
// the empty one shipped beside the program, until the user names another in Preferences.
TEST(GetInternetCoverForm, AFreshInstallSearchesTheShippedCoverDatabase) {
  // Built by hand instead of with CoverFixture, which would store a database path of its own and
  // hide the default.
  LookupSandbox sandbox;
  ScriptedDialogs dialogs;
  MainFormWithProgress main;
  TGetInternetCoverBaseForm form{nullptr, &main};
  form.show();
  form.ArtistEdit->setText(QStringLiteral("Nordic"));
  form.AlbumEdit->setText(QStringLiteral("Rain"));
  QTest::mouseClick(form.findChild<QPushButton*>(QStringLiteral("SearchButton")), Qt::LeftButton);
  // No message means a database was found, and the label below shows that it was searched without
  // a hit.
  EXPECT_EQ(dialogs.shown, QStringList());
  EXPECT_TRUE(form.isVisible());
  EXPECT_EQ(form.MatchLabel->text(), QStringLiteral("No Matches Found"));
}
