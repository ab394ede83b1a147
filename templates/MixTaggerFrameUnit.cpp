/*
 * Shows one sub-track of a mix in a form and reads it back. The constructor creates the panels,
 * LayOutFields sizes them and puts them in two columns, and then the signals are connected.
 * LoadTrack copies a TMixTrack into the panels and StoreTrack copies the panels into a TMixTrack,
 * adding newly typed values to the drop-down lists and the database. The text combos are handled
 * through the kCombos table; genre, disc, year, BPM, credits and song length are handled by name
 * in each method.
 */
#include "templates/MixTaggerFrameUnit.h"

#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <iterator>
#include <utility>

#include "controls/KZRCombo.h"
#include "controls/KZRFlatSpinEdit.h"
#include "controls/KZRGenre.h"
#include "controls/KZRSaveGlyph.h"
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
  // Both list functions are null for the subtitle, so each must be tested before the call, as
  // LoadValueLists and StoreTrack do.
  void (Module::*GetValues)(QStringList&);
  void (Module::*AddValue)(const QString&);
};

// A row here gets its panel cleared, loaded, stored, stretched, enabled and capitalized by the
// loops below. The panel must still be created in the constructor, before those loops use the
// pointer, and needs its own row in LayOutFields to get a place and a caption.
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

// Inside a panel: the lock box at the left edge, the editor after it, a button at the end.
constexpr int kEditLeft = 22;
constexpr int kButtonWidth = 21;
constexpr int kGap = 4;
// The narrowest a stretching text editor gets.
constexpr int kMinEditWidth = 120;

// The object name is needed early: LayOutFields builds the caption's name from it, so "fldTitle"
// gives "fldTitleLabel". Parent owns the combo.
TKZRCombo* MakeCombo(QWidget* Parent, const char* Name) {
  auto* Combo = new TKZRCombo(Parent);
  Combo->setObjectName(QLatin1String(Name));
  return Combo;
}

TKZRSpeedButtonEdit* MakeCredits(QWidget* Parent, const char* Name) {
  auto* Edit = new TKZRSpeedButtonEdit(Parent);
  Edit->setObjectName(QLatin1String(Name));
  Edit->Button()->SetCaption(QStringLiteral("..."));
  return Edit;
}

// A caption that takes its field's focus by its access key.
QLabel* MakeLabel(QWidget* Parent, const QString& Name, const char* Caption, QWidget* Buddy) {
  auto* Label = new QLabel(QString::fromUtf8(Caption), Parent);
  Label->setObjectName(Name);
  Label->setBuddy(Buddy);
  return Label;
}

// The width a text editor needs for Text, with its frame and margins.
int TextWidth(const QWidget* Editor, const QString& Text) {
  return Editor->fontMetrics().horizontalAdvance(Text) + 16;
}

// A number panel keeps its own width: its lock box, an editor of EditWidth, then its button.
void FixNumberPanel(TKZRSaveFieldPanel* Panel, int EditWidth) {
  Panel->SetEditLeft(kEditLeft);
  Panel->SetEditWidth(EditWidth);
  Panel->SetButtonWidth(kButtonWidth);
  // Computed from the values just set, so this must follow them. An EditWidth of 60 puts the
  // button at 22 + 60 + 4 = 86 and makes the panel 86 + 21 = 107 wide.
  Panel->SetButtonLeft(Panel->EditLeft() + Panel->EditWidth() + kGap);
  Panel->setFixedSize(Panel->ButtonLeft() + kButtonWidth, Panel->height());
}

}  // namespace

