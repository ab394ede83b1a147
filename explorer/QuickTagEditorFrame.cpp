#include "explorer/QuickTagEditorFrame.h"

#include <QAction>
#include <QApplication>
#include <QCoreApplication>
#include <QDir>
#include <QEvent>
#include <QFileInfo>
#include <QFormLayout>
#include <QGuiApplication>
#include <QLabel>
#include <QMenu>
#include <QScrollArea>
#include <QStyle>
#include <QVBoxLayout>
#include <algorithm>

#include "controls/KZRComboBoxEx.h"
#include "controls/KZRElidedLabel.h"
#include "controls/KZRGenreEx.h"
#include "controls/KZRSpinEditEx.h"
#include "controls/KZRTrackEx.h"
#include "controls/KZRTypedCapitalizer.h"
#include "core/CacheHandler.h"
#include "core/KZRContainer.h"
#include "core/KZRListModel.h"
#include "core/PathChanges.h"
#include "core/StandardDatabaseDataModuleUnit.h"
#include "core/VantorDataModule.h"
#include "core/VantorInterfaceUnit.h"
#include "core/VocabularyTables.h"
#include "platform/private_folder.h"
#include "platform/command_report.h"
#include "platform/database.h"
#include "platform/dialogs.h"
#include "platform/link_chain.h"
#include "platform/xdg_folders.h"
#include "tags/CapitalizerUnit.h"
#include "tags/MP3Object.h"
#include "tags/genre_class.h"

