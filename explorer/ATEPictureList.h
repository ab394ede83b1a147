#pragma once
// The pictures list of the advanced tag editor (lvAPIC) with its Add/Edit/Delete/Extract
// buttons, its delete-all box and the picture view of the selected row. Each row has its
// picture file at the same index in PictureFiles: a file extracted from the tag into the
// temporary folder, a file the user chose or one a look-up downloaded. Rows and files
// always change together; the tag receives each file's bytes untouched.
//
// The embedding window places the panel on its Pictures page, calls Load from its Pictures
// loader and Write from its Pictures writer; the look-ups add their pictures through
// AddPicture. Edits are reported through Modified().

#include <QStringList>
#include <functional>

#include "explorer/ATEListView.h"

class QAction;
class QCheckBox;
class QTreeWidget;
class TATEPictureView;
class TMP3Object;

class TATEPictureList : public TATECheckListPanel {
  Q_OBJECT
 public:
  // TemporaryFolder: where pictures of a loaded tag are written, asked at each load.
  explicit TATEPictureList(std::function<QString()> TemporaryFolder, QWidget* Parent = nullptr);
  ~TATEPictureList() override;

  // The 21 picture-type names; a row's type is stored as its index here.
  const QStringList PictureTypes;
  // One picture file per row.
  QStringList PictureFiles;

  // Rows: description, type name, format.
  void Clear();
  // Only the checked rows and their files stay.
  void KeepCheckedRows();

  // Adds a row for a picture file; the format comes from the file's extension.
  void AddPicture(const QString& Description, const QString& TypeName, const QString& FileName);

  // Adds the file's pictures, skipping one whose description and type a row has already;
  // each picture is written to a file of its own in the temporary folder.
  void Load(TMP3Object& File);
  // All pictures removed; the rows written unless "Delete all" is checked.
  void Write(TMP3Object& Tag) const;

  QTreeWidget* lvAPIC;                // the list
  QCheckBox* DeleteAllAPICCheckBox;   // the delete-all box
  TATEPictureView* View;
  QAction* actAddAPIC;
  QAction* actEditAPIC;
  QAction* actDeleteAPIC;
  QAction* actSaveAPIC;

 signals:
  void Modified();

 public slots:
  void actAddAPICExecute();
  void actEditAPICExecute();
  void actDeleteAPICExecute();
  void actSaveAPICExecute();
  void lvAPICDblClick();
  void lvAPICSelectItem();
  void DeleteAllAPICCheckBoxClick();

 private:
  int SelectedRow() const;
  bool HasRow(const QString& Description, const QString& TypeName) const;
  void AddRow(const QString& Description, const QString& TypeName, const QString& Format, const QString& FileName);

  std::function<QString()> temporaryFolder_;
};
