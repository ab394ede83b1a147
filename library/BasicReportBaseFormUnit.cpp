/*
 * Lets the user choose the elements, columns, format and colours of a report, then builds it as
 * text, HTML or PDF. The first show fills the controls from the settings, and the destructor
 * writes them back. Preview and Create both freeze the controls with TakeChoices and pass the
 * result to BuildReport, which loads the list, arranges the rows and saves the file in stages of
 * one TReportRun. TakeChoices must come before BuildReport, because it also hands the separator
 * and the colours straight to the shared report object.
 */
#include "library/BasicReportBaseFormUnit.h"

#include <QAction>
#include <QCheckBox>
#include <QColorDialog>
#include <QEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include "controls/KZRHTMLColorEdit.h"
#include "controls/KZRSpeedButton.h"
#include "core/KZRContainer.h"
#include "core/RegVantor.h"
#include "core/ShellOpen.h"
#include "platform/safe_write.h"
#include "platform/save_notes_text.h"
#include "core/VantorInterfaceUnit.h"
#include "library/ReportFileUnit.h"
#include "library/ReportFormControls.h"
#include "library/ReportPreviewForm.h"
#include "platform/dialogs.h"
#include "platform/registry.h"

namespace {

// The view kind that offers libraries and volumes. The constructor's ViewKind is compared with it,
// so both have to use the same numbering.
constexpr int kDatabaseExplorer = 2;
// The position here is the index used for ColorPanels, ColorEdits and the Tag, and it matches the
// colour settings 1 to 4: 0 is Libraries and 3 is Filenames. The text also becomes part of the
// widgets' object names.
const char* const kColorNames[4] = {"Libraries", "Volumes", "Folders", "Filenames"};

// Returns the pointer with its own type, so a widget can be created, named and assigned in one
// expression.
template <class Widget>
Widget* named(Widget* W, const QString& Name) {
  W->setObjectName(Name);
  return W;
}

QGroupBox* heading(QWidget* Parent, const char* Name, const QString& Title) {
  auto* Box = named(new QGroupBox(Title, Parent), QString::fromLatin1(Name));
  // Starting from the box's own font changes the family and leaves its size and weight alone.
  QFont Font = Box->font();
  Font.setFamily(QStringLiteral("Tahoma"));
  Box->setFont(Font);
  return Box;
}

// A colour panel reports clicks through the form's event filter.
class TColorClickFilter : public QObject {
 public:
  TColorClickFilter(QObject* Parent, std::function<void(int)> OnClick) : QObject(Parent), onClick_(std::move(OnClick)) {}

 protected:
  bool eventFilter(QObject* Watched, QEvent* Event) override {
    // A click counts when the button is released. The event is then passed on to the base class,
    // so the label still receives it.
    if (Event->type() == QEvent::MouseButtonRelease) onClick_(Watched->property("Tag").toInt());
    return QObject::eventFilter(Watched, Event);
  }

 private:
  std::function<void(int)> onClick_;
};

}  // namespace

