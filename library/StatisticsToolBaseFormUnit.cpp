/*
 * Shows how often the values of a chosen track column occur, as a paged bar chart beside a summary
 * list. actCalcGraphExecute counts the groups, writes them to the rowset file and reads them back
 * into StatDataSet; UpdateChart sorts that list in place, and ResetPages and ShowPage draw one
 * page of it. Sorting, paging, marks and the 3-D view reuse StatDataSet without another query.
 * ShowPage sets shownFirst_, the index of the page's first group, before it calls PlaceMarks and
 * Fill3D, which depend on it.
 */
#include "library/StatisticsToolBaseFormUnit.h"

#include <QActionGroup>
#include <QApplication>
#include <QBarCategoryAxis>
#include <QBarSet>
#include <QChart>
#include <QChartView>
#include <QCheckBox>
#include <QDir>
#include <QFileInfo>
#include <QGraphicsSimpleTextItem>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLegendMarker>
#include <QLinearGradient>
#include <QLocale>
#include <QMenu>
#include <QPainter>
#include <QPrinter>
#include <QPrinterInfo>
#include <QPushButton>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QScrollBar>
#include <QSpinBox>
#include <QSplitter>
#include <QStackedBarSeries>
#include <QStackedWidget>
#include <QToolButton>
#include <QTreeWidget>
#include <QValueAxis>
#include <QVBoxLayout>

#include "core/ListsUnit.h"
#include "core/RegVantor.h"
#include "core/VantorDataModule.h"
#include "library/StatisticsBarLabels.h"
#include "library/StatisticsBars3D.h"
#include "library/StatisticsSummary.h"
#include "platform/database.h"
#include "platform/dialogs.h"
#include "platform/safe_write.h"

// Points to the form constructed last, and is null again once that form is destroyed.
TStatisticsToolBaseForm* StatisticsToolBaseForm = nullptr;

namespace {

// The column menu, in the menu's order; each caption leads to its column through the
// field list, so no other text can become a column.
const char* const kFieldCaptions[] = {
    "Artist",   "Album",  "Band/Orchestra", "Bitrate",    "BPM",      "Composer", "Conductor",
    "Enc. Type", "Encoded By", "Feat. Artist", "Frequency", "Genre",   "Language", "Length",
    "Lyricist", "Mood",   "Preference",     "Rating",     "Rec.Year", "Rel.Year", "Remix",
    "Situation", "Size",  "Subtitle",       "Tags",       "Tempo",    "Title"};

// A share of the total as the chart's marks write it: up to two decimals, then "%".
QString PercentText(qint64 Value, qint64 Total) {
  // Without a total there is no share: the text stays empty and nothing is divided by zero.
  if (Total <= 0) return {};
  QString Text = QLocale().toString(double(Value) * 100.0 / double(Total), 'f', 2);
  // Zeros are cut only while the text still has its decimal point: 1 of 8 goes from "12.50" to
  // "12.5%", 1 of 4 from "25.00" to "25%", and a plain "100" would never shrink to "1". The point
  // comes from the locale because the number was written with it.
  const QChar Point = QLocale().decimalPoint().at(0);
  while (Text.contains(Point) && (Text.endsWith(u'0') || Text.endsWith(Point))) Text.chop(1);
  return Text + u'%';
}

// The step between the count axis's ticks: a whole number (counts have no fractions, and a
// step of a half wrote every count twice), 1, 2 or 5 times a power of ten, for at most
// about eight ticks up to Highest.
qint64 CountStep(qint64 Highest) {
  // Tries 1, 2, 5, 10, 20, 50 and so on until eight steps reach Highest. For 100, a step of 10
  // reaches only 80 and 20 reaches 160, so the result is 20. For 0 it is 1, so ShowPage can divide
  // by it.
  constexpr qint64 MaxTicks = 8;
  for (qint64 Power = 1;; Power *= 10)
    for (qint64 Factor : {1, 2, 5})
      if (Highest <= Factor * Power * MaxTicks) return Factor * Power;
}

// A click flips the checked state before the clicked signal goes out, so the handlers can read the
// new state with isChecked.
QToolButton* CheckButton(QWidget* Parent, const char* Name, const QString& Caption) {
  auto* Button = new QToolButton(Parent);
  Button->setObjectName(QString::fromLatin1(Name));
  Button->setText(Caption);
  Button->setCheckable(true);
  Button->setToolButtonStyle(Qt::ToolButtonTextOnly);
  return Button;
}

QScrollBar* CameraScrollBar(QWidget* Parent, const char* Name, int Min, int Max, int Value) {
  auto* Bar = new QScrollBar(Qt::Horizontal, Parent);
  Bar->setObjectName(QString::fromLatin1(Name));
  // The range must come before the value: a new scroll bar ends at 99 and would cut the zoom's
  // starting value of 100 down to that.
  Bar->setRange(Min, Max);
  Bar->setValue(Value);
  return Bar;
}

}  // namespace

