#pragma once
// TStatisticsToolBaseForm ("Database Statistics"): a summary of the library (or of one of
// its libraries or volumes) and a bar chart of how often each value of a chosen column
// occurs there, ten bars to a page by default, paged by the vertical scroll bar.
//
// How it is driven: create it through TToolBaseForm::CreateTool; the scope is the library
// module's FieldQueryFormat (set by the "Statistics..." command) with LibraryID or VolumeID;
// then actCalcGraphExecute, FillSummary and a modal run. Each calculation writes the
// rowset file "~xmlstat.xml" in the temporary folder and draws what it reads back.

#include <QString>
#include <functional>
#include <optional>

#include "core/StatisticsQuery.h"
#include "core/ToolBaseFormUnit.h"
#include "library/StatisticsRowset.h"

class QAction;
class QActionGroup;
class QBarCategoryAxis;
class QBarSet;
class QChart;
class QChartView;
class QCheckBox;
class QGraphicsSimpleTextItem;
class QLabel;
class QMenu;
class QPrinter;
class QScrollBar;
class QSpinBox;
class QStackedBarSeries;
class QStackedWidget;
class QToolButton;
class QTreeWidget;
class QValueAxis;
class TStatisticsBars3D;

class TStatisticsToolBaseForm : public TToolBaseForm {
  Q_OBJECT
 public:
  explicit TStatisticsToolBaseForm(QWidget* AOwner = nullptr);
  ~TStatisticsToolBaseForm() override;

  // The file the groups travel through: the temporary folder's "~xmlstat.xml".
  QString RowsetFileName() const;

  void FillSummary();
  // Whether a column is one of the column menu's (the only columns counted).
  static bool IsMenuColumn(const QString& Column);
  // Builds the rowset of the chosen column in the scope and redraws the chart; nothing
  // for a column outside the menu.
  void actCalcGraphExecute();
  // Sorts the groups, fills the chart and its pages.
  void UpdateChart();
  // Draws the chart onto a printer (or a PDF printer), one page.
  void PrintChart(QPrinter& Printer);

  // ---- State
  QString FieldName = QStringLiteral("artist");  // the chosen column
  QString ScopeWord;                             // "database", "Library" or "Volume"
  qint64 LibraryID = -1;
  qint64 VolumeID = -1;
  TStatisticsGroups StatDataSet;  // the groups read back from the rowset, in chart order
  // Whether a printer is there to print on; without one the chart goes into a PDF file.
  std::function<bool()> HasPrinter;

  // ---- Controls, by their object names
  QTreeWidget* SummaryListView;
  QChartView* ChartView;
  QChart* Chart1;
  QStackedBarSeries* Series1;
  QBarSet* OddBarSet;   // yellow: bars 1, 3, 5 ...
  QBarSet* EvenBarSet;  // red: bars 2, 4, 6 ...
  QBarCategoryAxis* CategoryAxis;
  QValueAxis* ValueAxis;
  QScrollBar* VerticalScrollBar;
  QStackedWidget* ChartStack;
  TStatisticsBars3D* Bars3D = nullptr;  // made when the 3-D view is first chosen

  QToolButton* OptionsToolButton;
  QMenu* FieldsMenu;
  QActionGroup* FieldGroup;
  QAction* miSortOnValue;
  QAction* miSortontext;
  QToolButton* AscToolButton;
  QToolButton* DescToolButton;
  QAction* actCalcGraph;
  QAction* actRecalcualte;
  QAction* actGradient;
  QSpinBox* MaxItemsSpinEdit;
  QToolButton* ToolButton3;  // "Print the chart"
  QToolButton* LegendToolButton;
  QToolButton* MarksToolButton;
  QToolButton* ThreeDeeToolButton;
  QToolButton* GradientToolButton;
  QCheckBox* OrtCheckBox;
  QLabel* ElevationLabel;
  QLabel* RotationLabel;
  QLabel* PerspectiveLabel;
  QLabel* ZoomLabel;
  QLabel* DepthLabel;
  QScrollBar* ElevationScrollBar;
  QScrollBar* RotationScrollBar;
  QScrollBar* PerspectiveScrollBar;
  QScrollBar* ZoomScrollBar;
  QScrollBar* DepthScrollBar;

  // The page shown (from 1) and the number of pages.
  int CurrentPage() const;
  int PageCount() const;
  // The percent marks of the page shown, left to right ("" when hidden).
  QStringList PercentMarks() const;

 public slots:
  void FieldHandler(QAction* Item);
  void actRecalcualteExecute();
  void actGradientExecute();
  void VerticalScrollBarChange(int Page);
  void miSortOnValueClick();
  void miSortontextClick();
  void AscToolButtonClick();
  void DescToolButtonClick();
  void ThreeDeeToolButtonClick();
  void OrtCheckBoxClick();
  void ElevationScrollBarChange(int Value);
  void RotationScrollBarChange(int Value);
  void PerspectiveScrollBarChange(int Value);
  void ZoomScrollBarChange(int Value);
  void DepthScrollBarChange(int Value);
  void LegendToolButtonClick();
  void MarksToolButtonClick();
  // Prints the chart: on the default printer, or, without one, into a PDF file the user names.
  void ToolButton3Click();
  void MaxItemsSpinEditChange(int Value);

 protected:
  void resizeEvent(QResizeEvent* Event) override;

 private:
  QWidget* BuildChartPanel();
  QWidget* Build3DPanel();
  void BuildFieldsMenu();
  std::optional<TStatisticsScope::Kind> Scope() const;
  qint64 ScopeID() const;
  // The scroll bar over the pages, standing on the first, which is shown.
  void ResetPages();
  void ShowPage(int Page);
  void PlaceMarks();
  // The bars' names across, or upright where they do not fit across.
  void FitCategoryLabels();
  void Update3DEnabling();
  void Fill3D();

  QList<QGraphicsSimpleTextItem*> marks_;
  int shownFirst_ = 0;  // index in StatDataSet of the first bar shown
};

// The open statistics window, if any; cleared when it is freed.
extern TStatisticsToolBaseForm* StatisticsToolBaseForm;
