/*
 * Lets the user pick a folder in a modal window that is built afresh for each run. Execute loops
 * over RunBrowser, which creates the widgets and keeps pointers to them in members only while the
 * window is up. SelectionChanged follows the tree and keeps the working folder, the status line
 * and the buttons in step. Creating a folder closes the window and sets `reopen_`, so that Execute
 * opens it again on the new folder. The captions come from "key=caption" lists, looked up by a
 * four-digit language key.
 */
#include "controls/KZRFolderDialog.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QDir>
#include <QFileInfo>
#include <QFileSystemModel>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLocale>
#include <QPushButton>
#include <QScreen>
#include <QStandardPaths>
#include <QTimer>
#include <QTreeView>
#include <QVBoxLayout>
#include <stdexcept>

#include "controls/ScreenFit.h"
#include "platform/dialogs.h"

namespace {

constexpr QChar kSep = QLatin1Char('/');

// Builds lines such as "0407=Neuer Ordner", the form that ChooseCaption takes apart. The captions
// go through fromUtf8 because some hold letters outside ASCII.
QStringList defaultCaptions(bool newFolder) {
  // Every key, in list order, with its captions.
  static const struct {
    const char* key;
    const char* newFolder;
    const char* label;
  } entries[] = {
      {"Default", "New folder", "Current folder:"},
      {"0009", "New folder", "Current folder:"},
      {"0406", "Ny mappe", "Valgt mappe:"},
      {"0407", "Neuer Ordner", "Ausgewählter Ordner:"},
      {"0409", "New folder", "Current folder:"},
      {"040C", "Nouveau Dossier", "Dossier Courant:"},
      {"0410", "Nuova Cartella", "Cartella selezionata:"},
      {"0413", "Nieuwe map", "Huidige map:"},
      {"0415", "Nowy folder", "Bieżący folder"},
      {"0416", "Nova Pasta", "Pasta Atual:"},
      {"0807", "Neuer Ordner", "Ausgewählter Ordner:"},
      {"0809", "New folder", "Current folder:"},
      {"080C", "Nouveau Dossier", "Dossier Courant:"},
      {"0810", "Nuova Cartella", "Cartella selezionata:"},
      {"0C07", "Neuer Ordner", "Ausgewählter Ordner:"},
      {"0C09", "New folder", "Current folder:"},
      {"0C0C", "Nouveau Dossier", "Dossier Courant:"},
      {"1007", "Neuer Ordner", "Ausgewählter Ordner:"},
      {"1009", "New folder", "Current folder:"},
      {"100C", "Nouveau Dossier", "Dossier Courant:"},
      {"1407", "Neuer Ordner", "Ausgewählter Ordner:"},
      {"1409", "New folder", "Current folder:"},
      {"140C", "Nouveau Dossier", "Dossier Courant:"},
      {"1809", "New folder", "Current folder:"},
      {"180C", "Nouveau Dossier", "Dossier Courant:"},
      {"1C09", "New folder", "Current folder:"},
      {"2009", "New folder", "Current folder:"},
      {"2809", "New folder", "Current folder:"},
      {"2C09", "New folder", "Current folder:"},
  };
  QStringList list;
  for (const auto& e : entries)
    list << QString::fromLatin1(e.key) + QLatin1Char('=') + QString::fromUtf8(newFolder ? e.newFolder : e.label);
  return list;
}

// The language half of a key, its low ten bits; SystemLanguageKey puts the regional half above
// them, as in a Windows language identifier.
struct LanguageId {
  QLocale::Language language;
  unsigned primary;
};
constexpr LanguageId kPrimaryLanguages[] = {
    {QLocale::Czech, 0x05},   {QLocale::Danish, 0x06},    {QLocale::German, 0x07},  {QLocale::Greek, 0x08},
    {QLocale::English, 0x09}, {QLocale::Spanish, 0x0A},   {QLocale::Finnish, 0x0B}, {QLocale::French, 0x0C},
    {QLocale::Hungarian, 0x0E}, {QLocale::Italian, 0x10}, {QLocale::Japanese, 0x11}, {QLocale::Dutch, 0x13},
    {QLocale::NorwegianBokmal, 0x14}, {QLocale::Polish, 0x15}, {QLocale::Portuguese, 0x16},
    {QLocale::Russian, 0x19}, {QLocale::Swedish, 0x1D},   {QLocale::Turkish, 0x1F},
};

struct RegionId {
  QLocale::Language language;
  QLocale::Territory territory;
  unsigned sub;
};
// Only the regions that differ from the usual number 1 are listed; German with Austria gives 3,
// and so the key 0C07.
constexpr RegionId kRegions[] = {
    {QLocale::German, QLocale::Switzerland, 2},      {QLocale::German, QLocale::Austria, 3},
    {QLocale::German, QLocale::Luxembourg, 4},       {QLocale::German, QLocale::Liechtenstein, 5},
    {QLocale::English, QLocale::UnitedKingdom, 2},   {QLocale::English, QLocale::Australia, 3},
    {QLocale::English, QLocale::Canada, 4},          {QLocale::English, QLocale::NewZealand, 5},
    {QLocale::English, QLocale::Ireland, 6},         {QLocale::English, QLocale::SouthAfrica, 7},
    {QLocale::English, QLocale::Jamaica, 8},         {QLocale::English, QLocale::Belize, 10},
    {QLocale::English, QLocale::TrinidadAndTobago, 11}, {QLocale::French, QLocale::Belgium, 2},
    {QLocale::French, QLocale::Canada, 3},           {QLocale::French, QLocale::Switzerland, 4},
    {QLocale::French, QLocale::Luxembourg, 5},       {QLocale::French, QLocale::Monaco, 6},
    {QLocale::Italian, QLocale::Switzerland, 2},     {QLocale::Dutch, QLocale::Belgium, 2},
    {QLocale::Portuguese, QLocale::Portugal, 2},
};

}  // namespace

