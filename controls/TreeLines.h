#pragma once
// Dotted lines joining a tree's entries to their parents, as the "Show Tree Lines"
// preference asks. Qt's own styles draw only the expand arrows, so the lines come from a
// small style wrapped around the tree's own.

class QTreeView;

// Shows or hides the lines of one tree; calling it again with the same value changes nothing.
void ShowTreeLines(QTreeView* Tree, bool Shown);
// Whether the tree draws its lines now.
bool TreeLinesShown(const QTreeView* Tree);