TStatisticsToolBaseForm::TStatisticsToolBaseForm(QWidget* AOwner) : TToolBaseForm(AOwner) {
  setObjectName(QStringLiteral("StatisticsToolBaseForm"));
  setWindowTitle(QStringLiteral("Database Statistics"));
  ToolNameLabel->setText(QStringLiteral("Database Statistics"));
  resize(900, 600);
  // Kept as a callable and asked at each print, so a printer added while the window is open is
  // noticed.
  HasPrinter = [] { return !QPrinterInfo::defaultPrinter().isNull(); };

  // The actions must exist before BuildChartPanel runs, as it puts actGradient on a button and
  // actRecalcualte into the menu.
  actCalcGraph = new QAction(QStringLiteral("Calculate"), this);
  actCalcGraph->setObjectName(QStringLiteral("actCalcGraph"));
  actRecalcualte = new QAction(QStringLiteral("Redraw"), this);
  actRecalcualte->setObjectName(QStringLiteral("actRecalcualte"));
  actGradient = new QAction(QStringLiteral("Gradient"), this);
  actGradient->setObjectName(QStringLiteral("actGradient"));
  actGradient->setCheckable(true);
  connect(actCalcGraph, &QAction::triggered, this, &TStatisticsToolBaseForm::actCalcGraphExecute);
  connect(actRecalcualte, &QAction::triggered, this, &TStatisticsToolBaseForm::actRecalcualteExecute);
  connect(actGradient, &QAction::triggered, this, &TStatisticsToolBaseForm::actGradientExecute);

  auto* Content = new QSplitter(Qt::Horizontal, this);
  Content->setObjectName(QStringLiteral("StatisticsSplitter"));
  SummaryListView = new QTreeWidget(Content);
  SummaryListView->setObjectName(QStringLiteral("SummaryListView"));
  SummaryListView->setColumnCount(2);
  SummaryListView->setHeaderLabels({QStringLiteral("Caption"), QStringLiteral("Value")});
  SummaryListView->setRootIsDecorated(false);
  SummaryListView->header()->setSectionResizeMode(QHeaderView::ResizeToContents);
  // The list is never narrower than its captions and values, whatever they hold: the chart
  // gives way. (Its last column keeps its own width, so a wider list does not widen it.)
  SummaryListView->header()->setStretchLastSection(false);
  // The minimum is the width of both columns plus the frame and room for a vertical scroll bar:
  // columns of 240, a frame of 1 and a bar of 16 give 240 + 2 + 16 = 258.
  connect(SummaryListView->header(), &QHeaderView::sectionResized, this, [this] {
    SummaryListView->setMinimumWidth(SummaryListView->header()->length() + 2 * SummaryListView->frameWidth() +
                                     SummaryListView->verticalScrollBar()->sizeHint().width());
  });
  Content->addWidget(SummaryListView);
  Content->addWidget(BuildChartPanel());
  // Only the chart stretches, so it takes the extra room when the window grows. The two starting
  // sizes add up to the window's width of 900.
  Content->setStretchFactor(1, 1);
  Content->setSizes({260, 640});
  AddToolContent(Content);

  auto* Close = AddBottomButton(QStringLiteral("CloseButton"), QStringLiteral("&Close"));
  connect(Close, &QPushButton::clicked, this, &QDialog::accept);

  // The designed start: ten bars to a page, the artists.
  MaxItemsSpinEdit->setValue(10);
  // Setting the spin box has just run ResetPages on an empty StatDataSet, which is valid and gives
  // one empty page. The column here must agree with the "Artist" item that BuildFieldsMenu checks,
  // or the menu would mark another field than the one counted.
  FieldName = QStringLiteral("artist");
  StatisticsToolBaseForm = this;
}

TStatisticsToolBaseForm::~TStatisticsToolBaseForm() {
  // A form built later may have taken over the pointer, which must then stay as it is.
  if (StatisticsToolBaseForm == this) StatisticsToolBaseForm = nullptr;
}

