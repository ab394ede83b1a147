/*
 * Shows libraries, their volumes and the values of one track field as a three-level tree, and
 * turns the chosen node into a track list, statistics and enabled commands. FillLibraries makes
 * the roots, and the model calls LoadChildren for the levels below. A choice runs from
 * SelectionChanged to HandleNode, which has NodeCondition write the node's SQL condition and hands
 * it to the explorer. Filter changes and outside edits rebuild the tree, which frees its nodes, so
 * node pointers must not be kept across a rebuild. guard_ marks selections made by code, previous_
 * holds the node last handled, and revision_ the library state the tree was read from.
 */
#include "library/DBELibraryVolumeFrameUnit.h"

#include <QAction>
#include <QComboBox>
#include <QHeaderView>
#include <QLabel>
#include <QTreeView>
#include <QVBoxLayout>

#include "core/KZRContainer.h"
#include "core/ListsUnit.h"
#include "core/MainFormTexts.h"
#include "core/RegVantor.h"
#include "core/VantorDataModule.h"
#include "library/DBELibraryFilterPanel.h"
#include "library/DBETreeModel.h"
#include "library/ItemQuery.h"
#include "library/LibraryRevision.h"
#include "platform/database.h"
#include "platform/dialogs.h"

namespace {
// These image numbers are more than decoration: nodes carry no type field of their own, so the
// code tells audio CDs from audio files by comparing ImageIndex with them. A new image for a
// library or a CD volume has to go through these constants.
constexpr int AudioFileLibraryImage = 4;
constexpr int AudioCDLibraryImage = 5;
constexpr int AudioCDVolumeImage = 14;

// A volume that files are added to: one of an audio-file library, not an audio CD.
bool IsAudioFileVolume(const TDBETreeNode* Node) { return Node->Kind == 1 && Node->ImageIndex != AudioCDVolumeImage; }
}  // namespace

