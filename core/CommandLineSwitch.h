#pragma once
// Command-line switches of the program: a parameter that starts with "-" or "/" and whose
// rest equals the switch's name in any letter case ("-LOG_STARTUP", "/log_startup").

#include <QString>
#include <QStringList>

// `arguments` is the whole command line as QCoreApplication::arguments() gives it; its
// first entry (the program itself) is never taken for a switch.
bool FindCmdLineSwitch(const QStringList& arguments, const QString& name);
