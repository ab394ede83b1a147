/*
 * Lets python's sqlite3 read the playlists and hand them over as JSON, then builds the Contents
 * and Titles texts from each row's entries. ReadStoredPlaylists does the whole read; the lookups
 * by ID and by name run it again on each call and pick one row, so they show the database as it is
 * at that moment.
 */
#include "support/stored_playlists.h"

#include <QJsonDocument>
#include <gtest/gtest.h>

#include "support/peer_process.h"

namespace {

// The queries adapt to the tables found: a missing Titles column is read as NULL, and with neither
// state table the state is 1. States 1 and 3 select the texts, the others the entry rows. A text
// line is split at its last bar, so "a|b.mp3|120" gives the file "a|b.mp3" and 120; a length that
// is no whole number becomes 0.
const char* const kScript = R"(
import json, re, sqlite3, sys
db = sqlite3.connect('file:' + sys.argv[1] + '?mode=ro', uri=True)
columns = [c[1] for c in db.execute('pragma table_info(tblPlaylists)')]
tables = [t[0] for t in db.execute("select name from sqlite_master where type = 'table'")]
titles = 'Titles' if 'Titles' in columns else 'NULL'
if 'tblPlaylistTextStates' in tables:
    state = '(select State from tblPlaylistTextStates s where s.playlist_id = tblPlaylists.playlist_id)'
elif 'tblPlaylistEntries' in tables:
    state = 'ContentsState'
else:
    state = '1'

def lines(text):
    parts = re.split('\r\n|\r|\n', text or '')
    return parts[:-1] if parts[-1] == '' else parts

rows = []
for pid, name, comment, created, picture, newer, contents, titletext in db.execute(
        'select playlist_id, DisplayName, Comment, CreateDate, PictureFile, %s, Contents, %s '
        'from tblPlaylists order by playlist_id' % (state, titles)).fetchall():
    if newer in (1, 3):
        names, named = lines(contents), lines(titletext)
        entries = []
        for i, line in enumerate(names):
            file, bar, length = line.rpartition('|')
            entries.append([file if bar else '', int(length) if re.fullmatch('-?[0-9]+', length) else 0,
                            named[i] if i < len(named) else ''])
    else:
        entries = [list(e) for e in db.execute(
            "select FileName, Length, coalesce(Title, '') from tblPlaylistEntries "
            "where playlist_id = ? order by OrderKey", (pid,))]
    rows.append(dict(id=pid, name=name, comment=comment, created=created, picture=picture,
                     source='texts' if newer in (1, 3) else 'entries', entries=entries))
print(json.dumps(rows))
)";

}  // namespace

QJsonArray ReadStoredPlaylists(const QString& DatabasePath) {
  const PeerResult r = runPython(kScript, {DatabasePath});
  // A failed expectation does not end the call: output that is no JSON gives an empty array.
  EXPECT_TRUE(r.ran && r.exitCode == 0) << "python3 reading " << DatabasePath.toStdString() << ": "
                                        << r.err.toStdString();
  QJsonArray rows = QJsonDocument::fromJson(r.out.toUtf8()).array();
  for (QJsonValueRef value : rows) {
    QJsonObject row = value.toObject();
    QString contents, titles;
    bool titled = false;
    for (const QJsonValue& entry : row[QStringLiteral("entries")].toArray()) {
      const QJsonArray e = entry.toArray();
      contents += e[0].toString() + u'|' + QString::number(e[1].toInteger()) + QStringLiteral("\r\n");
      titles += e[2].toString() + QStringLiteral("\r\n");
      titled = titled || !e[2].toString().isEmpty();
    }
    row[QStringLiteral("contents")] = contents;
    // With only the second of three entries titled "B", the text is CR LF, B CR LF, CR LF, so its
    // lines stay in step with contents.
    row[QStringLiteral("titles")] = titled ? titles : QString();
    value = row;
  }
  return rows;
}

QJsonObject ReadStoredPlaylist(const QString& DatabasePath, qint32 PlaylistID) {
  for (const QJsonValue& row : ReadStoredPlaylists(DatabasePath))
    if (row.toObject()[QStringLiteral("id")].toInteger() == PlaylistID) return row.toObject();
  return {};
}

QJsonObject ReadStoredPlaylist(const QString& DatabasePath, const QString& Name) {
  // Names are compared with case, and of equal names the lowest id wins.
  for (const QJsonValue& row : ReadStoredPlaylists(DatabasePath))
    if (row.toObject()[QStringLiteral("name")].toString() == Name) return row.toObject();
  return {};
}

QStringList StoredFileNames(const QJsonObject& Playlist) {
  QStringList names;
  for (const QJsonValue& entry : Playlist[QStringLiteral("entries")].toArray()) names << entry.toArray()[0].toString();
  return names;
}
