/*
 * Takes the basic report from its tree of files to text lines, an HTML page, a sheet and a PDF,
 * and compares the results with exact expected values. Files enter through AddFile, or from a list
 * through LoadFromContainer, and are grouped by library, volume and folder. BuildRows then picks
 * which of those levels become rows, and WriteText, WriteHTML or Sheet turns the rows into output
 * for the columns passed in, so BuildRows has to run first. The tests hand Sheet the same mode
 * they gave BuildRows. GoogleTest makes a new fixture for each test, so report and lines start out
 * empty.
 */
#include <QDir>
#include <QFile>
#include <QImage>
#include <QLocale>
#include <QTemporaryDir>
#include <QTreeView>
#include <gtest/gtest.h>

#include "core/list_fixture.h"
#include "library/KZRReportUnit.h"
#include "library/ReportFileUnit.h"
#include "support/pdf_page.h"
#include "support/peer_process.h"
#include "support/qstring_print.h"
#include "support/file_bytes.h"

namespace {

// The value is 2500 times 1048576, and the tests expect it to read 2.50 GB, so a GB counts as 1000
// MB of 1048576 bytes. Dividing by 1024 three times would give 2.44 instead.
constexpr qint64 kTwoAndAHalfGB = 2621440000;  // beyond 32 bits once two are added

// BPM is passed as text because a tag may hold something that is no number, which the averages
// have to cope with.
TListFileItem file(const QString& name, qint64 size, int length, int bitrate, const QString& artist,
                   const QString& bpm) {
  TListFileItem f;
  f.Name = name;
  f.Size = size;
  f.Length = length;
  f.Bitrate = bitrate;
  f.Tags[rtArtist] = artist;
  f.Tags[rtBPM] = bpm;
  return f;
}

// One library, one volume, one folder, two files of 2.5 GB each.
void fill(TKZRBasicReport& report, const QString& secondArtist = QStringLiteral("Bo")) {
  // The two lengths add up to 65 + 3725 = 3790 seconds, shown as 01:03:10 in group rows, and the
  // bitrates average (128 + 192) / 2 = 160.00. The second BPM, "x", is deliberately not a number.
  report.AddFile("L", "V", "/m/", file("a.mp3", kTwoAndAHalfGB, 65, 128, "Ann", "120"));
  report.AddFile("L", "V", "/m/", file("long-name.mp3", kTwoAndAHalfGB, 3725, 192, secondArtist, "x"));
}

class BasicReportTest : public ::testing::Test {
 protected:
  // Number texts such as "5.00 GB" are compared literally, so the default locale is fixed to C to
  // keep the machine's regional settings from changing the decimal point.
  void SetUp() override { QLocale::setDefault(QLocale::c()); }
  TKZRBasicReport report;
  QStringList lines;
};

// Group rows show lengths as hours, minutes and seconds, file rows as minutes and seconds only:
// 3725 seconds is 62:05. The BPM "x" counts as 0 but still as a file, giving (120 + 0) / 2 =
// 60.00, while the file's own row keeps the "x". The underline has a blank wherever the other
// lines have the separator.
TEST_F(BasicReportTest, TextLinesAreAlignedUnderlinedAndSummed) {
  fill(report);
  report.BuildRows(true, true, true, true, TKZRBasicReport::mdText, false, false, true);
  report.SetSeparator("|");
  // The last entry is not ticked, so every line ends with a separator.
  report.WriteText(lines, {{"Number Of Files", true}, {"Size", true}, {"Length", true}, {"Artist", true},
                           {"BPM", true}, {"Title", false}});
  const QStringList expected{
      "Name               |     Files|      Size|  HH:MM:SS|Artist|BPM     |",
      "------------------- ---------- ---------- ---------- ------ -------- ",
      "L                  |         2|   5.00 GB|  01:03:10|      |60.00   |",
      "  V                |         2|   5.00 GB|  01:03:10|      |60.00   |",
      "    /m/            |         2|   5.00 GB|  01:03:10|      |60.00   |",
      "      a.mp3        |          |   2.50 GB|     01:05|Ann   |120     |",
      "      long-name.mp3|          |   2.50 GB|     62:05|Bo    |x       |",
  };
  EXPECT_EQ(lines, expected);
}

// The name column is as wide as its longest indented name, 2 + 13 = 15, and Artist grows to the 20
// characters of the longer value. Bitrate is right-aligned in 10 places, so 192 follows the artist
// after one separating blank and seven of padding.
TEST_F(BasicReportTest, TextWithoutSeparatorOrHeadersAndWithOnlyFiles) {
  fill(report, "A much longer artist");
  // Files of one folder without the folder rows: indented by one unit; an empty separator
  // is one blank; the last entry is ticked, so no line ends with a separator.
  report.BuildRows(false, false, false, true, TKZRBasicReport::mdText, false, false, false);
  report.WriteText(lines, {{"Artist", true}, {"Bitrate", true}});
  EXPECT_EQ(lines, (QStringList{"  a.mp3         Ann                         128",
                                "  long-name.mp3 A much longer artist        192"}));
}

// The last three BuildRows flags are Exclude, the table border and the headers. Exclude drops the
// name cell from header and file rows alike, and the unticked Track column gets no cell at all.
TEST_F(BasicReportTest, HtmlWithExcludeAndHeadersEscapesEveryValue) {
  fill(report, "<script>alert(1)</script>");
  report.BuildRows(false, false, false, true, TKZRBasicReport::mdHTML, true, true, true);
  report.WriteHTML(lines, {{"Artist", true}, {"Bitrate", true}, {"Track", false}});
  // The page has 14 lines up to and including the body tag, then the table tag, three lines for
  // the header row, three for each of the two files, and three closing tags.
  ASSERT_EQ(lines.size(), 14 + 1 + 3 + 6 + 3);
  EXPECT_EQ(lines[0], "<html>");
  EXPECT_EQ(lines[2], "<title>Vantor2 Generated List</title>");
  EXPECT_EQ(lines[13], "<body>");
  EXPECT_EQ(lines.mid(14),
            (QStringList{"<table border=1>", "<TR>",
                         "<TD><span class=\"title\">Artist</span></TD>"
                         "<TD align=\"right\"><span class=\"title\">Bitrate</span></TD>",
                         "</TR>", "<TR bgcolor=\"#FEFEFE\">",
                         "<TD NOWRAP>Ann</TD><TD align=\"right\" NOWRAP>128</TD>", "</TR>",
                         "<TR bgcolor=\"#FEFEFE\">",
                         "<TD NOWRAP>&lt;script&gt;alert(1)&lt;/script&gt;</TD><TD align=\"right\" NOWRAP>192</TD>",
                         "</TR>", "</table>", "</body>", "</html>"}));
}

// A colour may be given with or without its leading #, and the page writes exactly one. With only
// library and file rows shown, a file is one level deep and gets two non-breaking spaces; hidden
// levels add no indent. An empty cell is filled with a non-breaking space.
TEST_F(BasicReportTest, HtmlGroupRowsCarryAveragesColoursAndIndentedNames) {
  report.AddFile("R&B", "V", "/m/", file("a&b.mp3", 1048576, 60, 128, "", "100"));
  report.AddFile("R&B", "V", "/m/", file("c.mp3", 1048576, 60, 192, "", "101"));
  report.SetLibraryColor("AABBCC");
  report.SetFileColor("#010203");
  report.BuildRows(true, false, false, true, TKZRBasicReport::mdHTML, false, false, false);
  report.WriteHTML(lines, {{"Bitrate", true}, {"BPM", true}, {"Genre", true}});
  EXPECT_EQ(lines[14], "<table>");
  // There is no header row, so the library row starts right after the table tag; six lines cover
  // it and the first file.
  EXPECT_EQ(lines.mid(15, 6),
            (QStringList{"<TR bgcolor=\"#AABBCC\">",
                         "<TD NOWRAP>R&amp;B</TD><TD align=\"right\" NOWRAP>160.00</TD><TD NOWRAP>100.50</TD>"
                         "<TD NOWRAP>&nbsp;</TD>",
                         "</TR>", "<TR bgcolor=\"#010203\">",
                         "<TD NOWRAP>&nbsp;&nbsp;a&amp;b.mp3</TD><TD align=\"right\" NOWRAP>128</TD>"
                         "<TD NOWRAP>100</TD><TD NOWRAP>&nbsp;</TD>",
                         "</TR>"}));
}

// The stored integer holds blue, green and red from high to low byte, so the bytes are swapped:
// 0x123456 has red 0x56, green 0x34 and blue 0x12, giving "563412".
TEST_F(BasicReportTest, StoredColoursBecomeSixHexDigitsRedFirst) {
  const std::pair<int, const char*> cases[] = {
      {11184810, "AAAAAA"}, {16711422, "FEFEFE"}, {0x0000FF, "FF0000"}, {0xFF0000, "0000FF"},
      {0x123456, "563412"}, {0, "000000"},        {0x7F0000FF, "FF0000"}};  // high byte ignored
  for (const auto& [stored, html] : cases) EXPECT_EQ(TKZRBasicReport::BGRToHTMLColor(stored), html) << stored;
}

// Library and volume stay unset in the list entries, yet the tree still needs both levels to reach
// the folders, so one nameless item stands for each.
TEST_F(BasicReportTest, ListWithoutLibrariesGivesOneEmptyLibraryAndVolume) {
  XdgSandbox sandbox;
  TestList list(nullptr, nullptr, TKZRContainer::ExplorerViewKey(), false, false);
  list.Add([](TKZRNodeData& d) { d.Path = "/b/"; d.FileName = "z.mp3"; d.TagKinds = 3; d.Rating = 4; d.RecordingYear = 1999; });
  list.Add([](TKZRNodeData& d) { d.Path = "/a/"; d.FileName = "y.mp3"; d.Artist = "first"; });
  list.Add([](TKZRNodeData& d) { d.Path = "/a/"; d.FileName = "y.mp3"; d.Artist = "second"; });
  report.LoadFromContainer(list);
  const TListCollectionItems& tree = report.Tree();
  ASSERT_EQ(tree.Items.size(), 1u);
  EXPECT_EQ(tree.Items[0].Name, "");
  ASSERT_EQ(tree.Items[0].Items.size(), 1u);
  const auto& folders = tree.Items[0].Items[0].Items;
  ASSERT_EQ(folders.size(), 2u);
  // The test does not rely on the order of the folders in the tree, so each is looked up by name.
  const TListPathItem& a = folders[0].Name == "/a/" ? folders[0] : folders[1];
  const TListPathItem& b = folders[0].Name == "/b/" ? folders[0] : folders[1];
  ASSERT_EQ(a.Items.size(), 1u);  // a repeated name keeps its first values
  EXPECT_EQ(a.Items[0].Tags[rtArtist], "first");
  EXPECT_EQ(b.Items[0].Tags[rtTags], "ID3v1, ID3v2");
  EXPECT_EQ(b.Items[0].Tags[rtRating], "4");
  EXPECT_EQ(b.Items[0].Tags[rtRecYear], "1999");
}

// Saving ends each line with CR LF and does no escaping, so "<b>" reaches the HTML file unchanged;
// escaping is the job of WriteHTML.
TEST_F(BasicReportTest, FilesAreUtf8HtmlWithAMarkAndEmptyNamesAreRefused) {
  QTemporaryDir dir;
  const QStringList reportLines{"Größe", "<b>"};
  const struct {
    const char* name;
    TReportFormat format;
    // The literals below are split before the "e" because a hex escape takes in all hex digits
    // that follow, and "\x9Fe" would be read as one oversized character.
    QByteArray bytes;
  } cases[] = {{"r.txt", TReportFormat::Text, "Gr\xC3\xB6\xC3\x9F" "e\r\n<b>\r\n"},
               {"r.html", TReportFormat::HTML, "\xEF\xBB\xBFGr\xC3\xB6\xC3\x9F" "e\r\n<b>\r\n"}};
  for (const auto& c : cases) {
    ASSERT_TRUE(SaveReportLines(dir.filePath(c.name), reportLines, c.format)) << c.name;
    EXPECT_EQ(readFileBytes(dir.filePath(c.name)), c.bytes) << c.name;
  }
  QString error;
  EXPECT_FALSE(SaveReportLines("", reportLines, TReportFormat::Text, &error));
  EXPECT_FALSE(error.isEmpty());
}

TEST_F(BasicReportTest, PdfShowsTheValuesAndRenders) {
  fill(report, "<script>x</script>");
  report.BuildRows(true, true, true, true, TKZRBasicReport::mdHTML, false, true, true);
  QTemporaryDir dir;
  const QString pdf = dir.filePath("report.pdf");
  QString error;
  // The sheet is a temporary that lives until the whole expression ends, so it is still there
  // while the PDF is written.
  ASSERT_TRUE(SaveReportPdf(pdf, *report.Sheet({{"Size", true}, {"Bitrate", true}, {"Artist", true}}, TKZRBasicReport::mdHTML),
                            {}, &error))
      << error.toStdString();
  const PeerResult text = runProgram("/usr/bin/pdftotext", {"-layout", pdf, "-"});
  ASSERT_TRUE(text.ran && text.exitCode == 0) << "pdftotext (poppler-utils) is needed: " << text.err.toStdString();
  // "160.00" is the averaged bitrate of a group row, and the script text must appear as typed,
  // since a PDF needs no HTML escaping.
  for (const char* value : {"5.00 GB", "2.50 GB", "160.00", "long-name.mp3", "<script>x</script>"})
    EXPECT_TRUE(text.out.contains(value)) << value << "\n" << text.out.toStdString();
  const QImage page = RenderFirstPdfPage(pdf, dir.path(), 30);
  ASSERT_FALSE(page.isNull());
  // The library row's grey background is on the page.
  bool grey = false;
  for (int y = 0; y < page.height() && !grey; ++y)
    for (int x = 0; x < page.width() && !grey; ++x) grey = page.pixelColor(x, y) == QColor(0xAA, 0xAA, 0xAA);
  EXPECT_TRUE(grey);
}

// The report's sheet (its PDF and its preview) is the HTML report's table: the headers (no
// Name column with Exclude), the right-aligned numbers, the rows' colours and names indented
// as the page indents them, the values unescaped; in text mode its lines. Printed, poppler
// reads its values and the library row's grey is on the page.
TEST_F(BasicReportTest, TheSheetIsTheReportAsItsPageShowsIt) {
  fill(report, "<b>Bo</b>");
  const QList<TReportColumn> columns{{"Size", true}, {"Genre", false}, {"Bitrate", true}, {"Artist", true}};
  report.BuildRows(true, true, true, true, TKZRBasicReport::mdHTML, false, true, true);
  const std::unique_ptr<TReportSheet> sheet = report.Sheet(columns, TKZRBasicReport::mdHTML);
  ASSERT_EQ(sheet->ColumnCount(), 4);
  EXPECT_TRUE(sheet->ShowsHeaders());
  EXPECT_EQ((QStringList{sheet->Header(0), sheet->Header(1), sheet->Header(2), sheet->Header(3)}),
            (QStringList{"Name", "Size", "Bitrate", "Artist"}));
  ASSERT_EQ(sheet->RowCount(), 5);
  // Names are indented with U+00A0, the character the page writes as an entity; an ordinary blank
  // would not compare equal.
  const QString nbsp(1, QChar::Nbsp);
  // The empty artist of a group row stays an empty string here, whereas the HTML page puts a
  // non-breaking space in such a cell.
  EXPECT_EQ(sheet->Row(0).Cells, (QStringList{"L", "5.00 GB", "160.00", ""}));
  EXPECT_EQ(sheet->Row(0).Background, QColor("#AAAAAA"));
  EXPECT_EQ(sheet->Row(2).Cells.value(0), nbsp.repeated(4) + "/m/");
  EXPECT_EQ(sheet->Row(4).Cells, (QStringList{nbsp.repeated(6) + "long-name.mp3", "2.50 GB", "192", "<b>Bo</b>"}));
  EXPECT_EQ(sheet->Row(4).Background, QColor("#FEFEFE"));

  QTemporaryDir dir;
  QString error;
  // Pdf returns the document as bytes, and an empty result means failure with the reason in error.
  // The test writes the bytes to disk because poppler reads a file.
  const QByteArray pdf = sheet->Pdf("report", {}, &error);
  ASSERT_FALSE(pdf.isEmpty()) << error.toStdString();
  writeFile(dir.filePath("report.pdf"), pdf);
  const PeerResult text = runProgram("/usr/bin/pdftotext", {"-layout", dir.filePath("report.pdf"), "-"});
  ASSERT_TRUE(text.ran && text.exitCode == 0) << "pdftotext (poppler-utils) is needed: " << text.err.toStdString();
  for (const char* value : {"Bitrate", "5.00 GB", "160.00", "long-name.mp3", "<b>Bo</b>"})
    EXPECT_TRUE(text.out.contains(value)) << value << "\n" << text.out.toStdString();
  const QImage page = RenderFirstPdfPage(dir.filePath("report.pdf"), dir.path(), 30);
  ASSERT_FALSE(page.isNull());
  bool grey = false;
  for (int y = 0; y < page.height() && !grey; ++y)
    for (int x = 0; x < page.width() && !grey; ++x) grey = page.pixelColor(x, y) == QColor(0xAA, 0xAA, 0xAA);
  EXPECT_TRUE(grey);

  // The same tree can be built again with other choices, and the new rows replace the old ones:
  // row 0 is now Ann's file, no longer the library.
  report.BuildRows(false, false, false, true, TKZRBasicReport::mdHTML, true, false, false);
  const std::unique_ptr<TReportSheet> files = report.Sheet(columns, TKZRBasicReport::mdHTML);
  EXPECT_EQ(files->ColumnCount(), 3) << "Exclude leaves the Name column out";
  EXPECT_FALSE(files->ShowsHeaders());
  EXPECT_EQ(files->Row(0).Cells, (QStringList{"2.50 GB", "128", "Ann"}));

  report.BuildRows(true, true, true, true, TKZRBasicReport::mdText, false, false, true);
  report.WriteText(lines, columns);
  const std::unique_ptr<TReportSheet> textSheet = report.Sheet(columns, TKZRBasicReport::mdText);
  // In text mode the header and its underline are rows of the sheet too, so the five report rows
  // give seven lines.
  ASSERT_EQ(textSheet->RowCount(), lines.size());
  EXPECT_EQ(textSheet->ColumnCount(), 1);
  for (int i = 0; i < textSheet->RowCount(); ++i) EXPECT_EQ(textSheet->Row(i).Cells, QStringList{lines[i]});
}

}  // namespace