TKZRFolderDialog::TKZRFolderDialog(QObject* AOwner)
    : QObject(AOwner),
      labelCaptions_(DefaultLabelCaptions()),
      newFolderCaptions_(DefaultNewFolderCaptions()),
      languageKey_(SystemLanguageKey()) {
  auto* ownerWidget = qobject_cast<QWidget*>(AOwner);
  // An owner that is null or not a widget leaves the application's font.
  ownerFont_ = ownerWidget ? ownerWidget->font() : QApplication::font();
  // Needs the caption lists and the language key, which the initialisers above have already set.
  UpdateCaptions();
}

TKZRFolderDialog::~TKZRFolderDialog() = default;

QStringList TKZRFolderDialog::DefaultNewFolderCaptions() { return defaultCaptions(true); }
QStringList TKZRFolderDialog::DefaultLabelCaptions() { return defaultCaptions(false); }

// Puts the key together as (sub << 10) | primary in four upper-case hex digits: German in Germany
// is (1 << 10) | 7 = 0407. A language that is not in the table gives 0000, for which the built-in
// lists have no entry, so their Default line is used.
QString TKZRFolderDialog::SystemLanguageKey() {
  const QLocale locale = QLocale::system();
  unsigned primary = 0;
  for (const auto& l : kPrimaryLanguages)
    if (l.language == locale.language()) primary = l.primary;
  unsigned sub = primary ? 1 : 0;
  for (const auto& r : kRegions)
    if (r.language == locale.language() && r.territory == locale.territory()) sub = r.sub;
  // Portuguese keeps 1 for Brazil alone, giving 0416; every other territory gets 2, giving 0816.
  if (locale.language() == QLocale::Portuguese && sub == 1 && locale.territory() != QLocale::Brazil) sub = 2;
  return QStringLiteral("%1").arg((sub << 10) | primary, 4, 16, QLatin1Char('0')).toUpper();
}

void TKZRFolderDialog::SetLanguageKey(const QString& key) {
  languageKey_ = key.toUpper();
  UpdateCaptions();
}

