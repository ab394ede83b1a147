/*
 * Shows a tag's front, back and other pictures side by side, each with a lock box, an image and a
 * description, and lets the user replace, extract or remove them. The model holds names, locks,
 * files and descriptions, while parts_ holds the matching widgets under the same slot index.
 * LoadFromTag hands the locks to the model before it loads and then redraws; ApplyToTag collects
 * the descriptions before the model writes the tag. User edits go to the model and end with the
 * Changed signal.
 */
#include "templates/DTE_PictureSlots.h"

#include <QAction>
#include <QCheckBox>
#include <QEvent>
#include <QFileInfo>
#include <QFrame>
#include <QImageReader>
#include <QLabel>
#include <QMenu>
#include <QPixmap>

#include "controls/KZREdit.h"
#include "platform/dialogs.h"

namespace {

constexpr int PictureSize = 100;
const QColor Grey(128, 128, 128);

// A plain child widget does not fill its own background, so the palette colour shows only with
// autoFillBackground switched on.
void paintBackground(QWidget* W, const QColor& Color) {
  QPalette P = W->palette();
  P.setColor(QPalette::Window, Color);
  W->setPalette(P);
  W->setAutoFillBackground(true);
}

}  // namespace

// Captions and patterns alternate between the bars. A further format needs its own pair and an
// entry in both halves of the "All" pair.
QString TDTE_PictureSlots::PictureFilter() {
  return QStringLiteral(
      "All (*.png;*.gif;*.jpg;*.jpeg;*.bmp;*.ico)|*.png;*.gif;*.jpg;*.jpeg;*.bmp;*.ico|PNG Image (*.png)|*.png|"
      "JPEG Image File (*.jpg)|*.jpg|JPEG Image File (*.jpeg)|*.jpeg|GIF Image (*.gif)|*.gif|Bitmaps (*.bmp)|*.bmp|"
      "Icons (*.ico)|*.ico");
}

TDTE_PictureSlots::TDTE_PictureSlots(const QString& FieldId, QWidget* Parent) : QWidget(Parent), fieldId_(FieldId) {
  setObjectName(QStringLiteral("ctrl_picblock_zz") + FieldId);
  resize(BlockWidth, BlockHeight);
  setMinimumSize(BlockWidth, BlockHeight);

  HeaderLabel = new QLabel(QStringLiteral("Attached pictures. Add/Replace from each pictures right-click menu."), this);
  HeaderLabel->setObjectName(QStringLiteral("ctrl_picheaderlabel_zz") + FieldId);
  QFont Bold = HeaderLabel->font();
  Bold.setBold(true);
  HeaderLabel->setFont(Bold);
  HeaderLabel->move(125, 4);
  // Measured after the bold font is set, because bold text needs more room; the label is never
  // narrower than 160.
  HeaderLabel->adjustSize();
  HeaderLabel->resize(qMax(160, HeaderLabel->width()), HeaderLabel->height());

  // Slots are 170 pixels apart and their frames 160 wide, which leaves a gap of 10. All three must
  // exist before SetTypeNames runs below, since it uses their check boxes, edits and actions.
  BuildSlot(TDTE_PictureSlotsModel::Front, "front", 0);
  BuildSlot(TDTE_PictureSlotsModel::Back, "back", 170);
  BuildSlot(TDTE_PictureSlotsModel::Other, "other", 340);
  // The clicked signal comes from the user's click and not from setChecked, so a box set by code
  // reaches the model only at the next LoadFromTag or click.
  connect(parts_[TDTE_PictureSlotsModel::Front].Check, &QCheckBox::clicked, this,
          &TDTE_PictureSlots::FrontCheckBoxClick);
  connect(parts_[TDTE_PictureSlotsModel::Back].Check, &QCheckBox::clicked, this, &TDTE_PictureSlots::BackCheckBoxClick);
  connect(parts_[TDTE_PictureSlotsModel::Other].Check, &QCheckBox::clicked, this,
          &TDTE_PictureSlots::OtherCheckBoxClick);
  SetTypeNames({}, {}, {});
}

TDTE_PictureSlots::~TDTE_PictureSlots() = default;