TBasicReportBaseForm::TBasicReportBaseForm(QWidget* AOwner, int ViewKind, TKZRContainer* List, TRegVantor* Settings)
    : TReportToolForm(AOwner),
      OpenFile(ShellOpen),
      ChooseColor([this](QColor& Color) {
        // getColor returns an invalid colour when the dialog is cancelled. The caller's colour is
        // then left alone and false tells it to change nothing.
        const QColor Chosen = QColorDialog::getColor(Color, this);
        if (!Chosen.isValid()) return false;
        Color = Chosen;
        return true;
      }),
      viewKind_(ViewKind),
      list_(List),
      settings_(Settings),
      report_(std::make_unique<TKZRBasicReport>()) {
  setObjectName(QStringLiteral("BasicReportBaseForm"));
  // An owner that is no main form, or a null one, makes the cast null, and ProgressModule is then
  // not set here.
  if (auto* MainForm = dynamic_cast<IMainForm*>(AOwner)) ProgressModule = MainForm->GetGeneralDataModule();
  setWindowTitle(QStringLiteral("Basic Report"));
  ToolNameLabel->setText(QStringLiteral("Create a basic report"));

  auto* Content = new QWidget(this);
  auto* Grid = new QGridLayout(Content);

  ElementsGroupBox = heading(Content, "ElementsGroupBox", QStringLiteral("Elements to include in the report"));
  auto* Elements = new QVBoxLayout(ElementsGroupBox);
  LibrariesCheckBox = named(new QCheckBox(QStringLiteral("Libraries"), ElementsGroupBox), "LibrariesCheckBox");
  VolumesCheckBox = named(new QCheckBox(QStringLiteral("Volumes"), ElementsGroupBox), "VolumesCheckBox");
  FoldersCheckBox = named(new QCheckBox(QStringLiteral("Folders"), ElementsGroupBox), "FoldersCheckBox");
  FileNamesCheckBox = named(new QCheckBox(QStringLiteral("Filenames"), ElementsGroupBox), "FileNamesCheckBox");
  for (QCheckBox* Box : {LibrariesCheckBox, VolumesCheckBox, FoldersCheckBox, FileNamesCheckBox}) {
    Elements->addWidget(Box);
    // The clicked signal comes from the user and not from setChecked, which is why FormShow has to
    // call the handler itself.
    connect(Box, &QCheckBox::clicked, this, &TBasicReportBaseForm::ElementCheckHandler);
  }
  const bool Database = ViewKind == kDatabaseExplorer;
  // Outside the database view the boxes are greyed but may keep a tick, so the stored choice
  // survives; TakeChoices counts such a box as not ticked.
  LibrariesCheckBox->setEnabled(Database);
  VolumesCheckBox->setEnabled(Database);

  ColumnsGroupBox = heading(Content, "ColumnsGroupBox", QStringLiteral("Report columns"));
  auto* Columns = new QVBoxLayout(ColumnsGroupBox);
  ItemsCheckListBox = named(new QListWidget(ColumnsGroupBox), "ItemsCheckListBox");
  // These columns, all ticked, stand until the first show replaces them with the stored order. A
  // report made without showing the form uses them.
  for (const QString& Caption : TKZRBasicReport::DefaultColumnCaptions()) AddCheckItem(ItemsCheckListBox, Caption, true);
  actAll = named(new QAction(QStringLiteral("All"), this), "actAll");
  actNone = named(new QAction(QStringLiteral("None"), this), "actNone");
  connect(actAll, &QAction::triggered, this, &TBasicReportBaseForm::actAllExecute);
  connect(actNone, &QAction::triggered, this, &TBasicReportBaseForm::actNoneExecute);
  AllKZRSpeedButton = NewCaptionButton(ColumnsGroupBox, "AllKZRSpeedButton", QStringLiteral("All"));
  AllKZRSpeedButton->SetAction(actAll);
  NoneKZRSpeedButton = NewCaptionButton(ColumnsGroupBox, "NoneKZRSpeedButton", QStringLiteral("None"));
  NoneKZRSpeedButton->SetAction(actNone);
  UpKZRSpeedButton = NewCaptionButton(ColumnsGroupBox, "UpKZRSpeedButton", QStringLiteral("Up"));
  DownKZRSpeedButton = NewCaptionButton(ColumnsGroupBox, "DownKZRSpeedButton", QStringLiteral("Down"));
  connect(UpKZRSpeedButton, &TKZRSpeedButton::OnClick, this, &TBasicReportBaseForm::UpKZRSpeedButtonClick);
  connect(DownKZRSpeedButton, &TKZRSpeedButton::OnClick, this, &TBasicReportBaseForm::DownKZRSpeedButtonClick);
  auto* ListButtons = new QHBoxLayout;
  for (TKZRSpeedButton* Button : {AllKZRSpeedButton, NoneKZRSpeedButton, UpKZRSpeedButton, DownKZRSpeedButton})
    ListButtons->addWidget(Button);
  Columns->addWidget(ItemsCheckListBox, 1);
  Columns->addLayout(ListButtons);

  FormatGroupBox = heading(Content, "FormatGroupBox", QStringLiteral("Report format"));
  auto* Format = new QVBoxLayout(FormatGroupBox);
  TextRadioButton = named(new QRadioButton(QStringLiteral("Text"), FormatGroupBox), "TextRadioButton");
  HTMLRadioButton = named(new QRadioButton(QStringLiteral("HTML"), FormatGroupBox), "HTMLRadioButton");
  // Switching formats toggles both buttons, so TypeChange may run twice. It only reads the current
  // state, so the second call changes nothing.
  connect(TextRadioButton, &QRadioButton::toggled, this, &TBasicReportBaseForm::TypeChange);
  connect(HTMLRadioButton, &QRadioButton::toggled, this, &TBasicReportBaseForm::TypeChange);
  TextOptionsPanel = named(new QWidget(FormatGroupBox), "TextOptionsPanel");
  auto* TextOptions = new QHBoxLayout(TextOptionsPanel);
  auto* SeparatorLabel = new QLabel(QStringLiteral("&Column separator:"), TextOptionsPanel);
  TextSeparatorEdit = named(new QLineEdit(TextOptionsPanel), "TextSeparatorEdit");
  // One character is the limit because the setting stores the separator as a single character.
  TextSeparatorEdit->setMaxLength(1);
  SeparatorLabel->setBuddy(TextSeparatorEdit);
  TextOptions->addWidget(SeparatorLabel);
  TextOptions->addWidget(TextSeparatorEdit);
  HTMLOptionsPanel = named(new QWidget(FormatGroupBox), "HTMLOptionsPanel");
  auto* HTMLOptions = new QGridLayout(HTMLOptionsPanel);
  // One filter serves all four panels, and the Tag set on each panel tells ChangeColorClick which
  // one was clicked.
  auto* ClickFilter = new TColorClickFilter(this, [this](int Tag) { ChangeColorClick(Tag); });
  for (int i = 0; i < 4; ++i) {
    const QString Name = QString::fromLatin1(kColorNames[i]);
    ColorPanels[std::size_t(i)] = named(new QLabel(HTMLOptionsPanel), QStringLiteral("PNL_") + Name);
    ColorPanels[std::size_t(i)]->setMinimumSize(24, 18);
    ColorPanels[std::size_t(i)]->setProperty("Tag", i);
    ColorPanels[std::size_t(i)]->installEventFilter(ClickFilter);
    ColorEdits[std::size_t(i)] = named(new TKZRHTMLColorEdit(HTMLOptionsPanel), QStringLiteral("ced_") + Name);
    ColorEdits[std::size_t(i)]->SetColorPanel(ColorPanels[std::size_t(i)]);
    HTMLOptions->addWidget(ColorPanels[std::size_t(i)], i, 0);
    HTMLOptions->addWidget(ColorEdits[std::size_t(i)], i, 1);
    HTMLOptions->addWidget(new QLabel(Name + QStringLiteral(" background color"), HTMLOptionsPanel), i, 2);
  }
  HTMLBorderCheckBox = named(new QCheckBox(QStringLiteral("Use border"), HTMLOptionsPanel), "HTMLBorderCheckBox");
  // Row 4 lies below the four colour rows 0 to 3 and spans their three columns.
  HTMLOptions->addWidget(HTMLBorderCheckBox, 4, 0, 1, 3);
  Format->addWidget(TextRadioButton);
  Format->addWidget(HTMLRadioButton);
  Format->addWidget(TextOptionsPanel);
  Format->addWidget(HTMLOptionsPanel);

  OptionsGroupBox = heading(Content, "OptionsGroupBox", QStringLiteral("Options"));
  auto* Options = new QVBoxLayout(OptionsGroupBox);
  ExcludeNameCheckBox = named(new QCheckBox(QStringLiteral("Exclude Element (First) Field From Report"), OptionsGroupBox),
                              "ExcludeNameCheckBox");
  HeaderCheckBox = named(new QCheckBox(QStringLiteral("Render Column Headers"), OptionsGroupBox), "HeaderCheckBox");
  Options->addWidget(ExcludeNameCheckBox);
  Options->addWidget(HeaderCheckBox);

  Grid->addWidget(ElementsGroupBox, 0, 0);
  Grid->addWidget(ColumnsGroupBox, 0, 1, 3, 1);
  Grid->addWidget(FormatGroupBox, 1, 0);
  Grid->addWidget(OptionsGroupBox, 2, 0);
  AddReportContent(Content);

  PreviewButton = AddBottomButton(QStringLiteral("PreviewButton"), QStringLiteral("Preview Report"));
  Button1 = AddBottomButton(QStringLiteral("Button1"), QStringLiteral("Create Report"));
  Button2 = AddBottomButton(QStringLiteral("Button2"), QStringLiteral("Exit"));
  connect(PreviewButton, &QPushButton::clicked, this, &TBasicReportBaseForm::PreviewButtonClick);
  connect(Button1, &QPushButton::clicked, this, &TBasicReportBaseForm::Button1Click);
  // Closing is all this does; the settings are written when the form is destroyed.
  connect(Button2, &QPushButton::clicked, this, &QDialog::accept);
}

