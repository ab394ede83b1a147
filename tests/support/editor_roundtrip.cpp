/*
 * Turns a file's tags into a JSON object by running an outside reader, and compares two such
 * objects key by key. peerView picks the reader by file extension. Both readers store a frame or
 * comment as a named entry with its values under field names, which firstText relies on. A
 * reader's failure is recorded without ending the test, so callers run on with an empty object,
 * and two empty objects compare as equal.
 */
#include "editor_roundtrip.h"

#include "mutagen_peer.h"
#include "peer_process.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <gtest/gtest.h>

namespace roundtrip {

namespace {

// Every frame as stored: the version's own frame ids (translate=False), every attribute but
// the text encoding, bytes as hex. The ID3v1 tag is read apart so that it never fills in for
// missing ID3v2 frames.
const char* const viewScript = R"py(
import sys, json
from mutagen.id3 import ID3, ID3NoHeaderError
def plain(v):
    if isinstance(v, bytes): return v.hex()
    if isinstance(v, (list, tuple)): return [plain(x) for x in v]
    if isinstance(v, int): return int(v)
    return str(v)
view = {}
try:
    t = ID3(sys.argv[1], translate=False, load_v1=False)
    view["(version)"] = t.version[1]
    for key, frame in t.items():
        d = {}
        for field in frame._framespec + frame._optionalspec:
            if field.name != "encoding" and hasattr(frame, field.name):
                d[field.name] = plain(getattr(frame, field.name))
        view[key] = d
    if t.unknown_frames:
        view["(unknown)"] = [plain(x) for x in t.unknown_frames]
except ID3NoHeaderError:
    pass
with open(sys.argv[1], "rb") as f:
    f.seek(0, 2)
    if f.tell() >= 128:
        f.seek(-128, 2)
        last = f.read(128)
        if last[:3] == b"TAG":
            view["(id3v1)"] = last.hex()
print(json.dumps(view))
)py";

QJsonObject mpegView(const QString& path) {
  // An expectation, because gtest's ASSERT macros return without a value and this function must
  // give one.
  EXPECT_TRUE(peer::haveMutagen()) << "python3-mutagen is needed (scripts/setup.sh)";
  const auto doc = peer::runMutagen(viewScript, {path});
  return doc ? doc->object() : QJsonObject();
}

QJsonObject oggView(const QString& path) {
  const PeerResult r = runProgram("/usr/bin/vorbiscomment", {"-l", "-R", "-e", path});
  if (!r.ran || r.exitCode != 0) {
    ADD_FAILURE() << "vorbiscomment could not list " << path.toStdString() << ": " << r.err.toStdString()
                  << " (vorbis-tools is needed: scripts/setup.sh)";
    return {};
  }
  QJsonObject view;
  for (const QString& line : r.out.split('\n', Qt::SkipEmptyParts)) {
    // Only the first '=' splits, since a value may hold more: "A=b=c" gives the name "A" and the
    // value "b=c".
    const qsizetype eq = line.indexOf('=');
    const QString name = eq < 0 ? line : line.left(eq);
    QJsonObject entry = view.value(name).toObject();
    QJsonArray values = entry.value("text").toArray();
    values.append(eq < 0 ? QString() : line.mid(eq + 1));
    entry["text"] = values;
    // The lookup gave a copy, so the grown entry must be stored back. ARTIST=A and ARTIST=B end as
    // one entry with the text ["A","B"].
    view[name] = entry;
  }
  return view;
}

bool isChanged(const QString& key, const QStringList& changed) {
  const QString kind = key.section(':', 0, 0);
  return changed.contains(key) || changed.contains(kind);
}

std::string show(const QJsonValue& v) {
  if (v.isUndefined()) return "(absent)";
  if (v.isObject()) return QJsonDocument(v.toObject()).toJson(QJsonDocument::Compact).toStdString();
  if (v.isArray()) return QJsonDocument(v.toArray()).toJson(QJsonDocument::Compact).toStdString();
  // QJsonDocument takes only an object or an array at the top, so a plain value is wrapped: 3
  // shows as [3].
  return QJsonDocument(QJsonArray{v}).toJson(QJsonDocument::Compact).toStdString();
}

}  // namespace