// Builds one slot's widgets, shifted right by Offset. Name serves two spellings: "front" goes into
// widget names such as ctrl_picimagefront_zz plus the field id, and the capitalised "Front" into
// menu and action names such as actAddEditFront.
void TDTE_PictureSlots::BuildSlot(Slot S, const char* Name, int Offset) {
  TParts& P = parts_[S];
  const QString Suffix = QLatin1String(Name) + QStringLiteral("_zz") + fieldId_;
  const QString Title = QString(QLatin1String(Name)).replace(0, 1, QChar::fromLatin1(Name[0]).toUpper());

  P.Check = new QCheckBox(this);
  P.Check->setObjectName(QStringLiteral("ctrl_picchk") + Suffix);
  P.Check->setGeometry(125 + Offset, 20, 158, 17);

  P.Shape = new QFrame(this);
  P.Shape->setObjectName(QStringLiteral("ctrl_picshape") + Suffix);
  P.Shape->setGeometry(126 + Offset, 38, 160, PictureSize);
  P.Shape->setFrameShape(QFrame::Box);
  paintBackground(P.Shape, Grey);

  // Created after the frame, so it is stacked above that sibling and covers part of it.
  P.Image = new QLabel(this);
  P.Image->setObjectName(QStringLiteral("ctrl_picimage") + Suffix);
  P.Image->setGeometry(165 + Offset, 38, PictureSize, PictureSize);
  P.Image->setAlignment(Qt::AlignCenter);
  P.Image->setToolTip(QStringLiteral("Double click to add/replace picture"));
  paintBackground(P.Image, Grey);
  // QLabel has no double-click signal, so the event filter catches the event.
  P.Image->installEventFilter(this);
  P.Image->setContextMenuPolicy(Qt::CustomContextMenu);
  // The slot is captured by value and its parts are looked up when the menu is requested. A locked
  // slot opens no menu; an idle one can open it, but with its entries disabled by
  // UpdateSlotEnabling.
  connect(P.Image, &QWidget::customContextMenuRequested, this, [this, S](const QPoint& At) {
    const TParts& Q = parts_[S];
    if (Q.Image->isEnabled() && !model_.At(S).Locked) Q.Menu->popup(Q.Image->mapToGlobal(At));
  });

  P.Edit = new TKZREdit(this);
  P.Edit->setObjectName(QStringLiteral("ctrl_picedit") + Suffix);
  P.Edit->setGeometry(125 + Offset, 140, 160, 21);
  P.Edit->SetChkCaption(QStringLiteral("Desc."));
  P.Edit->SetChkWidth(S == TDTE_PictureSlotsModel::Front ? 49 : 50);
  P.Edit->SetEditWidth(110);
  P.Edit->SetPanelCaption(QString());
  connect(P.Edit, &TKZREdit::OnEditChange, this, [this, S] {
    model_.SetDescription(S, parts_[S].Edit->EditText());
    emit Changed();
  });

  P.Menu = new QMenu(this);
  P.Menu->setObjectName(QStringLiteral("APIC%1PopupMenu").arg(Title));
  // The actions belong to this widget and the menu merely lists them. The lambda holds references
  // to locals, so it must not outlive this call.
  const auto action = [this, &P, &Title](const char* Prefix, const QString& Caption, auto Slot_) {
    auto* A = new QAction(Caption, this);
    A->setObjectName(QLatin1String(Prefix) + Title);
    A->setProperty("category", QStringLiteral("Pictures"));
    connect(A, &QAction::triggered, this, Slot_);
    P.Menu->addAction(A);
    return A;
  };
  const bool F = S == TDTE_PictureSlotsModel::Front, B = S == TDTE_PictureSlotsModel::Back;
  P.AddEdit = action("actAddEdit", QStringLiteral("Add/Replace..."),
                     F ? &TDTE_PictureSlots::actAddEditFrontExecute
                       : B ? &TDTE_PictureSlots::actAddEditBackExecute : &TDTE_PictureSlots::actAddEditOtherExecute);
  P.Extract = action("actExtract", QStringLiteral("Extract..."),
                     F ? &TDTE_PictureSlots::actExtractFrontExecute
                       : B ? &TDTE_PictureSlots::actExtractBackExecute : &TDTE_PictureSlots::actExtractOtherExecute);
  P.Clear = action("actClear", QStringLiteral("Remove"),
                   F ? &TDTE_PictureSlots::actClearFrontExecute
                     : B ? &TDTE_PictureSlots::actClearBackExecute : &TDTE_PictureSlots::actClearOtherExecute);
}

// The check boxes take the names back from the model, not from the arguments. Each slot's enabling
// is then refreshed, because whether a slot is active can depend on the names of the others.
void TDTE_PictureSlots::SetTypeNames(const QString& FrontTypeName, const QString& BackTypeName,
                                     const QString& OtherTypeName) {
  model_.SetTypeNames(FrontTypeName, BackTypeName, OtherTypeName);
  for (Slot S : TDTE_PictureSlotsModel::Precedence) {
    parts_[S].Check->setText(model_.At(S).TypeName);
    UpdateSlotEnabling(S);
  }
}

// The locks are read from the widgets first because the model needs them while loading. A slot has
// two separate locks: the check box for the picture and the edit's own lock for the description.
void TDTE_PictureSlots::LoadFromTag(TMP3Object& Source) {
  std::array<bool, 3> DescriptionLocked{};
  for (Slot S : TDTE_PictureSlotsModel::Precedence) {
    model_.SetLocked(S, parts_[S].Check->isChecked());
    DescriptionLocked[S] = parts_[S].Edit->Locked();
  }
  model_.Load(Source, PictureFolder, DescriptionLocked);
  for (Slot S : TDTE_PictureSlotsModel::Precedence) {
    ShowSlot(S);
    // Loading leaves a locked edit's text and only marks it changed.
    parts_[S].Edit->LoadEditText(model_.At(S).Description);
  }
}

