// The query builder's item queries: the condition text is the program's own words with one
// "?" per value, and what a query selects on a generated library equals what python's
// sqlite3 module finds by filtering every row itself.

#include <gtest/gtest.h>

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSet>

#include "library/CustomQuery.h"
#include "library/DBEListCommands.h"
#include "library/KZRDBEContainer.h"
#include "library/SavedQueryFile.h"
#include "core/library_fixture.h"
#include "platform/database.h"
#include "support/qstring_print.h"

namespace {

// Every row of the library, filtered by a python expression over the row's columns; LIKE
// is modelled on its own (case-blind, "%" any run, "_" any one character, "\\" before a
// character makes it itself) and NULL never matches.
const char* kFilterScript = R"(
import json, re, sqlite3, sys
db = sqlite3.connect('file:' + sys.argv[1] + '?mode=ro', uri=True)
db.row_factory = sqlite3.Row
def like(v, p):
    if v is None:
        return False
    rx, i, p = '', 0, p.casefold()
    while i < len(p):
        if p[i] == '\\' and i + 1 < len(p):
            rx, i = rx + re.escape(p[i + 1]), i + 2
            continue
        rx, i = rx + ('.*' if p[i] == '%' else '.' if p[i] == '_' else re.escape(p[i])), i + 1
    return re.fullmatch(rx, str(v).casefold(), re.S) is not None
tracks = [dict(r) for r in db.execute(
    "SELECT d.*, c.DisplayName AS library, a.DisplayName AS volume FROM tblDetail d "
    "JOIN tblAliases a ON a.alias_id = d.alias_id JOIN tblCollections c ON c.collection_id = a.collection_id")]
songs = [dict(r) for r in db.execute(
    "SELECT m.*, x.detail_id AS detail_id, c.DisplayName AS library, a.DisplayName AS volume FROM tblMix m "
    "JOIN tblDetail_mix x ON x.mix_id = m.mix_id JOIN tblDetail d ON d.id = x.detail_id "
    "JOIN tblAliases a ON a.alias_id = d.alias_id JOIN tblCollections c ON c.collection_id = a.collection_id")]
out = []
for case in json.loads(sys.argv[2]):
    t = sorted(r['id'] for r in tracks if case['tracks'] and eval(case['tracks'], {'like': like, 'r': r}))
    m = sorted([r['mix_id'], r['detail_id']] for r in songs if case['mixes'] and eval(case['mixes'], {'like': like, 'r': r}))
    out.append({'tracks': t, 'mixes': m})
print(json.dumps(out))
)";

// One row of the table test: Fill changes an untouched query, the texts and values are what the
// two builders must return, and the filters tell python which rows to expect.
struct Case {
  const char* Name;
  std::function<void(TCustomQuery&)> Fill;
  QString Condition;
  QVariantList Values;
  // Criteria without a mix column drop out here, so this can be empty while Condition is not.
  QString MixCondition;  // empty: no mix query
  QVariantList MixValues;
  // A null pointer is sent as JSON null, which python treats as false, so no row is selected.
  const char* TracksFilter;  // python expression over r; nullptr: nothing
  const char* MixesFilter;
};

// The "All" condition: the pattern tested against every column in one call.
QString Alternatives(const QStringList& Columns) {
  // The doubled backslash is C++ escaping; the SQL holds a single one as the escape character. One
  // question mark serves the whole column list, so the pattern is bound once per call.
  return QStringLiteral("like_any(?, '\\', %1)").arg(Columns.join(QStringLiteral(", ")));
}
// The tracks' "All" condition: the tracks whose search text may hold the pattern, then the
// same call over their columns; the pattern is bound to both.
QString TrackAlternatives(const QStringList& Columns) {
  // The subquery only narrows the candidates; the call after AND decides. A track is therefore
  // lost if its search text fails to cover one of the columns.
  return QStringLiteral("tblDetail.id IN (SELECT id FROM tblSearchText WHERE like_within(?, '\\', t)) AND ") +
         Alternatives(Columns);
}

// The order counts, because the condition text is compared literally. org_lyricist stands last,
// which a later test uses to check that the final column is searched.
const QStringList kDetailText{"artist",     "featured_artist", "title",     "subtitle",   "remix",    "album",
                              "composer",   "lyricist",        "genre",     "mood",       "preference", "situation",
                              "tempo",      "path",            "filename",  "org_artist", "org_title", "org_lyricist"};
