/*
 * Shows the query builder's criteria as edits and combos, and turns them into a TCustomQuery and
 * back. BuildUi creates the controls and files them in Controls_ under their criterion's index, so
 * Query and SetQuery can walk that array side by side with CustomQueryCriteria(). Clearing,
 * saving, loading and building the item queries go through those two instead of reading single
 * controls. Apart from Operator, which the explorer also sets, the controls are the only store of
 * the criteria, so BuildUi must run before anything that reads or writes them.
 */
#include "library/CustomQueryFrameUnit.h"

#include <QAction>
#include <QComboBox>
#include <QEvent>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QScrollArea>
#include <QVBoxLayout>
#include <algorithm>
#include <memory>

#include "controls/KZRFlatSpinEdit.h"
#include "core/ToolBaseFormUnit.h"
#include "core/VantorDataModule.h"
#include "library/LoadDBQToolBaseFormUnit.h"
#include "library/SavedQueryFile.h"
#include "platform/dialogs.h"
#include "platform/safe_write.h"
#include "platform/save_notes_text.h"

namespace {

// What "Clear Query" and a new builder put into the value edits.
struct TDefaults {
  const char* Criterion;
  const char* Text;
};
// These are the seven criteria that BuildUi makes with its range helper. ClearQuery looks the
// names up without testing for -1, so a name here must be a known criterion. The length is given
// as digits alone because the edit's input mask supplies the colons.
constexpr TDefaults kDefaults[] = {{"recyear", "2002"},     {"relyear", "2002"},      {"orgyear", "2002"},
                                   {"bitrate", "128"},      {"frequency", "44100"},   {"filesize", "4000000"},
                                   {"songlength", "000000"}};

}  // namespace

// The order of the calls matters: ClearQuery begins by reading the controls through Query, and
// FillLibraryLists needs the two location combos, so BuildUi comes first. LibraryModule may be
// null; the library and volume lists then stay empty.
TCustomQueryFrame::TCustomQueryFrame(QWidget* AOwner, TVantorDataModule* LibraryModule,
                                     TStandardDatabaseDataModule* StandardModule)
    : QWidget(AOwner), LibraryModule_(LibraryModule), StandardModule_(StandardModule) {
  setObjectName(QStringLiteral("CustomQueryFrame"));
  RunModal = [](QDialog& Dialog) { return Dialog.exec(); };
  BuildUi();
  ClearQuery();
  FillLibraryLists();
}

// ---- Building ------------------------------------------------------------------------------

QWidget* TCustomQueryFrame::AddPanel(QWidget* Parent, int Number, const QString& Caption, QWidget*& Body,
                                     const char* BodyName) {
  // Number runs from 1 to 6. It names the header and, less one, is its place in Headers_, by which
  // eventFilter finds the body to fold. The body is both stored in the caller's member and
  // returned, so the caller can fetch its form layout in the same expression.
  auto* Header = new QLabel(Caption, Parent);
  Header->setObjectName(QStringLiteral("Panel%1").arg(Number));
  Header->setFrameShape(QFrame::StyledPanel);
  // A label does not paint its own background unless told to, so the Mid role would not show
  // without this.
  Header->setAutoFillBackground(true);
  Header->setBackgroundRole(QPalette::Mid);
  Header->setContentsMargins(4, 2, 4, 2);
  Header->setToolTip(QStringLiteral("Double-click to fold or unfold"));
  Header->installEventFilter(this);
  Headers_[size_t(Number - 1)] = Header;
  Body = new QWidget(Parent);
  Body->setObjectName(QLatin1String(BodyName));
  auto* Form = new QFormLayout(Body);
  Form->setContentsMargins(4, 2, 4, 4);
  Form->setFieldGrowthPolicy(QFormLayout::AllNonFixedFieldsGrow);
  // Parent must already have its layout, which BuildUi gives Inner before the first panel. Header
  // and body are siblings, so a folded body leaves its header there to be double-clicked again.
  Parent->layout()->addWidget(Header);
  Parent->layout()->addWidget(Body);
  return Body;
}

// Enter starts the search only from controls registered here; the headers share the same event
// filter for their double click.
void TCustomQueryFrame::WatchKeys(QWidget* Control) { Control->installEventFilter(this); }

