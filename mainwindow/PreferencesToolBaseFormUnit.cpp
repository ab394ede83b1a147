/*
 * Builds the preferences dialog page by page, fills it from the settings store and writes it back
 * when OK is pressed. The constructor creates the controls and BindSettings ties most of them to
 * getters and setters; LoadSettings then fills the lists, loads the bindings and brings dependent
 * controls into line. OK runs accept, which checks the folders and the cover database before
 * FormCloseOK writes the colours, the bindings and the Oquin page as one batch. Folder shortcuts
 * stand apart: they go to the database as soon as they are changed, so Cancel does not take them
 * back.
 */
#include "mainwindow/PreferencesToolBaseFormUnit.h"

#include <QAction>
#include <QButtonGroup>
#include <QCheckBox>
#include <QColorDialog>
#include <QComboBox>
#include <QCoreApplication>
#include <QEvent>
#include <QFormLayout>
#include <QFrame>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSlider>
#include <QTabWidget>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <QTreeWidget>
#include <QVBoxLayout>

#include "controls/KZRFlatSpinEdit.h"
#include "controls/KZRFolderDialog.h"
#include "controls/KZRHTMLColorEdit.h"
#include "controls/KZRSpeedButton.h"
#include "core/CommandLineSwitch.h"
#include "core/FirstInstance.h"
#include "core/LogClassUnit.h"
#include "core/RegVantor.h"
#include "core/StandardDatabaseDataModuleUnit.h"
#include "core/TagColorValues.h"
#include "core/VocabularyTables.h"
#include "mainwindow/AddEditShortcutToolBaseFormUnit.h"
#include "mainwindow/PreferencesChecks.h"
#include "oquin/PellamPreferencesFormUnit.h"
#include "platform/dialogs.h"
#include "platform/registry.h"

namespace {


// Returns the widget with its own type, so a control can be created, named and assigned in one
// expression.
template <class W>
W* named(W* w, const QString& name) {
  w->setObjectName(name);
  return w;
}

// The box must already have a layout, as one from group() does: box->layout() is null on a bare
// group box.
QCheckBox* addCheck(QGroupBox* box, const QString& name, const QString& caption) {
  auto* check = named(new QCheckBox(caption, box), name);
  box->layout()->addWidget(check);
  return check;
}

// Label and list share a row widget, because the vertical layout of the group would otherwise
// stack them. The label is the list's buddy, so the letter after & in a caption such as "Picture
// &1 type:" moves the focus to the list. The items may be empty; the picture lists start that way
// and LoadSettings fills them.
QComboBox* addList(QGroupBox* box, const QString& name, const QString& caption, const QStringList& items) {
  auto* row = new QWidget(box);
  auto* layout = new QHBoxLayout(row);
  layout->setContentsMargins(0, 0, 0, 0);
  auto* label = new QLabel(caption, row);
  auto* list = named(new QComboBox(row), name);
  list->addItems(items);
  label->setBuddy(list);
  layout->addWidget(label);
  layout->addWidget(list, 1);
  box->layout()->addWidget(row);
  return list;
}

// The id given here is the number the Radio binding stores and looks up, so changing it changes
// what a stored setting means.
QRadioButton* addRadio(QGroupBox* box, QButtonGroup* group, int id, const QString& name, const QString& caption) {
  auto* radio = named(new QRadioButton(caption, box), name);
  group->addButton(radio, id);
  box->layout()->addWidget(radio);
  return radio;
}

QGroupBox* group(QWidget* page, const QString& caption) {
  auto* box = new QGroupBox(caption, page);
  // The layout installs itself on the box and belongs to it. The page must have a layout of its
  // own, which page() and columns() provide.
  new QVBoxLayout(box);
  page->layout()->addWidget(box);
  return box;
}

QWidget* page(QWidget* parent, const QString& name) {
  auto* w = named(new QWidget(parent), name);
  new QVBoxLayout(w);
  return w;
}

// The stretch takes up the spare height, so the groups stay together at the top. The cast is
// unchecked: w needs the QVBoxLayout that page() or columns() gave it. Call this last, since a
// group added afterwards would land below the stretch.
void finishPage(QWidget* w) { static_cast<QVBoxLayout*>(w->layout())->addStretch(1); }

// Two columns side by side on a page whose groups would make it too tall for a small
// screen in one; groups go into either, and each column is finished with the page.
std::pair<QWidget*, QWidget*> columns(QWidget* page) {
  auto* row = new QWidget(page);
  auto* layout = new QHBoxLayout(row);
  layout->setContentsMargins(0, 0, 0, 0);
  std::pair<QWidget*, QWidget*> both;
  // Goes through pointers to the two members of the pair, so both columns are made alike; the
  // equal stretch of 1 lets them share the width.
  for (QWidget** column : {&both.first, &both.second}) {
    *column = new QWidget(row);
    (new QVBoxLayout(*column))->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(*column, 1);
  }
  page->layout()->addWidget(row);
  return both;
}

// Each column gets its own stretch, so the shorter one does not spread its groups to match the
// height of the taller one.
void finishColumns(QWidget* page, const std::pair<QWidget*, QWidget*>& both) {
  finishPage(both.first);
  finishPage(both.second);
  finishPage(page);
}

// Index bindings store positions in the three action lists, so inserting or reordering an entry
// changes the meaning of stored settings. The lists do not share their numbering: "Synchronize
// Tags" is 3 here but 2 in the other two, and "Dynamic Tag Editor" is 5 here and in kDBEActions
// but 4 in kPLMActions.
const QStringList kMP3EActions = {"Play", "Edit with Advanced Tag Editor", "Rename with Rename Wizard",
                                  "Synchronize Tags", "Remove Tags", "Dynamic Tag Editor", "Enqueue To External Player"};
const QStringList kDBEActions = {"Play", "Edit with Advanced Tag Editor", "Synchronize Tags", "Remove Tags",
                                 "Edit Database Contents", "Dynamic Tag Editor", "Enqueue To External Player"};
const QStringList kPLMActions = {"Play", "Edit with Advanced Tag Editor", "Synchronize Tags", "Remove Tags",
                                 "Dynamic Tag Editor", "Enqueue To External Player"};
// Stored by text, not by position. Reordering leaves the stored setting valid, but after renaming
// an entry a stored old name matches nothing and the list shows no selection.
const QStringList kActiveFields = {"Album", "Artist", "Band/Orchestra", "Conductor", "Genre",
                                   "Path",  "Remix",  "Subtitle",       "Title"};

}  // namespace

