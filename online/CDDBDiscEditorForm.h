#pragma once
// "Edit CDDB Content": the CDDB entry of the disc in the drive, to correct an entry the
// server knows or to enter one it does not, and to submit it to the CDDB server. It shows
// the category, artist, title, year, genre and extended data of the disc and a row per
// track (artist on a various-artists disc, title, extended data). Submit sends the entry to
// the submission address of the settings and closes with OK when the server took it; a
// failure or a refusal is shown and the window stays open with what was typed. While the
// entry is being sent, closing is ignored and Cancel ends the request.
//
// The CDDB wizard opens it from its results page (a disc read from the audio CD) and, with
// the add-audio-CD wizard, when the server does not know the disc in the drive; the CDDB
// wizard then tags its files from what was submitted.

#include "core/ToolBaseFormUnit.h"
#include "platform/cddb.h"

class QCheckBox;
class QComboBox;
class QLineEdit;
class QPushButton;
class QTableWidget;
class TCDDBHandler;

class TCDDBDiscEditorForm : public TToolBaseForm {
  Q_OBJECT
 public:
  // Handler holds the table of contents the disc belongs to and submits the entry.
  TCDDBDiscEditorForm(TCDDBHandler& Handler, const platform::CddbDisc& Disc, QWidget* Owner = nullptr);

  // The entry as the controls hold it.
  platform::CddbDisc EditedDisc() const;
  bool Submitting() const { return Submitting_; }

  // Opens the editor on the handler's current disc; true when it was submitted.
  static bool EditDiscContent(QWidget* Owner, TCDDBHandler& Handler);
  // After a look-up of the audio CD found nothing: offers to enter the disc and submit it.
  // True when the offer was taken (the editor was shown), with Submitted telling whether
  // the entry went to the server (it is then the handler's current disc, to be used as a
  // disc the server found); false when there was nothing to offer or the user declined, and
  // the caller says that nothing was found.
  static bool HandleUnmatchedTOC(QWidget* Owner, TCDDBHandler& Handler, bool* Submitted = nullptr);
  static QString UnmatchedQuestion();
  static QString SubmittedText() { return QStringLiteral("The disc was sent to the CDDB server."); }

  QComboBox* CategoryComboBox;
  QLineEdit* DiscArtistEdit;
  QLineEdit* DiscTitleEdit;
  QLineEdit* YearEdit;
  QLineEdit* GenreEdit;
  QLineEdit* ExtendedEdit;
  QCheckBox* VariousArtistsCheckBox;
  QTableWidget* TracksGrid;  // columns Track, Artist, Title, Extended Data
  QLineEdit* EmailEdit;
  QPushButton* SubmitButton;
  QPushButton* CancelButton;

 public slots:
  void SubmitButtonClick();
  void reject() override;

 protected:
  void closeEvent(QCloseEvent* Event) override;

 private:
  void UpdateArtistColumn();

  TCDDBHandler& Handler_;
  platform::CddbDisc Disc_;
  bool Submitting_ = false;
};
