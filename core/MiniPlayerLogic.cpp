/*
 * Drives the standard module's player on behalf of a small player window. Position ticks from the
 * module and steps by the user both end in the slider fields and then OnSliderChanged, while steps
 * and drags also seek through Module.SetPosition. Slider values and stream positions can be on
 * different scales, so PlayerSliderScale converts between them with the current stream length.
 * Steps rely on the rates and maximum that UpdatePosition last stored.
 */
#include "core/MiniPlayerLogic.h"

#include <algorithm>

#include "controls/PlayerSliderScale.h"
#include "core/StandardDatabaseDataModuleUnit.h"
#include "core/VantorInterfaceUnit.h"
#include "playback/FMODClassUnit.h"

TMiniPlayerLogic::TMiniPlayerLogic(IMiniPlayerHost& HostWindow, IMainForm& Main)
    : Host(HostWindow), MainForm(Main), Module(*Main.GetStandardDataModule()) {
  SavedHook = Module.PositionTick;
  // The lambda holds this, so the destructor has to put the saved hook back before the object is
  // gone.
  Module.PositionTick = [this](TStandardDatabaseDataModule*) { UpdatePosition(); };
  InitialVolume = MainForm.GetVolume();
}

TMiniPlayerLogic::~TMiniPlayerLogic() { Module.PositionTick = SavedHook; }

bool TMiniPlayerLogic::Large() const { return PlayerSliderScale::IsHundredths(Module.Player->Length); }

void TMiniPlayerLogic::UpdatePosition() {
  if (SliderHeld) return;
  const TFMODClass& Player = *Module.Player;
  const int Length = Player.Length;
  const int Position = Player.Position;
  SliderMaximum = PlayerSliderScale::ToSlider(Length, Length);
  SliderPosition = PlayerSliderScale::ToSlider(Position, Length);
  const int Total = Player.TotalSeconds;
  // Whole-number rates, and 0 when the total is not positive, so nothing divides by zero: 1000000
  // units over 200 seconds give 5000 a second, or 50 in hundredths.
  UnitsPerSecond = Total > 0 ? Length / Total : 0;
  SliderUnitsPerSecond = Total > 0 ? (Length / 100) / Total : 0;
  if (OnSliderChanged) OnSliderChanged();
}

void TMiniPlayerLogic::Play() {
  PlayFileName = Host.GetPlayFileName();
  Module.Player->UpdatePosition();
  Module.PlayFile(PlayFileName, false, 0);
  Module.Player->SetTotalSeconds(Host.GetPlayLength());
}

void TMiniPlayerLogic::Pause() { Module.actPauseExecute(); }

void TMiniPlayerLogic::Stop() { Module.actStopExecute(); }

void TMiniPlayerLogic::Step(int Seconds) {
  const int Units = Large() ? SliderUnitsPerSecond : UnitsPerSecond;
  SliderPosition = std::clamp(SliderPosition + Seconds * Units, 0, SliderMaximum);
  Module.SetPosition(PlayerSliderScale::ToPlayer(SliderPosition, Module.Player->Length));
  if (OnSliderChanged) OnSliderChanged();
}

void TMiniPlayerLogic::FastForward() { Step(5); }

void TMiniPlayerLogic::Rewind() { Step(-5); }

void TMiniPlayerLogic::SliderMoved(int Position) {
  SliderPosition = Position;
  Module.SetPosition(PlayerSliderScale::ToPlayer(Position, Module.Player->Length));
}

void TMiniPlayerLogic::VolumeChanged(int Volume) { Module.SetVolume(Volume); }

void TMiniPlayerLogic::VolumeHeld(bool Held) {
  if (!Module.Player) return;
  if (Held)
    Module.Player->HoldMixerMessage();
  else
    Module.Player->ReleaseMixerMessage();
}

QString TMiniPlayerLogic::GetElapsedTimeText() const { return Module.Player->GetElapsedTimeText(); }

int TMiniPlayerLogic::GetElapsedSeconds() const {
  const QString Text = GetElapsedTimeText();
  // Reads fixed places of the text: 01:02:03 gives 3600 + 120 + 3 = 3723, and a part that is no
  // number counts as 0.
  return Text.mid(0, 2).toInt() * 3600 + Text.mid(3, 2).toInt() * 60 + Text.mid(6, 2).toInt();
}
