/*
 * Lets the user fill tag fields from a file name by means of a template. The checkable actions
 * hold the options; the buttons trigger them and are then set from their state. NewFile hands a
 * name to the engine, and ApplyFilenameToTag picks or takes a template, lets the engine split the
 * name with it and passes the captured values to the host. The combo box holds the list of user
 * templates while the frame lives, and StoreUserTemplates moves it back to the engine to be saved.
 * Most option handlers end in ReRun, so a changed option takes effect at once.
 */
#include "templates/DTE_AdjustTemplateFrame.h"

#include <QAction>
#include <QActionGroup>
#include <QComboBox>
#include <QCompleter>
#include <QFileInfo>
#include <QGridLayout>
#include <QFocusEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPixmap>
#include <QToolButton>
#include <QVBoxLayout>

#include "controls/KZRSpeedButton.h"
#include "core/RegVantor.h"
#include "core/VantorInterfaceUnit.h"
#include "tags/CapitalizerUnit.h"
#include "templates/FilenameToTagHelpUnit.h"
#include "templates/FilenameToTagUnit.h"

namespace {

// This is also the fixed height of ResizeButton, so a collapsed frame shows just that button,
// which opens it again.
constexpr int CollapsedHeight = 14;

// The fifteen codes of the "Quick Help" palette's field buttons.
const char* const AllCodes[] = {"%art", "%far", "%tit", "%sti", "%rmx", "%alb", "%com", "%ctr",
                                "%ttr", "%ccd", "%tcd", "%bpm", "%rly", "%rcy", "%del"};

// The label starts hidden; SetMarks alone shows or hides it later. Parent owns it.
QLabel* mark(QWidget* Parent, const char* Name, const QColor& Color) {
  auto* L = new QLabel(Parent);
  L->setObjectName(QLatin1String(Name));
  L->setFixedSize(20, 20);
  QPixmap P(20, 20);
  P.fill(Color);
  L->setPixmap(P);
  L->hide();
  return L;
}

}  // namespace

// The order matters: the controls' lambdas and CreateEngine use the actions, the help form needs
// TemplateCombo, and CreateEngine fills that box. UpdateFilenameToTagControls comes last because
// it touches all of them.
TDTE_AdjustTemplateFrame::TDTE_AdjustTemplateFrame(QWidget* Parent, IMainForm* MainForm, IDTE_FilenameToTagHost* Host)
    : QWidget(Parent), mainForm_(MainForm), host_(Host) {
  setObjectName(QStringLiteral("FilenameToTagRmPanel"));
  BuildActions();
  BuildControls();
  helpForm_ = new TFilenameToTagHelpForm(this);
  helpForm_->SetTargetCombo(TemplateCombo);
  CreateEngine();
  UpdateFilenameToTagControls();
}

// The user's templates are what the combo box lists when the wizard closes.
TDTE_AdjustTemplateFrame::~TDTE_AdjustTemplateFrame() { StoreUserTemplates(); }

// Replaces the engine's list with the box's items in their order and saves it. Text that was typed
// but not added as an item is not stored. The destructor can still call this because the child
// widgets and the engine outlive its body.
void TDTE_AdjustTemplateFrame::StoreUserTemplates() {
  QStringList Items;
  for (int i = 0; i < TemplateCombo->count(); ++i) Items << TemplateCombo->itemText(i);
  engine_->UserTemplates = Items;
  engine_->SaveSettings();
}