// Tries the wanted key, then "Default", then falls back on the first entry whatever its key. From
// a list holding only "0407=Ordner", the key 0409 still yields "Ordner". An empty list yields an
// empty caption.
QString TKZRFolderDialog::ChooseCaption(const QStringList& captions, const QString& key) {
  if (captions.isEmpty()) return {};
  auto valueOf = [&](const QString& wanted, QString* value) {
    for (const QString& entry : captions) {
      const int eq = entry.indexOf(QLatin1Char('='));
      // An entry without an equals sign counts as a key with an empty caption.
      const QString k = eq < 0 ? entry : entry.left(eq);
      if (k.compare(wanted, Qt::CaseInsensitive) == 0) {
        *value = eq < 0 ? QString() : entry.mid(eq + 1);
        return true;
      }
    }
    return false;
  };
  QString value;
  if (valueOf(key, &value)) return value;
  if (valueOf(QStringLiteral("Default"), &value)) return value;
  const QString& first = captions.first();
  const int eq = first.indexOf(QLatin1Char('='));
  return eq < 0 ? QString() : first.mid(eq + 1);
}

void TKZRFolderDialog::UpdateCaptions() {
  labelCaption_ = ChooseCaption(labelCaptions_, languageKey_);
  newFolderCaption_ = ChooseCaption(newFolderCaptions_, languageKey_);
  // The button exists only while a window without the filter list is open. The label caption has
  // no such update: RunBrowser reads it when it builds the next window.
  if (newFolderButton_) newFolderButton_->setText(newFolderCaption_);
}

void TKZRFolderDialog::SetLabelCaptions(const QStringList& value) {
  if (value.join(QLatin1Char('\n')) == labelCaptions_.join(QLatin1Char('\n'))) return;
  labelCaptions_ = value;
  UpdateCaptions();
}

void TKZRFolderDialog::SetNewFolderCaptions(const QStringList& value) {
  if (value.join(QLatin1Char('\n')) == newFolderCaptions_.join(QLatin1Char('\n'))) return;
  newFolderCaptions_ = value;
  UpdateCaptions();
}

void TKZRFolderDialog::SetFilters(const QStringList& value) {
  if (value != filters_) filters_ = value;
}

void TKZRFolderDialog::SetFiltersExt(const QStringList& value) {
  if (value != filtersExt_) filtersExt_ = value;
}

QString TKZRFolderDialog::Filter() const {
  // `filterIndex_` is the position in the visible list `filters_`, so both lists must run in the
  // same order. An index outside `filtersExt_` gives an empty filter.
  return filterIndex_ >= 0 && filterIndex_ < filtersExt_.size() ? filtersExt_[filterIndex_] : QString();
}

void TKZRFolderDialog::SetNewFolderVisible(bool value) {
  if (value == newFolderVisible_) return;
  newFolderVisible_ = value;
  if (newFolderButton_) newFolderButton_->setVisible(value);
}

void TKZRFolderDialog::SetNewFolderEnabled(bool value) {
  newFolderEnabled_ = value;
  UpdateNewFolderButton();
}

void TKZRFolderDialog::UpdateNewFolderButton() {
  // Both conditions count: the owner's wish, and a selected folder in which the new one can be
  // made.
  if (newFolderButton_) newFolderButton_->setEnabled(newFolderEnabled_ && pathValid_);
}

// Replaces the middle of a long path by dots. With a limit of 20, "/home/user/Music/Albums/Jazz"
// gets the prefix "/..." and loses leading parts until "Albums/Jazz" is left, which gives
// "/.../Albums/Jazz", 16 characters long.
QString TKZRFolderDialog::ShortenPath(const QString& path, int maxLength) {
  QString s = path;
  // A path that fits is returned whole, since left() does not go past the end. A limit of 5 or
  // less has no room for the dots, so the path is simply cut.
  if (s.size() <= maxLength || maxLength <= 5 || !s.contains(kSep)) return s.left(maxLength);
  if (s.mid(2).count(kSep) <= 1) return s.left(maxLength);
  QString prefix;
  if (s.startsWith(QLatin1String("//"))) {  // a network share
    prefix = QStringLiteral("//");
    s = s.mid(2);
  }
  // For a share such as "//server/music/live" the server name stays visible: the prefix becomes
  // "//server/...".
  prefix += s.left(s.indexOf(kSep) + 1) + QStringLiteral("...");
  // The body runs at least once, because the part before the first separator is already in the
  // prefix. The test uses >= since the separator added afterwards takes one more character.
  do {
    s = s.mid(s.indexOf(kSep) + 1);
  } while (prefix.size() + s.size() >= maxLength && s.contains(kSep));
  const QString joined = prefix + kSep + s;
  // Reached when the last name alone is too long: with a limit of 20, the first 17 characters are
  // kept and three dots follow.
  if (prefix.size() + s.size() >= maxLength) return joined.left(maxLength - 3) + QStringLiteral("...");
  return joined;
}