// The mix table has its own set: no album, path or file name, but band_orch and conductor, with
// conductor last.
const QStringList kMixText{"artist", "title",      "remix",     "featured_artist", "subtitle", "genre",    "mood",
                           "preference", "situation", "tempo", "lyricist",        "composer", "band_orch", "conductor"};

// Prefixes each name with its table, so "artist" becomes "tblDetail.artist".
QStringList Qualified(const QString& Table, const QStringList& Columns) {
  QStringList Out;
  for (const QString& C : Columns) Out << Table + u'.' + C;
  return Out;
}

// Builds a small library through the module: two libraries with one volume each, ten tracks and
// three songs. Run sends a query through the statement of the program and returns sorted JSON that
// can be compared with python's answer.
class CustomQueryLibrary : public LibraryDatabase {
 protected:
  void SetUp() override {
    LibraryDatabase::SetUp();
    module = Start();
    const qint64 Rock = module->AddAudioFileLibrary("Rock Lib");
    const qint64 Jazz = module->AddAudioFileLibrary("Jazz Lib");
    // One volume per library lets the library and volume criteria split the tracks into two groups
    // of five.
    const qint64 A = module->AddVolume(Rock, "Disc A", 0);
    const qint64 B = module->AddVolume(Jazz, "Disc B", 0);
    // Values sit on both sides of the limits the cases use: lengths 209, 210 and 211 around
    // 00:03:30, and years 1989, 1990, 2000 and 2001 around a Between. Texts hold quotes,
    // wildcards, a backslash and letters beyond ASCII.
    struct Row {
      qint64 Volume;
      const char *Artist, *Title, *Album;
      int RecYear, Length, Bitrate, Rating;
    } Rows[] = {
        {A, "abXc", "First", "One", 1990, 210, 128, 5},
        {A, "ABBA Gold c", "Dancing", "Gold", 1995, 211, 192, 4},
        {A, "O'Brien", "Danny", "Irish", 2000, 180, 320, 0},
        {A, "xyz", "ab*c literal", "Stars", 2002, 209, 128, 3},
        {A, "100% Pure", "under_score", "Pct", 2001, 240, 256, 2},
        {B, "Bob", "Abc", "O'Brien Tales", 1989, 300, 128, 1},
        {B, "Zed", "Quiet", "Night", 2010, 0, 64, 0},
        {B, "", "", "", 0, 0, 0, 0},
        {B, "Back\\slash 0%\\", "Escaped", "Esc", 2003, 100, 128, 1},
        {B, "\xC3\x89t\xC3\xA9 \xE2\x82\xAC", "Summer", "Hot", 1999, 231, 160, 5},
    };
    for (const Row& R : Rows) {
      module->Database().execute(
          "INSERT INTO tblDetail (alias_id, path, filename, artist, title, album, recyear, songlength, bitrate, "
          "rating) VALUES (?, '/music', ?, ?, ?, ?, ?, ?, ?, ?)",
          {R.Volume, QStringLiteral("f%1.mp3").arg(++Files), QString::fromUtf8(R.Artist), QString::fromUtf8(R.Title),
           QString::fromUtf8(R.Album), R.RecYear, R.Length, R.Bitrate, R.Rating});
      // Ids are kept in row order, so Tracks[0] is "abXc" and Tracks[5] is "Bob".
      Tracks << module->Database().lastInsertId();
    }
    // Songs inside mixes: one of them in two files.
    const qint64 M1 = AddSong("abba remix", "Mix One", 215, 1999);
    const qint64 M2 = AddSong("O'Brien", "Two", 100, 2000);
    // An empty QVariant is stored as NULL, so this song must fall out of any length comparison.
    const qint64 M3 = AddSong("ab", "x", QVariant(), 2002);
    // The first song is in a track of each volume. It gives two result rows, of which a library
    // filter may keep just one.
    Link(Tracks[0], M1);
    Link(Tracks[5], M1);
    Link(Tracks[0], M2);
    Link(Tracks[5], M3);
  }

  qint64 AddSong(const QString& Artist, const QString& Title, const QVariant& Length, int Year) {
    module->Database().execute("INSERT INTO tblMix (artist, title, songlength, rel_year) VALUES (?, ?, ?, ?)",
                               {Artist, Title, Length, Year});
    // Read straight after the insert, since another insert on the connection would replace the id.
    return module->Database().lastInsertId();
  }
  void Link(qint64 Track, qint64 Song) {
    module->Database().execute("INSERT INTO tblDetail_mix (detail_id, mix_id) VALUES (?, ?)", {Track, Song});
  }

