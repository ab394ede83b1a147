#pragma once
// TAddToDataBaseBaseForm: the add-to-database assistant. Three pages in a stacked widget:
// welcome, the files with the target volume, and the add itself. The last page runs
// TVantorDataModule::AddFilesToVolume with a live status line and a Cancel button; every
// other control is disabled meanwhile, so nothing re-enters the database mid-add. A
// cancelled or failed add keeps none of its rows. Closing the window or a request to end the
// program (core/ProgramEnd.h) mid-add stops it as Cancel does, and the assistant says so.
//
// Use: create it (or CreateWithFiles), optionally SetLibraryID/SetVolumeID, run it modally;
// Accepted means the add ran. The "Select Library/Volume" button calls TargetChooser(),
// which the program sets once at start-up to its library/volume chooser dialog.

#include <QStringList>
#include <functional>
#include <memory>

#include "core/ToolBaseFormUnit.h"

class QAction;
class QStackedWidget;
class TAddToDataBaseWelcomeFrame;
class TAddToDatabaseAddFilesFrame;
class TAddToDatabaseFinilizeFrame;
class TGeneralDataModule;
class TVantorDataModule;

class TAddToDataBaseBaseForm : public TToolBaseForm {
  Q_OBJECT
 public:
  TAddToDataBaseBaseForm(QWidget* AOwner, TGeneralDataModule* General, TVantorDataModule* Library);
  ~TAddToDataBaseBaseForm() override;

  // The assistant with Files listed in order; a folder among them lists its audio files
  // and those of its subfolders.
  static std::unique_ptr<TAddToDataBaseBaseForm> CreateWithFiles(QWidget* AOwner, const QStringList& Files,
                                                                  TGeneralDataModule* General,
                                                                  TVantorDataModule* Library);

  // The target shown on the page of files; ids of 0 or below name none.
  void SetLibraryID(qint64 ID) { presetLibraryID_ = ID; }
  void SetVolumeID(qint64 ID) { presetVolumeID_ = ID; }

  // Lets the user choose a library and one of its volumes; the ids come in preset with the
  // current choice (0 when none) and go out chosen. False when cancelled.
  using TTargetChooser = std::function<bool(QWidget* Owner, TVantorDataModule* Library, qint64& LibraryID,
                                            qint64& VolumeID)>;
  static TTargetChooser& TargetChooser();

  // The file and folder choosers; the defaults run the open dialog and the folder browser.
  std::function<QStringList()> ChooseFiles;
  std::function<QString()> ChooseFolder;

  // The audio files (by extension, in any letter case) of Folder, with Recursive also of
  // its subfolders, gathered by General (a module of its own when nullptr).
  static QStringList GatherAudioFiles(TGeneralDataModule* General, const QString& Folder, bool Recursive);

  QStackedWidget* Pages;
  TAddToDataBaseWelcomeFrame* AddToDataBaseWelcomeFrame1;
  TAddToDatabaseAddFilesFrame* AddToDatabaseAddFilesFrame1;
  TAddToDatabaseFinilizeFrame* AddToDatabaseFinilizeFrame1;
  QPushButton* BackButton;
  QPushButton* NextButton;
  QPushButton* CancelButton;
  QAction* actAddFiles;
  QAction* actAddDirectories;
  QAction* actRemove;

  int Page() const { return page_; }
  bool Running() const { return running_; }

 public slots:
  void BackButtonClick();
  void NextButtonClick();
  void KZRSpeedButton1Click();
  void actAddFilesExecute();
  void actAddDirectoriesExecute();
  void actRemoveExecute();

 protected:
  void showEvent(QShowEvent* Event) override;
  void reject() override;
  void closeEvent(QCloseEvent* Event) override;

 private:
  void ShowPage();
  void RunAdd();
  void SetControlsEnabled(bool Enabled);
  void StoreSettings();

  TGeneralDataModule* general_;
  TVantorDataModule* library_;
  int page_ = 0;
  bool done_ = false;
  bool running_ = false;
  bool cancelRequested_ = false;
  bool cancelTaken_ = false;  // the add stopped on the cancel (it may have been done already)
  // The stop came from the window's close or from a request to end the program, not from
  // the user's Cancel: it is said once the add has stopped.
  bool stopSaid_ = false;
  bool shown_ = false;
  qint64 presetLibraryID_ = 0;
  qint64 presetVolumeID_ = 0;
};
