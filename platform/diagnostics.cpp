#include "platform/diagnostics.h"

// Debug lines of this category are off unless switched on by the logging rules.
Q_LOGGING_CATEGORY(lcDiagnostics, "vantor.diagnostics", QtInfoMsg)
