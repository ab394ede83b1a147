/*
 * Makes a Musepack file in two steps: ffmpeg renders a sine tone to a WAV in a temporary folder,
 * then mpcenc encodes that WAV into the path asked for. The second step runs only if the first
 * succeeded, and the folder goes when the function returns.
 */
#include "support/musepack_peer.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>

#include "support/peer_process.h"

namespace peer {

namespace {

bool ranWell(const PeerResult& run, const char* program) {
  if (run.ran && run.exitCode == 0) return true;
  ADD_FAILURE() << program << " is needed (scripts/setup.sh): " << run.err.toStdString();
  return false;
}

}  // namespace

bool encodeToneWithMpcenc(const QString& path, const QString& preset, int rate, int channels, double seconds) {
  const QTemporaryDir dir;
  const QString wav = dir.filePath(QStringLiteral("tone.wav"));
  const QString tone = QStringLiteral("sine=frequency=440:sample_rate=%1:duration=%2").arg(rate).arg(seconds);
  if (!ranWell(runProgram(QStringLiteral("/usr/bin/ffmpeg"),
                          {"-v", "error", "-y", "-f", "lavfi", "-i", tone, "-ac", QString::number(channels), wav}),
               "ffmpeg"))
    return false;
  // Split at spaces, so that "--quality 9" reaches mpcenc as two arguments.
  const QStringList args = QStringList{QStringLiteral("--silent")} + preset.split(u' ', Qt::SkipEmptyParts) +
                           QStringList{wav, path};
  return ranWell(runProgram(QStringLiteral("/usr/bin/mpcenc"), args), "mpcenc");
}

}  // namespace peer
