#pragma once
// The filename-to-tag panel of the dynamic tag editor ("FilenameToTagRmPanel"): it reads
// the current file's name through the filename-to-tag engine and writes what a template
// captures into the fields of the tag page. The template is chosen by the engine
// (automatic reading) or typed into TemplateCombo (manual reading, helped by the "Quick
// Help" palette). A red or green mark tells whether the last template matched.
//
// How the wizard embeds and drives it:
//   - Create it with the wizard as parent, the main window (engine host, capitalizer, word
//     preferences) and the wizard's side of IDTE_FilenameToTagHost; place it at the top
//     above the tag page, visible on the file pages only.
//   - InitializeWizard: LoadSettings(reg) (also runs the reading-mode handler and
//     UpdateFilenameToTagControls); on the first file page after the field list,
//     SetExpanded(ShowFilenamePanel()).
//   - A template typed into TemplateCombo (by hand or through the palette) is applied when
//     the user commits it: Return in the box (which never reaches the wizard's buttons), a
//     choice from its list, or leaving the box for another control of the wizard. Partial
//     templates are never applied while they are typed.
//   - For every file page shown: NewFile(file name) after the page is loaded, then
//     ApplyFilenameToTag() at the end of the load (also when the page is reloaded because
//     the host was asked to ReloadPage).
//   - The wizard's menu takes FilenameToTagMenu() as its "Filename To Tag" submenu, its
//     tool bar actFileNameToTag and its settings menu actConfigureCapitalizer.
//   - When the wizard closes: SaveSettings(reg); the destructor stores the combo's items
//     as the engine's user templates and writes the engine's settings file.

#include <QPointer>
#include <QWidget>
#include <memory>

class IMainForm;
class QAction;
class QComboBox;
class QLabel;
class QLineEdit;
class QMenu;
class QToolButton;
class TFilenameToTag;
class TFilenameToTagHelpForm;
class TKZRSpeedButton;
class TRegVantor;

// What the panel needs of the wizard and its tag page. Field ids are those of the page
// ("TART", "TRCK", ...). A method for a field the page does not have does nothing.
class IDTE_FilenameToTagHost {
 public:
  virtual ~IDTE_FilenameToTagHost() = default;
  // The file of the page shown, with its folder; empty before the first file page.
  virtual QString CurrentFileName() const = 0;
  // The wizard's "&Use Capitalizer" option.
  virtual bool UseCapitalizer() const = 0;

  // Text fields (kind 0: TART, TFEA, TALB, TITL, TSUB, TREM, TCOMM).
  virtual bool HasTextField(const QString& Id) const = 0;
  virtual QString TextFieldText(const QString& Id) const = 0;
  // As an edit: the field shows Text and counts as changed.
  virtual void EditTextField(const QString& Id, const QString& Text) = 0;
  // As a load: a locked field keeps its text; any other takes Text and counts as changed
  // from the file's value, so the page's save writes it.
  virtual void LoadTextField(const QString& Id, const QString& Text) = 0;

  // Number/total fields (TRCK, TCD): `Part` 0 is the number, 1 the total; a locked one
  // keeps its value.
  virtual void LoadNumberField(const QString& Id, int Part, int Value) = 0;
  // Year fields (TRELY, TRECY); SaveFlag: the field's save toggle goes down with it.
  virtual int YearFieldValue(const QString& Id) const = 0;
  virtual void LoadYearField(const QString& Id, int Value, bool SaveFlag) = 0;
  // The BPM field's masked text (TBPM).
  virtual void LoadBPMText(const QString& Id, const QString& Text) = 0;
  // The save toggle of a number, year or BPM field goes down (the field will be written).
  virtual void SetFieldSaved(const QString& Id) = 0;

  // Loads the page again from its file ("Automatically Revert File Before Processing");
  // the wizard's load ends with ApplyFilenameToTag as always.
  virtual void ReloadPage() = 0;
};

class TDTE_AdjustTemplateFrame : public QWidget {
  Q_OBJECT
 public:
  static constexpr int ExpandedHeight = 62;