QStringList soundFixtures() { return {v23Many, v24Many, v23V24Frames, vorbisMany}; }

QString copyFixture(const QString& name, const QString& folder) {
  const QString target = QDir(folder).filePath(name);
  // QFile::copy refuses to overwrite, so an earlier copy has to go first.
  QFile::remove(target);
  EXPECT_TRUE(QFile::copy(fixturePath(name), target)) << "cannot copy fixture " << name.toStdString();
  // The copy takes over its source's permissions, so one made from a read-only source tree could
  // not be saved to.
  QFile::setPermissions(target, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup | QFile::ReadOther);
  return target;
}

QJsonObject peerView(const QString& path) {
  return path.endsWith(".ogg", Qt::CaseInsensitive) ? oggView(path) : mpegView(path);
}

void expectKeptExcept(const QJsonObject& before, const QJsonObject& after, const QStringList& changed,
                      const QString& context) {
  // Keys of both views are walked, so a lost frame and an added one both count. The side without
  // the key gives an undefined value, which differs even from a stored null.
  QStringList keys = before.keys();
  for (const QString& k : after.keys())
    if (!keys.contains(k)) keys.append(k);
  for (const QString& key : keys) {
    if (isChanged(key, changed)) continue;
    const QJsonValue was = before.value(key);
    const QJsonValue now = after.value(key);
    EXPECT_EQ(was, now) << context.toStdString() << ": " << key.toStdString() << " was " << show(was)
                        << ", is now " << show(now);
  }
}

QStringList framesNotInID3v23(const QJsonObject& view) {
  static const QStringList v23 = QStringLiteral(
      "AENC APIC COMM COMR ENCR EQUA ETCO GEOB GRID IPLS LINK MCDI MLLT OWNE PRIV PCNT POPM POSS RBUF RVAD RVRB "
      "SYLT SYTC TALB TBPM TCOM TCON TCOP TDAT TDLY TENC TEXT TFLT TIME TIT1 TIT2 TIT3 TKEY TLAN TLEN TMED TOAL "
      "TOFN TOLY TOPE TORY TOWN TPE1 TPE2 TPE3 TPE4 TPOS TPUB TRCK TRDA TRSN TRSO TSIZ TSRC TSSE TYER TXXX UFID "
      "USER USLT WCOM WCOP WOAF WOAR WOAS WORS WPAY WPUB WXXX "
      // the sort orders, which ID3v2.3 readers know all the same
      "TSOA TSOP TSOT")
                                     .split(' ');
  QStringList found;
  // Keys in parentheses are not frame ids, so "(version)" and "(id3v1)" are passed over.
  // "TXXX:desc" is looked up as TXXX.
  for (const QString& key : view.keys())
    if ((!key.startsWith('(') && !v23.contains(key.section(':', 0, 0))) || key == QLatin1String("(unknown)"))
      found << key;
  return found;
}

QString firstText(const QJsonObject& view, const QString& key) {
  // A missing key or an empty list falls through these conversions as an empty value, so no step
  // needs its own check.
  return view.value(key).toObject().value("text").toArray().first().toString();
}

// TDAT is day then month and TIME is hour then minute, so 2011-02-03T04:05 must come out as 2011,
// 0302 and 0405.
QStringList expectV24ManyInID3v23Form(const QJsonObject& view) {
  EXPECT_EQ(firstText(view, "TYER"), "2011");
  EXPECT_EQ(firstText(view, "TDAT"), "0302");
  EXPECT_EQ(firstText(view, "TIME"), "0405");
  EXPECT_EQ(firstText(view, "TPE1"), "Artist A/Artist B");
  return {"(version)", "TMOO", "TDRC", "TDTG", "TYER", "TDAT", "TIME", "TPE1"};
}

}  // namespace roundtrip
