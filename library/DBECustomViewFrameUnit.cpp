/*
 * Builds a tree of distinct library values and turns the chosen entry into a track query. A level
 * text becomes levelColumns_, one column per tree depth; BuildTree() reads the first column into
 * rootValues_, FillRootLevel() makes the root entries from them, and LoadChildren() supplies the
 * deeper ones. EntryQuery() joins the conditions of an entry and its ancestors with the library
 * filter, for both LoadChildren() and SelectionChanged(). Entries hold display texts, which are
 * converted back to stored values before they are bound. selectedPath_ carries the chosen entry
 * across a rebuild, so ViewChange(), the customize dialog and FillLibraryFilter() clear it first.
 */
#include "library/DBECustomViewFrameUnit.h"

#include <QAction>
#include <QActionGroup>
#include <QButtonGroup>
#include <QComboBox>
#include <QHeaderView>
#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QMouseEvent>
#include <QToolBar>
#include <QToolButton>
#include <QTreeView>
#include <QVBoxLayout>

#include "core/KZRContainer.h"
#include "core/ListsUnit.h"
#include "core/ProgressScope.h"
#include "core/RegVantor.h"
#include "core/TextHelpers.h"
#include "core/VantorDataModule.h"
#include "core/VocabularyTables.h"
#include "library/DBEKeyBar.h"
#include "library/DBELibraryFilterPanel.h"
#include "library/DBETreeModel.h"
#include "library/InitialLetter.h"
#include "library/LibraryRevision.h"
#include "library/SelectFieldsToolBaseFormUnit.h"
#include "platform/database.h"
#include "tags/LibraryHelpers.h"

namespace {
constexpr int TagAll = initial_letter::KeyAll;
constexpr int TagOther = initial_letter::KeyOther;

const TViewFields& Fields() {
  static const TViewFields fields;
  return fields;
}

const TViewTypeFields& FieldTypes() {
  static const TViewTypeFields types;
  return types;
}

// A column without a known type counts as text.
bool IsNumberColumn(const QString& Column) { return FieldTypes().GetFieldType(Column).value_or(QString()) == "int"; }

// The coded columns and the texts their numbers show.
QStringList CodeTexts(const QString& Column) {
  auto list = [](const auto& table) {
    QStringList texts;
    for (const QString& t : table) texts << t;
    return texts;
  };
  // A text's position in its table is the number the library stores, and both conversions below
  // depend on that order. An empty list marks a column that is not coded.
  if (Column == QLatin1String("tags")) return list(TagKindNames);
  if (Column == QLatin1String("vbr_cbr")) return list(BitRateModeNames);
  if (Column == QLatin1String("rating")) return list(RatingNamesUnrated);
  return {};
}

// Joining all three tables lets one statement test the library and volume names of the filter
// together with the track's own fields.
const QString JoinedTables = QStringLiteral(
    "(tblCollections INNER JOIN tblAliases ON tblCollections.collection_id = tblAliases.collection_id) "
    "INNER JOIN tblDetail ON tblAliases.alias_id = tblDetail.alias_id");

// Conditions and values are appended in the same order because the question marks are bound by
// position. An empty addition is skipped, so no AND is left dangling.
void Append(TItemQuery& Query, const TItemQuery& More) {
  if (More.Condition.isEmpty()) return;
  Query.Condition += Query.Condition.isEmpty() ? More.Condition : QStringLiteral(" AND ") + More.Condition;
  Query.Values += More.Values;
}
}  // namespace

