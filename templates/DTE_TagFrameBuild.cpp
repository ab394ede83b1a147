// Building the page's fields by kind, and emptying them between files.

#include <QDate>
#include <QLocale>

#include "controls/KZRCombo.h"
#include "controls/KZRGenre.h"
#include "controls/KZRSaveGlyph.h"
#include "controls/KZRSpeedButton.h"
#include "controls/KZRSpeedButtonDateEdit.h"
#include "controls/KZRSpeedButtonMaskEdit.h"
#include "controls/KZRSpeedButtonMonthEdit.h"
#include "controls/KZRSpeedButtonSpin.h"
#include "controls/KZRTrack.h"
#include "core/ListsUnit.h"
#include "core/StandardDatabaseDataModuleUnit.h"
#include "tags/genre_class.h"
#include "templates/DTE_TagFrameFields.h"
#include "templates/DTE_TagFrameUnit.h"

namespace {

constexpr int kLeft = 8;
constexpr int kRowHeight = 21;
constexpr int kRow = 24;

// One count feeds both the glyph and the number of icons the panel divides it into, so the two
// cannot drift apart.
template <class Panel>
void setSaveToggle(Panel* P, int Icons) {
  P->SetButtonGlyph(SaveControlGlyph(Icons));
  P->SetNumIcons(Icons);
  P->SetPushButton(true);
}

}  // namespace

// The control stays hidden while it is being set up; each Add method calls show() once its
// captions and positions are in place. The object name matters beyond look-up, since ResetFields
// picks its treatment of several controls by it.
void TDTE_TagFrame::Place(QWidget* Control, const QString& Name, int Top, int Width, int Height) {
  Control->hide();
  Control->setObjectName(Name);
  Control->setGeometry(kLeft, Top, Width, Height);
}

void TDTE_TagFrame::BuildFields(const QList<TDTEPageField>& Fields) {
  // Top is a running cursor that each Add method moves past its own control. A page with a combo
  // and a genre field goes 8, 32, 152, which makes the host 168 high. The width can grow to fit
  // the fields but never shrinks here.
  int Top = 8;
  for (const TDTEPageField& F : Fields) AddField(F, Top);
  host_->resize(qMax(FieldWidth + 18, host_->width()), Top + 16);
}

void TDTE_TagFrame::AddField(const TDTEPageField& Field, int& Top) {
  switch (Field.Kind) {
    case fkCombo: AddComboField(Field.FieldId, Field.Caption, Top); break;
    case fkSpin: AddSpinField(Field.FieldId, Field.Caption, Top); break;
    case fkMask: AddMaskField(Field.FieldId, Field.Caption, Top); break;
    case fkTrack: AddTrackField(Field.FieldId, Field.Caption, Top); break;
    case fkDate: AddDateField(Field.FieldId, Field.Caption, Top); break;
    case fkBPM: AddBPMField(Field.FieldId, Field.Caption, Top); break;
    case fkPictures: AddPictureFields(Field.FieldId, Field.Caption, Top); break;
    case fkYear: AddYearField(Field.FieldId, Field.Caption, Top); break;
    case fkGenre: AddGenreField(Field.FieldId, Field.Caption, Top); break;
    // Top is not moved either, so such a kind leaves no gap between its neighbours.
    default: break;  // kinds 4, 6 and above 10 build nothing
  }
}

void TDTE_TagFrame::AddComboField(const QString& FieldId, const QString& Caption, int& Top) {
  const QString Name = DTEControlName(fkCombo, FieldId);
  // Done before the new control takes the name, since a field is found by its object name and two
  // controls sharing one would make that ambiguous. The other Add methods keep the same order.
  FreeControl(Name);
  auto* C = new TKZRCombo(host_);
  Place(C, Name, Top, FieldWidth, kRowHeight);
  C->SetPanelCaption(QString());
  C->SetEditWidth(FieldWidth - 118);
  C->SetCheckCaption(Caption);
  C->SetCheckWidth(100);
  // Ratings must stay in list order because the position is the value; sorting would give a rating
  // another number.
  C->SetSorted(FieldId != QLatin1String("TRAT"));
  // FieldExit is tested when the signal arrives, not when it is connected, so it may be assigned
  // after the fields are built.
  connect(C, &TKZRCombo::OnComboExit, this, [this, C] {
    if (FieldExit) FieldExit(C);
  });
  if (FieldId == QLatin1String("TMED")) {
    QStringList Items;
    TMediaObject().FillStrings(Items);
    // The blank entry goes in after the sort and thus sits at index 0, the one ResetFields selects
    // to empty the field.
    Items.sort(Qt::CaseInsensitive);
    Items.prepend(QString());
    C->SetStyle(TKZRCombo::csDropDownList);
    C->SetItems(Items);
  } else if (FieldId == QLatin1String("TRAT")) {
    // The first text is blanked rather than removed, so the second entry still has index 1 and the
    // later ones keep their numbers too.
    QStringList Items = TRatingFields().Ratings;
    if (!Items.isEmpty()) Items[0].clear();  // the item index is the rating
    C->SetStyle(TKZRCombo::csDropDownList);
    C->SetItems(Items);
  } else if (const TDTEHistory* H = DTEHistoryOf(FieldId); H && module_) {
    // The history entry holds a pointer to the module_ member that fills the list for this field.
    // Without an entry or without module_ the combo is built with no suggestions.
    QStringList Values;
    (module_->*H->GetValues)(Values);
    C->SetItems(Values);
  }
  C->show();
  Top += kRow;
}

