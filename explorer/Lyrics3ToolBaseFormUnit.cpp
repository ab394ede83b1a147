/*
 * Runs the editor window that walks through the session's files one page at a time. Files go into
 * Session first, then Start loads the first page; moving on, going back or closing saves a changed
 * page to its cache through PageFromControls, and done asks once whether to commit the caches to
 * the audio files. Whether a page counts as changed rests on the session's modified mark, the
 * field panels' own state and the memo texts remembered by LoadPage, so each way of altering a
 * page must feed one of these. The stamp actions work on the caret's line in the lyrics memo, and
 * the picture actions on the selected row of the image list.
 */
#include "explorer/Lyrics3ToolBaseFormUnit.h"

#include <QAction>
#include <QCheckBox>
#include <QLineEdit>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QTabWidget>
#include <QTextBlock>
#include <QToolBar>
#include <QToolButton>
#include <QTreeWidget>
#include <QVBoxLayout>

#include "controls/KZREdit.h"
#include "controls/KZRSpeedButton.h"
#include "controls/KZRTypedCapitalizer.h"
#include "core/CacheHandler.h"
#include "core/FirstInstance.h"
#include "core/MiniPlayerFormUnit.h"
#include "core/ProgressKinds.h"
#include "core/ProgressScope.h"
#include "core/RegVantor.h"
#include "core/StandardDatabaseDataModuleUnit.h"
#include "core/TextHelpers.h"
#include "explorer/LinkedImageToolBaseFormUnit.h"
#include "explorer/Lyrics3TimeStamps.h"
#include "online/GetLyricsToolBaseFormUnit.h"
#include "platform/dialogs.h"
#include "platform/registry.h"
#include "tags/CapitalizerUnit.h"

namespace {

// Column 0 is the file. The header labels and the strings of each new row follow this same order.
constexpr int kDescriptionColumn = 1;
constexpr int kTimeStampColumn = 2;

// An empty memo must give an empty list, not one empty line: CopyFromID3 fills in lyrics only when
// the page has no lines at all.
QStringList memoLines(const QPlainTextEdit* Memo) {
  const QString Text = Memo->toPlainText();
  return Text.isEmpty() ? QStringList() : Text.split(u'\n');
}

TKZREdit* fieldPanel(const QString& Name, const QString& Caption, QWidget* Parent) {
  auto* Panel = new TKZREdit(Parent);
  Panel->setObjectName(Name);
  Panel->SetPanelCaption(Caption);
  return Panel;
}

// A setting of the editor, read and written where the settings store allows it.
bool readSetting(bool (TRegVantor::*Get)(), bool Default) {
  // The settings object is created inside the try, so a store that cannot be opened gives Default
  // just as an unreadable value does.
  try {
    TRegVantor Settings;
    return (Settings.*Get)();
  } catch (const platform::RegistryError&) {
    return Default;
  }
}

// A store that refuses the write is ignored: the choice then holds for the open window but is not
// remembered.
void writeSetting(void (TRegVantor::*Set)(const bool&), bool Value) {
  try {
    TRegVantor Settings;
    (Settings.*Set)(Value);
  } catch (const platform::RegistryError&) {
  }
}
}  // namespace

TLyrics3ToolBaseForm::TLyrics3ToolBaseForm(QWidget* AOwner) : TToolBaseForm(AOwner) {
  setObjectName(QStringLiteral("Lyrics3ToolBaseForm"));
  setWindowTitle(QStringLiteral("Lyrics 3 v2.0 Tag Editor"));
  ToolNameLabel->setText(QStringLiteral("Lyrics 3 v2.0 Tag Editor"));

  auto* Content = new QWidget(this);
  auto* Layout = new QVBoxLayout(Content);
  auto* ProgressRow = new QHBoxLayout;
  lblProgressMessage = new QLabel(Content);
  lblProgressMessage->setObjectName(QStringLiteral("lblProgressMessage"));
  progressFileCounter = new QProgressBar(Content);
  progressFileCounter->setObjectName(QStringLiteral("progressFileCounter"));
  ProgressRow->addWidget(lblProgressMessage);
  ProgressRow->addWidget(progressFileCounter, 1);
  Layout->addLayout(ProgressRow);
  PageControl = new QTabWidget(Content);
  PageControl->setObjectName(QStringLiteral("PageControl"));
  Layout->addWidget(PageControl, 1);
  AddToolContent(Content);

  // The lyrics page must be built first: its tab gets index 0, which the Select All action tests
  // for.
  BuildLyricsPage();
  BuildInfoPage();
  BuildBottomBar();

  // These three hooks are plain function members, so a caller can replace the dialogs and the
  // clock without touching the actions that use them.
  RunImageDialog = [](TLinkedImageToolBaseForm& Dialog) { return Dialog.exec(); };
  SearchLyrics = [this](const QString& Text) {
    TGetLyricsToolBaseForm Search(this);
    Search.SearchEdit->setText(Text);
    // A cancelled search gives an empty string, which leaves the lyrics as they are.
    return Search.exec() == QDialog::Accepted ? Search.GetLyrics() : QString();
  };
  // The player is looked up on each call, since it is created only on first use; until then a new
  // stamp reads 00:00:00.
  PositionText = [this] { return MiniPlayer_ ? MiniPlayer_->GetPositionText() : QStringLiteral("00:00:00"); };
  Session.SetCacheFolder(TempTagFolder());

  TFirstInstance<TLyrics3ToolBaseForm>::Register(this);
}

