// The page object: its folders, the lookups by control name and the switches of the Ogg
// fields. Building, loading, saving and the CDDB look-up live in their own files.

#include "templates/DTE_TagFrameUnit.h"

#include <QAction>
#include <QDir>

#include "controls/KZRCombo.h"
#include "controls/KZRGenre.h"
#include "controls/KZRSpeedButton.h"
#include "controls/KZRSpeedButtonDateEdit.h"
#include "controls/KZRSpeedButtonMaskEdit.h"
#include "controls/KZRSpeedButtonMonthEdit.h"
#include "controls/KZRSpeedButtonSpin.h"
#include "controls/KZRSaveFieldPanel.h"
#include "controls/KZREdit.h"
#include "controls/KZRTrack.h"
#include "core/CacheHandler.h"
#include "core/VantorInterfaceUnit.h"
#include "explorer/BPMCounterToolBaseFormUnit.h"
#include "tags/LibraryHelpers.h"
#include "templates/DTE_PictureSlots.h"
#include "templates/DTE_TagFrameFields.h"

TDTE_TagFrame::TDTE_TagFrame(IMainForm* MainForm, QWidget* Parent) : QScrollArea(Parent), mainForm_(MainForm) {
  setObjectName(QStringLiteral("DTE_TagFrame"));
  setFrameShape(QFrame::NoFrame);
  // The host keeps the size it is given instead of being stretched to the viewport, so a page
  // taller than the window scrolls.
  setWidgetResizable(false);
  host_ = new QWidget;
  host_->setObjectName(QStringLiteral("FieldsHost"));
  // FieldWidth still has its default here, since a caller can set it only after construction: 400
  // + 18 gives a host 418 wide.
  host_->resize(FieldWidth + 18, 16);
  setWidget(host_);

  // The action belongs to the page, not to the host, so walks over the host's children do not meet
  // it.
  actBPMCounter = new QAction(QStringLiteral("Edit"), this);
  actBPMCounter->setObjectName(QStringLiteral("actBPMCounter"));
  connect(actBPMCounter, &QAction::triggered, this, [this] { actBPMCounterExecute(); });

  if (MainForm) {
    module_ = MainForm->GetStandardDataModule();
    TempFolder = FolderWithSlash(MainForm->GetTemporaryFolder());
    CacheFolder = TagCacheFolder(MainForm);
  }
}

TDTE_TagFrame::~TDTE_TagFrame() = default;

template <class T>
T* TDTE_TagFrame::Control(const QString& Name) const {
  // A match needs both the name and the class T, and must sit directly on the host. Widgets nested
  // inside a field are not found, and a name held by a control of another class gives null.
  return host_->findChild<T*>(Name, Qt::FindDirectChildrenOnly);
}

void TDTE_TagFrame::FreeControl(const QString& Name) {
  // Deleted at once rather than with deleteLater: until the old control is gone, a lookup by the
  // same name could still return it instead of its successor.
  if (QWidget* Old = host_->findChild<QWidget*>(Name, Qt::FindDirectChildrenOnly)) delete Old;
}

// ---- Lookups by control name

bool TDTE_TagFrame::IsFieldChanged(const QString& Name) const {
  // Only these two classes are asked. For other kinds, or a name the page does not hold, false
  // says nothing about whether the user changed the field.
  if (auto* C = Control<TKZRCombo>(Name)) return C->State();
  if (auto* G = Control<TKZRGenre>(Name)) return G->State();
  return false;
}

bool TDTE_TagFrame::IsFieldLocked(const QString& Name) const {
  if (auto* P = Control<TKZRFieldPanel>(Name)) return P->Locked();
  return false;
}

QString TDTE_TagFrame::GetComboText(const QString& Name) const {
  auto* C = Control<TKZRCombo>(Name);
  return C ? C->EditText() : QString();
}

int TDTE_TagFrame::GetComboItemIndex(const QString& Name) const {
  auto* C = Control<TKZRCombo>(Name);
  return C ? C->ItemIndex() : -1;
}

int TDTE_TagFrame::GetYearValue(const QString& Name) const {
  auto* S = Control<TKZRSpeedButtonSpin>(Name);
  // -1 covers both a missing field and one whose save toggle is off; callers cannot tell the two
  // apart.
  if (!S || !S->SaveField()) return -1;
  return S->Value();
}