  TDTE_AdjustTemplateFrame(QWidget* Parent, IMainForm* MainForm, IDTE_FilenameToTagHost* Host);
  ~TDTE_AdjustTemplateFrame() override;

  // Settings under Wizards\FN2T: the five options and "Visible".
  void LoadSettings(TRegVantor& Reg);
  void SaveSettings(TRegVantor& Reg);
  // "Visible" as read: whether the panel starts expanded on the first file page.
  bool ShowFilenamePanel() const { return showFilenamePanel_; }
  bool Expanded() const { return expanded_; }
  void SetExpanded(bool Value);

  // A new file page: the engine gets its name (steps before the page's final apply).
  void NewFile(const QString& FileName);
  void UpdateFilenameToTagControls();
  void ApplyFilenameToTag();
  // The "Filename To Tag" submenu of the wizard's settings menu.
  QMenu* FilenameToTagMenu() const { return filenameToTagMenu_; }

  TFilenameToTag* Engine() const { return engine_.get(); }
  TFilenameToTagHelpForm* HelpForm() const { return helpForm_; }

  // Controls (object names as the variables).
  QLabel* RedImage = nullptr;
  QLabel* GreenImage = nullptr;
  QComboBox* TemplateCombo = nullptr;
  QToolButton* SaveTemplateButton = nullptr;
  QLineEdit* StrippedFilenameEdit = nullptr;
  TKZRSpeedButton* UseFN2TButton = nullptr;
  TKZRSpeedButton* ManualFilenameReadingButton = nullptr;
  TKZRSpeedButton* VerboseModeButton = nullptr;
  TKZRSpeedButton* FullPathButton = nullptr;
  TKZRSpeedButton* OverwriteExistingButton = nullptr;
  TKZRSpeedButton* AutoRevertButton = nullptr;
  QToolButton* ResizeButton = nullptr;  // collapses and expands the panel

  // Actions (category "FilenameToTag") and the wizard's two commands of the panel.
  QAction* actAutomaticFilenameReading = nullptr;
  QAction* actManualFilenameReading = nullptr;
  QAction* actFullPathReading = nullptr;
  QAction* actVerboseMode = nullptr;
  QAction* actOverwriteExistingData = nullptr;
  QAction* actUseFilenameToTag = nullptr;
  QAction* actAutomaticTemplateSaving = nullptr;
  QAction* actAutoRevert = nullptr;
  QAction* actFileNameToTag = nullptr;
  QAction* actConfigureCapitalizer = nullptr;

 public slots:
  void actUseFilenameToTagExecute();
  void UseFN2TButtonClick();
  void actFileNameToTagExecute();
  void actAutomaticFilenameReadingExecute();
  void actManualFilenameReadingExecute();
  void ManualFilenameReadingButtonClick();
  void actFullPathReadingExecute();
  void actVerboseModeExecute();
  void actOverwriteExistingDataExecute();
  void actAutomaticTemplateSavingExecute();
  void actAutoRevertExecute();
  void TemplateComboComboChange();
  // The typed template is committed (Return, a choice from the list, leaving the box).
  void TemplateComboCommit();
  void SaveTemplateButtonClick();
  void actConfigureCapitalizerExecute();

 private:
  bool eventFilter(QObject* Watched, QEvent* Event) override;
  void BuildControls();
  void BuildActions();
  void ReRun();
  void ReadFileName();
  void ShowHelpBesideWizard();
  void CloseHelp();
  void SetMarks(bool Red, bool Green);
  void SetComboTextQuietly(const QString& Text);
  void AddComboItem(const QString& Text);
  void CreateEngine();
  void FollowButtons();
  void StoreUserTemplates();

  IMainForm* mainForm_;
  IDTE_FilenameToTagHost* host_;
  std::unique_ptr<TFilenameToTag> engine_;
  QPointer<TFilenameToTagHelpForm> helpForm_;
  QMenu* filenameToTagMenu_ = nullptr;
  QWidget* body_ = nullptr;
  QString fileName_;
  bool showFilenamePanel_ = false;
  bool expanded_ = true;
  bool templateEdited_ = false;  // the combo's text changed since the last apply
};
