#pragma once
// The sub-track editor of the mix tagger: the field panels of one sub-track, the song
// length and the buttons that open the BPM counter and the credits editors. The tool
// loads a sub-track with LoadTrack, stores the page with StoreTrack and switches the
// panels off while there is no sub-track.

#include <QList>
#include <QWidget>
#include <functional>

#include "templates/MixTagFormat.h"

class QDialog;
class QLabel;
class QLineEdit;
class TCapitalizerObject;
class TKZRCombo;
class TKZRFieldPanel;
class TKZRGenre;
class TKZRSpeedButtonEdit;
class TKZRSpeedButtonMaskEdit;
class TKZRSpeedButtonSpin;
class TKZRTrack;
class TStandardDatabaseDataModule;

class TMixTaggerFrame : public QWidget {
  Q_OBJECT
 public:
  explicit TMixTaggerFrame(QWidget* Parent = nullptr);

  TKZRCombo* fldLeadArtist;
  TKZRCombo* fldFeaturedArtist;
  TKZRCombo* fldRemixedBy;
  TKZRCombo* fldBandOrchestra;
  TKZRCombo* fldConductor;
  TKZRTrack* fldCD;
  TKZRSpeedButtonSpin* fldReleaseYear;
  TKZRCombo* fldTitle;
  TKZRCombo* fldSubtitle;
  TKZRCombo* fldComposer;
  TKZRCombo* fldLyricist;
  TKZRGenre* fldGenre;
  TKZRCombo* fldMood;
  TKZRCombo* fldPreference;
  TKZRCombo* fldSituation;
  TKZRCombo* fldTempo;
  TKZRCombo* fldStudio;
  TKZRSpeedButtonMaskEdit* fldBPM;
  TKZRSpeedButtonEdit* fldProductionCreditsList;
  TKZRSpeedButtonEdit* fldMusicianCreditsList;
  QLabel* SongLengthLabel;
  QLineEdit* SongLengthMaskEdit;

  // While set, leaving a text panel capitalizes its text with Capitalizer.
  bool UseCapitalizer = true;
  TCapitalizerObject* Capitalizer = nullptr;
  // How the field dialogs are shown (tests answer them without an event loop).
  std::function<int(QDialog&)> RunModal;

  // Fills the value lists of the combo panels from the standard database.
  void LoadValueLists(TStandardDatabaseDataModule* Module);
  // Every panel empty, the disc panel 0 of 0 and the year 2002, both not to be saved.
  void Clear(const QString& EmptyBPM);
  void LoadTrack(const TMixTrack& Track, const QString& EmptyBPM);
  // The page into the sub-track; a combo text not yet in its list is added to the list
  // and to the standard database's value list (when a module is given).
  void StoreTrack(TMixTrack& Track, TStandardDatabaseDataModule* Module);
  void SetPanelsEnabled(bool Enabled);
  void SetSongLength(int Seconds);

 protected:
  bool eventFilter(QObject* Watched, QEvent* Event) override;

 private:
  void LayOutFields();
  // Makes a text panel fill its column, its editor following the panel's width.
  void StretchEditor(TKZRFieldPanel* Panel);
  void FitEditor(TKZRFieldPanel* Panel);
  void Capitalize(QWidget* Field);
  void BPMButtonClick();
  void CreditsButtonClick(TKZRSpeedButtonEdit* Field, bool Musicians);

  // The captions beside the fields, greyed with them.
  QList<QLabel*> Labels_;
};
