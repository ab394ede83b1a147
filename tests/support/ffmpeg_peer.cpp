#include "support/ffmpeg_peer.h"

#include <QProcess>

#include <gtest/gtest.h>

namespace peer {

std::optional<QByteArray> decodeWithFfmpeg(const QString& fileName, double seconds) {
  QProcess p;
  p.start(QStringLiteral("ffmpeg"), {"-v", "error", "-nostdin", "-i", fileName, "-t", QString::number(seconds), "-f",
                                     "s16le", "-acodec", "pcm_s16le", "-"});
  if (!p.waitForFinished(60000) || p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0) {
    ADD_FAILURE() << "ffmpeg (Debian package ffmpeg) failed on " << fileName.toStdString() << ": "
                  << p.errorString().toStdString() << " " << p.readAllStandardError().toStdString();
    return std::nullopt;
  }
  return p.readAllStandardOutput();
}

}  // namespace peer