TDBELibraryVolumeFrame::TDBELibraryVolumeFrame(QWidget* AOwner, IDatabaseExplorer* Explorer,
                                               TVantorDataModule* LibraryModule, TRegVantor* Settings,
                                               IMainForm* MainForm)
    : QWidget(AOwner), Explorer_(Explorer), Module_(LibraryModule), Settings_(Settings), MainForm_(MainForm) {
  setObjectName(QStringLiteral("DBELibraryVolumeFrame1"));
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);

  Model = new TDBETreeModel(this);
  Model->LoadChildren = [this](TDBETreeNode* Node) { return LoadChildren(Node); };
  // Field values (Kind 2) are not records of their own, so only libraries and volumes can be
  // renamed in place.
  Model->CanEdit = [](TDBETreeNode* Node) { return Node->Kind != 2; };
  Model->Rename = [this](TDBETreeNode* Node, const QString& Text) { RenameNode(Node, Text); };
  LibraryVolumeTree = new QTreeView(this);
  LibraryVolumeTree->setObjectName(QStringLiteral("LibraryVolumeTree"));
  LibraryVolumeTree->setModel(Model);
  LibraryVolumeTree->setEditTriggers(QAbstractItemView::EditKeyPressed | QAbstractItemView::SelectedClicked);
  LibraryVolumeTree->setAcceptDrops(true);
  LibraryVolumeTree->setDragDropMode(QAbstractItemView::DropOnly);
  LibraryVolumeTree->setSelectionMode(QAbstractItemView::SingleSelection);
  LibraryVolumeTree->header()->setStretchLastSection(true);
  // Selected entries keep the window text colour on a pale highlight.
  QPalette palette = LibraryVolumeTree->palette();
  const QColor highlight = palette.color(QPalette::Highlight);
  palette.setColor(QPalette::Highlight, highlight.lighter(178));
  palette.setColor(QPalette::HighlightedText, palette.color(QPalette::WindowText));
  LibraryVolumeTree->setPalette(palette);
  // Both objects are watched because drag and drop events arrive at the viewport, while the key
  // events arrive at the tree itself.
  LibraryVolumeTree->viewport()->installEventFilter(this);
  LibraryVolumeTree->installEventFilter(this);
  layout->addWidget(LibraryVolumeTree, 1);

  rmPanel1 = new TDBELibraryFilterPanel(this, Module_);
  rmPanel1->setObjectName(QStringLiteral("rmPanel1"));
  // The frame's pointers are shortcuts to the panel's widgets, which the panel creates and owns.
  TypeLabel = rmPanel1->TypeLabel;
  TypeComboBox = rmPanel1->TypeComboBox;
  SpecCollectionLabel = rmPanel1->SpecCollectionLabel;
  SpecCollectionComboBox = rmPanel1->SpecCollectionComboBox;
  SpecAliasLabel = rmPanel1->SpecAliasLabel;
  SpecAliasComboBox = rmPanel1->SpecAliasComboBox;
  layout->addWidget(rmPanel1);

  auto makeAction = [this](const char* Name, const QString& Caption) {
    auto* action = new QAction(Caption, this);
    action->setObjectName(QLatin1String(Name));
    // Commands start disabled, as no node is chosen yet; UpdateNodeActions enables those that suit
    // a node.
    action->setEnabled(false);
    addAction(action);
    return action;
  };
  actAddFiles = makeAction("actAddFiles", QStringLiteral("&Files..."));
  actAddDirectories = makeAction("actAddDirectories", QStringLiteral("&Directories..."));
  actNewVolume = makeAction("actNewVolume", QStringLiteral("Volume..."));
  actClearContents = makeAction("actClearContents", QStringLiteral("Clear"));

  connect(actAddFiles, &QAction::triggered, this, &TDBELibraryVolumeFrame::actAddFilesExecute);
  connect(actAddDirectories, &QAction::triggered, this, &TDBELibraryVolumeFrame::actAddDirectoriesExecute);
  connect(actNewVolume, &QAction::triggered, this, &TDBELibraryVolumeFrame::actNewVolumeExecute);
  connect(actClearContents, &QAction::triggered, this, &TDBELibraryVolumeFrame::actClearContentsExecute);
  connect(rmPanel1, &TDBELibraryFilterPanel::TypeChanged, this, &TDBELibraryVolumeFrame::TypeComboBoxChange);
  connect(rmPanel1, &TDBELibraryFilterPanel::LibraryChanged, this,
          &TDBELibraryVolumeFrame::SpecCollectionComboBoxChange);
  connect(rmPanel1, &TDBELibraryFilterPanel::VolumeChanged, this, &TDBELibraryVolumeFrame::SpecAliasComboBoxChange);
  // setModel gives the view a new selection model, so this connection has to come after it;
  // setting another model later would leave it on the old one.
  connect(LibraryVolumeTree->selectionModel(), &QItemSelectionModel::currentChanged, this,
          &TDBELibraryVolumeFrame::SelectionChanged);
}

TDBELibraryVolumeFrame::~TDBELibraryVolumeFrame() = default;

QString TDBELibraryVolumeFrame::NoneText() { return QStringLiteral("[None]"); }

void TDBELibraryVolumeFrame::SetActiveField(const QString& DisplayName) { activeField_ = DisplayName; }

// The result is put into SQL as text, where a column name cannot be bound as a value. It therefore
// comes from the field table or is the fixed "artist", which stands in for an unknown field or one
// without a column.
QString TDBELibraryVolumeFrame::ActiveColumn() const {
  static const TViewFields fields;
  const std::optional<QString> column = fields.GetColumnName(activeField_);
  return column && !column->isEmpty() ? *column : QStringLiteral("artist");
}

// The first activation only reads the libraries and chooses nothing. Later ones rebuild the tree
// if the library has changed since, and in either case run the chosen node again, so its list and
// header are current.
void TDBELibraryVolumeFrame::Activate() {
  if (Model->RootCount() == 0) {
    FillLibraries();
    return;
  }
  // Volumes and field values added, renamed or removed elsewhere show.
  if (Stale()) RefreshTree();
  if (TDBETreeNode* node = FirstSelectedNode()) HandleNode(node);
}

