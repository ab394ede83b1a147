#pragma once
// TPlayerControls: the main window's player bar (PlayerDIBImageContainer): the player
// buttons, the position and volume sliders, the status and time labels, the player actions
// with their shortcuts and the cue-points pop-up. The player belongs to the standard data
// module; the bar only runs the module's commands and shows the player's state.
//
// How the main window wires it:
// - creates it with itself as parent (the actions are children of the bar, so they are found
//   by name from the window: actPlay, actPause, actStop, actNextTrack, actPreviousTrack,
//   actStepForward, actStepBackward, actVolumeUp, actVolumeDown, actVolume) and places it
//   in its control bar; the bar registers itself as the module's position hook;
// - implements IPlayerTimeDisplay by forwarding to SetPlayerTimeText (the module asks its
//   owner, the window, for that interface);
// - sets the time mode from "Player Time Mode" after creating it and stores
//   GetPlayerTimeMode() when closing; calls SetClosing(true) at the start of closing;
// - writes PlayerStatusLabel from SetPlayerStatus; calls BuildCUEPointsMenu from its own
//   BuildCUEPointsMenu, and UpdateMixerProgram after the preferences dialog;
// - supplies PlaylistReadsWhenPlayed / ReadPlayingPlaylistItemTags once the playlist view
//   exists (until then the playlist branches do nothing).

#include <QFrame>
#include <QPointer>

#include <functional>

#include "core/VantorInterfaceUnit.h"

class QAction;
class QLabel;
class QMenu;
class QSlider;
class QToolButton;
class TCUEPointsHandler;
class TStandardDatabaseDataModule;

class TPlayerControls : public QFrame, public IPlayerTimeDisplay {
  Q_OBJECT

 public:
  static constexpr int kStepSeconds = 5;
  static constexpr int kVolumeStep = 2;

  TPlayerControls(QWidget* Parent, IMainForm* MainForm, TStandardDatabaseDataModule* Module);
  ~TPlayerControls() override;

  QToolButton* PlayDIBButton;
  QToolButton* PauseDIBButton;
  QToolButton* StopDIBButton;
  QToolButton* PrevDIBButton;
  QToolButton* NextDIBButton;
  QToolButton* RewDIBButton;
  QToolButton* FFWDIBButton;
  QToolButton* SoundDIBButton;
  QToolButton* ContiniousDIBButton;
  QToolButton* CUEDIBButton;
  QSlider* PositionDIBSlider;
  QSlider* VolDIBSlider;
  QLabel* PlayerStatusLabel;
  QLabel* PlayerTimeLabel;
  QMenu* CUEPointsPopupMenu;

  QAction* actPlay;
  QAction* actPause;
  QAction* actStop;
  QAction* actNextTrack;
  QAction* actPreviousTrack;
  QAction* actStepForward;
  QAction* actStepBackward;
  QAction* actVolumeUp;
  QAction* actVolumeDown;
  QAction* actVolume;

  // The playlist view's part in Play, Next and Previous: whether its list reads tags only
  // when a file is played, and reading the playing item's tags. Unset: no playlist view.
  std::function<bool()> PlaylistReadsWhenPlayed;
  std::function<void()> ReadPlayingPlaylistItemTags;
  // Where seeks go: the module's SetPosition (tests watch it).
  std::function<void(qint32 Units)> SeekPlayer;

  // What PlayerTimeLabel shows: 0 remaining/total, 1 elapsed/total, 2 elapsed/remaining.
  // Any other value counts as 0.
  int GetPlayerTimeMode() const { return PlayerTimeMode; }
  void SetPlayerTimeMode(int Mode);
  void SetPlayerTimeText(const QString& Elapsed, const QString& Total, const QString& Remaining) override;

  // While the window closes the position tick moves nothing.
  void SetClosing(bool Value) { Closing = Value; }
  // The module's position hook: the slider follows the player unless a command runs, the
  // window closes or the user holds the slider.
  void PositionTick();
  // Seeks the player to a position in its own units and shows it on the slider.
  void SeekTo(qint32 Units);
  // A cue point's start in seconds: seeks to its share of the track's length.
  void CUEPointSeek(int Seconds);
  // Rebuilds CUEPointsPopupMenu from the playing file's mix tag (empty without one).
  void BuildCUEPointsMenu(TCUEPointsHandler& Handler);
  // Reads the mixer program setting; actVolume is enabled only with one.
  void UpdateMixerProgram();
  // The bar floats (size-all cursor, fixed 200 x 54) or is docked.
  void SetFloating(bool Floating);

 public slots:
  void actPlayExecute();
  void actPauseExecute();
  void actStopExecute();
  void actNextTrackExecute();
  void actPreviousTrackExecute();
  void actStepForwardExecute() { Step(kStepSeconds); }
  void actStepBackwardExecute() { Step(-kStepSeconds); }
  void actVolumeUpExecute();
  void actVolumeDownExecute();
  void actVolumeExecute();
  void NextDIBButtonClick();
  void PrevDIBButtonClick();
  void ContiniousDIBButtonClick();
  void CUEDIBButtonClick();
  void PlayerTimeLabelClick();
  void PositionDIBSliderChange(int Position);
  void VolDIBSliderChange(int Volume);

 protected:
  bool eventFilter(QObject* Watched, QEvent* Event) override;

 private:
  void Step(int Seconds);
  bool PlaylistViewCurrent() const;
  // The playlist view reads the playing item's tags when its list reads them only then.
  void ReadTagsWhenPlaylistReadsWhenPlayed();
  void ShowTimeText();
  // Sets the slider without seeking.
  void ShowSliderPosition(int Maximum, int Value);

  IMainForm* MainForm;
  QPointer<TStandardDatabaseDataModule> Module;  // the module may be freed first
  int PlayerTimeMode = 0;
  bool Closing = false;
  bool Showing = false;  // the slider is being set from the player, not by the user
  QString MixerProgram;
  QString Elapsed, Total, Remaining;
  bool HasTimes = false;
};
