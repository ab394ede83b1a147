#include "core/ProgramVersion.h"

#include <QCoreApplication>

#ifndef VANTOR_PROGRAM_VERSION
#error "VANTOR_PROGRAM_VERSION comes from the project version (core/CMakeLists.txt)"
#endif

QString ProgramVersion() {
  // The build system gives as many numbers as the project names; captions and the about
  // box always show four.
  QStringList numbers = QStringLiteral(VANTOR_PROGRAM_VERSION).split(QLatin1Char('.'));
  while (numbers.size() < 4) numbers << QStringLiteral("0");
  return numbers.mid(0, 4).join(QLatin1Char('.'));
}

QString ProgramVersionCaption() {
  const QStringList numbers = ProgramVersion().split(QLatin1Char('.'));
  return QStringLiteral("v%1.%2").arg(numbers[0], numbers[1]);
}

QString ProgramCaption() { return QStringLiteral("Vantor2 ") + ProgramVersionCaption(); }

void ApplyProgramVersion() { QCoreApplication::setApplicationVersion(ProgramVersion()); }