void TDTE_TagFrame::AddSpinField(const QString& FieldId, const QString& Caption, int& Top) {
  const QString Name = DTEControlName(fkSpin, FieldId);
  FreeControl(Name);
  auto* S = new TKZRSpeedButtonSpin(host_);
  Place(S, Name, Top, 220, kRowHeight);
  S->SetPanelCaption(QString());
  setSaveToggle(S, 2);
  S->SetCheckCaption(Caption);
  S->SetCheckWidth(100);
  S->SetSpinLeft(115);
  S->SetButtonLeft(200);
  S->show();
  Top += kRow;
}

void TDTE_TagFrame::AddMaskField(const QString& FieldId, const QString& Caption, int& Top) {
  const QString Name = DTEControlName(fkMask, FieldId);
  FreeControl(Name);
  auto* M = new TKZRSpeedButtonMaskEdit(host_);
  Place(M, Name, Top, FieldWidth, kRowHeight);
  M->SetPanelCaption(QString());
  setSaveToggle(M, 2);
  M->SetChkCaption(Caption);
  M->SetChkWidth(100);
  M->SetEditWidth(FieldWidth - 118);
  M->SetButtonLeft(200);
  M->show();
  Top += kRow;
}

void TDTE_TagFrame::AddTrackField(const QString& FieldId, const QString& Caption, int& Top) {
  const QString Name = DTEControlName(fkTrack, FieldId);
  FreeControl(Name);
  auto* T = new TKZRTrack(host_);
  Place(T, Name, Top, 372, kRowHeight);
  T->SetPanelCaption(QString());
  // The caption serves both halves, the second with a plain "s" added: "Track" gives "Current
  // Track" and "Total Tracks".
  T->SetCheck1Text(QStringLiteral("Current ") + Caption);
  T->SetCheck1Width(100);
  T->SetCheck2Text(QStringLiteral("Total ") + Caption + QStringLiteral("s"));
  T->SetCheck2Left(185);
  T->SetCheck2Width(100);
  // The parts must not overlap: the first spin covers 118 to 178, the second check box 185 to 285,
  // the second spin 285 to 345, and the button starts at 349. Changing one width means moving
  // whatever lies to its right.
  T->SetSpin1Left(118);
  T->SetSpin1Width(60);
  T->SetSpin2Left(285);
  T->SetSpin2Width(60);
  // TKZRTrack names its glyph setters differently, so setSaveToggle cannot be used; the two 4s
  // have to agree here as well.
  T->SetPicture(SaveControlGlyph(4));
  T->SetNumGlyphs(4);
  T->SetButtonLeft(349);
  T->show();
  Top += kRow;
}

void TDTE_TagFrame::AddDateField(const QString& FieldId, const QString& Caption, int& Top) {
  Q_UNUSED(Caption);  // the date field always reads "Encoding Date"
  const QString Name = DTEControlName(fkDate, FieldId);
  FreeControl(Name);
  auto* D = new TKZRSpeedButtonDateEdit(host_);
  Place(D, Name, Top, 287, kRowHeight);
  D->SetPanelCaption(QString());
  setSaveToggle(D, 4);
  D->SetChkCaption(QStringLiteral("Encoding Date"));
  D->SetChkWidth(100);
  D->SetEditLeft(118);
  D->SetEditWidth(139);
  D->SetButtonLeft(261);
  D->SetcEnabled(true);
  D->SetSaveField(false);
  D->show();
  Top += kRow;
}

void TDTE_TagFrame::AddBPMField(const QString& FieldId, const QString& Caption, int& Top) {
  const QString Name = DTEControlName(fkBPM, FieldId);
  const QString ButtonName = QStringLiteral("ctrl_bpmbtn_zz") + FieldId;
  FreeControl(Name);
  // This field consists of two controls on one row, each with its own name, so both names are
  // freed. The panel ends at 232 and the button starts at 235.
  FreeControl(ButtonName);
  auto* M = new TKZRSpeedButtonMaskEdit(host_);
  Place(M, Name, Top, 224, kRowHeight);
  M->SetPanelCaption(QString());
  setSaveToggle(M, 4);
  M->SetChkCaption(Caption);
  M->SetChkWidth(100);
  M->SetEditLeft(118);
  M->SetButtonLeft(202);
  // The separator follows the user's locale, giving "!999.99;1;0" or "!999,99;1;0". The start text
  // below has one digit for each of the five nines and no separator.
  M->SetEditMask(QStringLiteral("!999") + QLocale().decimalPoint() + QStringLiteral("99;1;0"));
  M->LoadEditMaskText(QStringLiteral("00000"));
  M->SetSaveField(false);
  M->LoadSaveField(false);

  auto* B = new TKZRSpeedButton(host_);
  B->setObjectName(ButtonName);
  B->setGeometry(235, Top, 73, kRowHeight);
  B->SetAction(actBPMCounter);
  // Set after the action so that the button reads "Edit" whatever caption the action brings.
  B->SetCaption(QStringLiteral("Edit"));
  B->SetBorderDark(48);
  B->SetButtonColor(TKZRFieldPanel::clBtnFace());
  B->SetDimLevel(50);
  M->show();
  B->show();
  Top += kRow;
}