TLyrics3ToolBaseForm::~TLyrics3ToolBaseForm() {
  // Deleted while this form's members still exist, because the player was built with a reference
  // to the form.
  delete MiniPlayer_;
  TFirstInstance<TLyrics3ToolBaseForm>::Unregister(this);
}

TLyrics3ToolBaseForm* TLyrics3ToolBaseForm::Instance() { return TFirstInstance<TLyrics3ToolBaseForm>::Get(); }

// An unreadable store gives an empty folder, and the session's cache names then carry no
// directory.
QString TLyrics3ToolBaseForm::TempTagFolder() {
  try {
    return TRegVantor().GetCachePath();
  } catch (const platform::RegistryError&) {
    return QString();
  }
}

QAction* TLyrics3ToolBaseForm::MakeAction(const char* Name, const QString& Caption) {
  auto* Action = new QAction(Caption, this);
  Action->setObjectName(QString::fromLatin1(Name));
  // Adding the action to the form as well lets its shortcut work when no tool bar or button shows
  // it, as with Select All.
  addAction(Action);
  return Action;
}

void TLyrics3ToolBaseForm::BuildLyricsPage() {
  auto* Page = new QWidget(PageControl);
  auto* Layout = new QVBoxLayout(Page);
  LyricsMemo = new QPlainTextEdit(Page);
  LyricsMemo->setObjectName(QStringLiteral("LyricsMemo"));
  LyricsMemo->setLineWrapMode(QPlainTextEdit::NoWrap);
  Layout->addWidget(LyricsMemo, 1);
  actAddTS = MakeAction("actAddTS", QStringLiteral("Add Timestamp"));
  actReplaceTS = MakeAction("actReplaceTS", QStringLiteral("Replace Timestamp"));
  actDeleteTS = MakeAction("actDeleteTS", QStringLiteral("Delete Timestamp"));
  // Both stay disabled until LyricsMemoCaretMoved finds a stamp around the caret.
  actReplaceTS->setEnabled(false);
  actDeleteTS->setEnabled(false);
  auto* Bar = new QToolBar(Page);
  actGetFromInternet = MakeAction("actGetFromInternet", QStringLiteral("Get From Internet"));
  Bar->addActions({actAddTS, actReplaceTS, actDeleteTS});
  Bar->addSeparator();
  Bar->addAction(actGetFromInternet);
  Layout->addWidget(Bar);
  PageControl->addTab(Page, QStringLiteral("Lyrics / Artist Info"));
  connect(actAddTS, &QAction::triggered, this, &TLyrics3ToolBaseForm::actAddTSExecute);
  connect(actReplaceTS, &QAction::triggered, this, &TLyrics3ToolBaseForm::actReplaceTSExecute);
  connect(actDeleteTS, &QAction::triggered, this, &TLyrics3ToolBaseForm::actDeleteTSExecute);
  connect(actGetFromInternet, &QAction::triggered, this, &TLyrics3ToolBaseForm::actGetFromInternetExecute);
  connect(LyricsMemo, &QPlainTextEdit::cursorPositionChanged, this, &TLyrics3ToolBaseForm::LyricsMemoCaretMoved);
}

