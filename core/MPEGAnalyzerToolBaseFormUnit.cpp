/*
 * Builds the analyzer window and runs its commands over a list of files. AddFile appends a row
 * with a placeholder report; Button2Click walks the rows and has AnalyzeRow store each report and
 * verdict, and AnalyzeLetGo repeats that later for rows whose file was held. A row and its report
 * are linked by row number alone, so rows have to be added to and removed from FileListModel and
 * Reports together. A change of selection leads to FileListViewSelectItem, which writes the report
 * to a page under TempFolder and shows that page. TempFolder and RecycleFolder start empty and
 * have to be filled before those commands run.
 */
#include "core/MPEGAnalyzerToolBaseFormUnit.h"

#include <QApplication>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QGridLayout>
#include <QHeaderView>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QSaveFile>
#include <QScopeGuard>
#include <QSplitter>
#include <QStandardItemModel>
#include <QTextBrowser>
#include <QToolBar>
#include <QToolButton>
#include <QTreeView>
#include <QVBoxLayout>

#include "core/NotKeptText.h"
#include "platform/dialogs.h"
#include "platform/held_files.h"
#include "platform/safe_write.h"
#include "platform/fileops.h"
#include "tags/LibraryHelpers.h"
#include "tags/MPEGCheckerObjectUnit.h"

TMPEGAnalyzerToolBaseForm* MPEGAnalyzerToolBaseForm = nullptr;

namespace {

// Item data role of the whole path on column 0. Roles from Qt::UserRole up are free for
// applications, so it cannot clash with the text, tool tip or background roles.
constexpr int kPathRole = Qt::UserRole + 1;
// Matches none of the verdicts in StateColor, so a row that was not analyzed yet is painted white.
const QString kNotScanned = QStringLiteral("Not scanned");
// Stands in Reports until the row is analyzed, so a new row can already be selected, shown and
// saved.
const QString kPlaceholder =
    QStringLiteral("<html><body><h3 style=\"font-family: Tahoma;\">Not scanned</h3></body></html>");

QWidget* colourPanel(const QString& name, const QColor& colour, QWidget* parent) {
  auto* panel = new QWidget(parent);
  panel->setObjectName(name);
  panel->setFixedSize(16, 16);
  // A child widget does not fill its own background by default; without this the palette colour
  // below would not show.
  panel->setAutoFillBackground(true);
  QPalette p = panel->palette();
  p.setColor(QPalette::Window, colour);
  panel->setPalette(p);
  return panel;
}

QLabel* label(const QString& name, const QString& text, QWidget* parent) {
  auto* l = new QLabel(text, parent);
  l->setObjectName(name);
  return l;
}

// QSaveFile writes to a temporary file and puts it in place at commit(). An early return therefore
// leaves an existing file of that name as it was.
bool writeText(const QString& fileName, const QString& text) {
  QSaveFile file(fileName);
  if (!file.open(QIODevice::WriteOnly)) return false;
  const QByteArray bytes = text.toUtf8();
  // Compared in bytes, not characters: "é" is one QChar but two bytes in UTF-8.
  if (file.write(bytes) != bytes.size()) return false;
  return file.commit();
}

// The hourglass while a long command runs, restored however the command ends.
struct WaitCursor {
  WaitCursor() { QApplication::setOverrideCursor(Qt::WaitCursor); }
  ~WaitCursor() { QApplication::restoreOverrideCursor(); }
};

}  // namespace

