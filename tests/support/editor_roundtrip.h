#pragma once
// The round trip every tag-saving path of the program is held to: copy a fixture written by
// another program, change one field through the code a window uses, save, and compare what
// independent readers see with what they saw before. Nothing but the named fields may differ.
//
// MPEG files are read by python3-mutagen (frames as stored, no version translation, the
// ID3v1 tag apart); Ogg Vorbis files by vorbiscomment. The fixtures and the script that
// made them are in tests/data/editors/.

#include <QJsonObject>
#include <QString>
#include <QStringList>

namespace roundtrip {

// The fixture files: ID3v2.3 and v2.4 tags with many frame kinds, an ID3v2.3 tag holding
// frames of ID3v2.4 as other taggers write them there, two damaged ID3v2.3 tags and an Ogg
// Vorbis file.
inline const QString v23Many = QStringLiteral("v23_many.mp3");
inline const QString v24Many = QStringLiteral("v24_many.mp3");
inline const QString v23V24Frames = QStringLiteral("v23_v24_frames.mp3");  // TSOP, TSOA, TSOT, TMOO, TDRL, ...
// ID3v2.4 in Cyrillic, which ID3v1 cannot hold: without an ID3v1 tag, and with one of Latin
// texts ("Old Title", "Old Artist", "Old Album", "Old comment", 1999, track 3, Rock).
inline const QString v24Cyrillic = QStringLiteral("v24_cyrillic.mp3");
inline const QString v24CyrillicID3v1 = QStringLiteral("v24_cyrillic_v1.mp3");
inline const QString v23BadId = QStringLiteral("v23_bad_id.mp3");      // a frame id "T!T2"
inline const QString v23Overrun = QStringLiteral("v23_overrun.mp3");  // TPE1 runs past the tag
inline const QString vorbisMany = QStringLiteral("vorbis_many.ogg");

// The fixtures whose tags are sound (the damaged ones left out).
QStringList soundFixtures();

// The committed fixture's path in the source tree.
inline QString fixturePath(const QString& name) { return QStringLiteral(VANTOR_TEST_DATA "/editors/") + name; }

// Copies the fixture into `folder` (made writable) and gives the copy's path.
QString copyFixture(const QString& name, const QString& folder);

// What the independent readers see of the file's tags, one entry per frame or comment name:
// - MPEG: mutagen's frame keys ("TIT2", "COMM:desc:lang", "TXXX:desc", "PRIV:owner:data",
//   ...) with their values; "(version)" the ID3v2 minor version; "(id3v1)" the ID3v1 tag's
//   bytes, when there is one; "(unknown)" frames mutagen could not parse.
// - Ogg: vorbiscomment's names as stored, each with its values in file order.
// A reader that fails adds a test failure and gives an empty object.
QJsonObject peerView(const QString& path);

// Adds one test failure per difference between `before` and `after`, except for the keys in
// `changed` (matched as a whole or as the part before the first ':', so "COMM" covers every
// comment). `context` names the save path and fixture in the messages.
void expectKeptExcept(const QJsonObject& before, const QJsonObject& after, const QStringList& changed,
                      const QString& context);

// The first text value of a key in a view (an empty string when there is none).
QString firstText(const QJsonObject& view, const QString& key);

// The keys of an MPEG view whose frames ID3v2.3 does not define, or its readers do not know
// (frames mutagen could not parse among them); empty when the tag holds only such frames.
QStringList framesNotInID3v23(const QJsonObject& view);

// The v2.4 fixture's tag saved as ID3v2.3: adds one test failure per v2.4-only field not
// found in its v2.3 form (the recording time as TYER/TDAT/TIME, the artists joined by '/').
// Gives the keys that conversion changes, for expectKeptExcept.
QStringList expectV24ManyInID3v23Form(const QJsonObject& view);

}  // namespace roundtrip
