#include "templates/MixTaggerFrameUnit.h"

#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>

#include "controls/KZRCombo.h"
#include "controls/KZRGenre.h"
#include "controls/KZRSpeedButtonEdit.h"
#include "controls/KZRSpeedButtonMaskEdit.h"
#include "controls/KZRSpeedButtonMonthEdit.h"
#include "controls/KZRSpeedButtonSpin.h"
#include "controls/KZRTrack.h"
#include "controls/KZRTypedCapitalizer.h"
#include "core/StandardDatabaseDataModuleUnit.h"
#include "core/TextHelpers.h"
#include "explorer/BPMCounterToolBaseFormUnit.h"
#include "explorer/IPLMCLToolBaseFormUnit.h"
#include "tags/CapitalizerUnit.h"
#include "tags/LibraryHelpers.h"

namespace {

using Module = TStandardDatabaseDataModule;

// One combo panel: its field and its value list in the standard database (the subtitle
// panel has none).
struct ComboField {
  TKZRCombo* TMixTaggerFrame::*Panel;
  QString TMixTrack::*Field;
  void (Module::*GetValues)(QStringList&);
  void (Module::*AddValue)(const QString&);
};

const ComboField kCombos[] = {
    {&TMixTaggerFrame::fldLeadArtist, &TMixTrack::Artist, &Module::GetArtistValues, &Module::AddArtistValue},
    {&TMixTaggerFrame::fldFeaturedArtist, &TMixTrack::FeaturedArtist, &Module::GetFeaturedArtistValues,
     &Module::AddFeaturedArtistValue},
    {&TMixTaggerFrame::fldRemixedBy, &TMixTrack::Remix, &Module::GetRemixValues, &Module::AddRemixValue},
    {&TMixTaggerFrame::fldBandOrchestra, &TMixTrack::Band, &Module::GetBandValues, &Module::AddBandValue},
    {&TMixTaggerFrame::fldConductor, &TMixTrack::Conductor, &Module::GetConductorValues, &Module::AddConductorValue},
    {&TMixTaggerFrame::fldTitle, &TMixTrack::Title, &Module::GetTitleValues, &Module::AddTitleValue},
    {&TMixTaggerFrame::fldSubtitle, &TMixTrack::Subtitle, nullptr, nullptr},
    {&TMixTaggerFrame::fldComposer, &TMixTrack::Composer, &Module::GetComposerValues, &Module::AddComposerValue},
    {&TMixTaggerFrame::fldLyricist, &TMixTrack::Lyricist, &Module::GetLyricistValues, &Module::AddLyricistValue},
    {&TMixTaggerFrame::fldMood, &TMixTrack::Mood, &Module::GetMoodValues, &Module::AddMoodValue},
    {&TMixTaggerFrame::fldPreference, &TMixTrack::Preference, &Module::GetPreferenceValues,
     &Module::AddPreferenceValue},
    {&TMixTaggerFrame::fldSituation, &TMixTrack::Situation, &Module::GetSituationValues, &Module::AddSituationValue},
    {&TMixTaggerFrame::fldTempo, &TMixTrack::Tempo, &Module::GetTempoValues, &Module::AddTempoValue},
    {&TMixTaggerFrame::fldStudio, &TMixTrack::Studio, &Module::GetStudioValues, &Module::AddStudioValue},
};

// The year a panel shows when no year is to be saved.
constexpr int kShownYear = 2002;

TKZRCombo* MakeCombo(QWidget* Parent, const char* Name, const char* Caption) {
  auto* Combo = new TKZRCombo(Parent);
  Combo->setObjectName(QLatin1String(Name));
  Combo->SetPanelCaption(QString::fromUtf8(Caption));
  return Combo;
}

TKZRSpeedButtonEdit* MakeCredits(QWidget* Parent, const char* Name, const char* Caption) {
  auto* Edit = new TKZRSpeedButtonEdit(Parent);
  Edit->setObjectName(QLatin1String(Name));
  Edit->SetPanelCaption(QString::fromUtf8(Caption));
  return Edit;
}

}  // namespace