QString TKZRFolderDialog::NewFolderPath(const QString& working, const QString& name) {
  // Avoids a doubled separator: "/" and "New" give "/New", while "/home" and "New" give
  // "/home/New".
  if (name.startsWith(kSep) || working.endsWith(kSep)) return working + name;
  return working + kSep + name;
}

// An empty result stands for the whole file system. RunBrowser then loads from "/" without setting
// a root index, and BrowserInitialized takes the home folder to be inside the tree.
QString TKZRFolderDialog::RootPath(TSHFolders folder) {
  auto location = [](QStandardPaths::StandardLocation l) { return QStandardPaths::writableLocation(l); };
  switch (folder) {
    case foDesktop:
    case foDesktopFolder:
      return location(QStandardPaths::DesktopLocation);
    case foPrograms:
    case foStartup:
    case foStartMenu:
      return location(QStandardPaths::ApplicationsLocation);
    case foPersonal:
      return location(QStandardPaths::DocumentsLocation);
    case foFonts:
      return location(QStandardPaths::FontsLocation);
    case foFavorites:
    case foRecent:
    case foSendto:
    case foTemplates:
      return location(QStandardPaths::HomeLocation);
    case foMyComputer:
      return QStringLiteral("/");
    default:  // the whole file system, also for places it does not have
      return {};
  }
}

// The window set explicitly comes first, then the window of a parent widget, then the active
// window. The result may be null, which RunBrowser allows for.
QWidget* TKZRFolderDialog::OwnerWindow() const {
  if (ownerWindow_) return ownerWindow_;
  if (auto* w = qobject_cast<QWidget*>(parent())) return w->window();
  return QApplication::activeWindow();
}

bool TKZRFolderDialog::Execute() {
  workingFolder_ = folder_;
  QWidget* owner = OwnerWindow();
  // Forgets the selection of an earlier call; it is meant to last only from one round of the loop
  // to the next.
  storedSelection_.clear();
  bool chosen = false;
  do {
    initialized_ = false;
    reopen_ = false;
    createFailed_ = false;
    // BrowserInitialized starts from `folder_`, so after a folder has been created the next round
    // opens on it.
    folder_ = workingFolder_;
    chosen = RunBrowser(owner);
    // Thrown only after RunBrowser has returned, so the window is gone, its pointers are cleared,
    // and the exception does not pass through the window's event loop.
    if (createFailed_) throw std::runtime_error("The new folder could not be created.");
  } while (reopen_);
  if (chosen) {
    folder_ = workingFolder_;
    return true;
  }
  folder_ = workingFolder_;
  return false;
}

