/*
 * Edits the word replacement list, the capitalizer options and the filename-to-tag lists in one
 * tabbed dialog. LoadSettings copies the stored values into the widgets, and the add, edit, delete
 * and import actions then change only those widgets. Closing with OK goes through done to SaveAll,
 * which reads the widgets back and writes each group to its own store; any other result writes
 * nothing. LoadSettings must therefore run before the dialog is accepted, because SaveAll takes
 * whatever the lists hold at that moment.
 */
#include "templates/WordReplacerToolBaseFormUnit.h"

#include <QAction>
#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QToolBar>
#include <QToolButton>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <optional>

#include "core/RegVantor.h"
#include "core/StandardDatabaseDataModuleUnit.h"
#include "explorer/WordPropsToolBaseFormUnit.h"
#include "platform/dialogs.h"
#include "platform/safe_write.h"
#include "platform/save_notes_text.h"
#include "platform/registry.h"
#include "templates/FilenameToTagSubUnit.h"

namespace {

const QString kAddPrompt = QStringLiteral("Enter a new character/word");
const QString kAddLabel = QStringLiteral("Character/word");
const QString kTextFiles = QStringLiteral("Text files (*.txt)|*.txt|All files (*)|*");

// The number of header labels also sets the column count, which AddRow consults to decide whether
// a row has a second value.
QTreeWidget* listView(const char* Name, const QStringList& Columns, QWidget* Parent) {
  auto* View = new QTreeWidget(Parent);
  View->setObjectName(QString::fromLatin1(Name));
  View->setRootIsDecorated(false);
  View->setHeaderLabels(Columns);
  return View;
}

// A page holding an explanation (may be empty) above its list.
QWidget* page(QTreeWidget* View, const QString& Explanation, QWidget* Extra = nullptr) {
  auto* Page = new QWidget;
  auto* Layout = new QVBoxLayout(Page);
  if (!Explanation.isEmpty()) {
    auto* Label = new QLabel(Explanation, Page);
    Label->setWordWrap(true);
    Layout->addWidget(Label);
  }
  // Moves the list from its first parent to the page, so the page owns it and deletes it. The page
  // itself gets its owner when it is added to a tab widget.
  View->setParent(Page);
  Layout->addWidget(View, 1);
  if (Extra) Layout->addWidget(Extra);
  return Page;
}

// Returns the values from top to bottom, so two columns read from the same view stay aligned by
// index.
QStringList column(const QTreeWidget& View, int Column) {
  QStringList Values;
  for (int i = 0; i < View.topLevelItemCount(); ++i) Values << View.topLevelItem(i)->text(Column);
  return Values;
}

// Clears the view first, so loading again replaces the rows instead of doubling them.
void fillSingle(QTreeWidget& View, const QStringList& Values) {
  View.clear();
  for (const QString& Value : Values) TWordReplacerToolBaseForm::AddRow(View, Value);
}

// Cancelling and confirming an empty text both give nullopt, so callers need one test and never
// store an empty value. Value is the text the prompt starts with, used when an existing row is
// edited.
std::optional<QString> ask(const QString& Caption, const QString& Prompt, const QString& Value = QString()) {
  QString Answer = Value;
  if (!platform::dialogs().InputQuery(Caption, Prompt, Answer) || Answer.isEmpty()) return std::nullopt;
  return Answer;
}

}  // namespace

TWordReplacerToolBaseForm* TWordReplacerToolBaseForm::Instance = nullptr;

