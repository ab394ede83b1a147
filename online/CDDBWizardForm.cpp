/*
 * Runs the wizard as a small state machine: Step names the page, and ShowStep shows it and does
 * the work that goes with entering it. The query and apply steps have no lasting page; RunQuery
 * moves Step on or back itself, and ApplyTags ends the dialog. Grid row r belongs to file r of
 * Files purely by position, so reordering Files changes which file gets which row while the cells
 * stay put. FillResults keeps a copy of the texts it put in the grid, and RowToWrite and ApplyTags
 * use that copy to tell the user's edits from looked-up data.
 */
#include "online/CDDBWizardForm.h"

#include <QAction>
#include <QCheckBox>
#include <QCloseEvent>
#include <QFileInfo>
#include <QHeaderView>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QStackedWidget>
#include <QToolBar>
#include <algorithm>
#include <climits>

#include "controls/KZRStringGrid.h"
#include "core/CacheHandler.h"
#include "core/GeneralDataModule.h"
#include "core/ProgressKinds.h"
#include "core/ProgressScope.h"
#include "core/RegVantor.h"
#include "online/CDDBDiscEditorForm.h"
#include "online/CDDBHandlerUnit.h"
#include "online/CDDBWizardPages.h"
#include "online/CDDBWizardProxyDialog.h"
#include "platform/dialogs.h"
#include "platform/registry.h"
#include "tags/CapitalizerUnit.h"
#include "tags/LibraryHelpers.h"
#include "tags/MP3Object.h"
#include "tags/shared_records.h"

namespace {

// Plain character pointers that ShowStep turns into strings through QLatin1String, so the texts
// have to stay within Latin-1.
struct StepText {
  const char* ToolName;
  const char* Description;
};

// Indexed directly by Step, so the entries follow the order of TStep from stWelcome to stResults.
// A new step needs its entry at the same position.
constexpr StepText StepTexts[] = {
    {"Welcome to the CDDB Wizard", "The CDDB Wizard will help you to receive tags from the Internet"},
    {"Select how the audio data should be read",
     "Get Disc Information from Audio-CD will always return the best results"},
    {"Please wait", "Vantor2 is querying the CDDB server for data"},
    {"Vantor2 has found the following data for you", "You can edit the data before you apply it to the files"},
};

using platform::infoBox;

// Shown both when files find no match and when the user declines to enter an unmatched disc.
QString NoMatchText() {
  return QStringLiteral(
      "CDDB could not find any match for you.\r\rIf you are using the read information from\rMP3 files mode, please be "
      "sure that the files\rare sorted in the same order as they are\ron the original Audio CD.");
}

}  // namespace