// All fields must exist before LayOutFields and the connections, which use their pointers. The
// order of creation is also Qt's default Tab order and matches the rows of LayOutFields, left
// column first, so a field moved in one place should be moved in the other. The frame owns them as
// their parent.
TMixTaggerFrame::TMixTaggerFrame(QWidget* Parent) : QWidget(Parent) {
  setObjectName(QStringLiteral("MixTaggerFrame1"));
  fldLeadArtist = MakeCombo(this, "fldLeadArtist");
  fldFeaturedArtist = MakeCombo(this, "fldFeaturedArtist");
  fldRemixedBy = MakeCombo(this, "fldRemixedBy");
  fldBandOrchestra = MakeCombo(this, "fldBandOrchestra");
  fldConductor = MakeCombo(this, "fldConductor");
  fldCD = new TKZRTrack(this);
  fldCD->setObjectName(QStringLiteral("fldCD"));
  fldReleaseYear = new TKZRSpeedButtonSpin(this);
  fldReleaseYear->setObjectName(QStringLiteral("fldReleaseYear"));
  fldReleaseYear->SetPushButton(true);
  fldReleaseYear->SetMinValue(0);
  fldReleaseYear->SetMaxValue(9999);
  fldTitle = MakeCombo(this, "fldTitle");
  fldSubtitle = MakeCombo(this, "fldSubtitle");
  fldComposer = MakeCombo(this, "fldComposer");
  fldLyricist = MakeCombo(this, "fldLyricist");
  fldGenre = new TKZRGenre(this);
  fldGenre->setObjectName(QStringLiteral("fldGenre"));
  fldMood = MakeCombo(this, "fldMood");
  fldPreference = MakeCombo(this, "fldPreference");
  fldSituation = MakeCombo(this, "fldSituation");
  fldTempo = MakeCombo(this, "fldTempo");
  fldStudio = MakeCombo(this, "fldStudio");
  fldBPM = new TKZRSpeedButtonMaskEdit(this);
  fldBPM->setObjectName(QStringLiteral("fldBPM"));
  fldBPM->Button()->SetCaption(QStringLiteral("..."));
  // The mask's separator is the locale's, as the BPM text is stored with it.
  fldBPM->SetEditMask(QStringLiteral("999") + LocaleDecimalSeparator() + QStringLiteral("99;1;0"));
  fldProductionCreditsList = MakeCredits(this, "fldProductionCreditsList");
  fldMusicianCreditsList = MakeCredits(this, "fldMusicianCreditsList");
  SongLengthLabel = new QLabel(QStringLiteral("Song length:"), this);
  SongLengthLabel->setObjectName(QStringLiteral("SongLengthLabel"));
  SongLengthMaskEdit = new QLineEdit(this);
  SongLengthMaskEdit->setObjectName(QStringLiteral("SongLengthMaskEdit"));
  SongLengthMaskEdit->setInputMask(TKZRSpeedButtonMaskEdit::InputMask(QStringLiteral("!99:99:99;1;0")));
  SongLengthLabel->setBuddy(SongLengthMaskEdit);
  // This comes after the last field is created, since the rows take inner editors from the panels.
  LayOutFields();

  for (const ComboField& C : kCombos) {
    // The pointer is copied into the lambda, because the loop's variables are gone by the time the
    // signal arrives.
    TKZRCombo* Combo = this->*C.Panel;
    connect(Combo, &TKZRCombo::OnComboExit, this, [this, Combo] { Capitalize(Combo); });
  }
  // Genre is a panel of another class and not in kCombos, so it needs its own connection to be
  // capitalized on exit.
  connect(fldGenre, &TKZRGenre::OnEditExit, this, [this] { Capitalize(fldGenre); });
  connect(fldBPM, &TKZRSaveFieldPanel::OnButtonClick, this, &TMixTaggerFrame::BPMButtonClick);
  // The flag selects what the shared editor loads: false for the producers' list, true for the
  // musicians' list.
  connect(fldProductionCreditsList, &TKZRSaveFieldPanel::OnButtonClick, this,
          [this] { CreditsButtonClick(fldProductionCreditsList, false); });
  connect(fldMusicianCreditsList, &TKZRSaveFieldPanel::OnButtonClick, this,
          [this] { CreditsButtonClick(fldMusicianCreditsList, true); });
}

