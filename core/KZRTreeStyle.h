#pragma once
// The standard look of every list and tree of the program.

class QTreeView;

// Full-row selection (multi-selection when asked), movable, clickable and resizable
// header columns with sort indicators, uniform rows, no focus rectangle drawn on a cell.
// HotTrack highlights the header section under the mouse.
void ApplyStringTreeStyle(QTreeView* Tree, bool MultiSelect, bool HotTrack);
// The same for owner-drawn trees: full-row selection only.
void ApplyDrawTreeStyle(QTreeView* Tree, bool MultiSelect, bool HotTrack);