// Builds all pages first, then connects them, and reads the settings last, because ReadSettings
// writes into the pages' widgets. MainForm may be null; each use of it here is guarded.
TCDDBW_BaseForm::TCDDBW_BaseForm(QWidget* Owner, int ViewKind, IMainForm* MainForm)
    : TToolBaseForm(Owner), ViewKind(ViewKind), MainForm_(MainForm) {
  setObjectName(QStringLiteral("CDDBW_BaseForm"));
  setWindowTitle(QStringLiteral("CDDB Wizard"));
  resize(760, 560);
  ToolNameLabel->setObjectName(QStringLiteral("ToolNameLabel"));
  StepDescLabel = new QLabel(Panel1);
  StepDescLabel->setObjectName(QStringLiteral("StepDescLabel"));
  if (auto* HeaderLayout = Panel1->layout()) HeaderLayout->addWidget(StepDescLabel);

  TagToolBar = new QToolBar(this);
  TagToolBar->setObjectName(QStringLiteral("TagToolBar"));
  auto* FilenameLabel = new QLabel(QStringLiteral("  F&ilename:  "), TagToolBar);
  FilenameEdit = new QLineEdit(TagToolBar);
  FilenameEdit->setObjectName(QStringLiteral("FilenameEdit"));
  FilenameEdit->setReadOnly(true);
  FilenameLabel->setBuddy(FilenameEdit);
  TagToolBar->addWidget(FilenameLabel);
  TagToolBar->addWidget(FilenameEdit);
  AddToolContent(TagToolBar, 0);

  Pages = new QStackedWidget(this);
  Pages->setObjectName(QStringLiteral("Pages"));
  WelcomeFrame = new TCDDDBW_WelcomeFrame(Pages);
  SelectTOCFrame = new TCDDBW_SelectTOCFrame(Pages);
  ProgressFrame = new TCDDBW_ProgressFrame(Pages);
  ResultsFrame = new TCDDBW_ResultsFrame(Pages);
  for (QWidget* Page : std::initializer_list<QWidget*>{WelcomeFrame, SelectTOCFrame, ProgressFrame, ResultsFrame})
    Pages->addWidget(Page);
  AddToolContent(Pages);

  BackButton = AddBottomButton(QStringLiteral("BackButton"), QStringLiteral("< &Back"));
  NextButton = AddBottomButton(QStringLiteral("NextButton"), QStringLiteral("&Next >"));
  Button3 = AddBottomButton(QStringLiteral("Button3"), QStringLiteral("Cancel"));
  connect(BackButton, &QPushButton::clicked, this, &TCDDBW_BaseForm::PreviousStep);
  connect(NextButton, &QPushButton::clicked, this, &TCDDBW_BaseForm::NextStep);
  connect(Button3, &QPushButton::clicked, this, &TCDDBW_BaseForm::actExitWizardExecute);

  TKZRStringGrid* Grid = ResultsFrame->KZRStringGrid;
  Grid->SetColumns(TCDDBHandler::ColumnCaptions(), TCDDBHandler::ColumnWidths());
  // Each row is headed by the file it is written into.
  Grid->verticalHeader()->setVisible(true);
  if (MainForm_) Grid->SetCapitalizer(MainForm_->GetCapitalizer());
  connect(ResultsFrame->actUseCapitalizer, &QAction::toggled, Grid, &TKZRStringGrid::SetCapitalize);
  connect(ResultsFrame->actConfigureCapitalizer, &QAction::triggered, this, [this] {
    if (MainForm_) MainForm_->ExecuteWordPrefs();
  });
  connect(Grid, &TKZRStringGrid::OnCellChanged, this, &TCDDBW_BaseForm::ShowCurrentRowFile);
  connect(ResultsFrame->OrderButton, &QPushButton::clicked, this, &TCDDBW_BaseForm::OrderFilesByTrackNumbers);
  // Handler_ is null until the first look-up, so both it and CanSubmit are checked before the
  // editor opens.
  connect(ResultsFrame->EditContentButton, &QPushButton::clicked, this, [this] {
    if (Handler_ && Handler_->CanSubmit()) TCDDBDiscEditorForm::EditDiscContent(this, *Handler_);
  });
  connect(WelcomeFrame->ProxyButton, &QPushButton::clicked, this, [this] {
    TCDDBProxyToolBaseForm Dialog(this);
    Dialog.exec();
  });
  ReadSettings();
  // The toggled signal fires only when the state changes. If the stored setting equals the
  // action's initial unchecked state, the grid would hear nothing from ReadSettings, so it is told
  // here.
  Grid->SetCapitalize(ResultsFrame->actUseCapitalizer->isChecked());
}

// The child widgets are still alive in this body, since QWidget deletes them later, so their
// states can be read. The settings are therefore stored however the wizard ended, Cancel included.
TCDDBW_BaseForm::~TCDDBW_BaseForm() { WriteSettings(); }

// A registry error ends the reading where it occurs: widgets set before it keep the stored values,
// and the rest keep the state their pages gave them.
void TCDDBW_BaseForm::ReadSettings() {
  try {
    TRegVantor Settings;
    WelcomeFrame->HideStartDialogCheckBox->setChecked(Settings.GetCDDBWizardSkipFirstStep());
    SelectTOCFrame->SetTOCMode(Settings.GetCDDBWizardTOCMode());
    SelectTOCFrame->UsePaddingCheckBox->setChecked(Settings.GetCDDBWizardUsePadding());
    SelectTOCFrame->AutoSortCheckBox->setChecked(Settings.GetCDDBWizardAutoSetSortOrder());
    // One stored value sets two controls. This box decides whether FillResults capitalizes the
    // looked-up texts; the action on the next line is forwarded to the grid's SetCapitalize.
    SelectTOCFrame->UseCapitalizerCheckBox->setChecked(Settings.GetCDDBWizardUseCapitalizer());
    ResultsFrame->actUseCapitalizer->setChecked(Settings.GetCDDBWizardUseCapitalizer());
    ResultsFrame->actSaveID31->setChecked(Settings.GetCDDBWizardSaveID3v1());
    // The setting says "overwrite" while the action says "merge", so the value is inverted here
    // and again in WriteSettings. Both places must change together.
    ResultsFrame->actMergeWithExisting->setChecked(!Settings.GetCDDBWizardOverwriteOldTags());
  } catch (const platform::RegistryError&) {
  }
}

