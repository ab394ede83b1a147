/*
 * Runs outside programs on audio files and turns what they print into values the tests can compare
 * with the readers' own. Both probes and id3libFrames go through runTool, which reports a program
 * that is missing, hangs or crashes as an empty result; each caller then checks the exit code
 * itself. The probes pass a failure on as an empty result for the test to judge, while
 * id3libFrames records a test failure at once. The fixture helpers find their files under the
 * directory compiled in as VANTOR_TEST_DATA.
 */
#include "stream_peer.h"

#include <QFile>
#include <QJsonDocument>
#include <QJsonArray>
#include <QJsonObject>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <gtest/gtest.h>

std::optional<ToolRun> runTool(const QString& program, const QStringList& arguments) {
  // A bare name is looked up in PATH, while an absolute path only has to exist.
  if (!program.startsWith(QLatin1Char('/')) && QStandardPaths::findExecutable(program).isEmpty()) return {};
  if (program.startsWith(QLatin1Char('/')) && !QFile::exists(program)) return {};
  QProcess process;
  process.setProcessChannelMode(QProcess::MergedChannels);
  process.start(program, arguments);
  // A program that fails to start, takes over 60 seconds or crashes counts as not run. One that
  // ends with a nonzero status did run, and its code and output go to the caller.
  if (!process.waitForFinished(60000) || process.exitStatus() != QProcess::NormalExit) return {};
  return ToolRun{process.exitCode(), QString::fromUtf8(process.readAll())};
}

std::optional<PeerStreamInfo> probeWithMutagen(const QString& path) {
  // The path arrives as sys.argv[1] and is never pasted into the script, so quotes or blanks in it
  // do no harm. For a file mutagen does not recognise, File gives None, reading info raises, and
  // the nonzero exit status makes the result empty.
  static const QString script = QStringLiteral(
      "import sys, json, mutagen\n"
      "i = mutagen.File(sys.argv[1]).info\n"
      "print(json.dumps({'duration': i.length, 'bitRate': i.bitrate, 'sampleRate': i.sample_rate,"
      " 'channels': i.channels}))\n");
  const auto run = runTool(QStringLiteral("/usr/bin/python3"), {QStringLiteral("-c"), script, path});
  if (!run || run->exitCode != 0) return {};
  const QJsonObject o = QJsonDocument::fromJson(run->output.toUtf8()).object();
  // Standard error is mixed into the output, so a warning printed beside the JSON makes it
  // unparsable; that ends here as no answer, not as zeros.
  if (o.isEmpty()) return {};
  return PeerStreamInfo{o[QLatin1String("duration")].toDouble(), o[QLatin1String("bitRate")].toInt(),
                        o[QLatin1String("sampleRate")].toInt(), o[QLatin1String("channels")].toInt()};
}

std::optional<PeerStreamInfo> probeWithFfprobe(const QString& path) {
  const auto run = runTool(QStringLiteral("ffprobe"),
                           {QStringLiteral("-v"), QStringLiteral("error"), QStringLiteral("-of"), QStringLiteral("json"),
                            QStringLiteral("-show_entries"),
                            QStringLiteral("format=duration,bit_rate:stream=sample_rate,channels,bit_rate"), path});
  if (!run || run->exitCode != 0) return {};
  const QJsonObject o = QJsonDocument::fromJson(run->output.toUtf8()).object();
  const QJsonObject format = o[QLatin1String("format")].toObject();
  // Only the first stream listed is used. With none, at(0) gives an undefined value and the
  // stream's fields become 0.
  const QJsonObject stream = o[QLatin1String("streams")].toArray().at(0).toObject();
  if (format.isEmpty()) return {};
  // ffprobe writes these numbers as JSON strings, except for channels. toInt on a string value
  // would give 0, hence the step through toString.
  return PeerStreamInfo{format[QLatin1String("duration")].toString().toDouble(),
                        format[QLatin1String("bit_rate")].toString().toInt(),
                        stream[QLatin1String("sample_rate")].toString().toInt(),
                        stream[QLatin1String("channels")].toInt(),
                        stream[QLatin1String("bit_rate")].toString().toInt()};
}

QString streamFixture(const QString& name) { return QStringLiteral(VANTOR_TEST_DATA "/streams/") + name; }

QByteArray streamFixtureBytes(const QString& name) {
  QFile f(streamFixture(name));
  return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

QStringList id3libFrames(const QString& path) {
  const auto run = runTool(QStringLiteral("id3v2"), {QStringLiteral("-l"), path});
  if (!run || run->exitCode != 0) {
    ADD_FAILURE() << "id3v2 -l failed on " << path.toStdString() << " (id3v2 is needed: scripts/setup.sh)";
    return {};
  }
  QStringList frames;
  // The lookahead matches before a frame's ID without consuming it, so the split keeps the IDs:
  // "...: ATPE1 (...): B" becomes "...: A" and "TPE1 (...): B".
  static const QRegularExpression FrameStart(QStringLiteral("(?=[A-Z][A-Z0-9]{3} \\()"));
  for (const QString& line : run->output.split(QLatin1Char('\n'))) {
    if (line.contains(path)) continue;
    for (const QString& part : line.split(FrameStart, Qt::SkipEmptyParts))
      if (!part.trimmed().isEmpty()) frames << part.trimmed();
  }
  // Sorted, so that two tags holding the same frames in a different order compare equal.
  frames.sort();
  return frames;
}