void TLyrics3ToolBaseForm::BuildInfoPage() {
  auto* Page = new QWidget(PageControl);
  auto* Layout = new QVBoxLayout(Page);
  auto* Extended = new QGroupBox(QStringLiteral("&Extended Information"), Page);
  auto* Fields = new QGridLayout(Extended);
  TitleKZREdit = fieldPanel(QStringLiteral("TitleKZREdit"), QStringLiteral("Title"), Extended);
  ArtistKZREdit = fieldPanel(QStringLiteral("ArtistKZREdit"), QStringLiteral("Artist"), Extended);
  AlbumKZREdit = fieldPanel(QStringLiteral("AlbumKZREdit"), QStringLiteral("Album"), Extended);
  AuthorKZREdit = fieldPanel(QStringLiteral("AuthorKZREdit"), QStringLiteral("Author"), Extended);
  Fields->addWidget(TitleKZREdit, 0, 0);
  Fields->addWidget(ArtistKZREdit, 1, 0);
  Fields->addWidget(AlbumKZREdit, 2, 0);
  Fields->addWidget(AuthorKZREdit, 3, 0);
  CopyID3SpeedButton = new TKZRSpeedButton(Extended);
  CopyID3SpeedButton->setObjectName(QStringLiteral("CopyID3SpeedButton"));
  CopyID3SpeedButton->SetCaption(QStringLiteral("Copy Data From ID3 Tag"));
  Fields->addWidget(CopyID3SpeedButton, 4, 0);
  Layout->addWidget(Extended);
  auto* InfoLabel = new QLabel(QStringLiteral("Additional &Information"), Page);
  AddInfoMemo = new QPlainTextEdit(Page);
  AddInfoMemo->setObjectName(QStringLiteral("AddInfoMemo"));
  InfoLabel->setBuddy(AddInfoMemo);
  Layout->addWidget(InfoLabel);
  Layout->addWidget(AddInfoMemo, 1);

  auto* Images = new QGroupBox(QStringLiteral("&Linked Images"), Page);
  auto* ImagesLayout = new QVBoxLayout(Images);
  ImagesListView = new QTreeWidget(Images);
  ImagesListView->setObjectName(QStringLiteral("ImagesListView"));
  ImagesListView->setRootIsDecorated(false);
  ImagesListView->setSelectionBehavior(QAbstractItemView::SelectRows);
  // Rows change only through the picture actions, which call MarkModified. In-place editing would
  // go unnoticed, as IsPageModified does not compare the list.
  ImagesListView->setEditTriggers(QAbstractItemView::NoEditTriggers);
  ImagesListView->setHeaderLabels({QStringLiteral("File"), QStringLiteral("Description"), QStringLiteral("Timestamp")});
  ImagesListView->setColumnWidth(0, 115);
  ImagesListView->setColumnWidth(kDescriptionColumn, 145);
  ImagesListView->setColumnWidth(kTimeStampColumn, 70);
  ImagesLayout->addWidget(ImagesListView, 1);
  actAddPicture = MakeAction("actAddPicture", QStringLiteral("Add"));
  actEditPicture = MakeAction("actEditPicture", QStringLiteral("Edit"));
  actDeletePicture = MakeAction("actDeletePicture", QStringLiteral("Delete"));
  actUp = MakeAction("actUp", QStringLiteral("Up"));
  actDown = MakeAction("actDown", QStringLiteral("Down"));
  auto* Bar = new QToolBar(Images);
  Bar->addActions({actAddPicture, actEditPicture, actDeletePicture, actUp, actDown});
  ImagesLayout->addWidget(Bar);
  Layout->addWidget(Images, 1);
  PageControl->addTab(Page, QStringLiteral("Ext. Track Info / Linked Images"));

  connect(CopyID3SpeedButton, &TKZRSpeedButton::OnClick, this, &TLyrics3ToolBaseForm::CopyID3SpeedButtonClick);
  // Panel is captured by value, so each connection keeps its own panel after the loop moves on.
  for (TKZREdit* Panel : {TitleKZREdit, ArtistKZREdit, AlbumKZREdit, AuthorKZREdit})
    connect(Panel, &TKZREdit::OnEditExit, this, [this, Panel] { TextConvert(Panel); });
  connect(actAddPicture, &QAction::triggered, this, &TLyrics3ToolBaseForm::actAddPictureExecute);
  connect(actEditPicture, &QAction::triggered, this, &TLyrics3ToolBaseForm::actEditPictureExecute);
  connect(actDeletePicture, &QAction::triggered, this, &TLyrics3ToolBaseForm::actDeletePictureExecute);
  connect(actUp, &QAction::triggered, this, &TLyrics3ToolBaseForm::actUpExecute);
  connect(actDown, &QAction::triggered, this, &TLyrics3ToolBaseForm::actDownExecute);
  connect(ImagesListView, &QTreeWidget::itemSelectionChanged, this, &TLyrics3ToolBaseForm::ImagesListViewSelectItem);
  // No selection signal has come yet, so this call sets the initial state: nothing selected, with
  // edit, delete, up and down disabled.
  ImagesListViewSelectItem();
}