// Works panel by panel: the helpers below add their rows to whatever Form points at, so Form has
// to be switched before a panel's controls are made. A criterion that gets no control here would
// leave null pointers in Controls_, which Query and SetQuery dereference.
void TCustomQueryFrame::BuildUi() {
  auto* Outer = new QVBoxLayout(this);
  Outer->setContentsMargins(0, 0, 0, 0);
  auto* Scroll = new QScrollArea(this);
  Scroll->setObjectName(QStringLiteral("CustomQueryScrollBox"));
  Scroll->setWidgetResizable(true);
  Scroll->setFrameShape(QFrame::NoFrame);
  auto* Inner = new QWidget(Scroll);
  auto* Column = new QVBoxLayout(Inner);
  Column->setContentsMargins(2, 2, 2, 2);
  Column->setSpacing(1);
  Scroll->setWidget(Inner);
  Outer->addWidget(Scroll);

  QFormLayout* Form = nullptr;
  const auto label = [&](const QString& Caption, QWidget* Buddy, QWidget* Field) {
    auto* L = new QLabel(Caption, Field->parentWidget());
    // The caption's access key moves the focus to the buddy. For a range that is the operator
    // combo, because the row widget around it takes no input.
    L->setBuddy(Buddy);
    Form->addRow(L, Field);
  };
  const auto text = [&](QWidget* Body, const char* Name, const char* ObjectName, const QString& Caption) {
    auto* E = new QLineEdit(Body);
    E->setObjectName(QLatin1String(ObjectName));
    WatchKeys(E);
    label(Caption, E, E);
    // A name that is no criterion keeps the edit out of Controls_. AllEdit is such an edit; Query
    // and SetQuery handle it by itself.
    if (const int I = CriterionIndex(QLatin1String(Name)); I >= 0) Controls_[size_t(I)].Edit = E;
    return E;
  };
  const auto combo = [&](QWidget* Body, const char* Name, const char* ObjectName, const QString& Caption,
                         bool Editable) {
    auto* C = new QComboBox(Body);
    C->setObjectName(QLatin1String(ObjectName));
    C->setEditable(Editable);
    WatchKeys(C);
    label(Caption, C, C);
    // The name must be a known criterion here: the index is used untested, and -1 as a size_t
    // would lie far outside the array.
    Controls_[size_t(CriterionIndex(QLatin1String(Name)))].Combo = C;
    return C;
  };
  // An operator combo with its two value edits; the second shows only for "Between".
  const auto range = [&](QWidget* Body, const char* Name, const char* OpName, const char* V1, const char* V2,
                         const QString& Caption, bool Length) {
    const int I = CriterionIndex(QLatin1String(Name));
    auto* Row = new QWidget(Body);
    auto* H = new QHBoxLayout(Row);
    H->setContentsMargins(0, 0, 0, 0);
    auto* Op = new QComboBox(Row);
    Op->setObjectName(QLatin1String(OpName));
    Op->addItems(CustomQuery::Operators());
    WatchKeys(Op);
    H->addWidget(Op);
    QLineEdit* Edits[2];
    const char* Names[2] = {V1, V2};
    for (int K = 0; K < 2; ++K) {
      QLineEdit* E;
      if (Length) {
        E = new QLineEdit(Row);
        // The mask takes six digits and shows a missing one as "0", so the edit keeps the
        // "hh:mm:ss" shape. It checks digits, not ranges: "99:99:99" fits too.
        E->setInputMask(QStringLiteral("99:99:99;0"));
        E->setMaxLength(8);
      } else {
        auto* Spin = new TKZRFlatSpinEdit(Row);
        // Only the file size gets limits here; the year, bitrate and frequency edits keep those
        // the spin edit comes with.
        if (QLatin1String(Name) == QLatin1String("filesize")) {
          Spin->SetMinValue(0);
          Spin->SetMaxValue(999999999);
        }
        E = Spin;
      }
      E->setObjectName(QLatin1String(Names[K]));
      WatchKeys(E);
      H->addWidget(E, 1);
      Edits[K] = E;
    }
    label(Caption, Op, Row);
    // The slot must be filled before ShowSecondValue reads it below. Edit stays null, as a range
    // has no single text edit.
    Controls_[size_t(I)] = {nullptr, Op, Edits[0], Edits[1]};
    // The operators were added before this connection, so filling the combo did not call
    // ShowSecondValue. The direct call that follows sets the starting state.
    connect(Op, &QComboBox::currentIndexChanged, this, [this, I] { ShowSecondValue(I); });
    ShowSecondValue(I);
    return Op;
  };

  // Every access key here is a key of one field alone and none of the menus' (File, Edit,
  // Tools, View, Help) nor the summary's file name's: a key shared by two controls only moves
  // the focus between them, and a menu's key would no longer open its menu. A word that the
  // quick tag editor captions too has the same key there. Path, Filename, Bitrate and All
  // have none: every letter of theirs is taken by one of those.
  QWidget* Body = nullptr;
  // AddPanel gives each body a QFormLayout, which is what makes this static_cast, and the same one
  // for the other panels, valid.
  Form = static_cast<QFormLayout*>(AddPanel(Inner, 1, QStringLiteral("Song/Title/Album"), RecordingPanel,
                                            "RecordingPanel")->layout());
  Body = RecordingPanel;
  ArtistEdit = text(Body, "artist", "ArtistEdit", QStringLiteral("&Artist:"));
  FeatArtistEdit = text(Body, "featured_artist", "FeatArtistEdit", QStringLiteral("Feat. Artist:"));
  TitleEdit = text(Body, "title", "TitleEdit", QStringLiteral("T&itle:"));
  SubtitleEdit = text(Body, "subtitle", "SubtitleEdit", QStringLiteral("S&ubtitle:"));
  RemixEdit = text(Body, "remix", "RemixEdit", QStringLiteral("Remi&x:"));
  AlbumEdit = text(Body, "album", "AlbumEdit", QStringLiteral("Al&bum:"));
  ComposerEdit = text(Body, "composer", "ComposerEdit", QStringLiteral("&Composer:"));
  LyricistEdit = text(Body, "lyricist", "LyricistEdit", QStringLiteral("L&yricist:"));
  RecYearOPComboBox = range(Body, "recyear", "RecYearOPComboBox", "RecYearSpinEdit", "RecYearSpinEdit2",
                            QStringLiteral("&Rec. Year: "), false);
  RelYearOPComboBox = range(Body, "relyear", "RelYearOPComboBox", "RelYearSpinEdit", "RelYearSpinEdit2",
                            QStringLiteral("Re&l. Year: "), false);

  Form = static_cast<QFormLayout*>(AddPanel(Inner, 2, QStringLiteral("Genre/Categories"), CategoriesPanel,
                                            "CategoriesPanel")->layout());
  Body = CategoriesPanel;
  GenreComboBox = combo(Body, "genre", "GenreComboBox", QStringLiteral("&Genre:"), true);
  MoodEdit = text(Body, "mood", "MoodEdit", QStringLiteral("M&ood:"));
  PreferenceEdit = text(Body, "preference", "PreferenceEdit", QStringLiteral("Preference:"));
  SituationEdit = text(Body, "situation", "SituationEdit", QStringLiteral("&Situation:"));
  TempoEdit = text(Body, "tempo", "TempoEdit", QStringLiteral("Tem&po:"));
  RatingComboBox = combo(Body, "rating", "RatingComboBox", QStringLiteral("Rati&ng:"), false);
  // Query stores the chosen index and not the text, so the order of these items must agree with
  // the meaning of TCriterionValue::Index.
  RatingComboBox->addItems(CustomQuery::RatingItems());

  Form = static_cast<QFormLayout*>(
      AddPanel(Inner, 3, QStringLiteral("File/Recording"), FilePanel, "FilePanel")->layout());
  Body = FilePanel;
  PathEdit = text(Body, "path", "PathEdit", QStringLiteral("Path:"));
  FilenameEdit = text(Body, "filename", "FilenameEdit", QStringLiteral("Filename:"));
  BROpComboBox = range(Body, "bitrate", "BROpComboBox", "BRSpinEdit", "BRSpinEdit2", QStringLiteral("Bitrate: "),
                       false);
  FreqOPComboBox = range(Body, "frequency", "FreqOPComboBox", "FreqSpinEdit", "FreqSpinEdit2",
                         QStringLiteral("Fre&quency: "), false);
  LengthOPComboBox = range(Body, "songlength", "LengthOPComboBox", "LengthMaskEdit", "LengthMaskEdit2",
                           QStringLiteral("Length: "), true);
  FileSizeOPComboBox = range(Body, "filesize", "FileSizeOPComboBox", "FileSizeSpinEdit", "FileSizeSpinEdit2",
                             QStringLiteral("Filesi&ze: "), false);

  Form = static_cast<QFormLayout*>(
      AddPanel(Inner, 4, QStringLiteral("Original"), OriginalPanel, "OriginalPanel")->layout());
  Body = OriginalPanel;
  OrgArtistEdit = text(Body, "org_artist", "OrgArtistEdit", QStringLiteral("Artist:"));
  OrgTitleEdit = text(Body, "org_title", "OrgTitleEdit", QStringLiteral("Title:"));
  OrgLyricistEdit = text(Body, "org_lyricist", "OrgLyricistEdit", QStringLiteral("Lyricist:"));
  OrgYearOPComboBox = range(Body, "orgyear", "OrgYearOPComboBox", "OrgYearSpinEdit", "OrgYearSpinEdit2",
                            QStringLiteral("Org. Year: "), false);

  Form = static_cast<QFormLayout*>(AddPanel(Inner, 5, QStringLiteral("All (Overrides Other Criterias)"), AllPanel,
                                            "AllPanel")->layout());
  AllEdit = text(AllPanel, "", "AllEdit", QStringLiteral("All:"));

  Form = static_cast<QFormLayout*>(
      AddPanel(Inner, 6, QStringLiteral("Database Location"), FilterrmPanel, "FilterrmPanel")->layout());
  // Both location combos are editable, so they can be left empty or hold a name that is not in the
  // list. SetQuery also relies on it, since setEditText does nothing on a combo without a line
  // edit.
  CollectionComboBox = combo(FilterrmPanel, "library", "CollectionComboBox", QStringLiteral("Library"), true);
  AliasComboBox = combo(FilterrmPanel, "volume", "AliasComboBox", QStringLiteral("Volume:"), true);
  Column->addStretch(1);

  // The cast holds only for ranges built with Length false, whose edits are TKZRFlatSpinEdit. The
  // two length edits are plain line edits and are therefore fetched without it below.
  const auto value = [this](const char* Name, int K) {
    const TControls& C = Controls_[size_t(CriterionIndex(QLatin1String(Name)))];
    return static_cast<TKZRFlatSpinEdit*>(K == 0 ? C.Value : C.Value2);
  };
  RecYearSpinEdit = value("recyear", 0), RecYearSpinEdit2 = value("recyear", 1);
  RelYearSpinEdit = value("relyear", 0), RelYearSpinEdit2 = value("relyear", 1);
  BRSpinEdit = value("bitrate", 0), BRSpinEdit2 = value("bitrate", 1);
  FreqSpinEdit = value("frequency", 0), FreqSpinEdit2 = value("frequency", 1);
  FileSizeSpinEdit = value("filesize", 0), FileSizeSpinEdit2 = value("filesize", 1);
  OrgYearSpinEdit = value("orgyear", 0), OrgYearSpinEdit2 = value("orgyear", 1);
  LengthMaskEdit = Controls_[size_t(CriterionIndex(QStringLiteral("songlength")))].Value;
  LengthMaskEdit2 = Controls_[size_t(CriterionIndex(QStringLiteral("songlength")))].Value2;
}

