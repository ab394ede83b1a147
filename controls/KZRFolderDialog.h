#pragma once
// A component that lets the user choose a folder in a folder browser of its own, with
// either a "New folder" button or a file-type filter combo, and optionally a check box
// for descending into sub-folders. Captions follow the user's language.

#include <QDialog>
#include <QFont>
#include <QObject>
#include <QPersistentModelIndex>
#include <QPointer>
#include <QStringList>

class QCheckBox;
class QComboBox;
class QFileSystemModel;
class QLabel;
class QModelIndex;
class QPushButton;
class QTreeView;

class TKZRFolderDialog : public QObject {
  Q_OBJECT
 public:
  enum TExtendedControlType { ectNewFolder, ectFilterCombo };
  // Browser options; a TBrowseInfoFlagSet is an or-ed combination. Only OnlyFileSystem
  // and ShowPath change what this browser does: it shows nothing but folders anyway.
  enum TBrowseInfoFlags : unsigned {
    OnlyComputers = 1u << 0,
    OnlyPrinters = 1u << 1,
    OnlyDomains = 1u << 2,
    OnlyAncestors = 1u << 3,
    OnlyFileSystem = 1u << 4,
    ShowPath = 1u << 5,
  };
  using TBrowseInfoFlagSet = unsigned;
  enum TSHFolders {
    foDesktop, foDesktopExpanded, foPrograms, foControlPanel, foPrinters, foPersonal, foFavorites,
    foStartup, foRecent, foSendto, foRecycleBin, foStartMenu, foDesktopFolder, foMyComputer, foNetwork,
    foNetworkNeighborhood, foFonts, foTemplates,
  };

  explicit TKZRFolderDialog(QObject* AOwner = nullptr);
  ~TKZRFolderDialog() override;

  // Runs the browser. True when a folder was chosen (Folder then holds it, empty for a
  // choice outside the file system); false when cancelled. Throws std::runtime_error when
  // a new folder the user asked for cannot be created.
  bool Execute();

  QString Folder() const { return folder_; }
  void SetFolder(const QString& value) { folder_ = value; }
  TBrowseInfoFlagSet Flags() const { return flags_; }
  void SetFlags(TBrowseInfoFlagSet value) { flags_ = value; }
  TSHFolders RootFolder() const { return rootFolder_; }
  void SetRootFolder(TSHFolders value) { rootFolder_ = value; }
  bool NewFolderVisible() const { return newFolderVisible_; }
  void SetNewFolderVisible(bool value);
  bool NewFolderEnabled() const { return newFolderEnabled_; }
  void SetNewFolderEnabled(bool value);
  TExtendedControlType ExtendedControlType() const { return extendedControlType_; }
  void SetExtendedControlType(TExtendedControlType value) { extendedControlType_ = value; }
  bool RecurseVisible() const { return recurseVisible_; }
  void SetRecurseVisible(bool value) { recurseVisible_ = value; }
  bool Recurse() const { return recurse_; }
  void SetRecurse(bool value) { recurse_ = value; }
  int FilterIndex() const { return filterIndex_; }
  void SetFilterIndex(int value) { filterIndex_ = value; }
  // The wildcard list of FiltersExt at FilterIndex, or empty when there is none.
  QString Filter() const;
  QStringList Filters() const { return filters_; }
  void SetFilters(const QStringList& value);
  QStringList FiltersExt() const { return filtersExt_; }
  void SetFiltersExt(const QStringList& value);
  QStringList LabelCaptions() const { return labelCaptions_; }
  void SetLabelCaptions(const QStringList& value);
  QStringList NewFolderCaptions() const { return newFolderCaptions_; }
  void SetNewFolderCaptions(const QStringList& value);
  static QString Version() { return QStringLiteral("3.00.00.00"); }

  // The window that owns the browser; when unset, the owner component's window or the
  // application's active window.
  void SetOwnerWindow(QWidget* window) { ownerWindow_ = window; }

  // The language whose captions are shown: four upper-case hexadecimal digits of a
  // language identifier (primary language in the low ten bits, region above them).
  QString LanguageKey() const { return languageKey_; }
  void SetLanguageKey(const QString& key);
  static QString SystemLanguageKey();
  QString NewFolderCaption() const { return newFolderCaption_; }
  QString LabelCaption() const { return labelCaption_; }

  static QStringList DefaultNewFolderCaptions();
  static QStringList DefaultLabelCaptions();
  // From "key=text" entries: the entry for `key`, else "Default", else the first entry.
  static QString ChooseCaption(const QStringList& captions, const QString& key);
  // Shortens a path for the status line to at most `maxLength` characters by replacing
  // leading folders with "...".
  static QString ShortenPath(const QString& path, int maxLength = 50);
  // The path of a new folder `name` inside `working`, with exactly one separator between.
  static QString NewFolderPath(const QString& working, const QString& name);
  // The prompt of the box that asks for a new folder's name.
  static QString NewFolderPrompt();
  // Where the browser's tree starts; empty for the whole file system.
  static QString RootPath(TSHFolders folder);

  // During a run: the browser window, or nullptr.
  QDialog* Browser() const { return browser_; }

 signals:
  void OnInitialized(TKZRFolderDialog* sender, QDialog* dialog);
  void OnSelectionChanged(TKZRFolderDialog* sender, QDialog* dialog, const QString& folder);

 private slots:
  void NewFolderButtonClick();
  void RecurseCheckBoxClick(bool checked);
  void FilterComboBoxChange(int index);

 private:
  bool RunBrowser(QWidget* owner);
  void BrowserInitialized();
  void SelectionChanged(const QModelIndex& index);
  void ScrollToPreselected();
  void FolderLoaded(const QString& path);
  void UpdateCaptions();
  void UpdateNewFolderButton();
  QWidget* OwnerWindow() const;

  QString folder_;
  QString workingFolder_;
  QString storedSelection_;
  TBrowseInfoFlagSet flags_ = ShowPath;
  TSHFolders rootFolder_ = foDesktopExpanded;
  bool newFolderVisible_ = true;
  bool newFolderEnabled_ = true;
  TExtendedControlType extendedControlType_ = ectNewFolder;
  bool recurseVisible_ = false;
  bool recurse_ = true;
  int filterIndex_ = 0;
  QStringList filters_;
  QStringList filtersExt_;
  QStringList labelCaptions_;
  QStringList newFolderCaptions_;
  QString languageKey_;
  QString newFolderCaption_;
  QString labelCaption_;
  QPointer<QWidget> ownerWindow_;
  QFont ownerFont_;

  // Valid during one browser window only.
  QPointer<QDialog> browser_;
  QFileSystemModel* model_ = nullptr;
  QTreeView* tree_ = nullptr;
  QLabel* statusLabel_ = nullptr;
  QPushButton* okButton_ = nullptr;
  QPushButton* newFolderButton_ = nullptr;
  QComboBox* filterCombo_ = nullptr;
  QCheckBox* recurseCheckBox_ = nullptr;
  QPersistentModelIndex preselected_;  // the start folder, kept in view while it loads
  QString preselectedPath_;
  bool initialized_ = false;
  bool pathValid_ = true;
  bool reopen_ = false;
  bool createFailed_ = false;
};
