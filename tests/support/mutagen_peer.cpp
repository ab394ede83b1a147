#include "mutagen_peer.h"

#include <QProcess>
#include <gtest/gtest.h>

namespace peer {

namespace {
const QString python = QStringLiteral("/usr/bin/python3");
}

bool haveMutagen() {
  static const bool have = QProcess::execute(python, {"-c", "import mutagen.id3"}) == 0;
  return have;
}

std::optional<QJsonDocument> runMutagen(const QString& script, const QStringList& args) {
  QProcess p;
  p.start(python, QStringList{"-c", script} + args);
  if (!p.waitForFinished(120000) || p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0) {
    ADD_FAILURE() << "mutagen script failed: " << p.readAllStandardError().toStdString();
    return std::nullopt;
  }
  QJsonParseError error;
  const QByteArray out = p.readAllStandardOutput();
  const QJsonDocument doc = QJsonDocument::fromJson(out, &error);
  if (error.error != QJsonParseError::NoError) {
    ADD_FAILURE() << "mutagen script printed no JSON: " << out.toStdString();
    return std::nullopt;
  }
  return doc;
}

}  // namespace peer
