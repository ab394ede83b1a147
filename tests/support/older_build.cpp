/*
 * Replays a sequence of playlist edits on an SQLite database through an embedded python script,
 * and reports what the script had read before the first edit. The Older... functions that build
 * commands only make JSON arrays; RunOlderBuild passes them to Run, which hands them to the script
 * as one JSON text. The script takes its copy of the playlists before it applies a change, so the
 * "read" part of the result never shows the edits themselves. OlderBuildRead then picks one
 * playlist's file names out of that result.
 */
#include "support/older_build.h"

#include <QJsonDocument>
#include <QStringList>
#include <gtest/gtest.h>

#include "support/peer_process.h"

namespace {

// The statements are the older build's own, with its parameters; NOCASE_U is registered as
// that build's connection registers it (case-folded comparison).
const char* const kScript = R"(
import json, re, sqlite3, sys, time
path, changes, start_only = sys.argv[1], json.loads(sys.argv[2]), sys.argv[3] == 'start'

db = sqlite3.connect(path, isolation_level=None)
db.create_collation('NOCASE_U', lambda a, b: (a.casefold() > b.casefold()) - (a.casefold() < b.casefold()))
savepoints = 0

def scalar(sql, values=()):
    row = db.execute(sql, values).fetchone()
    return row[0] if row else None

def table_exists(table):
    return scalar("SELECT count(*) FROM sqlite_master WHERE type IN ('table','view') AND name = ? "
                  "COLLATE NOCASE_U", (table,)) > 0

def column_exists(table, column):
    return scalar('SELECT count(*) FROM pragma_table_info(?) WHERE name = ? COLLATE NOCASE_U',
                  (table, column)) > 0

def lines(text):
    # Splits at CR, LF or CR LF; a text ending in a line break has no empty last line.
    parts = re.split('\r\n|\r|\n', text)
    return parts[:-1] if parts[-1] == '' else parts

def parse(contents, titles):
    items = []
    for line in lines(contents) if contents else []:
        name, bar, length = line.rpartition('|')
        items.append([name if bar else '', int(length) if re.fullmatch('[+-]?[0-9]+', length) else 0, ''])
    for i, title in enumerate(lines(titles) if titles else []):
        if i < len(items):
            items[i][2] = title
    return items

def texts(items):
    contents = ''.join('%s|%d\r\n' % (name, length) for name, length, _ in items)
    titled = any(title for _, _, title in items)
    return contents, (''.join(' '.join(re.split('\r|\n', title)) + '\r\n' for _, _, title in items)
                      if titled else None)

# Start: the schema step, in a transaction of its own.
db.execute('BEGIN')
table_exists('tblVersion')
table_exists('tblPlaylists')
column_exists('tblPlaylists', 'Titles')
has_titles = column_exists('tblPlaylists', 'Titles')
db.execute('COMMIT')
scalar('SELECT count(*) FROM tblPlaylists')
playlists = []
for pid, name, comment, created, picture, contents, titles in db.execute(
        'SELECT playlist_id, DisplayName, Comment, CreateDate, PictureFile, Contents, %s '
        'FROM tblPlaylists ORDER BY playlist_id' % ('Titles' if has_titles else 'NULL')).fetchall():
    playlists.append(dict(id=pid, name=name or '', comment=comment or '', created=created,
                          picture=picture or '', items=parse(contents, titles)))
read = [dict(id=p['id'], name=p['name'], entries=[list(i) for i in p['items']]) for p in playlists]
if start_only:
    print(json.dumps(dict(read=read)))
    sys.exit(0)

def write_rows(stored):
    global savepoints
    savepoints += 1
    name = 'vantor_sp_%d' % savepoints
    db.execute('SAVEPOINT ' + name)
    sql = ('UPDATE tblPlaylists SET DisplayName = ?, Comment = ?, CreateDate = ?, PictureFile = ?, Contents = ?%s '
           'WHERE playlist_id = ?' % (', Titles = ?' if has_titles else ''))
    for p in stored:
        contents, titles = texts(p['items'])
        values = [p['name'], p['comment'], p['created'], p['picture'], contents]
        if has_titles:
            values.append(titles)
        db.execute(sql, values + [p['id']])
    db.execute('RELEASE ' + name)

def find(name):
    return next(p for p in playlists if p['name'] == name)

for change in changes:
    what, args = change[0], change[1:]
    if what == 'add':
        p = find(args[0])
        p['items'].append([args[1], args[2], ''])
        write_rows([p])
    elif what == 'remove':
        p = find(args[0])
        del p['items'][args[1]]
        write_rows([p])
    elif what == 'move':
        p = find(args[0])
        p['items'].insert(args[2], p['items'].pop(args[1]))
        write_rows([p])
    elif what == 'new':
        today = int(time.strftime('%Y%m%d'))
        cursor = db.execute('INSERT INTO tblPlaylists (DisplayName, Comment, PictureFile, CreateDate) VALUES (?, ?, ?, ?)',
                            (args[0], '', '', today))
        p = dict(id=cursor.lastrowid, name=args[0], comment='', created=today, picture='',
                 items=[[f, 1, ''] for f in args[1]])
        playlists.append(p)
        write_rows([p])
    elif what == 'delete':
        p = find(args[0])
        db.execute('DELETE FROM tblPlaylists WHERE playlist_id = ?', (p['id'],))
        playlists.remove(p)

# Exit: every playlist's row, whole.
write_rows(playlists)
db.close()
print(json.dumps(dict(read=read)))
)";