bool TDBELibraryVolumeFrame::Stale() const { return Module_ && revision_ != LibraryRevision(Module_); }

void TDBELibraryVolumeFrame::FillLibraries() {
  previous_ = QPersistentModelIndex();
  Model->Clear();
  // No node is chosen in the new tree: nothing may be added to the volume chosen before.
  UpdateNodeActions(nullptr);
  // The revision is noted before the rows are read: a change that comes in between leaves the tree
  // stale and is picked up later, instead of being taken as already shown.
  revision_ = LibraryRevision(Module_);
  if (!Module_) return;
  QString sql = QStringLiteral("SELECT collection_id, DisplayName, CollectionType FROM tblCollections");
  QVariantList values;
  // A chosen library outranks the type, so at most one condition and one value are added. With
  // neither chosen, all libraries are read.
  if (!rmPanel1->ChosenLibrary().isEmpty()) {
    sql += QStringLiteral(" WHERE DisplayName = ?");
    values << rmPanel1->ChosenLibrary();
  } else if (rmPanel1->LibraryType() >= 0) {
    sql += QStringLiteral(" WHERE CollectionType = ?");
    values << rmPanel1->LibraryType();
  }
  sql += QStringLiteral(" ORDER BY CollectionType, DisplayName COLLATE NOCASE_U");
  platform::RowSet rows = Module_->Database().prepare(sql).bindList(values).query();
  while (rows.next()) {
    auto node = std::make_unique<TDBETreeNode>();
    node->ID = int(rows.integer(0));
    node->Text = rows.text(1);
    node->Kind = 0;
    node->ImageIndex = node->SelectedIndex = rows.integer(2) == 1 ? AudioCDLibraryImage : AudioFileLibraryImage;
    // Set without looking for volumes, so that a library can be opened at once and its volumes are
    // read only when needed.
    node->HasChildren = true;
    Model->AddRoot(std::move(node));
  }
}

// Makes the nodes below one node without adding them to the model: volumes for a library, field
// values for an audio-file volume. Field values, audio CD volumes and a frame without a module
// give an empty result.
std::vector<std::unique_ptr<TDBETreeNode>> TDBELibraryVolumeFrame::LoadChildren(TDBETreeNode* Node) {
  std::vector<std::unique_ptr<TDBETreeNode>> children;
  if (!Module_ || Node->Kind == 2 || Node->ImageIndex == AudioCDVolumeImage) return children;
  platform::Connection& db = Module_->Database();
  if (Node->Kind == 0) {
    const bool audioFiles = Node->ImageIndex == AudioFileLibraryImage;
    QString sql = QStringLiteral("SELECT alias_id, DisplayName, IconIndex FROM tblAliases WHERE collection_id = ?");
    const bool oneVolume = !rmPanel1->ChosenVolume().isEmpty();
    if (oneVolume) sql += QStringLiteral(" AND DisplayName = ?");
    sql += QStringLiteral(" ORDER BY DisplayName COLLATE NOCASE_U");
    platform::Command command = db.prepare(sql);
    command.bind(1, Node->ID);
    // The second placeholder exists only when the volume filter was added to the statement, so the
    // same flag has to guard both.
    if (oneVolume) command.bind(2, rmPanel1->ChosenVolume());
    platform::RowSet rows = command.query();
    while (rows.next()) {
      auto child = std::make_unique<TDBETreeNode>();
      child->ID = int(rows.integer(0));
      child->Text = rows.text(1);
      child->Kind = 1;
      const qint64 icon = rows.integer(2);
      child->ImageIndex = child->SelectedIndex = audioFiles ? TDBETreeModel::VolumeImage(icon) : AudioCDVolumeImage;
      child->HasChildren = audioFiles;
      children.push_back(std::move(child));
    }
    return children;
  }
  // The distinct values of the active field; sorted with the column's own collation, NULL
  // and '' come next to each other and make one "[None]" entry.
  const QString column = ActiveColumn();
  // The column name fills both %1 places, while the volume's id stays a bound value.
  platform::RowSet rows = db.query(QStringLiteral("SELECT DISTINCT tblDetail.%1 FROM tblDetail WHERE alias_id = ? "
                                                  "ORDER BY tblDetail.%1 COLLATE NOCASE_U")
                                       .arg(column),
                                   {Node->ID});
  while (rows.next()) {
    const bool none = rows.isNull(0) || rows.text(0).isEmpty();
    const QString text = none ? NoneText() : rows.text(0);
    // Only the previous entry needs comparing, because equal entries are neighbours. Rows NULL, ''
    // and "Jazz" give "[None]" and "Jazz". A track whose field really reads "[None]" keeps its own
    // entry, since its Value is not null.
    if (!children.empty() && children.back()->Text == text && children.back()->Value.isNull() == none) continue;
    auto child = std::make_unique<TDBETreeNode>();
    // A field value has no id of its own; it carries its volume's, which NodeCondition and
    // GetFocusedVolumeID rely on.
    child->ID = Node->ID;
    child->Text = text;
    child->Kind = 2;
    child->ImageIndex = 2;
    child->SelectedIndex = 3;
    child->Loaded = true;
    // The column is kept with the node, so its condition still fits after SetActiveField has named
    // another field and the tree has not been rebuilt yet.
    child->Column = column;
    // A null Value is what marks the "[None]" entry from here on, not its text.
    if (!none) child->Value = rows.value(0);
    children.push_back(std::move(child));
  }
  return children;
}