// The child widgets still exist while this body runs, since the base class deletes them later, so
// their values can still be read. An exception leaving a destructor would end the program, hence
// the catch.
TBasicReportBaseForm::~TBasicReportBaseForm() {
  try {
    SaveSettings();
  } catch (const platform::RegistryError&) {
    // Settings that cannot be written are lost; closing the window goes on.
  }
}

void TBasicReportBaseForm::showEvent(QShowEvent* Event) {
  // Filling the controls once keeps the user's choices when the window is hidden and shown again.
  // The flag also permits SaveSettings to write.
  if (!shown_) {
    shown_ = true;
    FormShow();
  }
  TReportToolForm::showEvent(Event);
}

void TBasicReportBaseForm::FormShow() {
  // Without a settings object the values are read from a default-constructed one, and SaveSettings
  // then writes nothing back.
  TRegVantor Defaults;
  TRegVantor& S = settings_ ? *settings_ : Defaults;
  LibrariesCheckBox->setChecked(S.GetBasicReportUseLibraries());
  VolumesCheckBox->setChecked(S.GetBasicReportUseVolume());
  FoldersCheckBox->setChecked(S.GetBasicReportUseFolders());
  FileNamesCheckBox->setChecked(S.GetBasicReportUseFilenames());
  ExcludeNameCheckBox->setChecked(S.GetBasicReportExcludeElement());
  ItemsCheckListBox->clear();
  // The order is one comma-separated string, so a caption must not contain a comma itself.
  for (const QString& Caption : S.GetBasicReportFieldOrder().split(QLatin1Char(',')))
    AddCheckItem(ItemsCheckListBox, Caption, false);
  const QStringList Visible = S.GetBasicReportFieldVisibility().split(QLatin1Char(','));
  // Ticks are matched to captions by position. With the order "A,B,C" and the visibility "1,0", A
  // is ticked, B is not, and C keeps the unticked state it was added with. Surplus entries are
  // ignored, and any text other than "0" counts as ticked.
  for (int i = 0; i < Visible.size() && i < ItemsCheckListBox->count(); ++i)
    ItemsCheckListBox->item(i)->setCheckState(Visible[i] == QLatin1String("0") ? Qt::Unchecked : Qt::Checked);
  const int Mode = S.GetBasicReportReportMode();
  // Qt ignores unchecking the checked button of an exclusive group, so exclusivity is lifted while
  // both states are set. Otherwise a stored mode other than 0 or 1 could not leave both buttons
  // off.
  TextRadioButton->setAutoExclusive(false);
  HTMLRadioButton->setAutoExclusive(false);
  TextRadioButton->setChecked(Mode == 0);
  HTMLRadioButton->setChecked(Mode == 1);
  TextRadioButton->setAutoExclusive(true);
  HTMLRadioButton->setAutoExclusive(true);
  HTMLBorderCheckBox->setChecked(S.GetBasicReportUseBorder());
  const int Colors[4] = {S.GetBasicReportColor1(), S.GetBasicReportColor2(), S.GetBasicReportColor3(),
                         S.GetBasicReportColor4()};
  // Colours are stored as numbers while the edits take HTML colour text, hence the conversion;
  // SaveSettings reads the number back from the edit.
  for (int i = 0; i < 4; ++i) ColorEdits[std::size_t(i)]->SetHTMLColor(TKZRBasicReport::BGRToHTMLColor(Colors[i]));
  TextSeparatorEdit->setText(S.GetBasicReportColumnSeparator());
  HeaderCheckBox->setChecked(S.GetBasicReportHeaders());
  // Both handlers are called directly because setChecked sends no toggled signal when the state
  // stays the same, and no clicked signal at all. Without the calls the option panels and the
  // exclude box could show the wrong state.
  TypeChange();
  ElementCheckHandler();
}

