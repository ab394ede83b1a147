/*
 * Runs the installed vorbiscomment on one file and splits its output into lines.
 */
#include "vorbiscomment_peer.h"

#include <gtest/gtest.h>

#include "peer_process.h"

namespace peer {

QStringList vorbisCommentLines(const QString& file) {
  const PeerResult r = runProgram(QStringLiteral("/usr/bin/vorbiscomment"), {QStringLiteral("-l"), file});
  if (!r.ran || r.exitCode != 0) {
    ADD_FAILURE() << "vorbiscomment (vorbis-tools, scripts/setup.sh) could not list " << file.toStdString() << ": "
                  << r.err.toStdString();
    return {};
  }
  // Empty output gives an empty list too, but adds no test failure.
  return r.out.split(u'\n', Qt::SkipEmptyParts);
}

}  // namespace peer