  // What the explorer's statement of the query selects: track ids, or (song, track) pairs.
  QJsonArray Run(const TItemQuery& Query) {
    QJsonArray Out;
    // A query without a condition selects nothing here; it must not be run as a list of the whole
    // library.
    if (Query.IsEmpty()) return Out;
    platform::Command Command = module->Database().prepare(DBEListCommands::ItemQuerySql(Query));
    // Parameters are counted from 1 and the list from 0, hence I + 1.
    for (qsizetype I = 0; I < Query.Values.size(); ++I) Command.bind(int(I + 1), Query.Values[I]);
    platform::RowSet Rows = Command.query();
    QList<qint64> Ids;
    QList<QPair<qint64, qint64>> Pairs;
    while (Rows.next()) {
      // The two kinds of query return different columns: a song row has its id in column 0 and its
      // track in 25, a track row has its id in 46. These positions follow the select list of
      // ItemQuerySql and must change with it.
      if (Query.SubTrackSearch)
        Pairs << qMakePair(Rows.integer(0), Rows.integer(25));
      else
        Ids << Rows.integer(46);
    }
    // The order of the list is not under test, so rows are sorted here just as python sorts its
    // own.
    std::sort(Ids.begin(), Ids.end());
    std::sort(Pairs.begin(), Pairs.end());
    for (qint64 Id : Ids) Out << Id;
    // Each pair becomes a nested array, the same shape as python's [mix_id, detail_id].
    for (const auto& P : Pairs) Out << QJsonArray{P.first, P.second};
    return Out;
  }

  std::unique_ptr<TVantorDataModule> module;
  QList<qint64> Tracks;
  int Files = 0;
};

// The query the builder holds when it is new: no operator, no rating, the edits' defaults.
TCustomQuery Untouched() {
  // The default texts are filled in but the operators stay empty, so this query builds no
  // condition until a case adds to it.
  TCustomQuery Q;
  for (const char* N : {"recyear", "relyear", "orgyear"}) Q[N].Text = Q[N].Text2 = "2002";
  Q["bitrate"].Text = Q["bitrate"].Text2 = "128";
  Q["frequency"].Text = Q["frequency"].Text2 = "44100";
  Q["filesize"].Text = Q["filesize"].Text2 = "4000000";
  Q["songlength"].Text = Q["songlength"].Text2 = "00:00:00";
  return Q;
}

}  // namespace

