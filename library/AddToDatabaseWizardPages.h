#pragma once
// The three pages of the add-to-database assistant: the welcome page, the page on which
// the user collects files and chooses the target volume, and the page that shows the
// progress of the add.
//
// The target travels as ids (a library's collection_id and one of its volumes' alias_id);
// the names are only shown. An id of 0 or below names no target.

#include <QFrame>
#include <QStringList>

class QCheckBox;
class QLabel;
class QTreeWidget;
class QPushButton;
class TVantorDataModule;

class TAddToDataBaseWelcomeFrame : public QFrame {
  Q_OBJECT
 public:
  explicit TAddToDataBaseWelcomeFrame(QWidget* AOwner = nullptr);

  QLabel* TitleLabel;
  QCheckBox* HideStartDialogCheckBox;
};

class TAddToDatabaseAddFilesFrame : public QFrame {
  Q_OBJECT
 public:
  TAddToDatabaseAddFilesFrame(QWidget* AOwner, TVantorDataModule* Module);

  QLabel* SelectedLibLabel;
  QPushButton* AddFilesButton;
  QPushButton* AddDirectoriesButton;
  QPushButton* RemoveButton;
  QPushButton* KZRSpeedButton1;  // "Select Library/Volume"
  QTreeWidget* FileList;         // one full file name per entry
  QCheckBox* CheckForDuplicatesCheckBox;
  QPushButton* NextButton = nullptr;  // the assistant's, enabled by UpdateNextButton

  void AddEntry(const QString& FileName);
  void GetEntries(QStringList& List) const;
  void RemoveSelectedEntries();
  // Next is enabled with at least one entry and a chosen target.
  void UpdateNextButton();
  // Takes the target when both ids name an audio-file library and one of its volumes;
  // otherwise the label asks for a target and none is chosen.
  void ShowTarget(qint64 LibraryID, qint64 VolumeID);

  qint64 LibraryID() const { return libraryID_; }
  qint64 VolumeID() const { return volumeID_; }
  bool HasTarget() const { return libraryID_ > 0 && volumeID_ > 0; }

  static QString NoTargetText();  // "You will need to select a Library and a Volume. ..."

 private:
  TVantorDataModule* module_;
  qint64 libraryID_ = 0;
  qint64 volumeID_ = 0;
};

class TAddToDatabaseFinilizeFrame : public QFrame {
  Q_OBJECT
 public:
  explicit TAddToDatabaseFinilizeFrame(QWidget* AOwner = nullptr);

  // The status line of a long add: Text, then " - Record n of Total" (Text alone when Total
  // is negative). StepStatus shows the record reached and counts on; the line and the
  // window's Cancel stay alive without slowing the add down.
  void StartStatus(const QString& Text, qint64 Total);
  void StepStatus();

  QLabel* StatusLabel;

 private:
  void ShowStatus();

  QString statusText_;
  qint64 statusTotal_ = 0;
  qint64 counter_ = 0;
};
