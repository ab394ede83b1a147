#pragma once
// OK and Cancel of the editor's small dialogs: OK is the default button and accepts the
// dialog, Cancel rejects it.

#include "online/ToolButtons.h"

TToolButtons AddFieldDialogButtons(TToolBaseForm* Form, const QString& OKName = QStringLiteral("OKButton"));