TPreferencesToolBaseForm::TPreferencesToolBaseForm(QWidget* AOwner) : TToolBaseForm(AOwner) {
  // Holds back the settings writes made while the form opens, such as defaults filled in for
  // missing values, so that they go out together. LoadSettings ends the batch when it finishes.
  openingWrites_ = std::make_unique<platform::RegistryBatch>();
  // Ends the batch at the next turn of the event loop in case LoadSettings has not run by then.
  // The timer is tied to the form, so it does not fire if the form is destroyed first.
  QTimer::singleShot(0, this, &TPreferencesToolBaseForm::EndOpeningWrites);
  setObjectName(QStringLiteral("PreferencesToolBaseForm"));
  setWindowTitle(QStringLiteral("General Settings"));
  ToolNameLabel->setText(QStringLiteral("Configure Vantor2"));

  PageControl1 = named(new QTabWidget(this), QStringLiteral("PageControl1"));
  PageControl1->setUsesScrollButtons(false);  // every page name in sight
  // The tab order matters beyond looks: FoldersUsable shows the Paths page by its position, 1, so
  // it must remain the second tab added.
  PageControl1->addTab(BuildGeneralPage(), QStringLiteral("General"));
  PageControl1->addTab(BuildPathsPage(), QStringLiteral("Paths"));
  PageControl1->addTab(BuildVisualPage(), QStringLiteral("Visual"));
  PageControl1->addTab(BuildViewsPage(), QStringLiteral("Views"));
  PageControl1->addTab(BuildToolsPage(), QStringLiteral("Tools"));
  PageControl1->addTab(BuildShortcutsPage(), QStringLiteral("Folder Shortcuts"));
  OquinTabSheet = page(PageControl1, QStringLiteral("OquinTabSheet"));
  // The renderer's own form, borderless inside the page, without its dialog-only parts.
  OquinPreferencesForm = new TPellamPreferencesForm(OquinTabSheet);
  // A widget with a window flag stays a window of its own even when it has a parent. Qt::Widget
  // makes it an ordinary child that the page's layout can place.
  OquinPreferencesForm->setWindowFlags(Qt::Widget);
  OquinPreferencesForm->PrepareEmbedded();
  OquinTabSheet->layout()->addWidget(OquinPreferencesForm);
  finishPage(OquinTabSheet);
  PageControl1->addTab(OquinTabSheet, QStringLiteral("Oquin"));
  PageControl1->addTab(BuildAdvancedPage(), QStringLiteral("Advanced"));
  PageControl1->addTab(BuildInternetPage(), QStringLiteral("Internet"));
  AddToolContent(PageControl1);

  OKButton = AddBottomButton(QStringLiteral("OKButton"), QStringLiteral("OK"));
  OKButton->setDefault(true);
  Button2 = AddBottomButton(QStringLiteral("Button2"), QStringLiteral("Cancel"));
  connect(OKButton, &QPushButton::clicked, this, &TPreferencesToolBaseForm::accept);
  connect(Button2, &QPushButton::clicked, this, &QDialog::reject);

  // A replaceable function, so a colour can be chosen without showing the dialog. QColorDialog
  // returns an invalid colour when it is cancelled; that becomes nullopt, and ChangeColorClick
  // then changes nothing.
  ChooseColor = [this](const QColor& initial) -> std::optional<QColor> {
    const QColor c = QColorDialog::getColor(initial, this);
    return c.isValid() ? std::optional<QColor>(c) : std::nullopt;
  };
  // Must come after the pages are built, because the bindings copy the control pointers as they
  // are at this moment.
  BindSettings();
  // Done last, when the form is complete; the destructor takes the registration back.
  TFirstInstance<TPreferencesToolBaseForm>::Register(this);
}

TPreferencesToolBaseForm::~TPreferencesToolBaseForm() {
  TFirstInstance<TPreferencesToolBaseForm>::Unregister(this);
}

TPreferencesToolBaseForm* TPreferencesToolBaseForm::Instance() { return TFirstInstance<TPreferencesToolBaseForm>::Get(); }

// Both the standard module and its settings object must exist whenever this is called, since
// neither pointer is checked.
TRegVantor& TPreferencesToolBaseForm::Store() const { return *StandardModule()->RegVantor; }

// ---- Pages

QWidget* TPreferencesToolBaseForm::BuildGeneralPage() {
  QWidget* w = page(PageControl1, QStringLiteral("GeneralTabSheet"));
  QGroupBox* box = group(w, QStringLiteral("Playlist Export Format"));
  PlaylistExportFormatEdit = named(new QLineEdit(box), QStringLiteral("PlaylistExportFormatEdit"));
  box->layout()->addWidget(PlaylistExportFormatEdit);
  for (const char* help : {"The following field names can be used:", "Artist, Album, Title, Subtitle, Remix, Track and Bitrate.",
                           "Use ; to separate fields."})
    box->layout()->addWidget(new QLabel(QString::fromLatin1(help), box));
  QGroupBox* tags = group(w, QStringLiteral("Tags"));
  SaveInCompatibleModeCheckBox = addCheck(tags, QStringLiteral("SaveInCompatibleModeCheckBox"),
                                          QStringLiteral("&Save tags in compatible mode (ID3 v2.3)"));
  TrueID323CheckBox = addCheck(tags, QStringLiteral("TrueID323CheckBox"),
                               QStringLiteral("Exclude ID3 v2.4-only fields (for players that read only v2.3)"));
  ROOverrideCheckBox = addCheck(tags, QStringLiteral("ROOverrideCheckBox"), QStringLiteral("&Override read-only attributes"));
  AutoTotalTrackCheckBox = addCheck(tags, QStringLiteral("AutoTotalTrackCheckBox"), QStringLiteral("Auto set total track"));
  // Just the enabled state of TrueID323CheckBox follows this box. Its check mark is kept while it
  // is disabled, and the binding still stores it.
  connect(SaveInCompatibleModeCheckBox, &QCheckBox::toggled, this,
          &TPreferencesToolBaseForm::SaveInCompatibleModeCheckBoxClick);
  finishPage(w);
  return w;
}

// Adds one folder setting as two grid rows, the caption above and the edit with its browse button
// below, and enters the edit in folderEdits_ so that FoldersUsable checks it on OK.
QLineEdit* TPreferencesToolBaseForm::AddFolderRow(QGroupBox* Box, const QString& EditName, const QString& Caption,
                                                  const QString& ButtonName) {
  // The cast is unchecked: Box must have been given a QGridLayout, unlike the boxes from group(),
  // which have a vertical one.
  auto* grid = static_cast<QGridLayout*>(Box->layout());
  // An empty grid already counts one row, so row 0 stays empty: the first folder takes rows 1 and
  // 2, the second rows 3 and 4.
  const int row = grid->rowCount();
  auto* label = new QLabel(Caption, Box);
  auto* edit = named(new QLineEdit(Box), EditName);
  auto* button = named(new TKZRSpeedButton(Box), ButtonName);
  button->SetCaption(QStringLiteral("..."));
  button->setFixedSize(22, 22);
  label->setBuddy(edit);
  grid->addWidget(label, row, 0, 1, 2);
  grid->addWidget(edit, row + 1, 0);
  grid->addWidget(button, row + 1, 1);
  // The lambda copies the edit pointer, so each button keeps to its own edit. A cancelled dialog
  // leaves the text alone; a chosen folder goes through AddTrailingBackslash first. Nothing is
  // stored until OK.
  connect(button, &TKZRSpeedButton::OnClick, this, [this, edit] {
    TKZRFolderDialog dialog(this);
    dialog.SetNewFolderVisible(true);
    dialog.SetFlags(dialog.Flags() | TKZRFolderDialog::ShowPath);
    dialog.SetFolder(edit->text());
    if (dialog.Execute()) edit->setText(TRegVantor::AddTrailingBackslash(dialog.Folder()));
  });
  // The caption is kept with the edit because the warning in FoldersUsable names the folder by it.
  folderEdits_.append({edit, Caption});
  return edit;
}