void TDTE_AdjustTemplateFrame::BuildActions() {
  // The handlers hang on triggered, which setChecked does not emit. Code can therefore set an
  // option without running its handler, as LoadSettings does, while trigger() does both.
  const auto action = [this](const char* Name, const QString& Caption, bool Checked, auto Handler) {
    auto* A = new QAction(Caption, this);
    A->setObjectName(QLatin1String(Name));
    A->setProperty("category", QStringLiteral("FilenameToTag"));
    A->setCheckable(true);
    A->setChecked(Checked);
    connect(A, &QAction::triggered, this, Handler);
    return A;
  };
  using F = TDTE_AdjustTemplateFrame;
  actAutomaticFilenameReading = action("actAutomaticFilenameReading", QStringLiteral("&Automatic Filename Reading"),
                                       true, &F::actAutomaticFilenameReadingExecute);
  actManualFilenameReading = action("actManualFilenameReading", QStringLiteral("&Manual Filename Reading"), false,
                                    &F::actManualFilenameReadingExecute);
  // The group is exclusive, so checking one reading mode unchecks the other and one of the two
  // stays checked.
  auto* Reading = new QActionGroup(this);
  Reading->addAction(actAutomaticFilenameReading);
  Reading->addAction(actManualFilenameReading);
  actFullPathReading = action("actFullPathReading", QStringLiteral("Use &Full Path When Reading Filenames"), false,
                              &F::actFullPathReadingExecute);
  actVerboseMode = action("actVerboseMode", QStringLiteral("&Verbose Mode"), false, &F::actVerboseModeExecute);
  actOverwriteExistingData = action("actOverwriteExistingData", QStringLiteral("&Overwrite Existing Tag Data"), false,
                                    &F::actOverwriteExistingDataExecute);
  actUseFilenameToTag = action("actUseFilenameToTag", QStringLiteral("&Use Filename To Tag"), false,
                               &F::actUseFilenameToTagExecute);
  actAutomaticTemplateSaving = action("actAutomaticTemplateSaving",
                                      QStringLiteral("Automatically Save User-Defined Templates"), false,
                                      &F::actAutomaticTemplateSavingExecute);
  actAutoRevert = action("actAutoRevert", QStringLiteral("Automatically Revert File Before Processing"), false,
                         &F::actAutoRevertExecute);

  actFileNameToTag = new QAction(QStringLiteral("Filename To Tag"), this);
  actFileNameToTag->setObjectName(QStringLiteral("actFileNameToTag"));
  connect(actFileNameToTag, &QAction::triggered, this, &F::actFileNameToTagExecute);
  actConfigureCapitalizer = new QAction(QStringLiteral("Configure Capitalizer..."), this);
  actConfigureCapitalizer->setObjectName(QStringLiteral("actConfigureCapitalizer"));
  connect(actConfigureCapitalizer, &QAction::triggered, this, &F::actConfigureCapitalizerExecute);

  filenameToTagMenu_ = new QMenu(QStringLiteral("Filename To Tag"), this);
  filenameToTagMenu_->setObjectName(QStringLiteral("FilenameToTagMenu"));
  filenameToTagMenu_->addAction(actAutomaticFilenameReading);
  filenameToTagMenu_->addAction(actManualFilenameReading);
  filenameToTagMenu_->addSeparator();
  for (QAction* A : {actFullPathReading, actVerboseMode, actOverwriteExistingData, actAutomaticTemplateSaving,
                     actAutoRevert})
    filenameToTagMenu_->addAction(A);
  filenameToTagMenu_->addSeparator();
  filenameToTagMenu_->addAction(actUseFilenameToTag);
}