void TLyrics3ToolBaseForm::BuildBottomBar() {
  actAutoPlay = MakeAction("actAutoPlay", QStringLiteral("Auto Play"));
  actAutoCopy = MakeAction("actAutoCopy", QStringLiteral("Auto Copy ID3 Tag Data"));
  actUseCapitalizer = MakeAction("actUseCapitalizer", QStringLiteral("Use Word Replacer"));
  for (QAction* Toggle : {actAutoPlay, actAutoCopy, actUseCapitalizer}) Toggle->setCheckable(true);
  actUndo = MakeAction("actUndo", QStringLiteral("Undo"));
  actMiniPlayer = MakeAction("actMiniPlayer", QStringLiteral("Mini Player"));
  actBack = MakeAction("actBack", QStringLiteral("< Back"));
  actNext = MakeAction("actNext", QStringLiteral("Next >"));
  actPlay = MakeAction("actPlay", QStringLiteral("Play"));
  actPause = MakeAction("actPause", QStringLiteral("Pause"));
  actStop = MakeAction("actStop", QStringLiteral("Stop"));
  actSelectAll = MakeAction("actSelectAll", QStringLiteral("Select All"));
  actSelectAll->setShortcut(QKeySequence(QStringLiteral("Ctrl+A")));
  actBack->setEnabled(false);

  auto* Preferences = new QToolButton(this);
  Preferences->setObjectName(QStringLiteral("PreferencesButton"));
  Preferences->setText(QStringLiteral("Preferences"));
  Preferences->setPopupMode(QToolButton::InstantPopup);
  Preferences->addActions({actAutoPlay, actAutoCopy});
  auto* WordReplacer = new QToolButton(this);
  WordReplacer->setObjectName(QStringLiteral("WordReplacerButton"));
  WordReplacer->setText(QStringLiteral("Word Replacer"));
  WordReplacer->setPopupMode(QToolButton::InstantPopup);
  WordReplacer->addAction(actUseCapitalizer);
  BottomToolBar->addWidget(Preferences);
  BottomToolBar->addWidget(WordReplacer);
  BottomToolBar->addAction(actUndo);
  BottomToolBar->addAction(actMiniPlayer);

  BackButton = AddBottomButton(QStringLiteral("BackButton"), actBack->text());
  NextButton = AddBottomButton(QStringLiteral("NextButton"), actNext->text());
  NextButton->setDefault(true);
  ExitButton = AddBottomButton(QStringLiteral("ExitButton"), QStringLiteral("Exit"));
  // Set by hand because actBack was disabled before the connection below existed; from then on the
  // button follows the action.
  BackButton->setEnabled(false);
  // The buttons only trigger the actions, so a click and a call from code take the same path.
  // Captions are not linked: the navigation methods change NextButton's text directly.
  connect(BackButton, &QPushButton::clicked, actBack, &QAction::trigger);
  connect(NextButton, &QPushButton::clicked, actNext, &QAction::trigger);
  connect(actBack, &QAction::changed, this, [this] { BackButton->setEnabled(actBack->isEnabled()); });
  // reject ends in done, so leaving with Exit brings up the same save question as finishing the
  // last page.
  connect(ExitButton, &QPushButton::clicked, this, &QDialog::reject);

  connect(actBack, &QAction::triggered, this, &TLyrics3ToolBaseForm::actBackExecute);
  connect(actNext, &QAction::triggered, this, &TLyrics3ToolBaseForm::actNextExecute);
  connect(actUndo, &QAction::triggered, this, &TLyrics3ToolBaseForm::actUndoExecute);
  connect(actMiniPlayer, &QAction::triggered, this, &TLyrics3ToolBaseForm::actMiniPlayerExecute);
  connect(actAutoPlay, &QAction::toggled, this, [](bool On) { writeSetting(&TRegVantor::SetLyrics3AutoPlay, On); });
  connect(actAutoCopy, &QAction::toggled, this, [](bool On) { writeSetting(&TRegVantor::SetLyrics3AutoCopyID3, On); });
  connect(actUseCapitalizer, &QAction::toggled, this,
          [](bool On) { writeSetting(&TRegVantor::SetLyrics3UseCapitalizer, On); });
  connect(actSelectAll, &QAction::triggered, this, [this] {
    // Does nothing on the second tab, where selecting the hidden lyrics would be of no use.
    if (PageControl->currentIndex() == 0) LyricsMemo->selectAll();
  });
  connect(actPlay, &QAction::triggered, this, [this] {
    // Without a standard module, play, pause and stop do nothing.
    if (TStandardDatabaseDataModule* Standard = StandardModule()) Standard->PlayFile(GetPlayFileName(), false);
  });
  connect(actPause, &QAction::triggered, this, [this] {
    if (TStandardDatabaseDataModule* Standard = StandardModule()) Standard->actPauseExecute();
  });
  connect(actStop, &QAction::triggered, this, [this] {
    if (TStandardDatabaseDataModule* Standard = StandardModule()) Standard->actStopExecute();
  });
}

