#pragma once
// Runs TagLib, the other independent ID3 reader the tag tests check against: the helper
// program taglib_peer (tests/helpers/taglib_peer.cpp), which lies beside the test programs.
#include <QJsonObject>
#include <QString>
#include <optional>

namespace peer {

// What TagLib reads of the ID3v2 tag of the MPEG file Path: {"version": major version,
// "frames": {frame id: [each such frame's text]}}. A missing helper, a failed run or
// unparsable output adds a test failure and gives nullopt.
std::optional<QJsonObject> readWithTagLib(const QString& Path);

// The text TagLib shows for the first frame of ID in Read; empty when there is none.
QString tagLibText(const QJsonObject& Read, const char* ID);

}  // namespace peer