void TBasicReportBaseForm::SaveSettings() {
  // Before the first show the controls hold the constructor's values, and saving those would
  // overwrite the user's stored choices.
  if (!settings_ || !shown_) return;
  TRegVantor& S = *settings_;
  S.SetBasicReportUseLibraries(LibrariesCheckBox->isChecked());
  S.SetBasicReportUseVolume(VolumesCheckBox->isChecked());
  S.SetBasicReportUseFolders(FoldersCheckBox->isChecked());
  S.SetBasicReportUseFilenames(FileNamesCheckBox->isChecked());
  S.SetBasicReportExcludeElement(ExcludeNameCheckBox->isChecked());
  // Two parallel lists, one entry per row: Name ticked and Size unticked give "Name,Size" and
  // "1,0". FormShow pairs them by position, so both must be written from the same rows.
  QStringList Order, Visible;
  for (const TReportColumn& Column : Columns()) {
    Order << Column.Caption;
    Visible << (Column.Ticked ? QStringLiteral("1") : QStringLiteral("0"));
  }
  S.SetBasicReportFieldOrder(Order.join(QLatin1Char(',')));
  S.SetBasicReportFieldVisibility(Visible.join(QLatin1Char(',')));
  // The setting counts from 0, with 0 for text and 1 for HTML, one less than GetMode returns. When
  // neither button is on, the stored mode is left as it is.
  if (GetMode() != TKZRBasicReport::mdNone) S.SetBasicReportReportMode(GetMode() - 1);
  S.SetBasicReportUseBorder(HTMLBorderCheckBox->isChecked());
  S.SetBasicReportColor1(ColorEdits[0]->GetRGBColor());
  S.SetBasicReportColor2(ColorEdits[1]->GetRGBColor());
  S.SetBasicReportColor3(ColorEdits[2]->GetRGBColor());
  S.SetBasicReportColor4(ColorEdits[3]->GetRGBColor());
  const QString Separator = TextSeparatorEdit->text();
  // An empty edit is stored as a space because the setting needs a character. TakeChoices gives
  // the report the edit's text as it stands.
  S.SetBasicReportColumnSeparator(Separator.isEmpty() ? QChar(u' ') : Separator.at(0));
  S.SetBasicReportHeaders(HeaderCheckBox->isChecked());
}

