#pragma once
// A small generated library for the database explorer's sub-views, a fake explorer view
// that runs their item queries into a real result list, and python3's sqlite3 module as
// the peer that says which rows a value matches and what the schema is.

#include <QApplication>
#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QSet>
#include <QTreeView>

#include "core/KZRColumns.h"
#include "library/ItemQuery.h"
#include "library/KZRDBEContainer.h"
#include "core/library_fixture.h"
#include "support/fake_main_form.h"
#include "support/screenshot.h"
#include "support/tree_walk.h"

// The explorer view as its sub-views see it: item queries fill the result list.
class FakeExplorer : public IDatabaseExplorer {
 public:
  explicit FakeExplorer(platform::Connection& Db) : db(Db) {
    list = std::make_unique<TKZRDBEContainer>(nullptr, nullptr, "Software\\Quorvel Design\\Vantor2\\DBE\\View\\Normal",
                                              false, false);
    list->Model()->SetColumns({{"Title", 0, 50, FindColumnDef("Title")}});
    list->Database = &db;
    list->MountPoints = [] { return QStringList{"/"}; };
  }
  void RebuildPlaylistMenus() override {}
  TKZRContainer* GetContainer() override { return list.get(); }
  int GetViewMode() override { return 4; }
  int GetSelectedLibraryID() override { return -1; }
  int GetSelectedNodeType() override { return -1; }
  void ClearSummary() override { ++summaryClears; }
  void ExecuteQuery(const TItemQuery& Query, bool Reuse) override {
    queries.push_back(Query);
    if (tree) treeEnabledWhileLoading.push_back(tree->isEnabled());
    EXPECT_FALSE(Reuse);
    QString sql = TKZRDBEContainer::StandardRowQuery();
    if (!Query.Condition.isEmpty()) sql += QStringLiteral(" WHERE ") + Query.Condition;
    if (!Query.OrderBy.isEmpty()) sql += QStringLiteral(" ORDER BY ") + Query.OrderBy;
    list->LoadRows(db, sql, Query.Values, QString());
    if (onQuery) onQuery();
  }
  void ShowStatistics(const TItemQuery& Query) override { statistics.push_back(Query); }
  void EnableFileActions(bool Enabled, int NodeType, int) override { fileActions.push_back({Enabled, NodeType}); }
  void Refresh() override {}
  void ReloadLibraryLists() override {
    ++reloads;
    if (onReload) onReload();
  }
  void UpdateHeaderCaption() override { ++headerUpdates; }
  void SetSkipQueryRefresh(bool) override {}
  bool RefreshSelectedItem() override { return false; }
  void PressAlbumListButton() override {}
  void PressArtistListButton() override {}
  void ResetViews() override { ++resets; }

  // The ids the result list holds.
  QSet<int> ListedIDs() const {
    QSet<int> ids;
    for (TKZRNode* n = list->GetFirstItem(); n; n = list->GetNextItem(n)) ids.insert(n->Data.ID);
    return ids;
  }

  platform::Connection& db;
  std::unique_ptr<TKZRDBEContainer> list;
  QTreeView* tree = nullptr;  // whose state is noted while a query runs
  std::vector<TItemQuery> queries;
  std::vector<TItemQuery> statistics;
  std::vector<std::pair<bool, int>> fileActions;
  std::vector<bool> treeEnabledWhileLoading;
  std::function<void()> onReload;
  std::function<void()> onQuery;  // after a query filled the list, where the header is written
  int summaryClears = 0, reloads = 0, headerUpdates = 0, resets = 0;
};

// Texts that must stay data wherever they go.
inline const QStringList& HostileTexts() {
  static const QStringList texts{"O'Brien", "a'); DROP TABLE tblDetail;--", "%_", QString::fromUtf8("é€")};
  return texts;
}

class SmallLibrary : public LibraryDatabase {
 protected:
  void SetUp() override {
    LibraryDatabase::SetUp();
    module = Start();
    files = module->AddAudioFileLibrary("L");
    v = module->AddVolume(files, "V", 0);
    w = module->AddVolume(files, "W", 1);
    cds = module->AddAudioCDLibrary("CDs");
    disc = module->AddVolume(cds, "Disc", 0);
    struct Row {
      qint64 volume;
      QString artist, album;
      int rating, length;
    } rows[] = {
        {v, "Y", "X", 3, 210},      {v, "Y", "Other", 0, 100}, {v, "Z", "X", 3, 210},
        {v, "", "Loose", 5, 60},    {v, "", "", 1, 60},        {v, "abba", "Gold", 2, 90},
        {v, "ABBA", "Gold", 2, 90}, {w, "Y", "X", 4, 30},      {disc, "Band", "Live", 0, 200},
    };
    for (const Row& r : rows) AddTrack(r.volume, r.artist, r.album, r.rating, r.length);
    for (const QString& text : HostileTexts()) AddTrack(v, text, text, 1, 45);
    AddTrack(v, QString::fromUtf8("É€"), "Euro", 1, 45);  // one entry with "é€", as the database compares
    schemaBefore = Peer("schema");
  }

