#pragma once
// A dynamic tag page on real files for the page's tests: songs tagged by python3-mutagen in
// a temporary folder, the page's cache and temporary folders inside it, the run's tool file
// list, the commit of a saved page through the tag cache, and mutagen's reading of the
// result.

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <memory>

#include "controls/KZRCombo.h"
#include "core/CacheHandler.h"
#include "core/ToolFileList.h"
#include "support/file_bytes.h"
#include "support/mutagen_peer.h"
#include "support/peer_process.h"
#include "support/scripted_dialogs.h"
#include "tags/MP3Object.h"
#include "templates/DTE_TagFrameUnit.h"

namespace dte {

inline const QString kStream = QStringLiteral(VANTOR_TEST_DATA "/streams/cbr_mpeg1_l3.mp3");
inline const QString kOgg = QStringLiteral(VANTOR_TEST_DATA "/sound/tone.ogg");

// Tags argv[1] (a copy of the stream) from the Python literal in argv[2]: a list of
// [frame class, keyword arguments] pairs; bytes are given as hex under "data". The tag is
// an ID3v2.3 tag, or of the minor version in argv[3].
inline const char* const kTagScript = R"(
import sys, ast
import mutagen.id3 as id3
t = id3.ID3()
for name, kw in ast.literal_eval(sys.argv[2]):
    if "data" in kw: kw["data"] = bytes.fromhex(kw["data"])
    t.add(getattr(id3, name)(**kw))
t.save(sys.argv[1], v2_version=int(sys.argv[3]) if len(sys.argv) > 3 else 3, v1=0)
print("{}")
)";

// What a file's ID3v2 tag holds, as mutagen reads it: comments in file order as
// "lang|desc|text", private frames as "owner|data as text or hex", user texts as
// "desc|value", ratings as "email|rating", and the plain text frames by id.
inline const char* const kDumpScript = R"(
import sys, json
from mutagen.id3 import ID3
t = ID3(sys.argv[1])
def data(b):
    try: return b.decode("ascii")
    except Exception: return b.hex()
out = {
  "comments": ["%s|%s|%s" % (f.lang, f.desc, f.text[0] if f.text else "") for f in t.getall("COMM")],
  "privs": ["%s|%s" % (f.owner, data(f.data)) for f in t.getall("PRIV")],
  "txxx": ["%s|%s" % (f.desc, f.text[0]) for f in t.getall("TXXX")],
  "popm": ["%s|%d" % (f.email, f.rating) for f in t.getall("POPM")],
  "text": {k: str(f.text[0]) for k, f in t.items() if k[0] == "T" and not k.startswith("TXXX") and hasattr(f, "text") and f.text},
}
print(json.dumps(out))
)";

struct TDump {
  QStringList comments, privs, txxx, popm;
  QJsonObject text;
  QString Text(const char* id) const { return text.value(QLatin1String(id)).toString(); }
};

inline QStringList strings(const QJsonValue& v) {
  QStringList out;
  for (const QJsonValue& e : v.toArray()) out << e.toString();
  return out;
}

// A combo field of the page: the caption and the frame id it edits.
inline TDTEPageField combo(const char* caption, const char* id) {
  return {QLatin1String(caption), 0, QLatin1String(id)};
}

// The page with the fields given, in a temporary folder; files are tagged copies.
class PageRig {
 public:
  ScriptedDialogs dialogs;
  QTemporaryDir dir;
  TToolFileList files;
  std::unique_ptr<TDTE_TagFrame> page;

  // MainForm (may be null) lends the page its standard data module.
  explicit PageRig(const QList<TDTEPageField>& fields, IMainForm* mainForm = nullptr) {
    EXPECT_TRUE(peer::haveMutagen()) << "python3-mutagen is needed (scripts/setup.sh)";
    page = std::make_unique<TDTE_TagFrame>(mainForm);
    page->CacheFolder = dir.filePath(QStringLiteral("cache")) + u'/';
    page->TempFolder = dir.filePath(QStringLiteral("tmp")) + u'/';
    QDir().mkpath(page->CacheFolder);
    QDir().mkpath(page->TempFolder);
    page->resize(680, 500);
    page->FieldWidth = 640;
    page->BuildFields(fields);
  }

  // A copy of the stream named Name, tagged with Frames (see kTagScript); added to the run.
  QString Song(const QString& name, const QString& frames) {
    const QString path = dir.filePath(name);
    QFile::copy(kStream, path);
    QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner);
    if (!frames.isEmpty()) {
      const PeerResult r = runPython(kTagScript, {path, frames});
      EXPECT_EQ(r.exitCode, 0) << r.err.toStdString();
    }
    files.Add(path, -1);
    return path;
  }

  int Index(const QString& path) const {
    for (int i = 0; i < files.GetCount(); ++i)
      if (files.GetFileName(i) == path) return i;
    return -1;
  }

  void Show(const QString& path, TDTELoadOptions options = {}, bool keepTrack = false) {
    page->ResetFields(keepTrack);
    page->LoadPage(files, Index(path), options);
  }

  // Puts the cached tags into the file as the finish does.
  quint8 Commit(const QString& path) {
    const int i = Index(path);
    TCacheHandler handler(TCacheHandler::MinimumPadding, false, false, [] {}, false);
    const QString v1 = files.GetID31FileName(page->CacheFolder, i);
    return handler.Commit(path, files.GetID32FileName(page->CacheFolder, i), QFile::exists(v1) ? v1 : QString());
  }

  TKZRCombo* Combo(const char* id) const { return page->ComboField(QLatin1String(id)); }
};

inline TDump Dump(const QString& path) {
  TDump d;
  const auto doc = peer::runMutagen(QString::fromLatin1(kDumpScript), {path});
  if (!doc) return d;
  const QJsonObject o = doc->object();
  d.comments = strings(o["comments"]);
  d.privs = strings(o["privs"]);
  d.txxx = strings(o["txxx"]);
  d.popm = strings(o["popm"]);
  d.text = o["text"].toObject();
  return d;
}

}  // namespace dte