// A hidden second edit keeps its text and Query still reads it, so going from "Between" to ">" and
// back brings the old value up again. Slots without an operator and a second edit are left alone.
void TCustomQueryFrame::ShowSecondValue(int I) {
  const TControls& C = Controls_[size_t(I)];
  if (C.Combo && C.Value2) C.Value2->setVisible(C.Combo->currentText() == QLatin1String("Between"));
}

// Serves the panel headers and the watched controls alike. What is not handled here goes on to the
// base class, so typing and double clicks inside an edit work as usual.
bool TCustomQueryFrame::eventFilter(QObject* Watched, QEvent* Event) {
  if (Event->type() == QEvent::MouseButtonDblClick) {
    for (size_t I = 0; I < Headers_.size(); ++I) {
      if (Watched != Headers_[I]) continue;
      // The order must follow the numbers given to AddPanel: the header numbered 3 is at index 2,
      // which has to be FilePanel.
      QWidget* Bodies[] = {RecordingPanel, CategoriesPanel, FilePanel, OriginalPanel, AllPanel, FilterrmPanel};
      // isHidden tells the body's own state, whereas isVisible would also be false while a parent
      // is not shown. Folding changes the display alone: criteria in a folded panel still count in
      // Query.
      Bodies[I]->setVisible(Bodies[I]->isHidden());
      return true;
    }
  }
  if (Event->type() == QEvent::KeyPress) {
    const int Key = static_cast<QKeyEvent*>(Event)->key();
    // SearchAction reads as null when it was not set or its action is gone, and Enter then reaches
    // the control. Otherwise the key is used up here.
    if ((Key == Qt::Key_Return || Key == Qt::Key_Enter) && SearchAction) {
      SearchAction->trigger();
      return true;
    }
  }
  return QWidget::eventFilter(Watched, Event);
}