TMixTaggerFrame::TMixTaggerFrame(QWidget* Parent) : QWidget(Parent) {
  setObjectName(QStringLiteral("MixTaggerFrame1"));
  fldLeadArtist = MakeCombo(this, "fldLeadArtist", "&Lead artist");
  fldFeaturedArtist = MakeCombo(this, "fldFeaturedArtist", "&Featured artist");
  fldRemixedBy = MakeCombo(this, "fldRemixedBy", "&Remixed by/remix");
  fldBandOrchestra = MakeCombo(this, "fldBandOrchestra", "Band/&orchestra/accompanist");
  fldConductor = MakeCombo(this, "fldConductor", "&Conductor");
  fldCD = new TKZRTrack(this);
  fldCD->setObjectName(QStringLiteral("fldCD"));
  fldCD->SetPanelCaption(QStringLiteral("Current &CD"));
  fldReleaseYear = new TKZRSpeedButtonSpin(this);
  fldReleaseYear->setObjectName(QStringLiteral("fldReleaseYear"));
  fldReleaseYear->SetPanelCaption(QStringLiteral("Release &year"));
  fldReleaseYear->SetPushButton(true);
  fldReleaseYear->SetMinValue(0);
  fldReleaseYear->SetMaxValue(9999);
  fldTitle = MakeCombo(this, "fldTitle", "&Title");
  fldSubtitle = MakeCombo(this, "fldSubtitle", "S&ubtitle");
  fldComposer = MakeCombo(this, "fldComposer", "&Composer");
  fldLyricist = MakeCombo(this, "fldLyricist", "&Lyricist");
  fldGenre = new TKZRGenre(this);
  fldGenre->setObjectName(QStringLiteral("fldGenre"));
  fldMood = MakeCombo(this, "fldMood", "&Mood");
  fldPreference = MakeCombo(this, "fldPreference", "&Preference");
  fldSituation = MakeCombo(this, "fldSituation", "S&ituation");
  fldTempo = MakeCombo(this, "fldTempo", "&Tempo");
  fldStudio = MakeCombo(this, "fldStudio", "&Studio");
  fldBPM = new TKZRSpeedButtonMaskEdit(this);
  fldBPM->setObjectName(QStringLiteral("fldBPM"));
  fldBPM->SetPanelCaption(QStringLiteral("&Beats per minute (BPM)"));
  // The mask's separator is the locale's, as the BPM text is stored with it.
  fldBPM->SetEditMask(QStringLiteral("999") + LocaleDecimalSeparator() + QStringLiteral("99;1;0"));
  fldProductionCreditsList = MakeCredits(this, "fldProductionCreditsList", "P&roduction credits list");
  fldMusicianCreditsList = MakeCredits(this, "fldMusicianCreditsList", "M&usician credits list");
  SongLengthLabel = new QLabel(QStringLiteral("Song length:"), this);
  SongLengthLabel->setObjectName(QStringLiteral("SongLengthLabel"));
  SongLengthMaskEdit = new QLineEdit(this);
  SongLengthMaskEdit->setObjectName(QStringLiteral("SongLengthMaskEdit"));
  SongLengthMaskEdit->setInputMask(TKZRSpeedButtonMaskEdit::InputMask(QStringLiteral("!99:99:99;1;0")));
  SongLengthLabel->setBuddy(SongLengthMaskEdit);

  // Two columns: the people and the song on the left, the moods and credits on the right.
  auto* Grid = new QGridLayout(this);
  QWidget* Left[] = {fldLeadArtist, fldFeaturedArtist, fldRemixedBy, fldBandOrchestra, fldConductor, fldCD,
                     fldReleaseYear, fldTitle, fldSubtitle, fldComposer, fldLyricist};
  QWidget* Right[] = {fldGenre, fldMood,  fldPreference, fldSituation, fldTempo, fldStudio,
                      fldBPM,   fldProductionCreditsList, fldMusicianCreditsList};
  int Row = 0;
  for (QWidget* W : Left) Grid->addWidget(W, Row++, 0, 1, 2);
  Row = 0;
  for (QWidget* W : Right) Grid->addWidget(W, Row++, 2, 1, 2);
  Grid->addWidget(SongLengthLabel, Row, 2);
  Grid->addWidget(SongLengthMaskEdit, Row, 3);

  for (const ComboField& C : kCombos) {
    TKZRCombo* Combo = this->*C.Panel;
    connect(Combo, &TKZRCombo::OnComboExit, this, [this, Combo] { Capitalize(Combo); });
  }
  connect(fldGenre, &TKZRGenre::OnEditExit, this, [this] { Capitalize(fldGenre); });
  connect(fldBPM, &TKZRSaveFieldPanel::OnButtonClick, this, &TMixTaggerFrame::BPMButtonClick);
  connect(fldProductionCreditsList, &TKZRSaveFieldPanel::OnButtonClick, this,
          [this] { CreditsButtonClick(fldProductionCreditsList, false); });
  connect(fldMusicianCreditsList, &TKZRSaveFieldPanel::OnButtonClick, this,
          [this] { CreditsButtonClick(fldMusicianCreditsList, true); });
}

void TMixTaggerFrame::LoadValueLists(TStandardDatabaseDataModule* Module) {
  if (!Module) return;
  for (const ComboField& C : kCombos) {
    if (!C.GetValues) continue;
    QStringList Values;
    (Module->*C.GetValues)(Values);
    (this->*C.Panel)->SetItems(Values);
  }
}

