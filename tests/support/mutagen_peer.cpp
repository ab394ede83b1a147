/*
 * Runs python scripts through the interpreter's -c option and turns what they print into a
 * QJsonDocument. The script texts here are meant for runMutagen together with a file's path, which
 * they read as sys.argv[1]; haveMutagen tells a caller beforehand whether the interpreter can
 * import the module.
 */
#include "mutagen_peer.h"

#include <QProcess>
#include <gtest/gtest.h>

namespace peer {

namespace {
const QString python = QStringLiteral("/usr/bin/python3");
}

const char* const frameDumpScript = R"(
import sys, json
from mutagen.id3 import ID3
def dump(f):
    d = {}
    for attr in ("text", "lang", "desc", "mime", "type", "url", "owner", "data", "email", "rating", "count"):
        if hasattr(f, attr):
            v = getattr(f, attr)
            if isinstance(v, bytes): v = v.hex()
            elif isinstance(v, list): v = [str(x) for x in v]
            elif isinstance(v, int): v = int(v)
            else: v = str(v)
            d[attr] = v
    return d
t = ID3(sys.argv[1])
print(json.dumps({"version": t.version[1], "frames": {k: dump(f) for k, f in t.items()}}))
)";

// list.__iter__ goes past the tag object's dictionary view to the stored pairs, so names keep
// their case and a repeated name gathers its values: ARTIST=a and ARTIST=b give one ARTIST entry
// with a and b.
const char* const oggCommentDumpScript = R"py(
import sys, json
from mutagen.oggvorbis import OggVorbis
t = OggVorbis(sys.argv[1]).tags
frames = {"(vendor)": {"text": [t.vendor]}}
for k, v in list.__iter__(t):
    frames.setdefault(k, {"text": []})["text"].append(v)
print(json.dumps({"version": 0, "frames": frames}))
)py";

const char* const id3v1DumpScript = R"(
import sys, json
from mutagen.id3._id3v1 import ParseID3v1
f = open(sys.argv[1], "rb"); f.seek(-128, 2)
frames = ParseID3v1(f.read(128)) or {}
print(json.dumps({k: str(v.text[0]) if hasattr(v, "text") and v.text else "" for k, v in frames.items()}))
)";

bool haveMutagen() {
  // Python is asked once; the answer is kept for the rest of the process.
  static const bool have = QProcess::execute(python, {"-c", "import mutagen.id3"}) == 0;
  return have;
}

std::optional<QJsonDocument> runMutagen(const QString& script, const QStringList& args) {
  QProcess p;
  p.start(python, QStringList{"-c", script} + args);
  // A python that cannot start, runs longer than 120 seconds, crashes or exits with a nonzero code
  // takes this one path.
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
