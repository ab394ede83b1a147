/*
 * Gives the view frames their common ground: toolbars lent to the main window, a side pane with
 * stored sizes, and a list tied to the window's commands, which are looked up by name. The
 * toolbars belong to the frame except between EmbedToolBars and ReleaseToolBars, when they may be
 * children of the hosts. Several views share the window's commands, so each view records the
 * states it wants and applies them only while it is shown. TakeMainActions therefore has to run
 * when a view becomes the shown one.
 */
#include "core/ViewBaseFrameUnit.h"

#include <QAction>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLayout>
#include <QMenu>
#include <QTreeView>

#include "controls/KZRSpeedButton.h"
#include "core/MainFormTexts.h"
#include "core/RegVantor.h"
#include "core/StandardDatabaseDataModuleUnit.h"
#include "core/SummaryFrameUnit.h"
#include "core/ViewFrameSupport.h"
#include "core/ViewMenuBuilder.h"
#include "core/VantorInterfaceUnit.h"

namespace {
QToolBar* makeToolBar(QWidget* parent, const char* name) {
  auto* bar = new QToolBar(parent);
  bar->setObjectName(QLatin1String(name));
  bar->setMovable(false);
  bar->setFloatable(false);
  bar->hide();
  return bar;
}

// Whether View is the one MainForm shows, or MainForm shows none yet.
bool ShownBy(IMainForm& MainForm, const TViewBaseFrame* View) {
  const TViewBaseFrame* Shown = MainForm.GetActiveView();
  return !Shown || Shown == View;
}
}  // namespace

TViewBaseFrame::TViewBaseFrame(QWidget* AOwner, QWidget* ToolbarHost, QWidget* PlayerHost, QWidget* ToolsHost,
                               TStandardDatabaseDataModule* StandardModule, TVantorDataModule* LibraryModule)
    : QFrame(AOwner),
      frameToolBarHost_(ToolbarHost),
      playerToolBarHost_(PlayerHost),
      toolsToolBarHost_(ToolsHost),
      standardModule_(StandardModule),
      libraryModule_(LibraryModule) {
  QFont frameFont = font();
  frameFont.setFamily(QStringLiteral("Tahoma"));
  setFont(frameFont);
  FrameToolBar = makeToolBar(this, "FrameToolBar");
  PlayerToolBar = makeToolBar(this, "PlayerToolBar");
  ToolsToolBar = makeToolBar(this, "ToolsToolBar");
}

TViewBaseFrame::~TViewBaseFrame() {
  // Embedded bars are children of their hosts and would outlive the frame there; taking them back
  // lets them be destroyed with it.
  if (embedded_) ReleaseToolBars();
}

int TViewBaseFrame::ControlsWidth(const QToolBar* bar) {
  // The bar's own measure: its visible controls with the separators, spacing and margins
  // between them. A sum of the controls alone left too little room (commands went into the
  // overflow) and counting hidden ones left blank space.
  return bar ? bar->sizeHint().width() : 0;
}

// A host is as wide as its bar at most, but may be narrowed by a narrow window (its bar then
// shows the rest of its commands in its overflow menu) rather than being cut off.
void TViewBaseFrame::SizeHost(QWidget* host, int width) {
  host->setMinimumWidth(0);
  host->setMaximumWidth(width);
  host->resize(width, host->height());
}

void TViewBaseFrame::MoveInto(QToolBar* bar, QWidget* host) {
  // Qt hides a widget when its parent changes, so the caller has to show the bar afterwards.
  // Without a layout the bar takes the host's present size, which is why EmbedToolBars sizes the
  // host first.
  if (!bar || !host) return;
  bar->setParent(host);
  if (host->layout())
    host->layout()->addWidget(bar);
  else
    bar->setGeometry(0, 0, host->width(), host->height());
}

void TViewBaseFrame::EmbedToolBars() {
  embedded_ = true;
  if (frameToolBarHost_) {
    SizeHost(frameToolBarHost_, ControlsWidth(FrameToolBar));
    frameToolBarHost_->show();
  }
  const std::pair<QToolBar*, QWidget*> optional[] = {{PlayerToolBar, playerToolBarHost_},
                                                     {ToolsToolBar, toolsToolBarHost_}};
  for (auto [bar, host] : optional) {
    if (!bar || !host) continue;
    // A bar without actions would leave an empty strip, so its host is hidden as well and the bar
    // stays with the frame.
    if (!bar->actions().isEmpty()) {
      SizeHost(host, ControlsWidth(bar));
      host->show();
      MoveInto(bar, host);
      bar->show();
    } else {
      bar->hide();
      host->hide();
    }
  }
  MoveInto(FrameToolBar, frameToolBarHost_);
  if (FrameToolBar) FrameToolBar->show();
}

