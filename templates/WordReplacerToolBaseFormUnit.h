#pragma once
// "Word Replacer/Capitalizer Settings": the word replacer's pairs (the standard database's
// word table), the capitalizer's mode, characters and case option (settings), and the word
// lists and templates of the filename-to-tag parser (its settings file). Everything is
// written only when the dialog closes with OK.

#include <QList>
#include <functional>
#include <memory>

#include "core/ToolBaseFormUnit.h"
#include "explorer/WordReplacerLogic.h"

class IMainForm;
class QAction;
class QCheckBox;
class QDialog;
class QRadioButton;
class QTabWidget;
class QTreeWidget;
class TFilenameToTagSubClass;

class TWordReplacerToolBaseForm : public TToolBaseForm {
  Q_OBJECT
 public:
  explicit TWordReplacerToolBaseForm(QWidget* AOwner = nullptr);
  ~TWordReplacerToolBaseForm() override;

  static TWordReplacerToolBaseForm* Instance;

  void SetMainForm(IMainForm* MainForm) { MainForm_ = MainForm; }
  // Fills every page from the database, the settings and the filename-to-tag settings file.
  void LoadSettings();

  // Runs the Word Properties dialog (its exec() unless the tests set another).
  std::function<int(QDialog&)> RunModal;
  // Chooses the word list to import; an empty answer cancels. By default a file dialog.
  std::function<QString()> ChooseImportFile;

  // The rows of a two-column list, in order.
  static QList<TWordPair> Pairs(const QTreeWidget& View);
  static void AddRow(QTreeWidget& View, const QString& First, const QString& Second = QString());

  QTabWidget* PageControl1;
  QTreeWidget* WordListView;
  QCheckBox* CaseCheckBox;
  QRadioButton* LowerRadioButton;
  QRadioButton* UpperRadioButton;
  QRadioButton* WordRadioButton;
  QRadioButton* CapitalizeRadioButton;
  QTreeWidget* CharListView;
  QTabWidget* PageControl2;
  QTreeWidget* RemoveListView;
  QTreeWidget* RemoveLastListView;
  QTreeWidget* ReplaceListView;
  QTreeWidget* UserDefinedListView;
  QAction* actAdd;
  QAction* actEdit;
  QAction* actDelete;
  QAction* actImportWordList;
  QAction* actExportWordList;
  QPushButton* OKButton;
  QPushButton* CancelButton;

  // Closing with OK writes every page (FormClose).
  void done(int Result) override;

 public slots:
  void actAddExecute();
  void actEditExecute();
  void actDeleteExecute();
  void actImportWordListExecute();
  void actExportWordListExecute();

 private:
  QTreeWidget* CurrentListView() const;
  bool IsPairList(const QTreeWidget* View) const { return View == WordListView || View == ReplaceListView; }
  // Asks for a pair; false when cancelled.
  bool AskPair(QString& Original, QString& Replacement);
  void EditRow(QTreeWidget& View, bool AddWhenNoneSelected);
  TCapitalizerChoice CapitalizerChoice() const;
  void SaveAll();

  IMainForm* MainForm_ = nullptr;
  std::unique_ptr<TFilenameToTagSubClass> FilenameToTag_;
};