// The files must be in Session before this call, since the page count, the progress range and the
// first page all come from it. Capitalizer may be null, which turns word replacement off;
// otherwise it is used whenever a field is left, so it must live as long as the editing does.
void TLyrics3ToolBaseForm::Start(TCapitalizerObject* Capitalizer) {
  Started_ = true;
  Position = 0;
  // With a single file there is nowhere to go, so the progress row and both navigation buttons are
  // hidden and Exit is the button that remains.
  const bool Several = Session.Count() > 1;
  progressFileCounter->setVisible(Several);
  lblProgressMessage->setVisible(Several);
  SetBottomButtonVisible(BackButton, Several);
  SetBottomButtonVisible(NextButton, Several);
  // Starts at 1 to match ShowProgress, which sets Position + 1.
  if (Several) progressFileCounter->setRange(1, Session.Count());
  for (int i = 0; i < Session.Count(); ++i) Session.SetModified(i, false);
  Capitalizer_ = Capitalizer;
  Session.SetCacheFolder(TempTagFolder());
  // Setting the toggles stores what was read, which changes nothing.
  actAutoPlay->setChecked(readSetting(&TRegVantor::GetLyrics3AutoPlay, false));
  actUseCapitalizer->setChecked(readSetting(&TRegVantor::GetLyrics3UseCapitalizer, false));
  actAutoCopy->setChecked(readSetting(&TRegVantor::GetLyrics3AutoCopyID3, true));
  // Must come last: it reads the auto play and auto copy toggles and, through the session, the
  // cache folder.
  LoadPage();
}

// Position counts from 0 and the display from 1: at Position 0 of three files the label reads
// "Editing file 1 of 3".
void TLyrics3ToolBaseForm::ShowProgress() {
  setWindowTitle(ShortenTextLeft(Session.FileName(Position), 75));
  lblProgressMessage->setText(QStringLiteral("Editing file %1 of %2").arg(Position + 1).arg(Session.Count()));
  progressFileCounter->setValue(Position + 1);
}

// Fields go in through LoadEditText, so that showing a page does not count as an edit of it.
// PageFromControls is the reverse and must cover the same fields, or a save would lose what is
// left out.
void TLyrics3ToolBaseForm::ShowPage(const TLyrics3Page& Page) {
  LyricsMemo->setPlainText(Page.LyricsLines.join(u'\n'));
  AddInfoMemo->setPlainText(Page.InfoLines.join(u'\n'));
  ArtistKZREdit->LoadEditText(Page.Artist);
  AlbumKZREdit->LoadEditText(Page.Album);
  TitleKZREdit->LoadEditText(Page.Title);
  AuthorKZREdit->LoadEditText(Page.Author);
  ImagesListView->clear();
  for (const TLyrics3Image& Image : Page.Images)
    new QTreeWidgetItem(ImagesListView, {Image.File, Image.Description, Image.TimeStamp});
}

// The order matters: the page is shown before the automatic copy, which reads the controls to see
// what is empty, and the memo texts are remembered last.
void TLyrics3ToolBaseForm::LoadPage() {
  if (Position < 0 || Position >= Session.Count()) return;
  ShowProgress();
  const TLyrics3Page Page = Session.LoadPage(Position);
  LengthSeconds = Page.LengthSeconds;
  ShowPage(Page);
  if (actAutoPlay->isChecked()) actPlay->trigger();
  // What the automatic copy fills in is shown as loaded: it reaches the file with the
  // user's first edit of the page, and a page nobody edits is not written.
  if (actAutoCopy->isChecked()) CopyID3(false);
  // Taken after the automatic copy, so lyrics it filled in do not differ from the remembered text
  // and do not make the page modified.
  LoadedLyrics_ = LyricsMemo->toPlainText();
  LoadedInfo_ = AddInfoMemo->toPlainText();
}

// Collects the complete page, not just what changed, because SavePage builds the cache from this
// alone. The length is carried along from the load, as no control shows it.
TLyrics3Page TLyrics3ToolBaseForm::PageFromControls() const {
  TLyrics3Page Page;
  Page.Title = TitleKZREdit->EditText();
  Page.Artist = ArtistKZREdit->EditText();
  Page.Album = AlbumKZREdit->EditText();
  Page.Author = AuthorKZREdit->EditText();
  Page.LyricsLines = memoLines(LyricsMemo);
  Page.InfoLines = memoLines(AddInfoMemo);
  for (int i = 0; i < ImagesListView->topLevelItemCount(); ++i) {
    const QTreeWidgetItem* Item = ImagesListView->topLevelItem(i);
    Page.Images.push_back({Item->text(0), Item->text(kDescriptionColumn), Item->text(kTimeStampColumn)});
  }
  Page.LengthSeconds = LengthSeconds;
  return Page;
}