void TDTE_TagFrame::AddYearField(const QString& FieldId, const QString& Caption, int& Top) {
  const QString Name = DTEControlName(fkYear, FieldId);
  FreeControl(Name);
  auto* S = new TKZRSpeedButtonSpin(host_);
  Place(S, Name, Top, 225, kRowHeight);
  S->SetPanelCaption(QString());
  setSaveToggle(S, 4);
  S->SetCheckCaption(Caption);
  S->SetCheckWidth(100);
  S->SetSpinLeft(118);
  S->SetButtonLeft(202);
  S->SetMinValue(0);
  S->SetMaxValue(9999);
  // Four characters match the upper limit of 9999; widen both together.
  S->SetMaxLength(4);
  // The panel starts switched off; the page's years are edited as soon as the save toggle
  // is down, like its date field.
  S->SetcEnabled(true);
  S->show();
  Top += kRow;
}

void TDTE_TagFrame::AddGenreField(const QString& FieldId, const QString& Caption, int& Top) {
  Q_UNUSED(Caption);
  const QString Name = DTEControlName(fkGenre, FieldId);
  FreeControl(Name);
  auto* G = new TKZRGenre(host_);
  // The panel is 120 high instead of one row, and Top advances by the same 120 below. At 8 +
  // FieldWidth + 5 its right edge still fits the host's minimum of FieldWidth + 18.
  Place(G, Name, Top, FieldWidth + 5, 120);
  G->SetSubControlsLeft(118);
  G->SetCustomGenres(TGenreObject().genreNames());
  connect(G, &TKZRGenre::OnEditExit, this, [this, G] {
    if (FieldExit) FieldExit(G);
  });
  G->show();
  Top += 120;
}

// ---- Between files

void TDTE_TagFrame::ResetFields(bool KeepTrack) {
  // Only direct children are visited, because the panels contain widgets of their own that must
  // not be taken for fields. The first matching branch wins, and a control that fits none, such as
  // the BPM "Edit" button, stays as it is. Some branches go by name because different kinds share
  // a class, as spin and year do.
  for (QWidget* W : host_->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly)) {
    const QString Name = W->objectName();
    if (auto* C = qobject_cast<TKZRCombo*>(W)) {
      // These two are drop-down lists without free text, so emptying them means choosing the blank
      // first entry.
      if (Name == QLatin1String("ctrl_cmb_zzTMED") || Name == QLatin1String("ctrl_cmb_zzTRAT"))
        C->LoadItemIndex(0);
      else
        C->LoadEditText(QString());
    } else if (Name.contains(QLatin1String("_spn_"))) {
      auto* S = qobject_cast<TKZRSpeedButtonSpin*>(W);
      if (!S) continue;
      S->LoadValueText(QString(), false);
    } else if (Name.contains(QLatin1String("_mask_"))) {
      auto* M = qobject_cast<TKZRSpeedButtonMaskEdit*>(W);
      if (!M) continue;
      M->LoadEditMaskText(QString());
      M->LoadSaveField(false);
    } else if (auto* D = qobject_cast<TKZRSpeedButtonDateEdit*>(W)) {
      // An invalid QTime makes QDateTime use midnight, so the field gets today's date without a
      // time of day.
      D->LoadDate(QDateTime(QDate::currentDate(), QTime()));
      D->LoadSaveField(false);
      // A locked date is marked for saving on the next file as well; an unlocked one has to be
      // switched on again.
      D->SetSaveField(D->Locked());
    } else if (auto* T = qobject_cast<TKZRTrack*>(W)) {
      // KeepTrack spares the track number only; a disc number field is still reset.
      if (KeepTrack && Name == QLatin1String("ctrl_track_zzTRCK")) continue;
      // The halves are locked separately. With 5 of 12 and only the total locked, the result is 1
      // of 12, and the one lock is enough to keep the field marked for saving.
      if (!T->Locked1()) T->LoadCurrentTrack(1);
      if (!T->Locked2()) T->LoadTotalTrack(1);
      const bool AnyLocked = T->Locked1() || T->Locked2();
      T->SetSaveField(AnyLocked);
      T->SetState(AnyLocked);
    } else if (Name.contains(QLatin1String("_moedityear_"))) {
      // FillFromCDDBRow uses the same 2002 when a row has no year, so change both together.
      if (auto* Y = qobject_cast<TKZRSpeedButtonSpin*>(W)) Y->LoadValue(2002, false);
    } else if (auto* G = qobject_cast<TKZRGenre*>(W)) {
      G->LoadGenreText(QString());
    }
  }
}