void TViewBaseFrame::ReleaseToolBars() {
  embedded_ = false;
  for (QToolBar* bar : {FrameToolBar.data(), PlayerToolBar.data(), ToolsToolBar.data()}) {
    if (!bar) continue;
    // Changing the parent also hands back ownership: from here on the bar dies with the frame, not
    // with the host.
    bar->setParent(this);
    bar->hide();
  }
}

void TViewBaseFrame::ResizeToolBars() {
  const std::pair<QToolBar*, QWidget*> pairs[] = {
      {FrameToolBar, frameToolBarHost_}, {PlayerToolBar, playerToolBarHost_}, {ToolsToolBar, toolsToolBarHost_}};
  for (auto [bar, host] : pairs) {
    if (!bar) continue;
    // Measured afresh, so call this after controls of a bar are shown or hidden; bar and host then
    // get the same width.
    const int width = ControlsWidth(bar);
    bar->resize(width, bar->height());
    if (host) SizeHost(host, width);
  }
}

TRegVantor* TViewBaseFrame::SettingsStore() const { return standardModule_ ? standardModule_->RegVantor : nullptr; }

int TViewBaseFrame::ReadSetting(const std::function<int(TRegVantor&)>& Get, int Default) const {
  return ReadViewSetting(SettingsStore(), Get, Default);
}

void TViewBaseFrame::WriteSetting(const std::function<void(TRegVantor&)>& Set) const {
  WriteViewSetting(SettingsStore(), Set);
}

void TViewBaseFrame::LoadSummaryPictures(TSummaryFrame& Summary, const QString& File, IMainForm* MainForm) const {
  // The folder and the file are set before LoadCoverPictures, which is handed nothing but the two
  // picture types.
  Summary.TemporaryFolder = MainForm ? MainForm->GetTemporaryFolder() : QString();
  Summary.SelectedFile = File;
  Summary.LoadCoverPictures(quint8(ReadSetting([](TRegVantor& R) { return R.GetPicType1(); }, 3)),
                            quint8(ReadSetting([](TRegVantor& R) { return R.GetPicType2(); }, 4)));
}

void TViewBaseFrame::showEvent(QShowEvent* Event) {
  QFrame::showEvent(Event);
  Pane_.ApplyOnce();
}

void TViewBaseFrame::RestorePaneSizes(const std::function<int(TRegVantor&)>& Width,
                                      const std::function<int(TRegVantor&)>& OquinHeight) {
  Pane_.SetStoredSizes(ReadSetting(Width, TViewSidePane::DefaultWidth),
                       ReadSetting(OquinHeight, TViewSidePane::DefaultOquinHeight));
  Pane_.Apply();
}

void TViewBaseFrame::ExpandSplitter() {
  Pane_.Expand();
  SplitterrmPanelResize();
}

void TViewBaseFrame::CollapseSplitter() {
  Pane_.Collapse();
  SplitterrmPanelResize();
}

// ---- What the list views share ------------------------------------------------------------

QAction* TViewBaseFrame::MainAction(const QString& Name) const { return FindMainAction(MainObject_, Name); }

void TViewBaseFrame::RunMainAction(const QString& Name) const {
  if (QAction* A = MainAction(Name)) A->trigger();
}

void TViewBaseFrame::BuildRatingActions() {
  RatingActions = MakeRatingActions(this, [this](int Rating) { RatingHandler(Rating); });
}

void TViewBaseFrame::RatingHandler(int Rating) {
  // A triggered action carries no rating, so the value is left in the data module first, and
  // actRateFiles runs after it.
  if (StandardModule()) StandardModule()->RatingValue = quint8(Rating);
  RunMainAction(QStringLiteral("actRateFiles"));
}

QMenu* TViewBaseFrame::NewMenu(const char* Name, const QString& Caption) {
  auto* M = new QMenu(Caption, this);
  M->setObjectName(QLatin1String(Name));
  return M;
}

