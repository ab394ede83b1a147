#pragma once
// The folder tree with check boxes of the burner wizard's advanced mode: the local
// folders, each tickable; a tick or untick is announced with the folder's path.

#include <QFileSystemModel>
#include <QSet>

class TCDBurnerFolderModel : public QFileSystemModel {
  Q_OBJECT
 public:
  explicit TCDBurnerFolderModel(QObject* Parent = nullptr);
  QVariant data(const QModelIndex& Index, int Role) const override;
  bool setData(const QModelIndex& Index, const QVariant& Value, int Role) override;
  Qt::ItemFlags flags(const QModelIndex& Index) const override;
  // Ticks or unticks a folder as the user would.
  void SetFolderChecked(const QString& Folder, bool Checked);
  bool IsFolderChecked(const QString& Folder) const { return checked_.contains(Folder); }

 signals:
  void folderChecked(const QString& Folder, bool Checked);

 private:
  QSet<QString> checked_;
};