int TBasicReportBaseForm::GetMode() const {
  if (TextRadioButton->isChecked()) return TKZRBasicReport::mdText;
  if (HTMLRadioButton->isChecked()) return TKZRBasicReport::mdHTML;
  // Reached when the stored mode was neither 0 nor 1 and the user has not yet picked a format.
  return TKZRBasicReport::mdNone;
}

// Reads the rows from top to bottom, so the order the user arranged is the order of the report's
// columns. Unticked rows are included with their flag, which lets SaveSettings keep their place.
QList<TReportColumn> TBasicReportBaseForm::Columns() const {
  QList<TReportColumn> Result;
  for (int i = 0; i < ItemsCheckListBox->count(); ++i)
    Result.append({ItemsCheckListBox->item(i)->text(), ItemsCheckListBox->item(i)->checkState() == Qt::Checked});
  return Result;
}

// With neither format chosen both panels are hidden.
void TBasicReportBaseForm::TypeChange() {
  TextOptionsPanel->setVisible(TextRadioButton->isChecked());
  HTMLOptionsPanel->setVisible(HTMLRadioButton->isChecked());
}

void TBasicReportBaseForm::ElementCheckHandler() {
  // The first field may be left out only when file names are the sole element. In the database
  // view that also requires libraries and volumes to be unticked; in other views those two are
  // greyed, so their ticks are not looked at.
  const bool FilesAlone =
      FileNamesCheckBox->isChecked() && !FoldersCheckBox->isChecked() &&
      (viewKind_ != kDatabaseExplorer || (!LibrariesCheckBox->isChecked() && !VolumesCheckBox->isChecked()));
  // Greying leaves the tick in place, so it counts again as soon as file names stand alone.
  ExcludeNameCheckBox->setEnabled(FilesAlone);
}