// The session's mark stays set after a save, so a page edited once is saved again whenever it is
// left, even if nothing changed since. Changes to the image list show up only through that mark,
// which is why the picture actions set it themselves.
bool TLyrics3ToolBaseForm::IsPageModified() const {
  return Session.GetModified(Position) || TitleKZREdit->State() || ArtistKZREdit->State() ||
         AlbumKZREdit->State() || AuthorKZREdit->State() || LyricsMemo->toPlainText() != LoadedLyrics_ ||
         AddInfoMemo->toPlainText() != LoadedInfo_;
}

bool TLyrics3ToolBaseForm::SavePageToCache() { return Session.SavePage(Position, PageFromControls()); }

// The four field panels are not cleared here; the ShowPage call in the following LoadPage
// overwrites them.
void TLyrics3ToolBaseForm::ClearPage() {
  LyricsMemo->clear();
  AddInfoMemo->clear();
  ImagesListView->clear();
}

// ---- Navigation

void TLyrics3ToolBaseForm::actNextExecute() {
  // The focused control is remembered before focus moves to the button. Moving it takes the user
  // out of the field being edited, so that what happens on leaving a field, such as word
  // replacement, comes before the page is read and saved.
  QWidget* Active = focusWidget();
  NextButton->setFocus();
  if (IsPageModified()) SavePageToCache();
  // On the last page Next means finish: accept leads to done, which asks about the changes.
  if (Position >= Session.Count() - 1) {
    accept();
    return;
  }
  ClearPage();
  // The old page must be saved before this line, since saving and the modified check both go by
  // Position.
  ++Position;
  LoadPage();
  actBack->setEnabled(true);
  // With two files the first Next moves Position to 1, the last index, and the button turns into
  // Finish.
  if (Position == Session.Count() - 1) NextButton->setText(QStringLiteral("&Finish"));
  // Puts the user back in the same control on the new page, unless it has been disabled meanwhile.
  if (Active && Active->isEnabled()) Active->setFocus();
}

void TLyrics3ToolBaseForm::actBackExecute() {
  if (Position <= 0) return;
  // Saved under the old Position, before the controls are emptied; after ClearPage there would be
  // no lyrics or images left to save.
  if (IsPageModified()) SavePageToCache();
  ClearPage();
  --Position;
  LoadPage();
  actBack->setEnabled(Position > 0);
  NextButton->setEnabled(true);
  // Going back always leaves a later page, so a Finish caption is no longer right.
  NextButton->setText(QStringLiteral("&Next >"));
}

// Goes back to what LoadPage finds: the audio file's tag if the page was never saved, otherwise
// the cache from the last save. Edits stored by an earlier Next or Back therefore stay, and so
// does the modified mark.
void TLyrics3ToolBaseForm::actUndoExecute() {
  ClearPage();
  LoadPage();
}

// ---- Time stamps

void TLyrics3ToolBaseForm::actGetFromInternetExecute() {
  const QString Found = SearchLyrics(TitleKZREdit->EditText());
  // Replaces all the lyrics. LoadedLyrics_ is left alone, so a text that differs from it makes the
  // page count as modified.
  if (!Found.isEmpty()) LyricsMemo->setPlainText(Found);
}

void TLyrics3ToolBaseForm::actAddTSExecute() {
  // Split directly, so that the list has one entry per text block and the caret's block number is
  // a valid index into it.
  QStringList Lines = LyricsMemo->toPlainText().split(u'\n');
  const int Line = LyricsMemo->textCursor().blockNumber();
  const int Stamped = AddTimeStamp(Lines, Line, TimeStampText(PositionText()));
  LyricsMemo->setPlainText(Lines.join(u'\n'));
  // setPlainText has moved the caret to the start of the text; this puts it at the start of the
  // stamped line, which may be a new last line.
  QTextCursor Cursor(LyricsMemo->document()->findBlockByNumber(Stamped));
  LyricsMemo->setTextCursor(Cursor);
}

namespace {
// The caret's line and its column in it.
struct CaretLine {
  QTextBlock Block;
  int Column;
};
CaretLine caretLine(const QPlainTextEdit* Memo) {
  const QTextCursor Cursor = Memo->textCursor();
  return {Cursor.block(), Cursor.positionInBlock()};
}

// Replaces the text of one block and leaves its line break, so the neighbouring lines stay apart.
// Going through a cursor keeps the memo's own undo history, which setPlainText would clear. Column
// is cut to the new length: 9 in a text of 6 characters becomes 6, as a larger value would land in
// the next line.
void replaceLine(QPlainTextEdit* Memo, const QTextBlock& Block, const QString& Text, int Column) {
  QTextCursor Cursor(Block);
  Cursor.movePosition(QTextCursor::EndOfBlock, QTextCursor::KeepAnchor);
  Cursor.insertText(Text);
  Cursor.setPosition(Block.position() + qMin(Column, int(Text.size())));
  Memo->setTextCursor(Cursor);
}
}  // namespace