TEST_F(CustomQueryLibrary, CriteriaBecomeBoundConditionsThatSelectWhatAFilterOverAllRowsSelects) {
  // The expected texts for "All" are the same in each case that uses it; only the bound pattern
  // differs.
  const QString AllDetail = TrackAlternatives(Qualified("tblDetail", kDetailText));
  const QString AllMix = Alternatives(Qualified("tblMix", kMixText));
  const std::vector<Case> Cases{
      {"ab*c with OR",
       [](TCustomQuery& Q) {
         // With OR either match is enough: "ab*c" finds "abXc" and "ABBA Gold c", and "dann?"
         // finds the title "Danny" but not "Dancing".
         Q.Operator = "OR";
         Q["artist"].Text = "ab*c";
         Q["title"].Text = "dann?";
       },
       "(tblDetail.artist LIKE ? ESCAPE '\\') OR (tblDetail.title LIKE ? ESCAPE '\\')", {"%ab%c%", "%dann_%"},
       "(tblMix.artist LIKE ? ESCAPE '\\') OR (tblMix.title LIKE ? ESCAPE '\\')", {"%ab%c%", "%dann_%"},
       "like(r['artist'], '%ab%c%') or like(r['title'], '%dann_%')",
       "like(r['artist'], '%ab%c%') or like(r['title'], '%dann_%')"},
      {"Between",
       [](TCustomQuery& Q) {
         // The braces give text, operator and second text in this order.
         Q["recyear"] = {"1990", "Between", "2000"};
         // Both ends belong to the range: 00:03:00 is 180 and 00:03:31 is 211, and there are
         // matching tracks with exactly these lengths. No song qualifies, as theirs are 215, 100
         // and NULL.
         Q["songlength"] = {"00:03:00", "Between", "00:03:31"};
       },
       "(tblDetail.recyear BETWEEN ? AND ?) AND (tblDetail.songlength BETWEEN ? AND ?)", {1990, 2000, 180, 211},
       "(tblMix.songlength BETWEEN ? AND ?)", {180, 211},
       "1990 <= r['recyear'] <= 2000 and 180 <= r['songlength'] <= 211",
       "r['songlength'] is not None and 180 <= r['songlength'] <= 211"},
      {"Between without a second value is equality",
       [](TCustomQuery& Q) { Q["bitrate"] = {"128", "Between", ""}; },
       "(tblDetail.bitrate = ?)", {128}, "", {}, "r['bitrate'] == 128", nullptr},
      {"!=",
       [](TCustomQuery& Q) {
         // The second value is filled in but only Between uses it, so a single 2002 is bound.
         Q["recyear"] = {"2002", "!=", "2002"};
         // The same criterion goes to relyear for tracks and to rel_year for songs. Songs of 1999
         // and 2000 match, the one of 2002 does not.
         Q["relyear"] = {"2000", "<=", ""};
       },
       "(tblDetail.recyear <> ?) AND (tblDetail.relyear <= ?)", {2002, 2000},
       "(tblMix.rel_year <= ?)", {2000}, "r['recyear'] != 2002 and r['relyear'] <= 2000",
       "r['rel_year'] <= 2000"},
      {"> 00:03:30",
       [](TCustomQuery& Q) { Q["songlength"] = {"00:03:30", ">", "00:00:00"}; },
       "(tblDetail.songlength > ?)", {210}, "(tblMix.songlength > ?)", {210}, "r['songlength'] > 210",
       "r['songlength'] is not None and r['songlength'] > 210"},
      {"O'Brien",
       [](TCustomQuery& Q) { Q["artist"].Text = "O'Brien"; },
       "(tblDetail.artist LIKE ? ESCAPE '\\')", {"%O'Brien%"}, "(tblMix.artist LIKE ? ESCAPE '\\')", {"%O'Brien%"},
       "like(r['artist'], \"%O'Brien%\")", "like(r['artist'], \"%O'Brien%\")"},
      {"typed % and _ are themselves, * and ? the wildcards",
       [](TCustomQuery& Q) {
         // The underscore is escaped, giving "%under\_s%", while the question mark in the next
         // line turns into a free "_".
         Q["title"].Text = "under_s";
         Q["artist"].Text = "100% p?re";
       },
       "(tblDetail.artist LIKE ? ESCAPE '\\') AND (tblDetail.title LIKE ? ESCAPE '\\')", {"%100\\% p_re%", "%under\\_s%"},
       "(tblMix.artist LIKE ? ESCAPE '\\') AND (tblMix.title LIKE ? ESCAPE '\\')", {"%100\\% p_re%", "%under\\_s%"},
       "like(r['artist'], r'%100\\% p_re%') and like(r['title'], r'%under\\_s%')",
       "like(r['artist'], r'%100\\% p_re%') and like(r['title'], r'%under\\_s%')"},
      {"All: a typed _ finds an underscore, not every track",
       [](TCustomQuery& Q) { Q.All = "_"; },
       AllDetail, {"%\\_%", "%\\_%"}, AllMix, {"\\_"},
       "any(like(r[c], r'%\\_%') for c in ['artist', 'featured_artist', 'title', 'subtitle', 'remix', 'album', "
       "'composer', 'lyricist', 'genre', 'mood', 'preference', 'situation', 'tempo', 'path', 'filename', "
       "'org_artist', 'org_title', 'org_lyricist'])",
       "any(like(r[c], r'\\_') for c in ['artist', 'title', 'remix', 'featured_artist', 'subtitle', 'genre', "
       "'mood', 'preference', 'situation', 'tempo', 'lyricist', 'composer', 'band_orch', 'conductor'])"},
      {"All: a typed % and a backslash are themselves",
       [](TCustomQuery& Q) { Q.All = "0%\\"; },
       AllDetail, {"%0\\%\\\\%", "%0\\%\\\\%"}, AllMix, {"0\\%\\\\"},
       "any(like(r[c], r'%0\\%\\\\%') for c in ['artist', 'featured_artist', 'title', 'subtitle', 'remix', 'album', "
       "'composer', 'lyricist', 'genre', 'mood', 'preference', 'situation', 'tempo', 'path', 'filename', "
       "'org_artist', 'org_title', 'org_lyricist'])",
       "any(like(r[c], r'0\\%\\\\') for c in ['artist', 'title', 'remix', 'featured_artist', 'subtitle', 'genre', "
       "'mood', 'preference', 'situation', 'tempo', 'lyricist', 'composer', 'band_orch', 'conductor'])"},
      {"rating, library and volume",
       [](TCustomQuery& Q) {
         // The index is a position in the rating list and not the stored value: 6 is bound as 0.
         // With the Jazz volume this leaves "Zed" and the track with empty texts.
         Q["rating"].Index = 6;  // "Unrated"
         Q["library"].Text = "jazz";
         Q["volume"].Text = "disc ?";
       },
       "(tblDetail.rating = ?) AND (tblCollections.DisplayName LIKE ? ESCAPE '\\') AND (tblAliases.DisplayName LIKE ? ESCAPE '\\')",
       {0, "%jazz%", "%disc _%"}, "(tblCollections.DisplayName LIKE ? ESCAPE '\\') AND (tblAliases.DisplayName LIKE ? ESCAPE '\\')",
       {"%jazz%", "%disc _%"}, "r['rating'] == 0 and like(r['library'], '%jazz%') and like(r['volume'], '%disc _%')",
       "like(r['library'], '%jazz%') and like(r['volume'], '%disc _%')"},
      {"nothing set", [](TCustomQuery& Q) { Q["songlength"].Operator = ">"; }, "", {}, "", {}, nullptr, nullptr},
      {"All overrides every other criterion",
       [](TCustomQuery& Q) {
         // Tracks get "%o'b%%", found anywhere in a column, but songs get "o'b%", which must match
         // from the start of the value.
         Q.All = "o'b*";
         Q["artist"].Text = "zzz";
         Q["library"].Text = "nothing like it";
         // Alone, this operator would add a clause on the default year 2002, so its absence shows
         // that "All" really replaces the rest.
         Q["recyear"].Operator = "=";
       },
       AllDetail, {"%o'b%%", "%o'b%%"}, AllMix, {"o'b%"},
       "any(like(r[c], \"%o'b%%\") for c in ['artist', 'featured_artist', 'title', 'subtitle', 'remix', 'album', "
       "'composer', 'lyricist', 'genre', 'mood', 'preference', 'situation', 'tempo', 'path', 'filename', "
       "'org_artist', 'org_title', 'org_lyricist'])",
       "any(like(r[c], \"o'b%\") for c in ['artist', 'title', 'remix', 'featured_artist', 'subtitle', 'genre', "
       "'mood', 'preference', 'situation', 'tempo', 'lyricist', 'composer', 'band_orch', 'conductor'])"},
      {"the mix All matches the whole value",
       [](TCustomQuery& Q) { Q.All = "AB"; },
       AllDetail, {"%AB%", "%AB%"}, AllMix, {"AB"},
       "any(like(r[c], '%AB%') for c in ['artist', 'featured_artist', 'title', 'subtitle', 'remix', 'album', "
       "'composer', 'lyricist', 'genre', 'mood', 'preference', 'situation', 'tempo', 'path', 'filename', "
       "'org_artist', 'org_title', 'org_lyricist'])",
       "any(like(r[c], 'AB') for c in ['artist', 'title', 'remix', 'featured_artist', 'subtitle', 'genre', "
       "'mood', 'preference', 'situation', 'tempo', 'lyricist', 'composer', 'band_orch', 'conductor'])"},
      {"case-blind beyond ASCII",
       [](TCustomQuery& Q) { Q["artist"].Text = QString::fromUtf8("\xC3\xA9t\xC3\x89"); },
       "(tblDetail.artist LIKE ? ESCAPE '\\')", {QString::fromUtf8("%\xC3\xA9t\xC3\x89%")}, "(tblMix.artist LIKE ? ESCAPE '\\')",
       {QString::fromUtf8("%\xC3\xA9t\xC3\x89%")}, "like(r['artist'], '%\u00e9t\u00c9%')",
       "like(r['artist'], '%\u00e9t\u00c9%')"},
  };

  // Filters and Ours are filled in the order of Cases, and the answers are later matched by index
  // alone.
  QJsonArray Filters;
  std::vector<std::pair<QJsonArray, QJsonArray>> Ours;
  for (const Case& C : Cases) {
    // A fresh query for each case keeps one case's criteria out of the next.
    TCustomQuery Q = Untouched();
    C.Fill(Q);
    const TItemQuery Detail = CustomQuery::BuildDetailQuery(Q);
    const TItemQuery Mix = CustomQuery::BuildMixQuery(Q);
    EXPECT_EQ(Detail.Condition, C.Condition) << C.Name;
    EXPECT_EQ(Detail.Values, C.Values) << C.Name;
    EXPECT_FALSE(Detail.SubTrackSearch) << C.Name;
    EXPECT_EQ(Detail.IsEmpty(), C.Condition.isEmpty()) << C.Name;
    EXPECT_EQ(Mix.Condition, C.MixCondition) << C.Name;
    EXPECT_EQ(Mix.Values, C.MixValues) << C.Name;
    EXPECT_EQ(Mix.IsEmpty(), C.MixCondition.isEmpty()) << C.Name;
    // The flag is set on a mix query only when it has a condition, and it tells Run which columns
    // to read.
    EXPECT_EQ(Mix.SubTrackSearch, !Mix.IsEmpty()) << C.Name;
    Filters << QJsonObject{{"tracks", C.TracksFilter ? QJsonValue(C.TracksFilter) : QJsonValue()},
                           {"mixes", C.MixesFilter ? QJsonValue(C.MixesFilter) : QJsonValue()}};
    Ours.emplace_back(Run(Detail), Run(Mix));
  }
  // All filters go to one python process, which opens the database file read-only and works out
  // its answer without the program's SQL.
  const PeerResult R =
      runPython(kFilterScript, {DatabasePath(), QString::fromUtf8(QJsonDocument(Filters).toJson(QJsonDocument::Compact))});
  ASSERT_TRUE(R.ran) << "/usr/bin/python3 with its sqlite3 module is needed";
  // Stops before parsing, as a script that failed has no usable output.
  ASSERT_EQ(R.exitCode, 0) << R.err.toStdString();
  const QJsonArray Peer = QJsonDocument::fromJson(R.out.toUtf8()).array();
  // The sizes must agree before the loop, which pairs the two lists by position.
  ASSERT_EQ(Peer.size(), qsizetype(Cases.size()));
  int Selecting = 0;
  for (size_t I = 0; I < Cases.size(); ++I) {
    const QJsonObject P = Peer[qsizetype(I)].toObject();
    // Both sides are sorted, so equality here means the same set of ids.
    EXPECT_EQ(Ours[I].first, P["tracks"].toArray()) << Cases[I].Name;
    // The mix rows of the list: one per song and file holding it.
    QJsonArray Songs;
    for (const QJsonValue& Pair : Ours[I].second) Songs << Pair;
    EXPECT_EQ(Songs, P["mixes"].toArray()) << Cases[I].Name;
    // Two empty results would also be equal, so the cases that do find tracks are counted for the
    // minimum below.
    if (!Ours[I].first.isEmpty()) ++Selecting;
  }
  // The table is not vacuous: most cases select some rows, none selects all of them.
  EXPECT_GE(Selecting, 8);
}

