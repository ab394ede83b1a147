#pragma once
// The flat buttons of the player bars, each named and hinted as the bar designs it.

#include <QString>

class QAction;
class QToolButton;
class QWidget;

// A flat tool button; with an action it runs that action (and shows its icon and text).
QToolButton* NewPlayerButton(QWidget* Parent, const char* Name, const QString& Hint, QAction* Action = nullptr);