void TDTE_AdjustTemplateFrame::BuildControls() {
  auto* Outer = new QVBoxLayout(this);
  Outer->setContentsMargins(0, 0, 0, 0);
  Outer->setSpacing(0);
  body_ = new QWidget(this);
  body_->setObjectName(QStringLiteral("FilenameToTagBody"));
  Outer->addWidget(body_);
  ResizeButton = new QToolButton(this);
  ResizeButton->setObjectName(QStringLiteral("ResizeButton"));
  ResizeButton->setArrowType(Qt::UpArrow);
  ResizeButton->setFixedHeight(CollapsedHeight);
  ResizeButton->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
  // The click flips expanded_, and SetExpanded brings body, arrow and height in line with it.
  connect(ResizeButton, &QToolButton::clicked, this, [this] { SetExpanded(!expanded_); });
  Outer->addWidget(ResizeButton);

  auto* Grid = new QGridLayout(body_);
  Grid->setContentsMargins(6, 3, 6, 1);
  Grid->setVerticalSpacing(2);
  auto* TemplateLabel = new QLabel(QStringLiteral("Template:"), body_);
  TemplateCombo = new QComboBox(body_);
  TemplateCombo->setObjectName(QStringLiteral("TemplateCombo"));
  // This must come before the calls to completer() and lineEdit(): a combo box has neither until
  // it is editable.
  TemplateCombo->setEditable(true);
  // Typed text does not enter the list by itself on Return; AddComboItem and NewFile decide what
  // is added.
  TemplateCombo->setInsertPolicy(QComboBox::NoInsert);
  TemplateCombo->completer()->setCompletionMode(QCompleter::PopupCompletion);
  TemplateCombo->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
  TemplateLabel->setBuddy(TemplateCombo);
  connect(TemplateCombo, &QComboBox::editTextChanged, this, &TDTE_AdjustTemplateFrame::TemplateComboComboChange);
  connect(TemplateCombo, &QComboBox::textActivated, this, &TDTE_AdjustTemplateFrame::TemplateComboCommit);
  // Return while the completion list is open reaches the edit past its event filters.
  connect(TemplateCombo->lineEdit(), &QLineEdit::returnPressed, this, &TDTE_AdjustTemplateFrame::TemplateComboCommit);
  // eventFilter gets the edit's events from here on and compares the watched object with this same
  // line edit.
  TemplateCombo->lineEdit()->installEventFilter(this);
  SaveTemplateButton = new QToolButton(body_);
  SaveTemplateButton->setObjectName(QStringLiteral("SaveTemplateButton"));
  SaveTemplateButton->setText(QStringLiteral("Save"));
  SaveTemplateButton->setToolTip(QStringLiteral("Save current template"));
  connect(SaveTemplateButton, &QToolButton::clicked, this, &TDTE_AdjustTemplateFrame::SaveTemplateButtonClick);

  auto* Buttons = new QHBoxLayout;
  Buttons->setSpacing(2);
  int Group = 1;
  // Every call takes the next group index, so the six buttons get 1 to 6 and no two share a group:
  // each is a switch of its own that may also be up. The lambda holds references to locals and
  // must not outlive this method.
  const auto toggle = [&](const char* Name, const QString& Caption, const QString& Hint, auto Handler) {
    auto* B = new TKZRSpeedButton(body_);
    B->setObjectName(QLatin1String(Name));
    B->SetCaption(Caption);
    B->setToolTip(Hint);
    B->SetGroupIndex(Group++);
    B->SetAllowAllUp(true);
    B->setFixedSize(QFontMetrics(B->font()).horizontalAdvance(Caption) + 14, 22);
    connect(B, &TKZRSpeedButton::OnClick, this, Handler);
    Buttons->addWidget(B);
    return B;
  };
  using F = TDTE_AdjustTemplateFrame;
  UseFN2TButton = toggle("UseFN2TButton", QStringLiteral("On"), QStringLiteral("Use Filename To Tag"),
                         &F::UseFN2TButtonClick);
  ManualFilenameReadingButton = toggle("ManualFilenameReadingButton", QStringLiteral("Manual"),
                                       QStringLiteral("Manual Filename Reading"),
                                       &F::ManualFilenameReadingButtonClick);
  // The button only triggers the action. The action flips its state, and its handler then sets the
  // button from it, so the two agree whether the change came from the menu or from here.
  VerboseModeButton = toggle("VerboseModeButton", QStringLiteral("Verbose"), QStringLiteral("Verbose Mode"),
                             [this] { actVerboseMode->trigger(); });
  FullPathButton = toggle("FullPathButton", QStringLiteral("Path"),
                          QStringLiteral("Use Full Path When Reading Filenames"),
                          [this] { actFullPathReading->trigger(); });
  OverwriteExistingButton = toggle("OverwriteExistingButton", QStringLiteral("Overwrite"),
                                   QStringLiteral("Overwrite Existing Tag Data"),
                                   [this] { actOverwriteExistingData->trigger(); });
  AutoRevertButton = toggle("AutoRevertButton", QStringLiteral("Revert"),
                            QStringLiteral("Automatically Revert File Before Processing"),
                            [this] { actAutoRevert->trigger(); });

  auto* StrippedLabel = new QLabel(QStringLiteral("Stripped Filename:"), body_);
  StrippedFilenameEdit = new QLineEdit(body_);
  StrippedFilenameEdit->setObjectName(QStringLiteral("StrippedFilenameEdit"));
  StrippedFilenameEdit->setReadOnly(true);
  StrippedLabel->setBuddy(StrippedFilenameEdit);

  RedImage = mark(body_, "RedImage", QColor(220, 30, 30));
  GreenImage = mark(body_, "GreenImage", QColor(30, 170, 60));
  auto* Marks = new QHBoxLayout;
  Marks->addWidget(RedImage);
  Marks->addWidget(GreenImage);

  // The template the user types gets the whole first row; the option buttons sit beside
  // the stripped name.
  Grid->addWidget(TemplateLabel, 0, 0);
  Grid->addWidget(TemplateCombo, 0, 1, 1, 2);
  Grid->addWidget(SaveTemplateButton, 0, 3);
  Grid->addWidget(StrippedLabel, 1, 0);
  Grid->addWidget(StrippedFilenameEdit, 1, 1);
  Grid->addLayout(Buttons, 1, 2, 1, 2);
  Grid->addLayout(Marks, 0, 4, 2, 1, Qt::AlignRight | Qt::AlignVCenter);
  Grid->setColumnStretch(1, 1);
  // Needs body_ and ResizeButton, and gives the frame its first fixed height.
  SetExpanded(true);
}

