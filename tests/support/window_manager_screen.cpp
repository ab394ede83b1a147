#include "window_manager_screen.h"

#include <QDeadlineTimer>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QStandardPaths>
#include <algorithm>
#include <signal.h>
#include <sys/prctl.h>

#include "event_wait.h"
#include "peer_process.h"

namespace {

// A screen and its window manager are the stage, not what a test looks at: several of them
// start at once on a busy machine, each a handful of processes, so they get longer than an
// event of the program under test.
constexpr int kScreenStartCeilingMs = 3 * kEventCeilingMs;
constexpr int kStartTries = 3;
// What openbox's start-up command prints once openbox manages the screen.
constexpr char kManaging[] = "managing";

// What a helper wrote to its error output, kept in Path: the helpers write there rather than
// into a pipe, which nobody would empty while a test runs.
QString Said(const QString& Path) {
  QFile File(Path);
  return File.open(QIODevice::ReadOnly) ? QString::fromLocal8Bit(File.readAll()).trimmed() : QString();
}


// The tools reading the server, from x11-utils.
PeerResult RunX11Tool(const char* Tool, const QString& Display, const QStringList& Arguments) {
  const QString Program = QStandardPaths::findExecutable(QLatin1String(Tool));
  if (Program.isEmpty()) {
    PeerResult Missing;
    Missing.err = QStringLiteral("%1 is missing (x11-utils, scripts/setup.sh)").arg(QLatin1String(Tool));
    return Missing;
  }
  return runProgram(Program, QStringList{QStringLiteral("-display"), Display} + Arguments);
}

// A started helper dies with the test program: a killed test leaves no server behind.
void DieWithParent(QProcess& Process) {
  Process.setChildProcessModifier([] { ::prctl(PR_SET_PDEATHSIG, SIGTERM); });
}

// Ends a started helper: asked first, then killed.
void End(std::unique_ptr<QProcess>& Process) {
  if (!Process || Process->state() == QProcess::NotRunning) return;
  Process->terminate();
  if (!Process->waitForFinished(kEventCeilingMs)) {
    Process->kill();
    Process->waitForFinished(kEventCeilingMs);
  }
}

// The number after Label in Text ("Width: 830"); -1 when there is none.
int NumberAfter(const QString& Text, const QString& Label) {
  const QRegularExpressionMatch Match =
      QRegularExpression(QRegularExpression::escape(Label) + QStringLiteral(R"(\s*(-?\d+))")).match(Text);
  return Match.hasMatch() ? Match.captured(1).toInt() : -1;
}

// The window id after Label in xwininfo's text ("Parent window id: 0x600006"); 0 when none.
quint64 WindowAfter(const QString& Text, const QString& Label) {
  const QRegularExpressionMatch Match =
      QRegularExpression(QRegularExpression::escape(Label) + QStringLiteral(R"(\s*0x([0-9a-fA-F]+))")).match(Text);
  return Match.hasMatch() ? Match.captured(1).toULongLong(nullptr, 16) : 0;
}

// A window's rectangle on the root, its border included, from xwininfo's text.
QRect OuterRect(const QString& Text) {
  const int Border = std::max(0, NumberAfter(Text, QStringLiteral("Border width:")));
  return QRect(NumberAfter(Text, QStringLiteral("Absolute upper-left X:")),
               NumberAfter(Text, QStringLiteral("Absolute upper-left Y:")),
               NumberAfter(Text, QStringLiteral("Width:")) + 2 * Border,
               NumberAfter(Text, QStringLiteral("Height:")) + 2 * Border);
}

QString Hex(quint64 Window) { return QStringLiteral("0x") + QString::number(Window, 16); }

// The numbers of a property as xprop prints it ("NAME(CARDINAL) = 0, 0, 800, 600", windows as
// "NAME(WINDOW): window id # 0x400010, 0x400020").
QList<qint64> PropertyNumbers(const QString& Text) {
  QList<qint64> Numbers;
  const QRegularExpressionMatch Start = QRegularExpression(QStringLiteral("[=#]")).match(Text);
  if (!Start.hasMatch()) return Numbers;
  const qsizetype At = Start.capturedStart();
  for (const QString& Part : Text.mid(At + 1).split(u',', Qt::SkipEmptyParts)) {
    bool Ok = false;
    const QString Trimmed = Part.trimmed();
    const qint64 Value = Trimmed.startsWith(QLatin1String("0x")) ? qint64(Trimmed.mid(2).toULongLong(&Ok, 16))
                                                                 : Trimmed.toLongLong(&Ok);
    if (Ok) Numbers << Value;
  }
  return Numbers;
}

// The root's property Name as numbers; empty when the root has none.
QList<qint64> RootProperty(const QString& Display, const char* Name) {
  const PeerResult Read = RunX11Tool("xprop", Display, {QStringLiteral("-root"), QLatin1String(Name)});
  return Read.ran && Read.exitCode == 0 ? PropertyNumbers(Read.out) : QList<qint64>();
}

}  // namespace