bool TDTE_PictureSlots::ApplyToTag(TMP3Object& Target) {
  // Reads the edits once more, so that text set without a change signal still reaches the tag.
  for (Slot S : TDTE_PictureSlotsModel::Precedence) model_.SetDescription(S, parts_[S].Edit->EditText());
  return model_.Apply(Target);
}

void TDTE_PictureSlots::FrontCheckBoxClick() { LockClick(TDTE_PictureSlotsModel::Front); }
void TDTE_PictureSlots::BackCheckBoxClick() { LockClick(TDTE_PictureSlotsModel::Back); }
void TDTE_PictureSlots::OtherCheckBoxClick() { LockClick(TDTE_PictureSlotsModel::Other); }

void TDTE_PictureSlots::LockClick(Slot S) {
  model_.SetLocked(S, parts_[S].Check->isChecked());
  UpdateSlotEnabling(S);
  emit Changed();
}

// A locked slot keeps its picture: no menu and no double click; an idle slot (its type is
// shown by another) offers nothing.
void TDTE_PictureSlots::UpdateSlotEnabling(Slot S) {
  const TParts& P = parts_[S];
  const bool Active = model_.IsActive(S);
  const bool Open = Active && !model_.At(S).Locked;
  // The lock box depends on Active and not on Open; otherwise a locked slot would disable its own
  // box and could not be unlocked. The description also stays editable while the picture is
  // locked.
  P.Check->setEnabled(Active);
  P.Edit->setEnabled(Active);
  P.Image->setToolTip(Open ? QStringLiteral("Double click to add/replace picture") : QString());
  for (QAction* A : {P.AddEdit, P.Extract, P.Clear}) A->setEnabled(Open);
}

bool TDTE_PictureSlots::eventFilter(QObject* Watched, QEvent* Event) {
  if (Event->type() == QEvent::MouseButtonDblClick)
    for (Slot S : TDTE_PictureSlotsModel::Precedence)
      if (Watched == parts_[S].Image) {
        // The action's enabled state stands for "active and not locked". The double click is
        // consumed even when the slot refuses it; other events go on to the base class.
        if (parts_[S].AddEdit->isEnabled() && parts_[S].Image->isEnabled()) AddEdit(S);
        return true;
      }
  return QWidget::eventFilter(Watched, Event);
}

// Cancelling the dialog changes nothing. The model must take the new file before ShowSlot, which
// draws whatever file the model names.
void TDTE_PictureSlots::AddEdit(Slot S) {
  QString Name;
  if (!platform::dialogs().OpenFileName(QStringLiteral("Open"), PictureFilter(), Name)) return;
  model_.Replace(S, Name);
  ShowSlot(S);
  emit Changed();
}

// Does nothing for a slot without a picture. The extension carries no dot: "png" gives the filter
// "png files (*.png)|*.png". Changed is not emitted, because the slot stays as it was.
void TDTE_PictureSlots::Extract(Slot S) {
  const auto& Sl = model_.At(S);
  if (Sl.FileName.isEmpty()) return;
  const QString Ext = Sl.Extension;
  QString Name = QStringLiteral("Untitled");
  const QString Filter = Ext + QStringLiteral(" files (*.") + Ext + QStringLiteral(")|*.") + Ext;
  if (!platform::dialogs().SaveFileName(QStringLiteral("Save As"), Ext, Filter, Name)) return;
  QString Error;
  if (!model_.Extract(S, Name, &Error))
    platform::dialogs().MessageDlg(QStringLiteral("Error extracting attached picture.\r\nError: ") + Error,
                                   platform::MsgType::Error, platform::OK);
}

// A locked description survives the removal in both places: the model is told of the lock and the
// edit is left alone.
void TDTE_PictureSlots::Clear(Slot S) {
  model_.Remove(S, parts_[S].Edit->Locked());
  ShowSlot(S);
  if (!parts_[S].Edit->Locked()) parts_[S].Edit->SetEditText(QString());
  emit Changed();
}

// The slot's picture, fitted into 100 x 100 and centred; grey without one or when the file
// cannot be shown (the slot's picture is still saved as it is).
void TDTE_PictureSlots::ShowSlot(Slot S) {
  QLabel* Image = parts_[S].Image;
  const QString& File = model_.At(S).FileName;
  QImageReader Reader(File);
  // The format is taken from the file's content, so a picture with a misleading extension can
  // still be shown.
  Reader.setDecideFormatFromContent(true);
  const QImage Picture = File.isEmpty() ? QImage() : Reader.read();
  if (Picture.isNull()) {
    Image->setPixmap(QPixmap());
    Image->clear();
  } else {
    // Scaling keeps the proportions and also enlarges: 400 x 200 and 50 x 25 both become 100 x 50.
    Image->setPixmap(QPixmap::fromImage(Picture.scaled(PictureSize, PictureSize, Qt::KeepAspectRatio,
                                                       Qt::SmoothTransformation)));
  }
}