// Replaces the engine and refills the box from the new one's templates. The new engine has not
// been given the current file name; ReadFileName does that. Refilling the box can set
// templateEdited_, but both callers go on to ApplyFilenameToTag, which clears it.
void TDTE_AdjustTemplateFrame::CreateEngine() {
  engine_ = std::make_unique<TFilenameToTag>(nullptr, actFullPathReading->isChecked(), mainForm_);
  engine_->WriteBackOnDestroy = false;
  engine_->SelectionOwner = window();
  // Mode 0 goes with full paths and 1 with bare file names, the same pairing as in
  // actFullPathReadingExecute.
  engine_->SetMatchMode(actFullPathReading->isChecked() ? 0 : 1);
  TemplateCombo->clear();
  TemplateCombo->addItems(engine_->UserTemplates);
  // Adding items to an empty box selects the first one, so its text is taken out again and no
  // template seems chosen.
  SetComboTextQuietly(QString());
}

// ---- Settings

void TDTE_AdjustTemplateFrame::LoadSettings(TRegVantor& Reg) {
  const bool Automatic = Reg.GetFN2TAutomaticFilenameReading();
  actFullPathReading->setChecked(Reg.GetFN2TUseFullPath());
  actVerboseMode->setChecked(Reg.GetFN2TVerboseMode());
  actOverwriteExistingData->setChecked(Reg.GetFN2TOverwriteExistingTagData());
  actAutomaticTemplateSaving->setChecked(Reg.GetFN2TAutomaticTemplateSaving());
  showFilenamePanel_ = Reg.GetFN2TVisible();
  // These two are not among the stored settings and start switched off on every load, so loading
  // neither applies a template nor reloads the page.
  actUseFilenameToTag->setChecked(false);
  actAutoRevert->setChecked(false);
  FollowButtons();
  CreateEngine();
  UpdateFilenameToTagControls();
  // The handlers run even while the actions are disabled (the option is off at start).
  if (Automatic) {
    actAutomaticFilenameReading->setChecked(true);
    actAutomaticFilenameReadingExecute();
  } else {
    actManualFilenameReading->setChecked(true);
    actManualFilenameReadingExecute();
  }
}

void TDTE_AdjustTemplateFrame::SaveSettings(TRegVantor& Reg) {
  Reg.SetFN2TAutomaticFilenameReading(actAutomaticFilenameReading->isChecked());
  Reg.SetFN2TUseFullPath(actFullPathReading->isChecked());
  Reg.SetFN2TVerboseMode(actVerboseMode->isChecked());
  Reg.SetFN2TOverwriteExistingTagData(actOverwriteExistingData->isChecked());
  Reg.SetFN2TAutomaticTemplateSaving(actAutomaticTemplateSaving->isChecked());
  Reg.SetFN2TVisible(expanded_);
}

// The height is fixed in both states, so hiding the body alone would leave an empty area; the new
// height must be set along with it.
void TDTE_AdjustTemplateFrame::SetExpanded(bool Value) {
  expanded_ = Value;
  body_->setVisible(Value);
  ResizeButton->setArrowType(Value ? Qt::UpArrow : Qt::DownArrow);
  setFixedHeight(Value ? ExpandedHeight + CollapsedHeight : CollapsedHeight);
}

