#pragma once
// The page of the add-audio-CD assistant on which the user checks the disc's tracks: one
// grid row per track, the library that takes the disc and the name of the new volume.
// Finish (the assistant's Next button, handed in as NextButton) is enabled only with at
// least one track, a volume name and a chosen library.

#include <QFrame>
#include <QList>
#include <QStringList>

class QLabel;
class QLineEdit;
class QPushButton;
class IAudioCDReader;
class TKZRStringGrid;
class TVantorDataModule;

class TAddAudioCDAdjustFrame : public QFrame {
  Q_OBJECT
 public:
  TAddAudioCDAdjustFrame(QWidget* AOwner, TVantorDataModule* Library);

  QPushButton* FindAlbumButton;      // "Find album on CDDB"; the assistant runs the look-up
  QPushButton* ApplyToColumnButton;  // "Apply To Column"
  QPushButton* SelectLibraryButton;  // "Select Library"
  QPushButton* RefreshButton;        // "Refresh Contents"
  QLabel* SelectedLibLabel;
  QLineEdit* VolumeNameEdit;
  TKZRStringGrid* KZRStringGrid;
  QPushButton* NextButton = nullptr;  // the assistant's
  IAudioCDReader* Reader = nullptr;   // reads the disc again for "Refresh Contents"

  // Takes the library when the id names an audio-CD library; any other id (-1 among them)
  // leaves none chosen.
  void SetLibrary(qint64 LibraryID);
  qint64 LibraryID() const { return libraryID_; }
  QString LibraryName() const { return libraryName_; }
  // The name of the new volume: the edit's text without surrounding blanks.
  QString VolumeName() const;

  void UpdateLibraryState();

  // The grid's texts: its captions, then one row per track.
  QList<QStringList> GridRows() const;
  QString CellText(int Row, int Column) const;
  void SetCellText(int Row, int Column, const QString& Text);

 public slots:
  void SelectLibraryButtonClick();
  void ApplyToColumnButtonClick();
  void RefreshButtonClick();

 private:
  TVantorDataModule* library_;
  qint64 libraryID_ = -1;
  QString libraryName_;
};