// Works in two passes: first each panel gets its inner positions and its size policy, then the
// grids are filled. The order matters, because the second pass reads the policy to decide whether
// a field fills its column.
void TMixTaggerFrame::LayOutFields() {
  // The captions are labels beside their fields, each taking its field's focus by its
  // access key; a panel keeps only its lock box, at its left edge, and its editor.
  struct Row {
    QWidget* Field;
    // Null in the song length row, which uses the label made in the constructor instead of a new
    // one.
    const char* Caption;
    // The editor inside the panel, so that the access key puts the cursor where the user types.
    QWidget* Buddy;
  };
  const Row Left[] = {
      {fldLeadArtist, "&Lead artist", fldLeadArtist->Combo()},
      {fldFeaturedArtist, "&Featured artist", fldFeaturedArtist->Combo()},
      {fldRemixedBy, "&Remixed by/remix", fldRemixedBy->Combo()},
      {fldBandOrchestra, "Band/&orchestra/accompanist", fldBandOrchestra->Combo()},
      {fldConductor, "&Conductor", fldConductor->Combo()},
      {fldCD, "Current &CD", fldCD->Spin1()},
      {fldReleaseYear, "Release &year", fldReleaseYear->Spin()},
      {fldTitle, "&Title", fldTitle->Combo()},
      {fldSubtitle, "S&ubtitle", fldSubtitle->Combo()},
      {fldComposer, "&Composer", fldComposer->Combo()},
      {fldLyricist, "&Lyricist", fldLyricist->Combo()},
  };
  const Row Right[] = {
      {fldGenre, "&Genre", fldGenre->GenreCombo()},
      {fldMood, "&Mood", fldMood->Combo()},
      {fldPreference, "&Preference", fldPreference->Combo()},
      {fldSituation, "S&ituation", fldSituation->Combo()},
      {fldTempo, "&Tempo", fldTempo->Combo()},
      {fldStudio, "&Studio", fldStudio->Combo()},
      {fldBPM, "&Beats per minute (BPM)", fldBPM->Edit()},
      {fldProductionCreditsList, "P&roduction credits list", fldProductionCreditsList->Edit()},
      {fldMusicianCreditsList, "M&usician credits list", fldMusicianCreditsList->Edit()},
      {SongLengthMaskEdit, nullptr, SongLengthMaskEdit},
  };

  // The panels' own places of their parts.
  for (const ComboField& C : kCombos) StretchEditor(this->*C.Panel);
  for (TKZRSpeedButtonEdit* Credits : {fldProductionCreditsList, fldMusicianCreditsList}) {
    Credits->SetEditLeft(kEditLeft);
    // The width must be set before StretchEditor, which ends in FitEditor and there reads
    // ButtonWidth to keep room for the button.
    Credits->SetButtonWidth(kButtonWidth);
    StretchEditor(Credits);
  }
  // The sample text is one digit longer than the mask allows, which leaves some spare room in the
  // editor.
  FixNumberPanel(fldBPM, TextWidth(fldBPM->Edit(), QStringLiteral("000.000")));
  fldReleaseYear->SetButtonGlyph(SaveControlGlyph(2));
  fldReleaseYear->SetNumIcons(2);
  FixNumberPanel(fldReleaseYear, TextWidth(fldReleaseYear->Spin(), QStringLiteral("0000")) + 16);
  // The disc panel: number, then the total with its own label between the two.
  const int NumberWidth = TextWidth(fldCD->Spin1(), QStringLiteral("000")) + 16;
  fldCD->SetSpin1Left(kEditLeft);
  fldCD->SetSpin1Width(NumberWidth);
  auto* TotalLabel = MakeLabel(fldCD, QStringLiteral("fldCDTotalLabel"), "Tota&l CDs", fldCD->Spin2());
  // The label is in no layout, so it has to be sized here before its width and height are used
  // below.
  TotalLabel->adjustSize();
  Labels_.append(TotalLabel);
  // Each position builds on the one before. With a NumberWidth of 50 and a label 60 wide, the
  // label starts at 22 + 50 + 12 = 84, the second lock box at 148, the total at 170 and the button
  // at 224, and the panel is 245 wide.
  const int TotalLeft = kEditLeft + NumberWidth + 3 * kGap;
  TotalLabel->move(TotalLeft, (fldCD->height() - TotalLabel->height()) / 2);
  const int Check2Left = TotalLeft + TotalLabel->width() + kGap;
  fldCD->SetCheck2Left(Check2Left);
  fldCD->SetSpin2Left(Check2Left + kEditLeft);
  fldCD->SetSpin2Width(NumberWidth);
  fldCD->SetPicture(SaveControlGlyph(4));
  fldCD->SetButtonLeft(fldCD->Spin2Left() + NumberWidth + kGap);
  fldCD->setFixedSize(fldCD->ButtonLeft() + kButtonWidth, fldCD->height());
  SongLengthMaskEdit->setFixedWidth(TextWidth(SongLengthMaskEdit, QStringLiteral("00:00:000")));
  // The genre panel's choices start beside its lock box.
  fldGenre->CheckBox()->setText(QString());
  fldGenre->SetSubControlsLeft(kEditLeft);
  fldGenre->setMinimumSize(kEditLeft + kMinEditWidth, fldGenre->height());
  // The Expanding policy is what the loop below tests, so it makes the genre panel fill its
  // column.
  fldGenre->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);

  // Two columns: the people and the song on the left, the moods and credits on the right.
  auto* Columns = new QHBoxLayout(this);
  Columns->setSpacing(12);
  // The arrays decay to pointers inside the pairs, which lets columns of 11 and 10 rows share one
  // type. Their sizes must therefore be taken here, while the arrays are still known.
  for (const auto& [Rows, Count] : {std::pair{Left, std::size(Left)}, std::pair{Right, std::size(Right)}}) {
    auto* Grid = new QGridLayout;
    // Spare width goes to the fields; the captions take what they need.
    Grid->setColumnStretch(1, 1);
    for (std::size_t R = 0; R < Count; ++R) {
      const Row& Item = Rows[R];
      QLabel* Label = Item.Caption ? MakeLabel(this, Item.Field->objectName() + QStringLiteral("Label"),
                                               Item.Caption, Item.Buddy)
                                   : SongLengthLabel;
      // SetPanelsEnabled goes through this list, so a label left out would keep its look when the
      // panels are disabled.
      Labels_.append(Label);
      // A tall field has its label at its first line.
      const bool Tall = Item.Field == fldGenre;
      Grid->addWidget(Label, int(R), 0, Qt::AlignRight | (Tall ? Qt::AlignTop : Qt::AlignVCenter));
      // Text fields fill their column; numbers keep their own width.
      if (Item.Field->sizePolicy().horizontalPolicy() == QSizePolicy::Expanding)
        Grid->addWidget(Item.Field, int(R), 1);
      else
        Grid->addWidget(Item.Field, int(R), 1, Qt::AlignLeft | Qt::AlignVCenter);
    }
    // An empty row after the last one takes the spare height, so the shorter right column stays
    // packed at the top.
    Grid->setRowStretch(int(Count), 1);
    Columns->addLayout(Grid, 1);
  }
}

