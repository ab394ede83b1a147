#pragma once
// Saves of a song by someone who may write it but may not give a new file its owner and group
// (a member of the song's group, root without the right to give files away), made by the
// tag_save_probe helper under setpriv (util-linux), and what the tests do to the songs and read
// of them with python3-mutagen and md5sum.

#include <QString>
#include <QStringList>
#include <grp.h>

#include "support/peer_process.h"

inline const QString kSetprivTool = QStringLiteral("/usr/bin/setpriv");

// Tags the song argv[1] with the title argv[2], ID3v2.3 and no padding: any longer title
// outgrows the tag.
inline const char* const kUnpaddedTitleScript = R"(
import sys
from mutagen.id3 import ID3, TIT2
t = ID3()
t.add(TIT2(encoding=3, text=sys.argv[2]))
t.save(sys.argv[1], v2_version=3, padding=lambda info: 0)
print("{}")
)";

// The song's title, artist (empty without one) and length (0 when its audio cannot be read), as
// mutagen reads them.
inline const char* const kTitleAndLengthScript = R"(
import sys, json
from mutagen.id3 import ID3
from mutagen.mp3 import MP3
t = ID3(sys.argv[1])
try:
    length = MP3(sys.argv[1]).info.length
except Exception:
    length = 0
artist = str(t["TPE1"]) if "TPE1" in t else ""
print(json.dumps({"title": str(t["TIT2"]), "artist": artist, "length": length}))
)";

// Sets the artist argv[2] in the ID3v2 tag of the song argv[1], where the song stands, as
// another tagger does.
inline const char* const kSetArtistScript = R"(
import sys
from mutagen.id3 import ID3, TPE1
t = ID3(sys.argv[1])
t.add(TPE1(encoding=3, text=sys.argv[2]))
t.save()
print("{}")
)";

// The file's bytes' MD5 as md5sum gives it; a text that matches none when it fails.
inline QString md5Of(const QString& path) {
  const PeerResult run = runProgram(QStringLiteral("/usr/bin/md5sum"), {path});
  return run.ran && run.exitCode == 0 ? run.out.section(u' ', 0, 0) : QStringLiteral("(md5sum failed: %1)").arg(run.err);
}

// setpriv's arguments for root without the right to give files away.
inline const QStringList kRootWithoutChown = {QStringLiteral("--bounding-set=-chown"), QStringLiteral("--inh-caps=-chown")};

inline const QString kOutgrowingTitle = QStringLiteral("A title long enough to outgrow the room the old one had in the tag");

inline gid_t groupNamed(const char* name) {
  const struct group* g = ::getgrnam(name);
  return g ? g->gr_gid : gid_t(-1);
}

// setpriv's arguments for the user `uid`, a member of the group "audio" alone.
inline QStringList memberOfAudio(uid_t uid) {
  const QString id = QString::number(uid);
  return {QStringLiteral("--reuid=") + id, QStringLiteral("--regid=") + id,
          QStringLiteral("--groups=") + QString::number(groupNamed("audio"))};
}
