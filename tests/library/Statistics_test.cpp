// The statistics window: groups of a column in a scope of the library, the rowset file it
// travels through (checked by xmllint), the summary, the paged chart and its print.

#include <QAction>
#include <QApplication>
#include <QActionGroup>
#include <QBarCategoryAxis>
#include <QBarSet>
#include <QChart>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QLocale>
#include <QPrinter>
#include <QCheckBox>
#include <QScrollBar>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QToolButton>
#include <QHeaderView>
#include <QStyle>
#include <QTreeWidget>
#include <QValueAxis>
#include <gtest/gtest.h>

#include "core/ListsUnit.h"
#include "library/StatisticsBarLabels.h"
#include "library/StatisticsRowset.h"
#include "library/StatisticsSummary.h"
#include "library/StatisticsToolBaseFormUnit.h"
#include "core/library_fixture.h"
#include "platform/safe_write.h"
#include "support/pdf_page.h"
#include "support/peer_process.h"
#include "support/qstring_print.h"
#include "support/screenshot.h"

namespace {

// A library "L" with volumes "V" and "W", a library "M" with volume "X", and the tracks put
// in by each test.
class Statistics : public LibraryDatabase {
 protected:
  void SetUp() override {
    LibraryDatabase::SetUp();
    QLocale::setDefault(QLocale::c());
    module = Start();
    libL = module->AddAudioFileLibrary("L");
    libM = module->AddAudioFileLibrary("M");
    volV = module->AddVolume(libL, "V", 0);
    volW = module->AddVolume(libL, "W", 0);
    volX = module->AddVolume(libM, "X", 0);
  }
  void TearDown() override { QLocale::setDefault(QLocale::system()); }

  void Track(qint64 volume, const QString& column, const QVariant& value) {
    module->Database().execute(QStringLiteral("INSERT INTO tblDetail (alias_id, %1) VALUES (?, ?)").arg(column),
                               {volume, value});
  }
  // n tracks with the artists "Artist 01" .. in volume V.
  void Artists(int n) {
    for (int i = 1; i <= n; ++i)
      for (int k = 0; k < i % 3 + 1; ++k) Track(volV, "artist", QStringLiteral("Artist %1").arg(i, 2, 10, QChar('0')));
  }

  std::unique_ptr<TStatisticsToolBaseForm> Form(const QString& format = WholeDatabaseQueryFormat()) {
    module->FieldQueryFormat = format;
    auto form = TToolBaseForm::CreateTool<TStatisticsToolBaseForm>(nullptr, nullptr, module.get());
    form->resize(1000, 640);
    return form;
  }

