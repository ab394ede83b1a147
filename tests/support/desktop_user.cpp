/*
 * Turns each act or look of the user into one xdotool run against the program's display, and reads
 * the windows back from its output as decimal numbers. Waiting is polling: a search, a short
 * pause, another search, until the sight is there, the program ends or the ceiling passes. A
 * failed step leaves its reason in error_, which later successes do not clear, so it is to be read
 * only after a failure.
 */
#include "support/desktop_user.h"

#include <QDeadlineTimer>
#include <QRegularExpression>
#include <QStandardPaths>

#include "support/event_wait.h"
#include "support/peer_process.h"

namespace {

// Between two looks at the screen the program goes on this long, or less when it ends.
constexpr int kLookEveryMs = 20;

QString Hex(quint64 Window) { return QStringLiteral("0x") + QString::number(Window, 16); }

}  // namespace

DesktopUser::DesktopUser(const QString& Display, QProcess& Program)
    : display_(Display), program_(Program), tool_(QStandardPaths::findExecutable(QStringLiteral("xdotool"))) {
  if (tool_.isEmpty()) error_ = QStringLiteral("xdotool is missing (scripts/setup.sh)");
}

// An empty string is a successful run that printed nothing, while nullopt is a failure. With
// NoneIsAnAnswer, exit code 1 counts as success only when stderr is empty too, so that a real
// error of the search still shows.
std::optional<QString> DesktopUser::Run(const QStringList& Arguments, bool NoneIsAnAnswer) {
  if (tool_.isEmpty()) return std::nullopt;
  QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
  environment.insert(QStringLiteral("DISPLAY"), display_);
  const PeerResult r = runProgram(tool_, Arguments, environment);
  // A search that finds nothing ends with 1 and says nothing.
  if (r.ran && (r.exitCode == 0 || (NoneIsAnAnswer && r.exitCode == 1 && r.err.trimmed().isEmpty()))) return r.out;
  error_ = QStringLiteral("xdotool %1: %2")
               .arg(Arguments.join(u' '), r.ran ? r.err.trimmed() : QStringLiteral("did not end"));
  return std::nullopt;
}

// xdotool's search joins its conditions with "or" by default; --all makes a window match both the
// process and the title.
QList<quint64> DesktopUser::Windows(const QString& TitlePattern) {
  const std::optional<QString> found =
      Run({QStringLiteral("search"), QStringLiteral("--all"), QStringLiteral("--onlyvisible"), QStringLiteral("--pid"),
           QString::number(program_.processId()), QStringLiteral("--name"), TitlePattern},
          true);
  QList<quint64> windows;
  for (const QString& line : found.value_or(QString()).split(u'\n', Qt::SkipEmptyParts))
    windows << line.trimmed().toULongLong();
  return windows;
}

// Escaped and anchored because xdotool takes the name as a regular expression: "a.b" becomes
// "^a\.b$", which does not find "a.b - more".
QString DesktopUser::Titled(const QString& Title) { return u'^' + QRegularExpression::escape(Title) + u'$'; }

// Waiting on the process rather than sleeping also lets QProcess notice the program's end, so
// Running() turns false without an event loop.
void DesktopUser::Pause() { program_.waitForFinished(kLookEveryMs); }

quint64 DesktopUser::AwaitWindow(const QString& Title, bool Focused) {
  const QDeadlineTimer ceiling(kEventCeilingMs);
  QList<quint64> shown;
  quint64 focused = 0;
  while (Running() && !ceiling.hasExpired()) {
    shown = Windows(Titled(Title));
    if (!Focused && !shown.isEmpty()) return shown.first();
    // A failed query gives 0, which is not among the windows found, so the loop just looks again.
    focused = Run({QStringLiteral("getwindowfocus")}).value_or(QString()).trimmed().toULongLong();
    if (shown.contains(focused)) return focused;
    Pause();
  }
  // Replaces whatever Run() noted on the way with what the user was waiting for.
  error_ = !Running() ? QStringLiteral("the program ended while the user waited for \"%1\"").arg(Title)
           : shown.isEmpty()
               ? QStringLiteral("no window \"%1\" on screen").arg(Title)
               : QStringLiteral("the window \"%1\" never had the keyboard (%2 had it)").arg(Title, Hex(focused));
  return 0;
}

bool DesktopUser::Shows(const QString& Title) { return !Windows(Titled(Title)).isEmpty(); }

bool DesktopUser::Gone(quint64 Window) {
  const QDeadlineTimer ceiling(kEventCeilingMs);
  while (Running() && !ceiling.hasExpired()) {
    // Matches every title, so a window that merely changed its title still counts as on screen.
    if (!Windows(QStringLiteral(".*")).contains(Window)) return true;
    Pause();
  }
  // The windows of a program go with it, so its end counts as gone.
  if (!Running()) return true;
  error_ = QStringLiteral("the window %1 stayed on screen").arg(Hex(Window));
  return false;
}

bool DesktopUser::Press(const QStringList& Keys) { return Run(QStringList{QStringLiteral("key")} + Keys).has_value(); }

bool DesktopUser::ClickMiddle(quint64 Window) {
  const QString geometry =
      Run({QStringLiteral("getwindowgeometry"), QStringLiteral("--shell"), QString::number(Window)})
          .value_or(QString());
  const QRegularExpressionMatch width = QRegularExpression(QStringLiteral(R"(WIDTH=(\d+))")).match(geometry);
  const QRegularExpressionMatch height = QRegularExpression(QStringLiteral(R"(HEIGHT=(\d+))")).match(geometry);
  if (!width.hasMatch() || !height.hasMatch()) {
    error_ = QStringLiteral("the size of the window %1 cannot be read: %2").arg(Hex(Window), geometry);
    return false;
  }
  // With --window the position is relative to the window's corner: 400 by 300 gives 200, 150.
  // --sync holds the click back until the pointer has moved.
  return Run({QStringLiteral("mousemove"), QStringLiteral("--sync"), QStringLiteral("--window"),
              QString::number(Window), QString::number(width.captured(1).toInt() / 2),
              QString::number(height.captured(1).toInt() / 2), QStringLiteral("click"), QStringLiteral("1")})
      .has_value();
}