void TMixTaggerFrame::Clear(const QString& EmptyBPM) {
  for (const ComboField& C : kCombos) (this->*C.Panel)->LoadEditText(QString());
  fldGenre->LoadGenreText(QString());
  fldCD->LoadCurrentTrack(0);
  fldCD->LoadTotalTrack(0);
  fldCD->SetLoadedSaveField(false);
  fldCD->SetSaveField(fldCD->Locked1() || fldCD->Locked2());
  fldReleaseYear->LoadValue(kShownYear, false);
  fldBPM->LoadEditMaskText(EmptyBPM);
  fldProductionCreditsList->LoadEditText(QString());
  fldMusicianCreditsList->LoadEditText(QString());
  SetSongLength(0);
}

void TMixTaggerFrame::LoadTrack(const TMixTrack& Track, const QString& EmptyBPM) {
  Clear(EmptyBPM);
  for (const ComboField& C : kCombos) (this->*C.Panel)->LoadEditText(Track.*C.Field);
  fldGenre->LoadGenreText(Track.Genre);
  fldCD->LoadCurrentTrack(std::max(Track.CurrentCD, 0));
  fldCD->LoadTotalTrack(std::max(Track.TotalCD, 0));
  const bool SaveDisc = Track.CurrentCD > 0 || Track.TotalCD > 0;
  fldCD->SetLoadedSaveField(SaveDisc);
  // A locked panel is written whatever was loaded.
  fldCD->SetSaveField(SaveDisc || fldCD->Locked1() || fldCD->Locked2());
  const bool Year = Track.ReleaseYear >= 1 && Track.ReleaseYear != 9999;
  fldReleaseYear->LoadValue(Year ? Track.ReleaseYear : kShownYear, Year);
  if (!Track.BPM.isEmpty()) fldBPM->LoadEditMaskText(Track.BPM);
  fldProductionCreditsList->LoadEditText(Track.ProductionCredits);
  fldMusicianCreditsList->LoadEditText(Track.MusicianCredits);
  SetSongLength(Track.SongLength);
}

void TMixTaggerFrame::StoreTrack(TMixTrack& Track, TStandardDatabaseDataModule* Module) {
  for (const ComboField& C : kCombos) {
    TKZRCombo* Combo = this->*C.Panel;
    const QString Text = Combo->EditText();
    if (C.AddValue && !Text.isEmpty() && !Combo->Items().contains(Text, Qt::CaseInsensitive)) {
      Combo->SetItems(Combo->Items() << Text);
      Combo->SetEditText(Text);
      if (Module) (Module->*C.AddValue)(Text);
    }
    Track.*C.Field = Text;
  }
  const bool Disc = fldCD->SaveField();
  Track.CurrentCD = Disc ? fldCD->CurrentTrack() : -1;
  Track.TotalCD = Disc ? fldCD->TotalTrack() : -1;
  Track.ReleaseYear = fldReleaseYear->SaveField() ? fldReleaseYear->Value() : -1;
  Track.BPM = fldBPM->EditFullText();
  Track.Genre = fldGenre->GetGenreText();
  Track.ProductionCredits = fldProductionCreditsList->EditText();
  Track.MusicianCredits = fldMusicianCreditsList->EditText();
  Track.SongLength = TimeTextToSeconds(SongLengthMaskEdit->text()).toInt();
}

void TMixTaggerFrame::SetPanelsEnabled(bool Enabled) {
  for (const ComboField& C : kCombos) (this->*C.Panel)->SetcEnabled(Enabled);
  fldCD->SetcEnabled(Enabled);
  fldReleaseYear->SetcEnabled(Enabled);
  fldGenre->SetcEnabled(Enabled);
  fldBPM->SetcEnabled(Enabled);
  fldProductionCreditsList->SetcEnabled(Enabled);
  fldMusicianCreditsList->SetcEnabled(Enabled);
  SongLengthMaskEdit->setEnabled(Enabled);
}

void TMixTaggerFrame::SetSongLength(int Seconds) { SongLengthMaskEdit->setText(SecondsToTimeText(Seconds, true)); }

void TMixTaggerFrame::Capitalize(QWidget* Field) {
  if (UseCapitalizer && Capitalizer) CapitalizeTypedField(Field, *Capitalizer);
}

void TMixTaggerFrame::BPMButtonClick() {
  TBPMCounterToolBaseForm Counter(this);
  if ((RunModal ? RunModal(Counter) : Counter.exec()) == QDialog::Accepted) fldBPM->SetEditMaskText(Counter.GetBPMText());
}

void TMixTaggerFrame::CreditsButtonClick(TKZRSpeedButtonEdit* Field, bool Musicians) {
  TIPLMCLToolBaseForm Editor(this);
  if (Musicians) {
    Editor.setWindowTitle(QStringLiteral("Add/Edit Musicians"));
    Editor.LoadMusicianCredits(Field->EditText());
  } else {
    Editor.setWindowTitle(QStringLiteral("Add/Edit Producers"));
    Editor.LoadInvolvedPeople(Field->EditText());
  }
  if ((RunModal ? RunModal(Editor) : Editor.exec()) == QDialog::Accepted) Field->SetEditText(Editor.GetCreditsText());
}
