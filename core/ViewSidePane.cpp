/*
 * Builds the splitters of a view and carries the pane sizes from the stored values to the screen
 * and back. Build comes before the calls that read a splitter; SetStoredSizes then takes the
 * stored numbers and ApplyOnce puts them in place. From then on the splitter's own width is
 * trusted, and Collapse and TrackWidth copy it into RestoreWidth. The editor and the renderer's
 * widgets are only guests, moved into the pane and handed out again before it goes.
 */
#include "core/ViewSidePane.h"

#include <QAction>
#include <QHBoxLayout>
#include <QSplitter>
#include <QVBoxLayout>
#include <algorithm>

#include "controls/KZRSpeedButton.h"
#include "controls/KZRWrapToolBar.h"
#include "core/ViewMenuBuilder.h"

void TViewSidePane::Build(QWidget* View, QAction* PageAction, const char* PageButtonName, const QString& PageHint,
                          QAction* EditorAction, const char* RightName) {
  auto* Outer = new QHBoxLayout(View);
  Outer->setContentsMargins(0, 0, 0, 0);
  MainSplitter = new QSplitter(Qt::Horizontal, View);
  MainSplitter->setObjectName(QStringLiteral("MainSplitter"));
  // A collapsible pane can be given size 0; otherwise its minimum size would hold it open when
  // Collapse asks for that.
  MainSplitter->setChildrenCollapsible(true);
  Outer->addWidget(MainSplitter);

  // A widget created with a splitter as its parent joins it at the end. The side pane must
  // therefore be made before RightPanel, as the size reads and stretch factors take it to be index
  // 0.
  SplitterrmPanel = new QWidget(MainSplitter);
  SplitterrmPanel->setObjectName(QStringLiteral("SplitterrmPanel"));
  auto* LeftLayout = new QVBoxLayout(SplitterrmPanel);
  LeftLayout->setContentsMargins(0, 0, 0, 0);
  LeftLayout->setSpacing(1);
  auto* ViewsBar = new QHBoxLayout;
  PageButton = new TKZRSpeedButton(SplitterrmPanel);
  PageButton->setObjectName(QLatin1String(PageButtonName));
  PageButton->SetAction(PageAction);
  PageButton->setToolTip(PageHint);
  QuickTagViewKZRSpeedButton = new TKZRSpeedButton(SplitterrmPanel);
  QuickTagViewKZRSpeedButton->setObjectName(QStringLiteral("QuickTagViewKZRSpeedButton"));
  QuickTagViewKZRSpeedButton->SetAction(EditorAction);
  QuickTagViewKZRSpeedButton->setToolTip(QStringLiteral("Quick Tag Editor"));
  for (TKZRSpeedButton* B : {PageButton, QuickTagViewKZRSpeedButton}) {
    B->SetGroupIndex(10);
    B->setMinimumSize(B->fontMetrics().horizontalAdvance(B->Caption()) + 16, 22);
    ViewsBar->addWidget(B);
  }
  ViewsBar->addStretch();
  LeftLayout->addLayout(ViewsBar);
  QTEToolBar = new TKZRWrapToolBar(SplitterrmPanel);
  QTEToolBar->setObjectName(QStringLiteral("QTEToolBar"));
  LeftLayout->addWidget(QTEToolBar);
  LeftSplitter = new QSplitter(Qt::Vertical, SplitterrmPanel);
  LeftSplitter->setObjectName(QStringLiteral("LeftSplitter"));
  LeftLayout->addWidget(LeftSplitter, 1);
  LeftPagesPanel = new QWidget(LeftSplitter);
  LeftPagesPanel->setObjectName(QStringLiteral("LeftPagesPanel"));
  // TakeEditor adds the editor to this layout when it is given no page.
  new QVBoxLayout(LeftPagesPanel);
  LeftPagesPanel->layout()->setContentsMargins(0, 0, 0, 0);
  OquinrmPanel = new QWidget(LeftSplitter);
  OquinrmPanel->setObjectName(QStringLiteral("OquinrmPanel"));
  new QVBoxLayout(OquinrmPanel);
  OquinrmPanel->layout()->setContentsMargins(0, 0, 0, 0);
  // Extra height goes to the pages, while the renderer panel keeps its own.
  LeftSplitter->setStretchFactor(0, 1);
  LeftSplitter->setStretchFactor(1, 0);

  RightPanel = new QWidget(MainSplitter);
  RightPanel->setObjectName(QLatin1String(RightName));
  auto* RightLayout = new QVBoxLayout(RightPanel);
  RightLayout->setContentsMargins(0, 0, 0, 0);
  RightLayout->setSpacing(0);
  MainSplitter->setStretchFactor(0, 0);
  MainSplitter->setStretchFactor(1, 1);
}