// Values are appended in the order of the question marks. For the value "Jazz" of column genre in
// volume 7 the condition is "tblDetail.alias_id = ? AND tblDetail.genre = ?" with the values 7 and
// "Jazz".
TItemQuery TDBELibraryVolumeFrame::NodeCondition(const TDBETreeNode* Node) const {
  TItemQuery query;
  switch (Node->Kind) {
    case 0:
      query.Condition = QStringLiteral("tblCollections.collection_id = ?");
      query.Values << Node->ID;
      break;
    case 1:
      query.Condition = QStringLiteral("tblDetail.alias_id = ?");
      query.Values << Node->ID;
      break;
    default:
      query.Values << Node->ID;
      // LoadChildren merges NULL and '' into one entry, so that entry has to find the tracks of
      // both.
      if (Node->Value.isNull()) {
        query.Condition =
            QStringLiteral("tblDetail.alias_id = ? AND (tblDetail.%1 IS NULL OR tblDetail.%1 = '')").arg(Node->Column);
      } else {
        query.Condition = QStringLiteral("tblDetail.alias_id = ? AND tblDetail.%1 = ?").arg(Node->Column);
        query.Values << Node->Value;
      }
  }
  return query;
}

// The current node, which can differ from the selected one: a tree that takes the focus may have a
// current entry that is not selected.
TDBETreeNode* TDBELibraryVolumeFrame::FocusedNode() const { return Model->Node(LibraryVolumeTree->currentIndex()); }

TDBETreeNode* TDBELibraryVolumeFrame::FirstSelectedNode() const {
  const QModelIndexList selected = LibraryVolumeTree->selectionModel()->selectedIndexes();
  return selected.isEmpty() ? nullptr : Model->Node(selected.first());
}

// Only libraries are added as roots, so the topmost ancestor is the library; a library gives
// itself, and null gives null.
const TDBETreeNode* TDBELibraryVolumeFrame::LibraryOf(const TDBETreeNode* Node) {
  while (Node && Node->Parent) Node = Node->Parent;
  return Node;
}

int TDBELibraryVolumeFrame::GetFocusedLibraryID() const {
  const TDBETreeNode* library = LibraryOf(FocusedNode());
  return library ? library->ID : -1;
}