// Builds the tool row, the flat chart, the page scroll bar and the 3-D panel. The order matters:
// PlaceMarks reads MarksToolButton as soon as the plot area changes, and Build3DPanel ends in
// Update3DEnabling, which reads ThreeDeeToolButton.
QWidget* TStatisticsToolBaseForm::BuildChartPanel() {
  auto* Panel = new QWidget(this);
  auto* Layout = new QVBoxLayout(Panel);
  Layout->setContentsMargins(4, 4, 4, 4);

  auto* Tools = new QHBoxLayout;
  OptionsToolButton = new QToolButton(Panel);
  OptionsToolButton->setObjectName(QStringLiteral("OptionsToolButton"));
  OptionsToolButton->setText(QStringLiteral("Options"));
  OptionsToolButton->setPopupMode(QToolButton::InstantPopup);
  BuildFieldsMenu();
  OptionsToolButton->setMenu(FieldsMenu);
  Tools->addWidget(OptionsToolButton);

  AscToolButton = CheckButton(Panel, "AscToolButton", QStringLiteral("Sort ascending"));
  DescToolButton = CheckButton(Panel, "DescToolButton", QStringLiteral("Sort descending"));
  AscToolButton->setChecked(true);
  connect(AscToolButton, &QToolButton::clicked, this, &TStatisticsToolBaseForm::AscToolButtonClick);
  connect(DescToolButton, &QToolButton::clicked, this, &TStatisticsToolBaseForm::DescToolButtonClick);
  Tools->addWidget(AscToolButton);
  Tools->addWidget(DescToolButton);

  auto* ItemsLabel = new QLabel(QStringLiteral("Items/page:"), Panel);
  ItemsLabel->setObjectName(QStringLiteral("MaxItemsLabel"));
  MaxItemsSpinEdit = new QSpinBox(Panel);
  MaxItemsSpinEdit->setObjectName(QStringLiteral("MaxItemsSpinEdit"));
  // PageCount divides by this value, so it must not reach 0. The range is set before the signal is
  // connected; otherwise the change it makes could run ResetPages before the scroll bar exists.
  MaxItemsSpinEdit->setRange(1, 100);
  ItemsLabel->setBuddy(MaxItemsSpinEdit);
  connect(MaxItemsSpinEdit, &QSpinBox::valueChanged, this, &TStatisticsToolBaseForm::MaxItemsSpinEditChange);
  Tools->addWidget(ItemsLabel);
  Tools->addWidget(MaxItemsSpinEdit);

  ToolButton3 = new QToolButton(Panel);
  ToolButton3->setObjectName(QStringLiteral("ToolButton3"));
  ToolButton3->setText(QStringLiteral("Print"));
  ToolButton3->setToolTip(QStringLiteral("Print the chart"));
  connect(ToolButton3, &QToolButton::clicked, this, &TStatisticsToolBaseForm::ToolButton3Click);
  LegendToolButton = CheckButton(Panel, "LegendToolButton", QStringLiteral("Legend"));
  MarksToolButton = CheckButton(Panel, "MarksToolButton", QStringLiteral("% Marks"));
  ThreeDeeToolButton = CheckButton(Panel, "ThreeDeeToolButton", QStringLiteral("3-D"));
  GradientToolButton = new QToolButton(Panel);
  GradientToolButton->setObjectName(QStringLiteral("GradientToolButton"));
  // The button takes its text, its checked state and its click from the action, so it has no
  // handler of its own.
  GradientToolButton->setDefaultAction(actGradient);
  connect(LegendToolButton, &QToolButton::clicked, this, &TStatisticsToolBaseForm::LegendToolButtonClick);
  connect(MarksToolButton, &QToolButton::clicked, this, &TStatisticsToolBaseForm::MarksToolButtonClick);
  connect(ThreeDeeToolButton, &QToolButton::clicked, this, &TStatisticsToolBaseForm::ThreeDeeToolButtonClick);
  // 3-D needs OpenGL; without it the view stays flat.
  ThreeDeeToolButton->setEnabled(TStatisticsBars3D::Available());
  for (QWidget* W : {static_cast<QWidget*>(ToolButton3), static_cast<QWidget*>(LegendToolButton),
                     static_cast<QWidget*>(MarksToolButton), static_cast<QWidget*>(GradientToolButton),
                     static_cast<QWidget*>(ThreeDeeToolButton)})
    Tools->addWidget(W);
  Tools->addStretch(1);
  Layout->addLayout(Tools);

  Chart1 = new QChart;
  Chart1->setObjectName(QStringLiteral("Chart1"));
  Chart1->legend()->setVisible(false);
  // Each bar has its value in one of the two sets and 0 in the other. Stacked, the zero part takes
  // no room, so the bars alternate in colour at full width; side by side, half of each place would
  // stay empty.
  Series1 = new QStackedBarSeries(Chart1);
  Series1->setObjectName(QStringLiteral("Series1"));
  OddBarSet = new QBarSet(QString());
  OddBarSet->setObjectName(QStringLiteral("OddBarSet"));
  OddBarSet->setColor(Qt::yellow);
  OddBarSet->setBorderColor(Qt::black);
  EvenBarSet = new QBarSet(QString());
  EvenBarSet->setObjectName(QStringLiteral("EvenBarSet"));
  EvenBarSet->setColor(Qt::red);
  EvenBarSet->setBorderColor(Qt::black);
  Series1->append(OddBarSet);
  Series1->append(EvenBarSet);
  Chart1->addSeries(Series1);
  CategoryAxis = new QBarCategoryAxis(Chart1);
  CategoryAxis->setObjectName(QStringLiteral("CategoryAxis"));
  ValueAxis = new QValueAxis(Chart1);
  ValueAxis->setObjectName(QStringLiteral("ValueAxis"));
  ValueAxis->setLabelFormat(QStringLiteral("%d"));
  // Ticks stand at multiples of the interval counted from the anchor 0; ShowPage sets the interval
  // to suit the highest bar of the page.
  ValueAxis->setTickType(QValueAxis::TicksDynamic);
  ValueAxis->setTickAnchor(0);
  Chart1->addAxis(CategoryAxis, Qt::AlignBottom);
  Chart1->addAxis(ValueAxis, Qt::AlignLeft);
  Series1->attachAxis(CategoryAxis);
  Series1->attachAxis(ValueAxis);
  // Both the room for the names and the pixel positions of the marks follow from the plot area, so
  // each change of it calls for a new fit.
  connect(Chart1, &QChart::plotAreaChanged, this, [this] {
    FitCategoryLabels();
    PlaceMarks();
  });

  ChartView = new QChartView(Chart1, Panel);
  ChartView->setObjectName(QStringLiteral("ChartView"));
  ChartView->setRenderHint(QPainter::Antialiasing);
  ChartStack = new QStackedWidget(Panel);
  ChartStack->setObjectName(QStringLiteral("ChartStack"));
  ChartStack->addWidget(ChartView);

  VerticalScrollBar = new QScrollBar(Qt::Vertical, Panel);
  VerticalScrollBar->setObjectName(QStringLiteral("VerticalScrollBar"));
  // The value of the scroll bar is the page number itself, counted from 1. A page step of 1 makes
  // a click beside the handle turn one page.
  VerticalScrollBar->setRange(1, 1);
  VerticalScrollBar->setPageStep(1);
  VerticalScrollBar->hide();
  connect(VerticalScrollBar, &QScrollBar::valueChanged, this, &TStatisticsToolBaseForm::VerticalScrollBarChange);

  auto* ChartRow = new QHBoxLayout;
  ChartRow->addWidget(ChartStack, 1);
  ChartRow->addWidget(VerticalScrollBar);
  Layout->addLayout(ChartRow, 1);
  Layout->addWidget(Build3DPanel());
  return Panel;
}