TKZRSpeedButton* TViewBaseFrame::NewPaneButton(const char* Name, const QString& Hint, int Group) {
  auto* B = new TKZRSpeedButton(this);
  B->setObjectName(QLatin1String(Name));
  B->setToolTip(Hint);
  B->SetAllowAllUp(true);
  // Group 0 leaves the button out of any group.
  if (Group != 0) B->SetGroupIndex(Group);
  return B;
}

void TViewBaseFrame::ConnectListView(QTreeView* List, QMenu* HeaderMenu, QAction* DoubleClick) {
  // Kept for eventFilter, which sees the list's keys only once this frame is installed as an event
  // filter on it.
  list_ = List;
  doubleClick_ = DoubleClick;
  List->header()->setContextMenuPolicy(Qt::CustomContextMenu);
  // The position arrives in the header's own coordinates, while popup() wants global ones. The
  // connection ends with this frame, but List and HeaderMenu are captured as bare pointers and
  // must live as long as it can fire.
  connect(List->header(), &QWidget::customContextMenuRequested, this,
          [List, HeaderMenu](const QPoint& At) { HeaderMenu->popup(List->header()->mapToGlobal(At)); });
  connect(List, &QTreeView::doubleClicked, DoubleClick, &QAction::trigger);
}

// Action 0 plays, so the first entry of Commands is only a placeholder that keeps the numbers
// aligned. With three entries, 2 runs the third, while 3 or -1 does nothing.
void TViewBaseFrame::RunDoubleClickCommand(int Action, std::initializer_list<const char*> Commands) const {
  if (Action == 0) {
    if (StandardModule() && StandardModule()->actPlay) StandardModule()->actPlay->trigger();
  } else if (Action > 0 && Action < int(Commands.size())) {
    RunMainAction(QLatin1String(Commands.begin()[Action]));
  }
}

bool TViewBaseFrame::eventFilter(QObject* Watched, QEvent* Event) {
  // Return and Enter, the keypad's key, do what a double click does; returning true keeps the list
  // from handling the key as well.
  if (list_ && Watched == list_ && doubleClick_ && Event->type() == QEvent::KeyPress) {
    const int Key = static_cast<QKeyEvent*>(Event)->key();
    if (Key == Qt::Key_Return || Key == Qt::Key_Enter) {
      doubleClick_->trigger();
      return true;
    }
  }
  return QFrame::eventFilter(Watched, Event);
}

void TViewBaseFrame::SetHeaderText(IMainForm* MainForm, const QString& Text) {
  // A view in the background must not overwrite the header of the one on screen.
  if (MainForm && ShownBy(*MainForm, this)) MainForm->SetHeaderText(Text);
}

// ---- The window's commands ----------------------------------------------------------------

bool TViewBaseFrame::IsShownView() const {
  auto* Main = dynamic_cast<IMainForm*>(MainObject_);
  // Without a main form there is no other view to yield to, so this one counts as shown.
  return !Main || ShownBy(*Main, this);
}

void TViewBaseFrame::EnableMainAction(const QString& Name, bool Enabled) { EnableMainActions({{Name, Enabled}}); }

void TViewBaseFrame::EnableMainActions(const std::vector<std::pair<QString, bool>>& States) {
  // Recorded even while another view is shown, a later state replacing the earlier one for the
  // same name. A background view that disables a command thus changes only its own record, and the
  // window's action stays as it is.
  for (const auto& [Name, Enabled] : States) mainStates_.insert(Name, Enabled);
  if (IsShownView()) SetMainActions(States);
}

// Replays the recorded states onto the window's actions. Commands this view has never set are not
// touched and keep the state the previous view left.
void TViewBaseFrame::TakeMainActions() {
  std::vector<std::pair<QString, bool>> States;
  for (auto I = mainStates_.cbegin(); I != mainStates_.cend(); ++I) States.emplace_back(I.key(), I.value());
  SetMainActions(States);
}

void TViewBaseFrame::SetMainActions(const std::vector<std::pair<QString, bool>>& States) const {
  if (States.empty()) return;
  // One walk of the window for all of them: the states follow every change of the selection.
  QSet<QString> Names;
  for (const auto& State : States) Names.insert(State.first);
  const QHash<QString, QAction*> Actions = FindMainActions(MainObject_, Names);
  // A name without an action is skipped. An action whose tooltip is the "not available" text stays
  // disabled even when Enabled is true, so no view can switch it on by its selection.
  for (const auto& [Name, Enabled] : States)
    if (QAction* A = Actions.value(Name)) A->setEnabled(Enabled && A->toolTip() != MainFormTexts::NotAvailableText());
}
