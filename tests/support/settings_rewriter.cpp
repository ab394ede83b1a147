/*
 * Plays the other program that writes the settings file while a test runs, with python, `cp` under
 * a shell or the settings writer helper as child processes. The starters that pause wait for a
 * line of the child's output, so the test knows what state the file is in; StartInPlaceRewrites
 * returns at once and leaves the rewrites running. The counters use a python pattern, so their
 * answer does not depend on the program's own registry parser.
 */
#include "support/settings_rewriter.h"

#include "support/peer_process.h"
#include "support/probe_process.h"

#include <QDeadlineTimer>
#include <QRegularExpression>

namespace {

const QString kPython = QStringLiteral("/usr/bin/python3");

// The values of the names asked for, each counted once, in export text.
const char* const kCountValues = R"py(
import re
def count(text, prefix):
    pattern = re.compile(rb'^"' + re.escape(prefix.encode()) + rb'(\d+)"=', re.M)
    return len(set(pattern.findall(text)))
)py";

// Runs after kCountValues, whose count() it calls. The count is taken from the text read before
// the file is emptied, so each printed number tells what that version held. The part size is
// rounded up so that three writes are enough: 10 bytes go out as 4, 4 and 2.
const char* const kEditor = R"py(
import os, sys, time
path, times, prefix, pause, stop = sys.argv[1], int(sys.argv[2]), sys.argv[3], int(sys.argv[4]), sys.argv[5]
for _ in range(times):
    if stop and os.path.exists(stop):
        break
    with open(path, 'rb') as f:
        text = f.read()
    found = count(text, prefix)
    # As an editor saves: the same file emptied, then written again a part at a time.
    fd = os.open(path, os.O_WRONLY | os.O_TRUNC)
    try:
        time.sleep(0.002)
        part = len(text) // 3 + 1
        for at in range(0, len(text), part):
            os.write(fd, text[at:at + part])
            time.sleep(0.001)
    finally:
        os.close(fd)
    print(found, flush=True)
    time.sleep(pause / 1000)
)py";

// cp refuses to copy a file that another was put in the place of between its look at the name
// and its open ("skipping file ..., as it was replaced while being copied"): the program's save
// may do that at any moment. It is run again then, as a user would, a bounded number of times.
const char* const kCp = R"py(
f=$1; times=$2; pause=$3; copy=$1.copy
i=0
while [ "$i" -lt "$times" ]; do
  tries=1
  until cp "$f" "$copy" 2>"$copy.why"; do
    grep -q 'replaced while being copied' "$copy.why" && [ "$tries" -lt 100 ] || { cat "$copy.why" >&2; exit 1; }
    tries=$((tries + 1))
  done
  cp "$copy" "$f" || exit 1
  sleep "$pause"
  i=$((i + 1))
done
rm -f "$copy" "$copy.why"
)py";

// The text is read before the open with O_TRUNC, because without a source it is the file's own
// text that must be written back. The descriptor stays open during the hold, so the rest follows
// right after the first `stop` bytes, even if the name has come to mean another file by then.
const char* const kStopped = R"py(
import os, sys, time
path, hold, stop, source, anew = sys.argv[1], int(sys.argv[2]), int(sys.argv[3]), sys.argv[4], sys.argv[5] == 'new'
with open(source or path, 'rb') as f:
    text = f.read()
if anew:
    # The old file stays open meanwhile, so the new one cannot take its inode.
    old = os.open(path, os.O_RDONLY)
    os.unlink(path)
fd = os.open(path, os.O_WRONLY | os.O_TRUNC | os.O_CREAT, 0o600)
os.write(fd, text[:stop])
print('stopped', stop, flush=True)
time.sleep(hold / 1000)
os.write(fd, text[stop:])
os.close(fd)
)py";

}  // namespace

std::unique_ptr<QProcess> StartInPlaceRewrites(const QString& file, const InPlaceRewrites& rewrites) {
  auto process = std::make_unique<QProcess>();
  process->setProcessChannelMode(QProcess::ForwardedErrorChannel);
  // The editor gets its arguments in the order of its sys.argv line, an empty stop file meaning
  // none. For the shell the extra "sh" fills $0, so that the file becomes $1, and the pause is
  // turned into the seconds that sleep takes: 400 ms becomes 0.400.
  if (rewrites.tool == InPlaceTool::Editor)
    process->start(kPython, {QStringLiteral("-c"), QString::fromUtf8(kCountValues) + QString::fromUtf8(kEditor), file,
                             QString::number(rewrites.times), rewrites.valuePrefix, QString::number(rewrites.pauseMs),
                             rewrites.stopFile});
  else
    process->start(QStringLiteral("/bin/sh"), {QStringLiteral("-c"), QString::fromUtf8(kCp), QStringLiteral("sh"), file,
                                               QString::number(rewrites.times),
                                               QString::number(rewrites.pauseMs / 1000.0, 'f', 3)});
  return process;
}