// Starts the script with three arguments: the database path, the changes as JSON, and "start" or
// "run". With "start" the script prints what it read and exits before any change or row write. The
// connection is in autocommit mode and each row write has its own savepoint, so when a later
// change fails, the earlier ones stay in the database.
QJsonObject Run(const QString& DatabasePath, const std::vector<QJsonArray>& Changes, bool StartOnly) {
  QJsonArray changes;
  for (const QJsonArray& change : Changes) changes.append(change);
  const PeerResult r = runPython(kScript, {DatabasePath, QString::fromUtf8(QJsonDocument(changes).toJson(QJsonDocument::Compact)),
                                           StartOnly ? QStringLiteral("start") : QStringLiteral("run")});
  // An expectation, not an assertion, so the function goes on after a failed run. Output that is
  // no JSON then gives an empty object, in which OlderBuildRead finds no files.
  EXPECT_TRUE(r.ran && r.exitCode == 0) << "the older build on " << DatabasePath.toStdString() << ": "
                                        << r.err.toStdString();
  return QJsonDocument::fromJson(r.out.toUtf8()).object();
}

}  // namespace

QJsonObject RunOlderBuild(const QString& DatabasePath, const std::vector<QJsonArray>& Changes) {
  return Run(DatabasePath, Changes, false);
}

// An empty list can mean an empty playlist, an unknown name or a failed run; the last also fails
// the test, through Run.
QStringList OlderBuildWouldRead(const QString& DatabasePath, const QString& Playlist) {
  return OlderBuildRead(Run(DatabasePath, {}, true), Playlist);
}

// The entry goes to the end without a title. For example, File "/a.mp3" with Length 200 adds the
// line "/a.mp3|200" to the row's Contents. The script splits a line at its last bar, so a file
// name may hold bars itself.
QJsonArray OlderAdd(const QString& Playlist, const QString& File, int Length) {
  return {QStringLiteral("add"), Playlist, File, Length};
}

// Place counts from 0. A place past the end, or a playlist name the script does not know, raises
// an error in python and so fails the run.
QJsonArray OlderRemove(const QString& Playlist, int Place) { return {QStringLiteral("remove"), Playlist, Place}; }

// The entry is taken out before it is put back, so To counts in the list without it: on a, b, c,
// moving From 0 To 2 gives b, c, a.
QJsonArray OlderMove(const QString& Playlist, int From, int To) {
  return {QStringLiteral("move"), Playlist, From, To};
}

// The script gives each of these entries the length 1 and no title, and the playlist today's date
// as a number of the form yyyymmdd.
QJsonArray OlderNewPlaylist(const QString& Playlist, const QStringList& Files) {
  return {QStringLiteral("new"), Playlist, QJsonArray::fromStringList(Files)};
}

// The playlist also leaves the script's own list, so later changes cannot find it and the exit
// does not write it.
QJsonArray OlderDeletePlaylist(const QString& Playlist) { return {QStringLiteral("delete"), Playlist}; }

// Names are compared exactly, case included. Playlists that share a name have their files joined
// in id order. The parameter Run hides the function of that name here; a missing "read" key counts
// as an empty array.
QStringList OlderBuildRead(const QJsonObject& Run, const QString& Playlist) {
  QStringList files;
  // Each entry is an array of file name, length and title, so index 0 is the file name.
  for (const QJsonValue& playlist : Run[QStringLiteral("read")].toArray())
    if (playlist[QStringLiteral("name")].toString() == Playlist)
      for (const QJsonValue& entry : playlist[QStringLiteral("entries")].toArray()) files << entry[0].toString();
  return files;
}