// Each field becomes one record: its name, the lock and save flags where its class has them, then
// its values. The first two tests add to the record, while the chain after them picks one branch
// by class. A control with a new kind of user input needs its own branch, or changes to it go
// unnoticed.
QString TDTE_TagFrame::ShownValues() const {
  QStringList Values;
  const auto flag = [](bool Value) { return Value ? QStringLiteral("1") : QStringLiteral("0"); };
  for (QWidget* W : host_->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly)) {
    const QString Name = W->objectName();
    if (!Name.contains(QLatin1String("zz"))) continue;
    QStringList Field{Name};
    if (auto* P = qobject_cast<TKZRFieldPanel*>(W)) Field << flag(P->Locked());
    if (auto* S = qobject_cast<TKZRSaveFieldPanel*>(W)) Field << flag(S->SaveField());
    if (auto* C = qobject_cast<TKZRCombo*>(W)) {
      // The index is recorded beside the text, so a change of selected item shows even if the text
      // stays the same.
      Field << C->EditText() << QString::number(C->ItemIndex());
    } else if (auto* Y = qobject_cast<TKZRSpeedButtonSpin*>(W)) {
      // An empty year gives an empty entry, which keeps it distinct from the number 0.
      Field << (Y->IsEmpty() ? QString() : QString::number(Y->Value()));
    } else if (auto* M = qobject_cast<TKZRSpeedButtonMaskEdit*>(W)) {
      Field << M->EditMaskText();
    } else if (auto* D = qobject_cast<TKZRSpeedButtonDateEdit*>(W)) {
      Field << D->FullDate().toString(Qt::ISODate);
    } else if (auto* T = qobject_cast<TKZRTrack*>(W)) {
      Field << QString::number(T->CurrentTrack()) << QString::number(T->TotalTrack()) << flag(T->SaveField())
            << flag(T->Locked1()) << flag(T->Locked2());
    } else if (auto* G = qobject_cast<TKZRGenre*>(W)) {
      Field << G->GetGenreText() << flag(G->Locked());
    } else if (auto* B = qobject_cast<TDTE_PictureSlots*>(W)) {
      // Walking the slots in the fixed Precedence order keeps the record's layout the same from
      // call to call, as comparing two texts requires.
      for (auto S : TDTE_PictureSlotsModel::Precedence) {
        const auto& Slot = B->Model().At(S);
        Field << flag(Slot.Locked) << Slot.FileName << flag(Slot.Replaced) << flag(Slot.Removed)
              << B->DescriptionEdit(S)->EditText() << flag(B->DescriptionEdit(S)->Locked());
      }
    }
    // Control characters serve as separators because they do not turn up in ordinary typed text:
    // "ab" and "c" stay distinct from "a" and "bc". 0x1f parts the entries of a field, 0x1e parts
    // the fields.
    Values << Field.join(QChar(0x1f));
  }
  return Values.join(QChar(0x1e));
}

// ---- The fields by id

TKZRCombo* TDTE_TagFrame::ComboField(const QString& FieldId) const {
  // The lookup depends on DTEControlName giving the name the control was built under. An id the
  // page holds as a control of another class gives null.
  return Control<TKZRCombo>(DTEControlName(fkCombo, FieldId));
}
TKZRTrack* TDTE_TagFrame::TrackField(const QString& FieldId) const {
  return Control<TKZRTrack>(DTEControlName(fkTrack, FieldId));
}
TKZRSpeedButtonSpin* TDTE_TagFrame::YearField(const QString& FieldId) const {
  return Control<TKZRSpeedButtonSpin>(DTEControlName(fkYear, FieldId));
}
TKZRSpeedButtonMaskEdit* TDTE_TagFrame::BPMField() const {
  return Control<TKZRSpeedButtonMaskEdit>(DTEControlName(fkBPM, QStringLiteral("TBPM")));
}
TKZRSpeedButtonDateEdit* TDTE_TagFrame::DateField(const QString& FieldId) const {
  return Control<TKZRSpeedButtonDateEdit>(DTEControlName(fkDate, FieldId));
}
TKZRGenre* TDTE_TagFrame::GenreField() const {
  return Control<TKZRGenre>(DTEControlName(fkGenre, QStringLiteral("TGEN")));
}

// ---- Ogg Vorbis fields

namespace {

// Panels, tracks and genres are switched through their own SetcEnabled; any other widget gets Qt's
// plain setEnabled. W must not be null.
void setFieldEnabled(QWidget* W, bool Value) {
  if (auto* P = qobject_cast<TKZRFieldPanel*>(W))
    P->SetcEnabled(Value);
  else if (auto* T = qobject_cast<TKZRTrack*>(W))
    T->SetcEnabled(Value);
  else if (auto* G = qobject_cast<TKZRGenre*>(W))
    G->SetcEnabled(Value);
  else
    W->setEnabled(Value);
}

}  // namespace

void TDTE_TagFrame::SetNonOggFieldsEnabled(bool Value) {
  for (QWidget* W : host_->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly)) {
    const QString Name = W->objectName();
    if (!Name.contains(QLatin1String("_zz"))) continue;
    // Fields on the Ogg list are passed over in both directions, so EnableAllFields does not
    // switch them on either; it undoes just what DisableNonOggFields did.
    if (DTEOggFieldIds().contains(DTEFieldIdOf(Name))) continue;
    setFieldEnabled(W, Value);
  }
  // The loop cannot reach the action, so it is switched here, whether or not the page holds a BPM
  // field.
  actBPMCounter->setEnabled(Value);
  // Set on both paths, so the flag tells which of the two switches ran last.
  OggFieldsDisabled = !Value;
}

void TDTE_TagFrame::DisableNonOggFields() { SetNonOggFieldsEnabled(false); }
void TDTE_TagFrame::EnableAllFields() { SetNonOggFieldsEnabled(true); }

// ---- BPM counter

void TDTE_TagFrame::actBPMCounterExecute() {
  TKZRSpeedButtonMaskEdit* Field = BPMField();
  QString Text;
  bool Counted = false;
  // A RunBPMCounter that is set replaces the dialog entirely; its return value stands for OK or
  // Cancel.
  if (RunBPMCounter) {
    Counted = RunBPMCounter(Text);
  } else {
    TBPMCounterToolBaseForm Counter(window());
    Counted = Counter.exec() == QDialog::Accepted;
    // The text is read while the dialog still exists, and only after OK.
    if (Counted) Text = Counter.GetBPMText();
  }
  // Cancel leaves the field's text and save toggle untouched. Without a BPM field the count is
  // dropped.
  if (!Counted || !Field) return;
  Field->SetEditMaskText(Text);
  // The toggle is set explicitly so that the counted value is marked for saving like an edit by
  // the user.
  Field->SetSaveField(true);
}