WindowManagerScreen::WindowManagerScreen(const QSize& Size, int Dpi) {
  // A stage that did not come up (a helper that ended at its start, on a machine short of
  // everything) is set up afresh: it is not what the test looks at. Each failed try is told.
  QStringList Failures;
  for (int Try = 1; Try <= kStartTries; ++Try) {
    error_.clear();
    if (StartServer(Size, Dpi) && StartWindowManager()) return;
    Failures << QStringLiteral("try %1: %2").arg(Try).arg(error_);
    End(manager_);
    End(server_);
  }
  error_ = Failures.join(QStringLiteral("; "));
}

WindowManagerScreen::~WindowManagerScreen() {
  End(manager_);
  End(server_);
}

bool WindowManagerScreen::StartServer(const QSize& Size, int Dpi) {
  const QString Program = QStandardPaths::findExecutable(QStringLiteral("Xvfb"));
  if (Program.isEmpty()) {
    error_ = QStringLiteral("Xvfb is missing (xvfb, scripts/setup.sh)");
    return false;
  }
  // The server takes the first free display number and writes it to its standard output
  // once it listens there.
  QStringList Arguments{QStringLiteral("-displayfd"), QStringLiteral("1"),
                        QStringLiteral("-screen"), QStringLiteral("0"),
                        QStringLiteral("%1x%2x24").arg(Size.width()).arg(Size.height()),
                        QStringLiteral("-nolisten"), QStringLiteral("tcp")};
  if (Dpi > 0) Arguments << QStringLiteral("-dpi") << QString::number(Dpi);
  server_ = std::make_unique<QProcess>();
  DieWithParent(*server_);
  server_->setStandardErrorFile(logs_.filePath(QStringLiteral("Xvfb")));
  server_->start(Program, Arguments);
  QByteArray Number;
  const QDeadlineTimer Deadline(kScreenStartCeilingMs);
  // Waiting for its output also notices its end, at once.
  while (!Number.contains('\n') && server_->waitForReadyRead(int(std::max<qint64>(1, Deadline.remainingTime()))))
    Number += server_->readAllStandardOutput();
  bool Ok = false;
  const int Display = Number.trimmed().toInt(&Ok);
  if (!Number.contains('\n') || !Ok) {
    error_ = QStringLiteral("Xvfb did not start (%1): %2")
                 .arg(server_->state() == QProcess::NotRunning ? QStringLiteral("it ended") : QStringLiteral("no display"),
                      Said(logs_.filePath(QStringLiteral("Xvfb"))));
    return false;
  }
  display_ = QStringLiteral(":%1").arg(Display);
  return true;
}

bool WindowManagerScreen::StartWindowManager() {
  const QString Program = QStandardPaths::findExecutable(QStringLiteral("openbox"));
  if (Program.isEmpty()) {
    error_ = QStringLiteral("openbox is missing (scripts/setup.sh)");
    return false;
  }
  const QString Echo = QStandardPaths::findExecutable(QStringLiteral("echo"));
  if (Echo.isEmpty()) {
    error_ = QStringLiteral("echo is missing");
    return false;
  }
  manager_ = std::make_unique<QProcess>();
  DieWithParent(*manager_);
  manager_->setProcessEnvironment(Environment());
  manager_->setStandardErrorFile(logs_.filePath(QStringLiteral("openbox")));
  // The shipped configuration, whatever the user running the tests set up for themselves.
  // Once it manages the screen openbox runs its start-up command, which says so.
  QStringList Arguments{QStringLiteral("--sm-disable"), QStringLiteral("--startup"),
                        Echo + u' ' + QLatin1String(kManaging)};
  const QString Shipped = QStringLiteral("/etc/xdg/openbox/rc.xml");
  if (QFileInfo::exists(Shipped)) Arguments << QStringLiteral("--config-file") << Shipped;
  manager_->start(Program, Arguments);
  QByteArray Output;
  const QDeadlineTimer Deadline(kScreenStartCeilingMs);
  // Waiting for its output also notices its end, at once.
  while (!Output.contains(kManaging) &&
         manager_->waitForReadyRead(int(std::max<qint64>(1, Deadline.remainingTime()))))
    Output += manager_->readAllStandardOutput();
  QString Fault;
  if (!Output.contains(kManaging))
    Fault = manager_->state() == QProcess::NotRunning ? QStringLiteral("it ended") : QStringLiteral("it never said so");
  // It states itself and the area it gives windows on the root before it says so.
  else if (RootProperty(display_, "_NET_SUPPORTING_WM_CHECK").isEmpty() || !ReadWorkArea(display_).isValid())
    Fault = QStringLiteral("the root states no window manager or work area");
  if (Fault.isEmpty()) return true;
  error_ = QStringLiteral("openbox did not take the screen %1 (%2): %3; Xvfb: %4")
               .arg(display_, Fault, Said(logs_.filePath(QStringLiteral("openbox"))),
                    Said(logs_.filePath(QStringLiteral("Xvfb"))));
  return false;
}