QWidget* TPreferencesToolBaseForm::BuildPathsPage() {
  QWidget* w = page(PageControl1, QStringLiteral("PathsTabSheet"));
  auto* box = new QGroupBox(QStringLiteral("Application Paths"), w);
  // Made by hand instead of with group(), since AddFolderRow needs a grid layout.
  new QGridLayout(box);
  w->layout()->addWidget(box);
  TempPathLabeledEdit = AddFolderRow(box, QStringLiteral("TempPathLabeledEdit"), QStringLiteral("Temporary Files"),
                                     QStringLiteral("KZRSpeedButton1"));
  RecyclePathLabeledEdit = AddFolderRow(box, QStringLiteral("RecyclePathLabeledEdit"), QStringLiteral("Recycle Bin"),
                                        QStringLiteral("KZRSpeedButton2"));
  DTEPathLabeledEdit = AddFolderRow(box, QStringLiteral("DTEPathLabeledEdit"),
                                    QStringLiteral("Dynamic Tag Editor Templates"), QStringLiteral("KZRSpeedButton3"));
  RENWPathLabeledEdit = AddFolderRow(box, QStringLiteral("RENWPathLabeledEdit"), QStringLiteral("Rename Wizard Templates"),
                                     QStringLiteral("KZRSpeedButton4"));
  DBQPathLabeledEdit = AddFolderRow(box, QStringLiteral("DBQPathLabeledEdit"), QStringLiteral("Database Queries"),
                                    QStringLiteral("KZRSpeedButton6"));
  DLPicturedLabeledEdit = AddFolderRow(box, QStringLiteral("DLPicturedLabeledEdit"), QStringLiteral("Downloaded Pictures"),
                                       QStringLiteral("KZRSpeedButton7"));
  FN2TLabeledEdit = AddFolderRow(box, QStringLiteral("FN2TLabeledEdit"), QStringLiteral("Filename To Tag Templates"),
                                 QStringLiteral("KZRSpeedButton8"));
  finishPage(w);
  return w;
}

QWidget* TPreferencesToolBaseForm::BuildVisualPage() {
  QWidget* w = page(PageControl1, QStringLiteral("VisualTabSheet"));
  const auto [left, right] = columns(w);
  auto* colors = new QGroupBox(QStringLiteral("Grid Colors"), left);
  auto* grid = new QGridLayout(colors);
  left->layout()->addWidget(colors);
  // Makes one row for each colour pair: a clickable panel showing the colour, an edit for its
  // value and a label.
  for (const TPreferenceColor& c : PreferenceColors()) {
    const int row = grid->rowCount();
    auto* panel = named(new QFrame(colors), QStringLiteral("PNL_") + c.Suffix);
    panel->setFrameShape(QFrame::Box);
    panel->setFixedSize(40, 18);
    // The panel and its edit carry the same Tag; ChangeColorClick uses it to find the edit that
    // belongs to a clicked panel.
    panel->setProperty("Tag", c.Tag);
    panel->setCursor(Qt::PointingHandCursor);
    // A QFrame has no click signal, so the form watches the panel's mouse events in eventFilter.
    panel->installEventFilter(this);
    auto* edit = named(new TKZRHTMLColorEdit(colors), QStringLiteral("ced_") + c.Suffix);
    edit->setProperty("Tag", c.Tag);
    edit->setFixedWidth(60);
    edit->SetColorPanel(panel);
    grid->addWidget(panel, row, 0);
    grid->addWidget(edit, row, 1);
    grid->addWidget(new QLabel(c.Label, colors), row, 2);
    // Both lists grow in the order of PreferenceColors(). LoadColors and SaveColors pair
    // ColorEdits[i] with entry i, so a pair must not be skipped or moved here.
    ColorPanels << panel;
    ColorEdits << edit;
  }
  grid->setColumnStretch(2, 1);

  QGroupBox* show = group(right, QStringLiteral("Show Vantor2 In"));
  SystrayGroup = new QButtonGroup(this);
  TaskbarRadioButton = addRadio(show, SystrayGroup, 0, QStringLiteral("TaskbarRadioButton"), QStringLiteral("Taskbar only"));
  SystemTrayRadioButton =
      addRadio(show, SystrayGroup, 1, QStringLiteral("SystemTrayRadioButton"), QStringLiteral("System tray only"));
  TaskbarAndSystemTrayRadioButton = addRadio(show, SystrayGroup, 2, QStringLiteral("TaskbarAndSystemTrayRadioButton"),
                                             QStringLiteral("Taskbar and system tray"));
  // Called after the three buttons are in the group, because it changes just the buttons it finds.
  // A stored mode outside 0 to 2 then shows no choice, and OK leaves it as it was.
  MakeOptionalRadioGroup(SystrayGroup);

  QGroupBox* visual = group(right, QStringLiteral("Visual Settings"));
  DisplayItalicCheckBox =
      addCheck(visual, QStringLiteral("DisplayItalicCheckBox"), QStringLiteral("Display unavailable files in italic"));
  DisplayUnderlinedCheckBox = addCheck(visual, QStringLiteral("DisplayUnderlinedCheckBox"),
                                       QStringLiteral("Display cached files underlined (Playlist Manager)"));
  QGroupBox* summary = group(right, QStringLiteral("Summary"));
  // Left empty here. LoadSettings adds the picture format names before the bindings select an
  // entry.
  Picture1ComboBox = addList(summary, QStringLiteral("Picture1ComboBox"), QStringLiteral("Picture &1 type:"), {});
  Picture2ComboBox = addList(summary, QStringLiteral("Picture2ComboBox"), QStringLiteral("Picture &2 type:"), {});
  finishColumns(w, {left, right});
  return w;
}

