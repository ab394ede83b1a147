// The album report dialog on a real library module (its covers come from tblPictures),
// driven through its controls' names; the page is read back, and its PDF form is checked
// with poppler's tools. The PDF's sheet on its own, and builds stopped by their step.
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QListWidget>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>
#include <algorithm>

#include "controls/KZRSpeedButton.h"
#include "core/KZRContainer.h"
#include "library/AlbumListReportBaseFormUnit.h"
#include "library/AlbumReportSheet.h"
#include "library/ReportFileUnit.h"
#include "core/library_fixture.h"
#include "support/picture_bytes.h"
#include "support/qstring_print.h"
#include "support/scripted_dialogs.h"
#include "support/file_bytes.h"

namespace {

// The pages are compared byte for byte, so the mix of "\r" and "\r\n" is part of what is expected.
// The UTF-8 byte order mark is not included here; the tests put it in front.
const QByteArray kHead =
    "<html><head><title>Vantor2 generated report</title><style type=\"text/css\">\rTD {\r"
    "  font-family: Verdana, Tahoma, Arial, Sans;\r  font-size: 8pt;\r  color: black;\r}\r"
    "</style></head><body bgcolor=\"white\">\r\n<table border=0>\r\n";

// Fixture with the dialog on a real module and two albums: one with a stored cover and characters
// that HTML must escape, one without a cover.
class AlbumReport : public LibraryDatabase {
 protected:
  void SetUp() override {
    LibraryDatabase::SetUp();
    module = Start();
    const qint64 volume = module->AddVolume(module->AddAudioFileLibrary("L"), "V", 0);
    module->Database().execute(
        "INSERT INTO tblPictures (Alias_ID, Album, artist, OriginalLocation, Picture) VALUES (?, ?, ?, ?, ?)",
        {volume, "A&B <1>", "Art", "/nowhere.jpg", PictureBytes("JPG", QSize(40, 30), Qt::blue)});
    // Read straight after the INSERT, before another one can change it; it is the id by which the
    // album finds its cover.
    const qint64 picture = module->Database().lastInsertId();
    form = TToolBaseForm::CreateTool<TAlbumListReportBaseForm>(nullptr, nullptr, module.get());
    // 3725 seconds are 1 hour, 2 minutes and 5 seconds, shown as 01:02:05 in the reports; 12 is
    // the number of tracks.
    form->AddAlbum(picture, "A&B <1>", 3725, 0, 12, "Art");
    // The id -1 stands for no cover. One track checks the singular "1 Track", and the quotes check
    // the escaping.
    form->AddAlbum(-1, "Plain", 65, 0, 1, "\"Q\"");
    form->FillItemList();
  }

  // Types the destination and presses the write button. An empty name is passed on as it is, since
  // filePath would make a path of it. True means only that the file exists, so when a file is
  // written again the caller has to look at its effects.
  bool Write(const QString& name) {
    form->DestinationDirectoryEdit->setText(name.isEmpty() ? name : dir.filePath(name));
    form->Button1->click();
    return !name.isEmpty() && QFile::exists(dir.filePath(name));
  }