namespace {

QAction* toggle(QObject* Owner, const char* Name, const QString& Caption, bool Checked) {
  auto* A = new QAction(Caption, Owner);
  A->setObjectName(QString::fromLatin1(Name));
  A->setCheckable(true);
  A->setChecked(Checked);
  return A;
}

QAction* command(QObject* Owner, const char* Name, const QString& Caption) {
  auto* A = new QAction(Caption, Owner);
  A->setObjectName(QString::fromLatin1(Name));
  return A;
}

// The genre and number panels place their parts themselves and have no size hint, so a
// layout would squeeze them to nothing: they keep the height their parts take and at least
// MinimumWidth (their combos and edits follow the width they are given).
void keepRoomOfParts(QWidget* Panel, int MinimumWidth) {
  const QRect Parts = Panel->childrenRect();
  Panel->setMinimumSize(MinimumWidth, Parts.bottom() + 1);
  Panel->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

// The number and total side by side, each right after its caption, the two edits sharing
// the width the panel is given (between a narrow and a comfortable width), so that the pair
// fits a narrow side pane.
constexpr int kNumberGap = 4, kNumberEditMin = 36, kNumberEditMax = 52;

int numberCaptionsWidth(TKZRTrackEx* Numbers) {
  auto* Caption1 = Numbers->findChild<QLabel*>(QStringLiteral("Label1"));
  auto* Caption2 = Numbers->findChild<QLabel*>(QStringLiteral("Label2"));
  if (!Caption1 || !Caption2) return 0;
  return Caption1->sizeHint().width() + Caption2->sizeHint().width() + 4 * kNumberGap;
}

void placeNumbers(TKZRTrackEx* Numbers, int Width) {
  auto* Caption1 = Numbers->findChild<QLabel*>(QStringLiteral("Label1"));
  auto* Caption2 = Numbers->findChild<QLabel*>(QStringLiteral("Label2"));
  if (!Caption1 || !Caption2) return;
  Caption1->resize(Caption1->sizeHint());
  Caption2->resize(Caption2->sizeHint());
  const int EditWidth = std::clamp((Width - numberCaptionsWidth(Numbers)) / 2, kNumberEditMin, kNumberEditMax);
  const int Edit1 = Caption1->width() + kNumberGap;
  Numbers->SetEdit1Left(Edit1);
  Numbers->SetEdit1Width(EditWidth);
  Caption2->move(Edit1 + EditWidth + 2 * kNumberGap, Caption2->y());
  Numbers->SetEdit2Left(Caption2->x() + Caption2->width() + kNumberGap);
  Numbers->SetEdit2Width(EditWidth);
}

// Places a number panel's parts again whenever its width changes.
class NumbersFollowWidth : public QObject {
 public:
  using QObject::QObject;
  bool eventFilter(QObject* Watched, QEvent* Event) override {
    if (Event->type() == QEvent::Resize)
      if (auto* Numbers = qobject_cast<TKZRTrackEx*>(Watched)) placeNumbers(Numbers, Numbers->width());
    return false;
  }
};

// What is the matter with a file that cannot be reached through its symbolic links, after
// Lead ("The file"): the cause as the links' walk tells it.
QString UnreachableText(const QString& Lead, const QString& FileName, const QString& Cause) {
  return QStringLiteral("%1\r\r%2\r\rcannot be reached: %3.").arg(Lead, FileName, Cause);
}

// Why the edited file takes no changes: the trouble with its symbolic links when it, or a
// folder on its way, is a link that cannot be followed (a loop, a link that leads nowhere, a
// chain longer than the system follows), or that it is gone.
QString FileNotThereText(const QString& FileName) {
  if (const QString Cause = platform::unreachableCause(FileName); !Cause.isEmpty())
    return UnreachableText(QStringLiteral("The changes were not written: the file"), FileName, Cause);
  return QStringLiteral("The changes were not written: the file\r\r%1\r\ris no longer there (it was moved, renamed "
                        "or deleted).").arg(FileName);
}

void changeIfFilled(TKZRComboBoxEx* Field, const QString& Text) {
  if (!Text.isEmpty()) Field->ChangeText(Text);
}

}  // namespace

TQuickTagEditorFrame::TQuickTagEditorFrame(QWidget* Owner, IMainForm* MainForm)
    : QWidget(Owner), MainForm_(MainForm) {
  setObjectName(QStringLiteral("QuickTagEditorFrame1"));
  auto* Outer = new QVBoxLayout(this);
  Outer->setContentsMargins(2, 2, 2, 2);
  FilenameLabel = new TKZRElidedLabel(QStringLiteral("No file selected"), this);
  FilenameLabel->setObjectName(QStringLiteral("FilenameLabel"));
  Outer->addWidget(FilenameLabel);
  // The fields keep their heights and scroll when the pane is shorter than all of them.
  auto* Scroll = new QScrollArea(this);
  Scroll->setObjectName(QStringLiteral("FieldsScrollBox"));
  Scroll->setFrameShape(QFrame::NoFrame);
  Scroll->setWidgetResizable(true);
  auto* Fields = new QWidget(Scroll);
  Fields->setObjectName(QStringLiteral("FieldsPanel"));
  Form_ = new QFormLayout(Fields);
  Form_->setContentsMargins(0, 0, 0, 0);
  Form_->setFieldGrowthPolicy(QFormLayout::AllNonFixedFieldsGrow);
  // A pane too narrow for a caption beside its field puts the caption above it.
  Form_->setRowWrapPolicy(QFormLayout::WrapLongRows);
  Scroll->setWidget(Fields);
  Outer->addWidget(Scroll, 1);

  // Each field has an access key of its own, none of the menus' (File, Edit, Tools, View,
  // Help) nor the summary's file name's: a key shared by two controls only moves the focus
  // between them, and the menus' keys would no longer open their menus.
  ArtistCombobox = AddCombo("ArtistCombobox", QStringLiteral("&Artist:"));
  FeatArtistComboBox = AddCombo("FeatArtistComboBox", QStringLiteral("Feat. Artist:"));
  TitleComboBox = AddCombo("TitleComboBox", QStringLiteral("T&itle:"));
  SubTitleComboBox = AddCombo("SubTitleComboBox", QStringLiteral("S&ubtitle:"));
  RemixComboBox = AddCombo("RemixComboBox", QStringLiteral("Remi&x:"));
  AlbumComboBox = AddCombo("AlbumComboBox", QStringLiteral("Al&bum:"));
  CommentComboBox = AddCombo("CommentComboBox", QStringLiteral("&Comment:"));
  LyricistComboBox = AddCombo("LyricistComboBox", QStringLiteral("L&yricist:"));
  Genre = new TKZRGenreEx(this);
  Genre->setObjectName(QStringLiteral("Genre"));
  Genre->SetCheckBoxVisible(false);
  // Its caption stands in the captions' column like the others, so that a narrow pane can
  // put it above the panel; the panel's lists and choices then start at its left edge and
  // take the width of their captions, not more.
  auto* GenreCaption = new QLabel(Genre->Label()->text(), this);
  GenreCaption->setObjectName(QStringLiteral("GenreCaption"));
  GenreCaption->setBuddy(Genre->Label()->buddy());
  Genre->Label()->hide();
  Genre->SetSubControlsLeft(0);
  int Choices = 100;
  for (const char* Choice : {"rbDefaultGenre", "rbCustomGenre"})
    if (auto* Button = Genre->findChild<QWidget*>(QLatin1String(Choice))) {
      Button->resize(Button->sizeHint().width(), Button->height());
      Choices = std::max(Choices, Button->width());
    }
  keepRoomOfParts(Genre, Choices);
  Form_->addRow(GenreCaption, Genre);
  connect(Genre, &TKZRGenre::OnEditExit, this, [this] { TextConvert(Genre); });
  MoodKZRComboBoxEx = AddCombo("MoodKZRComboBoxEx", QStringLiteral("M&ood:"));
  PreferenceKZRComboBoxEx = AddCombo("PreferenceKZRComboBoxEx", QStringLiteral("Preference:"));
  SituationKZRComboBoxEx = AddCombo("SituationKZRComboBoxEx", QStringLiteral("&Situation:"));
  TempoKZRComboBoxEx = AddCombo("TempoKZRComboBoxEx", QStringLiteral("Tem&po:"));
  RatingComboBox = AddCombo("RatingComboBox", QStringLiteral("Rati&ng:"));
  RatingComboBox->addItems(NameList(RatingNames));
  disconnect(RatingComboBox, &TKZRComboBoxEx::OnComboExit, nullptr, nullptr);

  auto yearEdit = [this](const char* Name, const QString& Caption) {
    auto* Edit = new TKZRSpinEditEx(this);
    Edit->setObjectName(QString::fromLatin1(Name));
    Edit->SetMinValue(0);
    Edit->SetMaxValue(9999);
    Form_->addRow(Caption, Edit);
    return Edit;
  };
  RecYearSpinEdit = yearEdit("RecYearSpinEdit", QStringLiteral("&Rec. Year: "));
  RelYearSpinEdit = yearEdit("RelYearSpinEdit", QStringLiteral("Re&l. Year: "));
  auto trackEdit = [this](const char* Name, const QString& Caption) {
    auto* Edit = new TKZRTrackEx(this);
    Edit->setObjectName(QString::fromLatin1(Name));
    Edit->SetCaption1(Caption);
    Edit->SetCaption2(QStringLiteral("Of: "));
    placeNumbers(Edit, 0);
    keepRoomOfParts(Edit, numberCaptionsWidth(Edit) + 2 * kNumberEditMin);
    Edit->installEventFilter(new NumbersFollowWidth(Edit));
    Form_->addRow(Edit);
    return Edit;
  };
  TrackKZRTrackEx = trackEdit("TrackKZRTrackEx", QStringLiteral("Trac&k: "));
  CDKZRTrackEx = trackEdit("CDKZRTrackEx", QStringLiteral("C&D:"));

  // The tool bars of the views show these three: each has a caption and a picture.
  actApply = command(this, "actApply", QStringLiteral("Apply"));
  actApply->setToolTip(QStringLiteral("Apply Changes"));
  actButtonApply = command(this, "actButtonApply", QStringLiteral("Apply"));
  actButtonApply->setToolTip(QStringLiteral("Apply Changes"));
  actButtonApply->setIcon(style()->standardIcon(QStyle::SP_DialogApplyButton));
  actRevert = command(this, "actRevert", QStringLiteral("Revert"));
  actRevert->setToolTip(QStringLiteral("Revert to the tags in the file"));
  actRevert->setIcon(style()->standardIcon(QStyle::SP_DialogResetButton));
  actFN2T = command(this, "actFN2T", QStringLiteral("Filename to Tag"));
  actFN2T->setToolTip(QStringLiteral("Fill the fields from the file name"));
  actFN2T->setIcon(style()->standardIcon(QStyle::SP_FileDialogContentsView));
  actSaveID31 = toggle(this, "actSaveID31", QStringLiteral("Save ID3 v1.1 tag"), true);
  actMergeWithOld = toggle(this, "actMergeWithOld", QStringLiteral("&Merge With Existing Tags"), true);
  actUseCapitalizer = toggle(this, "actUseCapitalizer", QStringLiteral("Use Capitalizer"), false);
  actAutoSetSortOrder = toggle(this, "actAutoSetSortOrder", QStringLiteral("Auto Set Sort Order"), false);
  actConfigureCapitalizer = command(this, "actConfigureCapitalizer", QStringLiteral("Configure Capitalizer..."));
  addActions({actApply, actButtonApply, actRevert, actFN2T});
  connect(actApply, &QAction::triggered, this, &TQuickTagEditorFrame::actApplyExecute);
  connect(actButtonApply, &QAction::triggered, this, &TQuickTagEditorFrame::actButtonApplyExecute);
  connect(actRevert, &QAction::triggered, this, &TQuickTagEditorFrame::actRevertExecute);
  connect(actFN2T, &QAction::triggered, this, &TQuickTagEditorFrame::actFN2TExecute);
  connect(actConfigureCapitalizer, &QAction::triggered, this, [this] {
    if (MainForm_) MainForm_->ExecuteWordPrefs();
  });

  QTESettingsPopupMenu = new QMenu(this);
  QTESettingsPopupMenu->setObjectName(QStringLiteral("QTESettingsPopupMenu"));
  QTESettingsPopupMenu->addActions({actSaveID31, actMergeWithOld, actUseCapitalizer});
  QTESettingsPopupMenu->addSeparator();
  QTESettingsPopupMenu->addAction(actAutoSetSortOrder);
  QTECapitalizerPopupMenu = new QMenu(this);
  QTECapitalizerPopupMenu->setObjectName(QStringLiteral("QTECapitalizerPopupMenu"));
  QTECapitalizerPopupMenu->addAction(actConfigureCapitalizer);

  ClearFields();
}

TQuickTagEditorFrame::~TQuickTagEditorFrame() = default;

TKZRComboBoxEx* TQuickTagEditorFrame::AddCombo(const char* Name, const QString& Caption) {
  auto* Combo = new TKZRComboBoxEx(this);
  Combo->setObjectName(QString::fromLatin1(Name));
  // Its width comes from the pane, not from the longest text in its list: the fields fit a
  // narrow side pane without scrolling sideways.
  Combo->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
  Combo->setMinimumContentsLength(2);
  auto* Label = new QLabel(Caption, this);
  Label->setBuddy(Combo);
  Form_->addRow(Label, Combo);
  connect(Combo, &TKZRComboBoxEx::OnComboExit, this, [this, Combo] { TextConvert(Combo); });
  return Combo;
}

void TQuickTagEditorFrame::EnableFields(bool Enabled, bool Ogg) {
  const bool Id3Only = Enabled && !Ogg;
  for (TKZRComboBoxEx* C : {ArtistCombobox, TitleComboBox, RemixComboBox, AlbumComboBox}) C->SetcEnabled(Enabled);
  for (TKZRComboBoxEx* C : {FeatArtistComboBox, SubTitleComboBox, CommentComboBox, LyricistComboBox,
                            MoodKZRComboBoxEx, PreferenceKZRComboBoxEx, SituationKZRComboBoxEx, TempoKZRComboBoxEx,
                            RatingComboBox})
    C->SetcEnabled(Id3Only);
  Genre->SetcEnabled(Enabled);
  RecYearSpinEdit->SetcEnabled(Enabled);
  RelYearSpinEdit->SetcEnabled(Id3Only);
  TrackKZRTrackEx->SetcEnabled(Enabled);
  CDKZRTrackEx->SetcEnabled(Id3Only);
}

void TQuickTagEditorFrame::ShowValues(const TQuickTagValues& V) {
  ArtistCombobox->LoadText(V.Artist);
  FeatArtistComboBox->LoadText(V.FeatArtist);
  TitleComboBox->LoadText(V.Title);
  SubTitleComboBox->LoadText(V.Subtitle);
  RemixComboBox->LoadText(V.Remix);
  AlbumComboBox->LoadText(V.Album);
  CommentComboBox->LoadText(V.Comment);
  LyricistComboBox->LoadText(V.Lyricist);
  Genre->LoadGenreText(V.Genre);
  MoodKZRComboBoxEx->LoadText(V.Mood);
  PreferenceKZRComboBoxEx->LoadText(V.Preference);
  SituationKZRComboBoxEx->LoadText(V.Situation);
  TempoKZRComboBoxEx->LoadText(V.Tempo);
  RatingComboBox->LoadItemIndex(qBound(0, V.Rating, 5));
  RecYearSpinEdit->LoadValue(V.RecYear);
  RelYearSpinEdit->LoadValue(V.RelYear);
  TrackKZRTrackEx->LoadCurrent(V.Track);
  TrackKZRTrackEx->LoadTotal(V.TrackCount);
  CDKZRTrackEx->LoadCurrent(V.CD);
  CDKZRTrackEx->LoadTotal(V.CDCount);
}

void TQuickTagEditorFrame::ChangeValues(const TQuickTagValues& V, TQuickTagFields Fields) {
  using F = TQuickTagField;
  const std::pair<F, std::pair<TKZRComboBoxEx*, const QString*>> Texts[] = {
      {F::Artist, {ArtistCombobox, &V.Artist}},
      {F::FeatArtist, {FeatArtistComboBox, &V.FeatArtist}},
      {F::Title, {TitleComboBox, &V.Title}},
      {F::Subtitle, {SubTitleComboBox, &V.Subtitle}},
      {F::Remix, {RemixComboBox, &V.Remix}},
      {F::Album, {AlbumComboBox, &V.Album}},
      {F::Comment, {CommentComboBox, &V.Comment}},
      {F::Lyricist, {LyricistComboBox, &V.Lyricist}},
      {F::Mood, {MoodKZRComboBoxEx, &V.Mood}},
      {F::Preference, {PreferenceKZRComboBoxEx, &V.Preference}},
      {F::Situation, {SituationKZRComboBoxEx, &V.Situation}},
      {F::Tempo, {TempoKZRComboBoxEx, &V.Tempo}},
  };
  for (const auto& [Field, Text] : Texts)
    if (Fields & Field) Text.first->ChangeText(*Text.second);
  if (Fields & F::Genre) {
    Genre->SetGenreText(V.Genre);
    Genre->SetState(true);
  }
  if (Fields & F::Rating) RatingComboBox->ChangeText(NameAt(RatingNames, qBound(0, V.Rating, 5)));
  if (Fields & F::RecYear) RecYearSpinEdit->ChangeValue(V.RecYear);
  if (Fields & F::RelYear) RelYearSpinEdit->ChangeValue(V.RelYear);
  if (Fields & F::Track) TrackKZRTrackEx->ChangeCurrent(V.Track);
  if (Fields & (F::Track | F::TrackCount)) TrackKZRTrackEx->ChangeTotal(V.TrackCount);
  if (Fields & F::CD) CDKZRTrackEx->ChangeCurrent(V.CD);
  if (Fields & (F::CD | F::CDCount)) CDKZRTrackEx->ChangeTotal(V.CDCount);
}

void TQuickTagEditorFrame::ClearFields() {
  EnableFields(false, false);
  TQuickTagValues Empty;
  Empty.RecYear = Empty.RelYear = 2002;
  ShowValues(Empty);
  Genre->SetCustomGenres(TGenreObject().genreNames());
}

void TQuickTagEditorFrame::LoadValueLists() {
  TStandardDatabaseDataModule* Module = MainForm_ ? MainForm_->GetStandardDataModule() : nullptr;
  if (!Module) return;
  using Reader = void (TStandardDatabaseDataModule::*)(QStringList&);
  const std::pair<TKZRComboBoxEx*, Reader> Lists[] = {
      {ArtistCombobox, &TStandardDatabaseDataModule::GetArtistValues},
      {FeatArtistComboBox, &TStandardDatabaseDataModule::GetFeaturedArtistValues},
      {TitleComboBox, &TStandardDatabaseDataModule::GetTitleValues},
      {SubTitleComboBox, &TStandardDatabaseDataModule::GetSubtitleValues},
      {RemixComboBox, &TStandardDatabaseDataModule::GetRemixValues},
      {AlbumComboBox, &TStandardDatabaseDataModule::GetAlbumValues},
      {CommentComboBox, &TStandardDatabaseDataModule::GetCommentValues},
      {LyricistComboBox, &TStandardDatabaseDataModule::GetLyricistValues},
      {MoodKZRComboBoxEx, &TStandardDatabaseDataModule::GetMoodValues},
      {PreferenceKZRComboBoxEx, &TStandardDatabaseDataModule::GetPreferenceValues},
      {SituationKZRComboBoxEx, &TStandardDatabaseDataModule::GetSituationValues},
      {TempoKZRComboBoxEx, &TStandardDatabaseDataModule::GetTempoValues},
  };
  for (const auto& [Combo, Read] : Lists) {
    QStringList Values;
    (Module->*Read)(Values);
    Combo->SetItems(Values);
  }
}

TQuickTagValues TQuickTagEditorFrame::Values() const {
  TQuickTagValues V;
  V.Artist = ArtistCombobox->currentText();
  V.FeatArtist = FeatArtistComboBox->currentText();
  V.Title = TitleComboBox->currentText();
  V.Subtitle = SubTitleComboBox->currentText();
  V.Remix = RemixComboBox->currentText();
  V.Album = AlbumComboBox->currentText();
  V.Comment = CommentComboBox->currentText();
  V.Lyricist = LyricistComboBox->currentText();
  V.Genre = Genre->GetGenreText();
  V.Mood = MoodKZRComboBoxEx->currentText();
  V.Preference = PreferenceKZRComboBoxEx->currentText();
  V.Situation = SituationKZRComboBoxEx->currentText();
  V.Tempo = TempoKZRComboBoxEx->currentText();
  V.Rating = qMax(0, NameList(RatingNames).indexOf(RatingComboBox->currentText()));
  V.RecYear = RecYearSpinEdit->Value();
  V.RelYear = RelYearSpinEdit->Value();
  V.Track = TrackKZRTrackEx->Current();
  V.TrackCount = TrackKZRTrackEx->Total();
  V.CD = CDKZRTrackEx->Current();
  V.CDCount = CDKZRTrackEx->Total();
  return V;
}

TQuickTagFields TQuickTagEditorFrame::ChangedFields() const {
  const TQuickTagFields Changed = QuickTagDifferences(LoadedValues_, Values());
  return Ogg_ ? Changed & QuickTagOggFields() : Changed;
}

bool TQuickTagEditorFrame::IsModified() const {
  for (const TKZRComboBoxEx* C :
       {ArtistCombobox, FeatArtistComboBox, TitleComboBox, SubTitleComboBox, RemixComboBox, AlbumComboBox,
        CommentComboBox, LyricistComboBox, MoodKZRComboBoxEx, PreferenceKZRComboBoxEx, SituationKZRComboBoxEx,
        TempoKZRComboBoxEx, RatingComboBox})
    if (C->State()) return true;
  return Genre->State() || RecYearSpinEdit->State() || RelYearSpinEdit->State() || TrackKZRTrackEx->State() ||
         CDKZRTrackEx->State();
}

TQuickTagFields TQuickTagEditorFrame::PendingFields() const {
  const TQuickTagValues Now = Values();
  TQuickTagFields Pending = Applied_ ? TQuickTagFields() : QuickTagDifferences(LoadedValues_, Now);
  if (AppliedValues_) Pending |= QuickTagDifferences(*AppliedValues_, Now);
  return Ogg_ ? Pending & QuickTagOggFields() : Pending;
}

void TQuickTagEditorFrame::ApplyPending() {
  // A field set back to the file's first value after an apply is no longer in its changed
  // state, yet the file holds the applied value.
  if (IsModified() || PendingFields()) actApply->trigger();
}

void TQuickTagEditorFrame::FollowSelection(TKZRContainer& List) {
  ApplyPending();
  TKZRNode* Node = List.GetFirstSelected();
  LoadFile(Node ? List.GetItemFileName(Node) : QString(), Node ? List.Model()->IndexOf(Node) : QModelIndex(), -1);
}

void TQuickTagEditorFrame::LoadFile(const QString& FileName, const QModelIndex& Node, int ID) {
  Applied_ = false;
  AppliedValues_.reset();
  if (FileName.isEmpty() || !QFileInfo::exists(FileName)) {
    const QString Cause = FileName.isEmpty() ? QString() : platform::unreachableCause(FileName);
    const bool Told = Unreachable_ == FileName;
    // Copies: the name and node may be this editor's own (a revert), which the close clears.
    const QString Name = FileName;
    const QModelIndex Row = Node;
    CloseFile();
    if (!Cause.isEmpty()) ShowUnreachable(Name, Row, Cause, !Told);
    return;
  }
  Unreachable_.clear();
  Node_ = Node;
  ID_ = ID;
  FileName_ = FileName;
  Loaded_ = true;
  FilenameLabel->SetText(QFileInfo(FileName).fileName());
  TMP3Object File;
  // The bytes of its tags kept with its state: a rename or new permissions before the apply
  // are no change of what the fields show.
  File.SnapshotBytes = true;
  File.LoadFromFile(FileName, true, true, false, true);
  LoadedFile_ = File.LoadedFile;
  Ogg_ = File.FileKind == TMP3Object::KindOggVorbis;
  EnableFields(true, Ogg_);
  ShowValues(LoadQuickTagValues(File));
  // As the fields show them: what a field makes of a value is no change of the user's.
  LoadedValues_ = Values();
}

void TQuickTagEditorFrame::ShowUnreachable(const QString& FileName, const QModelIndex& Node, const QString& Cause,
                                           bool Say) {
  // The row stays the one shown, its fields empty and closed; the user hears once, as for a
  // file whose tag cannot be read, why nothing of it can be shown or written.
  Node_ = Node;
  FileName_ = FileName;
  Unreachable_ = FileName;
  FilenameLabel->SetText(QFileInfo(FileName).fileName());
  if (Say)
    platform::dialogs().MessageDlg(UnreachableText(QStringLiteral("The file"), FileName, Cause),
                                   platform::MsgType::Warning, platform::OK);
}

void TQuickTagEditorFrame::ReloadFile() {
  if (!Loaded_ || !QFileInfo::exists(FileName_)) return;
  // Typed and not applied: since the load, or since the last apply.
  const TQuickTagValues Typed = Values();
  const TQuickTagFields Pending = PendingFields();
  LoadFile(FileName_, Node_, ID_);
  ChangeValues(Typed, Pending);
}

void TQuickTagEditorFrame::FollowOutsideChange() {
  if (!Loaded_ || IsModified() || PendingFields() || !QFileInfo::exists(FileName_)) return;
  LoadFile(FileName_, Node_, ID_);
}

void TQuickTagEditorFrame::SetFileName(const QString& FileName) {
  FileName_ = FileName;
  FilenameLabel->SetText(QFileInfo(FileName).fileName());
}

void TQuickTagEditorFrame::FollowPathChanges(const TPathChanges& Changes) {
  QString Now;
  if (FileName_.isEmpty() || !Changes.Find(QDir::cleanPath(FileName_), &Now)) return;
  if (Now.isEmpty())
    CloseFile();
  else
    SetFileName(Now);
}

void TQuickTagEditorFrame::CloseFile() {
  Applied_ = false;
  AppliedValues_.reset();
  FileName_.clear();
  Unreachable_.clear();
  LoadedFile_ = {};
  Node_ = QPersistentModelIndex();
  Loaded_ = false;
  Ogg_ = false;
  ClearFields();
  LoadedValues_ = Values();
  ID_ = -1;
  FilenameLabel->SetText(QStringLiteral("No file selected"));
}

void TQuickTagEditorFrame::TextConvert(QWidget* Field) {
  if (!actUseCapitalizer->isChecked() || !MainForm_ || !MainForm_->GetCapitalizer()) return;
  CapitalizeTypedField(Field, *MainForm_->GetCapitalizer());
}

QString TQuickTagEditorFrame::CacheBase() const {
  QString Folder = MainForm_ ? MainForm_->GetTemporaryFolder() : QString();
  if (Folder.isEmpty()) Folder = platform::defaultTemporaryFolder();
  if (!Folder.endsWith(u'/')) Folder += u'/';
  platform::makePrivateFolder(Folder);
  // One name per run, so that two running programs never share a cache file.
  return Folder + QStringLiteral("~qtetmp%1.ID32").arg(QCoreApplication::applicationPid());
}

void TQuickTagEditorFrame::actApplyExecute() {
  // Applied once: applying again writes only what was changed since, so nothing is written
  // twice and an edit made after an apply is not lost.
  if (!Loaded_ || (!IsModified() && !PendingFields())) return;
  if (QWidget* Focus = QApplication::focusWidget()) {
    for (QWidget* W = Focus; W; W = W->parentWidget())
      if (qobject_cast<TKZRComboBoxEx*>(W) || W == Genre) {
        TextConvert(W);
        break;
      }
  }
  // Only what the user changed is written; the file keeps everything else as it has it
  // now, also what another tool wrote since the load.
  const TQuickTagFields Changed = PendingFields();
  if (!Changed) {
    AppliedValues_ = Values();
    Applied_ = true;
    return;
  }
  // What the apply meets on its way (the file's tag read again, the write, the views that
  // follow) is told in one box after it, which says first whether the changes were saved.
  platform::CommandReport Report;
  const QString File = FileName_;
  Report.setOutcome(QStringLiteral("The changes to %1 were not saved.").arg(File));
  // A file that is gone gets nothing, and the user hears why: the changes stay in the
  // fields, unapplied.
  if (!QFileInfo(FileName_).isFile()) {
    platform::dialogs().MessageDlg(FileNotThereText(FileName_), platform::MsgType::Warning, platform::OK);
    return;
  }
  TQuickTagWrite Options;
  Options.MergeWithOld = actMergeWithOld->isChecked();
  Options.SaveID3v1 = actSaveID31->isChecked();
  Options.WriteID3v24 = MainForm_ && MainForm_->GetWriteID3v24();
  Options.CacheBase = CacheBase();
  Options.Loaded = LoadedFile_;
  QGuiApplication::setOverrideCursor(Qt::WaitCursor);
  TCacheHandler Handler(MainForm_);
  const TQuickTagValues Now = Values();
  platform::FileSnapshot WrittenFile;
  const bool Written = WriteQuickTagValues(FileName_, Now, Changed, Options, Handler, &WrittenFile);
  QGuiApplication::restoreOverrideCursor();
  // A failed write stays unapplied, so that the user can try again. The write says what
  // went wrong, except that the file went away meanwhile.
  if (!Written) {
    if (!QFileInfo(FileName_).isFile())
      platform::dialogs().MessageDlg(FileNotThereText(FileName_), platform::MsgType::Warning, platform::OK);
    return;
  }
  Report.setOutcome(QStringLiteral("The changes to %1 were saved.").arg(File));
  // Applied before the views refresh: a refreshed row may load the file again, and must
  // find nothing left to write.
  LoadedFile_ = WrittenFile;
  AppliedValues_ = Now;
  Applied_ = true;
  if (MainForm_) {
    const int Kind = MainForm_->GetActiveViewKind();
    if (Kind == ViewKind::FolderExplorer || Kind == ViewKind::PlaylistView) MainForm_->ApplyQuickTagEditorChanges();
    else if (Kind == ViewKind::DatabaseExplorer && ID_ >= 0) {
      RereadLibraryRecord();
      MainForm_->RefreshDatabaseItem(ID_);
    }
  }
}

void TQuickTagEditorFrame::RereadLibraryRecord() {
  TVantorDataModule* Library = MainForm_->GetVantorDataModule();
  if (!Library) return;
  // The file holds the new tag whatever happens here; a record that could not follow it is
  // said, so that the user knows the list shows what the library still holds.
  try {
    Library->UpdateRecordFromFile(ID_, FileName_, true);
  } catch (const platform::DatabaseError& E) {
    platform::dialogs().ShowMessage(
        QStringLiteral("The tag was saved, but the library could not take it over:\r%1").arg(E.message()));
  }
}

void TQuickTagEditorFrame::actButtonApplyExecute() {
  Applied_ = false;
  // The button pressed with nothing to write: the status bar says why nothing happens.
  if (MainForm_ && (!Loaded_ || (!IsModified() && !PendingFields())))
    MainForm_->SetStatusText(Loaded_ ? QStringLiteral("Nothing to apply: no field was changed.")
                                     : QStringLiteral("Nothing to apply: no file is selected."),
                             2);
  actApplyExecute();
}

void TQuickTagEditorFrame::actRevertExecute() { LoadFile(FileName_, Node_, ID_); }

void TQuickTagEditorFrame::ApplyFilenameFields(const TFilenameFields& F) {
  // The texts a file name gives pass the capitalizer as typed ones do.
  TCapitalizerObject* Capitalizer =
      actUseCapitalizer->isChecked() && MainForm_ ? MainForm_->GetCapitalizer() : nullptr;
  const auto fill = [Capitalizer](TKZRComboBoxEx* Field, const QString& Text) {
    changeIfFilled(Field, Capitalizer && !Text.isEmpty() ? Capitalizer->Capitalize(Text, true) : Text);
  };
  fill(ArtistCombobox, F.Artist);
  fill(AlbumComboBox, F.Album);
  fill(FeatArtistComboBox, F.FeatArtist);
  fill(TitleComboBox, F.Title);
  fill(SubTitleComboBox, F.Subtitle);
  fill(RemixComboBox, F.Remix);
  fill(CommentComboBox, F.Comment);
  if (!F.Track.isEmpty()) TrackKZRTrackEx->ChangeCurrent(F.Track.toInt());
  if (!F.TrackCount.isEmpty()) TrackKZRTrackEx->ChangeTotal(F.TrackCount.toInt());
  if (!F.CD.isEmpty()) CDKZRTrackEx->ChangeCurrent(F.CD.toInt());
  if (!F.CDCount.isEmpty()) CDKZRTrackEx->ChangeTotal(F.CDCount.toInt());
  if (!F.RelYear.isEmpty()) RelYearSpinEdit->ChangeValue(F.RelYear.toInt());
  if (!F.RecYear.isEmpty()) RecYearSpinEdit->ChangeValue(F.RecYear.toInt());
}

void TQuickTagEditorFrame::actFN2TExecute() {
  if (!Loaded_ || !FilenameSource_) return;
  if (const auto Fields = FilenameSource_(FileName_)) ApplyFilenameFields(*Fields);
}