QWidget* TStatisticsToolBaseForm::Build3DPanel() {
  auto* Box = new QGroupBox(QStringLiteral("3-D"), this);
  Box->setObjectName(QStringLiteral("ThreeDeePanel"));
  auto* Grid = new QGridLayout(Box);
  OrtCheckBox = new QCheckBox(QStringLiteral("Orthogonal"), Box);
  OrtCheckBox->setObjectName(QStringLiteral("OrtCheckBox"));
  connect(OrtCheckBox, &QCheckBox::clicked, this, &TStatisticsToolBaseForm::OrtCheckBoxClick);
  Grid->addWidget(OrtCheckBox, 0, 0);
  // Each row gives the members to fill in, the range, the starting value and the handler of one
  // camera control, so a further control needs only another row. Column 0 of the grid is taken by
  // the check box.
  const struct {
    QLabel** Label;
    const char* LabelName;
    const char* Caption;
    QScrollBar** Bar;
    const char* BarName;
    int Min, Max, Value;
    void (TStatisticsToolBaseForm::*Handler)(int);
  } Rows[] = {
      {&ElevationLabel, "ElevationLabel", "Elevation", &ElevationScrollBar, "ElevationScrollBar", 0, 90, 20,
       &TStatisticsToolBaseForm::ElevationScrollBarChange},
      {&RotationLabel, "RotationLabel", "Rotation", &RotationScrollBar, "RotationScrollBar", -180, 180, 30,
       &TStatisticsToolBaseForm::RotationScrollBarChange},
      {&PerspectiveLabel, "PerspectiveLabel", "Perspective", &PerspectiveScrollBar, "PerspectiveScrollBar", 0, 100, 15,
       &TStatisticsToolBaseForm::PerspectiveScrollBarChange},
      {&ZoomLabel, "ZoomLabel", "Zoom", &ZoomScrollBar, "ZoomScrollBar", 10, 500, 100,
       &TStatisticsToolBaseForm::ZoomScrollBarChange},
      {&DepthLabel, "DepthLabel", "Depth", &DepthScrollBar, "DepthScrollBar", 1, 100, 100,
       &TStatisticsToolBaseForm::DepthScrollBarChange},
  };
  int Column = 1;
  for (const auto& R : Rows) {
    *R.Label = new QLabel(QString::fromLatin1(R.Caption), Box);
    (*R.Label)->setObjectName(QString::fromLatin1(R.LabelName));
    *R.Bar = CameraScrollBar(Box, R.BarName, R.Min, R.Max, R.Value);
    (*R.Label)->setBuddy(*R.Bar);
    // Connected after CameraScrollBar has set the starting value, so no handler runs while the
    // panel is being built.
    connect(*R.Bar, &QScrollBar::valueChanged, this, R.Handler);
    Grid->addWidget(*R.Label, 0, Column);
    Grid->addWidget(*R.Bar, 1, Column);
    ++Column;
  }
  Update3DEnabling();
  return Box;
}

void TStatisticsToolBaseForm::BuildFieldsMenu() {
  FieldsMenu = new QMenu(this);
  FieldsMenu->setObjectName(QStringLiteral("FieldsMenu"));
  FieldsMenu->addSection(QStringLiteral("Fields"));
  FieldGroup = new QActionGroup(this);
  FieldGroup->setExclusive(true);
  for (const char* Caption : kFieldCaptions) {
    QAction* Item = FieldsMenu->addAction(QString::fromLatin1(Caption));
    // The object name keeps only the letters of the caption: "Enc. Type" becomes "miFieldEncType"
    // and "Band/Orchestra" becomes "miFieldBandOrchestra".
    Item->setObjectName(QStringLiteral("miField") + QString::fromLatin1(Caption).remove(QRegularExpression("[^A-Za-z]")));
    Item->setCheckable(true);
    Item->setChecked(QLatin1String(Caption) == QLatin1String("Artist"));
    FieldGroup->addAction(Item);
  }
  connect(FieldGroup, &QActionGroup::triggered, this, &TStatisticsToolBaseForm::FieldHandler);
  FieldsMenu->addSeparator();
  // The sort items have an exclusive group of their own, so choosing one leaves the checked field
  // alone.
  auto* SortGroup = new QActionGroup(this);
  miSortOnValue = FieldsMenu->addAction(QStringLiteral("Sort on values"));
  miSortOnValue->setObjectName(QStringLiteral("miSortOnValue"));
  miSortontext = FieldsMenu->addAction(QStringLiteral("Sort on text"));
  miSortontext->setObjectName(QStringLiteral("miSortontext"));
  for (QAction* Item : {miSortOnValue, miSortontext}) {
    Item->setCheckable(true);
    SortGroup->addAction(Item);
  }
  miSortontext->setChecked(true);
  connect(miSortOnValue, &QAction::triggered, this, &TStatisticsToolBaseForm::miSortOnValueClick);
  connect(miSortontext, &QAction::triggered, this, &TStatisticsToolBaseForm::miSortontextClick);
  FieldsMenu->addSeparator();
  FieldsMenu->addAction(actRecalcualte);
}

