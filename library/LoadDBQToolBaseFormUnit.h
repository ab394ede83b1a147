#pragma once
// "Load Database Query": the saved queries of the query folder by their names, one to
// choose. Files that do not parse or are no saved query are not listed. After OK the
// caller reads GetSelectedFileName().

#include <QStringList>

#include "core/ToolBaseFormUnit.h"

class QListWidget;
class QPushButton;

class TLoadDBQToolBaseForm : public TToolBaseForm {
  Q_OBJECT

 public:
  explicit TLoadDBQToolBaseForm(QWidget* AOwner = nullptr);
  ~TLoadDBQToolBaseForm() override;

  // The dialog while it exists.
  static TLoadDBQToolBaseForm* Instance;

  // Lists every saved query among the "*.xml" files of Folder.
  void FillQueryList(const QString& Folder);
  // Reads the name of a saved query into QueryName; false (QueryName emptied) otherwise.
  bool ReadQueryName(const QString& FileName);
  // The full path of the chosen entry; empty without one.
  QString GetSelectedFileName() const;

  QString QueryName;
  QStringList QueryFiles;  // parallel to the list's entries

  QListWidget* TplListBox;
  QPushButton* OKButton;
  QPushButton* CancelButton;

 public slots:
  void TplListBoxClick();
};