// Gives -1 when nothing is focused or a library is, as neither names a single volume.
int TDBELibraryVolumeFrame::GetFocusedVolumeID() const {
  const TDBETreeNode* node = FocusedNode();
  if (!node || node->Kind == 0) return -1;
  return node->ID;  // a field value holds its volume's id
}

int TDBELibraryVolumeFrame::GetFocusedLibraryType() const {
  const int id = GetFocusedLibraryID();
  return id < 0 || !Module_ ? -1 : Module_->GetLibraryType(id);
}

int TDBELibraryVolumeFrame::GetFocusedNodeType() const {
  const TDBETreeNode* node = FocusedNode();
  return node ? node->Kind : -1;
}

int TDBELibraryVolumeFrame::GetSelectedNodeType() const {
  const TDBETreeNode* node = FirstSelectedNode();
  return node ? node->Kind : -1;
}

QString TDBELibraryVolumeFrame::GetSelectedNodeText() const {
  const TDBETreeNode* node = FirstSelectedNode();
  return node ? node->Text : QString();
}

// The assistants' actions belong to the main window and are looked up by name; one that is not
// found is skipped. Without a focused node they keep their state. On a library or volume the
// library's type decides which of the two is offered, and a field value offers neither.
void TDBELibraryVolumeFrame::UpdateAssistantActions() {
  const TDBETreeNode* node = FocusedNode();
  QWidget* mainWindow = window();
  if (!node || !mainWindow) return;
  const TDBETreeNode* library = LibraryOf(node);
  const bool libraryOrVolume = node->Kind <= 1;
  auto enable = [mainWindow](const char* Name, bool Enabled) {
    QAction* action = mainWindow->findChild<QAction*>(QLatin1String(Name));
    // A tool of a later version stays disabled with its note.
    if (action && action->toolTip() != MainFormTexts::NotAvailableText()) action->setEnabled(Enabled);
  };
  enable("actAddToDatabaseAssistant", libraryOrVolume && library->ImageIndex == AudioFileLibraryImage);
  enable("actAddCDAssistant", libraryOrVolume && library->ImageIndex != AudioFileLibraryImage);
}

// currentChanged is sent while setCurrentIndex runs, so the guard is up just long enough to keep
// SelectionChanged from starting a query. It is lowered without regard to its former state, so
// this must not be called inside another guarded stretch.
void TDBELibraryVolumeFrame::SelectQuietly(const QModelIndex& Index) {
  guard_ = true;
  LibraryVolumeTree->setCurrentIndex(Index);
  guard_ = false;
}

void TDBELibraryVolumeFrame::EmptyResultList() {
  if (TKZRContainer* container = Explorer_ ? Explorer_->GetContainer() : nullptr) container->Clear();
}

void TDBELibraryVolumeFrame::RunListQuery(const TItemQuery& Query) {
  // No other node can be chosen while the list loads. The tree, disabled, hands the focus to
  // the next control (the library type): it takes it back when enabled again, so that keys
  // (Delete) still reach the node just clicked.
  struct Enable {
    // The tree has to stay the first member, because focused is initialised from it. The focus is
    // thereby read before the tree is disabled, and the destructor enables the tree again even if
    // the query throws.
    QTreeView* tree;
    bool focused = tree->window()->focusWidget() == tree;
    ~Enable() {
      tree->setEnabled(true);
      if (focused) tree->setFocus(Qt::OtherFocusReason);
    }
  } enableAgain{LibraryVolumeTree};
  LibraryVolumeTree->setEnabled(false);
  Explorer_->ExecuteQuery(Query, false);
}

void TDBELibraryVolumeFrame::SelectionChanged() {
  if (guard_) return;
  HandleNode(FocusedNode());
}