void TCDDBW_BaseForm::WriteSettings() {
  try {
    TRegVantor Settings;
    Settings.SetCDDBWizardSkipFirstStep(WelcomeFrame->HideStartDialogCheckBox->isChecked());
    Settings.SetCDDBWizardTOCMode(SelectTOCFrame->TOCMode());
    Settings.SetCDDBWizardUsePadding(SelectTOCFrame->UsePaddingCheckBox->isChecked());
    Settings.SetCDDBWizardAutoSetSortOrder(SelectTOCFrame->AutoSortCheckBox->isChecked());
    Settings.SetCDDBWizardUseCapitalizer(ResultsFrame->actUseCapitalizer->isChecked());
    Settings.SetCDDBWizardSaveID3v1(ResultsFrame->actSaveID31->isChecked());
    Settings.SetCDDBWizardOverwriteOldTags(!ResultsFrame->actMergeWithExisting->isChecked());
  } catch (const platform::RegistryError&) {
  }
}

// The order of the calls matters: in the disc modes the n-th file added gets disc track n. It
// accepts every file and always returns true.
bool TCDDBW_BaseForm::AddFile(const QString& FileName, int DatabaseID) {
  Files.Add(FileName, DatabaseID);
  return true;
}

// Call it after the files have been added and before the dialog is run. Skipping the welcome page
// only changes the starting step; Back on the TOC page still leads to it.
void TCDDBW_BaseForm::Start() {
  Step = WelcomeFrame->HideStartDialogCheckBox->isChecked() ? stSelectTOC : stWelcome;
  ShowStep();
}

void TCDDBW_BaseForm::SetStepTexts(const QString& ToolName, const QString& StepDescription) {
  ToolNameLabel->setText(ToolName);
  StepDescLabel->setText(StepDescription);
}

// Serves both the Next button and RunQuery after a successful look-up. Leaving the results page
// leads to writing, so ConfirmFileOrder can hold the step there.
void TCDDBW_BaseForm::NextStep() {
  if (Step == stResults && !ConfirmFileOrder()) return;
  ++Step;
  ShowStep();
}

// From the results (3) it jumps to the TOC page (1), since stepping to 2 would start a new query.
// After a failed query, Step is 2 and the subtraction gives 1, the same page.
void TCDDBW_BaseForm::PreviousStep() {
  // The query page is only passed through.
  Step = Step == stResults ? stSelectTOC : qMax(0, Step - 1);
  ShowStep();
}

// Can be entered again from within itself: the query case calls RunQuery, which calls NextStep or
// PreviousStep, and these call ShowStep for the new step. That inner call has already set the
// buttons, so the query case returns instead of running the lines after the switch.
void TCDDBW_BaseForm::ShowStep() {
  // stApply has no entry in StepTexts, so reading the table for it would go past its end.
  if (Step < stApply) SetStepTexts(QLatin1String(StepTexts[Step].ToolName), QLatin1String(StepTexts[Step].Description));
  switch (Step) {
    case stWelcome:
      Pages->setCurrentWidget(WelcomeFrame);
      break;
    case stSelectTOC:
      Pages->setCurrentWidget(SelectTOCFrame);
      break;
    case stQuery:
      Pages->setCurrentWidget(ProgressFrame);
      RunQuery();
      return;  // the query moved on to another step
    case stResults:
      // The grid is rebuilt from the handler's results on each entry, so edits made before going
      // Back are not carried over.
      FillResults();
      ResultsFrame->EditContentButton->setEnabled(Handler_ && Handler_->CanSubmit());
      Pages->setCurrentWidget(ResultsFrame);
      break;
    default:
      ApplyTags();
      return;
  }
  TagToolBar->setVisible(Step == stResults);
  BackButton->setEnabled(Step > stWelcome);
  NextButton->setEnabled(true);
  NextButton->setText(Step == stResults ? QStringLiteral("&Finish") : QStringLiteral("&Next >"));
}

