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
//
// A row the user left as it was loaded goes back as the frame it was read from (MIME type,
// type code, description and text encoding as stored), and a picture of the file that has
// no row (one with the description and type of a picture before it, or one that could not
// be written out) is kept: only what the user added, changed or deleted differs.

#include <QByteArray>
#include <QHash>
#include <QStringList>
#include <functional>
#include <vector>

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
  // each picture is written to a file of its own in the temporary folder. A picture whose
  // bytes cannot be read from the file (changed since its tag was read) is told of.
  void Load(TMP3Object& File);
  // All pictures removed; the rows written unless "Delete all" is checked. After a load
  // that could not read every picture, the tag's pictures are left as they are: the list
  // does not know them all.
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

  // A picture of the loaded file as its frame holds it.
  struct TStoredPicture {
    quint8 TextEncoding = 0;
    QString MIMEType;
    quint8 PictureType = 0;
    QString Description;
    QByteArray Data;
    QStringList Shown;  // the row's texts as loaded; empty for a picture without a row
  };
  // The stored picture a row stands for, when the row and its file are as loaded.
  const TStoredPicture* UnchangedPicture(int Row) const;
  static void PutStoredPicture(TMP3Object& Tag, int Index, const TStoredPicture& Picture);

  std::function<QString()> temporaryFolder_;
  QHash<QString, TStoredPicture> loaded_;    // by the picture file of the row made for it
  std::vector<TStoredPicture> unshown_;      // the loaded file's pictures without a row
  bool unreadable_ = false;                  // a picture of the loaded file could not be read
};