bool TKZRFolderDialog::RunBrowser(QWidget* owner) {
  QDialog browser(owner);
  browser_ = &browser;
  browser.setObjectName(QStringLiteral("FolderBrowser"));
  browser.setWindowTitle(labelCaption_);
  auto* layout = new QVBoxLayout(&browser);

  auto* topRow = new QHBoxLayout();
  layout->addLayout(topRow);
  auto* title = new QLabel(labelCaption_, &browser);
  title->setObjectName(QStringLiteral("TitleLabel"));
  topRow->addWidget(title, 1);

  // Model and tree live on the stack and are destroyed in reverse order: the tree goes before the
  // model it shows, and both before the dialog. The tree thereby leaves the dialog's children in
  // time and is not deleted a second time. Keep the order of these declarations.
  QFileSystemModel model;
  model_ = &model;
  model.setFilter(QDir::AllDirs | QDir::NoDotAndDotDot | QDir::Drives);
  const QString root = RootPath(rootFolder_);
  model.setRootPath(root.isEmpty() ? QStringLiteral("/") : root);
  QTreeView tree;
  tree_ = &tree;
  tree.setObjectName(QStringLiteral("FolderTree"));
  tree.setModel(&model);
  // Leaves only the name column.
  for (int c = 1; c < model.columnCount(); ++c) tree.hideColumn(c);
  tree.header()->hide();
  // Confines the user to the chosen root; without this the tree shows everything from the top.
  if (!root.isEmpty()) tree.setRootIndex(model.index(root));
  layout->addWidget(&tree, 1);
  // Must follow setModel, which gives the view a new selection model.
  connect(tree.selectionModel(), &QItemSelectionModel::currentChanged, this,
          [this](const QModelIndex& current) { SelectionChanged(current); });
  // Cleared before the model's signals are connected, because FolderLoaded compares against the
  // path, and an earlier run may have left one.
  preselected_ = QPersistentModelIndex();
  preselectedPath_.clear();
  connect(&model, &QFileSystemModel::directoryLoaded, this, &TKZRFolderDialog::FolderLoaded);
  connect(&model, &QFileSystemModel::layoutChanged, this, &TKZRFolderDialog::ScrollToPreselected);

  statusLabel_ = new QLabel(&browser);
  statusLabel_->setObjectName(QStringLiteral("StatusLabel"));
  // A folder name that looks like markup, such as "<b>", must show as it is.
  statusLabel_->setTextFormat(Qt::PlainText);
  statusLabel_->setVisible(flags_ & ShowPath);
  layout->addWidget(statusLabel_);

  auto* bottomRow = new QHBoxLayout();
  layout->addLayout(bottomRow);
  auto* extras = new QHBoxLayout();
  bottomRow->addLayout(extras);
  bottomRow->addStretch(1);
  okButton_ = new QPushButton(QStringLiteral("OK"), &browser);
  okButton_->setObjectName(QStringLiteral("OKButton"));
  okButton_->setDefault(true);
  auto* cancel = new QPushButton(QStringLiteral("Cancel"), &browser);
  cancel->setObjectName(QStringLiteral("CancelButton"));
  bottomRow->addWidget(okButton_);
  bottomRow->addWidget(cancel);
  connect(okButton_, &QPushButton::clicked, &browser, &QDialog::accept);
  connect(cancel, &QPushButton::clicked, &browser, &QDialog::reject);

  // The filter list takes the place of the new-folder button. Whichever is not built keeps a null
  // pointer, which is why the other methods test it first.
  if (extendedControlType_ == ectFilterCombo) {
    auto* filterLabel = new QLabel(QStringLiteral("Filter:"), &browser);
    filterLabel->setObjectName(QStringLiteral("FilterLabel"));
    filterLabel->setFont(ownerFont_);
    filterCombo_ = new QComboBox(&browser);
    filterCombo_->setObjectName(QStringLiteral("FilterComboBox"));
    filterCombo_->setFont(ownerFont_);
    // As wide as its longest entry, so a filter's wildcard list is never cut off (a fixed
    // minimum width would take the place of that in the layout and let the window cut it).
    filterCombo_->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    filterCombo_->view()->setMinimumWidth(220);
    filterCombo_->addItems(filters_);
    if (filterIndex_ >= 0 && filterIndex_ < filters_.size()) filterCombo_->setCurrentIndex(filterIndex_);
    filterLabel->setBuddy(filterCombo_);
    // A row of its own: a long entry does not push the OK and Cancel buttons away.
    auto* filterRow = new QHBoxLayout();
    layout->insertLayout(layout->indexOf(bottomRow), filterRow);
    filterRow->addWidget(filterLabel);
    filterRow->addWidget(filterCombo_);
    filterRow->addStretch(1);
    // Connected after filling: adding the first entry to an empty combo box selects it, and that
    // signal would overwrite the stored `filterIndex_` with 0.
    connect(filterCombo_, &QComboBox::currentIndexChanged, this, &TKZRFolderDialog::FilterComboBoxChange);
  } else {
    newFolderButton_ = new QPushButton(newFolderCaption_, &browser);
    newFolderButton_->setObjectName(QStringLiteral("NewFolderButton"));
    newFolderButton_->setFont(ownerFont_);
    newFolderButton_->setMinimumWidth(75);
    // In a dialog, push buttons are auto-default: with the focus on this one, Enter would press it
    // instead of OK.
    newFolderButton_->setAutoDefault(false);
    extras->addWidget(newFolderButton_);
    connect(newFolderButton_, &QPushButton::clicked, this, &TKZRFolderDialog::NewFolderButtonClick);
  }
  if (recurseVisible_) {
    recurseCheckBox_ = new QCheckBox(QStringLiteral("&Recurse Subdirectories"), &browser);
    recurseCheckBox_->setObjectName(QStringLiteral("RecurseCheckBox"));
    recurseCheckBox_->setFont(ownerFont_);
    recurseCheckBox_->setLayoutDirection(Qt::RightToLeft);  // text left of the box
    recurseCheckBox_->setChecked(recurse_);
    topRow->insertWidget(0, recurseCheckBox_);
    connect(recurseCheckBox_, &QCheckBox::toggled, this, &TKZRFolderDialog::RecurseCheckBoxClick);
  }

  browser.resize(360, 420);
  TScreenFit::Install(&browser);
  // Without an owner the window is centred on the primary screen.
  if (QScreen* screen = owner ? owner->screen() : QApplication::primaryScreen())
    browser.move(screen->availableGeometry().center() - browser.rect().center());

  // The rest of the set-up runs once the browser's own loop is running, so that a
  // handler of OnInitialized may already work the window.
  QTimer::singleShot(0, &browser, [this] { BrowserInitialized(); });
  const bool accepted = browser.exec() == QDialog::Accepted;

  // Only an accepted window takes the folder from the tree. After a rejection `workingFolder_` is
  // left alone, which carries the path of a newly created folder over to the next round in
  // Execute.
  if (accepted) {
    const QModelIndex current = tree.currentIndex();
    workingFolder_ = current.isValid() ? model.filePath(current) : QString();
  }
  // Cuts the signals before tree and model are destroyed at the end of this function, so that
  // nothing they emit on the way out reaches the slots.
  disconnect(tree.selectionModel(), nullptr, this, nullptr);
  disconnect(&model, nullptr, this, nullptr);
  preselected_ = QPersistentModelIndex();
  // The objects end with this call, so the members must not outlive them; the null values also
  // tell the other methods that no window is open.
  browser_ = nullptr;
  model_ = nullptr;
  tree_ = nullptr;
  statusLabel_ = nullptr;
  okButton_ = nullptr;
  newFolderButton_ = nullptr;
  filterCombo_ = nullptr;
  recurseCheckBox_ = nullptr;
  return accepted;
}