void TMixTaggerFrame::StretchEditor(TKZRFieldPanel* Panel) {
  // The panel fills its column and its editor fills the panel; the panel itself has no
  // layout of its own to ask.
  Panel->SetChkWidth(kEditLeft - kGap);
  // The smallest width is 22 + 120 = 142, and the height is fixed at what the panel has now.
  Panel->setMinimumSize(kEditLeft + kMinEditWidth, Panel->height());
  Panel->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
  // The filter calls FitEditor at each later resize; the direct call below fits the editor to the
  // present width without waiting for one.
  Panel->installEventFilter(this);
  FitEditor(Panel);
}

void TMixTaggerFrame::FitEditor(TKZRFieldPanel* Panel) {
  auto* WithButton = qobject_cast<TKZRSaveFieldPanel*>(Panel);
  // Panels that are no TKZRSaveFieldPanel keep no room for a button. For a panel 300 wide with a
  // 21 wide button, the editor gets 300 - 22 - 25 = 253 and the button starts at 279, flush with
  // the right edge.
  const int ButtonRoom = WithButton ? WithButton->ButtonWidth() + kGap : 0;
  // A combo box keeps to the panel's right edge, a line editor to its left one.
  Panel->SetEditWidth(Panel->width() - kEditLeft - ButtonRoom);
  if (WithButton) WithButton->SetButtonLeft(Panel->width() - WithButton->ButtonWidth());
}