// The toggle buttons show their options.
void TDTE_AdjustTemplateFrame::FollowButtons() {
  UseFN2TButton->SetDown(actUseFilenameToTag->isChecked());
  ManualFilenameReadingButton->SetDown(actManualFilenameReading->isChecked());
  VerboseModeButton->SetDown(actVerboseMode->isChecked());
  FullPathButton->SetDown(actFullPathReading->isChecked());
  OverwriteExistingButton->SetDown(actOverwriteExistingData->isChecked());
  AutoRevertButton->SetDown(actAutoRevert->isChecked());
}

// ---- Files and templates

void TDTE_AdjustTemplateFrame::ReadFileName() {
  engine_->SetFileName(actFullPathReading->isChecked() ? fileName_ : QFileInfo(fileName_).fileName());
  StrippedFilenameEdit->setText(engine_->StrippedName);
}

// Takes over the name and may keep the last template, but applies nothing; that is left to
// ApplyFilenameToTag. The green mark still tells of the previous file here, so the marks must not
// be reset before the test below.
void TDTE_AdjustTemplateFrame::NewFile(const QString& FileName) {
  fileName_ = FileName;
  ReadFileName();
  // A template that matched the previous file is kept, when the user asked for that.
  const QString Text = TemplateCombo->currentText();
  // isHidden asks for the mark's own state. isVisible would also be false while the frame is
  // collapsed, and the template would then not be kept.
  if (actManualFilenameReading->isChecked() && !GreenImage->isHidden() && TemplateCombo->findText(Text) < 0 &&
      actAutomaticTemplateSaving->isChecked() && !Text.isEmpty())
    TemplateCombo->addItem(Text);
}

// Red alone means that no template was applied, green alone that one was, and neither that the
// option is off.
void TDTE_AdjustTemplateFrame::SetMarks(bool Red, bool Green) {
  RedImage->setVisible(Red);
  GreenImage->setVisible(Green);
}

// With the signals blocked, a text set by the program does not raise templateEdited_ and so is not
// taken for the user's typing. The earlier blocking state is put back, so the call also works
// inside another blocked stretch.
void TDTE_AdjustTemplateFrame::SetComboTextQuietly(const QString& Text) {
  const bool Blocked = TemplateCombo->blockSignals(true);
  TemplateCombo->setEditText(Text);
  TemplateCombo->blockSignals(Blocked);
}

// Empty and already listed texts are ignored; the comparison is case-sensitive, so "%ART" and
// "%art" count as two templates. The edit text is put back because adding the first item to an
// empty box would replace it.
void TDTE_AdjustTemplateFrame::AddComboItem(const QString& Text) {
  if (!Text.isEmpty() && TemplateCombo->findText(Text) < 0) {
    const bool Blocked = TemplateCombo->blockSignals(true);
    const QString Shown = TemplateCombo->currentText();
    TemplateCombo->addItem(Text);
    TemplateCombo->setEditText(Shown);
    TemplateCombo->blockSignals(Blocked);
  }
}