// ---- Criteria -------------------------------------------------------------------------------------

TCustomQuery TCustomQueryFrame::Query() const {
  TCustomQuery Q;
  // Operator is a public member that any caller can assign, so it is reduced to one of the two
  // joining words before it enters a query.
  Q.Operator = CustomQuery::JoiningWord(Operator);
  Q.All = AllEdit->text();
  for (size_t I = 0; I < Controls_.size(); ++I) {
    const TControls& C = Controls_[I];
    TCriterionValue& V = Q.Values[I];
    switch (CustomQueryCriteria()[I].Kind) {
      case TCriterionKind::Text:
        // Genre is a text criterion built as a combo. Its slot has no Edit, so the combo's text is
        // taken, typed or picked.
        V.Text = C.Edit ? C.Edit->text() : C.Combo->currentText();
        break;
      case TCriterionKind::Number:
      case TCriterionKind::Length:
        // A length edit shows its blanks as "0": its shown text is the "hh:mm:ss" value.
        V.Operator = C.Combo->currentText();
        // With the length mask, text() would leave out characters equal to the blank: "00:03:20"
        // would come back as ":3:2".
        V.Text = C.Value->displayText();
        V.Text2 = C.Value2->displayText();
        break;
      case TCriterionKind::Rating:
        V.Index = C.Combo->currentIndex();
        break;
      case TCriterionKind::Library:
      case TCriterionKind::Volume:
        V.Text = C.Combo->currentText();
        break;
    }
  }
  return Q;
}