TWordReplacerToolBaseForm::TWordReplacerToolBaseForm(QWidget* AOwner) : TToolBaseForm(AOwner) {
  Instance = this;
  setSizeGripEnabled(true);
  setWindowTitle(QStringLiteral("Word Replacer/Capitalizer Settings"));
  ToolNameLabel->setText(QStringLiteral("Configure Vantor2's Word Replacer, Capitalizer and Filename To Tag"));
  // AskPair shows its dialog through this callback, so replacing the callback changes how that
  // dialog is run.
  RunModal = [](QDialog& Dialog) { return Dialog.exec(); };
  // An empty string stands for a cancelled choice; the import action stops on it.
  ChooseImportFile = [] {
    QString FileName;
    return platform::dialogs().OpenFileName(QStringLiteral("Select a text file"),
                                            QStringLiteral("Text files|*.txt|All files|*"), FileName)
               ? FileName
               : QString();
  };

  PageControl1 = new QTabWidget(this);
  PageControl1->setObjectName(QStringLiteral("PageControl1"));

  // Word Replacer
  WordListView = listView("WordListView", {QStringLiteral("Original"), QStringLiteral("Replacement")}, this);
  WordListView->setColumnWidth(0, 190);
  WordListView->setColumnWidth(1, 190);
  auto* WordBar = new QWidget;
  auto* WordBarLayout = new QHBoxLayout(WordBar);
  WordBarLayout->setContentsMargins(0, 0, 0, 0);
  CaseCheckBox = new QCheckBox(QStringLiteral("Case Insensitive"), WordBar);
  CaseCheckBox->setObjectName(QStringLiteral("CaseCheckBox"));
  actImportWordList = new QAction(QStringLiteral("Import"), this);
  actImportWordList->setObjectName(QStringLiteral("actImportWordList"));
  actExportWordList = new QAction(QStringLiteral("Export"), this);
  actExportWordList->setObjectName(QStringLiteral("actExportWordList"));
  WordBarLayout->addWidget(CaseCheckBox);
  WordBarLayout->addStretch(1);
  // With a default action set, the button takes its caption and enabled state from the action and
  // triggers it on a click.
  for (QAction* Action : {actImportWordList, actExportWordList}) {
    auto* Button = new QToolButton(WordBar);
    Button->setDefaultAction(Action);
    WordBarLayout->addWidget(Button);
  }
  PageControl1->addTab(page(WordListView, QString(), WordBar), QStringLiteral("Word Replacer"));

  // Capitalizer
  auto* CapitalizerPage = new QWidget;
  auto* CapitalizerLayout = new QVBoxLayout(CapitalizerPage);
  CapitalizerLayout->addWidget(
      new QLabel(QStringLiteral("The capitalizer should convert all strings using:"), CapitalizerPage));
  struct Radio {
    QRadioButton** Button;
    const char* Name;
    const char* Caption;
  };
  // The rows hold the addresses of the button members, which the loop fills in. Sharing one parent
  // makes the buttons exclude each other, as radio buttons do by default.
  for (const Radio& R : {Radio{&LowerRadioButton, "LowerRadioButton", "Lowercase conversion."},
                         Radio{&UpperRadioButton, "UpperRadioButton", "UPPERCASE conversion."},
                         Radio{&WordRadioButton, "WordRadioButton",
                               "&Capitalize each character following the ones listed below;"},
                         Radio{&CapitalizeRadioButton, "CapitalizeRadioButton", "Sentence capitalization"}}) {
    *R.Button = new QRadioButton(QString::fromLatin1(R.Caption), CapitalizerPage);
    (*R.Button)->setObjectName(QString::fromLatin1(R.Name));
    CapitalizerLayout->addWidget(*R.Button);
  }
  CharListView =
      listView("CharListView", {QStringLiteral("Capitalize the character after these to uppercase")}, CapitalizerPage);
  CapitalizerLayout->addWidget(CharListView, 1);
  PageControl1->addTab(CapitalizerPage, QStringLiteral("Capitalizer"));

  // Filename To Tag
  PageControl2 = new QTabWidget;
  PageControl2->setObjectName(QStringLiteral("PageControl2"));
  const QStringList Words{QStringLiteral("Characters/words")};
  RemoveListView = listView("RemoveListView", Words, this);
  RemoveLastListView = listView("RemoveLastListView", Words, this);
  ReplaceListView = listView("ReplaceListView", {QStringLiteral("Original"), QStringLiteral("Replacement")}, this);
  UserDefinedListView = listView("UserDefinedListView", {QStringLiteral("Template")}, this);
  // The order of these four tabs must match the Lists array in CurrentListView, which picks the
  // list by tab index. Swapping two tabs here alone would make Add, Edit and Delete act on a list
  // that is not visible.
  PageControl2->addTab(page(RemoveListView, QStringLiteral("The following characters/words will always be removed "
                                                           "from the filename before Filename To Tag parsing.")),
                       QStringLiteral("Removelist"));
  PageControl2->addTab(page(RemoveLastListView, QStringLiteral("The following characters/words will always be removed "
                                                               "from the END of the filename before Filename To Tag "
                                                               "parsing.")),
                       QStringLiteral("Remove last list"));
  PageControl2->addTab(page(ReplaceListView, QString()), QStringLiteral("Replacelist"));
  PageControl2->addTab(page(UserDefinedListView, QStringLiteral("The templates below will always override Vantor2's "
                                                                "internal Filename To Tag templates.")),
                       QStringLiteral("User-Defined templates"));
  PageControl1->addTab(PageControl2, QStringLiteral("Filename To Tag"));
  AddToolContent(PageControl1);

  actAdd = new QAction(QStringLiteral("Add"), this);
  actAdd->setObjectName(QStringLiteral("actAdd"));
  actEdit = new QAction(QStringLiteral("Edit"), this);
  actEdit->setObjectName(QStringLiteral("actEdit"));
  actDelete = new QAction(QStringLiteral("Delete"), this);
  actDelete->setObjectName(QStringLiteral("actDelete"));
  BottomToolBar->addAction(actAdd);
  BottomToolBar->addAction(actEdit);
  BottomToolBar->addAction(actDelete);
  OKButton = AddBottomButton(QStringLiteral("OKButton"), QStringLiteral("OK"));
  OKButton->setDefault(true);
  CancelButton = AddBottomButton(QStringLiteral("CancelButton"), QStringLiteral("Cancel"));

  connect(actAdd, &QAction::triggered, this, &TWordReplacerToolBaseForm::actAddExecute);
  connect(actEdit, &QAction::triggered, this, &TWordReplacerToolBaseForm::actEditExecute);
  connect(actDelete, &QAction::triggered, this, &TWordReplacerToolBaseForm::actDeleteExecute);
  connect(actImportWordList, &QAction::triggered, this, &TWordReplacerToolBaseForm::actImportWordListExecute);
  connect(actExportWordList, &QAction::triggered, this, &TWordReplacerToolBaseForm::actExportWordListExecute);
  // The lambda copies the view pointer, so each list edits its own rows. Passing true makes a
  // double-click fall back to adding when no row is selected, unlike the Edit action.
  for (QTreeWidget* View : {WordListView, CharListView, RemoveListView, RemoveLastListView, ReplaceListView,
                            UserDefinedListView})
    connect(View, &QTreeWidget::itemDoubleClicked, this, [this, View] { EditRow(*View, true); });
  // accept and reject both end in done, which is where the decision to save is made.
  connect(OKButton, &QPushButton::clicked, this, &QDialog::accept);
  connect(CancelButton, &QPushButton::clicked, this, &QDialog::reject);
}