TDBECustomViewFrame::TDBECustomViewFrame(QWidget* AOwner, IDatabaseExplorer* Explorer, TVantorDataModule* LibraryModule,
                                         TRegVantor* Settings, IMainForm* MainForm)
    : QWidget(AOwner), Explorer_(Explorer), Module_(LibraryModule), Settings_(Settings), MainForm_(MainForm) {
  setObjectName(QStringLiteral("DBECustomViewFrame1"));
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);

  FilterToolBar = new QToolBar(this);
  FilterToolBar->setObjectName(QStringLiteral("FilterToolBar"));
  FilterButtons = new QButtonGroup(this);
  FilterButtons->setExclusive(true);
  QList<TDBEKey> Keys{{QStringLiteral("*"), TagAll, QStringLiteral("FilterButtonAll"), QStringLiteral("Show all items")},
                      {QStringLiteral("@"), TagOther, QStringLiteral("FilterButtonOther"),
                       QStringLiteral("Show items that start with a non alfa-numeric value")}};
  for (char c = 'A'; c <= 'Z'; ++c) Keys.append({QString(QChar(c)), c, QStringLiteral("FilterButton") + QChar(c), {}});
  // Letters use their character code as id and digits 100 plus the digit, so "7" has the id 107.
  // CustomFilterHandler() accepts just these ranges and the two special tags.
  for (int d = 0; d <= 9; ++d)
    Keys.append({QString::number(d), 100 + d, QStringLiteral("FilterButton%1").arg(d), {}});
  AddKeys(FilterToolBar, FilterButtons, Keys, [this](int Tag) { CustomFilterHandler(Tag); });
  layout->addWidget(FilterToolBar);

  Model = new TDBETreeModel(this);
  // Deeper levels are read through this callback, entry by entry, instead of with the whole tree.
  Model->LoadChildren = [this](TDBETreeNode* Node) { return LoadChildren(Node); };
  VSTCustom = new QTreeView(this);
  VSTCustom->setObjectName(QStringLiteral("VSTCustom"));
  VSTCustom->setModel(Model);
  VSTCustom->setEditTriggers(QAbstractItemView::NoEditTriggers);
  VSTCustom->setSelectionMode(QAbstractItemView::SingleSelection);
  VSTCustom->setSelectionBehavior(QAbstractItemView::SelectRows);
  VSTCustom->setContextMenuPolicy(Qt::CustomContextMenu);
  VSTCustom->setColumnWidth(0, 284);
  QPalette palette = VSTCustom->palette();
  // A factor of 178 makes the highlight 1.78 times as bright; the normal text colour keeps the
  // entry readable on the paler bar.
  palette.setColor(QPalette::Highlight, palette.color(QPalette::Highlight).lighter(178));
  palette.setColor(QPalette::HighlightedText, palette.color(QPalette::WindowText));
  VSTCustom->setPalette(palette);
  // Mouse presses on the entries go to the viewport, not to the tree view itself, so the filter
  // has to sit there.
  VSTCustom->viewport()->installEventFilter(this);
  layout->addWidget(VSTCustom, 1);

  auto* panel = new TDBELibraryFilterPanel(this, Module_);
  panel->setObjectName(QStringLiteral("FilterPanel"));
  FilterPanel = panel;
  // These point to the panel's own controls; the frame creates none of them.
  TypeLabel = panel->TypeLabel;
  TypeComboBox = panel->TypeComboBox;
  SpecCollectionLabel = panel->SpecCollectionLabel;
  SpecCollectionComboBox = panel->SpecCollectionComboBox;
  SpecAliasLabel = panel->SpecAliasLabel;
  SpecAliasComboBox = panel->SpecAliasComboBox;
  layout->addWidget(panel);

  DBECustomViewPopupMenu = new QMenu(this);
  DBECustomViewPopupMenu->setObjectName(QStringLiteral("DBECustomViewPopupMenu"));
  // The caption is more than a label: ViewChange() parses it as the level text, so "Genre-Artist"
  // produces a genre level with artists below it. Changing a caption changes the view.
  auto addView = [this](const char* Name, const QString& Caption) {
    QAction* entry = DBECustomViewPopupMenu->addAction(Caption);
    entry->setObjectName(QLatin1String(Name));
    connect(entry, &QAction::triggered, this, [this, entry] { ViewChange(entry); });
    return entry;
  };
  CustomMenuItem = addView("CustomMenuItem", QString());
  DBECustomViewPopupMenu->addSeparator();
  ArtistAlbum1 = addView("ArtistAlbum1", QStringLiteral("Artist-Album"));
  Album1 = addView("Album1", QStringLiteral("Album"));
  Artist1 = addView("Artist1", QStringLiteral("Artist"));
  Genre1 = addView("Genre1", QStringLiteral("Genre"));
  GenreArtist1 = addView("GenreArtist1", QStringLiteral("Genre-Artist"));
  ArtistRemix1 = addView("ArtistRemix1", QStringLiteral("Artist-Remix"));
  DBECustomViewPopupMenu->addSeparator();
  actCustomizeDBView = new QAction(QStringLiteral("Customize..."), this);
  actCustomizeDBView->setObjectName(QStringLiteral("actCustomizeDBView"));
  DBECustomViewPopupMenu->addAction(actCustomizeDBView);
  DBECustomViewPopupMenu->addSeparator();
  QMenu* browse = DBECustomViewPopupMenu->addMenu(QStringLiteral("Browse"));
  auto addBrowse = [this, browse](const char* Name, const QString& Caption, const QString& Column) {
    auto* action = new QAction(Caption, this);
    action->setObjectName(QLatin1String(Name));
    // Disabled until SelectionChanged() finds an entry of the matching column below the first
    // level.
    action->setEnabled(false);
    browse->addAction(action);
    connect(action, &QAction::triggered, this, [this, Column] { BrowseExecute(Column); });
    return action;
  };
  actBrowseAllFilesFromThisAlbum =
      addBrowse("actBrowseAllFilesFromThisAlbum", QStringLiteral("Browse all items from this album"), "album");
  actBrowseAllFilesFromThisArtist =
      addBrowse("actBrowseAllFilesFromThisArtist", QStringLiteral("Browse all items from this artist"), "artist");
  actBrowseAllFilesFromThisGenre =
      addBrowse("actBrowseAllFilesFromThisGenre", QStringLiteral("Browse all items from this genre"), "genre");

  connect(actCustomizeDBView, &QAction::triggered, this, &TDBECustomViewFrame::actCustomizeDBViewExecute);
  connect(VSTCustom, &QWidget::customContextMenuRequested, this,
          [this](const QPoint& At) { DBECustomViewPopupMenu->popup(VSTCustom->viewport()->mapToGlobal(At)); });
  // Connected after setModel(), which gives the view a new selection model. The current entry,
  // rather than the selection, drives the track list.
  connect(VSTCustom->selectionModel(), &QItemSelectionModel::currentChanged, this,
          &TDBECustomViewFrame::SelectionChanged);
  connect(panel, &TDBELibraryFilterPanel::TypeChanged, this, &TDBECustomViewFrame::TypeComboBoxChange);
  connect(panel, &TDBELibraryFilterPanel::LibraryChanged, this, &TDBECustomViewFrame::SpecCollectionComboBoxChange);
  connect(panel, &TDBELibraryFilterPanel::VolumeChanged, this, &TDBECustomViewFrame::SpecAliasComboBoxChange);

  // This comes last because it uses the menu entry and the filter panel made above. Without
  // settings the default text parses to an artist level and an album level.
  SetLevels(Settings_ ? Settings_->GetDBECustomViewSettings() : QStringLiteral("Artist/Album"));
}