// Makes a new handler for each look-up, from the file names in their present order, and stays in
// Execute until there is an answer. It must leave Step on another page on every path, because
// ShowStep does nothing more after it.
void TCDDBW_BaseForm::RunQuery() {
  TagToolBar->setVisible(false);
  QStringList Names;
  for (int i = 0; i < Files.GetCount(); ++i) Names << Files.GetFileName(i);
  Handler_ = std::make_unique<TCDDBHandler>(TCDDBHandler::TVersion::Wizard, Names);
  try {
    TRegVantor Settings;
    Handler_->ApplySettings(Settings);
  } catch (const platform::RegistryError&) {
  }
  // Set after ApplySettings, so that the choices made on the page hold whatever the stored
  // settings supplied.
  Handler_->PadNumbers = SelectTOCFrame->UsePaddingCheckBox->isChecked();
  Handler_->AutoSortOrder = SelectTOCFrame->AutoSortCheckBox->isChecked();
  Handler_->TOCMode = quint8(SelectTOCFrame->TOCMode());
  // ReadOwnTrackNumbers needs the mode that produced the grid to decide whether file order
  // matters.
  QueriedMode_ = Handler_->TOCMode;
  Handler_->CDDevice = CDDevice;
  Handler_->OnFileProgress = [this](int FileIndex) { FileProgress(FileIndex); };
  // Indexed by TOCMode, which the page gives as 0, 1 or 2. Direct file reading starts with an
  // empty text; FileProgress writes to the same label.
  static const char* const ModeTexts[] = {"Querying using data from the original Audio-CD",
                                          "Querying using data from the Audio files", ""};
  ProgressFrame->ProgressLabel->setText(QLatin1String(ModeTexts[Handler_->TOCMode]));

  // Cancel stays available: it aborts the running request.
  BackButton->setEnabled(false);
  NextButton->setEnabled(false);
  // While this is set, Cancel aborts the request, and Escape and the close box are ignored. It has
  // to enclose Execute exactly, or the window could be closed while this method is still using it.
  Querying_ = true;
  // Only the low seven bits are compared: a return value of 130 would be treated as 2.
  const quint8 Code = Handler_->Execute(true) & 127;
  // Cleared before the result is handled, because the message boxes and the next page need Cancel
  // and closing to work normally again.
  Querying_ = false;
  NextButton->setEnabled(true);
  switch (Code) {
    case TCDDBHandler::crFilled:
      NextStep();
      return;
    case TCDDBHandler::crNotReady:
      infoBox(TCDDBHandler::NotReadyText());
      break;
    case TCDDBHandler::crNoCD:
      infoBox(TCDDBHandler::NoCDText());
      break;
    case TCDDBHandler::crNoMatchCD: {
      // The disc in the drive can be entered and submitted; declined, the user is told as for
      // files. What was entered and sent tags the files as a disc the server found would.
      bool Submitted = false;
      // There are three outcomes: false shows the no-match text, true with Submitted fills the
      // results and goes on, and true without it returns to the TOC page with no message.
      if (!TCDDBDiscEditorForm::HandleUnmatchedTOC(this, *Handler_, &Submitted)) {
        infoBox(NoMatchText());
      } else if (Submitted) {
        Handler_->FillDiscResults(true);
        NextStep();
        return;
      }
      break;
    }
    case TCDDBHandler::crNoMatchFiles:
      infoBox(NoMatchText());
      break;
    case TCDDBHandler::crError:
      infoBox(QStringLiteral("(CDDB) Internal Error."));
      break;
    default:
      infoBox(platform::CddbClient::cancelledText());
      break;
  }
  // Each result that did not move on ends here, back on the TOC page, where the user can pick
  // another mode and try again.
  PreviousStep();
}

// FileIndex counts from zero and the display from one: index 0 of 12 files reads "File 1 of 12".
void TCDDBW_BaseForm::FileProgress(int FileIndex) {
  ProgressFrame->ProgressLabel->setText(QStringLiteral("Processing %1. (File %2 of %3)")
                                            .arg(QFileInfo(Files.GetFileName(FileIndex)).fileName())
                                            .arg(FileIndex + 1)
                                            .arg(Files.GetCount()));
}