// Uses the same search as the replace and delete actions, so they are enabled just where they
// would find a stamp.
void TLyrics3ToolBaseForm::LyricsMemoCaretMoved() {
  const CaretLine Caret = caretLine(LyricsMemo);
  const bool Found = FindTimeStamp(Caret.Block.text(), Caret.Column).Found();
  actReplaceTS->setEnabled(Found);
  actDeleteTS->setEnabled(Found);
}

void TLyrics3ToolBaseForm::actReplaceTSExecute() {
  const CaretLine Caret = caretLine(LyricsMemo);
  const QString Line = Caret.Block.text();
  const TTimeStampSpan Span = FindTimeStamp(Line, Caret.Column);
  // Checked again because the action can be triggered from code whatever its enabled state.
  if (!Span.Found()) return;
  replaceLine(LyricsMemo, Caret.Block, ReplaceTimeStamp(Line, Span, PositionText()), Caret.Column);
}

void TLyrics3ToolBaseForm::actDeleteTSExecute() {
  const CaretLine Caret = caretLine(LyricsMemo);
  const QString Line = Caret.Block.text();
  const TTimeStampSpan Span = FindTimeStamp(Line, Caret.Column);
  if (!Span.Found()) return;
  // The caret goes to where the stamp began, as its old column may have lain inside the removed
  // text.
  replaceLine(LyricsMemo, Caret.Block, DeleteTimeStamp(Line, Span), Span.Open);
}

// ---- Fields

void TLyrics3ToolBaseForm::TextConvert(TKZREdit* Panel) {
  if (actUseCapitalizer->isChecked() && Capitalizer_) CapitalizeTypedField(Panel, *Capitalizer_);
}

void TLyrics3ToolBaseForm::CopyID3SpeedButtonClick() { CopyID3(true); }

// Works on a copy of the page and compares it with the state before, so just the fields that
// CopyFromID3 filled are written back to the controls. AsEdit is true for the button and false for
// the automatic copy during LoadPage.
void TLyrics3ToolBaseForm::CopyID3(bool AsEdit) {
  TLyrics3Page Page = PageFromControls();
  const TLyrics3Page Before = Page;
  Session.CopyFromID3(Position, Page);
  // Only empty fields are filled, each through its panel: as the user's edit, so that the
  // change counts, or as loaded.
  const auto fill = [AsEdit](TKZREdit* Panel, const QString& Old, const QString& New) {
    if (Old == New) return;
    if (AsEdit)
      Panel->SetEditText(New);
    else
      Panel->LoadEditText(New);
  };
  fill(TitleKZREdit, Before.Title, Page.Title);
  fill(AlbumKZREdit, Before.Album, Page.Album);
  fill(ArtistKZREdit, Before.Artist, Page.Artist);
  fill(AuthorKZREdit, Before.Author, Page.Author);
  // Lyrics need no AsEdit case: LoadPage remembers the memo text after its own copy, while after a
  // click on the button the text differs from the remembered one and so counts as an edit.
  if (Before.LyricsLines != Page.LyricsLines) LyricsMemo->setPlainText(Page.LyricsLines.join(u'\n'));
}

// ---- Linked images

bool TLyrics3ToolBaseForm::EditImage(TLyrics3Image& Image, bool Existing) {
  // Image is changed only when the dialog is accepted; on false the caller's data is untouched and
  // nothing may be marked modified.
  TLinkedImageToolBaseForm Dialog(this);
  Dialog.AudioFileName = Session.FileName(Position);
  Dialog.RelativePathCheckBox->setChecked(readSetting(&TRegVantor::GetLyrics3UseRelativePaths, true));
  if (Existing) {
    Dialog.ComboDescription->setText(Image.Description);
    Dialog.editPicture->setText(Image.File);
    // Strips the brackets that ImageTimeStampFromMask adds back: "[02:15]" has 7 characters, and
    // the 5 from index 1 give "02:15". An empty stamp leaves the dialog's own initial value.
    if (Image.TimeStamp.size() >= 2)
      Dialog.maskeditTimeStamp->setText(Image.TimeStamp.mid(1, Image.TimeStamp.size() - 2));
  }
  if (!RunImageDialog || RunImageDialog(Dialog) != QDialog::Accepted) return false;
  Image.File = Dialog.editPicture->text();
  Image.Description = Dialog.ComboDescription->text();
  Image.TimeStamp = ImageTimeStampFromMask(Dialog.maskeditTimeStamp->text());
  // The relative path choice is remembered for the next picture only on acceptance, so cancelling
  // does not change it.
  writeSetting(&TRegVantor::SetLyrics3UseRelativePaths, Dialog.RelativePathCheckBox->isChecked());
  return true;
}

