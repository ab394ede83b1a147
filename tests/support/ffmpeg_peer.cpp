/*
 * Runs ffmpeg and ffprobe as child processes and hands back what they write to standard output.
 * Messages come separately on standard error, so they never mix with samples or MP3 data and can
 * be quoted in the test failure. Results are held in memory whole.
 */
#include "support/ffmpeg_peer.h"

#include <QProcess>

#include <gtest/gtest.h>

namespace peer {

std::optional<QByteArray> decodeWithFfmpeg(const QString& fileName, double seconds) {
  QProcess p;
  p.start(QStringLiteral("ffmpeg"), {"-v", "error", "-nostdin", "-i", fileName, "-t", QString::number(seconds), "-f",
                                     "s16le", "-acodec", "pcm_s16le", "-"});
  // The wait fails both when the program did not start and when 60 seconds run out; in the latter
  // case QProcess kills the child as p is destroyed. The exit code means something only after a
  // normal exit, so it is checked last.
  if (!p.waitForFinished(60000) || p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0) {
    ADD_FAILURE() << "ffmpeg (Debian package ffmpeg) failed on " << fileName.toStdString() << ": "
                  << p.errorString().toStdString() << " " << p.readAllStandardError().toStdString();
    return std::nullopt;
  }
  return p.readAllStandardOutput();
}

namespace {

// Runs a peer tool; its standard output, or nullopt with a test failure naming the tool.
std::optional<QByteArray> runPeer(const QString& program, const QStringList& arguments) {
  QProcess p;
  p.start(program, arguments);
  if (!p.waitForFinished(60000) || p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0) {
    ADD_FAILURE() << program.toStdString() << " (Debian package ffmpeg) failed: " << p.errorString().toStdString()
                  << " " << p.readAllStandardError().toStdString();
    return std::nullopt;
  }
  return p.readAllStandardOutput();
}

}  // namespace

std::optional<QByteArray> encodeToneWithFfmpeg(double seconds, int kbps) {
  // The sine source is mono and "-ac 2" makes it stereo. A kbps of 128 becomes "128k".
  return runPeer(QStringLiteral("ffmpeg"),
                 {"-v", "error", "-nostdin", "-f", "lavfi", "-i",
                  QStringLiteral("sine=frequency=440:sample_rate=44100:duration=%1").arg(seconds), "-ac", "2",
                  "-c:a", "libmp3lame", "-b:a", QStringLiteral("%1k").arg(kbps), "-write_xing", "0",
                  "-id3v2_version", "0", "-f", "mp3", "-"});
}

std::optional<qint64> countFramesWithFfprobe(const QString& fileName) {
  // "csv=p=0" drops the section name, leaving the bare number and a line end: "39\n" is trimmed
  // and read as 39.
  const auto out = runPeer(QStringLiteral("ffprobe"), {"-v", "error", "-select_streams", "a:0", "-count_packets",
                                                       "-show_entries", "stream=nb_read_packets", "-of", "csv=p=0",
                                                       fileName});
  if (!out) return std::nullopt;
  bool ok = false;
  const qint64 frames = out->trimmed().toLongLong(&ok);
  // A run can succeed and still print something other than a number, which must not pass as a
  // count of 0.
  if (!ok) {
    ADD_FAILURE() << "ffprobe gave no frame count: " << out->constData();
    return std::nullopt;
  }
  return frames;
}

}  // namespace peer