QWidget* TPreferencesToolBaseForm::BuildViewsPage() {
  QWidget* w = page(PageControl1, QStringLiteral("ViewsTabSheet"));
  // Groups stand in a column in the order they are created, so the order of the group() calls
  // below sets the layout: Database Explorer fills the right column, the others share the left.
  const auto [left, right] = columns(w);
  QGroupBox* mp3e = group(left, QStringLiteral("Audio Explorer"));
  MP3EActionComboBox = addList(mp3e, QStringLiteral("MP3EActionComboBox"), QStringLiteral("Double Click Action:"), kMP3EActions);
  RecurseDirsCheckBox = addCheck(mp3e, QStringLiteral("RecurseDirsCheckBox"), QStringLiteral("Always recurse sub-directories"));
  MP3EGridCheckBox = addCheck(mp3e, QStringLiteral("MP3EGridCheckBox"), QStringLiteral("Show grid"));

  QGroupBox* dbe = group(right, QStringLiteral("Database Explorer"));
  DBEActionComboBox = addList(dbe, QStringLiteral("DBEActionComboBox"), QStringLiteral("Double Click Action:"), kDBEActions);
  DBRatingCheckBox =
      addCheck(dbe, QStringLiteral("DBRatingCheckBox"), QStringLiteral("&Update tags when rating database items"));
  DeleteDBEOnSyncCheckBox =
      addCheck(dbe, QStringLiteral("DeleteDBEOnSyncCheckBox"), QStringLiteral("Delete unavailable files on synchronize"));
  ReadAliasInfoCheckBox = addCheck(dbe, QStringLiteral("ReadAliasInfoCheckBox"), QStringLiteral("Always recurse Volumes"));
  DBEGridCheckBox = addCheck(dbe, QStringLiteral("DBEGridCheckBox"), QStringLiteral("Show grid"));
  CompressDBCheckBox = addCheck(dbe, QStringLiteral("CompressDBCheckBox"), QStringLiteral("Compress database on exit"));
  // Bound by text, unlike the action lists on this page, so the stored value is a name such as
  // "Genre" and not its position, 4.
  ActiveFieldComboBox = addList(dbe, QStringLiteral("ActiveFieldComboBox"),
                                QStringLiteral("Active field in Library/Volume view:"), kActiveFields);
  AlbumViewCacheCheckBox =
      addCheck(dbe, QStringLiteral("AlbumViewCacheCheckBox"), QStringLiteral("Cache Album View Items In Background"));
  AlbumViewSummaryCheckBox =
      addCheck(dbe, QStringLiteral("AlbumViewSummaryCheckBox"), QStringLiteral("Calculate summary in Album View"));

  QGroupBox* plm = group(left, QStringLiteral("Playlist Manager"));
  PLMActionComboBox = addList(plm, QStringLiteral("PLMActionComboBox"), QStringLiteral("Double Click Action:"), kPLMActions);
  PLMReadtagsCheckBox = addCheck(plm, QStringLiteral("PLMReadtagsCheckBox"), QStringLiteral("Always read tags"));
  PLMGridCheckBox = addCheck(plm, QStringLiteral("PLMGridCheckBox"), QStringLiteral("Show grid"));

  QGroupBox* all = group(left, QStringLiteral("All Views"));
  AlwaysSelectCheckBox =
      addCheck(all, QStringLiteral("AlwaysSelectCheckBox"), QStringLiteral("Select all, if no files are selected"));
  AutoTasksCheckBox =
      addCheck(all, QStringLiteral("AutoTasksCheckBox"), QStringLiteral("Automatically show tasks when switching View"));
  ShowTreeLinesCheckBox = addCheck(all, QStringLiteral("ShowTreeLinesCheckBox"), QStringLiteral("Show Tree Lines"));
  finishColumns(w, {left, right});
  return w;
}

QWidget* TPreferencesToolBaseForm::BuildToolsPage() {
  QWidget* w = page(PageControl1, QStringLiteral("ToolsTabSheet"));
  QGroupBox* dte = group(w, QStringLiteral("Dynamic Tag Editor"));
  DTEPicFmt1ComboBox = addList(dte, QStringLiteral("DTEPicFmt1ComboBox"), QStringLiteral("Picture &1 type:"), {});
  DTEPicFmt2ComboBox = addList(dte, QStringLiteral("DTEPicFmt2ComboBox"), QStringLiteral("Picture &2 type:"), {});
  DTEPicFmt3ComboBox = addList(dte, QStringLiteral("DTEPicFmt3ComboBox"), QStringLiteral("Picture &3 type:"), {});
  // The three lists are independent and accept the same type twice, so the user is warned by this
  // note instead of being stopped.
  auto* note = new QLabel(QStringLiteral("You can not use the same field more than once. If you select a field more than "
                                         "once, only one of the pictures will be saved correctly in the Dynamic Tag Editor."),
                          dte);
  note->setWordWrap(true);
  dte->layout()->addWidget(note);
  finishPage(w);
  return w;
}

QWidget* TPreferencesToolBaseForm::BuildShortcutsPage() {
  QWidget* w = page(PageControl1, QStringLiteral("ShortcutsTabSheet"));
  ShortcutsListView = named(new QTreeWidget(w), QStringLiteral("ShortcutsListView"));
  ShortcutsListView->setHeaderLabels({QStringLiteral("Name"), QStringLiteral("Path")});
  ShortcutsListView->setRootIsDecorated(false);
  ShortcutsListView->header()->resizeSection(0, 150);
  w->layout()->addWidget(ShortcutsListView);
  auto* buttons = new QHBoxLayout;
  // Makes an action together with the text button that shows it. The button takes its caption and
  // enabled state from the action, so disabling actEditSC or actDelSC greys out its button too.
  // The reference captures are fine because the lambda is used just within this method.
  auto action = [&](const QString& name, const QString& caption, void (TPreferencesToolBaseForm::*slot)()) {
    auto* a = named(new QAction(caption, this), name);
    connect(a, &QAction::triggered, this, slot);
    auto* b = new QToolButton(w);
    b->setDefaultAction(a);
    b->setToolButtonStyle(Qt::ToolButtonTextOnly);
    buttons->addWidget(b);
    return a;
  };
  actAddSC = action(QStringLiteral("actAddSC"), QStringLiteral("Add a new shortcut"), &TPreferencesToolBaseForm::actAddSCExecute);
  actEditSC = action(QStringLiteral("actEditSC"), QStringLiteral("Edit shortcut"), &TPreferencesToolBaseForm::actEditSCExecute);
  actDelSC = action(QStringLiteral("actDelSC"), QStringLiteral("Delete shortcut"), &TPreferencesToolBaseForm::actDelSCExecute);
  buttons->addStretch(1);
  static_cast<QVBoxLayout*>(w->layout())->addLayout(buttons);
  connect(ShortcutsListView, &QTreeWidget::itemSelectionChanged, this,
          &TPreferencesToolBaseForm::ShortcutsListViewSelectItem);
  // Nothing is selected yet, so this starts with Edit and Delete disabled. It must follow the
  // creation of both actions, which it uses without a check.
  ShortcutsListViewSelectItem();
  return w;
}