// Runs in four stages: stop if the option is off, settle on a template, let the engine apply it,
// and hand the non-empty captures to the host. Any failure in the first three leaves the host's
// fields as they are. It can run without a host; then only the marks and the palette's buttons
// change.
void TDTE_AdjustTemplateFrame::ApplyFilenameToTag() {
  // Cleared first, so that leaving the box after Return does not commit the same template again.
  templateEdited_ = false;
  if (!actUseFilenameToTag->isChecked()) {
    SetMarks(false, false);
    SaveTemplateButton->setEnabled(false);
    return;
  }
  const bool Manual = actManualFilenameReading->isChecked();
  bool Aborted = false;
  // In automatic mode the engine chooses the template, and the box only displays it. An empty
  // result is still tried below; only the abort value skips ApplyTemplate.
  if (!Manual) {
    const QString Best = engine_->FindBestTemplate(actVerboseMode->isChecked());
    Aborted = Best == TFilenameToTag::AbortResult();
    if (!Aborted) {
      SetComboTextQuietly(Best);
      if (engine_->SaveTemplate) AddComboItem(Best);
    }
  }
  if (Aborted || !engine_->ApplyTemplate(TemplateCombo->currentText())) {
    // A template typed by the user stays in the box to be corrected; one chosen automatically is
    // cleared.
    if (!Manual) SetComboTextQuietly(QString());
    SetMarks(true, false);
    SaveTemplateButton->setEnabled(false);
    for (const char* Code : AllCodes) helpForm_->SetCodeButton(QLatin1String(Code), false);
    return;
  }
  SetMarks(false, true);
  if (Manual) SaveTemplateButton->setEnabled(true);

  // Stays null unless the host wants capitalizing and a main form is there to supply the object;
  // the values then go out as captured.
  TCapitalizerObject* Capitalizer =
      host_ && host_->UseCapitalizer() && mainForm_ ? mainForm_->GetCapitalizer() : nullptr;
  const std::pair<const char*, const QString*> TextFields[] = {
      {"%art", &engine_->Artist}, {"%far", &engine_->FeaturedArtist}, {"%alb", &engine_->Album},
      {"%tit", &engine_->Title},  {"%sti", &engine_->Subtitle},       {"%rmx", &engine_->Remix},
      {"%com", &engine_->Comment}};
  // Matched with TextFields by index, so both arrays need the same length and order: entry 0 pairs
  // "%art" with "TART".
  const char* const TextIds[] = {"TART", "TFEA", "TALB", "TITL", "TSUB", "TREM", "TCOMM"};
  for (size_t i = 0; i < std::size(TextFields); ++i) {
    const QString& Value = *TextFields[i].second;
    const QString Id = QLatin1String(TextIds[i]);
    // The palette shows what the template captured, even where the field is then skipped for lack
    // of a host, a missing field or the overwrite option.
    helpForm_->SetCodeButton(QLatin1String(TextFields[i].first), !Value.isEmpty());
    if (Value.isEmpty() || !host_ || !host_->HasTextField(Id)) continue;
    // Text already in a field wins unless overwriting is on.
    if (!host_->TextFieldText(Id).isEmpty() && !actOverwriteExistingData->isChecked()) continue;
    if (!Capitalizer) {
      host_->EditTextField(Id, Value);
    } else if (Id == QLatin1String("TART")) {
      host_->LoadTextField(Id, Capitalizer->Capitalize(Value, true));
    } else {
      host_->EditTextField(Id, Capitalizer->Capitalize(Value, true));
    }
  }

  enum class Kind { Number, Total, Year, BPM };
  // Two rows may share an Id: Number fills slot 0 of the field and Total slot 1. A captured "05"
  // for "%ctr" and "12" for "%ttr" give slot 0 the value 5 and slot 1 the value 12 in "TRCK".
  struct NumberField {
    const char* Code;
    const QString* Value;
    const char* Id;
    Kind What;
  };
  const NumberField NumberFields[] = {
      {"%ctr", &engine_->CurrentTrack, "TRCK", Kind::Number}, {"%ttr", &engine_->TotalTracks, "TRCK", Kind::Total},
      {"%ccd", &engine_->CurrentCD, "TCD", Kind::Number},     {"%tcd", &engine_->TotalCDs, "TCD", Kind::Total},
      {"%rly", &engine_->ReleaseYear, "TRELY", Kind::Year},   {"%rcy", &engine_->RecordingYear, "TRECY", Kind::Year},
      {"%bpm", &engine_->BPM, "TBPM", Kind::BPM}};
  for (const NumberField& F : NumberFields) {
    const QString Text = F.Value->trimmed();
    helpForm_->SetCodeButton(QLatin1String(F.Code), !Text.isEmpty());
    if (Text.isEmpty() || !host_) continue;
    const QString Id = QLatin1String(F.Id);
    bool IsNumber = false;
    const int Number = Text.toInt(&IsNumber);
    // A text that is no number leaves the field's value; the field is still to be written.
    switch (F.What) {
      case Kind::Number:
      case Kind::Total:
        if (IsNumber) host_->LoadNumberField(Id, F.What == Kind::Number ? 0 : 1, Number);
        break;
      case Kind::Year:
        if (IsNumber) host_->LoadYearField(Id, Number, host_->YearFieldValue(Id) != 0);
        break;
      case Kind::BPM:
        // This replaces the result of toInt, which rejects a fraction: "128.5" is no integer but a
        // valid tempo. The text itself is passed on, so its decimals are kept.
        Text.toDouble(&IsNumber);
        if (IsNumber) host_->LoadBPMText(Id, Text);
        break;
    }
    host_->SetFieldSaved(Id);
  }
}

