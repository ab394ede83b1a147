#pragma once
// The "Mix Tag Assistant": edits the sub-tracks of one audio file that holds several songs
// and saves them as the file's mix tag. A welcome page, then one page per sub-track; the
// lengths are typed, taken from the mini player's position ("Set Time Marker") or
// imported from a cue sheet.
//
// How the main window drives it:
//   auto Tool = TToolBaseForm::CreateTool<TMixTaggerToolBaseForm>(Owner, Standard, Library);
//   Tool->SetMainForm(MainForm);      // capitalizer, tag version, cache, mini player
//   Tool->LoadFile(FileName);
//   if (Tool->exec() == QDialog::Accepted) ...refresh the file's row...

#include <QSet>
#include <functional>
#include <vector>

#include "core/ToolBaseFormUnit.h"
#include "core/VantorInterfaceUnit.h"
#include "templates/MixTagFormat.h"

class QAction;
class QCheckBox;
class QLabel;
class QPushButton;
class QStackedWidget;
class TATEMiniPlayer;
class TMixTaggerFrame;
class TRegVantor;

class TMixTaggerToolBaseForm : public TToolBaseForm, public IMiniPlayerHost {
  Q_OBJECT
 public:
  explicit TMixTaggerToolBaseForm(QWidget* AOwner = nullptr);
  ~TMixTaggerToolBaseForm() override;

  void InitializeTool() override;
  // The main window the tool works for; may be null (no capitalizer, no mini player).
  void SetMainForm(IMainForm* MainForm);
  void LoadFile(const QString& FileName);

  // The mix tag of all sub-tracks.
  QString WriteMixTag() const;
  // Appends the sub-tracks of the file's stored mix tag and shows the first.
  void ReadMixTag();

  QString GetPlayFileName() override { return FileName; }
  int GetPlayLength() override { return PlayLength; }

  const std::vector<TMixTrack>& GetTracks() const { return Tracks; }
  int GetCurrentIndex() const { return CurrentIndex; }

  // Where "Set Time Marker" reads the playing position (seconds); the mini player's when unset.
  std::function<int()> PlayerPosition;

  QWidget* MixTagEditorWelcomeFrame1;
  QCheckBox* HideStartDialogCheckBox;
  TMixTaggerFrame* MixTaggerFrame1;
  QStackedWidget* Pages;
  QLabel* StepLabel;
  QToolBar* ControlsToolBar;
  QAction* actUseCapitalizer;
  QAction* actAddTrack;
  QAction* actDeleteTrack;
  QAction* actImportCUE;
  QAction* actDeleteAll;
  QAction* actRevert;
  QAction* actMiniPlayer = nullptr;
  QAction* actSetTimeMarker;
  QAction* actPlay = nullptr;
  QAction* actPause = nullptr;
  QAction* actStop = nullptr;
  QPushButton* SaveButton;
  QPushButton* BackButton;
  QPushButton* NextButton;
  QPushButton* CancelButton;

  void NextClick();
  void BackClick();
  void SaveClick();
  void actAddTrackExecute();
  void actDeleteTrackExecute();
  void actDeleteAllExecute();
  void actRevertExecute();
  void actImportCUEExecute();
  void actSetTimeMarkerExecute();
  void actUseCapitalizerExecute();

  // The closing question of the sub-track page.
  static QString ExitWizardText();
  // Shown when the stored mix tag is no readable document, and asked before Save replaces it.
  static QString UnreadableMixTagText();
  static QString ReplaceUnreadableMixTagText();
  // Shown when a cue sheet gives no start time.
  static QString NoCueStartTimesText();

 protected:
  void reject() override;
  void showEvent(QShowEvent* Event) override;

 private:
  void ShowPage(int Page);
  void ShowTrack();
  void StoreCurrentTrack();
  void UpdateStepLabel();
  void UpdateButtons();
  void MoveTo(int Index);
  QString EmptyBPM() const;
  TRegVantor& Settings();

  IMainForm* MainForm_ = nullptr;
  TATEMiniPlayer* Mini_ = nullptr;
  std::vector<TMixTrack> Tracks;
  int CurrentIndex = -1;
  QString FileName;
  QString DisplayName;
  int PlayLength = 0;
  bool StoredTag_ = false;        // the file had a mix tag when it was read
  bool StoredTagUnreadable_ = false;
  // The files whose tag of more frames than a load reads the user was told about.
  QSet<QString> PastBoundTold_;
  bool Shown_ = false;
  std::unique_ptr<TRegVantor> LocalSettings_;  // when the standard module has none
};