TDBECustomViewFrame::~TDBECustomViewFrame() = default;

QString TDBECustomViewFrame::NoneText() { return QStringLiteral("[None]"); }

QStringList TDBECustomViewFrame::ParseViewLevels(const QString& Text) {
  QStringList columns;
  auto take = [&columns](const QString& Part) {
    // A name with an empty column is refused like an unknown one, since the column names are later
    // written straight into the SQL text.
    const std::optional<QString> column = Fields().GetColumnName(Part.trimmed());
    if (!column || column->isEmpty()) return false;
    columns << *column;
    return true;
  };
  // "Genre-Artist" is split here into two parts that are each taken whole. "Artist/Album" has no
  // dash, fails as one name and is then split at the slash.
  for (const QString& part : Text.split(u'-', Qt::SkipEmptyParts)) {
    // "Band/Orchestra" is one field; "Artist/Album" (the old default) is two.
    if (take(part)) continue;
    for (const QString& token : part.split(u'/', Qt::SkipEmptyParts)) take(token);
  }
  // At least one level results in every case, so a text without any usable name still gives a
  // tree.
  if (columns.isEmpty()) columns << QStringLiteral("artist") << QStringLiteral("album");
  return columns;
}

QVariant TDBECustomViewFrame::DisplayToStoredValue(const QString& Column, const QString& Display) {
  QString stored = Display;
  const QStringList codes = CodeTexts(Column);
  // A coded text becomes its position in the table, and a song length of "00:03:05" becomes 185. A
  // text that is not in its table stays as it is, which lets a number shown for an unknown code
  // find its way back.
  if (const int code = int(codes.indexOf(Display)); code >= 0)
    stored = QString::number(code);
  else if (Column == QLatin1String("songlength"))
    stored = TimeTextToSeconds(Display);
  // Number columns are bound as integers so that the database compares numbers; a text that does
  // not parse is bound unchanged.
  if (IsNumberColumn(Column)) {
    bool ok = false;
    const qint64 number = stored.toLongLong(&ok);
    if (ok) return number;
  }
  return stored;
}