// Uses the temporary folder from the settings and falls back to the system's when the module or
// its settings are absent or the path is empty.
QString TStatisticsToolBaseForm::RowsetFileName() const {
  QString Folder = LibraryModule() && LibraryModule()->Settings ? LibraryModule()->Settings->GetTemporaryPath() : QString();
  if (Folder.isEmpty()) Folder = QDir::tempPath();
  return QDir(Folder).filePath(QStringLiteral("~xmlstat.xml"));
}

// Recognises the scope by comparing the module's format with the three known ones. For any other
// format it returns std::nullopt, at which FillSummary and actCalcGraphExecute stop.
std::optional<TStatisticsScope::Kind> TStatisticsToolBaseForm::Scope() const {
  const QString Format = LibraryModule() ? LibraryModule()->FieldQueryFormat : QString();
  if (Format == WholeDatabaseQueryFormat()) return TStatisticsScope::WholeDatabase;
  if (Format == LibraryQueryFormat()) return TStatisticsScope::Library;
  if (Format == VolumeQueryFormat()) return TStatisticsScope::Volume;
  return std::nullopt;
}

// The -1 for the whole database or an unknown scope is never bound: only statements for a library
// or a volume take an id.
qint64 TStatisticsToolBaseForm::ScopeID() const {
  const auto Kind = Scope();
  return Kind == TStatisticsScope::Library ? LibraryID : Kind == TStatisticsScope::Volume ? VolumeID : -1;
}

void TStatisticsToolBaseForm::FillSummary() {
  // Cleared before the scope is checked, so a scope that is not recognised leaves an empty list
  // instead of rows from an earlier one.
  SummaryListView->clear();
  const auto Kind = Scope();
  if (!Kind || !LibraryModule()) return;
  for (const TStatisticsSummaryRow& Row : StatisticsSummaryRows(LibraryModule()->Database(), *Kind, ScopeID())) {
    auto* Item = new QTreeWidgetItem(SummaryListView, {Row.Caption, Row.Value});
    Item->setTextAlignment(1, Qt::AlignRight | Qt::AlignVCenter);
  }
}

// Translates each menu caption to its column and compares. A caption without a column yields an
// empty optional, which equals no string.
bool TStatisticsToolBaseForm::IsMenuColumn(const QString& Column) {
  const TViewFields Fields;
  for (const char* Caption : kFieldCaptions)
    if (Fields.GetColumnName(QString::fromLatin1(Caption)) == Column) return true;
  return false;
}

// Does nothing without a known scope, a module or a column of the menu. Database and file errors
// leave as exceptions, which FieldHandler turns into a message.
void TStatisticsToolBaseForm::actCalcGraphExecute() {
  const auto Kind = Scope();
  if (!Kind || !LibraryModule() || !IsMenuColumn(FieldName)) return;
  QApplication::setOverrideCursor(Qt::WaitCursor);
  // Restores the cursor on each way out, including the early return and the exceptions below.
  const auto Restore = qScopeGuard([] { QApplication::restoreOverrideCursor(); });
  ScopeWord = *Kind == TStatisticsScope::Library  ? QStringLiteral("Library")
              : *Kind == TStatisticsScope::Volume ? QStringLiteral("Volume")
                                                  : QStringLiteral("database");
  const std::optional<TStatisticsGroups> Groups =
      CountStatisticsGroups(LibraryModule()->Database(), LibraryModule()->FieldQueryFormat, FieldName, ScopeID());
  if (!Groups) return;
  QString Error;
  // The configured folder may not exist yet, and the file cannot be written without it.
  QDir().mkpath(QFileInfo(RowsetFileName()).path());
  if (!platform::safeReplaceFile(RowsetFileName(), StatisticsRowsetBytes(*Groups), &Error))
    throw std::runtime_error(QStringLiteral("The statistics could not be written: %1").arg(Error).toStdString());
  std::optional<TStatisticsGroups> Loaded = ReadStatisticsRowset(RowsetFileName());
  if (!Loaded) throw std::runtime_error("The statistics file could not be read back.");
  // Assigned only after the file has been read back, so a failure above leaves the groups already
  // on the chart in place.
  StatDataSet = std::move(*Loaded);
  UpdateChart();
}

// Redraws from the groups in memory. The sort is stable and works on the order the last one left,
// so groups with equal counts stay in text order if the chart was sorted on text before.
void TStatisticsToolBaseForm::UpdateChart() {
  SortStatisticsGroups(StatDataSet, miSortOnValue->isChecked(), AscToolButton->isChecked());
  const QString Plural = TViewFields().GetPluralCaption(FieldName).value_or(FieldName).toLower();
  Chart1->setTitle(QStringLiteral("Total %1 found in %2: %3").arg(Plural, ScopeWord).arg(StatDataSet.size()));
  OddBarSet->setLabel(Plural);
  ResetPages();
}

