#pragma once
// "Export Album List": the album view's report dialog. The view adds one item per entry
// (AddAlbum, in its list order), calls FillItemList and runs the dialog modally; the user
// ticks albums, picks a destination and "Create Report" writes the page and its covers (or
// a PDF), under the progress window with Cancel (TReportToolForm).

#include <QList>

#include "library/AlbumListReport.h"
#include "library/ReportToolForm.h"

class QLineEdit;
class QListWidget;
class QPushButton;
class TKZRSpeedButton;

class TAlbumListReportBaseForm : public TReportToolForm {
  Q_OBJECT
 public:
  explicit TAlbumListReportBaseForm(QWidget* AOwner = nullptr);
  ~TAlbumListReportBaseForm() override;

  // The open dialog, or nullptr.
  static TAlbumListReportBaseForm* Instance;

  // Covers come from the library module's pictures.
  void InitializeTool() override;

  void AddAlbum(qint64 PictureId, const QString& Album, qint64 TotalLength, int Reserved, int TrackCount,
                const QString& Artist);
  void FillItemList();
  // Writes the report of the ticked entries; false when it was stopped (nothing written,
  // an earlier file as it was) or failed (after showing why). The controls wait meanwhile.
  bool WriteReport(const QString& FileName);
  const QList<TAlbumReportItem>& Items() const { return items_; }

  // Where the covers come from: the library module's pictures unless replaced.
  TAlbumPictures Pictures;

  QLineEdit* DestinationDirectoryEdit;
  TKZRSpeedButton* EditKZRSpeedButton;
  QListWidget* ItemsCheckListBox;
  TKZRSpeedButton* AllKZRSpeedButton;
  TKZRSpeedButton* NoneKZRSpeedButton;
  QPushButton* Button1;
  QPushButton* Button2;

 public slots:
  void AllKZRSpeedButtonClick();
  void NoneKZRSpeedButtonClick();
  void EditKZRSpeedButtonClick();
  void Button1Click();

 private:
  QList<TAlbumReportItem> items_;
};
