#pragma once
// The "MPEG Analyzer" tool: lists MPEG files, checks them with the stream checker, colours
// each row by its verdict, shows the selected file's report, saves a report and moves
// damaged files into the program's recycle folder. A file that another program holds with a
// lease is not waited for: its row shows it busy until that program lets go of it, and it is
// analyzed then.

#include <QColor>
#include <QMultiHash>
#include <QPersistentModelIndex>
#include <QStringList>
#include <memory>

#include "core/ToolBaseFormUnit.h"

class QFileDialog;
class QLabel;
class QProgressBar;
class QPushButton;
class QSplitter;
class QStandardItemModel;
class QTextBrowser;
class QToolButton;
class QTreeView;
class TMPEGCheckerObject;
namespace platform {
class HeldFiles;
}

class TMPEGAnalyzerToolBaseForm : public TToolBaseForm {
  Q_OBJECT
 public:
  explicit TMPEGAnalyzerToolBaseForm(QWidget* AOwner = nullptr);
  ~TMPEGAnalyzerToolBaseForm() override;

  // The opener's per-file callback: false for an Ogg Vorbis file, which is not listed.
  bool AddFile(const QString& FileName);

  // Writes the report of the selected row to FileName; false, with a message, on failure.
  bool SaveReportTo(const QString& FileName);

  static QColor StateColor(const QString& State);

  QStringList Reports;  // one report per row, in row order
  QString TempFolder;     // where the shown report is written
  QString RecycleFolder;  // where deleted files go

  QSplitter* Splitter1;
  QWidget* LeftPanel;
  QTreeView* FileListView;
  QStandardItemModel* FileListModel;
  QWidget* Panel4;
  QLabel *Label1, *Label2, *Label3, *Label4;
  QWidget *GoodPanel, *RatherGoodPanel, *MediumPanel, *BadPanel;
  QWidget* RightPanel;
  QLabel* FileCounterLabel;
  QProgressBar* ProgressBar;
  QWidget* Panel3;
  QTextBrowser* WebBrowser;
  QToolButton* SaveToolButton;
  QToolButton* DeleteToolButton;
  QWidget* ExpanderShape;
  QPushButton* Button2;
  QWidget* Shape1;
  QPushButton* Button1;
  QFileDialog* SaveDialog;

 public slots:
  void Button2Click();
  void FileListViewSelectItem();
  void SaveToolButtonClick();
  void DeleteToolButtonClick();

 private:
  // Checks the file of Row with Checker: its report, its state. A file another program
  // holds is shown busy (in italics, its tool tip saying so) and analyzed once let go.
  void AnalyzeRow(TMPEGCheckerObject& Checker, int Row);
  // The busy rows of File, analyzed again now that it was let go (or is gone).
  void AnalyzeLetGo(const QString& File);
  // Paints a row in the colour of its state (the list's custom drawing).
  void FileListViewAdvancedCustomDrawItem(int Row);
  void SetState(int Row, const QString& State);
  int SelectedRow() const;
  QString FileAt(int Row) const;

  bool deleting_ = false;
  // Waits, off the window's thread, for the files of busy rows; made with the first one.
  std::unique_ptr<platform::HeldFiles> held_;
  // The busy rows by their file: a row deleted meanwhile is an invalid index.
  QMultiHash<QString, QPersistentModelIndex> busy_;
};

// The open analyzer, if any; cleared when it is destroyed.
extern TMPEGAnalyzerToolBaseForm* MPEGAnalyzerToolBaseForm;