void TStatisticsToolBaseForm::ResetPages() {
  const int Pages = PageCount();
  // Without the blocker, a change of range or value would draw a page through
  // VerticalScrollBarChange and the call below would draw it again. That call is still needed, as
  // a bar already at 1 sends no signal.
  const QSignalBlocker Block(VerticalScrollBar);
  VerticalScrollBar->setRange(1, Pages);
  VerticalScrollBar->setValue(1);
  VerticalScrollBar->setVisible(Pages > 1);
  ShowPage(1);
}

int TStatisticsToolBaseForm::PageCount() const {
  const int PerPage = MaxItemsSpinEdit->value();
  // Rounds up: 23 groups at 10 to a page give (23 + 9) / 10 = 3 pages. An empty list would give 0,
  // so the minimum of 1 keeps the scroll bar's range valid.
  return qMax(1, int((StatDataSet.size() + PerPage - 1) / PerPage));
}

int TStatisticsToolBaseForm::CurrentPage() const { return VerticalScrollBar->value(); }

void TStatisticsToolBaseForm::ShowPage(int Page) {
  const int PerPage = MaxItemsSpinEdit->value();
  // Page 3 at 10 to a page starts at index 20; with 23 groups, Last is 23 and the page shows three
  // bars. The bounds keep a page past the end empty instead of reading outside the list.
  shownFirst_ = qBound(0, (Page - 1) * PerPage, int(StatDataSet.size()));
  const int Last = qMin(int(StatDataSet.size()), shownFirst_ + PerPage);
  QStringList Labels;
  QList<qreal> Odd, Even;
  qint64 Highest = 0;
  for (int I = shownFirst_; I < Last; ++I) {
    const TStatisticsGroup& G = StatDataSet[I];
    // The axis drops a category it already has, which would move the later names under the wrong
    // bars. The zero-width space added below makes a repeated text different without changing its
    // look.
    QString Label = StatisticsBarLabel(FieldName, G.Label);
    // Categories must differ: two sizes can read the same once rounded.
    while (Labels.contains(Label)) Label += QChar(0x200B);
    Labels << Label;
    // Position I + 1 counts from the first bar of all pages: odd ones yellow, even ones red.
    const bool OddPosition = (I + 1) % 2 == 1;
    Odd << (OddPosition ? qreal(G.Num) : 0.0);
    Even << (OddPosition ? 0.0 : qreal(G.Num));
    Highest = qMax(Highest, G.Num);
  }
  // The old values and categories are removed completely first, because value n of both sets
  // belongs to category n.
  OddBarSet->remove(0, OddBarSet->count());
  EvenBarSet->remove(0, EvenBarSet->count());
  CategoryAxis->clear();
  CategoryAxis->append(Labels);
  OddBarSet->append(Odd);
  EvenBarSet->append(Even);
  // Room above the highest bar for its mark, up to the next whole step.
  const qint64 Step = CountStep(Highest);
  // For a highest count of 100 the step is 20 and Top is 110, which rounds up to an axis end of
  // 120. With no bars at all the axis runs from 0 to 1, so its range is never empty.
  const qint64 Top = qMax<qint64>(1, Highest + qMax<qint64>(1, Highest / 10));
  ValueAxis->setTickInterval(qreal(Step));
  ValueAxis->setRange(0, qreal((Top + Step - 1) / Step * Step));
  FitCategoryLabels();
  PlaceMarks();
  // An existing 3-D view is refilled even while the flat chart is in front, so switching back to
  // it shows the right page.
  if (Bars3D) Fill3D();
}

void TStatisticsToolBaseForm::FitCategoryLabels() {
  // Names wider than their bar's room (ten bars to a page at the size the window opens
  // with) stand upright under their bars, whole, instead of each being cut to its first word.
  const QStringList Labels = CategoryAxis->categories();
  const QFontMetrics Metrics(CategoryAxis->labelsFont());
  int Widest = 0;
  for (const QString& Label : Labels) Widest = qMax(Widest, Metrics.horizontalAdvance(Label));
  constexpr int Gap = 8;  // between two neighbouring names
  // A plot 500 wide with ten names leaves 50 for each: a widest name of 42 plus the gap of 8 still
  // lies flat, one of 43 turns them all upright. The minimum of 1 covers a chart without names.
  const qreal Room = Chart1->plotArea().width() / qMax<qsizetype>(1, Labels.size());
  const int Angle = Widest + Gap <= Room ? 0 : -90;
  if (CategoryAxis->labelsAngle() != Angle) CategoryAxis->setLabelsAngle(Angle);
}

