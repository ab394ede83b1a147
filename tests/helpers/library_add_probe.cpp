// Adds files to the first volume of the library in the data folder the environment's
// settings name, as the program would. Before the last file it prints "adding" and the
// number of rows written so far, then waits inside the add for the test that kills it.
#include <QCoreApplication>
#include <QThread>

#include <cstdio>

#include "core/RegVantor.h"
#include "core/VantorDataModule.h"

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  TRegVantor settings;
  TVantorDataModule module(nullptr, QStringLiteral("/dev/cdrom"), &settings);
  const QStringList files = app.arguments().mid(1);
  int steps = 0;
  module.OnStep = [&] {
    if (++steps < files.size()) return;
    std::printf("adding %d\n", module.InsertedCount);
    std::fflush(stdout);
    for (;;) QThread::sleep(1);
  };
  module.AddFilesToVolume(1, files, false);
  return 0;
}
