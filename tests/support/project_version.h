#pragma once
// The version the build system's project declares, read from the top CMakeLists.txt, so
// a test compares what the program shows with the one source of the version rather than
// with what the program itself was compiled with.

#include <QFile>
#include <QRegularExpression>
#include <QString>

inline QString declaredProjectVersion() {
  QFile file(QStringLiteral(VANTOR_SOURCE_DIR "/CMakeLists.txt"));
  if (!file.open(QIODevice::ReadOnly)) return {};
  const QRegularExpressionMatch m =
      QRegularExpression(QStringLiteral(R"(project\s*\(\s*Vantor2\s+VERSION\s+([0-9.]+))"))
          .match(QString::fromUtf8(file.readAll()));
  return m.hasMatch() ? m.captured(1) : QString();
}
