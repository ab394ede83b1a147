#pragma once
// The program's diagnostic lines: silent unless a developer switches them on with
// QT_LOGGING_RULES="vantor.diagnostics.debug=true", so they never clutter a user's terminal.

#include <QLoggingCategory>

Q_DECLARE_LOGGING_CATEGORY(lcDiagnostics)