TMPEGAnalyzerToolBaseForm::TMPEGAnalyzerToolBaseForm(QWidget* AOwner) : TToolBaseForm(AOwner) {
  setObjectName(QStringLiteral("MPEGAnalyzerToolBaseForm"));
  setWindowTitle(QStringLiteral("MPEG Analyzer"));
  ToolNameLabel->setText(QStringLiteral("MPEG Analyzer"));

  Splitter1 = new QSplitter(this);
  Splitter1->setObjectName(QStringLiteral("Splitter1"));

  LeftPanel = new QWidget(Splitter1);
  LeftPanel->setObjectName(QStringLiteral("LeftPanel"));
  auto* left = new QVBoxLayout(LeftPanel);
  // Column 0 holds the file name and, under kPathRole, its path. Column 1 holds the state text,
  // which is read back to choose the row's colour and to recognise a busy row, so changing that
  // text changes behaviour.
  FileListModel = new QStandardItemModel(0, 2, this);
  FileListModel->setHorizontalHeaderLabels({QStringLiteral("File"), QStringLiteral("State")});
  FileListView = new QTreeView(LeftPanel);
  FileListView->setObjectName(QStringLiteral("FileListView"));
  FileListView->setModel(FileListModel);
  FileListView->setRootIsDecorated(false);
  // Several rows can be selected for deleting; the report shown or saved is that of the topmost
  // one.
  FileListView->setSelectionMode(QAbstractItemView::ExtendedSelection);
  FileListView->setSelectionBehavior(QAbstractItemView::SelectRows);
  FileListView->setEditTriggers(QAbstractItemView::NoEditTriggers);
  left->addWidget(FileListView, 1);

  Panel4 = new QWidget(LeftPanel);
  Panel4->setObjectName(QStringLiteral("Panel4"));
  auto* legend = new QGridLayout(Panel4);
  // The legend takes its colours from StateColor, as the rows do, so a colour changed there
  // changes in both places. The state strings here have to match that function's exactly.
  GoodPanel = colourPanel(QStringLiteral("GoodPanel"), StateColor(QStringLiteral("Good")), Panel4);
  RatherGoodPanel = colourPanel(QStringLiteral("RatherGoodPanel"), StateColor(QStringLiteral("Rather Good")), Panel4);
  MediumPanel = colourPanel(QStringLiteral("MediumPanel"), StateColor(QStringLiteral("Medium")), Panel4);
  BadPanel = colourPanel(QStringLiteral("BadPanel"), StateColor(QStringLiteral("Bad")), Panel4);
  Label1 = label(QStringLiteral("Label1"), QStringLiteral("Good"), Panel4);
  Label2 = label(QStringLiteral("Label2"), QStringLiteral("Rather Good"), Panel4);
  Label3 = label(QStringLiteral("Label3"), QStringLiteral("Medium"), Panel4);
  Label4 = label(QStringLiteral("Label4"), QStringLiteral("Bad"), Panel4);
  legend->addWidget(GoodPanel, 0, 0);
  legend->addWidget(Label1, 0, 1);
  legend->addWidget(RatherGoodPanel, 0, 2);
  legend->addWidget(Label2, 0, 3);
  legend->addWidget(MediumPanel, 1, 0);
  legend->addWidget(Label3, 1, 1);
  legend->addWidget(BadPanel, 1, 2);
  legend->addWidget(Label4, 1, 3);
  left->addWidget(Panel4);

  RightPanel = new QWidget(Splitter1);
  RightPanel->setObjectName(QStringLiteral("RightPanel"));
  auto* right = new QVBoxLayout(RightPanel);
  FileCounterLabel = label(QStringLiteral("FileCounterLabel"), QString(), RightPanel);
  ProgressBar = new QProgressBar(RightPanel);
  ProgressBar->setObjectName(QStringLiteral("ProgressBar"));
  ProgressBar->setValue(0);
  Panel3 = new QWidget(RightPanel);
  Panel3->setObjectName(QStringLiteral("Panel3"));
  auto* browserBox = new QVBoxLayout(Panel3);
  browserBox->setContentsMargins(0, 0, 0, 0);
  WebBrowser = new QTextBrowser(Panel3);
  WebBrowser->setObjectName(QStringLiteral("WebBrowser"));
  // A click on a link inside a report must not replace the report with another page.
  WebBrowser->setOpenLinks(false);
  browserBox->addWidget(WebBrowser);
  right->addWidget(FileCounterLabel);
  right->addWidget(ProgressBar);
  right->addWidget(Panel3, 1);
  AddToolContent(Splitter1);

  SaveToolButton = new QToolButton(BottomToolBar);
  SaveToolButton->setObjectName(QStringLiteral("SaveToolButton"));
  SaveToolButton->setToolTip(QStringLiteral("Save report"));
  SaveToolButton->setIcon(style()->standardIcon(QStyle::SP_DialogSaveButton));
  // Save and delete need a selected row; FileListViewSelectItem switches both buttons with the
  // selection.
  SaveToolButton->setEnabled(false);
  DeleteToolButton = new QToolButton(BottomToolBar);
  DeleteToolButton->setObjectName(QStringLiteral("DeleteToolButton"));
  DeleteToolButton->setToolTip(QStringLiteral("Send selected files to Vantor2's recycle bin"));
  DeleteToolButton->setIcon(style()->standardIcon(QStyle::SP_TrashIcon));
  DeleteToolButton->setEnabled(false);
  // Takes the room the buttons leave, so they keep to the right edge as the bar resizes.
  ExpanderShape = new QWidget(BottomToolBar);
  ExpanderShape->setObjectName(QStringLiteral("ExpanderShape"));
  ExpanderShape->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
  Button2 = new QPushButton(QStringLiteral("&Analyze"), BottomToolBar);
  Button2->setObjectName(QStringLiteral("Button2"));
  Shape1 = new QWidget(BottomToolBar);
  Shape1->setObjectName(QStringLiteral("Shape1"));
  Shape1->setFixedWidth(8);
  Button1 = new QPushButton(QStringLiteral("OK"), BottomToolBar);
  Button1->setObjectName(QStringLiteral("Button1"));
  // The casts give the braced list one element type; with mixed pointer types the loop would not
  // compile. The order here is the order on the bar.
  for (QWidget* w : {static_cast<QWidget*>(SaveToolButton), static_cast<QWidget*>(DeleteToolButton), ExpanderShape,
                     static_cast<QWidget*>(Button2), Shape1, static_cast<QWidget*>(Button1)})
    BottomToolBar->addWidget(w);

  SaveDialog = new QFileDialog(this, QStringLiteral("Save MPEG Analyzer Report"));
  SaveDialog->setObjectName(QStringLiteral("SaveDialog"));
  SaveDialog->setAcceptMode(QFileDialog::AcceptSave);
  SaveDialog->setDefaultSuffix(QStringLiteral("html"));
  SaveDialog->setNameFilter(QStringLiteral("All files (*.html)"));

  connect(Button2, &QPushButton::clicked, this, &TMPEGAnalyzerToolBaseForm::Button2Click);
  connect(Button1, &QPushButton::clicked, this, &QDialog::accept);
  connect(SaveToolButton, &QToolButton::clicked, this, &TMPEGAnalyzerToolBaseForm::SaveToolButtonClick);
  connect(DeleteToolButton, &QToolButton::clicked, this, &TMPEGAnalyzerToolBaseForm::DeleteToolButtonClick);
  // Has to come after setModel(), which gives the view a new selection model; a connection to an
  // earlier one would not report selections in this list.
  connect(FileListView->selectionModel(), &QItemSelectionModel::selectionChanged, this,
          &TMPEGAnalyzerToolBaseForm::FileListViewSelectItem);
  resize(640, 480);
}