// With Revert on and a host present, the page is reloaded and this method applies nothing itself.
// In all other cases the template is applied to the fields as they stand.
void TDTE_AdjustTemplateFrame::ReRun() {
  if (actAutoRevert->isChecked() && host_)
    host_->ReloadPage();
  else
    ApplyFilenameToTag();
}

// ---- Controls by option

void TDTE_AdjustTemplateFrame::UpdateFilenameToTagControls() {
  const bool On = actUseFilenameToTag->isChecked();
  const bool Manual = actManualFilenameReading->isChecked();
  // actUseFilenameToTag and its button are left out of both lists; disabled, they could not switch
  // the feature on again.
  for (QAction* A : {actAutomaticFilenameReading, actManualFilenameReading, actFullPathReading, actVerboseMode,
                     actOverwriteExistingData, actAutomaticTemplateSaving, actAutoRevert})
    A->setEnabled(On);
  for (QWidget* W : std::initializer_list<QWidget*>{FullPathButton, VerboseModeButton, ManualFilenameReadingButton,
                                                    OverwriteExistingButton, AutoRevertButton})
    W->setEnabled(On);
  SaveTemplateButton->setEnabled(On && Manual);
  // Switching off also empties the box. There is no branch for automatic mode: the box keeps its
  // state, which is disabled after switching off or after the automatic handler.
  if (!On) {
    SetComboTextQuietly(QString());
    TemplateCombo->setEnabled(false);
    CloseHelp();
  } else if (Manual) {
    TemplateCombo->setEnabled(true);
    ShowHelpBesideWizard();
  }
  ApplyFilenameToTag();
}

void TDTE_AdjustTemplateFrame::ShowHelpBesideWizard() {
  const QRect Wizard = window()->frameGeometry();
  // right() is the last column inside the frame, so one more is the first free one: a wizard at x
  // 100 that is 500 wide has right() 599, and the help opens at 600.
  helpForm_->move(Wizard.right() + 1, Wizard.top());
  helpForm_->show();
}

void TDTE_AdjustTemplateFrame::CloseHelp() {
  if (helpForm_ && helpForm_->isVisible()) helpForm_->hide();
}

// ---- Handlers

void TDTE_AdjustTemplateFrame::actUseFilenameToTagExecute() {
  UseFN2TButton->SetDown(actUseFilenameToTag->isChecked());
  UpdateFilenameToTagControls();
}

void TDTE_AdjustTemplateFrame::UseFN2TButtonClick() { actUseFilenameToTag->trigger(); }

// A single run that leaves the option as it was. When it is off, the first trigger switches it on
// and applies a template, and the second switches it off and clears the box and marks. The second
// makes no call to the host, so the values already handed over stay.
void TDTE_AdjustTemplateFrame::actFileNameToTagExecute() {
  if (actUseFilenameToTag->isChecked()) {
    ApplyFilenameToTag();
    return;
  }
  actUseFilenameToTag->trigger();
  actUseFilenameToTag->trigger();
}

// Also called directly by LoadSettings, hence the setChecked, which changes nothing when the
// action was triggered.
void TDTE_AdjustTemplateFrame::actAutomaticFilenameReadingExecute() {
  actAutomaticFilenameReading->setChecked(true);
  ManualFilenameReadingButton->SetDown(false);
  SaveTemplateButton->setEnabled(false);
  TemplateCombo->setEnabled(false);
  CloseHelp();
  ReRun();
}

void TDTE_AdjustTemplateFrame::actManualFilenameReadingExecute() {
  actManualFilenameReading->setChecked(true);
  ManualFilenameReadingButton->SetDown(true);
  // LoadSettings may select manual mode while the main option is off. The controls and the help
  // form must then stay off until UpdateFilenameToTagControls turns them on.
  const bool On = actUseFilenameToTag->isChecked();
  SaveTemplateButton->setEnabled(On);
  TemplateCombo->setEnabled(On);
  if (On) ShowHelpBesideWizard();
  ReRun();
}

// Triggers the other action of the pair. The checked one cannot be unchecked by its own trigger,
// as the group is exclusive.
void TDTE_AdjustTemplateFrame::ManualFilenameReadingButtonClick() {
  (actManualFilenameReading->isChecked() ? actAutomaticFilenameReading : actManualFilenameReading)->trigger();
}