// Overwrites every criterion, library and volume included. A caller that wants to keep some must
// start from Query(), as ClearQuery and LoadQuery do. The explorer's condition combo is not told
// of the new Operator; actLoadDBQueryExecute sets it after a load.
void TCustomQueryFrame::SetQuery(const TCustomQuery& Q) {
  Operator = CustomQuery::JoiningWord(Q.Operator);
  AllEdit->setText(Q.All);
  for (size_t I = 0; I < Controls_.size(); ++I) {
    const TControls& C = Controls_[I];
    const TCriterionValue& V = Q.Values[I];
    switch (CustomQueryCriteria()[I].Kind) {
      case TCriterionKind::Text:
      case TCriterionKind::Library:
      case TCriterionKind::Volume:
        if (C.Edit)
          C.Edit->setText(V.Text);
        else
          C.Combo->setEditText(V.Text);
        break;
      case TCriterionKind::Number:
      case TCriterionKind::Length:
        // An operator that is not in the list gives -1, which deselects the combo. Query then
        // reads an empty text, the same as no operator.
        C.Combo->setCurrentIndex(int(CustomQuery::Operators().indexOf(V.Operator)));
        C.Value->setText(V.Text);
        C.Value2->setText(V.Text2);
        // The combo sends no change signal when its index stays the same, so the second edit is
        // brought up to date here without relying on one.
        ShowSecondValue(int(I));
        break;
      case TCriterionKind::Rating:
        // Keeps an index from outside within the combo's items: with seven of them, 9 becomes 6
        // and -2 becomes 0.
        C.Combo->setCurrentIndex(std::clamp(V.Index, 0, int(C.Combo->count()) - 1));
        break;
    }
  }
}

