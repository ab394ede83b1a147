#pragma once
// "Export Album List": the album view's report dialog. The view adds one item per entry
// (AddAlbum, in its list order), calls FillItemList and runs the dialog modally; the user
// ticks albums, picks a destination and "Create Report" writes the page and its covers.

#include <QList>

#include "core/ToolBaseFormUnit.h"
#include "library/AlbumListReport.h"

class QLineEdit;
class QListWidget;
class QPushButton;
class TGeneralDataModule;
class TKZRSpeedButton;

class TAlbumListReportBaseForm : public TToolBaseForm {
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
  // Writes the report of the ticked entries; false (after showing why) when it failed.
  bool WriteReport(const QString& FileName);
  const QList<TAlbumReportItem>& Items() const { return items_; }

  // Where the covers come from (the library module's unless replaced) and the shared
  // progress window's module (none unless set).
  TAlbumPictureExport ExportPicture;
  TGeneralDataModule* GeneralModule = nullptr;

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