QString TDBECustomViewFrame::StoredToDisplayValue(const QString& Column, const QVariant& Stored) {
  // Null and empty text share one display, and AddLevelCondition() has to test for both in return.
  if (Stored.isNull() || Stored.toString().isEmpty()) return NoneText();
  const QStringList codes = CodeTexts(Column);
  if (!codes.isEmpty()) {
    bool ok = false;
    const int code = Stored.toInt(&ok);
    // A code outside the table falls through and is shown as its plain number.
    if (ok && code >= 0 && code < codes.size()) return codes[code];
  }
  if (Column == QLatin1String("songlength")) return SecondsToTimeText(Stored.toInt(), true);
  return Stored.toString();
}

void TDBECustomViewFrame::SetLevels(const QString& LevelText) {
  // The text is kept as the caption, from which ViewChange() reads the levels when the user picks
  // this entry again.
  CustomMenuItem->setText(LevelText);
  MakeDefault(CustomMenuItem);
  {
    // Without the blocker the index change could reach TypeComboBoxChange() and build the tree
    // while levelColumns_ still holds the previous levels.
    const QSignalBlocker block(TypeComboBox);
    TypeComboBox->setCurrentIndex(0);
    FilterPanel->RefillLibraries();
    FilterPanel->ResetVolumes();
  }
  // Only the columns change here; the tree follows at the next build.
  levelColumns_ = ParseViewLevels(LevelText);
}

void TDBECustomViewFrame::MakeDefault(QAction* Entry) { DBECustomViewPopupMenu->setDefaultAction(Entry); }

void TDBECustomViewFrame::RefreshView() {
  // No root entries counts as not built, so a tree emptied by the first-character filter is also
  // read again on each call.
  if (Model->RootCount() == 0) {
    BuildTree();
    return;
  }
  if (Stale()) {
    // What was added, removed or edited elsewhere shows, and the chosen entry lists what it
    // holds now.
    RefreshKeepingSelection();
    // BuildTree() restores the current entry with SelectionChanged() held back, so the tracks have
    // to be requested here.
    if (VSTCustom->currentIndex().isValid()) SelectionChanged();
    return;
  }
  const QModelIndexList selected = VSTCustom->selectionModel()->selectedIndexes();
  if (!selected.isEmpty()) SelectionChanged();
}

