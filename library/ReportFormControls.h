#pragma once
// The controls the two report windows share: their check lists of entries and their
// captioned flat buttons.

#include <QString>

class QListWidget;
class QWidget;
class TKZRSpeedButton;

// Appends a tickable entry.
void AddCheckItem(QListWidget* List, const QString& Text, bool Ticked);
// Ticks or unticks every entry.
void SetAllChecked(QListWidget* List, bool Ticked);
// A flat button with a caption and an object name.
TKZRSpeedButton* NewCaptionButton(QWidget* Parent, const char* Name, const QString& Caption);
