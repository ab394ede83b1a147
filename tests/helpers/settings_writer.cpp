// A second (and third) process for the settings tests: writes values into one settings key
// through the registry layer, as another instance of the program would.
//
//   settings_writer <value-name prefix> <count> [<stop file>]
//
// Writes <count> values named prefix0, prefix1, ... With a stop file it keeps rewriting
// them in a loop until that file exists (at most 20,000 writes). Ends with 0 when every
// write succeeded, else prints the reason and ends with 1.
#include <QCoreApplication>
#include <QFileInfo>

#include <cstdio>

#include "platform/registry.h"

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  const QStringList args = app.arguments();
  if (args.size() < 3) return 2;
  const QString prefix = args[1];
  const int count = args[2].toInt();
  const QString stopFile = args.size() > 3 ? args[3] : QString();
  const QString key = QStringLiteral("Software\\Quorvel Design\\Contention");
  platform::Registry reg;
  if (!reg.createKey(key)) {
    std::fprintf(stderr, "%s\n", qPrintable(reg.errorString()));
    return 1;
  }
  constexpr int kMaxWrites = 20000;
  for (int i = 0; i < kMaxWrites; ++i) {
    if (stopFile.isEmpty() ? i >= count : (i >= count && QFileInfo::exists(stopFile))) break;
    if (!reg.setValue(key, prefix + QString::number(i % count), platform::RegValue::dword(quint32(i)))) {
      std::fprintf(stderr, "%s\n", qPrintable(reg.errorString()));
      return 1;
    }
  }
  return 0;
}