// Clears the global pointer only if it names this window, so destroying one window leaves a
// pointer to another intact.
TMPEGAnalyzerToolBaseForm::~TMPEGAnalyzerToolBaseForm() {
  if (MPEGAnalyzerToolBaseForm == this) MPEGAnalyzerToolBaseForm = nullptr;
}

// The match is exact and case-sensitive. Any other text, such as "Not scanned", gives white.
QColor TMPEGAnalyzerToolBaseForm::StateColor(const QString& State) {
  if (State == QLatin1String("Good")) return QColor(0, 255, 0);
  if (State == QLatin1String("Rather Good")) return QColor(255, 255, 0);
  if (State == QLatin1String("Medium")) return QColor(255, 119, 0);
  if (State == QLatin1String("Bad")) return QColor(255, 0, 0);
  return QColor(255, 255, 255);
}

// An Ogg file is turned away before anything is added. The same file may be added twice and then
// has two rows, each with its own report.
bool TMPEGAnalyzerToolBaseForm::AddFile(const QString& FileName) {
  if (IsOggFile(FileName)) return false;
  // The row shows the file's name; the whole path is its tool tip and what the checks use.
  auto* name = new QStandardItem(QFileInfo(FileName).fileName());
  name->setData(FileName, kPathRole);
  name->setToolTip(FileName);
  auto* state = new QStandardItem(kNotScanned);
  FileListModel->appendRow({name, state});
  // Appended right after the row, so the new report gets the same index as the new row.
  Reports << kPlaceholder;
  FileListViewAdvancedCustomDrawItem(FileListModel->rowCount() - 1);
  return true;
}

// Row must exist: item() returns null outside the list, and the result is used unchecked.
QString TMPEGAnalyzerToolBaseForm::FileAt(int Row) const {
  return FileListModel->item(Row, 0)->data(kPathRole).toString();
}

// Takes the colour from the state text in column 1, so the text has to be set before the call, as
// SetState does.
void TMPEGAnalyzerToolBaseForm::FileListViewAdvancedCustomDrawItem(int Row) {
  const QColor colour = StateColor(FileListModel->item(Row, 1)->text());
  for (int column = 0; column < FileListModel->columnCount(); ++column)
    FileListModel->item(Row, column)->setBackground(colour);
}

