#pragma once
// The panes every main view has: a side pane left of its list (closed below 7 pixels, opened
// at the width it had last), the renderer panel under the side pane, and the summary strip
// under the list. The views keep the widths and heights; these place them.

class QSplitter;
class QWidget;

namespace ViewPanes {

inline constexpr int CollapsedSize = 6;

int SideWidth(const QSplitter* Main);
// Opens the side pane at Width.
void OpenSide(QSplitter* Main, int Width);
// Closes the side pane; the width to open it at again (its width now, or RestoreWidth when
// it was closed already).
int CloseSide(QSplitter* Main, int RestoreWidth);
// Sizes both splitters: the side pane at SideWidth, the renderer panel at OquinHeight
// (closed when that is CollapsedSize or less).
void Apply(QSplitter* Main, QSplitter* Left, int OwnerWidth, int SideWidth, int OquinHeight);
// The renderer panel's height: the splitter's once the panes were applied, else the stored one.
int RendererHeight(const QSplitter* Left, bool Applied, int Stored);
bool SummaryShown(const QWidget* Summary);
// The summary strip at its panel height, or 0.
void ShowSummary(QWidget* Summary, bool Shown);

}  // namespace ViewPanes