void TBasicReportBaseForm::ChangeColorClick(int Tag) {
  // The tag comes from a widget property, so its range is checked before it is used as an index.
  if (Tag < 0 || Tag >= int(ColorEdits.size())) return;
  // The edit holds the digits without the "#" that QColor needs. On the way back name() gives for
  // example "#ff8000", which is stored as "FF8000".
  QColor Color(QLatin1Char('#') + ColorEdits[std::size_t(Tag)]->HTMLColor());
  if (!ChooseColor || !ChooseColor(Color)) return;
  ColorEdits[std::size_t(Tag)]->SetHTMLColor(Color.name().mid(1).toUpper());
}

// Moves the current row by one place, with By at -1 for up and 1 for down. In a list of three
// rows, row 0 moved up gives -1 and row 2 moved down gives 3, and both are refused.
void TBasicReportBaseForm::MoveSelected(int By) {
  const int Row = ItemsCheckListBox->currentRow();
  const int To = Row + By;
  // Row is tested first because there is no current item to ask when it is negative.
  if (Row < 0 || !ItemsCheckListBox->currentItem()->isSelected() || To < 0 || To >= ItemsCheckListBox->count()) return;
  // takeItem hands over the item and closes the gap, so inserting at To is right in both
  // directions: moving A down in A, B, C leaves B, C and then gives B, A, C. The item keeps its
  // tick, and inserting it gives it back to the list.
  QListWidgetItem* Item = ItemsCheckListBox->takeItem(Row);
  ItemsCheckListBox->insertItem(To, Item);
  // Makes the moved row current again, so repeated clicks carry the same column further.
  ItemsCheckListBox->setCurrentRow(To);
}

void TBasicReportBaseForm::UpKZRSpeedButtonClick() { MoveSelected(-1); }
void TBasicReportBaseForm::DownKZRSpeedButtonClick() { MoveSelected(1); }

void TBasicReportBaseForm::actAllExecute() { SetAllChecked(ItemsCheckListBox, true); }
void TBasicReportBaseForm::actNoneExecute() { SetAllChecked(ItemsCheckListBox, false); }

void TBasicReportBaseForm::Button1Click() {
  const int Mode = GetMode();
  const bool Text = Mode == TKZRBasicReport::mdText;
  QString FileName;
  // Either format can also be laid out as a PDF.
  const QString Pdf = QStringLiteral("|PDF Files (*.pdf)|*.pdf");
  if (!platform::dialogs().SaveFileName(QStringLiteral("Select a filename"), Text ? QStringLiteral("txt") : QStringLiteral("html"),
                                        (Text ? QStringLiteral("Text Files (*.txt)|*.txt")
                                              : QStringLiteral("HTML Files (*.html)|*.html")) + Pdf,
                                        FileName))
    return;
  // The file name decides whether BuildReport prints a PDF, while the mode still decides how the
  // report is laid out.
  CreateReport(FileName, Mode);
}

void TBasicReportBaseForm::PreviewButtonClick() {
  const int Mode = GetMode();
  const QString FileName =
      CacheFolder + QStringLiteral("~brep.%1").arg(Mode == TKZRBasicReport::mdText ? QStringLiteral("txt") : QStringLiteral("html"));
  // Taken once, so the file and the preview shown in the program use the same columns.
  const TChoices Chosen = TakeChoices();
  // Declared outside the block so that it outlives the run: the progress window is gone before the
  // preview opens, and the sheet is then handed over to it.
  std::unique_ptr<TReportSheet> Sheet;
  {
    // One progress window from the click to the preview: it stays up between the stages.
    TReportRun Run(*this);
    if (!BuildReport(Run, Chosen, FileName, Mode, TReportTarget::OwnFile)) return;
    // OpenFile may be unset, and it returns false when it could not open the file; both lead to
    // the built-in preview.
    if (OpenFile && OpenFile(FileName)) return;
    // Without a desktop program for the file the report is shown here, never not at all.
    Sheet = report_->Sheet(Chosen.Columns, Mode, Run.Stage(QStringLiteral("Making the preview")));
    // Either stage may end without a result, and then no preview opens.
    if (!Sheet || !Sheet->Layout(nullptr, Run.Stage(QStringLiteral("Laying out the report")))) return;
  }
  ShowReportPreview(this, FileName, std::move(Sheet));
}