// The "All" search's one call per row selects exactly the rows that the LIKEs of its
// columns joined with OR select, on the library file, for tracks and mix songs: NULL
// columns (a song's unset ones) and empty ones, typed wildcards, case folding beyond ASCII,
// a match only in the last column searched, digits and blanks.
TEST_F(CustomQueryLibrary, AllSelectsTheRowsOfTheLikesOfItsColumnsJoinedWithOr) {
  platform::Connection& Db = module->Database();
  // The extra tracks join the volume of the first track, so they have a valid place in the
  // library.
  const qint64 Volume = Db.scalar("SELECT alias_id FROM tblDetail WHERE id = ?", {Tracks[0]}).toLongLong();
  // Each text sits in a column the other tracks barely use, so a search that skips that column
  // gives a different result.
  const struct {
    const char *Path, *FileName, *Tempo, *OrgTitle, *OrgLyricist;
  } More[] = {
      {"/m", "last.mp3", "", "", "ΣΟΦΟΣ"},
      {"/m", "трек 4242.mp3", "", "Песня 42421 – 曲", ""},
      {"/m", "tempo.mp3", "STRAẞE", "", ""},
      {"/50% off", "under_score.mp3", "", "", ""},
  };
  for (const auto& M : More) {
    Db.execute("INSERT INTO tblDetail (alias_id, path, filename, tempo, org_title, org_lyricist) VALUES (?, ?, ?, ?, ?, ?)",
               {Volume, QString::fromUtf8(M.Path), QString::fromUtf8(M.FileName), QString::fromUtf8(M.Tempo),
                QString::fromUtf8(M.OrgTitle), QString::fromUtf8(M.OrgLyricist)});
    // Appended after the ten tracks of the fixture, so "last.mp3" becomes Tracks[10], which the
    // end of this test relies on.
    Tracks << Db.lastInsertId();
  }
  // Songs: one with only its last searched column, one with every column NULL, one with
  // empty texts, one with digits and blanks.
  Db.execute("INSERT INTO tblMix (conductor) VALUES ('σοφος')");
  // The id is read as an argument, before Link makes an insert of its own.
  Link(Tracks[1], Db.lastInsertId());
  Db.execute("INSERT INTO tblMix (rel_year) VALUES (2001)");
  // rel_year is not among the searched columns, so for the search this song consists of NULLs
  // only.
  Link(Tracks[1], Db.lastInsertId());
  Db.execute("INSERT INTO tblMix (artist, title, genre) VALUES ('', '', '')");
  Link(Tracks[2], Db.lastInsertId());
  Link(Tracks[2], AddSong("x", "песня 4242", 100, 2001));

  // The plain form to compare against, with one LIKE for each column. It needs the pattern once
  // per column, 18 times for tracks and 14 times for songs.
  const QString DetailOr = [] {
    QStringList Parts;
    for (const QString& C : Qualified("tblDetail", kDetailText)) Parts << QStringLiteral("(%1 LIKE ? ESCAPE '\\')").arg(C);
    // The outer brackets hold the ORs together if the statement adds further conditions with AND.
    return QLatin1Char('(') + Parts.join(QStringLiteral(" OR ")) + QLatin1Char(')');
  }();
  const QString MixOr = [] {
    QStringList Parts;
    for (const QString& C : Qualified("tblMix", kMixText)) Parts << QStringLiteral("(%1 LIKE ? ESCAPE '\\')").arg(C);
    return QLatin1Char('(') + Parts.join(QStringLiteral(" OR ")) + QLatin1Char(')');
  }();
  // Round brackets make a list of N copies of V; braces would make a list of the two values N and
  // V.
  const auto Repeated = [](const QVariant& V, qsizetype N) { return QVariantList(N, V); };
  int Tracked = 0, Songs = 0;
  for (const char* Text : {"песня 4242", "ПЕСНЯ 4242", "4242", "4 242", "трек 42?2", "σοφος", "straße", "50%", "0% o",
                           "under_s", "_", "%", "\\", "*", "?", "ab*c", "é", "x"}) {
    // No defaults are needed, since "All" leaves the other criteria out anyway.
    TCustomQuery Q;
    Q.All = QString::fromUtf8(Text);
    const TItemQuery Detail = CustomQuery::BuildDetailQuery(Q);
    const TItemQuery Mix = CustomQuery::BuildMixQuery(Q);
    // ASSERT, because the next lines read both values and would go past the end of a shorter list.
    ASSERT_EQ(Detail.Values.size(), 2) << Text;
    ASSERT_EQ(Detail.Values[0], Detail.Values[1]) << Text;
    const QJsonArray Found = Run(Detail);
    // Uses the pattern the builder made, so only the way of matching differs between the two runs.
    // The final false asks for track rows, the true further down for song rows.
    EXPECT_EQ(Found, Run({DetailOr, Repeated(Detail.Values[0], kDetailText.size()), {}, false})) << Text;
    const QJsonArray FoundSongs = Run(Mix);
    EXPECT_EQ(FoundSongs, Run({MixOr, Repeated(Mix.Values[0], kMixText.size()), {}, true})) << Text;
    // A text counts when it finds some tracks but not all. "*" becomes "%%%" and "?" becomes
    // "%_%"; both match any path that is not empty, so they add nothing here.
    Tracked += !Found.isEmpty() && Found.size() < Tracks.size();
    Songs += !FoundSongs.isEmpty();
  }
  EXPECT_GE(Tracked, 12) << "most texts find some tracks, not all";
  EXPECT_GE(Songs, 3);
  // Found in the last column searched alone.
  TCustomQuery Last;
  Last.All = "σοφος";
  // The track holds the word in capitals and the search is in small letters, so folding must work
  // beyond ASCII as well.
  EXPECT_EQ(Run(CustomQuery::BuildDetailQuery(Last)), QJsonArray{Tracks[10]});
  EXPECT_EQ(Run(CustomQuery::BuildMixQuery(Last)).size(), 1);
}