TItemQuery TCustomQueryFrame::BuildDetailQuery() const { return CustomQuery::BuildDetailQuery(Query()); }

TItemQuery TCustomQueryFrame::BuildMixQuery() const { return CustomQuery::BuildMixQuery(Query()); }

// Starts from the current criteria so that the library, the volume and the joining word survive.
// The number and length edits get their defaults back after the reset, but their operators stay
// empty, so the defaults alone set no criterion.
void TCustomQueryFrame::ClearQuery() {
  TCustomQuery Q = Query();
  Q.All.clear();
  for (size_t I = 0; I < Q.Values.size(); ++I) {
    const TCriterionKind Kind = CustomQueryCriteria()[I].Kind;
    if (Kind == TCriterionKind::Library || Kind == TCriterionKind::Volume) continue;  // kept
    Q.Values[I] = {};
  }
  for (const TDefaults& D : kDefaults) {
    TCriterionValue& V = Q.Values[size_t(CriterionIndex(QLatin1String(D.Criterion)))];
    // Both edits get the same value, so choosing "Between" for the bitrate starts out as 128 to
    // 128.
    V.Text = V.Text2 = QLatin1String(D.Text);
  }
  Q.Operator = Operator;
  SetQuery(Q);
}

void TCustomQueryFrame::FillLibraryLists() {
  QStringList Libraries, Volumes;
  if (LibraryModule_) {
    LibraryModule_->GetAllLibraryNames(Libraries);
    LibraryModule_->GetAllVolumeNames(Volumes);
  }
  for (auto [Combo, Names] : {std::pair{CollectionComboBox, &Libraries}, std::pair{AliasComboBox, &Volumes}}) {
    // Adding items to an empty combo selects the first one, which would turn a name nobody chose
    // into a criterion. The earlier text is put back for that reason, even when it is empty or no
    // longer in the list.
    const QString Text = Combo->currentText();
    Combo->clear();
    Combo->addItems(*Names);
    Combo->setEditText(Text);
  }
}

// Replaces the list but keeps the typed genre, for the same reason as in FillLibraryLists. Sorting
// works on a copy, so the caller's list keeps its order.
void TCustomQueryFrame::SetGenres(const QStringList& Names) {
  const QString Text = GenreComboBox->currentText();
  QStringList Sorted = Names;
  Sorted.sort(Qt::CaseInsensitive);
  GenreComboBox->clear();
  GenreComboBox->addItems(Sorted);
  GenreComboBox->setEditText(Text);
}

// ---- Saved queries -------------------------------------------------------------------------------

bool TCustomQueryFrame::SaveQuery(const QString& Folder, const QString& Name) {
  QString Error;
  platform::SaveNotes Notes;
  // The criteria are read from the controls at this moment. A save that succeeded can still bring
  // notes, which are shown before returning true; Error matters only when it failed.
  if (SavedQueryFile::Save(Folder, Name, Query(), &Error, &Notes)) {
    platform::warnSavedFileNotes(SavedQueryFile::PathFor(Folder, Name), Notes);
    return true;
  }
  platform::dialogs().MessageDlg(Error, platform::MsgType::Error, platform::MsgButton::OK);
  return false;
}

bool TCustomQueryFrame::LoadQuery(const QString& Folder) {
  // The dialog has to live past its closing, because the chosen file name is asked of it
  // afterwards.
  std::unique_ptr<TLoadDBQToolBaseForm> Dialog =
      TToolBaseForm::CreateTool<TLoadDBQToolBaseForm>(this, StandardModule_, LibraryModule_);
  Dialog->FillQueryList(Folder);
  if (RunModal(*Dialog) != QDialog::Accepted) return false;
  // Library and volume are not part of a saved query, so loading works on a copy of the current
  // criteria. The controls change only after Load has succeeded; on failure the copy is dropped,
  // whatever was read into it.
  TCustomQuery Q = Query();
  if (!SavedQueryFile::Load(Dialog->GetSelectedFileName(), Q)) {
    platform::dialogs().MessageDlg(QStringLiteral("Query contains errors. Load aborted."),
                                   platform::MsgType::Information, platform::MsgButton::OK);
    return false;
  }
  SetQuery(Q);
  return true;
}