bool TMixTaggerFrame::eventFilter(QObject* Watched, QEvent* Event) {
  // The panel already has its new size when this event arrives, so FitEditor can use width()
  // directly.
  if (Event->type() == QEvent::Resize)
    if (auto* Panel = qobject_cast<TKZRFieldPanel*>(Watched)) FitEditor(Panel);
  // The event is passed on, not consumed, so the panel still does its own resize handling.
  return QWidget::eventFilter(Watched, Event);
}

void TMixTaggerFrame::LoadValueLists(TStandardDatabaseDataModule* Module) {
  // Without a database the drop-down lists stay as they are.
  if (!Module) return;
  for (const ComboField& C : kCombos) {
    // The subtitle has no list to fetch.
    if (!C.GetValues) continue;
    QStringList Values;
    (Module->*C.GetValues)(Values);
    (this->*C.Panel)->SetItems(Values);
  }
}

// Uses the panels' Load functions, as LoadTrack does, while values the user enters through a
// dialog go in by the Set functions. EmptyBPM should have the same separator as the one given to
// WriteMixTagText, which skips a BPM only on an exact match.
void TMixTaggerFrame::Clear(const QString& EmptyBPM) {
  for (const ComboField& C : kCombos) (this->*C.Panel)->LoadEditText(QString());
  fldGenre->LoadGenreText(QString());
  fldCD->LoadCurrentTrack(0);
  fldCD->LoadTotalTrack(0);
  fldCD->SetLoadedSaveField(false);
  // The two disc numbers have a lock box each but share one save flag, so either lock is enough to
  // keep it on.
  fldCD->SetSaveField(fldCD->Locked1() || fldCD->Locked2());
  // The year is shown but marked as not to be saved, so kShownYear does not end up in a tag just
  // because it was on display.
  fldReleaseYear->LoadValue(kShownYear, false);
  fldBPM->LoadEditMaskText(EmptyBPM);
  fldProductionCreditsList->LoadEditText(QString());
  fldMusicianCreditsList->LoadEditText(QString());
  SetSongLength(0);
}

void TMixTaggerFrame::LoadTrack(const TMixTrack& Track, const QString& EmptyBPM) {
  // Starts from the empty state because an empty BPM is not loaded below and would otherwise leave
  // the previous sub-track's value in the panel.
  Clear(EmptyBPM);
  for (const ComboField& C : kCombos) (this->*C.Panel)->LoadEditText(Track.*C.Field);
  fldGenre->LoadGenreText(Track.Genre);
  // A stored -1 means "not saved" and is shown as 0.
  fldCD->LoadCurrentTrack(std::max(Track.CurrentCD, 0));
  fldCD->LoadTotalTrack(std::max(Track.TotalCD, 0));
  // One number above zero is enough to save the pair. A disc of -1 with a total of 3 is shown as 0
  // and 3 and stored back as 0 and 3, and WriteMixTagText then leaves out the 0.
  const bool SaveDisc = Track.CurrentCD > 0 || Track.TotalCD > 0;
  fldCD->SetLoadedSaveField(SaveDisc);
  // A locked panel is written whatever was loaded.
  fldCD->SetSaveField(SaveDisc || fldCD->Locked1() || fldCD->Locked2());
  // Both 0 and 9999 count as no year although the spin editor accepts them. 1987 is loaded to be
  // saved, while -1, 0 or 9999 shows 2002 and is not.
  const bool Year = Track.ReleaseYear >= 1 && Track.ReleaseYear != 9999;
  fldReleaseYear->LoadValue(Year ? Track.ReleaseYear : kShownYear, Year);
  if (!Track.BPM.isEmpty()) fldBPM->LoadEditMaskText(Track.BPM);
  fldProductionCreditsList->LoadEditText(Track.ProductionCredits);
  fldMusicianCreditsList->LoadEditText(Track.MusicianCredits);
  SetSongLength(Track.SongLength);
}