TEST(CustomQuery, LengthsAndJoiningWords) {
  // Parts are hours, minutes and seconds: 01:02:05 is 3600 + 120 + 5 = 3725. A part that is not a
  // number counts as 0, so "0a:01:0x" gives 60, and an empty text gives 0.
  const struct {
    const char* Text;
    int Seconds;
  } Lengths[] = {{"00:03:30", 210}, {"01:02:05", 3725}, {"00:00:00", 0}, {"0a:01:0x", 60}, {"", 0}, {"99:59:59", 359999}};
  for (const auto& L : Lengths) EXPECT_EQ(CustomQuery::LengthSeconds(L.Text), L.Seconds) << L.Text;
  // Only the builder's own two words ever join clauses.
  for (const char* Word : {"OR 1=1; DROP TABLE tblDetail", "or", "", "AND", "XOR"})
    EXPECT_EQ(CustomQuery::JoiningWord(Word), "AND") << Word;
  // The comparison is exact: the small "or" above falls back to AND.
  EXPECT_EQ(CustomQuery::JoiningWord("OR"), "OR");
  TCustomQuery Q;
  Q.Operator = "OR 1=1; DROP TABLE tblDetail";
  Q["artist"].Text = "a";
  Q["title"].Text = "b";
  // An operator that is not one of the known words drops the whole criterion, so no year clause
  // appears in the condition.
  Q["recyear"] = {"1", "; DELETE FROM tblDetail", ""};
  EXPECT_EQ(CustomQuery::BuildDetailQuery(Q).Condition, "(tblDetail.artist LIKE ? ESCAPE '\\') AND (tblDetail.title LIKE ? ESCAPE '\\')");
}