// Removes the old marks and, if they are switched on, writes a new one above each bar of the page.
// The marks are plain text items at fixed pixel positions and do not move with the chart, so this
// must run after each change of data, page or size.
void TStatisticsToolBaseForm::PlaceMarks() {
  qDeleteAll(marks_);
  marks_.clear();
  if (!MarksToolButton->isChecked()) return;
  // The total covers the groups of all pages, so a percentage is a share of the whole scope and
  // not of the visible page.
  qint64 Total = 0;
  for (const TStatisticsGroup& G : StatDataSet) Total += G.Num;
  const int Last = qMin(int(StatDataSet.size()), shownFirst_ + MaxItemsSpinEdit->value());
  for (int I = shownFirst_; I < Last; ++I) {
    const qint64 Num = StatDataSet[I].Num;
    auto* Mark = new QGraphicsSimpleTextItem(PercentText(Num, Total), Chart1);
    Mark->setZValue(10);
    // On a category axis the bars stand at 0, 1, 2 from the left of the page, hence the index
    // relative to shownFirst_. The text is then centred on that point and lifted 2 pixels above
    // the bar.
    const QPointF Top = Chart1->mapToPosition(QPointF(I - shownFirst_, qreal(Num)), Series1);
    const QRectF Box = Mark->boundingRect();
    Mark->setPos(Top.x() - Box.width() / 2, Top.y() - Box.height() - 2);
    marks_ << Mark;
  }
}

// The texts of the marks now on the chart, in bar order; empty while the marks are switched off.
QStringList TStatisticsToolBaseForm::PercentMarks() const {
  QStringList Texts;
  for (const QGraphicsSimpleTextItem* Mark : marks_) Texts << Mark->text();
  return Texts;
}

void TStatisticsToolBaseForm::PrintChart(QPrinter& Printer) {
  QPainter Painter(&Printer);
  const QRect Target = Painter.viewport();
  // The chart is drawn at its size on screen and scaled onto the page.
  const QSize Size = ChartView->size().expandedTo(QSize(640, 400));
  // Remembered because the view is enlarged to at least 640 by 400 for the print and must get its
  // own size back afterwards.
  const QSize OnScreen = ChartView->size();
  ChartView->resize(Size);
  // Resizing moves the bars under the marks, so these are placed anew before the drawing and once
  // more after the size is restored.
  PlaceMarks();
  // A view of 640 by 400 on a page area of 3200 by 3000 is scaled by 5 to 3200 by 2000, so the
  // proportions are kept and the rest of the page stays blank.
  const QSize Fitted = Size.scaled(Target.size(), Qt::KeepAspectRatio);
  ChartView->render(&Painter, QRectF(Target.topLeft(), Fitted), ChartView->rect());
  ChartView->resize(OnScreen);
  PlaceMarks();
}

// With a default printer the chart goes to it without a dialog. Otherwise the user names a PDF
// file, and cancelling prints nothing.
void TStatisticsToolBaseForm::ToolButton3Click() {
  if (HasPrinter()) {
    QPrinter Printer(QPrinter::HighResolution);
    PrintChart(Printer);
    return;
  }
  QString FileName = QStringLiteral("statistics.pdf");
  if (!platform::dialogs().SaveFileName(QStringLiteral("Print the chart"), QStringLiteral("pdf"),
                                        QStringLiteral("PDF files (*.pdf)|*.pdf"), FileName))
    return;
  QPrinter Printer(QPrinter::HighResolution);
  // Setting the format explicitly gives a PDF even if the chosen file name has another ending.
  Printer.setOutputFormat(QPrinter::PdfFormat);
  Printer.setPageOrientation(QPageLayout::Landscape);
  Printer.setOutputFileName(FileName);
  PrintChart(Printer);
}

void TStatisticsToolBaseForm::FieldHandler(QAction* Item) {
  // An ampersand in a menu text marks the shortcut key and is not part of the caption that the
  // field list knows.
  const std::optional<QString> Column = TViewFields().GetColumnName(Item->text().remove(u'&'));
  if (!Column || Column->isEmpty()) return;
  Item->setChecked(true);
  FieldName = *Column;
  // An error while counting or writing the file ends here as a message instead of passing on into
  // Qt's event handling.
  try {
    actCalcGraphExecute();
  } catch (const std::exception& Error) {
    platform::dialogs().MessageDlg(QString::fromUtf8(Error.what()), platform::MsgType::Error, platform::MsgButton::OK);
  }
}

void TStatisticsToolBaseForm::actRecalcualteExecute() { UpdateChart(); }

void TStatisticsToolBaseForm::actGradientExecute() {
  if (actGradient->isChecked()) {
    QLinearGradient Gradient(0, 0, 0, 1);
    // In this mode the coordinates 0 to 1 span the painted area, so the gradient runs from white
    // at the top to pale blue at the bottom whatever the chart's size.
    Gradient.setCoordinateMode(QGradient::ObjectBoundingMode);
    Gradient.setColorAt(0, QColor(255, 255, 255));
    Gradient.setColorAt(1, QColor(160, 190, 230));
    Chart1->setBackgroundBrush(Gradient);
  } else {
    Chart1->setBackgroundBrush(Qt::white);
  }
}

void TStatisticsToolBaseForm::VerticalScrollBarChange(int Page) { ShowPage(Page); }

void TStatisticsToolBaseForm::miSortOnValueClick() { UpdateChart(); }

void TStatisticsToolBaseForm::miSortontextClick() { UpdateChart(); }

// Clicking the button that is already down would release it, so it is set again and the other one
// cleared. Both states must be right before UpdateChart, which sorts by AscToolButton alone;
// setChecked does not send clicked, so the handlers do not call each other.
void TStatisticsToolBaseForm::AscToolButtonClick() {
  AscToolButton->setChecked(true);
  DescToolButton->setChecked(false);
  UpdateChart();
}