// Makes everything around the tree speak of Node: file actions, track list, statistics, assistants
// and header. It can also be called for a node already chosen, to read it afresh.
void TDBELibraryVolumeFrame::HandleNode(TDBETreeNode* Node) {
  if (!Node || !Explorer_) return;
  TKZRContainer* container = Explorer_->GetContainer();
  if (container && container->IsClearing()) return;
  if (container && container->IsBusy()) {
    // The list is still loading the previous node: that one stays chosen.
    SelectQuietly(previous_);
    return;
  }
  // The explorer's list query may rebuild this tree; the index follows or goes invalid.
  const QPersistentModelIndex index(Model->IndexOf(Node));
  // Noted before any query starts, since a choice made while the list loads is sent back to this
  // node.
  previous_ = index;
  // A node made current without being chosen (the tree taking the focus) is chosen before its
  // list and header are made, so they speak of the node that shows chosen.
  SelectQuietly(index);
  Explorer_->ClearSummary();
  UpdateNodeActions(Node);
  const TDBETreeNode* library = LibraryOf(Node);
  const bool audioFiles = library->ImageIndex == AudioFileLibraryImage;
  // Built as a copy before the list query runs: the statistics that follow it use this and not
  // Node, which a rebuild during the query may have freed.
  const TItemQuery condition = NodeCondition(Node);
  // A library lists no tracks itself; its list is emptied and only its statistics are shown.
  if (Node->Kind == 0) {
    Explorer_->EnableFileActions(audioFiles, 0, 0);
    EmptyResultList();
    Explorer_->ShowStatistics(condition);
  } else if (Node->Kind == 1 && Node->ImageIndex == AudioCDVolumeImage) {
    TItemQuery list = condition;
    list.OrderBy = QStringLiteral("tblDetail.track");
    RunListQuery(list);
  } else if (Node->Kind == 1) {
    Explorer_->EnableFileActions(audioFiles, 1, 0);
    // With the listing of volumes switched off in the settings, the volume still gets its
    // statistics, but the rows of the node before must go.
    if (ListsTracks(Node)) {
      TItemQuery list = condition;
      list.OrderBy = QStringLiteral("tblDetail.artist");
      RunListQuery(list);
    } else {
      EmptyResultList();
    }
    Explorer_->ShowStatistics(condition);
  } else {
    Explorer_->EnableFileActions(audioFiles, 2, 0);
    RunListQuery(condition);
    Explorer_->ShowStatistics(condition);
  }
  UpdateAssistantActions();
  // The index is invalid if the query's rebuild removed the node; then the tree's own choice
  // stands.
  if (index.isValid()) SelectQuietly(index);
  // An emptied list is counted too: the header names the node with what the list holds now.
  Explorer_->UpdateHeaderCaption();
}

// Starts with every command off and enables by node, so nothing is left over from the node before.
// A library of audio files gets New Volume and Clear, a CD library Clear alone, an audio-file
// volume all but New Volume, a field value Clear alone. A CD volume matches no branch and gets
// none.
void TDBELibraryVolumeFrame::UpdateNodeActions(const TDBETreeNode* Node) {
  for (QAction* a : {actAddFiles, actAddDirectories, actNewVolume, actClearContents}) a->setEnabled(false);
  if (!Node) return;
  const bool audioFiles = LibraryOf(Node)->ImageIndex == AudioFileLibraryImage;
  if (Node->Kind == 0) {
    actClearContents->setEnabled(true);
    actNewVolume->setEnabled(audioFiles);
  } else if (IsAudioFileVolume(Node)) {
    for (QAction* a : {actAddFiles, actAddDirectories, actClearContents}) a->setEnabled(true);
  } else if (Node->Kind == 2) {
    actClearContents->setEnabled(true);
  }
}

// Tells the user itself when no suitable volume is selected, so callers just return on null. The
// node belongs to the model and is gone after the next rebuild.
const TDBETreeNode* TDBELibraryVolumeFrame::ChosenAudioFileVolume() const {
  const TDBETreeNode* node = FirstSelectedNode();
  if (node && IsAudioFileVolume(node)) return node;
  platform::dialogs().MessageDlg(QStringLiteral("To add files, \ryou must first select which\rVolume they should be "
                                                "added to.\r\rSelect a Volume, and try again."),
                                 platform::MsgType::Information, platform::MsgButton::OK);
  return nullptr;
}