// Fills the grid in a fixed order: empty items, then default values, then the looked-up texts,
// then the copy in Filled_. The file headers and the order note come last, because the note
// compares the files' numbers with the Track cells.
void TCDDBW_BaseForm::FillResults() {
  TKZRStringGrid* Grid = ResultsFrame->KZRStringGrid;
  // A disc with more tracks than files shows a row for each file only.
  const int Rows = qMin(Handler_ ? Handler_->GetResultCount() : 0, Files.GetCount());
  Grid->clearContents();
  Grid->setRowCount(Rows);
  // clearContents removed the items, and put uses item() without a null check, so every cell needs
  // an item before any text is set.
  for (int r = 0; r < Rows; ++r)
    for (int c = 0; c < Grid->columnCount(); ++c) Grid->setItem(r, c, new QTableWidgetItem);
  Grid->SetDefaultValues();
  TCapitalizerObject* Capitalizer = MainForm_ ? MainForm_->GetCapitalizer() : nullptr;
  const bool Capitalize = Capitalizer && SelectTOCFrame->UseCapitalizerCheckBox->isChecked();
  using Col = TCDDBTrackItem::Column;
  static const Col Capitalized[] = {Col::Track,    Col::CD,     Col::Album,          Col::AlbumSortOrder,
                                    Col::Artist,   Col::ArtistSortOrder, Col::Title, Col::TitleSortOrder,
                                    Col::Subtitle, Col::Remix,  Col::Genre,          Col::Language,
                                    Col::Comment,  Col::Copyright, Col::Lyrics};
  const auto put = [Grid](int Row, int Column, const QString& Text) { Grid->item(Row, Column)->setText(Text); };
  Filled_.assign(size_t(Rows), {});
  NoInformation_.assign(size_t(Rows), false);
  for (int r = 0; r < Rows; ++r) {
    const TCDDBTrackItem& Result = Handler_->GetResult(r);
    // Taken from the raw result, before capitalizing can change the marker's case. RowToWrite
    // compares the marker without regard to case for the same reason.
    NoInformation_[size_t(r)] = Result[Col::Album] == TCDDBHandler::NoInformationText();
    for (Col C : Capitalized)
      put(r, C, Capitalize ? Capitalizer->Capitalize(Result[C], true) : Result[C]);
    put(r, Col::RelYear, Result[Col::RelYear]);
    // An empty BPM is skipped, so the cell keeps what SetDefaultValues gave it.
    if (!Result[Col::BPM].isEmpty()) put(r, Col::BPM, Result[Col::BPM]);
    QStringList& Texts = Filled_[size_t(r)];
    // Copied from the grid and not from the result, so defaults and capitalizing are included and
    // do not look like user edits later.
    for (int c = 0; c < TCDDBTrackItem::ColumnCount; ++c) Texts << Grid->item(r, c)->text();
  }
  ReadOwnTrackNumbers();
  ShowRowFiles();
  ShowOrderNote();
}

// Run again after Files is reordered, since the rows stay and only the files they belong to
// change. The table takes ownership of each header item and deletes the one it replaces. With no
// current row (-1), the edit shows the first file.
void TCDDBW_BaseForm::ShowRowFiles() {
  TKZRStringGrid* Grid = ResultsFrame->KZRStringGrid;
  for (int r = 0; r < Grid->rowCount(); ++r) {
    auto* Header = new QTableWidgetItem(QFileInfo(Files.GetFileName(r)).fileName());
    Header->setToolTip(Files.GetFileName(r));
    Header->setTextAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    Grid->setVerticalHeaderItem(r, Header);
  }
  const int Row = Grid->currentRow();
  FilenameEdit->setText(Files.GetFileName(Row >= 0 ? Row : 0));
}

// Takes the number before a slash: "03/12" gives 3. An empty cell, "A1" or "0" gives no usable
// number, so row 4 then counts as track 5.
int TCDDBW_BaseForm::RowTrackNumber(int Row) const {
  const QTableWidgetItem* Cell = ResultsFrame->KZRStringGrid->item(Row, TCDDBTrackItem::Track);
  bool Ok = false;
  const int Track = Cell ? Cell->text().section(u'/', 0, 0).trimmed().toInt(&Ok) : 0;
  return Ok && Track > 0 ? Track : Row + 1;
}

// Stores the numbers by file name, so they stay right when OrderFilesByTrackNumbers moves the
// files. A file that cannot be read gets 0, the same as one without a number.
void TCDDBW_BaseForm::ReadOwnTrackNumbers() {
  OwnTracks_.clear();
  // Only a look-up of the disc as a whole hands its tracks out by the files' order; direct
  // file reading matched each file by itself.
  if (QueriedMode_ == 2) return;
  for (int i = 0; i < Files.GetCount(); ++i) {
    const QString File = Files.GetFileName(i);
    TMP3Object Tag;
    const bool Ogg = IsOggFile(File);
    OwnTracks_[File] = Tag.LoadFromFile(File, true, !Ogg, false, Ogg) ? Tag.GetUnifiedTrackNumber() : 0;
  }
}

