#pragma once
// The bottom tool bar of the editor's small dialogs: their own tool buttons on the left,
// then OK and Cancel: OK is the default button and accepts the dialog, Cancel rejects it.

#include "core/ToolButtons.h"

class QAction;

TToolButtons AddFieldDialogButtons(TToolBaseForm* Form, const QString& OKName = QStringLiteral("OKButton"));
// An action shown as a button on the bottom tool bar, before OK and Cancel.
QAction* AddBottomAction(TToolBaseForm* Form, const QString& Name, const QString& Caption, const QString& Hint);