// Builds the report without asking for a name; true means the file was saved, and false covers
// both a stopped run and a failed save.
bool TBasicReportBaseForm::CreateReport(const QString& FileName, int Mode, TReportTarget Target) {
  const TChoices Chosen = TakeChoices();
  TReportRun Run(*this);
  return BuildReport(Run, Chosen, FileName, Mode, Target);
}

TBasicReportBaseForm::TChoices TBasicReportBaseForm::TakeChoices() {
  // The separator and colours are set on the report itself, while the other choices travel in the
  // returned value.
  report_->SetSeparator(TextSeparatorEdit->text());
  report_->SetLibraryColor(ColorEdits[0]->HTMLColor());
  report_->SetVolumeColor(ColorEdits[1]->HTMLColor());
  report_->SetFolderColor(ColorEdits[2]->HTMLColor());
  report_->SetFileColor(ColorEdits[3]->HTMLColor());
  // A box the view does not offer (greyed) counts as not ticked.
  const auto ticked = [](const QCheckBox* Box) { return Box->isChecked() && Box->isEnabled(); };
  // The values are matched to the fields of TChoices by position, so their order must follow its
  // declaration. Folders and Filenames are read without the enabled test because this form does
  // not grey them.
  return {Columns(),
          ticked(LibrariesCheckBox),
          ticked(VolumesCheckBox),
          FoldersCheckBox->isChecked(),
          FileNamesCheckBox->isChecked(),
          ticked(ExcludeNameCheckBox),
          HTMLBorderCheckBox->isChecked(),
          HeaderCheckBox->isChecked()};
}

// Runs the stages in order, and each needs the one before it: the list is read, the rows are
// arranged, then the output is made and saved. A stage that stops returns false without a message;
// a failed save shows its error.
bool TBasicReportBaseForm::BuildReport(TReportRun& Run, const TChoices& Chosen, const QString& FileName, int Mode,
                                       TReportTarget Target) {
  // Without a list the rows are arranged from what the report object already holds.
  if (list_ && !report_->LoadFromContainer(*list_, Run.Stage(QStringLiteral("Reading the list")))) return false;
  if (!report_->BuildRows(Chosen.Libraries, Chosen.Volumes, Chosen.Folders, Chosen.Filenames, Mode, Chosen.Exclude,
                          Chosen.Border, Chosen.Headers, Run.Stage(QStringLiteral("Arranging the rows"))))
    return false;
  QString Error;
  platform::SaveNotes Notes;
  bool Written = false;
  if (IsPdfReportName(FileName)) {
    // Printed from the report's sheet, page by page: laying out a rich-text table of
    // thousands of rows takes half a minute and more.
    const std::unique_ptr<TReportSheet> Sheet =
        report_->Sheet(Chosen.Columns, Mode, Run.Stage(QStringLiteral("Making the pages")));
    if (!Sheet) return false;
    Written = SaveReportPdf(FileName, *Sheet, Run.Stage(QStringLiteral("Printing the report")), &Error, Target, &Notes);
    // Asked before Written is looked at, so that a stopped print ends quietly and does not show an
    // error box.
    if (Run.Stopped()) return false;
  } else {
    QStringList Lines;
    // The same step serves the making of the lines in either format, so writing appears as a
    // single stage.
    const TReportStep Step = Run.Stage(QStringLiteral("Writing the report"));
    if (Mode == TKZRBasicReport::mdText && !report_->WriteText(Lines, Chosen.Columns, Step)) return false;
    if (Mode == TKZRBasicReport::mdHTML && !report_->WriteHTML(Lines, Chosen.Columns, Step)) return false;
    Written = SaveReportLines(FileName, Lines,
                              Mode == TKZRBasicReport::mdHTML ? TReportFormat::HTML : TReportFormat::Text, &Error, Target,
                              &Notes);
  }
  if (Written) {
    // Notes about the saved file are shown as a warning, and the report still counts as written.
    platform::warnSavedFileNotes(FileName, Notes);
    return true;
  }
  platform::dialogs().MessageDlg(Error, platform::MsgType::Error, platform::MsgButton::OK);
  return false;
}
