// The basic report window driven through its controls' names: the settings it shows and
// keeps, which options it enables, and the files it writes from a list.
#include <QCheckBox>
#include <QFile>
#include <QFileInfo>
#include <QApplication>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QScrollBar>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include "controls/KZRHTMLColorEdit.h"
#include "controls/KZRSpeedButton.h"
#include "core/settings_fixture.h"
#include "core/list_fixture.h"
#include "library/BasicReportBaseFormUnit.h"
#include "library/ReportPreviewForm.h"
#include "library/ReportSheetView.h"
#include "support/peer_process.h"
#include "support/qstring_print.h"
#include "support/file_bytes.h"
#include "support/screenshot.h"

namespace {

constexpr int kFolderExplorer = 0, kDatabaseExplorer = 2;

class BasicReportForm : public SettingsTree {
 protected:
  TBasicReportBaseForm& Open(int viewKind) {
    form = std::make_unique<TBasicReportBaseForm>(nullptr, viewKind, &list, &settings);
    form->CacheFolder = dir.path() + "/";
    form->show();
    return *form;
  }
  // The form opened for a view kind, previewing in text or HTML with no desktop program to
  // open the file: the program's own preview window, or nullptr.
  TReportPreviewForm* PreviewHere(int viewKind, bool html) {
    TBasicReportBaseForm& f = Open(viewKind);
    (html ? f.HTMLRadioButton : f.TextRadioButton)->click();
    f.OpenFile = [](const QString&) { return false; };
    f.PreviewButton->click();
    for (QWidget* w : QApplication::topLevelWidgets())
      if (w->objectName() == "ReportPreviewForm" && w->isVisible()) return qobject_cast<TReportPreviewForm*>(w);
    return nullptr;
  }
  QStringList Ticked() const {
    QStringList out;
    for (const TReportColumn& c : form->Columns())
      if (c.Ticked) out << c.Caption;
    return out;
  }