// Reads the Track cells afresh on each call, so a number the user typed counts when
// ConfirmFileOrder asks. A file numbered 5 in a row holding track 3 is listed as "track 5, gets
// track 3"; files without a number are never listed.
QStringList TCDDBW_BaseForm::TrackMismatches() const {
  QStringList Differ;
  const int Rows = qMin(ResultsFrame->KZRStringGrid->rowCount(), Files.GetCount());
  for (int i = 0; i < Rows; ++i) {
    const QString File = Files.GetFileName(i);
    const int Own = OwnTracks_.value(File);
    if (Own > 0 && Own != RowTrackNumber(i))
      Differ << QStringLiteral("%1: track %2, gets track %3")
                    .arg(QFileInfo(File).fileName())
                    .arg(Own)
                    .arg(RowTrackNumber(i));
  }
  return Differ;
}

void TCDDBW_BaseForm::ShowOrderNote() {
  const QStringList Differ = TrackMismatches();
  ResultsFrame->OrderLabel->setVisible(!Differ.isEmpty());
  ResultsFrame->OrderButton->setVisible(!Differ.isEmpty());
  ResultsFrame->OrderLabel->setText(
      QStringLiteral("The files are not in the disc's order: %1 of them carry track numbers that differ from the "
                     "disc track they get (see each row's file).")
          .arg(Differ.size()));
  ResultsFrame->OrderLabel->setToolTip(Differ.join(u'\n'));
}

// Moves files, not cells: with A numbered 3, B without a number and C numbered 1, the new order is
// C, A, B, and edits stay in their rows. Each database ID travels with its file name.
void TCDDBW_BaseForm::OrderFilesByTrackNumbers() {
  // Files with a track number in its order; those without one after them, as they were.
  std::vector<int> Order(size_t(Files.GetCount()));
  for (size_t i = 0; i < Order.size(); ++i) Order[i] = int(i);
  const auto Key = [this](int Index) {
    const int Own = OwnTracks_.value(Files.GetFileName(Index));
    // Puts files without a number behind all numbered ones.
    return Own > 0 ? Own : INT_MAX;
  };
  // Stable, so files with equal numbers, such as track 1 of two discs, and those without one keep
  // their relative order.
  std::stable_sort(Order.begin(), Order.end(), [&Key](int a, int b) { return Key(a) < Key(b); });
  TToolFileList Ordered;
  for (int i : Order) Ordered.Add(Files.GetFileName(i), Files.GetID(i));
  Files = Ordered;
  ShowRowFiles();
  // Sorting need not remove every mismatch: files numbered 2 and 5 in rows for tracks 1 and 2
  // still differ, and the note then stays visible.
  ShowOrderNote();
}

// Yes also returns false, so the wizard stays on the results page and the user sees the new
// pairing before finishing. If mismatches remain, the next Finish asks again, and No is the way to
// write.
bool TCDDBW_BaseForm::ConfirmFileOrder() {
  const QStringList Differ = TrackMismatches();
  if (Differ.isEmpty()) return true;
  const platform::MsgButton Answer = platform::dialogs().MessageDlg(
      QStringLiteral("These files carry track numbers that differ from the disc track they get:\r\n\r\n%1\r\n\r\n"
                     "Yes orders the files by their own track numbers (look at the rows again before you "
                     "finish), No writes them as listed, Cancel goes back to the list.")
          .arg(Differ.join(QStringLiteral("\r\n"))),
      platform::MsgType::Confirmation, platform::Yes | platform::No | platform::Cancel);
  if (Answer == platform::No) return true;
  if (Answer == platform::Yes) OrderFilesByTrackNumbers();
  return false;
}

void TCDDBW_BaseForm::ShowCurrentRowFile() {
  const int Row = ResultsFrame->KZRStringGrid->currentRow();
  if (Row >= 0) FilenameEdit->setText(Files.GetFileName(Row));
}

