#pragma once
// The mini player of the advanced tag editor: the tool bar's check button toggles the mini
// player window, placed at the editor's left edge just below its bottom edge; it plays the
// file the editor names through IMiniPlayerHost. actPlayFile, actPause and actStop run the
// standard data module's player on the current file.
//
// How the editor window embeds and drives it:
//   auto* Mini = new TATEMiniPlayer(this, *this, MainForm);  // the window is the host
//   ToolButton8->setDefaultAction(Mini->actMiniPlayer); "Auto Play" calls
//   Mini->ShowAndPlay(). The window it shows is freed with this object.

#include <QObject>
#include <QPointer>

#include "core/MiniPlayerFormUnit.h"

class IMainForm;
class IMiniPlayerHost;
class QAction;
class QWidget;

class TATEMiniPlayer : public QObject {
  Q_OBJECT
 public:
  // MainForm may be null (then there is no player to show).
  TATEMiniPlayer(QWidget* Window, IMiniPlayerHost& Host, IMainForm* MainForm);
  ~TATEMiniPlayer() override;

  TMiniPlayerForm* Form() const { return form_; }
  bool Shown() const;
  // Shows the mini player if hidden and plays the current file.
  void ShowAndPlay();

  QAction* actMiniPlayer;
  QAction* actPlayFile;
  QAction* actPause;
  QAction* actStop;

 public slots:
  void actMiniPlayerExecute();
  void actPlayFileExecute();
  void actPauseExecute();
  void actStopExecute();

 private:
  QWidget* window_;
  IMiniPlayerHost& host_;
  IMainForm* mainForm_;
  QPointer<TMiniPlayerForm> form_;  // a child of the window as well
};