  TRegVantor settings;
  TestList list{nullptr, nullptr, TKZRContainer::ExplorerViewKey(), false, false};
  QTemporaryDir dir;
  std::unique_ptr<TBasicReportBaseForm> form;
};

// Every text a sheet shows, its headers first, one row a line.
QString SheetText(const TReportSheet& sheet) {
  QStringList lines;
  QStringList headers;
  for (int c = 0; c < sheet.ColumnCount(); ++c) headers << sheet.Header(c);
  lines << headers.join(' ');
  for (int r = 0; r < sheet.RowCount(); ++r) lines << sheet.Row(r).Cells.join(' ');
  return lines.join('\n');
}

TEST_F(BasicReportForm, ShowsTheDefaultsAndKeepsTheChoicesWhenFreed) {
  TBasicReportBaseForm& f = Open(kDatabaseExplorer);
  EXPECT_TRUE(f.TextRadioButton->isChecked());
  EXPECT_FALSE(f.HTMLOptionsPanel->isVisibleTo(&f));
  EXPECT_EQ(f.ColorEdits[0]->HTMLColor(), "AAAAAA");
  EXPECT_EQ(f.ColorEdits[3]->HTMLColor(), "FEFEFE");
  EXPECT_EQ(f.ItemsCheckListBox->count(), 33);
  EXPECT_EQ(Ticked().size(), 33);
  EXPECT_FALSE(f.ExcludeNameCheckBox->isEnabled());  // folders and more are shown

  f.HTMLRadioButton->click();
  EXPECT_TRUE(f.HTMLOptionsPanel->isVisibleTo(&f));
  f.NoneKZRSpeedButton->Click();
  f.ItemsCheckListBox->item(1)->setCheckState(Qt::Checked);  // "Number Of Folders"
  f.ItemsCheckListBox->setCurrentRow(1);
  f.UpKZRSpeedButton->Click();
  f.UpKZRSpeedButton->Click();  // at the top: nothing happens
  f.ChooseColor = [](QColor& c) { return c = QColor(0x12, 0x34, 0x56), true; };
  f.ChangeColorClick(0);
  EXPECT_EQ(f.ColorEdits[0]->HTMLColor(), "123456");
  form.reset();

  EXPECT_EQ(settings.GetBasicReportReportMode(), 1);
  EXPECT_TRUE(settings.GetBasicReportFieldOrder().startsWith("Number Of Folders,Number Of Volumes,Number Of Files,"));
  EXPECT_TRUE(settings.GetBasicReportFieldVisibility().startsWith("1,0,0,"));
  EXPECT_EQ(settings.GetBasicReportColor1(), 0x563412);  // red in the low byte
}

TEST_F(BasicReportForm, StoredChoicesComeBackAndFileRowsAloneAllowExclude) {
  settings.SetBasicReportFieldOrder("Artist,Title,Genre");
  settings.SetBasicReportFieldVisibility("0,1");  // shorter than the order
  settings.SetBasicReportUseFolders(false);
  settings.SetBasicReportReportMode(2);
  TBasicReportBaseForm& f = Open(kFolderExplorer);
  EXPECT_EQ(Ticked(), QStringList{"Title"});
  EXPECT_FALSE(f.TextRadioButton->isChecked());
  EXPECT_FALSE(f.HTMLRadioButton->isChecked());
  EXPECT_EQ(f.GetMode(), 0);
  EXPECT_FALSE(f.LibrariesCheckBox->isEnabled());
  EXPECT_TRUE(f.ExcludeNameCheckBox->isEnabled());  // in the folder explorer only folders matter
  f.FoldersCheckBox->click();
  EXPECT_FALSE(f.ExcludeNameCheckBox->isEnabled());

  // Neither format chosen: the report file is written empty.
  dialogs.saveNames = {dir.filePath("empty.html")};
  f.Button1->click();
  EXPECT_TRUE(QFile::exists(dir.filePath("empty.html")));
  EXPECT_EQ(readFileBytes(dir.filePath("empty.html")), "");
  form.reset();
  EXPECT_EQ(settings.GetBasicReportReportMode(), 2);  // left as it was
  EXPECT_TRUE(settings.GetBasicReportUseLibraries());
}

TEST_F(BasicReportForm, CreateReportWritesTheListLeavingOutDisabledElements) {
  list.Add([](TKZRNodeData& d) { d.Library = "Lib"; d.Path = "/m/"; d.FileName = "a.mp3"; d.Artist = "Ann"; });
  settings.SetBasicReportFieldOrder("Artist");
  settings.SetBasicReportFieldVisibility("1");
  TBasicReportBaseForm& f = Open(kFolderExplorer);
  f.TextSeparatorEdit->setText(";");
  dialogs.saveNames = {dir.filePath("r.txt")};
  f.Button1->click();
  ASSERT_EQ(dialogs.saveRequests.size(), 1u);
  EXPECT_EQ(dialogs.saveRequests[0].defaultExt, "txt");
  EXPECT_EQ(dialogs.saveRequests[0].filter, "Text Files (*.txt)|*.txt|PDF Files (*.pdf)|*.pdf");
  // Libraries and volumes are ticked but disabled here: no rows of theirs; Exclude is
  // ticked but disabled (folders shown): the name column is written.
  EXPECT_EQ(QString::fromUtf8(readFileBytes(dir.filePath("r.txt"))),
            "Name     ;Artist\r\n"
            "--------- ------\r\n"
            "  /m/    ;      \r\n"
            "    a.mp3;Ann   \r\n");
}

TEST_F(BasicReportForm, PreviewReplacesItsOwnFileAndNeverFollowsALinkThere) {
  list.Add([](TKZRNodeData& d) { d.Path = "/m/"; d.FileName = "a.mp3"; });
  const QString victim = dir.filePath("victim.txt");
  ASSERT_TRUE(QFile(victim).open(QIODevice::WriteOnly));
  ASSERT_TRUE(QFile::link(victim, dir.filePath("~brep.txt")));
  TBasicReportBaseForm& f = Open(kFolderExplorer);
  QStringList opened;
  f.OpenFile = [&](const QString& path) { return opened << path, true; };
  f.PreviewButton->click();
  f.PreviewButton->click();
  EXPECT_EQ(opened, QStringList(2, dir.filePath("~brep.txt")));
  EXPECT_FALSE(QFileInfo(dir.filePath("~brep.txt")).isSymLink());
  EXPECT_TRUE(readFileBytes(dir.filePath("~brep.txt")).contains("a.mp3"));
  EXPECT_EQ(readFileBytes(victim), "");
}

// The report is ordered by folder and file name; the list it came from keeps its own order.
TEST_F(BasicReportForm, AReportLeavesTheOrderOfTheListAlone) {
  for (const char* file : {"/m/b/z.mp3", "/m/a/y.mp3", "/m/a/x.mp3"})
    list.Add([file](TKZRNodeData& d) {
      d.Path = QString(file).left(5);
      d.FileName = QString(file).mid(5);
    });
  const auto paths = [this] { return column(list, [](const TKZRNodeData& d) { return d.Path + d.FileName; }); };
  const QStringList before = paths();
  TBasicReportBaseForm& f = Open(kFolderExplorer);
  dialogs.saveNames = {dir.filePath("r.txt")};
  f.Button1->click();
  EXPECT_EQ(paths(), before);
  const QString text = QString::fromUtf8(readFileBytes(dir.filePath("r.txt")));
  const qsizetype x = text.indexOf("x.mp3"), y = text.indexOf("y.mp3"), z = text.indexOf("z.mp3");
  EXPECT_TRUE(x >= 0 && x < y && y < z) << text.toStdString();
}

// With no desktop program to open it, the preview is shown in the program's own window.
TEST_F(BasicReportForm, PreviewWithoutADesktopOpenerShowsTheReportHere) {
  list.Add([](TKZRNodeData& d) { d.Path = "/m/"; d.FileName = "a.mp3"; d.Artist = "Ann"; });
  for (const bool html : {false, true}) {
    SCOPED_TRACE(html ? "HTML" : "text");
    TReportPreviewForm* preview = PreviewHere(kFolderExplorer, html);
    ASSERT_NE(preview, nullptr);
    const QString shown = SheetText(preview->findChild<TReportSheetView*>("PreviewSheet")->Sheet());
    EXPECT_TRUE(shown.contains("a.mp3") && shown.contains("Ann")) << shown.toStdString();
    EXPECT_FALSE(shown.contains("<TD") || shown.contains("&nbsp;")) << "HTML is shown as a table";
    preview->findChild<QPushButton*>("CloseButton")->click();
    form.reset();
  }
}

// The report shown in the program's own preview at a usual window size, with the default
// columns: every row is one line and every text fits its column whole (the sheet is as wide
// as it needs and scrolls), in both formats; it is shown from its start.
TEST_F(BasicReportForm, ThePreviewKeepsEveryWordWhole) {
  for (int i = 0; i < 12; ++i)
    list.Add([i](TKZRNodeData& d) {
      d.Library = "Library";
      d.Volume = "Volume";
      d.Path = "/music/collection/";
      d.FileName = QString("track-number-%1.mp3").arg(i, 2, 10, QChar('0'));
      d.Artist = "Unbroken Artistname";
      d.Title = "Afternoon";
      d.Album = "Afternoon Sessions";
      d.Composer = "Composername";
      d.Genre = "Electronic";
      d.BPM = "120";
      d.FileSize = 4321987;
      d.LengthSeconds = 245;
    });
  for (const bool html : {false, true}) {
    SCOPED_TRACE(html ? "HTML" : "text");
    TReportPreviewForm* preview = PreviewHere(kDatabaseExplorer, html);
    ASSERT_NE(preview, nullptr);
    preview->resize(1220, 700);
    QApplication::processEvents();
    const TReportSheet& sheet = preview->PreviewSheet->Sheet();
    ASSERT_TRUE(SheetText(sheet).contains("Afternoon Sessions"));
    EXPECT_EQ(sheet.ColumnCount(), html ? 34 : 1);
    QStringList cut;
    for (int r = 0; r < sheet.RowCount(); ++r)
      for (int c = 0; c < sheet.ColumnCount(); ++c) {
        const QString text = sheet.Row(r).Cells.value(c);
        if (sheet.TextWidth(text) > sheet.ColumnWidth(c)) cut << text;
      }
    EXPECT_EQ(cut, QStringList()) << "no text is wider than its column";
    EXPECT_GT(preview->PreviewSheet->horizontalScrollBar()->maximum(), 0) << "the wide report scrolls";
    EXPECT_EQ(preview->PreviewSheet->horizontalScrollBar()->value(), 0) << "the report is shown from its start";
    EXPECT_EQ(preview->PreviewSheet->FirstVisibleRow(), 0);
    SaveShot(preview, html ? "report_preview_html" : "report_preview_text");
    preview->close();
    QApplication::processEvents();
    form.reset();
  }
}

// The default report (every column) as a PDF: chosen in the file dialog, every word whole
// (poppler reads each value and each row on one line), and a few pages, not a dozen.
TEST_F(BasicReportForm, TheDefaultReportAsPdfKeepsWordsWholeOnFewPages) {
  for (int i = 0; i < 40; ++i)
    list.Add([i](TKZRNodeData& d) {
      d.Library = "Library";
      d.Path = "/music/collection/";
      d.FileName = QString("track-number-%1.mp3").arg(i, 2, 10, QChar('0'));
      d.Artist = "Unbroken Artistname";
      d.Title = QString("Title%1").arg(i);
      d.Composer = "Composername";
      d.Comment = "Commentary";
      d.Genre = "Electronic";
      d.BPM = "120";
    });
  for (const bool html : {false, true}) {
    SCOPED_TRACE(html ? "HTML" : "text");
    TBasicReportBaseForm& f = Open(kDatabaseExplorer);
    (html ? f.HTMLRadioButton : f.TextRadioButton)->click();
    const QString pdf = dir.filePath(html ? "html.pdf" : "text.pdf");
    dialogs.saveRequests.clear();
    dialogs.saveNames = {pdf};
    f.Button1->click();
    ASSERT_EQ(dialogs.saveRequests.size(), 1u);
    EXPECT_TRUE(dialogs.saveRequests[0].filter.endsWith("|PDF Files (*.pdf)|*.pdf"));
    const PeerResult text = runProgram("/usr/bin/pdftotext", {"-layout", pdf, "-"});
    ASSERT_TRUE(text.ran && text.exitCode == 0) << "pdftotext (poppler-utils) is needed";
    for (const char* word : {"Unbroken", "Artistname", "Composername", "Commentary", "Electronic", "Featured Artist",
                             "Album Subtitle", "track-number-39.mp3"})
      EXPECT_TRUE(text.out.contains(word)) << word << "\n" << text.out.toStdString();
    // A file's row is one line: its name, artist and title side by side.
    EXPECT_TRUE(text.out.contains(QRegularExpression("track-number-07\\.mp3.*Unbroken Artistname.*Title7\\b")))
        << text.out.toStdString();
    const PeerResult info = runProgram("/usr/bin/pdfinfo", {pdf});
    ASSERT_TRUE(info.ran && info.exitCode == 0) << "pdfinfo (poppler-utils) is needed";
    const QRegularExpressionMatch pages = QRegularExpression("Pages:\\s+(\\d+)").match(info.out);
    ASSERT_TRUE(pages.hasMatch()) << info.out.toStdString();
    EXPECT_LE(pages.captured(1).toInt(), 2) << info.out.toStdString();
    form.reset();
  }
}

}  // namespace
