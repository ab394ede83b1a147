/*
 * Runs the helper program on one file and parses its standard output as a JSON object, which
 * tagLibText then searches without running the helper again.
 */
#include "support/taglib_peer.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <gtest/gtest.h>

#include "support/peer_process.h"

namespace peer {

std::optional<QJsonObject> readWithTagLib(const QString& Path) {
  const QString Helper = QCoreApplication::applicationDirPath() + QStringLiteral("/taglib_peer");
  if (!QFileInfo(Helper).isExecutable()) {
    ADD_FAILURE() << "the TagLib peer " << Helper.toStdString() << " is missing (it is built with the tests)";
    return std::nullopt;
  }
  const PeerResult Run = runProgram(Helper, {Path});
  // A helper that ran to its end but returned a non-zero code counts as failed too, and its error
  // output goes into the test's message.
  if (!Run.ran || Run.crashed || Run.exitCode != 0) {
    ADD_FAILURE() << "the TagLib peer failed on " << Path.toStdString() << ": " << Run.err.toStdString();
    return std::nullopt;
  }
  QJsonParseError Error;
  const QJsonDocument Doc = QJsonDocument::fromJson(Run.out.toUtf8(), &Error);
  if (Error.error != QJsonParseError::NoError || !Doc.isObject()) {
    ADD_FAILURE() << "the TagLib peer printed no JSON: " << Run.out.toStdString();
    return std::nullopt;
  }
  return Doc.object();
}

QString tagLibText(const QJsonObject& Read, const char* ID) {
  // A missing key turns into an empty object or array on the way, so an absent frame and one with
  // empty text both give an empty string.
  const QJsonArray Texts = Read.value(QLatin1String("frames")).toObject().value(QLatin1String(ID)).toArray();
  return Texts.isEmpty() ? QString() : Texts.at(0).toString();
}

}  // namespace peer