  // Members are destroyed in reverse order, so the form goes before the module it was given as a
  // plain pointer.
  std::unique_ptr<TVantorDataModule> module;
  std::unique_ptr<TAlbumListReportBaseForm> form;
  QTemporaryDir dir;
  ScriptedDialogs dialogs;
};

TEST_F(AlbumReport, ListShowsEveryAlbumTicked) {
  ASSERT_EQ(form->ItemsCheckListBox->count(), 2);
  EXPECT_EQ(form->ItemsCheckListBox->item(0)->text(), "Art A&B <1>");
  EXPECT_EQ(form->ItemsCheckListBox->item(1)->checkState(), Qt::Checked);
  EXPECT_EQ(TAlbumListReportBaseForm::Instance, form.get());
  // Instance follows the life of the form: it has to be null once the form is gone, or it would
  // point to a destroyed dialog.
  form.reset();
  EXPECT_EQ(TAlbumListReportBaseForm::Instance, nullptr);
}

TEST_F(AlbumReport, NoneTickedWritesTheFrameAndAnEmptyPictureFolder) {
  form->NoneKZRSpeedButton->Click();
  ASSERT_TRUE(Write("none.html"));
  // With no album ticked nothing stands between the head and the closing tags.
  EXPECT_EQ(readFileBytes(dir.filePath("none.html")), "\xEF\xBB\xBF" + kHead + "</body></html>\r\n");
  const QDir pictures(dir.filePath("none Images"));
  ASSERT_TRUE(pictures.exists());
  EXPECT_TRUE(pictures.isEmpty());
}

TEST_F(AlbumReport, TickedAlbumsShowEscapedNamesTheirCoverAndLength) {
  // Unticking everything first makes the second click matter, as the albums start out ticked.
  form->NoneKZRSpeedButton->Click();
  form->AllKZRSpeedButton->Click();
  ASSERT_TRUE(Write("albums.html"));
  const QStringList covers = QDir(dir.filePath("albums Images")).entryList(QDir::Files);
  ASSERT_EQ(covers.size(), 1);
  // The cover's file name is a fresh identifier in braces and not the album's name, which is why
  // the second write below adds a file instead of replacing the first.
  EXPECT_TRUE(QRegularExpression("^\\{[0-9a-f-]{36}\\}\\.jpg$").match(covers[0]).hasMatch()) << covers[0].toStdString();
  const QString cover = dir.filePath("albums Images/" + covers[0]);
  // The name has to be read back from the folder, as it differs from run to run. The page holds
  // the full path of the cover, and the album without one gets "&nbsp;" in its cell.
  const QByteArray expected = "\xEF\xBB\xBF" + kHead +
                              "<tr><td colspan=2 bgcolor=\"silver\" height=\"1px\"></td></tr>\r\n<tr><td>\r\n"
                              "<img src=\"" + cover.toHtmlEscaped().toUtf8() + "\">\r\n</td><td>\r\n"
                              "<b>A&amp;B &lt;1&gt; - Art</b><br>\r12 Tracks<br>Album Length: 01:02:05<br>\r\n"
                              "</td></tr>\r\n"
                              "<tr><td colspan=2 bgcolor=\"silver\" height=\"1px\"></td></tr>\r\n<tr><td>\r\n"
                              "&nbsp;\r\n</td><td>\r\n"
                              "<b>Plain - &quot;Q&quot;</b><br>\r1 Track<br>Album Length: 00:01:05<br>\r\n"
                              "</td></tr>\r\n</body></html>\r\n";
  EXPECT_EQ(readFileBytes(dir.filePath("albums.html")), expected);
  // Writing again adds new covers beside the old ones.
  ASSERT_TRUE(Write("albums.html"));
  EXPECT_EQ(QDir(dir.filePath("albums Images")).entryList(QDir::Files).size(), 2);
}

TEST_F(AlbumReport, PdfCarriesTheTextAndTheCover) {
  ASSERT_TRUE(Write("albums.pdf"));
  const QString pdf = dir.filePath("albums.pdf");
  // The "-" sends the text to standard output, where it can be searched without another file in
  // the folder that is listed below.
  const PeerResult text = runProgram("/usr/bin/pdftotext", {pdf, "-"});
  ASSERT_TRUE(text.ran && text.exitCode == 0) << "pdftotext (poppler-utils) is needed";
  for (const char* value : {"A&B <1> - Art", "12 Tracks", "Album Length: 01:02:05", "Plain - \"Q\""})
    EXPECT_TRUE(text.out.contains(value)) << value << "\n" << text.out.toStdString();
  const PeerResult images = runProgram("/usr/bin/pdfimages", {"-list", pdf});
  ASSERT_TRUE(images.ran && images.exitCode == 0) << "pdfimages (poppler-utils) is needed";
  const QStringList rows = images.out.split('\n', Qt::SkipEmptyParts).mid(2);  // after the two heading lines
  // Only one of the two albums has a cover, so a second image would be a surplus one.
  ASSERT_EQ(rows.size(), 1) << images.out.toStdString();
  EXPECT_TRUE(rows[0].contains(QRegularExpression("\\b40\\s+30\\b"))) << rows[0].toStdString();  // the cover's width and height
  // The cover is inside the PDF; nothing is left beside it.
  EXPECT_EQ(QDir(dir.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden),
            QStringList{"albums.pdf"});
}

// Enter in the dialog writes the report (it does not leave without writing), and the
// destination chooser offers the PDF form beside HTML.
TEST_F(AlbumReport, EnterWritesTheReportAndTheChooserOffersPdf) {
  form->show();
  form->DestinationDirectoryEdit->setText(dir.filePath("enter.html"));
  form->DestinationDirectoryEdit->setFocus();
  QTest::keyClick(form->DestinationDirectoryEdit, Qt::Key_Return);
  EXPECT_TRUE(QFile::exists(dir.filePath("enter.html")));
  EXPECT_TRUE(form->isVisible()) << "Exit is the way out";

  // The answer must be in place before the click, as the scripted dialog takes it when the chooser
  // opens.
  dialogs.saveNames = {dir.filePath("chosen.pdf")};
  form->EditKZRSpeedButton->Click();
  ASSERT_EQ(dialogs.saveRequests.size(), 1u);
  EXPECT_TRUE(dialogs.saveRequests[0].filter.contains("PDF Files (*.pdf)|*.pdf")) << dialogs.saveRequests[0].filter.toStdString();
  EXPECT_EQ(form->DestinationDirectoryEdit->text(), dir.filePath("chosen.pdf"));
}

TEST_F(AlbumReport, EmptyDestinationIsRefusedAndTheFolderFollowsTheName) {
  // Write returns false for an empty name in any case; the message below is what shows the
  // refusal.
  EXPECT_FALSE(Write(""));
  EXPECT_EQ(dialogs.shown, QStringList{"No destination file name was given."});
  // The paths need not exist, since only the text of the name is worked on. The case of ".HTML" is
  // ignored, and other endings stay in the folder's name.
  const std::pair<const char*, const char*> cases[] = {
      {"/out/albums.html", "/out/albums Images/"},
      {"/out/albums.HTML", "/out/albums Images/"},
      {"/out/albums.htm", "/out/albums.htm Images/"},  // only ".html" is cut
      {"/out/list", "/out/list Images/"},
  };
  for (const auto& [file, folder] : cases) EXPECT_EQ(AlbumReportPictureFolder(file), folder) << file;
}

// The PDF's sheet holds the ticked albums in order with the page's texts, unescaped, and
// each cover at its own size; a stored cover that does not decode counts as none.
TEST(AlbumReportSheet, HoldsTheTickedAlbumsWithThePagesTextsAndTheirCovers) {
  const QByteArray cover = PictureBytes("JPG", QSize(40, 30), Qt::blue);
  // The order differs from AddAlbum: here the tracks (12) come before the seconds (3725), and the
  // last value is the tick. The four items are one with a good cover, one unticked, one with a
  // broken cover and one without.
  QList<TAlbumReportItem> items{{1, "A&B <1>", "Art", 12, 0, 3725, true},
                                {2, "Hidden", "X", 1, 0, 1, false},
                                {3, "Broken", "Y", 2, 0, 65, true},
                                {-1, "Plain", "\"Q\"", 1, 0, 65, true}};
  QList<qint64> asked;
  TAlbumReportSheet sheet(items, [&](qint64 id) {
    asked << id;
    return id == 1 ? cover : QByteArray("not a picture");
  });
  // Rows count the ticked albums only: "Hidden" drops out, so row 1 is "Broken" and row 2 is
  // "Plain".
  ASSERT_EQ(sheet.RowCount(), 3);
  ASSERT_TRUE(sheet.Layout(nullptr));
  // Covers are asked for once each, in order, and neither for the unticked album 2 nor for the id
  // -1.
  EXPECT_EQ(asked, (QList<qint64>{1, 3}));
  const TAlbumReportTexts first = sheet.Texts(0);
  EXPECT_EQ((QStringList{first.Title, first.Tracks, first.Length}),
            (QStringList{"A&B <1> - Art", "12 Tracks", "Album Length: 01:02:05"}));
  EXPECT_EQ(sheet.Texts(1).Title, "Broken - Y");
  EXPECT_EQ(sheet.Texts(2).Tracks, "1 Track");
  EXPECT_EQ(sheet.CoverSize(0), QSizeF(40, 30));
  EXPECT_TRUE(sheet.CoverSize(1).isEmpty());
  EXPECT_TRUE(sheet.CoverSize(2).isEmpty());
}

// A PDF of many albums runs over several pages, and every album stands whole on one of them
// with its three lines.
TEST(AlbumReportSheet, APdfOfManyAlbumsKeepsEachAlbumOnOnePage) {
  const QByteArray cover = PictureBytes("JPG", QSize(64, 64), Qt::darkGreen);
  QList<TAlbumReportItem> items;
  // Every third album has no cover: 40 of the 120, which leaves 80 with one. The lengths run from
  // 600 to 719 seconds, so each album's text is its own.
  for (int i = 0; i < 120; ++i)
    items.append({i % 3 == 0 ? -1 : qint64(i), QStringLiteral("Album %1").arg(i, 3, 10, QChar('0')), "Band", 10, 0,
                  600 + i, true});
  TAlbumReportSheet sheet(items, [&](qint64) { return cover; });
  QString error;
  QList<int> steps;
  // The comma expression notes the step and then returns true, which lets the build go on.
  const QByteArray pdf = sheet.Pdf("albums", [&](int done, int) { return steps << done, true; }, &error);
  ASSERT_FALSE(pdf.isEmpty()) << error.toStdString();
  EXPECT_GT(steps.size(), 2) << "the build reports its progress as it goes";
  EXPECT_EQ(steps.last(), 120);
  QTemporaryDir dir;
  writeFile(dir.filePath("albums.pdf"), pdf);
  const PeerResult text = runProgram("/usr/bin/pdftotext", {dir.filePath("albums.pdf"), "-"});
  ASSERT_TRUE(text.ran && text.exitCode == 0) << "pdftotext (poppler-utils) is needed";
  // pdftotext puts a form feed after each page, so the parts are the pages.
  const QStringList pages = text.out.split('\f', Qt::SkipEmptyParts);
  ASSERT_GT(pages.size(), 2);
  for (int i = 0; i < 120; ++i) {
    const QString title = QStringLiteral("Album %1 - Band").arg(i, 3, 10, QChar('0'));
    const auto page = std::find_if(pages.begin(), pages.end(), [&](const QString& p) { return p.contains(title); });
    ASSERT_NE(page, pages.end()) << title.toStdString();
    // The three lines are looked for as one text inside a single page, so an album split by a page
    // break would not be found.
    EXPECT_TRUE(page->contains(QStringLiteral("%1 - Band\n10 Tracks\nAlbum Length: %2")
                                   .arg(QStringLiteral("Album %1").arg(i, 3, 10, QChar('0')),
                                        TKZRContainer::SecondsToText(600 + i, true))))
        << title.toStdString();
  }
  const PeerResult images = runProgram("/usr/bin/pdfimages", {"-list", dir.filePath("albums.pdf")});
  ASSERT_TRUE(images.ran && images.exitCode == 0) << "pdfimages (poppler-utils) is needed";
  // Two heading lines are taken off; 120 albums less the 40 without a cover leave 80.
  EXPECT_EQ(images.out.split('\n', Qt::SkipEmptyParts).size() - 2, 80) << "one cover per album that has one";
}

// A build stopped by its step leaves nothing of itself: no report, no covers (the covers of
// an earlier page stay), no folder it made; the earlier file is as it was.
TEST_F(AlbumReport, AStoppedBuildLeavesTheEarlierFileAndNothingOfItself) {
  const qint64 picture = form->Items()[0].PictureID;
  QList<TAlbumReportItem> items;
  for (int i = 0; i < 40; ++i) items.append({picture, QStringLiteral("Album %1").arg(i), "Art", 1, 0, 60, true});
  int exported = 0;
  TAlbumPictures pictures = form->Pictures;
  // The counting wrapper calls the form's own Export and not the copy it is stored in, which would
  // call itself without end.
  pictures.Export = [&](qint64 id, const QString& folder) { return ++exported, form->Pictures.Export(id, folder); };
  for (const char* name : {"albums.html", "albums.pdf", "kept.html"}) {
    SCOPED_TRACE(name);
    const QString file = dir.filePath(name);
    writeFile(file, "an earlier report");
    const QString folder = AlbumReportPictureFolder(file);
    // Only "kept.html" starts with a picture folder, so the loop covers both a folder that the
    // build makes and one that was there before.
    const bool earlierCovers = QString(name) == "kept.html";
    if (earlierCovers) {
      ASSERT_TRUE(QDir().mkpath(folder));
      writeFile(folder + "old.jpg", "an earlier cover");
    }
    int steps = 0;
    exported = 0;
    QString error;
    // The step function returns false as soon as any album is done, which stops the build at its
    // first report.
    EXPECT_FALSE(WriteAlbumReport(file, items, pictures, [&](int done, int) { return ++steps, done == 0; }, &error));
    EXPECT_EQ(steps, 1);
    // Each item has a picture, so the exports equal the albums handled before the stop: one full
    // step for a page.
    EXPECT_EQ(exported, IsPdfReportName(file) ? 0 : kAlbumsPerStep) << "a PDF exports no covers";
    // A stop asked for by the caller is no failure: the function returns false but leaves the
    // error text empty.
    EXPECT_TRUE(error.isEmpty()) << error.toStdString();
    EXPECT_EQ(readFileBytes(file), "an earlier report");
    if (earlierCovers)
      EXPECT_EQ(QDir(folder).entryList(QDir::Files), QStringList{"old.jpg"});
    else
      EXPECT_FALSE(QFileInfo::exists(folder));
  }
  // Hidden entries are listed too, so a temporary file left behind under a dotted name would also
  // be noticed.
  EXPECT_EQ(QDir(dir.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden),
            (QStringList{"albums.html", "albums.pdf", "kept Images", "kept.html"}));
}

}  // namespace