// Any difference counts, not just a higher number. Without a library module the tree is never
// stale.
bool TDBECustomViewFrame::Stale() const { return Module_ && revision_ != LibraryRevision(Module_); }

void TDBECustomViewFrame::RefreshKeepingSelection() {
  if (TKZRContainer* container = Explorer_ ? Explorer_->GetContainer() : nullptr) container->Clear();
  selectedPath_.clear();
  // Walking up from the entry and prepending puts the root's text first, the order in which
  // BuildTree() descends.
  for (const TDBETreeNode* node = Model->Node(VSTCustom->currentIndex()); node; node = node->Parent)
    selectedPath_.prepend(node->Text);
  // Built again also without a chosen entry: a refresh shows the library as it is now.
  BuildTree();
}

QString TDBECustomViewFrame::GetSelectedValue() const {
  // The current entry first: when it changes, the list is filled (and the header written)
  // before the selection has followed it, and the selection would still name the last one.
  const QModelIndexList selected = VSTCustom->selectionModel()->selectedIndexes();
  const QModelIndex current = VSTCustom->currentIndex();
  const TDBETreeNode* node = current.isValid()      ? Model->Node(current)
                             : selected.isEmpty() ? nullptr
                                                  : Model->Node(selected.first());
  return node ? node->Text : QString();
}

void TDBECustomViewFrame::ClearTree() {
  // The remembered values go too, or a filter button would fill the cleared tree from them again.
  rootValues_.clear();
  Model->Clear();
}

TItemQuery TDBECustomViewFrame::LibraryFilter() const {
  TItemQuery filter;
  const int type = FilterPanel->LibraryType();
  // A negative type means no restriction at all, and the empty query lets BuildTree() leave out
  // the joins.
  if (type < 0) return filter;
  filter.Condition = QStringLiteral("tblCollections.CollectionType = ?");
  filter.Values << type;
  // A volume counts only under a chosen library. With type, library and volume all chosen there
  // are three conditions, and three values in the same order.
  if (const QString library = FilterPanel->ChosenLibrary(); !library.isEmpty()) {
    filter.Condition += QStringLiteral(" AND tblCollections.DisplayName = ?");
    filter.Values << library;
    if (const QString volume = FilterPanel->ChosenVolume(); !volume.isEmpty()) {
      filter.Condition += QStringLiteral(" AND tblAliases.DisplayName = ?");
      filter.Values << volume;
    }
  }
  filter.Condition = u'(' + filter.Condition + u')';
  return filter;
}

void TDBECustomViewFrame::AddLevelCondition(TItemQuery& Query, const QString& Column, const QString& Display) const {
  TItemQuery level;
  // An equality test never matches NULL in SQL, so the entry that stands for both null and empty
  // needs its own condition without a value.
  if (Display == NoneText()) {
    level.Condition = QStringLiteral("((tblDetail.%1 = '') OR (tblDetail.%1 IS NULL))").arg(Column);
  } else {
    // Numbers go to the database as numbers, texts as texts; never inside the statement.
    level.Condition = QStringLiteral("tblDetail.%1 = ?").arg(Column);
    level.Values << DisplayToStoredValue(Column, Display);
  }
  Append(Query, level);
}

TItemQuery TDBECustomViewFrame::EntryQuery(const QModelIndex& Index) const {
  TItemQuery query;
  std::vector<const TDBETreeNode*> path;
  // Inserting at the front puts the root first, so that position i in the path belongs to level i.
  // For an album below an artist the result is "tblDetail.artist = ? AND tblDetail.album = ?" with
  // the two values in that order.
  for (const TDBETreeNode* node = Model->Node(Index); node; node = node->Parent) path.insert(path.begin(), node);
  for (size_t i = 0; i < path.size() && i < size_t(levelColumns_.size()); ++i)
    AddLevelCondition(query, levelColumns_[int(i)], path[i]->Text);
  // The filter is added last, after the level conditions, and its values follow theirs.
  Append(query, LibraryFilter());
  return query;
}