TWordReplacerToolBaseForm::~TWordReplacerToolBaseForm() {
  // Cleared only if it still points here, so destroying an older dialog does not wipe out the
  // pointer to a newer one.
  if (Instance == this) Instance = nullptr;
}

QList<TWordPair> TWordReplacerToolBaseForm::Pairs(const QTreeWidget& View) {
  QList<TWordPair> Result;
  for (int i = 0; i < View.topLevelItemCount(); ++i)
    Result.append({View.topLevelItem(i)->text(0), View.topLevelItem(i)->text(1)});
  return Result;
}

// Constructing the item with the view appends it as the last top-level row and gives the view
// ownership. Second is ignored in a one-column list.
void TWordReplacerToolBaseForm::AddRow(QTreeWidget& View, const QString& First, const QString& Second) {
  auto* Item = new QTreeWidgetItem(&View);
  Item->setText(0, First);
  if (View.columnCount() > 1) Item->setText(1, Second);
}

void TWordReplacerToolBaseForm::LoadSettings() {
  // The engine's settings file is written by OK alone.
  FilenameToTag_ = std::make_unique<TFilenameToTagSubClass>(nullptr, true, MainForm_);
  FilenameToTag_->WriteBackOnDestroy = false;
  fillSingle(*RemoveListView, FilenameToTag_->RemoveWords);
  fillSingle(*RemoveLastListView, FilenameToTag_->RemoveLastWords);
  ReplaceListView->clear();
  // The two lists are parallel by index. value(i) gives an empty string when the second is
  // shorter: with three words and two replacements, the third row gets an empty replacement
  // instead of an out-of-range access.
  for (qsizetype i = 0; i < FilenameToTag_->ReplaceWords.size(); ++i)
    AddRow(*ReplaceListView, FilenameToTag_->ReplaceWords[i], FilenameToTag_->ReplacementWords.value(i));
  fillSingle(*UserDefinedListView, FilenameToTag_->UserTemplates);

  WordListView->clear();
  // Without a standard module the word list stays empty, and SaveAll skips it on the same
  // condition.
  if (TStandardDatabaseDataModule* Standard = StandardModule()) {
    QList<TWordPair> Words;
    TWordReplacerLogic::LoadWords(*Standard, Words);
    for (const TWordPair& Pair : Words) AddRow(*WordListView, Pair.first, Pair.second);
  }

  TRegVantor Local;
  // Uses the module's settings object when there is one, else the local one. Local is declared
  // outside the expression because the reference must stay valid until the function ends.
  TRegVantor& Settings = StandardModule() && StandardModule()->RegVantor ? *StandardModule()->RegVantor : Local;
  const TCapitalizerChoice Choice = TWordReplacerLogic::LoadCapitalizer(Settings);
  CharListView->clear();
  // One row per character, so a stored string of three characters gives three rows;
  // CapitalizerChoice joins them into one string again.
  for (const QChar Ch : Choice.CharList) AddRow(*CharListView, QString(Ch));
  const QList<QRadioButton*> Modes{LowerRadioButton, UpperRadioButton, WordRadioButton, CapitalizeRadioButton};
  // Qt refuses to uncheck the checked button of an auto-exclusive group, so exclusivity is
  // switched off while all four are cleared. Without this, loading a choice with no mode would
  // leave the former button checked.
  for (QRadioButton* Button : Modes) Button->setAutoExclusive(false), Button->setChecked(false);
  // Mode is the index into Modes: 2 checks WordRadioButton, and a negative value leaves all four
  // unchecked. The order must agree with the numbers in CapitalizerChoice.
  if (Choice.Mode >= 0) Modes[Choice.Mode]->setChecked(true);
  for (QRadioButton* Button : Modes) Button->setAutoExclusive(true);
  CaseCheckBox->setChecked(Choice.Insensitive);
}

