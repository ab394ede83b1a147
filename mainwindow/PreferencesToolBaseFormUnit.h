#pragma once
// "General Settings": the program's options dialog. Almost every control edits one value
// of the settings store; the tag-kind colours are read and written in the file lists'
// colour key; the folder shortcuts are changed in the standard database at once, whatever
// button closes the dialog. OK writes everything back, Cancel writes nothing.

#include <QColor>
#include <QList>
#include <functional>
#include <memory>
#include <optional>

#include "core/ToolBaseFormUnit.h"
#include "mainwindow/PreferenceBindings.h"
#include "platform/registry.h"

class QAction;
class QButtonGroup;
class QCheckBox;
class QComboBox;
class QFrame;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QSlider;
class QTabWidget;
class QTreeWidget;
class QTreeWidgetItem;
class TKZRFlatSpinEdit;
class TKZRHTMLColorEdit;
class TKZRSpeedButton;
class TPellamPreferencesForm;
class TRegVantor;

class TPreferencesToolBaseForm : public TToolBaseForm {
  Q_OBJECT
 public:
  explicit TPreferencesToolBaseForm(QWidget* AOwner = nullptr);
  ~TPreferencesToolBaseForm() override;

  // The one dialog while it exists, else nullptr.
  static TPreferencesToolBaseForm* Instance();

  // Fills every control from the settings; called once before the dialog is shown.
  void LoadSettings();

  // The colour chooser behind the colour panels (the system's colour dialog unless a
  // caller sets another); nothing when the user cancels.
  std::function<std::optional<QColor>(const QColor& Initial)> ChooseColor;

  // The controls bound to a setting, in binding order.
  QList<QWidget*> BoundControls() const { return bindings_.Controls(); }

  QTabWidget* PageControl1;
  // General
  QLineEdit* PlaylistExportFormatEdit;
  QCheckBox* SaveInCompatibleModeCheckBox;
  QCheckBox* TrueID323CheckBox;
  QCheckBox* ROOverrideCheckBox;
  QCheckBox* AutoTotalTrackCheckBox;
  // Paths
  QLineEdit* TempPathLabeledEdit;
  QLineEdit* RecyclePathLabeledEdit;
  QLineEdit* DTEPathLabeledEdit;
  QLineEdit* RENWPathLabeledEdit;
  QLineEdit* DBQPathLabeledEdit;
  QLineEdit* DLPicturedLabeledEdit;
  QLineEdit* FN2TLabeledEdit;
  // Visual
  QList<QFrame*> ColorPanels;             // PNL_..., in the dialog's order
  QList<TKZRHTMLColorEdit*> ColorEdits;   // ced_..., in the same order
  QRadioButton* TaskbarRadioButton;
  QRadioButton* SystemTrayRadioButton;
  QRadioButton* TaskbarAndSystemTrayRadioButton;
  QButtonGroup* SystrayGroup;
  QCheckBox* DisplayItalicCheckBox;
  QCheckBox* DisplayUnderlinedCheckBox;
  QComboBox* Picture1ComboBox;
  QComboBox* Picture2ComboBox;
  // Views
  QComboBox* MP3EActionComboBox;
  QCheckBox* RecurseDirsCheckBox;
  QCheckBox* MP3EGridCheckBox;
  QComboBox* DBEActionComboBox;
  QCheckBox* DBRatingCheckBox;
  QCheckBox* DeleteDBEOnSyncCheckBox;
  QCheckBox* ReadAliasInfoCheckBox;
  QCheckBox* DBEGridCheckBox;
  QCheckBox* CompressDBCheckBox;
  QComboBox* ActiveFieldComboBox;
  QCheckBox* AlbumViewCacheCheckBox;
  QCheckBox* AlbumViewSummaryCheckBox;
  QComboBox* PLMActionComboBox;
  QCheckBox* PLMReadtagsCheckBox;
  QCheckBox* PLMGridCheckBox;
  QCheckBox* AlwaysSelectCheckBox;
  QCheckBox* AutoTasksCheckBox;
  QCheckBox* ShowTreeLinesCheckBox;
  // Tools
  QComboBox* DTEPicFmt1ComboBox;
  QComboBox* DTEPicFmt2ComboBox;
  QComboBox* DTEPicFmt3ComboBox;
  // Folder Shortcuts
  QTreeWidget* ShortcutsListView;
  QAction* actAddSC;
  QAction* actEditSC;
  QAction* actDelSC;
  // Oquin: the renderer's settings form, saved with the dialog's OK.
  QWidget* OquinTabSheet;
  TPellamPreferencesForm* OquinPreferencesForm;
  // Advanced
  QSlider* TagPaddingTrackBar;
  QLabel* lblTagPadding;
  QComboBox* AudioCDComboBoxEx;
  QCheckBox* ProxyActiveCheckBox;
  QLineEdit* ProxyEdit;
  TKZRFlatSpinEdit* ProxyPortSpinEdit;
  QLineEdit* ProxyUserNameEdit;
  QLineEdit* ProxyPasswordEdit;
  QRadioButton* PLM_CacheInBackgroundRadioButton;
  QRadioButton* PLM_CacheWhenPlayedRadioButton;
  QRadioButton* PLM_AlwaysCacheRadioButton;
  QButtonGroup* CacheModeGroup;
  // Internet
  QLineEdit* CoverSiteEdit;
  QLineEdit* LyricsSiteEdit;
  QLineEdit* LyricsAdHostEdit;
  QLineEdit* BiographySearchSiteEdit;
  QLineEdit* BiographySiteEdit;
  QLineEdit* CDDBServerEdit;
  QLineEdit* CDDBSubmitEdit;  // where discs are submitted
  QLineEdit* CDDBEmailEdit;   // where the server answers a submission
  QLineEdit* CoverDBLabeledEdit;

  QPushButton* OKButton;
  QPushButton* Button2;

 public slots:
  // OK: refused with a message while a folder setting or the cover database cannot be
  // used; otherwise the
  // settings are written and the dialog closes.
  void accept() override;
  void ChangeColorClick(QFrame* Panel);
  void SaveInCompatibleModeCheckBoxClick();
  void ProxyActiveCheckBoxClick();
  void TagPaddingTrackBarChange();
  void actAddSCExecute();
  void actEditSCExecute();
  void actDelSCExecute();
  void ShortcutsListViewSelectItem();

 protected:
  bool eventFilter(QObject* Watched, QEvent* Event) override;

 private:
  TRegVantor& Store() const;
  QWidget* BuildGeneralPage();
  QWidget* BuildPathsPage();
  QWidget* BuildVisualPage();
  QWidget* BuildViewsPage();
  QWidget* BuildToolsPage();
  QWidget* BuildShortcutsPage();
  QWidget* BuildAdvancedPage();
  QWidget* BuildInternetPage();
  QLineEdit* AddFolderRow(QGroupBox* Box, const QString& EditName, const QString& Caption,
                          const QString& ButtonName);
  void BindSettings();
  void LoadColors();
  void SaveColors();
  void LoadShortcuts();
  bool FoldersUsable();
  bool CoverDatabaseUsable();
  void FormCloseOK();

  // Opening the dialog fills in the settings its pages do not find yet (its building and
  // LoadSettings): held back from the constructor on and written once when LoadSettings
  // ends -- or before the window's events run again, if it is not called first.
  std::unique_ptr<platform::RegistryBatch> openingWrites_;
  void EndOpeningWrites();

  TPreferenceBindings bindings_;
  // Each folder edit with the caption that names it in a refusal.
  QList<QPair<QLineEdit*, QString>> folderEdits_;
};