// The engine gets its mode and path flag before it reloads its settings, and the name is read
// again before ReRun; otherwise the template would be tried on the name in its former form.
void TDTE_AdjustTemplateFrame::actFullPathReadingExecute() {
  const bool Full = actFullPathReading->isChecked();
  FullPathButton->SetDown(Full);
  engine_->SetMatchMode(Full ? 0 : 1);
  engine_->UseFullPath = Full;
  engine_->LoadSettings();
  ReadFileName();
  ReRun();
}

void TDTE_AdjustTemplateFrame::actVerboseModeExecute() {
  VerboseModeButton->SetDown(actVerboseMode->isChecked());
  ReRun();
}

void TDTE_AdjustTemplateFrame::actOverwriteExistingDataExecute() {
  OverwriteExistingButton->SetDown(actOverwriteExistingData->isChecked());
  ReRun();
}

// Nothing to do on a change: NewFile asks the action itself when the next file arrives, and no
// button shows this option.
void TDTE_AdjustTemplateFrame::actAutomaticTemplateSavingExecute() {}

void TDTE_AdjustTemplateFrame::actAutoRevertExecute() {
  AutoRevertButton->SetDown(actAutoRevert->isChecked());
  // Only switching on reloads the page. ReRun would not do here, since it would apply the template
  // again when the option is switched off.
  if (actAutoRevert->isChecked() && host_) host_->ReloadPage();
}

// A template is applied when the user is done with it: each text on the way to it (a
// partial "%ctr - %art" of "%ctr - %art - %tit") would write its captures into the page.
void TDTE_AdjustTemplateFrame::TemplateComboComboChange() { templateEdited_ = true; }

// Picks from the list, returnPressed and eventFilter all end here. In automatic mode the box only
// displays the engine's choice, so nothing is committed.
void TDTE_AdjustTemplateFrame::TemplateComboCommit() {
  if (actManualFilenameReading->isChecked()) ReRun();
}

// Only Return and Enter are consumed. A focus change is passed on after the commit, so the edit
// still handles it, and without an edit since the last run it commits nothing.
bool TDTE_AdjustTemplateFrame::eventFilter(QObject* Watched, QEvent* Event) {
  if (Watched == TemplateCombo->lineEdit()) {
    if (Event->type() == QEvent::KeyPress) {
      const int Key = static_cast<QKeyEvent*>(Event)->key();
      if (Key == Qt::Key_Return || Key == Qt::Key_Enter) {
        // Applies the template and goes no further: the wizard's buttons are not pressed.
        TemplateComboCommit();
        return true;
      }
    } else if (Event->type() == QEvent::FocusOut && templateEdited_) {
      // Leaving the box for another control commits; a switch to the "Quick Help" palette
      // or to the completion list does not.
      const Qt::FocusReason Reason = static_cast<QFocusEvent*>(Event)->reason();
      if (Reason != Qt::ActiveWindowFocusReason && Reason != Qt::PopupFocusReason) TemplateComboCommit();
    }
  }
  return QWidget::eventFilter(Watched, Event);
}

void TDTE_AdjustTemplateFrame::SaveTemplateButtonClick() { AddComboItem(TemplateCombo->currentText()); }

// The order protects the list: the box's items go to the engine first, because the box is refilled
// from the engine afterwards and templates added since the last save would be lost. The name is
// read again under the reloaded settings before the template is applied.
void TDTE_AdjustTemplateFrame::actConfigureCapitalizerExecute() {
  StoreUserTemplates();
  if (mainForm_) mainForm_->ExecuteWordPrefs();
  engine_->UseFullPath = actFullPathReading->isChecked();
  engine_->LoadSettings();
  ReadFileName();
  const QString Shown = TemplateCombo->currentText();
  // Clearing and refilling would change the edit text and count as typing. The signals are
  // blocked, and the text shown before is put back, as it need not be an item of the list.
  const bool Blocked = TemplateCombo->blockSignals(true);
  TemplateCombo->clear();
  TemplateCombo->addItems(engine_->UserTemplates);
  TemplateCombo->setEditText(Shown);
  TemplateCombo->blockSignals(Blocked);
  ApplyFilenameToTag();
}