void TDBECustomViewFrame::BuildTree() {
  // Making an entry current below would otherwise run SelectionChanged() in the middle of the
  // build. A rebuild therefore leaves the result list empty until a caller asks for the tracks.
  building_ = true;
  Model->Clear();
  rootValues_.clear();
  // Noted before the values are read: a change during the read then leaves the tree stale instead
  // of going unnoticed.
  revision_ = LibraryRevision(Module_);
  if (Module_ && !levelColumns_.isEmpty()) {
    const QString column = levelColumns_.first();
    // Without a library filter the tracks table alone is enough; the joined tables are needed only
    // when the condition names them.
    const TItemQuery filter = LibraryFilter();
    const QString sql =
        filter.Condition.isEmpty()
            ? QStringLiteral("SELECT DISTINCT tblDetail.%1 FROM tblDetail ORDER BY tblDetail.%1 COLLATE NOCASE_U")
                  .arg(column)
            : QStringLiteral("SELECT DISTINCT tblDetail.%1 FROM %2 WHERE %3 ORDER BY tblDetail.%1 COLLATE NOCASE_U")
                  .arg(column, JoinedTables, filter.Condition);
    platform::RowSet rows = Module_->Database().prepare(sql).bindList(filter.Values).query();
    while (rows.next()) rootValues_ << rows.value(0);
    SortTextValues(rootValues_);
  }
  FillRootLevel();
  // The tracks listed so far belong to an entry of the old tree.
  if (TKZRContainer* container = Explorer_ ? Explorer_->GetContainer() : nullptr) container->Clear();
  // Back to the remembered entry, opening its ancestors on the way.
  QModelIndex parent;
  QModelIndex found;
  for (const QString& text : selectedPath_) {
    const QModelIndex child = Model->FindChild(parent, text);
    // An entry that no longer exists ends the descent, and its nearest ancestor still found
    // becomes the current one.
    if (!child.isValid()) break;
    found = child;
    // The next round searches among this entry's children, so they must be loaded first.
    Model->Load(child);
    VSTCustom->expand(child);
    parent = child;
  }
  if (found.isValid()) {
    VSTCustom->setCurrentIndex(found);
    VSTCustom->scrollTo(found, QAbstractItemView::PositionAtCenter);
  }
  building_ = false;
}

bool TDBECustomViewFrame::PassesFirstCharacterFilter(const QString& Display) const {
  // The placeholder is matched as an empty text, or its bracket would be taken for the first
  // character.
  return initial_letter::Matches(filterTag_, Display == NoneText() ? QString() : Display);
}

// One value that is neither null nor text is enough to leave the list as the query ordered it. In
// a text list a null sorts as empty text, beside the empty strings; that matters because the
// callers merge only neighbours with the same display.
void TDBECustomViewFrame::SortTextValues(QList<QVariant>& Values) {
  // Numbers (years, codes, lengths) keep the database's numeric order.
  for (const QVariant& Value : Values)
    if (!Value.isNull() && Value.typeId() != QMetaType::QString) return;
  initial_letter::Sort(Values, [](const QVariant& Value) { return Value.toString(); });
}

void TDBECustomViewFrame::FillRootLevel() {
  Model->Clear();
  if (levelColumns_.isEmpty()) return;
  const QString column = levelColumns_.first();
  // Whether an entry can be expanded follows from the number of levels alone, without a query for
  // its children.
  const bool more = levelColumns_.size() > 1;
  {
    WaitCursor wait;
    QString previous;
    bool first = true;
    for (const QVariant& value : rootValues_) {
      const QString display = StoredToDisplayValue(column, value);
      // Different stored values can share a display: NULL, '' and 'Abba' give one "[None]" entry
      // and one "Abba". The separate flag is needed because previous starts out empty, and an
      // empty first display would otherwise be taken for a repeat.
      if (!first && display == previous) continue;
      first = false;
      previous = display;
      if (!PassesFirstCharacterFilter(display)) continue;
      auto node = std::make_unique<TDBETreeNode>();
      node->Text = display;
      node->Column = column;
      node->HasChildren = more;
      Model->AddRoot(std::move(node));
    }
  }
  // Told after the entries are replaced, so the explorer sees the new tree when it writes its
  // caption.
  if (Explorer_) Explorer_->UpdateHeaderCaption();
}

