#pragma once
// TMiniPlayerForm: the small caption-less player window that tool windows show beside
// themselves to play the file being edited. The host (owner) implements IMiniPlayerHost;
// it creates, shows, hides and frees the window. While the window exists it owns the
// standard data module's position hook (TMiniPlayerLogic). Dragging anywhere on it moves it.

#include <QWidget>

#include <memory>

#include "core/MiniPlayerLogic.h"

class QAction;
class QFrame;
class QLabel;
class QSlider;
class QToolButton;

class TMiniPlayerForm : public QWidget {
  Q_OBJECT

 public:
  // Host: the owner window, which implements IMiniPlayerHost; MainForm: the main window.
  TMiniPlayerForm(QWidget* Host, IMiniPlayerHost& HostPlayer, IMainForm& MainForm);
  ~TMiniPlayerForm() override;

  QString GetElapsedTimeText() const { return Logic.GetElapsedTimeText(); }
  QString GetPositionText() const { return Logic.GetElapsedTimeText(); }
  int GetElapsedSeconds() const { return Logic.GetElapsedSeconds(); }
  TMiniPlayerLogic& GetLogic() { return Logic; }
  // Hidden, shows itself under Window's frame (over the window's foot where the screen has
  // no room below it); shown, hides itself.
  void ToggleBelow(const QWidget& Window);

  QFrame* MiniPlayerDIBContainer;
  QLabel* DIBImage1;
  QSlider* PositionDIBSlider;
  QSlider* VolumeDIBSlider;
  QToolButton* RewDIBButton;
  QToolButton* PlayDIBButton;
  QToolButton* PauseDIBButton;
  QToolButton* StopDIBButton;
  QToolButton* FFWDIBButton;
  QAction* actRew;
  QAction* actPlay;
  QAction* actPause;
  QAction* actStop;
  QAction* actFFW;

 public slots:
  void actRewExecute() { Logic.Rewind(); }
  void actPlayExecute() { Logic.Play(); }
  void actPauseExecute() { Logic.Pause(); }
  void actStopExecute() { Logic.Stop(); }
  void actFFWExecute() { Logic.FastForward(); }
  void PositionDIBSliderChange(int Position);
  void VolumeDIBSliderChange(int Volume);

 protected:
  void mousePressEvent(class QMouseEvent* Event) override;

 private:
  void ShowSlider();

  TMiniPlayerLogic Logic;
  bool Showing = false;  // the slider is being set from the player, not by the user
};

// The one mini player, while it exists.
extern TMiniPlayerForm* MiniPlayerForm;