void TKZRFolderDialog::BrowserInitialized() {
  if (newFolderButton_) {
    UpdateNewFolderButton();
    newFolderButton_->setVisible(newFolderVisible_);
  }
  // Without a folder of its own the browser starts in the user's home folder, not at the
  // top of the file system, as long as the tree's root holds it.
  const QString root = RootPath(rootFolder_);
  const QString home = QDir::homePath();
  // The separator is added before comparing, so that "/home/user2" does not count as lying inside
  // "/home/user"; the root "/" already ends with one.
  const bool homeInTree = root.isEmpty() || home == root || home.startsWith(root.endsWith(kSep) ? root : root + kSep);
  // A given folder comes first. The home folder is used only when nothing was selected in an
  // earlier round and the tree can show it.
  const QString start = !folder_.isEmpty() ? folder_ : storedSelection_.isEmpty() && homeInTree ? home : QString();
  // A start folder that no longer exists falls through to the stored selection.
  if (!start.isEmpty() && QFileInfo(start).isDir()) {
    const QString path = QDir::cleanPath(start);
    const QModelIndex index = model_->index(path);
    // This runs SelectionChanged while `initialized_` is still false, so the preselection is not
    // recorded as a choice of the user.
    tree_->setCurrentIndex(index);
    // A persistent index keeps pointing at the same folder while background loading inserts and
    // sorts rows around it.
    preselected_ = index;
    preselectedPath_ = path;
    ScrollToPreselected();
  } else if (!storedSelection_.isEmpty()) {
    tree_->setCurrentIndex(model_->index(storedSelection_));
  } else {
    // Nothing is selected here, so no signal comes; the direct call gives the status line and the
    // buttons their first state.
    SelectionChanged(tree_->currentIndex());
  }
  // Set before the signal, so that a selection made by a handler is remembered.
  initialized_ = true;
  emit OnInitialized(this, browser_);
}