  qint64 AddTrack(qint64 volume, const QString& artist, const QString& album, int rating, int length) {
    module->Database().execute(
        "INSERT INTO tblDetail (alias_id, path, filename, artist, album, title, rating, songlength) "
        "VALUES (?, ?, ?, ?, ?, 'T', ?, ?)",
        {volume, sandbox.path() + "/music", QStringLiteral("f%1.mp3").arg(++fileCounter), artist, album, rating,
         length});
    return module->Database().lastInsertId();
  }

  // Asks python3's sqlite3 module: "schema" gives the schema; "match <column> <value>
  // [volume]" the ids whose column equals the value as the library compares texts
  // (Unicode case-blind), "" matching NULL too; "count <volume>" the rows of a volume;
  // "volumes <library>" and "libraries" the stored names.
  QString Peer(const QString& mode, const QStringList& args = {}) {
    static const char* script = R"(
import json, sqlite3, sys
db = sqlite3.connect(sys.argv[1])
mode = sys.argv[2]
if mode == "schema":
    print(json.dumps(db.execute("SELECT type, name, sql FROM sqlite_master ORDER BY name").fetchall()))
elif mode == "volumes":
    print(json.dumps([r[0] for r in db.execute("SELECT DisplayName FROM tblAliases WHERE collection_id = ? ORDER BY alias_id", (int(sys.argv[3]),))]))
elif mode == "libraries":
    print(json.dumps([r[0] for r in db.execute("SELECT DisplayName FROM tblCollections ORDER BY collection_id")]))
elif mode == "count":
    print(db.execute("SELECT count(*) FROM tblDetail WHERE alias_id = ?", (int(sys.argv[3]),)).fetchone()[0])
elif mode == "match":
    column, value = sys.argv[3], sys.argv[4]
    volume = int(sys.argv[5]) if len(sys.argv) > 5 else None
    ids = []
    for rid, alias, v in db.execute("SELECT id, alias_id, " + column + " FROM tblDetail"):
        if volume is not None and alias != volume:
            continue
        text = "" if v is None else str(v)
        if text.casefold() == value.casefold():
            ids.append(rid)
    print(json.dumps(sorted(ids)))
)";
    const PeerResult r = runPython(script, QStringList{DatabasePath(), mode} + args);
    EXPECT_TRUE(r.ran) << "python3 is needed";
    EXPECT_EQ(r.exitCode, 0) << r.err.toStdString();
    return r.out.trimmed();
  }

  QSet<int> PeerMatch(const QString& column, const QString& value, qint64 volume = -1) {
    QStringList args{column, value};
    if (volume >= 0) args << QString::number(volume);
    QSet<int> ids;
    for (const QJsonValue& id : QJsonDocument::fromJson(Peer("match", args).toUtf8()).array()) ids.insert(id.toInt());
    return ids;
  }
  int PeerCount(qint64 volume) { return Peer("count", {QString::number(volume)}).toInt(); }
  QStringList PeerNames(const QString& mode, qint64 library = 0) {
    QStringList names;
    for (const QJsonValue& n : QJsonDocument::fromJson(Peer(mode, {QString::number(library)}).toUtf8()).array())
      names << n.toString();
    return names;
  }

  std::unique_ptr<TVantorDataModule> module;
  qint64 files = 0, v = 0, w = 0, cds = 0, disc = 0;
  int fileCounter = 0;
  QString schemaBefore;
  FakeMainForm mainForm;
};

// One of the explorer's own trees, shown over the small library with the fake explorer; the
// schema must be the same when the test ends.
template <class Frame>
class ExplorerTree : public SmallLibrary {
 protected:
  void Open(const char* treeName) {
    explorer = std::make_unique<FakeExplorer>(module->Database());
    frame = std::make_unique<Frame>(nullptr, explorer.get(), module.get(), settings.get(), &mainForm);
    tree = frame->template findChild<QTreeView*>(QLatin1String(treeName));
    ASSERT_NE(tree, nullptr);
    explorer->tree = tree;
    frame->resize(400, 600);
    frame->show();
  }
  void TearDown() override {
    frame.reset();
    EXPECT_EQ(Peer("schema"), schemaBefore) << "the schema changed";
    SmallLibrary::TearDown();
  }

  QAbstractItemModel* model() const { return tree->model(); }
  QStringList Texts(const QModelIndex& parent) const { return TreeWalk{tree}.Texts(parent); }
  QModelIndex Find(const QStringList& path) const { return TreeWalk{tree}.Find(path); }

  std::unique_ptr<FakeExplorer> explorer;
  std::unique_ptr<Frame> frame;
  QTreeView* tree = nullptr;
};