// A collapsed width is replaced by OpenWidth, so that Expand has a real width to open to. The
// renderer panel instead remembers in OquinOpen that it was closed, and keeps a default height for
// later.
void TViewSidePane::SetStoredSizes(int Width, int OquinHeight) {
  RestoreWidth = Width <= CollapsedSize ? OpenWidth : Width;
  OquinOpen = OquinHeight > CollapsedSize;
  OquinRestoreHeight = OquinOpen ? OquinHeight : DefaultOquinHeight;
}

int TViewSidePane::Width() const { return MainSplitter->sizes().value(0); }

void TViewSidePane::Expand() {
  open_ = true;
  // With RestoreWidth 200 and a splitter 900 wide the sizes are 200 and 700; with one still 0
  // wide, Total is 201 and the right side gets 1 rather than a negative size.
  const int Total = std::max(MainSplitter->width(), RestoreWidth + 1);
  MainSplitter->setSizes({RestoreWidth, Total - RestoreWidth});
}

void TViewSidePane::Collapse() {
  // The width must be taken before the sizes are set to 0, and only once the stored sizes were
  // applied, since an earlier width is not the user's.
  if (applied_ && Width() > CollapsedSize) RestoreWidth = Width();
  open_ = false;
  MainSplitter->setSizes({0, std::max(MainSplitter->width(), 1)});
}

bool TViewSidePane::TrackWidth() {
  const bool Open = Width() > CollapsedSize;
  // Before the view was first shown the splitter has no size of its own: the width it shows
  // then is a squeezed one, not one the user chose (taking it lost the stored width at start).
  if (Open && applied_) RestoreWidth = Width();
  return Open;
}

// A closed pane yields the width it would open to, so the result does not tell that it was closed.
int TViewSidePane::StoredWidth() const { return Width() > CollapsedSize ? Width() : RestoreWidth; }

// Until the sizes are applied the splitter has nothing meaningful to report, so the answer comes
// from the stored values.
int TViewSidePane::OquinHeight() const {
  return applied_ ? LeftSplitter->sizes().value(1) : (OquinOpen ? OquinRestoreHeight : 0);
}

void TViewSidePane::Apply() {
  if (!MainSplitter || !LeftSplitter) return;  // a view without a side pane
  const QWidget* View = MainSplitter->parentWidget();
  // A view 1000 wide with RestoreWidth 250 gets 250 and 750; one 0 wide counts as 450, which
  // leaves the list 200.
  const int Total = std::max(View ? View->width() : 0, RestoreWidth + 200);
  // A pane closed before the view was shown stays closed.
  const int Pane = open_ ? RestoreWidth : 0;
  MainSplitter->setSizes({Pane, Total - Pane});
  const int Height = std::max(LeftSplitter->height(), OquinRestoreHeight + 200);
  const int Oquin = OquinOpen ? OquinRestoreHeight : 0;
  LeftSplitter->setSizes({Height - Oquin, Oquin});
}

// Later calls do nothing, so showing the view again does not undo what the user has dragged since.
void TViewSidePane::ApplyOnce() {
  if (applied_) return;
  applied_ = true;
  Apply();
}

void TViewSidePane::FillEditorBar(TKZRWrapToolBar* Bar, QAction* Revert, QAction* Apply, QAction* FilenameToTag,
                                  QMenu* Settings, QMenu* Capitalizer) {
  Bar->AddCommand(Revert, QStringLiteral("RevertToolButton"));
  Bar->AddCommand(Apply, QStringLiteral("ApplyToolButton"));
  Bar->AddCommand(FilenameToTag, QStringLiteral("FilenameToTagToolButton"));
  Bar->AddMenu(Settings, QStringLiteral("Settings"), QStringLiteral("QTEToolsToolButton"));
  Bar->AddMenu(Capitalizer, QStringLiteral("Capitalizer"), QStringLiteral("QTECapitalizerToolButton"));
}

void TViewSidePane::TakeEditor(QWidget* Editor, QWidget* Page) {
  if (!Editor) return;
  if (!Page) Page = LeftPagesPanel;
  // The home is noted only when the editor comes from outside this pane. Moving it from page to
  // page would otherwise make a page its home.
  if (!IsWithin(Editor, SplitterrmPanel)) editorHome_ = Editor->parentWidget();
  Editor->setParent(Page);
  Page->layout()->addWidget(Editor);
  // Qt hides a widget when its parent changes, so it has to be shown again.
  Editor->show();
}

void TViewSidePane::ReleaseForeignWidgets(QWidget* Editor, QWidget* RendererHome) {
  // The editor may have moved to another view by now; then it is left where it is.
  if (Editor && IsWithin(Editor, SplitterrmPanel)) {
    Editor->hide();
    Editor->setParent(editorHome_);
  }
  // A Qt parent deletes its children, so widgets left in the panel would be destroyed with it.
  // Direct children are enough, as each takes its own children along.
  for (QWidget* Child : OquinrmPanel->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly)) {
    Child->hide();
    Child->setParent(RendererHome);
  }
}