void TDBECustomViewFrame::CustomFilterHandler(int Tag) {
  // An unknown tag leaves both the filter and the tree as they are.
  const bool known = (Tag >= 'A' && Tag <= 'Z') || (Tag >= 100 && Tag <= 109) || Tag == TagAll || Tag == TagOther;
  if (!known) return;
  filterTag_ = Tag;
  // No query runs here: the remembered first-level values are filtered again. The tag stays in
  // force for later builds too.
  FillRootLevel();
}

std::vector<std::unique_ptr<TDBETreeNode>> TDBECustomViewFrame::LoadChildren(TDBETreeNode* Node) {
  std::vector<std::unique_ptr<TDBETreeNode>> children;
  const int level = Node->Level();
  // Entries of the last level have no children. Levels count from 0, so with two columns only
  // level 0 gets past this test.
  if (!Module_ || level + 1 >= levelColumns_.size()) return children;
  const QString column = levelColumns_[level + 1];
  // The entry itself always adds a condition, so the WHERE below is never empty. The joins are
  // always there because the library filter may be part of it.
  const TItemQuery conditions = EntryQuery(Model->IndexOf(Node));
  const QString sql =
      QStringLiteral("SELECT DISTINCT tblDetail.%1 FROM %2 WHERE %3 ORDER BY tblDetail.%1 COLLATE NOCASE_U")
          .arg(column, JoinedTables, conditions.Condition);
  platform::RowSet rows = Module_->Database().prepare(sql).bindList(conditions.Values).query();
  QList<QVariant> values;
  while (rows.next()) values << rows.value(0);
  SortTextValues(values);
  // The children sit at level + 1 and can be expanded only if a column follows theirs. With three
  // columns, the children of level 0 can (2 < 3) and those of level 1 cannot (3 < 3 fails).
  const bool more = level + 2 < levelColumns_.size();
  auto add = [&](const QString& Display) {
    auto child = std::make_unique<TDBETreeNode>();
    child->Text = Display;
    child->Column = column;
    child->HasChildren = more;
    children.push_back(std::move(child));
  };
  for (const QVariant& value : values) {
    const QString display = StoredToDisplayValue(column, value);
    // Neighbours with the same display become one child, as on the first level.
    if (children.empty() || children.back()->Text != display) add(display);
  }
  // A query without rows, for instance when the tracks have gone since the tree was built, still
  // gives the expanded entry one child.
  if (children.empty()) add(NoneText());
  return children;
}

void TDBECustomViewFrame::SelectionChanged() {
  // While the tree is being built the current entry changes for internal reasons, and no tracks
  // should be listed for it.
  if (building_ || !Explorer_) return;
  const QModelIndex index = VSTCustom->currentIndex();
  const TDBETreeNode* node = Model->Node(index);
  if (!node) return;
  const int level = node->Level();
  const QString column = level < levelColumns_.size() ? levelColumns_[level] : QString();
  // Below the first level the ancestors narrow an entry's tracks, and browsing drops that
  // restriction. At most one of the three actions is enabled, since the column has to match.
  actBrowseAllFilesFromThisAlbum->setEnabled(level > 0 && column == QLatin1String("album"));
  actBrowseAllFilesFromThisArtist->setEnabled(level > 0 && column == QLatin1String("artist"));
  actBrowseAllFilesFromThisGenre->setEnabled(level > 0 && column == QLatin1String("genre"));
  lastQuery_ = EntryQuery(index);
  Explorer_->ExecuteQuery(lastQuery_, false);
}