// Also runs from delayed calls that may arrive after the window has closed, which the test for a
// null `tree_` catches. Once the selection has moved, the preselection is dropped for good.
void TKZRFolderDialog::ScrollToPreselected() {
  // Only while the preselected folder is still the selection: once the user has moved on,
  // folders that finish loading leave the view where it is.
  if (!tree_ || !preselected_.isValid() || tree_->currentIndex() != QModelIndex(preselected_)) {
    preselected_ = QPersistentModelIndex();
    return;
  }
  tree_->scrollTo(preselected_, QAbstractItemView::PositionAtCenter);
}

// The separator again keeps to whole names: for "/home/user/Music", loading "/home" counts and
// loading "/homework" does not.
void TKZRFolderDialog::FolderLoaded(const QString& path) {
  // The folders are read in the background: every folder on the way to the preselected one
  // that fills in (and is sorted, right after) moves it down.
  if (preselectedPath_ == path || preselectedPath_.startsWith(path.endsWith(kSep) ? path : path + kSep))
    QTimer::singleShot(0, this, &TKZRFolderDialog::ScrollToPreselected);
}

QString TKZRFolderDialog::NewFolderPrompt() { return QStringLiteral("Name of the new folder:"); }

void TKZRFolderDialog::SelectionChanged(const QModelIndex& index) {
  if (!model_) return;
  const QString path = index.isValid() ? model_->filePath(index) : QString();
  // Selections made during set-up are left out, so BrowserInitialized can tell them from later
  // ones.
  if (initialized_) storedSelection_ = path;
  workingFolder_ = path;
  if (flags_ & ShowPath) {
    QString status = ShortenPath(path);
    if (status.isEmpty() && index.isValid()) {
      status = model_->fileName(index);
      workingFolder_ = status;
    }
    statusLabel_->setText(status);
  }
  pathValid_ = !workingFolder_.isEmpty();
  // Without the OnlyFileSystem flag, OK stays enabled even when no folder is selected.
  okButton_->setEnabled((flags_ & OnlyFileSystem) ? pathValid_ : true);
  // Has to come after `pathValid_` is set, since it reads it.
  UpdateNewFolderButton();
  // Emitted last, when path, label and buttons already agree.
  emit OnSelectionChanged(this, browser_, workingFolder_);
}

void TKZRFolderDialog::RecurseCheckBoxClick(bool checked) { recurse_ = checked; }

// Stored at once, as is the recurse setting, so both choices are kept even when the window is
// cancelled.
void TKZRFolderDialog::FilterComboBoxChange(int index) { filterIndex_ = index; }

void TKZRFolderDialog::NewFolderButtonClick() {
  QString name;
  // A cancelled prompt or an empty name changes nothing, and the window stays open.
  if (!platform::dialogs().InputQuery(newFolderCaption_, NewFolderPrompt(), name) || name.isEmpty()) return;
  reopen_ = true;
  const QString path = NewFolderPath(workingFolder_, name);
  // Creates missing folders in between as well: the name "a/b" makes both. The result is judged by
  // the check below, so a folder that already exists is simply taken.
  QDir().mkpath(path);
  if (!QFileInfo(path).isDir()) {
    // Ends the loop in Execute, which then reports the failure.
    reopen_ = false;
    createFailed_ = true;
  } else {
    workingFolder_ = QDir::cleanPath(path);
  }
  // Closed by rejecting, because accepting would make RunBrowser replace the new path with the
  // tree's current folder.
  if (browser_) browser_->reject();
}
