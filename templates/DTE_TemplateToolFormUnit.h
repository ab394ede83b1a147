#pragma once
// "Select a template": the dynamic tag editor's dialog for loading a field-list template
// from the template folder (mode 0) or saving the list as one (mode 1). The list shows the
// folder's templates by file name without regard to case; files that are no template are
// left out. A save name must stay a plain name in the folder: "/", "\" and ".." are refused.
//
// The field list opens it modally; after OK, GetSelectedFileName (load) or ChosenFileName
// (save) names the file.

#include <QString>

#include "core/ToolBaseFormUnit.h"

class QFrame;
class QLabel;
class QLineEdit;
class QTreeWidget;

class TSelectTemplateToolForm : public TToolBaseForm {
  Q_OBJECT
 public:
  enum TMode { LoadMode = 0, SaveMode = 1 };

  TSelectTemplateToolForm(QWidget* AOwner, int Mode, const QString& Folder);

  // Lists the templates of Folder (the folder is kept as TemplateFolder).
  void ListTemplates(const QString& Folder);
  // The chosen row's file with its folder; empty without a selection.
  QString GetSelectedFileName() const;

  QString TemplateFolder;  // with a trailing "/"
  int Mode = LoadMode;
  QString ChosenFileName;  // save mode: the file to write, set by OK

  QLabel* HeaderLabel;
  QTreeWidget* TemplatesListView;
  QFrame* SavePanel;
  QLineEdit* FilenameEdit;
  QLineEdit* DescriptionEdit;
  QPushButton* OKButton;
  QPushButton* Button2;

 public slots:
  void TemplatesListViewSelectItem();
  void FilenameEditChange();
  void OKButtonClick();

 private:
  void UpdateOK();
};