void TMPEGAnalyzerToolBaseForm::SetState(int Row, const QString& State) {
  FileListModel->item(Row, 1)->setText(State);
  FileListViewAdvancedCustomDrawItem(Row);
}

// Analyzes every row again, including those that already have a verdict. With an empty list the
// loop does not run, the range becomes 0 to 1 and the bar ends full at 1.
void TMPEGAnalyzerToolBaseForm::Button2Click() {
  const int count = FileListModel->rowCount();
  // A range of 0 to 0 would turn the bar into a busy indicator.
  ProgressBar->setRange(0, qMax(count, 1));
  ProgressBar->setValue(0);
  int busy = 0;  // files another program holds
  {
    // One checker serves all rows, so Held has to be read after each AnalyzeRow and before the
    // next. The enclosing block also ends the wait cursor before the report is shown, which can
    // open a message.
    TMPEGCheckerObject checker;
    WaitCursor wait;
    for (int row = 0; row < count; ++row) {
      FileCounterLabel->setText(QStringLiteral("Analyzing file %1 of %2").arg(row + 1).arg(count));
      // repaint() draws at once; update() would wait for the event loop, which does not get
      // control back between the files here.
      FileCounterLabel->repaint();
      AnalyzeRow(checker, row);
      // Counts the files to be analyzed later: with 2 of 5 held, the label ends as "Analysis done;
      // 2 busy: analyzed once let go".
      busy += checker.Held ? 1 : 0;
      ProgressBar->setValue(row + 1);
    }
  }
  FileCounterLabel->setText(busy == 0 ? QStringLiteral("Analysis done")
                                      : QStringLiteral("Analysis done; %1 busy: analyzed once let go").arg(busy));
  FileListView->viewport()->update();
  // The bar stays full: the work is done, not undone.
  ProgressBar->setValue(ProgressBar->maximum());
  // The shown report follows the new result of the selected file.
  if (SelectedRow() >= 0) FileListViewSelectItem();
}

// Used by the Analyze command and by AnalyzeLetGo. A held file also gets a report and a verdict
// here, which a later pass overwrites.
void TMPEGAnalyzerToolBaseForm::AnalyzeRow(TMPEGCheckerObject& Checker, int Row) {
  const QString file = FileAt(Row);
  const QString verdict = Checker.CheckFile(file);
  QStringList lines;
  // The checker is reused from row to row, so its report is fetched right after CheckFile, before
  // another file is checked.
  Checker.GetReport(lines);
  Reports[Row] = lines.join(QStringLiteral("\r\n"));
  SetState(Row, verdict);
  for (int column = 0; column < FileListModel->columnCount(); ++column) {
    QStandardItem* item = FileListModel->item(Row, column);
    QFont font = item->font();
    // Set in both cases, not just for a held file, so a row that was busy returns to upright type
    // on its next analysis. The tool tip below is reset in the same way.
    font.setItalic(Checker.Held);
    item->setFont(font);
  }
  FileListModel->item(Row, 1)->setToolTip(Checker.Held ? TMPEGCheckerObject::BusyText() : QString());
  if (!Checker.Held) return;
  // A persistent index follows its row when rows above it are deleted; a plain row number would
  // then point at another file.
  const QPersistentModelIndex index(FileListModel->index(Row, 0));
  // Analyze may run again while the file is still held, and the same pair must not be stored
  // twice. Two rows of one file have different indexes, so both are kept.
  if (!busy_.contains(file, index)) busy_.insert(file, index);
  // Made and connected once, at the first busy file; connecting on each call would run
  // AnalyzeLetGo several times for one signal.
  if (!held_) {
    held_ = std::make_unique<platform::HeldFiles>();
    connect(held_.get(), &platform::HeldFiles::letGo, this, &TMPEGAnalyzerToolBaseForm::AnalyzeLetGo);
  }
  held_->watch(file);
}

void TMPEGAnalyzerToolBaseForm::AnalyzeLetGo(const QString& File) {
  const QList<QPersistentModelIndex> rows = busy_.values(File);
  // Removed before the loop, because AnalyzeRow enters the file again if it is held once more.
  // Removing it afterwards would drop that new entry and the row would stay busy.
  busy_.remove(File);
  TMPEGCheckerObject checker;
  bool shownAgain = false;
  for (const QPersistentModelIndex& index : rows) {
    // Deleted meanwhile, or analyzed again by the user's Analyze.
    if (!index.isValid() || FileListModel->item(index.row(), 1)->text() != TMPEGCheckerObject::BusyVerdict()) continue;
    AnalyzeRow(checker, index.row());
    // Remembers whether any of the rows was the selected one, so the page is written once after
    // the loop. With no selection SelectedRow() is -1 and matches no row.
    shownAgain = shownAgain || index.row() == SelectedRow();
  }
  // The shown report follows the new result of the selected file.
  if (shownAgain) FileListViewSelectItem();
}

