#pragma once
// What the mini player computes, apart from its window: it plays the host's file through the
// standard data module's player, takes over the module's position hook while it exists (and
// gives the earlier hook back when it goes), keeps the position slider's scale and steps
// five seconds forward or back.
//
// Stream lengths above kLargeLength units use a slider scale of hundredths.

#include <QString>

#include <functional>

#include "controls/PlayerSliderScale.h"

class IMainForm;
class IMiniPlayerHost;
class TStandardDatabaseDataModule;

class TMiniPlayerLogic {
 public:
  static constexpr int kLargeLength = PlayerSliderScale::kLargeLength;

  TMiniPlayerLogic(IMiniPlayerHost& Host, IMainForm& MainForm);
  ~TMiniPlayerLogic();
  TMiniPlayerLogic(const TMiniPlayerLogic&) = delete;
  TMiniPlayerLogic& operator=(const TMiniPlayerLogic&) = delete;

  // The position slider as the window shows it; SliderHeld while the user drags it.
  int SliderMaximum = 0;
  int SliderPosition = 0;
  bool SliderHeld = false;
  int InitialVolume = 0;
  QString PlayFileName;
  int UnitsPerSecond = 0;
  int SliderUnitsPerSecond = 0;
  // Called after the slider's scale or position changed, so that the window shows it.
  std::function<void()> OnSliderChanged;

  // The position hook: the slider follows the player unless the user holds it.
  void UpdatePosition();
  void Play();
  void Pause();
  void Stop();
  void FastForward();
  void Rewind();
  // The user moved the position slider to Position (in slider units).
  void SliderMoved(int Position);
  void VolumeChanged(int Volume);
  // The user holds or lets go of the volume slider: a message about the volume waits for the
  // end of a drag rather than popping up over it.
  void VolumeHeld(bool Held);
  QString GetElapsedTimeText() const;
  // The elapsed-time text read back as seconds.
  int GetElapsedSeconds() const;

 private:
  void Step(int Seconds);
  bool Large() const;

  IMiniPlayerHost& Host;
  IMainForm& MainForm;
  TStandardDatabaseDataModule& Module;
  std::function<void(TStandardDatabaseDataModule*)> SavedHook;
};