QWidget* TPreferencesToolBaseForm::BuildAdvancedPage() {
  QWidget* w = page(PageControl1, QStringLiteral("AdvancedTabSheet"));
  auto* advanced = new QGroupBox(QStringLiteral("Advanced Settings"), w);
  auto* form = new QFormLayout(advanced);
  w->layout()->addWidget(advanced);
  auto* padding = new QWidget(advanced);
  auto* paddingRow = new QHBoxLayout(padding);
  paddingRow->setContentsMargins(0, 0, 0, 0);
  TagPaddingTrackBar = named(new QSlider(Qt::Horizontal, padding), QStringLiteral("TagPaddingTrackBar"));
  // Moves the slider from 0 to its minimum, 512, before valueChanged is connected, so the label
  // stays empty until LoadSettings fills it.
  TagPaddingTrackBar->setRange(512, 65536);
  TagPaddingTrackBar->setPageStep(512);
  TagPaddingTrackBar->setTickInterval(2048);
  TagPaddingTrackBar->setTickPosition(QSlider::TicksBelow);
  lblTagPadding = named(new QLabel(padding), QStringLiteral("lblTagPadding"));
  paddingRow->addWidget(TagPaddingTrackBar, 1);
  paddingRow->addWidget(lblTagPadding);
  form->addRow(QStringLiteral("&Tag padding:"), padding);
  connect(TagPaddingTrackBar, &QSlider::valueChanged, this, &TPreferencesToolBaseForm::TagPaddingTrackBarChange);
  AudioCDComboBoxEx = named(new QComboBox(advanced), QStringLiteral("AudioCDComboBoxEx"));
  // The drives found at start are offered; any other device or a CD image can be typed in.
  AudioCDComboBoxEx->setEditable(true);
  // Typed text is not added to the list of drives; the Text binding reads it from the edit field.
  AudioCDComboBoxEx->setInsertPolicy(QComboBox::NoInsert);
  form->addRow(QStringLiteral("&Audio-CD drive:"), AudioCDComboBoxEx);

  auto* proxy = new QGroupBox(QStringLiteral("Proxy Server Settings"), w);
  auto* proxyForm = new QFormLayout(proxy);
  w->layout()->addWidget(proxy);
  ProxyActiveCheckBox = named(new QCheckBox(QStringLiteral("Use Proxy Server"), proxy), QStringLiteral("ProxyActiveCheckBox"));
  proxyForm->addRow(ProxyActiveCheckBox);
  ProxyEdit = named(new QLineEdit(proxy), QStringLiteral("ProxyEdit"));
  proxyForm->addRow(QStringLiteral("Addr&ess:"), ProxyEdit);
  ProxyPortSpinEdit = named(new TKZRFlatSpinEdit(proxy), QStringLiteral("ProxyPortSpinEdit"));
  // Covers the whole 16-bit range of port numbers.
  ProxyPortSpinEdit->SetMinValue(0);
  ProxyPortSpinEdit->SetMaxValue(65535);
  proxyForm->addRow(QStringLiteral("&Port:"), ProxyPortSpinEdit);
  ProxyUserNameEdit = named(new QLineEdit(proxy), QStringLiteral("ProxyUserNameEdit"));
  proxyForm->addRow(QStringLiteral("Username:"), ProxyUserNameEdit);
  ProxyPasswordEdit = named(new QLineEdit(proxy), QStringLiteral("ProxyPasswordEdit"));
  ProxyPasswordEdit->setEchoMode(QLineEdit::Password);
  proxyForm->addRow(QStringLiteral("Password:"), ProxyPasswordEdit);
  connect(ProxyActiveCheckBox, &QCheckBox::toggled, this, &TPreferencesToolBaseForm::ProxyActiveCheckBoxClick);

  QGroupBox* cache = group(w, QStringLiteral("Playlist Manager Should Read Tags"));
  // This group stays exclusive, unlike SystrayGroup, so one button is checked at all times.
  CacheModeGroup = new QButtonGroup(this);
  PLM_CacheInBackgroundRadioButton = addRadio(cache, CacheModeGroup, 0, QStringLiteral("PLM_CacheInBackgroundRadioButton"),
                                              QStringLiteral("In background"));
  PLM_CacheWhenPlayedRadioButton = addRadio(cache, CacheModeGroup, 1, QStringLiteral("PLM_CacheWhenPlayedRadioButton"),
                                            QStringLiteral("When played"));
  PLM_AlwaysCacheRadioButton =
      addRadio(cache, CacheModeGroup, 2, QStringLiteral("PLM_AlwaysCacheRadioButton"), QStringLiteral("Always"));
  // The choice shown when the stored mode matches no button. With a stored 7, loading leaves this
  // button checked and OK then stores 0.
  PLM_CacheInBackgroundRadioButton->setChecked(true);
  finishPage(w);
  // The toggled signal has not fired yet, so the proxy fields are disabled here to match the
  // unchecked box.
  ProxyActiveCheckBoxClick();
  return w;
}

// The addresses the look-ups ask, under the value names their messages tell the user to
// set, and the cover database file the cover search reads.
QWidget* TPreferencesToolBaseForm::BuildInternetPage() {
  QWidget* w = page(PageControl1, QStringLiteral("InternetTabSheet"));
  auto* sites = new QGroupBox(QStringLiteral("Look-up Sites"), w);
  auto* form = new QFormLayout(sites);
  w->layout()->addWidget(sites);
  // The example is placeholder text: it shows the expected form while the edit is empty, but
  // text() does not return it, so it is not stored as a setting.
  const auto site = [&](const QString& name, const QString& caption, const QString& example) {
    auto* edit = named(new QLineEdit(sites), name);
    edit->setPlaceholderText(example);
    form->addRow(caption, edit);
    return edit;
  };
  const QString host = QStringLiteral("http://host");
  CoverSiteEdit = site(QStringLiteral("CoverSiteEdit"), QStringLiteral("Cover Site:"), host);
  LyricsSiteEdit = site(QStringLiteral("LyricsSiteEdit"), QStringLiteral("Lyrics Site:"), host);
  LyricsAdHostEdit = site(QStringLiteral("LyricsAdHostEdit"), QStringLiteral("Lyrics Ad Host:"), QStringLiteral("host"));
  BiographySearchSiteEdit =
      site(QStringLiteral("BiographySearchSiteEdit"), QStringLiteral("Biography Search Site:"), host);
  BiographySiteEdit = site(QStringLiteral("BiographySiteEdit"), QStringLiteral("Biography Site:"), host);
  CDDBServerEdit =
      site(QStringLiteral("CDDBServerEdit"), QStringLiteral("&CDDB Server:"), QStringLiteral("http://host/~cddb/cddb.cgi"));
  CDDBSubmitEdit = site(QStringLiteral("CDDBSubmitEdit"), QStringLiteral("CDDB Submit Address:"),
                        QStringLiteral("http://host/~cddb/submit.cgi"));
  CDDBEmailEdit = site(QStringLiteral("CDDBEmailEdit"), QStringLiteral("CDDB Email:"), QStringLiteral("name@host"));

  auto* covers = new QGroupBox(QStringLiteral("Cover Search"), w);
  auto* grid = new QGridLayout(covers);
  w->layout()->addWidget(covers);
  auto* label = new QLabel(QStringLiteral("Cover Database"), covers);
  CoverDBLabeledEdit = named(new QLineEdit(covers), QStringLiteral("CoverDBLabeledEdit"));
  auto* browse = named(new TKZRSpeedButton(covers), QStringLiteral("KZRSpeedButton9"));
  browse->SetCaption(QStringLiteral("..."));
  browse->setFixedSize(22, 22);
  label->setBuddy(CoverDBLabeledEdit);
  grid->addWidget(label, 0, 0, 1, 2);
  grid->addWidget(CoverDBLabeledEdit, 1, 0);
  grid->addWidget(browse, 1, 1);
  // The current text goes in as the starting file name and the choice comes back in the same
  // variable. The edit changes just when the dialog reports success, and CoverDatabaseUsable
  // checks the file on OK.
  connect(browse, &TKZRSpeedButton::OnClick, this, [this] {
    QString file = CoverDBLabeledEdit->text();
    if (platform::dialogs().OpenFileName(QStringLiteral("Cover Database"),
                                         QStringLiteral("Text files (*.txt);;All files (*)"), file))
      CoverDBLabeledEdit->setText(file);
  });
  finishPage(w);
  return w;
}

