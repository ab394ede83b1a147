// oquin_test_host: loads gen_oquin.so like a media player and shows what it sends.
//
//   oquin_test_host [--library PATH] FILE...   a window with the files as its playlist (the
//                                              selected one plays), the plug-in's page in a
//                                              browser, the requests logged, and a button
//                                              for the plug-in's preferences
//   oquin_test_host --preferences ... FILE...   the same, opening the plug-in's preferences
//                                              once the first page is shown
//   oquin_test_host --record [--library PATH]  prints the record's version and description
//   oquin_test_host --init-without-application [--library PATH]
//                                              calls init before any Qt application exists
//                                              and prints what it returned
//
// The library defaults to plugins/gen_oquin.so beside this program.
#include <QApplication>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSplitter>
#include <QTextBrowser>
#include <QTimer>
#include <QUrl>
#include <QVBoxLayout>
#include <cstdio>
#include <cstring>
#include <string>

#include "OquinTestHost.h"

namespace {

// Read from the process itself: the library is loaded before any Qt application exists.
QString ProgramFolder() { return QFileInfo(QStringLiteral("/proc/self/exe")).canonicalPath(); }

QString LogLine(const HostCommand& C) {
  return QStringLiteral("%1%2(%3)%4")
      .arg(C.ToPlayerWindow ? QStringLiteral("player window: ") : QString())
      .arg(C.Command)
      .arg(C.Command == OQUIN_CMD_BROWSER_SHOW && !C.Text.isEmpty() ? QStringLiteral("address") : QString::number(C.Argument))
      .arg(C.Text.isEmpty() ? QString() : QStringLiteral(" ") + C.Text);
}

}  // namespace

int main(int argc, char** argv) {
  QString Library;
  QStringList Files;
  enum { Window, Record, InitWithoutApplication } Mode = Window;
  bool OpenPreferences = false;
  for (int I = 1; I < argc; ++I) {
    if (!std::strcmp(argv[I], "--library") && I + 1 < argc) Library = QString::fromLocal8Bit(argv[++I]);
    else if (!std::strcmp(argv[I], "--record")) Mode = Record;
    else if (!std::strcmp(argv[I], "--preferences")) OpenPreferences = true;
    else if (!std::strcmp(argv[I], "--init-without-application")) Mode = InitWithoutApplication;
    else Files << QFileInfo(QString::fromLocal8Bit(argv[I])).absoluteFilePath();
  }
  if (Library.isEmpty()) Library = ProgramFolder() + QStringLiteral("/plugins/gen_oquin.so");

  if (Mode != Window) {
    OquinTestHost Host;
    const QString Error = Host.Load(Library);
    if (!Error.isEmpty()) {
      std::fprintf(stderr, "%s\n", qPrintable(Error));
      return 1;
    }
    if (Mode == Record)
      std::printf("version=0x%x\ndescription=%s\n", unsigned(Host.Record()->version), Host.Record()->description);
    else
      std::printf("init=%d\n", Host.Init());
    return 0;
  }

  QApplication App(argc, argv);
  OquinTestHost Host;
  const QString Error = Host.Load(Library);
  if (!Error.isEmpty()) {
    std::fprintf(stderr, "%s\n", qPrintable(Error));
    return 1;
  }
  Host.Playlist = Files;

  QWidget Main;
  Main.setObjectName(QStringLiteral("OquinTestHostWindow"));
  Main.setWindowTitle(QStringLiteral("Oquin test host"));
  auto* Playlist = new QListWidget;
  Playlist->setObjectName(QStringLiteral("PlaylistList"));
  for (const QString& F : Files) Playlist->addItem(QFileInfo(F).fileName());
  auto* Browser = new QTextBrowser;
  Browser->setObjectName(QStringLiteral("HostBrowser"));
  auto* Log = new QPlainTextEdit;
  Log->setObjectName(QStringLiteral("CommandLog"));
  Log->setReadOnly(true);
  Log->setMaximumBlockCount(500);
  auto* Preferences = new QPushButton(QStringLiteral("Plug-in preferences..."));
  Preferences->setObjectName(QStringLiteral("ConfigButton"));

  auto* Left = new QVBoxLayout;
  Left->addWidget(Playlist);
  Left->addWidget(Preferences);
  Left->addWidget(Log);
  auto* Layout = new QHBoxLayout(&Main);
  Layout->addLayout(Left, 1);
  Layout->addWidget(Browser, 2);
  Main.resize(1000, 640);

  QObject::connect(Playlist, &QListWidget::currentRowChanged, [&](int Row) { Host.Position = Row; });
  QObject::connect(Preferences, &QPushButton::clicked, [&] { Host.Config(); });
  Host.OnShow = [&](const QString& Address) {
    Browser->setSource(QUrl(Address));
    Browser->reload();
  };
  // The log grows inside the plug-in's calls; the window shows it afterwards.
  QTimer LogTimer;
  size_t Shown = 0;
  QObject::connect(&LogTimer, &QTimer::timeout, [&] {
    for (; Shown < Host.Log.size(); ++Shown)
      if (Host.Log[Shown].Command != OQUIN_CMD_PLAYLIST_POSITION && Host.Log[Shown].Command != OQUIN_CMD_PLAYLIST_FILE)
        Log->appendPlainText(LogLine(Host.Log[Shown]));
  });
  LogTimer.start(200);
  if (!Files.isEmpty()) Playlist->setCurrentRow(0);

  Host.Init();
  Main.show();
  if (OpenPreferences) QTimer::singleShot(1500, [&] { Host.Config(); });
  const int Result = App.exec();
  Host.Quit();
  Host.Unload();
  return Result;
}