QProcessEnvironment WindowManagerScreen::Environment(QProcessEnvironment Base) const {
  Base.insert(QStringLiteral("DISPLAY"), display_);
  Base.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
  Base.remove(QStringLiteral("WAYLAND_DISPLAY"));
  return Base;
}

ServerWindow ReadServerWindow(const QString& Display, quint64 Window) {
  ServerWindow Read;
  const PeerResult Own = RunX11Tool("xwininfo", Display, {QStringLiteral("-id"), Hex(Window)});
  if (!Own.ran || Own.exitCode != 0) {
    Read.error = Own.err.trimmed();
    return Read;
  }
  Read.mapped = Own.out.contains(QLatin1String("Map State: IsViewable"));
  Read.client = OuterRect(Own.out);
  // Up the tree to the child of the root: the window manager's frame, or the window itself
  // while it is not managed.
  quint64 Top = Window;
  for (int Depth = 0; Depth < 16; ++Depth) {
    const PeerResult Tree = RunX11Tool("xwininfo", Display, {QStringLiteral("-children"), QStringLiteral("-id"), Hex(Top)});
    const quint64 Root = WindowAfter(Tree.out, QStringLiteral("Root window id:"));
    const quint64 Parent = WindowAfter(Tree.out, QStringLiteral("Parent window id:"));
    if (!Tree.ran || Tree.exitCode != 0 || !Root || !Parent) {
      Read.error = QStringLiteral("the tree above %1 cannot be read: %2").arg(Hex(Top), Tree.err.trimmed());
      return Read;
    }
    if (Parent == Root) break;
    Top = Parent;
  }
  Read.framed = Top != Window;
  const PeerResult Outer = Top == Window ? Own : RunX11Tool("xwininfo", Display, {QStringLiteral("-id"), Hex(Top)});
  Read.frame = OuterRect(Outer.out);
  const PeerResult Hints = RunX11Tool(
      "xprop", Display, {QStringLiteral("-id"), Hex(Window), QStringLiteral("WM_NORMAL_HINTS"), QStringLiteral("_NET_WM_NAME")});
  const QRegularExpressionMatch Minimum =
      QRegularExpression(QStringLiteral(R"(program specified minimum size: (\d+) by (\d+))")).match(Hints.out);
  if (Minimum.hasMatch()) Read.minimum = QSize(Minimum.captured(1).toInt(), Minimum.captured(2).toInt());
  const QRegularExpressionMatch Title = QRegularExpression(QStringLiteral(R"re(_NET_WM_NAME\(\w+\) = "(.*)")re")).match(Hints.out);
  if (Title.hasMatch()) Read.title = Title.captured(1);
  return Read;
}

QString WholeInsideFault(const ServerWindow& Window, const QRect& Area) {
  if (!Window.mapped || !Window.framed) return QStringLiteral("not yet shown in a frame");
  QStringList Faults;
  if (!Area.contains(Window.frame))
    Faults << QStringLiteral("its frame %1 reaches past the work area %2").arg(RectText(Window.frame), RectText(Area));
  const QSize Needed = Window.minimum + (Window.frame.size() - Window.client.size());
  if (!Window.minimum.isEmpty() && (Needed.width() > Area.width() || Needed.height() > Area.height()))
    Faults << QStringLiteral("it asks a minimum of %1x%2, %3x%4 with its frame")
                  .arg(Window.minimum.width())
                  .arg(Window.minimum.height())
                  .arg(Needed.width())
                  .arg(Needed.height());
  return Faults.join(QStringLiteral("; "));
}

QRect ReadWorkArea(const QString& Display) {
  const QList<qint64> Area = RootProperty(Display, "_NET_WORKAREA");
  return Area.size() >= 4 ? QRect(int(Area[0]), int(Area[1]), int(Area[2]), int(Area[3])) : QRect();
}

QList<quint64> ManagedWindowsOf(const QString& Display, qint64 Pid) {
  QList<quint64> Windows;
  for (const qint64 Window : RootProperty(Display, "_NET_CLIENT_LIST")) {
    const PeerResult Owner =
        RunX11Tool("xprop", Display, {QStringLiteral("-id"), Hex(quint64(Window)), QStringLiteral("_NET_WM_PID")});
    if (PropertyNumbers(Owner.out) == QList<qint64>{Pid}) Windows << quint64(Window);
  }
  return Windows;
}

QString RectText(const QRect& Rect) {
  return QStringLiteral("%1,%2 %3x%4").arg(Rect.x()).arg(Rect.y()).arg(Rect.width()).arg(Rect.height());
}