// The setting governs audio-file volumes only, and without settings they are listed. CD volumes
// and field values list their tracks regardless, and libraries do not.
bool TDBELibraryVolumeFrame::ListsTracks(const TDBETreeNode* Node) const {
  if (!Node) return false;
  if (IsAudioFileVolume(Node)) return !Settings_ || Settings_->GetReadAliasInfo();
  return Node->Kind == 1 || Node->Kind == 2;
}

bool TDBELibraryVolumeFrame::ChosenNodeListsTracks() const { return ListsTracks(FocusedNode()); }

void TDBELibraryVolumeFrame::TypeComboBoxChange() {
  // The volume choice goes first: LoadChildren reads it, and a name left over from the old library
  // would hide the volumes of the libraries shown next.
  rmPanel1->ResetVolumes();
  ResetFilters(true);
  if (Explorer_) Explorer_->ClearSummary();
}

void TDBELibraryVolumeFrame::SpecCollectionComboBoxChange() {
  rmPanel1->RefillVolumes();
  ResetFilters(false);
  if (Explorer_) Explorer_->ClearSummary();
}

void TDBELibraryVolumeFrame::SpecAliasComboBoxChange() {
  // The roots do not depend on the volume; the new choice takes effect when LoadChildren reads the
  // rebuilt libraries' volumes.
  ResetFilters(false);
  if (Explorer_) Explorer_->ClearSummary();
}

void TDBELibraryVolumeFrame::ResetFilters(bool Refill) {
  // Has to come before FillLibraries, which reads the library choice: refilling sets it back to
  // "<No Filter>", and otherwise the old name would still outrank the new type.
  if (Refill) rmPanel1->RefillLibraries();
  FillLibraries();
  EmptyResultList();
}

// Rebuilds the tree and chooses the same node again, or its nearest ancestor still there. It
// leaves the track list empty and runs no query; a caller that wants the list calls HandleNode, as
// RefreshChosenNode does.
void TDBELibraryVolumeFrame::RefreshTree() {
  EmptyResultList();
  QStringList path;
  // The place is remembered as texts from the library down, because FillLibraries frees the nodes.
  // A renamed node is therefore not found again.
  for (const TDBETreeNode* node = FirstSelectedNode(); node; node = node->Parent) path.prepend(node->Text);
  FillLibraries();
  QModelIndex parent;
  QModelIndex found;
  guard_ = true;
  // For the path "Jazz", "Live", "[None]" the first two steps find, load and open a node, and the
  // third only finds its entry. If "Live" is gone, the loop stops there and "Jazz" is chosen.
  for (int i = 0; i < path.size(); ++i) {
    const QModelIndex child = Model->FindChild(parent, path[i]);
    if (!child.isValid()) break;
    found = child;
    if (i + 1 < path.size()) {
      Model->Load(child);
      LibraryVolumeTree->expand(child);
    }
    parent = child;
  }
  if (found.isValid()) {
    LibraryVolumeTree->setCurrentIndex(found);
    LibraryVolumeTree->scrollTo(found);
    Model->Load(found);
  }
  guard_ = false;
  previous_ = found;
  // FillLibraries switched the commands off, and the guard kept HandleNode from setting them, so
  // they are set here for the node now chosen.
  UpdateNodeActions(FirstSelectedNode());
}

void TDBELibraryVolumeFrame::RefreshChosenNode() {
  RefreshTree();
  // The tree chose its node again without reading it; the list was emptied with it.
  if (TDBETreeNode* node = FirstSelectedNode()) {
    // This may be an ancestor, if the node chosen before is gone; the list and header then speak
    // of that one.
    HandleNode(node);
  } else if (Explorer_) {
    // The node is gone (removed or renamed elsewhere): nothing is chosen, nothing counted.
    Explorer_->ClearSummary();
    Explorer_->UpdateHeaderCaption();
  }
}
