#pragma once
// "Search For CD-Cover": finds an album's cover in the local cover database file and
// downloads the chosen entry's front or back picture. After the dialog closes PictureFile
// names the picture written, empty when none (a failed, cancelled or refused download).

#include <QList>
#include <QPointer>

#include "core/ToolBaseFormUnit.h"

class IMainForm;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class TGetPicHttpThread;

class TGetInternetCoverBaseForm : public TToolBaseForm {
  Q_OBJECT
 public:
  // MainForm (may be null) gives the capitalizer of the result rows and the progress window.
  explicit TGetInternetCoverBaseForm(QWidget* AOwner = nullptr, IMainForm* MainForm = nullptr);
  ~TGetInternetCoverBaseForm() override;

  // The folder the picture is written to; empty means the downloaded-pictures folder.
  void SetTargetFolder(const QString& Folder) { TargetFolder = Folder; }

  int CoverSide = 0;  // 0 front, 1 back
  QString PictureFile;
  bool Busy() const { return !job_.isNull(); }

  QLabel* ArtistLabel;
  QLineEdit* ArtistEdit;
  QLabel* AlbumLabel;
  QLineEdit* AlbumEdit;
  QPushButton* SearchButton;
  QLabel* MatchLabel;
  QListWidget* ResultListBox;
  QPushButton* OKButton;
  QPushButton* CancelButton;

 public slots:
  void SearchButtonClick();
  void OKButtonClick();
  void ResultListBoxClick();
  // The progress window's Cancel: ends the download, no file is kept.
  void CancelDownload();

 protected:
  void done(int r) override;

 private:
  QString CoverDatabaseFile();
  void DownloadDone();
  void StopDownload();

  IMainForm* mainForm_;
  QString TargetFolder;
  QList<int> rows_;  // entry index of each result row
  QPointer<TGetPicHttpThread> job_;
};

extern TGetInternetCoverBaseForm* GetInternetCoverBaseForm;
