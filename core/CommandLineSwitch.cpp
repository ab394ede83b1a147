/*
 * Tests the arguments in order from the second on; a lone "-" is passed over as too short.
 */
#include "core/CommandLineSwitch.h"

bool FindCmdLineSwitch(const QStringList& arguments, const QString& name) {
  for (qsizetype i = 1; i < arguments.size(); ++i) {
    const QString& arg = arguments.at(i);
    if (arg.size() < 2 || (arg.front() != u'-' && arg.front() != u'/')) continue;
    if (QStringView(arg).mid(1).compare(name, Qt::CaseInsensitive) == 0) return true;
  }
  return false;
}