// Maps the visible tab to its list: outer tabs 0 and 1 have a list of their own, and any other
// index defers to the inner tab widget. The add, edit and delete actions all find their target
// this way.
QTreeWidget* TWordReplacerToolBaseForm::CurrentListView() const {
  switch (PageControl1->currentIndex()) {
    case 0:
      return WordListView;
    case 1:
      return CharListView;
    default:
      break;
  }
  const QList<QTreeWidget*> Lists{RemoveListView, RemoveLastListView, ReplaceListView, UserDefinedListView};
  // value() falls back to RemoveListView if the index is out of range, for instance the -1 Qt
  // reports when there is no current tab.
  return Lists.value(PageControl2->currentIndex(), RemoveListView);
}

// Both arguments are input and output: they fill the edit fields and receive the new texts.
// Cancelling leaves them untouched, but OK with an empty field overwrites them and still returns
// false, so callers must use them only after true. A pair with one side empty is thus never taken
// over.
bool TWordReplacerToolBaseForm::AskPair(QString& Original, QString& Replacement) {
  TWordPropsToolBaseForm Props(this);
  Props.OriginalEdit->setText(Original);
  Props.ReplaceEdit->setText(Replacement);
  if (RunModal(Props) != QDialog::Accepted) return false;
  Original = Props.OriginalEdit->text();
  Replacement = Props.ReplaceEdit->text();
  return !Original.isEmpty() && !Replacement.isEmpty();
}