bool CopyOver(const QString& from, const QString& to) {
  const PeerResult r = runProgram(QStringLiteral("/bin/cp"), {from, to});
  return r.ran && r.exitCode == 0;
}

bool StartStoppedRewrite(QProcess& process, const QString& file, int holdMs, qsizetype stopAt, const QString& textFile,
                         bool newFile) {
  // The script prints the stop position after the word, so the answer is not empty even for stopAt
  // 0; an empty one means that the probe failed.
  return !startProbe(process, kPython,
                     {QStringLiteral("-c"), QString::fromUtf8(kStopped), file, QString::number(holdMs),
                      QString::number(stopAt), textFile, newFile ? QStringLiteral("new") : QStringLiteral("same")},
                     QStringLiteral("stopped "))
              .isEmpty();
}

int ValuesCountedByPython(const QString& file, const QString& valuePrefix) {
  const QByteArray script = QByteArray(kCountValues) +
                            "import sys\nprint(count(open(sys.argv[1], 'rb').read(), sys.argv[2]))\n";
  const PeerResult r = runPython(script.constData(), {file, valuePrefix});
  // A count of 0 is a valid answer, so output that is not a number has to be told apart by `ok`.
  bool ok = false;
  const int n = r.out.trimmed().toInt(&ok);
  return r.ran && r.exitCode == 0 && ok ? n : -1;
}

const char* RewritePauseName(RewritePause pause) {
  switch (pause) {
    case RewritePause::AfterALineEnd:
      return "line";
    case RewritePause::AfterEmptying:
      return "empty";
    case RewritePause::InSameSizeChunks:
      return "chunks";
  }
  return "";
}

QString SettingsWriterProgram() { return QStringLiteral(VANTOR_SETTINGS_WRITER); }

bool StartPausedRewrite(QProcess& process, const QString& file, const QString& textFile, RewritePause pause,
                        const QString& goFile) {
  process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
  process.start(SettingsWriterProgram(),
                {QStringLiteral("--rewrite"), file, textFile, QString::fromLatin1(RewritePauseName(pause)), goFile});
  if (!process.waitForStarted(kEventCeilingMs)) return false;
  const QDeadlineTimer ceiling(kEventCeilingMs);
  while (!process.canReadLine() && process.state() == QProcess::Running && !ceiling.hasExpired())
    process.waitForReadyRead(int(ceiling.remainingTime()));
  // Reached also when the process ended or the time ran out; with nothing to read the line is
  // empty and the result is false.
  return process.readLine().trimmed() == "paused";
}

QByteArray WithNewValues(const QByteArray& text, const QString& valuePrefix) {
  QString out = QString::fromUtf8(text);
  const QRegularExpression value(QStringLiteral("^\"%1(\\d+)\"=dword:[0-9a-f]{8}$")
                                     .arg(QRegularExpression::escape(valuePrefix)),
                                 QRegularExpression::MultilineOption);
  QString result;
  qsizetype at = 0;
  for (auto it = value.globalMatch(out); it.hasNext();) {
    const auto m = it.next();
    result += QStringView(out).sliced(at, m.capturedStart() - at);
    // The value named 12 gets 0x1000000c, written as dword:1000000c: eight padded digits, as in
    // the line it replaces, which keeps the size of the text.
    const quint32 number = m.captured(1).toUInt() + 0x10000000u;
    result += QStringLiteral("\"%1%2\"=dword:%3").arg(valuePrefix, m.captured(1)).arg(number, 8, 16, QLatin1Char('0'));
    at = m.capturedEnd();
  }
  result += QStringView(out).sliced(at);
  return result.toUtf8();
}

// Compares each value with the number in its own name: for number 5, dword:10000005 counts and
// dword:00000005 does not.
int NewValuesCountedByPython(const QString& file, const QString& valuePrefix) {
  const char* script = R"py(
import re, sys
text = open(sys.argv[1], 'rb').read()
pattern = re.compile(rb'^"' + re.escape(sys.argv[2].encode()) + rb'(\d+)"=dword:([0-9a-f]{8})\r?$', re.M)
print(len({n for n, v in pattern.findall(text) if int(v, 16) == int(n) + 0x10000000}))
)py";
  const PeerResult r = runPython(script, {file, valuePrefix});
  bool ok = false;
  const int n = r.out.trimmed().toInt(&ok);
  return r.ran && r.exitCode == 0 && ok ? n : -1;
}