  std::unique_ptr<TVantorDataModule> module;
  qint64 libL = 0, libM = 0, volV = 0, volW = 0, volX = 0;
};

QString Dump(const TStatisticsGroups& groups) {
  QStringList parts;
  for (const auto& g : groups) parts << QStringLiteral("%1=%2").arg(g.Label).arg(g.Num);
  return parts.join(u'|');
}

// A label is the value as the user wrote it; only an empty value gets a name.
TEST(StatisticsLabel, KeepsTheValueAndNamesTheEmptyGroup) {
  const struct {
    const char* value;
    const char* column;
    const char* label;
  } cases[] = {
      {"DJ Noise", "artist", "DJ Noise"}, {"Post-Rock", "genre", "Post-Rock"}, {"rOCK aND rOLL", "genre", "rOCK aND rOLL"},
      {"", "artist", "[None]"},           {"", "recyear", "[None]"},           // a NULL reads as an empty text
      {"0", "recyear", "[None]"},         {"0", "RelYear", "[None]"},          {"0", "bitrate", "0"},
      {"0", "artist", "0"},               {"1999", "recyear", "1999"},         {"éCOLE", "title", "éCOLE"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(StatisticsLabel(QString::fromUtf8(c.value), c.column), QString::fromUtf8(c.label)) << c.value;
}

TEST(StatisticsBarLabel, ReadsTheLabelAsAValueOfItsColumn) {
  QLocale::setDefault(QLocale::c());
  const struct {
    const char* column;
    const char* label;
    const char* text;
  } cases[] = {
      {"vbr_cbr", "0", "CBR"},         {"vbr_cbr", "1", "VBR"},          {"songlength", "185", "03:05"},
      {"filesize", "3145728", "3.00 MB"}, {"tags", "3", "ID3v1, ID3v2"}, {"bitrate", "128", "128 kBps"},
      {"filesize", "3082813", "2.94 MB"}, {"filesize", "512", "512 bytes"},  {"filesize", "1536", "1.50 KB"},
      {"frequency", "44100", "44100 Hz"}, {"rating", "5", "Awesome"},    {"rating", "77", "77"},
      {"bitrate", "[None]", "[None]"},  {"artist", "128", "128"},        {"tags", "[None]", "[None]"},
  };
  for (const auto& c : cases) EXPECT_EQ(StatisticsBarLabel(c.column, c.label), c.text) << c.column << c.label;
  QLocale::setDefault(QLocale(QLocale::German));
  EXPECT_EQ(StatisticsBarLabel("filesize", "1572864"), "1,50 MB");
  QLocale::setDefault(QLocale::c());
}

TEST_F(Statistics, GroupsAreCountedOnTheirNormalisedLabelWhateverTheRowOrder) {
  // "path" sorts exactly, so the spellings of one value arrive apart.
  // A group is labelled with its most frequent spelling (of equal ones, the first in code
  // order), never with a letter case the program made up.
  for (const char* p : {"rock", "Abba", "ROCK", "abba", "Rock", "Rock", "DJ Noise", ""}) Track(volV, "path", p);
  for (int year : {0, 1999, 0, 2001}) Track(volV, "recyear", year);
  const struct {
    const char* column;
    const char* groups;
  } cases[] = {
      {"path", "[None]=5|Rock=4|Abba=2|DJ Noise=1"},  // five rows from the year inserts have no path
      {"recyear", "[None]=10|1999=1|2001=1"},
      {"artist", "[None]=12"},
  };
  for (const auto& c : cases) {
    const auto groups = CountStatisticsGroups(module->Database(), WholeDatabaseQueryFormat(), c.column, -1);
    ASSERT_TRUE(groups) << c.column;
    TStatisticsGroups sorted = *groups;
    SortStatisticsGroups(sorted, true, false);
    EXPECT_EQ(Dump(sorted), c.groups) << c.column;
  }
  EXPECT_FALSE(CountStatisticsGroups(module->Database(), WholeDatabaseQueryFormat(), "artist; DROP TABLE tblDetail", -1));
  EXPECT_EQ(module->Database().scalar("SELECT count(*) FROM tblDetail").toInt(), 12);
}

// Library files of other makers may hold NULL years: a temporary table of that shape stands
// in for the track table of this connection.
TEST_F(Statistics, NullAndZeroYearsAreOneGroup) {
  module->Database().execute("CREATE TEMP TABLE tblDetail (id INTEGER PRIMARY KEY, alias_id INTEGER, recyear INTEGER)");
  for (const QVariant& year : {QVariant(0), QVariant(), QVariant(1999), QVariant(0), QVariant()})
    module->Database().execute("INSERT INTO temp.tblDetail (alias_id, recyear) VALUES (?, ?)", {volV, year});
  const auto groups = CountStatisticsGroups(module->Database(), WholeDatabaseQueryFormat(), "recyear", -1);
  ASSERT_TRUE(groups);
  EXPECT_EQ(Dump(*groups), "[None]=4|1999=1");
  module->Database().execute("DROP TABLE temp.tblDetail");
}

TEST_F(Statistics, EachScopeCountsOnlyItsOwnTracks) {
  Track(volV, "genre", "Rock");
  Track(volV, "genre", "rock");
  Track(volW, "genre", "Pop");
  Track(volW, "genre", "Rock");
  Track(volX, "genre", "ROCK");
  const struct {
    QString format;
    qint64 id;
    const char* groups;
  } cases[] = {
      {WholeDatabaseQueryFormat(), -1, "Pop=1|Rock=4"},
      {LibraryQueryFormat(), libL, "Pop=1|Rock=3"},
      {LibraryQueryFormat(), libM, "ROCK=1"},
      {VolumeQueryFormat(), volV, "Rock=2"},
      {VolumeQueryFormat(), volW, "Pop=1|Rock=1"},
      {VolumeQueryFormat(), 999, ""},
  };
  for (const auto& c : cases) {
    auto groups = CountStatisticsGroups(module->Database(), c.format, "genre", c.id);
    ASSERT_TRUE(groups);
    SortStatisticsGroups(*groups, false, true);
    EXPECT_EQ(Dump(*groups), c.groups) << c.format.toStdString() << " " << c.id;
  }
}

TEST_F(Statistics, TheRowsetIsLatin1XmlThatReadsBackToTheSameGroups) {
  const TStatisticsGroups groups{{"Café", 2},         {"Euro €", 1},       {"A & B <\"C\"> 'd'", 3},
                                 {"tab\there", 1},    {"bell\x07", 1},     {"[None]", 4},
                                 {"𝄞 clef", 1}};
  const QByteArray bytes = StatisticsRowsetBytes(groups);
  EXPECT_TRUE(bytes.startsWith("<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>\r\n"));
  EXPECT_TRUE(bytes.contains("label=\"Caf\xe9\" num=\"2\"")) << bytes.toStdString();
  EXPECT_TRUE(bytes.contains("label=\"Euro &#8364;\""));
  EXPECT_TRUE(bytes.contains("label=\"A &amp; B &lt;&quot;C&quot;&gt; &apos;d&apos;\""));
  EXPECT_TRUE(bytes.contains("label=\"&#119070; clef\""));
  for (char c : bytes) EXPECT_TRUE(uchar(c) >= 0x20 || c == '\r' || c == '\n' || c == '\t') << int(c);

  QTemporaryDir dir;
  const QString file = dir.filePath("~xmlstat.xml");
  ASSERT_TRUE(platform::safeWriteFile(file, bytes));
  const PeerResult lint = runProgram("/usr/bin/xmllint", {"--noout", file});
  ASSERT_TRUE(lint.ran) << "xmllint (libxml2-utils) is needed";
  EXPECT_EQ(lint.exitCode, 0) << lint.err.toStdString();
  EXPECT_FALSE(lint.err.contains("error")) << lint.err.toStdString();
  // The peer reads the label of the euro row as the euro sign.
  const PeerResult euro = runProgram("/usr/bin/xmllint", {"--xpath", "string(//*[local-name()='row'][2]/@label)", file});
  ASSERT_TRUE(euro.ran);
  EXPECT_EQ(euro.out.trimmed(), QString::fromUtf8("Euro €"));

  TStatisticsGroups expected = groups;
  expected[4].Label = QString::fromUtf8("bell\xEF\xBF\xBD");  // no XML form: the replacement character
  EXPECT_EQ(ReadStatisticsRowset(file), std::optional<TStatisticsGroups>(expected));
}

TEST_F(Statistics, SummaryRowsOfEachScope) {
  const struct {
    qint64 volume;
    qint64 size;
    int length, bitrate;
  } tracks[] = {{volV, 3145728, 3600, 128}, {volV, 1048576, 61, 192}, {volW, 2621440000, 59, 320}, {volX, 1572864, 5, 96}};
  for (const auto& t : tracks)
    module->Database().execute("INSERT INTO tblDetail (alias_id, filesize, songlength, bitrate) VALUES (?, ?, ?, ?)",
                               {t.volume, t.size, t.length, t.bitrate});
  using R = TStatisticsSummaryRow;
  const struct {
    TStatisticsScope::Kind scope;
    qint64 id;
    QList<R> rows;
  } cases[] = {
      {TStatisticsScope::WholeDatabase, -1,
       {{"Total Libraries", "2"}, {"Total Volumes", "3"}, {"Total files", "4"}, {"Total size", "2.45 GB"},
        {"Average size", "626.38 MB"}, {"Average bitrate", "184 kBps"}, {"Total length", "01:02:05"},
        {"Average length", "00:15:31"}}},
      {TStatisticsScope::Library, libL,
       {{"Total Volumes", "2"}, {"Total files", "3"}, {"Total size", "2.45 GB"}, {"Average size", "834.67 MB"},
        {"Average bitrate", "213 kBps"}, {"Total length", "01:02:00"}, {"Average length", "00:20:40"}}},
      {TStatisticsScope::Volume, volX,
       {{"Total files", "1"}, {"Total size", "1.50 MB"}, {"Average size", "1.50 MB"}, {"Average bitrate", "96 kBps"},
        {"Total length", "00:00:05"}, {"Average length", "00:00:05"}}},
      {TStatisticsScope::Volume, 999,
       {{"Total files", "0"}, {"Total size", "0 bytes"}, {"Average size", "0 bytes"}, {"Average bitrate", "0 kBps"},
        {"Total length", "00:00:00"}, {"Average length", "00:00:00"}}},
  };
  for (const auto& c : cases) {
    const QList<R> rows = StatisticsSummaryRows(module->Database(), c.scope, c.id);
    ASSERT_EQ(rows.size(), c.rows.size()) << c.scope;
    for (qsizetype i = 0; i < rows.size(); ++i) {
      EXPECT_EQ(rows[i].Caption, c.rows[i].Caption) << c.scope;
      EXPECT_EQ(rows[i].Value, c.rows[i].Value) << c.scope << " " << rows[i].Caption.toStdString();
    }
  }
  // A volume holding one file of 2.94 MB says so, not "2 Mb (0 Gb)".
  const qint64 volY = module->AddVolume(libM, "Y", 0);
  module->Database().execute("INSERT INTO tblDetail (alias_id, filesize) VALUES (?, 3082813)", {volY});
  const QList<R> small = StatisticsSummaryRows(module->Database(), TStatisticsScope::Volume, volY);
  ASSERT_GE(small.size(), 3);
  EXPECT_EQ(small[1].Caption, "Total size");
  EXPECT_EQ(small[1].Value, "2.94 MB");
  EXPECT_EQ(small[2].Value, "2.94 MB");
  // Decimals in the user's own locale.
  QLocale::setDefault(QLocale(QLocale::German));
  EXPECT_EQ(StatisticsSummaryRows(module->Database(), TStatisticsScope::Volume, volX)[2].Value, "1,50 MB");
}

TEST_F(Statistics, ThirtyGroupsMakeThreePagesOfTenBars) {
  Artists(30);
  auto form = Form();
  form->actCalcGraphExecute();
  form->FillSummary();
  EXPECT_TRUE(QFile::exists(form->RowsetFileName()));
  EXPECT_EQ(form->Chart1->title(), "Total artists found in database: 30");
  EXPECT_EQ(form->PageCount(), 3);
  auto* bar = form->findChild<QScrollBar*>("VerticalScrollBar");
  ASSERT_NE(bar, nullptr);
  EXPECT_FALSE(bar->isHidden());
  EXPECT_EQ(bar->minimum(), 1);
  EXPECT_EQ(bar->maximum(), 3);
  EXPECT_EQ(bar->value(), 1);
  EXPECT_EQ(form->CategoryAxis->categories().size(), 10);
  EXPECT_EQ(form->CategoryAxis->categories().first(), "Artist 01");

  bar->setValue(3);
  const QStringList third = form->CategoryAxis->categories();
  ASSERT_EQ(third.size(), 10);
  EXPECT_EQ(third.first(), "Artist 21");
  EXPECT_EQ(third.last(), "Artist 30");
  // Bar 21 (odd) is yellow, bar 22 red; each bar has its height in one of the two sets.
  EXPECT_EQ(form->OddBarSet->at(0), 21 % 3 + 1);
  EXPECT_EQ(form->EvenBarSet->at(0), 0);
  EXPECT_EQ(form->EvenBarSet->at(1), 22 % 3 + 1);
  EXPECT_EQ(form->OddBarSet->color(), QColor(Qt::yellow));
  EXPECT_EQ(form->EvenBarSet->color(), QColor(Qt::red));

  // Sorted on values, descending: the three-track artists come first.
  form->miSortOnValue->trigger();
  form->DescToolButton->click();
  EXPECT_EQ(form->CurrentPage(), 1);
  EXPECT_EQ(form->CategoryAxis->categories().first(), "Artist 02");
  EXPECT_EQ(form->OddBarSet->at(0), 3);

  // Fifteen to a page: two pages; all on one: the scroll bar goes.
  form->MaxItemsSpinEdit->setValue(15);
  EXPECT_EQ(bar->maximum(), 2);
  form->MaxItemsSpinEdit->setValue(30);
  EXPECT_TRUE(bar->isHidden());
  EXPECT_EQ(form->CategoryAxis->categories().size(), 30);

  // The summary of the whole database.
  auto* summary = form->findChild<QTreeWidget*>("SummaryListView");
  ASSERT_NE(summary, nullptr);
  ASSERT_EQ(summary->topLevelItemCount(), 8);
  EXPECT_EQ(summary->topLevelItem(2)->text(0), "Total files");
  EXPECT_EQ(summary->topLevelItem(2)->text(1), "60");
}

// The chart names groups as the library spells them, and the summary gives sizes in a unit
// that shows them.
TEST_F(Statistics, TheWindowKeepsTheSpellingOfNamesAndShowsSizesReadably) {
  for (const char* artist : {"DJ Noise", "DJ Noise", "dj noise", "Post-Rock Ensemble"}) Track(volV, "artist", artist);
  module->Database().execute("UPDATE tblDetail SET filesize = 770703");  // 4 x = 2.94 MB
  auto form = Form();
  form->actCalcGraphExecute();
  form->FillSummary();
  QStringList categories = form->CategoryAxis->categories();
  categories.sort();
  EXPECT_EQ(categories, (QStringList{"DJ Noise", "Post-Rock Ensemble"}));
  auto* summary = form->findChild<QTreeWidget*>("SummaryListView");
  ASSERT_NE(summary, nullptr);
  ASSERT_GE(summary->topLevelItemCount(), 4);
  EXPECT_EQ(summary->topLevelItem(3)->text(0), "Total size");
  EXPECT_EQ(summary->topLevelItem(3)->text(1), "2.94 MB");
}

// At the size the window opens with, the summary shows every caption and every value whole:
// each text is narrower than its column, and the columns lie inside the list's view.
TEST_F(Statistics, AtItsDefaultSizeTheSummaryShowsEveryValueWhole) {
  for (int i = 0; i < 120; ++i)
    module->Database().execute("INSERT INTO tblDetail (alias_id, artist, filesize, songlength, bitrate) "
                               "VALUES (?, 'Artist', 3345678901, 35999, 320)",
                               {volV});
  module->FieldQueryFormat = WholeDatabaseQueryFormat();
  auto form = TToolBaseForm::CreateTool<TStatisticsToolBaseForm>(nullptr, nullptr, module.get());
  form->actCalcGraphExecute();
  form->FillSummary();
  form->show();
  QApplication::processEvents();
  auto* summary = form->findChild<QTreeWidget*>("SummaryListView");
  ASSERT_NE(summary, nullptr);
  ASSERT_EQ(summary->topLevelItemCount(), 8);
  const int viewWidth = summary->viewport()->width();
  const int margin = 2 * (summary->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, summary) + 1);
  for (int column = 0; column < 2; ++column) {
    EXPECT_LE(summary->header()->sectionViewportPosition(column) + summary->columnWidth(column), viewWidth)
        << "column " << column << " lies inside the view";
    for (int row = 0; row < summary->topLevelItemCount(); ++row) {
      const QString text = summary->topLevelItem(row)->text(column);
      EXPECT_LE(summary->fontMetrics().horizontalAdvance(text) + margin, summary->columnWidth(column))
          << text.toStdString();
    }
  }
  EXPECT_EQ(summary->horizontalScrollBar()->maximum(), 0) << "nothing to scroll to";
  SaveShot(form.get(), "statistics_default_size");
}

// The count axis marks whole numbers only, each once (a group of one track never gets a
// mark at a half), with room above the highest bar; the bars' names stand across while they
// fit under their bars and upright, whole, when they do not.
TEST_F(Statistics, TheCountAxisMarksWholeNumbersAndTooWideNamesStandUpright) {
  const struct {
    const char* name;
    int groups, mostTracks;
    qreal interval, top;
    int angle;
  } cases[] = {
      {"Ann", 2, 1, 1, 2, 0},
      {"An artist whose name is far too long to stand across its bar", 10, 20, 5, 25, -90},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    module->Database().execute("DELETE FROM tblDetail");
    for (int g = 0; g < c.groups; ++g)
      for (int k = 0; k < (g == 0 ? c.mostTracks : 1); ++k)
        Track(volV, "artist", QStringLiteral("%1 %2").arg(QLatin1String(c.name)).arg(g));
    auto form = Form();
    form->show();
    form->actCalcGraphExecute();
    QApplication::processEvents();
    ASSERT_EQ(form->CategoryAxis->categories().size(), c.groups);
    EXPECT_EQ(form->ValueAxis->tickType(), QValueAxis::TicksDynamic);
    EXPECT_EQ(form->ValueAxis->tickInterval(), c.interval);
    EXPECT_EQ(form->ValueAxis->min(), 0);
    EXPECT_EQ(form->ValueAxis->max(), c.top);
    EXPECT_EQ(form->CategoryAxis->labelsAngle(), c.angle);
  }
}

TEST_F(Statistics, TheColumnMenuRecalculatesAndMarksShowShares) {
  for (const char* g : {"Rock", "rock", "Pop", "Jazz"}) Track(volV, "genre", g);
  Track(volW, "genre", "Rock");
  auto form = Form(LibraryQueryFormat());
  form->LibraryID = libL;
  form->actCalcGraphExecute();
  EXPECT_EQ(form->Chart1->title(), "Total artists found in Library: 1");
  QAction* genre = form->findChild<QAction*>("miFieldGenre");
  ASSERT_NE(genre, nullptr);
  genre->trigger();
  EXPECT_TRUE(genre->isChecked());
  EXPECT_EQ(form->FieldName, "genre");
  EXPECT_EQ(form->Chart1->title(), "Total genres found in Library: 3");
  EXPECT_EQ(form->CategoryAxis->categories(), (QStringList{"Jazz", "Pop", "Rock"}));
  EXPECT_TRUE(form->PercentMarks().isEmpty());
  form->MarksToolButton->click();
  EXPECT_EQ(form->PercentMarks(), (QStringList{"20%", "20%", "60%"}));

  // Every menu item counts its own column; a column the menu does not offer is not counted.
  const QList<QAction*> items = form->FieldGroup->actions();
  EXPECT_EQ(items.size(), 27);
  for (QAction* item : items) {
    const QString column = TViewFields().GetColumnName(item->text()).value_or("");
    EXPECT_TRUE(TStatisticsToolBaseForm::IsMenuColumn(column)) << item->text().toStdString();
  }
  for (const char* column : {"path", "comment", "", "genre; DROP TABLE tblDetail"}) {
    form->FieldName = column;
    form->actCalcGraphExecute();
    EXPECT_EQ(form->Chart1->title(), "Total genres found in Library: 3") << column;
  }
}

TEST_F(Statistics, ThreeDeeControlsFollowTheViewAndOrthogonal) {
  auto form = Form();
  // The offscreen platform has no OpenGL: the view stays flat and nothing breaks.
  EXPECT_FALSE(form->ThreeDeeToolButton->isEnabled());
  form->ThreeDeeToolButton->click();
  EXPECT_FALSE(form->ThreeDeeToolButton->isChecked());
  EXPECT_EQ(form->Bars3D, nullptr);
  for (QWidget* w : {static_cast<QWidget*>(form->OrtCheckBox), static_cast<QWidget*>(form->ElevationScrollBar),
                     static_cast<QWidget*>(form->ZoomScrollBar), static_cast<QWidget*>(form->PerspectiveScrollBar)})
    EXPECT_FALSE(w->isEnabled()) << w->objectName().toStdString();
  // With the view on (as where OpenGL exists): orthogonal fixes elevation and rotation;
  // the perspective has no counterpart and stays off.
  form->ThreeDeeToolButton->setEnabled(true);
  form->ThreeDeeToolButton->setChecked(true);
  const struct {
    bool orthogonal;
    bool elevation, rotation, zoom, depth;
  } cases[] = {{false, true, true, true, true}, {true, false, false, true, true}};
  for (const auto& c : cases) {
    form->OrtCheckBox->setChecked(c.orthogonal);
    emit form->OrtCheckBox->clicked(c.orthogonal);
    EXPECT_EQ(form->ElevationScrollBar->isEnabled(), c.elevation);
    EXPECT_EQ(form->RotationScrollBar->isEnabled(), c.rotation);
    EXPECT_EQ(form->ZoomScrollBar->isEnabled(), c.zoom);
    EXPECT_EQ(form->DepthScrollBar->isEnabled(), c.depth);
    EXPECT_FALSE(form->PerspectiveScrollBar->isEnabled());
    EXPECT_TRUE(form->OrtCheckBox->isEnabled());
  }
}

TEST_F(Statistics, APrintedChartShowsItsYellowAndRedBars) {
  Artists(4);
  auto form = Form();
  form->actCalcGraphExecute();
  form->show();
  QTemporaryDir dir;
  const QString pdf = dir.filePath("chart.pdf");
  form->HasPrinter = [] { return false; };
  dialogs.saveNames.push_back(pdf);
  form->ToolButton3->click();
  ASSERT_EQ(dialogs.saveRequests.size(), 1u);
  EXPECT_EQ(dialogs.saveRequests[0].offeredName, "statistics.pdf");
  EXPECT_EQ(dialogs.saveRequests[0].defaultExt, "pdf");
  ASSERT_TRUE(QFile::exists(pdf));
  const QImage page = RenderFirstPdfPage(pdf, dir.path(), 40);
  ASSERT_FALSE(page.isNull());
  int yellow = 0, red = 0;
  for (int y = 0; y < page.height(); ++y)
    for (int x = 0; x < page.width(); ++x) {
      const QColor c = page.pixelColor(x, y);
      if (c.red() > 230 && c.green() > 230 && c.blue() < 40) ++yellow;
      if (c.red() > 230 && c.green() < 40 && c.blue() < 40) ++red;
    }
  EXPECT_GT(yellow, 50);
  EXPECT_GT(red, 50);

  form->MarksToolButton->click();
  form->FillSummary();
  SaveScreenshot(form.get(), QStringLiteral("statistics"));
}

}  // namespace
