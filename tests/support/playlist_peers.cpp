/*
 * Has python scripts write or parse a playlist file and hands their findings back as JSON. Each
 * function passes the file's path as an argument, expects a clean exit, and parses standard
 * output. A failed expectation does not stop the function, so the caller still gets an array,
 * empty when no JSON came back.
 */
#include "support/playlist_peers.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <gtest/gtest.h>

#include "support/peer_process.h"

namespace peer {

QJsonArray writePlsWithConfigParser(const QString& File, bool Blanks, const QStringList& NumberNameTitle) {
  // NumberNameTitle is taken in threes: {"2", "b.mp3", "B", "1", "a.mp3", "A"} writes
  // NumberOfEntries 2 and returns a.mp3 before b.mp3. Interpolation is off because a % in a name
  // would otherwise be read as a reference. ConfigParser lowers the keys, hence the look-ups by
  // "file" and "title".
  const PeerResult r = runPython(R"(
import configparser, json, os, sys
path, blanks, rows = sys.argv[1], sys.argv[2] == '1', sys.argv[3:]
ini = configparser.ConfigParser(interpolation=None)
ini['playlist'] = {}
s = ini['playlist']
for number, name, title in zip(rows[0::3], rows[1::3], rows[2::3]):
    s['File' + number] = name
    s['Title' + number] = title
s['NumberOfEntries'] = str(len(rows) // 3)
with open(path, 'w', encoding='utf-8') as f:
    ini.write(f, space_around_delimiters=blanks)
back = configparser.ConfigParser(interpolation=None)
back.read(path, encoding='utf-8')
s = back['playlist']
folder = os.path.dirname(path)
numbers = sorted(int(key[4:]) for key in s if key.startswith('file'))
print(json.dumps([[os.path.normpath(os.path.join(folder, s['file%d' % n])), s['title%d' % n]] for n in numbers]))
)",
                                 QStringList{File, Blanks ? QStringLiteral("1") : QStringLiteral("0")} + NumberNameTitle);
  EXPECT_TRUE(r.ran && r.exitCode == 0) << "python3 is needed (scripts/setup.sh)\n" << r.err.toStdString();
  return QJsonDocument::fromJson(r.out.toUtf8()).array();
}

QJsonArray readWithPlayer(const QString& File) {
  const PeerResult r = runPython(R"(
import json, sys, gi
gi.require_version('TotemPlParser', '1.0')
from gi.repository import TotemPlParser, Gio
out = []
parser = TotemPlParser.Parser()
parser.connect('entry-parsed', lambda p, uri, meta: out.append(
    [Gio.File.new_for_commandline_arg(uri).get_path(), (meta or {}).get('title')]))
result = parser.parse(Gio.File.new_for_path(sys.argv[1]).get_uri(), False)
print(json.dumps({'result': result.value_nick, 'entries': out}))
)",
                                 {File});
  EXPECT_TRUE(r.ran && r.exitCode == 0) << "totem-pl-parser through python3-gi is needed (scripts/setup.sh)\n"
                                        << r.err.toStdString();
  // The script prints an object, so that the parser's own verdict comes along with the entries:
  // python can exit with 0 although the parse failed.
  const QJsonObject o = QJsonDocument::fromJson(r.out.toUtf8()).object();
  EXPECT_EQ(o["result"].toString().toStdString(), "success") << File.toStdString();
  return o["entries"].toArray();
}

}  // namespace peer