void TDBECustomViewFrame::BrowseExecute(const QString& Column) {
  const QString value = GetSelectedValue();
  if (value.isEmpty() || !Explorer_) return;
  // Neither the ancestors nor the library filter are included: browsing an album chosen below one
  // artist lists its tracks by every artist.
  TItemQuery query;
  if (value == NoneText()) {
    query.Condition = QStringLiteral("((tblDetail.%1 IS NULL) OR (tblDetail.%1 = ''))").arg(Column);
  } else {
    query.Condition = QStringLiteral("tblDetail.%1 = ?").arg(Column);
    // The value is bound as displayed, because the three columns wired to this method have no code
    // table and are shown as stored.
    query.Values << value;
  }
  lastQuery_ = query;
  Explorer_->ExecuteQuery(query, false);
}

void TDBECustomViewFrame::ViewChange(QAction* Entry) {
  MakeDefault(Entry);
  levelColumns_ = ParseViewLevels(Entry->text());
  // The remembered texts belong to the old levels and could open unrelated entries in the new
  // tree.
  selectedPath_.clear();
  BuildTree();
}

void TDBECustomViewFrame::actCustomizeDBViewExecute() {
  TSelectFieldsToolBaseForm dialog(this);
  for (const QString& name : Fields().DisplayNames)
    if (name != QLatin1String("Rec.Date") && name != QLatin1String("Rel.Date")) dialog.AvailableListBox->addItem(name);
  if (dialog.exec() != QDialog::Accepted) return;
  const QStringList chosen = dialog.SelectedFields();
  // Accepting the dialog without any field keeps the current view and the stored setting.
  if (chosen.isEmpty()) return;
  // The dash is the separator ParseViewLevels() splits at first, so a field name containing a
  // slash survives. The same text is stored and read back by the constructor.
  const QString text = chosen.join(u'-');
  levelColumns_ = ParseViewLevels(text);
  if (Settings_) Settings_->SetDBECustomViewSettings(text);
  CustomMenuItem->setText(text);
  MakeDefault(CustomMenuItem);
  selectedPath_.clear();
  BuildTree();
}

void TDBECustomViewFrame::TypeComboBoxChange() {
  // The volume choice depends on the library, and the libraries offered depend on the type, so a
  // new type resets both before the tree is built.
  FilterPanel->ResetVolumes();
  FillLibraryFilter(true);
  if (Explorer_) Explorer_->ClearSummary();
}

void TDBECustomViewFrame::SpecCollectionComboBoxChange() {
  FilterPanel->RefillVolumes();
  // The library list is not refilled, as the user has just chosen from it; only the volumes depend
  // on that choice.
  FillLibraryFilter(false);
  if (Explorer_) Explorer_->ClearSummary();
}

void TDBECustomViewFrame::SpecAliasComboBoxChange() {
  // Nothing depends on the volume, so both lists stay and only the tree is read again.
  FillLibraryFilter(false);
  if (Explorer_) Explorer_->ClearSummary();
}

void TDBECustomViewFrame::FillLibraryFilter(bool Refill) {
  if (Refill) FilterPanel->RefillLibraries();
  // The entry chosen before may not exist under the new filter, so the tree starts without a
  // current one.
  selectedPath_.clear();
  BuildTree();
}

bool TDBECustomViewFrame::eventFilter(QObject* Watched, QEvent* Event) {
  // The event type is tested before the cast, which is valid only for mouse events. The press is
  // not consumed: the base class's answer is returned, and the tree still receives the click.
  if (Watched == VSTCustom->viewport() && Event->type() == QEvent::MouseButtonPress &&
      static_cast<QMouseEvent*>(Event)->button() == Qt::MiddleButton && MainForm_)
    MainForm_->SetActiveControl(VSTCustom);
  return QWidget::eventFilter(Watched, Event);
}