TEST_F(CustomQueryLibrary, ACraftedSavedQueryChangesNothing) {
  const QString Path = sandbox.path() + "/crafted.xml";
  QFile F(Path);
  ASSERT_TRUE(F.open(QIODevice::WriteOnly));
  // The file is well formed and has the right id, so it loads. Each field then puts SQL where a
  // joining word, a value, an operator or a rating is expected.
  F.write("<?xml version=\"1.0\"?>\r\n<template id=\"#Vantor2_dbq\" name=\"x\">\r\n"
          "<fields operator=\"OR 1=1; DROP TABLE tblDetail\">\r\n"
          "<field name=\"artist\" value=\"'); DROP TABLE tblDetail; --\"/>\r\n"
          "<field name=\"title\" value=\"*\"/>\r\n"
          "<field name=\"bitrate\" value=\"0; DELETE FROM tblDetail\" operator=\"&gt;= 0 OR 1=1 --\"/>\r\n"
          "<field name=\"songlength\" value=\"00:00:01\" operator=\"; DROP TABLE tblMix\"/>\r\n"
          "<field name=\"rating\" value=\"1 OR 1=1\"/>\r\n"
          "</fields>\r\n</template>\r\n");
  // Closing writes out the buffer, so Load sees the complete file.
  F.close();
  // The table name is put into the text because SQL cannot bind names; the callers pass only fixed
  // words.
  const auto Count = [this](const char* Table) {
    return module->Database().scalar(QStringLiteral("SELECT count(*) FROM %1").arg(QLatin1String(Table))).toInt();
  };
  const int Before = Count("tblDetail"), SongsBefore = Count("tblMix");
  TCustomQuery Q = Untouched();
  ASSERT_TRUE(SavedQueryFile::Load(Path, Q));
  // The joining word in the file is not "OR", so it is reduced to the default.
  EXPECT_EQ(Q.Operator, "AND");
  const TItemQuery Detail = CustomQuery::BuildDetailQuery(Q);
  // Bitrate and length have unknown operators and the rating is not a plain number, so only the
  // two text criteria are left.
  EXPECT_EQ(Detail.Condition, "(tblDetail.artist LIKE ? ESCAPE '\\') AND (tblDetail.title LIKE ? ESCAPE '\\')");
  // The SQL in the artist field is carried as a bound value, a mere text to look for. The title
  // "*" becomes "%%%".
  EXPECT_EQ(Detail.Values, (QVariantList{"%'); DROP TABLE tblDetail; --%", "%%%"}));
  // The two clauses are joined by AND and no artist contains that text, so the title pattern,
  // which fits any title, adds no rows.
  EXPECT_EQ(Run(Detail), QJsonArray{});
  EXPECT_EQ(Run(CustomQuery::BuildMixQuery(Q)), QJsonArray{});
  // Equal counts after both queries have run show that no statement hidden in the values or
  // operators was carried out.
  EXPECT_EQ(Count("tblDetail"), Before);
  EXPECT_EQ(Count("tblMix"), SongsBefore);
}