// Index is both the file's position and its row. Texts are trimmed on both sides of the
// comparison, so added spaces alone do not count as an edit.
std::optional<QStringList> TCDDBW_BaseForm::RowToWrite(int Index) const {
  const TKZRStringGrid* Grid = ResultsFrame->KZRStringGrid;
  // With 12 files and 10 results, files 10 and 11 have no row and are left out of the run.
  if (Index >= Grid->rowCount() || Index >= int(Filled_.size())) return std::nullopt;
  QStringList Texts;
  for (int c = 0; c < TCDDBTrackItem::ColumnCount; ++c)
    Texts << (Grid->item(Index, c) ? Grid->item(Index, c)->text().trimmed() : QString());
  // A row with data is written even if the user changed nothing; only rows marked as having no
  // information need an edit to be written.
  if (!NoInformation_[size_t(Index)]) return Texts;
  QStringList Filled = Filled_[size_t(Index)];
  for (QString& Text : Filled) Text = Text.trimmed();
  if (Texts == Filled) return std::nullopt;
  // The marker is no album name.
  if (Texts[TCDDBTrackItem::Album].compare(TCDDBHandler::NoInformationText(), Qt::CaseInsensitive) == 0)
    Texts[TCDDBTrackItem::Album].clear();
  return Texts;
}

// Collects the rows and options into a job, runs it and closes the dialog. The job points to Files
// and does not copy it, so the list must not change during the run.
void TCDDBW_BaseForm::ApplyTags() {
  TCDDBApplyJob Job;
  Job.Files = &Files;
  // Files without a row still get an empty entry, which keeps the entries aligned with the file
  // indices.
  for (int i = 0; i < Files.GetCount(); ++i) Job.Rows.push_back(RowToWrite(i));
  // What the look-up put into each row: a sort order the user left as suggested does not
  // replace the file's own.
  Job.Suggested = Filled_;
  Job.CacheFolder = TagCacheFolder(MainForm_);
  Job.Options.Merge = ResultsFrame->actMergeWithExisting->isChecked();
  Job.Options.SaveID3v1 = ResultsFrame->actSaveID31->isChecked();
  Job.Options.WriteID3v24 = MainForm_ && MainForm_->GetWriteID3v24();
  // The library is passed only in the database view; otherwise it stays null.
  if (ViewKind == ViewKind::DatabaseExplorer && MainForm_) Job.Library = MainForm_->GetVantorDataModule();
  IMainForm* Main = MainForm_;
  Job.MakeHandler = [Main] { return std::make_unique<TCacheHandler>(Main); };
  {
    WaitCursor Hourglass;
    ProgressScope Progress(MainForm_ ? MainForm_->GetGeneralDataModule() : nullptr, ProgressKind::SavingTags,
                           Files.GetCount());
    Job.Progress = [&Progress](int Index, const QString& File) { Progress.Update(Index, File); };
    LastApply = ApplyCDDBRows(Job);
  }
  // From here on, actExitWizardExecute closes without asking about lost changes.
  Applied = true;
  if (!LastApply.NotWritten.isEmpty())
    platform::dialogs().MessageDlg(CDDBWizardNotWrittenText(LastApply.NotWritten), platform::MsgType::Warning,
                                   platform::OK);
  // Any file written makes the run count, so that its library records are kept.
  done(LastApply.Written > 0 ? QDialog::Accepted : QDialog::Rejected);
}

// Its meaning depends on the state. During a query it only requests the abort: Execute then
// returns and RunQuery goes back a page. Before the results there is nothing to lose, so it closes
// at once; on the results page it asks first.
void TCDDBW_BaseForm::actExitWizardExecute() {
  if (Querying_) {
    Handler_->Cancel();
    return;
  }
  if (Applied || Step < stResults) {
    // Uses done and not reject, because the reject override calls this method and would recurse.
    done(Applied && LastApply.Written > 0 ? QDialog::Accepted : QDialog::Rejected);
    return;
  }
  if (platform::dialogs().MessageDlg(
          QStringLiteral("Would you like to exit the wizard?\r\nAll changes you have made will be lost."),
          platform::MsgType::Confirmation, platform::Yes | platform::No) == platform::Yes)
    done(QDialog::Rejected);
}

void TCDDBW_BaseForm::reject() {
  // Escape and the window's close box ask like Cancel, except while the server is asked.
  if (Querying_) return;
  actExitWizardExecute();
}

// RunQuery is still waiting in Execute while Querying_ is set, so the event is ignored and the
// window outlives that call.
void TCDDBW_BaseForm::closeEvent(QCloseEvent* Event) {
  if (Querying_) {
    Event->ignore();
    return;
  }
  TToolBaseForm::closeEvent(Event);
}