void TWordReplacerToolBaseForm::actAddExecute() {
  QTreeWidget* View = CurrentListView();
  // Lists with an original and a replacement need the two-field dialog; the remaining ones use a
  // single prompt.
  if (IsPairList(View)) {
    QString Original, Replacement;
    if (AskPair(Original, Replacement)) AddRow(*View, Original, Replacement);
    return;
  }
  const bool Template = View == UserDefinedListView;
  const auto Answer = Template ? ask(QStringLiteral("Enter a new Filename To Tag template"), QStringLiteral("Template"))
                               : ask(kAddPrompt, kAddLabel);
  if (!Answer) return;
  // The capitalizer works on single characters.
  AddRow(*View, View == CharListView ? Answer->left(1) : *Answer);
}

void TWordReplacerToolBaseForm::actEditExecute() { EditRow(*CurrentListView(), false); }

void TWordReplacerToolBaseForm::EditRow(QTreeWidget& View, bool AddWhenNoneSelected) {
  QTreeWidgetItem* Item = View.currentItem();
  // A row can stay current after it has been deselected, so being current is not enough. Without
  // the second test, an edit could change a row the user no longer sees highlighted.
  if (!Item || !Item->isSelected()) {
    // The add action works on CurrentListView, which is the same list here, since a double-click
    // can only reach the visible page.
    if (AddWhenNoneSelected) actAddExecute();
    return;
  }
  if (IsPairList(&View)) {
    // Edited as copies, so the row changes only when AskPair confirms a complete pair.
    QString Original = Item->text(0), Replacement = Item->text(1);
    if (AskPair(Original, Replacement)) {
      Item->setText(0, Original);
      Item->setText(1, Replacement);
    }
    return;
  }
  std::optional<QString> Answer;
  if (&View == CharListView)
    Answer = ask(QStringLiteral("Enter a new character"), QStringLiteral("Character"), Item->text(0));
  else if (&View == UserDefinedListView)
    Answer = ask(QStringLiteral("Enter new Filename To Tag template"), QStringLiteral("Template"), Item->text(0));
  else
    Answer = ask(QStringLiteral("Enter new character(s)/word(s)"), QStringLiteral("Character(s)/word(s)"),
                 Item->text(0));
  // A cancelled or empty answer leaves the row as it was. In the character list only the first
  // character is kept, so entering "ab" stores "a".
  if (Answer) Item->setText(0, &View == CharListView ? Answer->left(1) : *Answer);
}

void TWordReplacerToolBaseForm::actDeleteExecute() {
  QTreeWidget* View = CurrentListView();
  // Deleting a QTreeWidgetItem also takes it out of its view, so no separate removal is needed.
  // The stored settings change only with OK.
  if (QTreeWidgetItem* Item = View->currentItem(); Item && Item->isSelected()) delete Item;
}

void TWordReplacerToolBaseForm::actImportWordListExecute() {
  const QString FileName = ChooseImportFile ? ChooseImportFile() : QString();
  if (FileName.isEmpty()) return;
  QList<TWordPair> Imported;
  QString Error;
  // The whole file is read into a separate list before a row is added, so a failed read leaves the
  // word list as it was.
  if (!ReadWordList(FileName, Imported, &Error)) {
    platform::dialogs().MessageDlg(Error, platform::MsgType::Error, platform::OK);
    return;
  }
  // Appends to the existing rows instead of replacing them, so a word already listed gets another
  // row.
  for (const TWordPair& Pair : Imported) AddRow(*WordListView, Pair.first, Pair.second);
}