// ---- Settings

void TPreferencesToolBaseForm::BindSettings() {
  // Each call ties one control to a getter and setter pair. Controls are loaded and saved in this
  // order, and disabled ones are included, so the proxy address survives while the proxy is
  // switched off. The colours and the Oquin page are not bound here; LoadColors, SaveColors and
  // the embedded form deal with them.
  auto& b = bindings_;
  using R = TRegVantor;
  b.Edit(PlaylistExportFormatEdit, &R::GetPlaylistExportInfoFormat, &R::SetPlaylistExportInfoFormat);
  b.Check(SaveInCompatibleModeCheckBox, &R::GetCompatibleMode, &R::SetCompatibleMode);
  b.Check(TrueID323CheckBox, &R::GetTrueID3v23, &R::SetTrueID3v23);
  b.Check(ROOverrideCheckBox, &R::GetCacheOverrideReadonly, &R::SetCacheOverrideReadonly);
  b.Check(AutoTotalTrackCheckBox, &R::GetAutoTotalTrack, &R::SetAutoTotalTrack);
  b.Edit(TempPathLabeledEdit, &R::GetTemporaryPath, &R::SetTemporaryPath);
  b.Edit(RecyclePathLabeledEdit, &R::GetRecycleBinPath, &R::SetRecycleBinPath);
  b.Edit(DTEPathLabeledEdit, &R::GetDTEPath, &R::SetDTEPath);
  b.Edit(RENWPathLabeledEdit, &R::GetRENWPath, &R::SetRENWPath);
  b.Edit(DBQPathLabeledEdit, &R::GetDBQPath, &R::SetDBQPath);
  b.Edit(DLPicturedLabeledEdit, &R::GetDLPicsPath, &R::SetDLPicsPath);
  b.Edit(FN2TLabeledEdit, &R::GetFN2TTemplatePath, &R::SetFN2TTemplatePath);
  // Stores the button id: 0 taskbar, 1 system tray, 2 both.
  b.Radio(SystrayGroup, &R::GetSystrayMode, &R::SetSystrayMode);
  b.Check(DisplayItalicCheckBox, &R::GetItalicize, &R::SetItalicize);
  b.Check(DisplayUnderlinedCheckBox, &R::GetUnderline, &R::SetUnderline);
  // The position in the picture format names is stored, so this setting depends on the order in
  // which TPictureFormats() returns them.
  b.Index(Picture1ComboBox, &R::GetPicType1, &R::SetPicType1);
  b.Index(Picture2ComboBox, &R::GetPicType2, &R::SetPicType2);
  b.Index(MP3EActionComboBox, &R::GetMP3EAction, &R::SetMP3EAction);
  b.Check(RecurseDirsCheckBox, &R::GetMP3ERecurseSubDirs, &R::SetMP3ERecurseSubDirs);
  b.Check(MP3EGridCheckBox, &R::GetMP3EGrid, &R::SetMP3EGrid);
  b.Index(DBEActionComboBox, &R::GetDBEAction, &R::SetDBEAction);
  b.Check(DBRatingCheckBox, &R::GetUpdateTagsDBRating, &R::SetUpdateTagsDBRating);
  b.Check(DeleteDBEOnSyncCheckBox, &R::GetDBEDeleteOnSync, &R::SetDBEDeleteOnSync);
  b.Check(ReadAliasInfoCheckBox, &R::GetReadAliasInfo, &R::SetReadAliasInfo);
  b.Check(DBEGridCheckBox, &R::GetDBEGrid, &R::SetDBEGrid);
  b.Check(CompressDBCheckBox, &R::GetDBECompressDatabase, &R::SetDBECompressDatabase);
  b.Text(ActiveFieldComboBox, &R::GetDBEActiveField, &R::SetDBEActiveField);
  b.Check(AlbumViewCacheCheckBox, &R::GetDBECacheAlbumView, &R::SetDBECacheAlbumView);
  b.Check(AlbumViewSummaryCheckBox, &R::GetDBEAlbumViewSummary, &R::SetDBEAlbumViewSummary);
  b.Index(PLMActionComboBox, &R::GetPlaylistManagerAction, &R::SetPlaylistManagerAction);
  b.Check(PLMReadtagsCheckBox, &R::GetAlwaysReadTags, &R::SetAlwaysReadTags);
  b.Check(PLMGridCheckBox, &R::GetPlaylistManagerGrid, &R::SetPlaylistManagerGrid);
  b.Check(AlwaysSelectCheckBox, &R::GetAutoSelectItems, &R::SetAutoSelectItems);
  b.Check(AutoTasksCheckBox, &R::GetAutoShowTasks, &R::SetAutoShowTasks);
  b.Check(ShowTreeLinesCheckBox, &R::GetShowTreeLines, &R::SetShowTreeLines);
  b.Index(DTEPicFmt1ComboBox, &R::GetDynamicWizardPic1Type, &R::SetDynamicWizardPic1Type);
  b.Index(DTEPicFmt2ComboBox, &R::GetDynamicWizardPic2Type, &R::SetDynamicWizardPic2Type);
  b.Index(DTEPicFmt3ComboBox, &R::GetDynamicWizardPic3Type, &R::SetDynamicWizardPic3Type);
  // The slider limits what it is given: a stored 100 shows as 512, and OK then stores 512.
  b.Slider(TagPaddingTrackBar, &R::GetCachePadSize, &R::SetCachePadSize);
  // The list is editable, so a drive that was not found at start is still shown and stored as
  // typed, with surrounding spaces removed.
  b.Text(AudioCDComboBoxEx, &R::GetCDAudioDrive, &R::SetCDAudioDrive);
  b.Check(ProxyActiveCheckBox, &R::GetUseProxy, &R::SetUseProxy);
  b.Edit(ProxyEdit, &R::GetProxyAddress, &R::SetProxyAddress);
  b.Spin(ProxyPortSpinEdit, &R::GetProxyPort, &R::SetProxyPort);
  b.Edit(ProxyUserNameEdit, &R::GetProxyUser, &R::SetProxyUser);
  b.Edit(ProxyPasswordEdit, &R::GetProxyPassword, &R::SetProxyPassword);
  b.Edit(CoverSiteEdit, &R::GetCoverSite, &R::SetCoverSite);
  b.Edit(LyricsSiteEdit, &R::GetLyricsSite, &R::SetLyricsSite);
  b.Edit(LyricsAdHostEdit, &R::GetLyricsAdHost, &R::SetLyricsAdHost);
  b.Edit(BiographySearchSiteEdit, &R::GetBiographySearchSite, &R::SetBiographySearchSite);
  b.Edit(BiographySiteEdit, &R::GetBiographySite, &R::SetBiographySite);
  b.Edit(CDDBServerEdit, &R::GetCDDBServer, &R::SetCDDBServer);
  b.Edit(CDDBSubmitEdit, &R::GetCDDBSubmitAddress, &R::SetCDDBSubmitAddress);
  b.Edit(CDDBEmailEdit, &R::GetCDDBEmail, &R::SetCDDBEmail);
  b.Edit(CoverDBLabeledEdit, &R::GetCoverDBPath, &R::SetCoverDBPath);
  b.Radio(CacheModeGroup, &R::GetPlaylistManagerCacheMode, &R::SetPlaylistManagerCacheMode);
}