// Returns the topmost selected row, or -1 for none. The selection need not be listed in row order,
// so the minimum is searched: rows 4, 1 and 3 give 1.
int TMPEGAnalyzerToolBaseForm::SelectedRow() const {
  const QModelIndexList rows = FileListView->selectionModel()->selectedRows();
  if (rows.isEmpty()) return -1;
  int first = rows.first().row();
  for (const QModelIndex& index : rows) first = qMin(first, index.row());
  return first;
}

void TMPEGAnalyzerToolBaseForm::FileListViewSelectItem() {
  // While rows are being deleted this would run at each removal, on a selection that is still
  // changing; DeleteToolButtonClick calls it once at the end.
  if (deleting_) return;
  const int row = SelectedRow();
  SaveToolButton->setEnabled(row >= 0);
  DeleteToolButton->setEnabled(row >= 0);
  if (row < 0) {
    // Nothing selected (after a delete, too): no report of a file that is not chosen.
    WebBrowser->clear();
    return;
  }
  // One fixed name, so each report shown replaces the page of the one before.
  const QString page = QDir(TempFolder).filePath(QStringLiteral("~mpga.html"));
  // The page goes where a link to another file may have been placed: replace, never follow.
  if (!platform::safeReplaceFile(page, Reports.value(row).toUtf8())) {
    platform::dialogs().ShowMessage(QStringLiteral("Cannot write \"%1\"").arg(page));
    return;
  }
  WebBrowser->setSource(QUrl::fromLocalFile(page));
  WebBrowser->reload();  // the same page name shows a new report each time
}

// With no row selected it returns false without a message; a failed write shows one.
bool TMPEGAnalyzerToolBaseForm::SaveReportTo(const QString& FileName) {
  const int row = SelectedRow();
  if (row < 0) return false;
  if (writeText(FileName, Reports.value(row))) return true;
  platform::dialogs().ShowMessage(QStringLiteral("Cannot write \"%1\"").arg(FileName));
  return false;
}

void TMPEGAnalyzerToolBaseForm::SaveToolButtonClick() {
  if (SelectedRow() < 0) return;
  if (SaveDialog->exec() != QDialog::Accepted || SaveDialog->selectedFiles().isEmpty()) return;
  SaveReportTo(SaveDialog->selectedFiles().first());
}

// Takes the topmost selected row in each round until none is left. A removed row leaves the
// selection and the view's own indexes move up, so no row numbers need adjusting: with rows 1 and
// 3 selected, 1 goes first and the former 3 is then found as 2.
void TMPEGAnalyzerToolBaseForm::DeleteToolButtonClick() {
  // Removing rows changes the selection midway; the list and the reports are in step only
  // once a row is gone from both, so the selection is followed after the loop.
  deleting_ = true;
  // Runs on every way out of the function, after the closing message. The flag has to be cleared
  // first, or FileListViewSelectItem would return at once and leave the old report on show.
  const auto follow = qScopeGuard([this] {
    deleting_ = false;
    FileListViewSelectItem();
  });
  // One message for the command: the file that could not be moved, and what the files moved to
  // a recycle folder on another file system could not keep.
  QStringList told, lost;
  for (int row = SelectedRow(); row >= 0; row = SelectedRow()) {
    QString error;
    QStringList notKept;
    // A file of the same name already in the recycle folder is kept: the newcomer gets a
    // numbered name instead of replacing it.
    const QString moved = platform::fileops::moveToRecycle(FileAt(row), RecycleFolder, &error, &notKept);
    if (moved.isEmpty()) {
      told << QStringLiteral("Cannot move \"%1\" to the recycle bin: %2").arg(FileAt(row), error);
      // The row that failed is still selected, so going on would pick it again without end. The
      // rows after it stay listed and selected too.
      break;
    }
    lost << NotKeptOf(moved, notKept);
    // A busy row needs no clean-up in busy_: removing it makes its persistent index invalid, and
    // AnalyzeLetGo skips that.
    Reports.removeAt(row);
    FileListModel->removeRow(row);
  }
  if (!lost.isEmpty()) told << NotKeptParagraph(TPutKind::Recycled, lost);
  if (!told.isEmpty()) platform::dialogs().ShowMessage(told.join(QStringLiteral("\r\r")));
}