void TLyrics3ToolBaseForm::actAddPictureExecute() {
  TLyrics3Image Image;
  if (!EditImage(Image, false)) return;
  MarkModified();
  new QTreeWidgetItem(ImagesListView, {Image.File, Image.Description, Image.TimeStamp});
}

void TLyrics3ToolBaseForm::actEditPictureExecute() {
  const QList<QTreeWidgetItem*> Selected = ImagesListView->selectedItems();
  // The dialog edits one image, so with several rows selected nothing happens.
  if (Selected.size() != 1) return;
  QTreeWidgetItem* Item = Selected.first();
  TLyrics3Image Image{Item->text(0), Item->text(kDescriptionColumn), Item->text(kTimeStampColumn)};
  if (!EditImage(Image, true)) return;
  Item->setText(0, Image.File);
  Item->setText(kDescriptionColumn, Image.Description);
  Item->setText(kTimeStampColumn, Image.TimeStamp);
  MarkModified();
}

void TLyrics3ToolBaseForm::actDeletePictureExecute() {
  MarkModified();
  // Deleting a tree item also takes it out of the list. selectedItems returns a separate list of
  // pointers, so it is not disturbed while the rows disappear.
  qDeleteAll(ImagesListView->selectedItems());
}

// Moves the selected row by Step, -1 for up and 1 for down; at either end it does nothing and the
// page is not marked.
void TLyrics3ToolBaseForm::MoveImage(int Step) {
  QTreeWidgetItem* Item = ImagesListView->currentItem();
  if (!Item || !Item->isSelected()) return;
  const int From = ImagesListView->indexOfTopLevelItem(Item);
  const int To = From + Step;
  if (To < 0 || To >= ImagesListView->topLevelItemCount()) return;
  ImagesListView->takeTopLevelItem(From);
  // To counts in the list without the taken row. With three rows, moving row 1 down gives To = 2,
  // and inserting at 2 in the remaining two puts it last.
  ImagesListView->insertTopLevelItem(To, Item);
  ImagesListView->setCurrentItem(Item);
  // Taking the row out loses its selection; without restoring it, a second Up or Down would stop
  // at the check above.
  Item->setSelected(true);
  MarkModified();
}

void TLyrics3ToolBaseForm::actUpExecute() { MoveImage(-1); }
void TLyrics3ToolBaseForm::actDownExecute() { MoveImage(1); }

void TLyrics3ToolBaseForm::ImagesListViewSelectItem() {
  const bool Selected = !ImagesListView->selectedItems().isEmpty();
  for (QAction* Action : {actEditPicture, actDeletePicture, actUp, actDown}) Action->setEnabled(Selected);
}

// ---- Mini player

void TLyrics3ToolBaseForm::actMiniPlayerExecute() {
  // Created on the first use and then kept, so later calls just toggle it. Without a main form
  // there is no player, and stamps keep the 00:00:00 default.
  if (!MiniPlayer_) {
    if (!MainForm) return;
    MiniPlayer_ = new TMiniPlayerForm(this, *this, *MainForm);
  }
  MiniPlayer_->ToggleBelow(*this);
}

// ---- Closing

void TLyrics3ToolBaseForm::done(int Result) {
  // Accepting, rejecting and finishing all come through here. Before Start no page has been
  // loaded, so there is nothing to compare or save and the window simply closes.
  if (Started_ && Session.Count() > 0) {
    // Must precede the question: saving sets the modified mark, and without it an edit on the page
    // still open would neither prompt nor be committed.
    if (IsPageModified()) SavePageToCache();
    if (Session.HasModifiedFiles()) {
      const platform::MsgButton Answer = platform::dialogs().MessageDlg(
          QStringLiteral("Apply changes to the modified files/items?"), platform::MsgType::Confirmation,
          platform::Yes | platform::No | platform::Cancel);
      // Closing the question without an answer keeps the editor open, as Cancel does.
      if (Answer != platform::Yes && Answer != platform::No) return;
      if (Answer == platform::Yes) {
        // The progress display and the access handler live in this block, so both outlast the
        // Commit call that uses them by reference.
        ProgressScope Progress(MainForm ? MainForm->GetGeneralDataModule() : nullptr, ProgressKind::SavingTags, Session.Count());
        TCacheHandler Access(MainForm);
        Session.Commit([&Progress](int Index, const QString& FileName) { Progress.Update(Index, FileName); },
                       &Access);
      } else {
        // The audio files were never touched, so dropping the edits takes no more than deleting
        // this run's caches.
        Session.DeleteCacheFiles();
      }
    }
  }
  TToolBaseForm::done(Result);
}
