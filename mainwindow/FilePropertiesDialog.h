#pragma once
// A small window with what the file system knows of one file: its name, folder, size,
// dates and permissions. The file commands show it for the selected file.

#include <QDialog>
#include <QString>

class QLabel;
class QPushButton;

class TFilePropertiesDialog : public QDialog {
  Q_OBJECT
 public:
  explicit TFilePropertiesDialog(const QString& FileName, QWidget* Parent = nullptr);

  // "rw-r--r--" for the owner, the group and the others.
  static QString PermissionsText(const QString& FileName);

  QLabel* NameLabel;
  QLabel* FolderLabel;
  QLabel* SizeLabel;
  QLabel* CreatedLabel;
  QLabel* ModifiedLabel;
  QLabel* PermissionsLabel;
  QPushButton* OKButton;
};