void TStatisticsToolBaseForm::DescToolButtonClick() {
  DescToolButton->setChecked(true);
  AscToolButton->setChecked(false);
  UpdateChart();
}

// Shows the 3-D view or the flat chart. If 3-D is not available the button springs back and the
// flat chart stays.
void TStatisticsToolBaseForm::ThreeDeeToolButtonClick() {
  const bool On = ThreeDeeToolButton->isChecked() && TStatisticsBars3D::Available();
  ThreeDeeToolButton->setChecked(On);
  // The view is created at its first use. Until then the camera handlers and ShowPage skip it, so
  // the current settings and the bars of the page are handed over once here; later changes reach
  // it directly.
  if (On && !Bars3D) {
    Bars3D = new TStatisticsBars3D(ChartStack);
    ChartStack->addWidget(Bars3D);
    ElevationScrollBarChange(ElevationScrollBar->value());
    RotationScrollBarChange(RotationScrollBar->value());
    ZoomScrollBarChange(ZoomScrollBar->value());
    DepthScrollBarChange(DepthScrollBar->value());
    OrtCheckBoxClick();
    Fill3D();
  }
  ChartStack->setCurrentWidget(On ? static_cast<QWidget*>(Bars3D) : static_cast<QWidget*>(ChartView));
  Update3DEnabling();
}

// Sends the groups of the page that ShowPage set last. It uses Bars3D unchecked, so callers must
// make sure that the view exists.
void TStatisticsToolBaseForm::Fill3D() {
  QStringList Labels;
  QList<qint64> Values;
  const int Last = qMin(int(StatDataSet.size()), shownFirst_ + MaxItemsSpinEdit->value());
  for (int I = shownFirst_; I < Last; ++I) {
    Labels << StatisticsBarLabel(FieldName, StatDataSet[I].Label);
    Values << StatDataSet[I].Num;
  }
  Bars3D->SetBars(Labels, Values);
}

void TStatisticsToolBaseForm::Update3DEnabling() {
  const bool On = ThreeDeeToolButton->isChecked();
  // The orthogonal projection locks elevation and rotation, while zoom and depth stay usable as
  // long as 3-D is on.
  const bool Free = On && !OrtCheckBox->isChecked();
  for (QWidget* W : {static_cast<QWidget*>(OrtCheckBox), static_cast<QWidget*>(ElevationLabel),
                     static_cast<QWidget*>(RotationLabel), static_cast<QWidget*>(ZoomLabel),
                     static_cast<QWidget*>(DepthLabel)})
    W->setEnabled(On);
  ElevationScrollBar->setEnabled(Free);
  RotationScrollBar->setEnabled(Free);
  ZoomScrollBar->setEnabled(On);
  DepthScrollBar->setEnabled(On);
  // The 3-D graph has no perspective setting of its own.
  PerspectiveLabel->setEnabled(false);
  PerspectiveScrollBar->setEnabled(false);
}

void TStatisticsToolBaseForm::OrtCheckBoxClick() {
  if (Bars3D) Bars3D->SetOrthogonal(OrtCheckBox->isChecked());
  Update3DEnabling();
}

// Before the 3-D view exists the value simply stays in the scroll bar, from which
// ThreeDeeToolButtonClick reads it later. Rotation, zoom and depth work in the same way.
void TStatisticsToolBaseForm::ElevationScrollBarChange(int Value) {
  if (Bars3D) Bars3D->SetElevation(Value);
}

void TStatisticsToolBaseForm::RotationScrollBarChange(int Value) {
  if (Bars3D) Bars3D->SetRotation(Value);
}

// Empty, but needed as the handler in this control's row of Build3DPanel's table.
void TStatisticsToolBaseForm::PerspectiveScrollBarChange(int) {}

void TStatisticsToolBaseForm::ZoomScrollBarChange(int Value) {
  if (Bars3D) Bars3D->SetZoom(Value);
}

void TStatisticsToolBaseForm::DepthScrollBarChange(int Value) {
  if (Bars3D) Bars3D->SetDepth(Value);
}

void TStatisticsToolBaseForm::LegendToolButtonClick() {
  Chart1->legend()->setVisible(LegendToolButton->isChecked());
  // One entry: the red bars are the same series.
  const QList<QLegendMarker*> Markers = Chart1->legend()->markers(Series1);
  // The series has a marker for each bar set. The first belongs to OddBarSet, which carries the
  // field's plural name as its label; the set of the red bars has no text to show.
  for (qsizetype I = 1; I < Markers.size(); ++I) Markers[I]->setVisible(false);
}

void TStatisticsToolBaseForm::MarksToolButtonClick() { PlaceMarks(); }

// A new page size changes what each page number stands for, so the chart goes back to the first
// page.
void TStatisticsToolBaseForm::MaxItemsSpinEditChange(int) { ResetPages(); }

void TStatisticsToolBaseForm::resizeEvent(QResizeEvent* Event) {
  TToolBaseForm::resizeEvent(Event);
  // The base class handles the new size first; the marks, being fixed at pixel positions, are then
  // placed again.
  PlaceMarks();
}
