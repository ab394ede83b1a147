#pragma once
// TAddAudioCDBaseForm: the assistant that catalogues the audio CD in the drive (or a CD
// image) as a new volume of an audio-CD library. Three pages in a stacked widget: welcome,
// the disc's tracks with the target library and volume name, and the save itself.
//
// Use: create it with the library module and the drive; it reads the disc at once. When
// ReadFailed() it has shown why and must not be shown. Otherwise SetLibraryID (the database
// view's choice, -1 for none), run it modally; Accepted means the volume was added.

#include <QList>
#include <QString>
#include <memory>

#include "core/ToolBaseFormUnit.h"
#include "core/VantorInterfaceUnit.h"

class QStackedWidget;
class TAddAudioCDAdjustFrame;
class TAddAudioCDLookup;
class TAddAudioCDWelcomeFrame;
class TAddToDatabaseFinilizeFrame;
class TCapitalizerObject;
class TVantorDataModule;

class TAddAudioCDBaseForm : public TToolBaseForm, public IAudioCDReader, public IAudioCDNotify {
  Q_OBJECT
 public:
  // CDDevice: the drive's device path or a CD image (.cue, .toc, .nrg). Capitalizer (may be
  // null): the main window's, used by the grid and for the CDDB texts.
  TAddAudioCDBaseForm(QWidget* AOwner, TVantorDataModule* Library, const QString& CDDevice,
                      TCapitalizerObject* Capitalizer = nullptr);
  // Stores "Hide Assist CD Start Page".
  ~TAddAudioCDBaseForm() override;

  bool ReadFailed() const { return readFailed_; }
  // The library to preselect when the assistant is shown; -1 for none.
  void SetLibraryID(qint64 ID) { presetLibraryID_ = ID; }

  // Reads the disc into the grid: one row per track, and the track lengths and disc id.
  // A disc that cannot be read is reported and ends the assistant.
  void ReadCD();
  void ClearGrid();
  // Seconds of each track, in disc order.
  const QList<int>& TrackLengths() const { return trackLengths_; }
  // The disc id of CDDB look-ups; stored in the library as its signed 32-bit value.
  quint32 CDID() const { return cdid_; }
  int Page() const { return page_; }
  bool Done() const { return done_; }

  // IAudioCDReader / IAudioCDNotify: a new disc is read, a removed one empties the grid.
  void ReadDisc() override { ReadCD(); }
  void MediaRemoved() override { ClearGrid(); }
  void MediaInserted() override { ReadCD(); }
  void ProgressCancelled() override {}

  QStackedWidget* Pages;
  TAddAudioCDWelcomeFrame* AddAudioCDWelcomeFrame1;
  TAddAudioCDAdjustFrame* AddAudioCDAdjustFrame1;
  TAddToDatabaseFinilizeFrame* AddToDatabaseFinilizeFrame1;
  QPushButton* BackButton;
  QPushButton* NextButton;
  QPushButton* Button3;  // "Cancel"

 public slots:
  void BackButtonClick();
  void NextButtonClick();
  void FindAlbumButtonClick();

 protected:
  void showEvent(QShowEvent* Event) override;
  void reject() override;
  void closeEvent(QCloseEvent* Event) override;

 private:
  void ShowPage();
  void Save();
  bool Busy() const;
  void SetControlsEnabled(bool Enabled);

  TVantorDataModule* library_;
  QString device_;
  TCapitalizerObject* capitalizer_;
  std::unique_ptr<TAddAudioCDLookup> lookup_;
  QList<int> trackLengths_;
  quint32 cdid_ = 0;
  int page_ = 0;
  bool readFailed_ = false;
  bool done_ = false;
  bool saving_ = false;
  bool shown_ = false;
  qint64 presetLibraryID_ = -1;
};