void TWordReplacerToolBaseForm::actExportWordListExecute() {
  QString FileName;
  if (!platform::dialogs().SaveFileName(QStringLiteral("Select a text file"), QStringLiteral("txt"), kTextFiles,
                                        FileName))
    return;
  QString Error;
  platform::SaveNotes Notes;
  // Exports the rows as they stand in the list, including changes not yet confirmed with OK. The
  // notes collected while writing are shown only after a successful write.
  if (!WriteWordList(FileName, Pairs(*WordListView), &Error, &Notes))
    platform::dialogs().MessageDlg(Error, platform::MsgType::Error, platform::OK);
  else
    platform::warnSavedFileNotes(FileName, Notes);
}

TCapitalizerChoice TWordReplacerToolBaseForm::CapitalizerChoice() const {
  TCapitalizerChoice Choice;
  // The numbers are the indexes of Modes in LoadSettings: lower 0, upper 1, word 2, sentence 3. At
  // most one button is checked, so testing 3 before 2 makes no difference. With none checked the
  // result is -1, which LoadSettings again shows as no choice.
  Choice.Mode = LowerRadioButton->isChecked()        ? 0
                : UpperRadioButton->isChecked()      ? 1
                : CapitalizeRadioButton->isChecked() ? 3
                : WordRadioButton->isChecked()       ? 2
                                                     : -1;
  Choice.CharList = column(*CharListView, 0).join(QString());
  Choice.Insensitive = CaseCheckBox->isChecked();
  return Choice;
}

// Saves before the base class closes the dialog, so error messages appear while it is still open.
// A failed save is reported but does not keep the dialog from closing.
void TWordReplacerToolBaseForm::done(int Result) {
  if (Result == QDialog::Accepted) SaveAll();
  TToolBaseForm::done(Result);
}

// Writes three groups one after the other: words, capitalizer, filename-to-tag. Each reports its
// own failure and the next still runs, so one store may be updated while another keeps its old
// contents.
void TWordReplacerToolBaseForm::SaveAll() {
  if (TStandardDatabaseDataModule* Standard = StandardModule())
    if (!TWordReplacerLogic::SaveWords(*Standard, Pairs(*WordListView)))
      platform::dialogs().MessageDlg(
          QStringLiteral("The word list could not be saved. The words stored before are kept unchanged."),
          platform::MsgType::Error, platform::OK);
  // A registry error is caught here so that it neither escapes from done nor prevents the
  // filename-to-tag lists below from being saved.
  try {
    TRegVantor Local;
    TRegVantor& Settings = StandardModule() && StandardModule()->RegVantor ? *StandardModule()->RegVantor : Local;
    TWordReplacerLogic::SaveCapitalizer(Settings, CapitalizerChoice());
  } catch (const platform::RegistryError& Error) {
    platform::dialogs().MessageDlg(QString::fromUtf8(Error.what()), platform::MsgType::Error, platform::OK);
  }
  // The engine exists only after LoadSettings; without it there is nothing to write these lists
  // to.
  if (!FilenameToTag_) return;
  FilenameToTag_->RemoveWords = column(*RemoveListView, 0);
  FilenameToTag_->RemoveLastWords = column(*RemoveLastListView, 0);
  // Both lists come from the same rows, which keeps each word and its replacement at the same
  // index, as LoadSettings expects.
  FilenameToTag_->ReplaceWords = column(*ReplaceListView, 0);
  FilenameToTag_->ReplacementWords = column(*ReplaceListView, 1);
  FilenameToTag_->UserTemplates = column(*UserDefinedListView, 0);
  // The test order matters: SaveSettings is not called when SettingsLoaded() is false, and no
  // message appears in that case. The error text is read only after a save that failed.
  if (FilenameToTag_->SettingsLoaded() && !FilenameToTag_->SaveSettings())
    platform::dialogs().MessageDlg(
        QStringLiteral("The filename to tag settings could not be saved.\r\r%1").arg(FilenameToTag_->SettingsError()),
        platform::MsgType::Error, platform::OK);
}
