/*
 * Places the panes by setting splitter sizes, where index 0 of Main is the side pane and index 1
 * of Left the renderer panel; the caller keeps the width CloseSide returns for the next OpenSide.
 */
#include "core/ViewPanes.h"

#include <QSplitter>
#include <algorithm>

#include "core/SummaryFrameUnit.h"

namespace ViewPanes {

int SideWidth(const QSplitter* Main) { return Main->sizes().value(0); }

void OpenSide(QSplitter* Main, int Width) {
  const int Total = std::max(Main->width(), Width + 1);
  Main->setSizes({Width, Total - Width});
}

int CloseSide(QSplitter* Main, int RestoreWidth) {
  // Read before the sizes change; afterwards it would be 0.
  const int Width = SideWidth(Main);
  Main->setSizes({0, std::max(Main->width(), 1)});
  return Width > CollapsedSize ? Width : RestoreWidth;
}

void Apply(QSplitter* Main, QSplitter* Left, int OwnerWidth, int SideWidth, int OquinHeight) {
  // Leaves the list at least 200: with OwnerWidth 0 and SideWidth 250, Total is 450.
  const int Total = std::max(OwnerWidth, SideWidth + 200);
  Main->setSizes({SideWidth, Total - SideWidth});
  const int Height = std::max(Left->height(), OquinHeight + 200);
  const int Oquin = OquinHeight > CollapsedSize ? OquinHeight : 0;
  Left->setSizes({Height - Oquin, Oquin});
}

int RendererHeight(const QSplitter* Left, bool Applied, int Stored) {
  return Applied ? Left->sizes().value(1) : (Stored > CollapsedSize ? Stored : 0);
}

bool SummaryShown(const QWidget* Summary) { return !Summary->isHidden() && Summary->maximumHeight() > 0; }

void ShowSummary(QWidget* Summary, bool Shown) { Summary->setFixedHeight(Shown ? TSummaryFrame::PanelHeight : 0); }

}  // namespace ViewPanes