void TPreferencesToolBaseForm::LoadSettings() {
  // Ends the opening batch on the way out, also when a step throws. It is declared first, so its
  // destructor runs last, after those of settingsWrites and log.
  struct EndWrites {
    TPreferencesToolBaseForm* form;
    ~EndWrites() { form->EndOpeningWrites(); }
  } endWrites{this};
  // Without the writes of the opening held back (loaded again), what is missing is still
  // filled in with one write.
  platform::RegistryBatch settingsWrites;
  // Each step goes to the start-up trace when it is on, so a hang shows where it stopped.
  TLogClass log(FindCmdLineSwitch(QCoreApplication::arguments(), QStringLiteral("LOG_STARTUP")));
  auto trace = [&log](const char* step) { log.Log(QStringLiteral("Prefs"), QString::fromLatin1(step)); };
  trace("Entry point");
  trace("Picture formats");
  for (QComboBox* list : {Picture1ComboBox, Picture2ComboBox, DTEPicFmt1ComboBox, DTEPicFmt2ComboBox, DTEPicFmt3ComboBox}) {
    // Cleared first, because loading again would otherwise add the same names a second time.
    list->clear();
    list->addItems(TPictureFormats().Names());
  }
  // The drives come as one comma-separated text, and empty parts are skipped: "a,,b" gives two
  // entries. Clearing also drops the text typed in, which the binding sets again below.
  AudioCDComboBoxEx->clear();
  for (const QString& drive : StandardModule()->CDDrives.split(u',', Qt::SkipEmptyParts))
    AudioCDComboBoxEx->addItem(drive);
  trace("settings");
  // Must follow the filling of the lists: an Index binding checks the stored number against the
  // item count, and an empty list would show no choice.
  bindings_.LoadAll(Store());
  // The handlers are called directly here and below because Qt sends no change signal when a
  // loaded value equals the one already shown. Without this, a stored padding of 512 would leave
  // the label empty.
  SaveInCompatibleModeCheckBoxClick();
  TagPaddingTrackBarChange();
  LoadShortcuts();
  ProxyActiveCheckBoxClick();
  trace("AFE settings");
  LoadColors();
}

// Runs both at the end of LoadSettings and from the timer set in the constructor. Whichever comes
// first commits and drops the batch; the later call finds none and does nothing.
void TPreferencesToolBaseForm::EndOpeningWrites() {
  // Defaults not written stay shown; OK stores them with the rest.
  if (openingWrites_) openingWrites_->commit();
  openingWrites_.reset();
}

void TPreferencesToolBaseForm::LoadColors() {
  platform::Registry registry;
  for (int i = 0; i < ColorEdits.size(); ++i) {
    // TagColorValues has its own order, so the position in the dialog is translated through the
    // value name before reading.
    const int index = TagColorValues::IndexOf(PreferenceColors()[i].ValueName);
    ColorEdits[i]->SetRGBColor(int(TagColorValues::Read(registry, index)));
  }
}

// Writes the colours as DWORD values and throws RegistryError at the first failure. Values set
// before the failure are not undone here; FormCloseOK does that by cancelling the batch it holds
// around this call.
void TPreferencesToolBaseForm::SaveColors() {
  platform::Registry registry;
  const QString key = TagColorValues::Key();
  // The key may not exist yet, so it is created before values are set in it.
  if (!registry.createKey(key)) throw platform::RegistryError(registry.errorString());
  for (int i = 0; i < ColorEdits.size(); ++i)
    if (!registry.setValue(key, PreferenceColors()[i].ValueName,
                           platform::RegValue::dword(quint32(ColorEdits[i]->GetRGBColor()))))
      throw platform::RegistryError(
          QStringLiteral("Failed to set data for '%1'. %2").arg(PreferenceColors()[i].ValueName, registry.errorString()));
}

// Checks the folders in the order they were added and stops at the first bad one, so the user sees
// one warning at a time, with the page and the edit concerned already in front.
bool TPreferencesToolBaseForm::FoldersUsable() {
  for (const auto& [edit, caption] : folderEdits_) {
    const QString problem = FolderSettingProblem(edit->text());
    if (problem.isEmpty()) continue;
    // Position 1 is the Paths page, as the constructor adds it second.
    PageControl1->setCurrentWidget(PageControl1->widget(1));
    edit->setFocus();
    platform::dialogs().MessageDlg(QStringLiteral("The folder \"%1\" cannot be used.\r\r%2").arg(caption, problem),
                                   platform::MsgType::Warning, platform::MsgButton::OK);
    return false;
  }
  return true;
}