// Overwrites every member of Track, so nothing of its former content remains. Module may be null:
// new values then go into the drop-down lists but not into the database.
void TMixTaggerFrame::StoreTrack(TMixTrack& Track, TStandardDatabaseDataModule* Module) {
  for (const ComboField& C : kCombos) {
    TKZRCombo* Combo = this->*C.Panel;
    const QString Text = Combo->EditText();
    // Compared without regard to case: with "Queen" in the list, a typed "queen" adds no entry but
    // is still stored in the sub-track as typed. Empty texts are not added, and the subtitle,
    // having no AddValue, keeps no list.
    if (C.AddValue && !Text.isEmpty() && !Combo->Items().contains(Text, Qt::CaseInsensitive)) {
      Combo->SetItems(Combo->Items() << Text);
      // Set again after the list was replaced, so that the editor shows the typed text whatever
      // the new list did to it.
      Combo->SetEditText(Text);
      if (Module) (Module->*C.AddValue)(Text);
    }
    Track.*C.Field = Text;
  }
  // One flag covers both numbers: when it is off, both become -1 and neither is written to the
  // tag.
  const bool Disc = fldCD->SaveField();
  Track.CurrentCD = Disc ? fldCD->CurrentTrack() : -1;
  Track.TotalCD = Disc ? fldCD->TotalTrack() : -1;
  Track.ReleaseYear = fldReleaseYear->SaveField() ? fldReleaseYear->Value() : -1;
  Track.BPM = fldBPM->EditFullText();
  Track.Genre = fldGenre->GetGenreText();
  Track.ProductionCredits = fldProductionCreditsList->EditText();
  Track.MusicianCredits = fldMusicianCreditsList->EditText();
  // A text that gives no number ends as 0, which the tag writer leaves out.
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
  // The captions are separate widgets beside the panels, so disabling a panel does not reach them.
  // The list also holds the total's label inside the disc panel and the song length label.
  for (QLabel* Label : Labels_) Label->setEnabled(Enabled);
}

// The frame keeps no number of its own: StoreTrack reads the length back from this text, so the
// format must suit both the field's mask and TimeTextToSeconds.
void TMixTaggerFrame::SetSongLength(int Seconds) { SongLengthMaskEdit->setText(SecondsToTimeText(Seconds, true)); }

void TMixTaggerFrame::Capitalize(QWidget* Field) {
  // Both the switch and the capitalizer are looked up at each exit from a field, so they can be
  // set or changed after the frame is built. With either one missing the text stays as typed.
  if (UseCapitalizer && Capitalizer) CapitalizeTypedField(Field, *Capitalizer);
}

void TMixTaggerFrame::BPMButtonClick() {
  TBPMCounterToolBaseForm Counter(this);
  // RunModal, when set, runs the dialog in place of exec and must return the same result codes.
  // Any result other than Accepted leaves the field alone.
  if ((RunModal ? RunModal(Counter) : Counter.exec()) == QDialog::Accepted) fldBPM->SetEditMaskText(Counter.GetBPMText());
}

// The dialog starts from the field's present text, not from the loaded sub-track, so unsaved edits
// are kept. The loading call depends on the kind of list, but GetCreditsText returns the result
// for both, and it replaces the field's whole text on acceptance.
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
