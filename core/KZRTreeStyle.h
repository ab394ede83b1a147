#pragma once
// The standard look of every list and tree of the program.

#include <QPalette>

class QTreeView;

// Full-row selection (multi-selection when asked), movable, clickable and resizable
// header columns with sort indicators, uniform rows, no focus rectangle drawn on a cell.
// HotTrack highlights the header section under the mouse.
void ApplyStringTreeStyle(QTreeView* Tree, bool MultiSelect, bool HotTrack);
// The same for owner-drawn trees: full-row selection only.
void ApplyDrawTreeStyle(QTreeView* Tree, bool MultiSelect, bool HotTrack);
// The "Show grid" option: a line under every row. The rows draw it themselves, after their
// own background, so the tag-kind colours of a list stay. Only for trees in the
// string-tree style; any other tree is left as it is.
void SetTreeGridLines(QTreeView* Tree, bool Shown);
// The colour of those lines: the palette's mid tone (its button face is nearly white and
// would vanish on the light tag-kind colours).
inline constexpr QPalette::ColorRole GridLineRole = QPalette::Mid;