bool TPreferencesToolBaseForm::CoverDatabaseUsable() {
  const QString problem = CoverDatabaseProblem(CoverDBLabeledEdit->text());
  if (problem.isEmpty()) return true;
  // The edit's parent is the "Cover Search" box and the parent of that is the page, which is what
  // the tab control expects. Moving the edit into another container would break this.
  PageControl1->setCurrentWidget(CoverDBLabeledEdit->parentWidget()->parentWidget());
  CoverDBLabeledEdit->setFocus();
  platform::dialogs().MessageDlg(QStringLiteral("The cover database cannot be used.\r\r%1").arg(problem),
                                 platform::MsgType::Warning, platform::MsgButton::OK);
  return false;
}

// Throws when a step or the final commit fails, and accept then keeps the dialog open.
void TPreferencesToolBaseForm::FormCloseOK() {
  // Every preference in one write of the settings file, however large the file.
  // A refused change refuses them all: the user is told the preferences were not saved, so
  // none of them may reach the file.
  platform::RegistryBatch settingsWrites;
  try {
    SaveColors();
    bindings_.SaveAll(Store());
    // The embedded form saves inside the same batch, so a failure here also drops the colours and
    // bindings set just before.
    OquinPreferencesForm->SaveSettings();
  } catch (...) {
    settingsWrites.cancel();
    throw;
  }
  // Changes are still pending up to this point, so a failed write shows up here and not in the
  // setters. It becomes the same exception type that accept catches.
  if (!settingsWrites.commit()) throw platform::RegistryError(settingsWrites.errorString());
}

void TPreferencesToolBaseForm::accept() {
  // The checks run before anything is written. When a folder is refused the cover database is not
  // looked at, so two warnings do not follow each other.
  if (!FoldersUsable() || !CoverDatabaseUsable()) return;
  try {
    FormCloseOK();
  } catch (const platform::RegistryError& e) {
    platform::dialogs().MessageDlg(e.message(), platform::MsgType::Error, platform::MsgButton::OK);
    // Returning without QDialog::accept keeps the dialog open with the user's input, so OK can be
    // tried again or the dialog cancelled.
    return;
  }
  QDialog::accept();
}

// ---- Controls

bool TPreferencesToolBaseForm::eventFilter(QObject* Watched, QEvent* Event) {
  // Other frames can pass the cast, since a QLabel is a QFrame too, so the panel is also looked up
  // in ColorPanels. A handled release is consumed; other events go on to the base class.
  if (Event->type() == QEvent::MouseButtonRelease)
    if (auto* panel = qobject_cast<QFrame*>(Watched); panel && ColorPanels.contains(panel)) {
      ChangeColorClick(panel);
      return true;
    }
  return TToolBaseForm::eventFilter(Watched, Event);
}

void TPreferencesToolBaseForm::ChangeColorClick(QFrame* Panel) {
  const int tag = Panel->property("Tag").toInt();
  const QColor initial = Panel->palette().color(QPalette::Window);
  // An unset ChooseColor counts as a cancelled choice.
  const std::optional<QColor> chosen = ChooseColor ? ChooseColor(initial) : std::nullopt;
  if (!chosen) return;
  // Red goes into the lowest byte and blue into the third, the reverse of HTML order. Orange
  // #FF8000 gives 255 + 128 * 256 + 0 = 33023, or 0x0080FF.
  const int value = chosen->red() | chosen->green() << 8 | chosen->blue() << 16;
  // The edit repaints the panel it is bound to.
  for (TKZRHTMLColorEdit* edit : ColorEdits)
    if (edit->property("Tag").toInt() == tag) edit->SetRGBColor(value);
}

void TPreferencesToolBaseForm::SaveInCompatibleModeCheckBoxClick() {
  // Runs on each toggle and once after loading.
  TrueID323CheckBox->setEnabled(SaveInCompatibleModeCheckBox->isChecked());
}

void TPreferencesToolBaseForm::ProxyActiveCheckBoxClick() {
  const bool on = ProxyActiveCheckBox->isChecked();
  // The list type is written out because the pointers are of different classes, from which no
  // common element type can be deduced.
  for (QWidget* w : std::initializer_list<QWidget*>{ProxyEdit, ProxyPortSpinEdit, ProxyUserNameEdit, ProxyPasswordEdit})
    w->setEnabled(on);
}

void TPreferencesToolBaseForm::TagPaddingTrackBarChange() {
  // A slider value of 4096 shows as "(4096 bytes)".
  lblTagPadding->setText(QStringLiteral("(%1 bytes)").arg(TagPaddingTrackBar->value()));
}

// ---- Folder shortcuts: changed in the database at once

void TPreferencesToolBaseForm::LoadShortcuts() {
  ShortcutsListView->clear();
  QStringList names, paths;
  StandardModule()->GetShortcuts(names, paths);
  // The two lists run in parallel. value(i) gives an empty path if paths is shorter, where an
  // index would go out of range. Each item adds itself to the tree, which owns it.
  for (int i = 0; i < names.size(); ++i) new QTreeWidgetItem(ShortcutsListView, {names[i], paths.value(i)});
}

void TPreferencesToolBaseForm::actAddSCExecute() {
  TAddEditShortcutToolBaseForm dialog(this);
  if (dialog.exec() != QDialog::Accepted) return;
  const QString name = dialog.DisplayNameEdit->text();
  const QString path = dialog.PathEdit->text();
  // The row appears just when the database has taken the shortcut, so the list does not show one
  // that was not stored.
  if (StandardModule()->AddShortcut(name, path)) new QTreeWidgetItem(ShortcutsListView, {name, path});
}

void TPreferencesToolBaseForm::actEditSCExecute() {
  QTreeWidgetItem* item = ShortcutsListView->currentItem();
  // The current item can remain current after it is deselected, so being current is not enough;
  // the selection also decides whether the action is enabled.
  if (!item || !item->isSelected()) return;
  TAddEditShortcutToolBaseForm dialog(this);
  dialog.DisplayNameEdit->setText(item->text(0));
  dialog.PathEdit->setText(item->text(1));
  if (dialog.exec() != QDialog::Accepted) return;
  const QString name = dialog.DisplayNameEdit->text();
  const QString path = dialog.PathEdit->text();
  // The old name, still in the row, tells the database which shortcut to change. The row is
  // therefore updated afterwards, and keeps its old texts if the update is refused or the dialog
  // is cancelled.
  if (StandardModule()->UpdateShortcut(item->text(0), name, path)) {
    item->setText(0, name);
    item->setText(1, path);
  }
}

void TPreferencesToolBaseForm::actDelSCExecute() {
  QTreeWidgetItem* item = ShortcutsListView->currentItem();
  if (!item || !item->isSelected()) return;
  // Deleting the item also takes it out of the tree. It stays when the database refuses, so the
  // list and the database agree.
  if (StandardModule()->DeleteShortcut(item->text(0))) delete item;
}

// Edit and Delete need a selected row; Add stays enabled.
void TPreferencesToolBaseForm::ShortcutsListViewSelectItem() {
  const bool selected = !ShortcutsListView->selectedItems().isEmpty();
  actEditSC->setEnabled(selected);
  actDelSC->setEnabled(selected);
}
