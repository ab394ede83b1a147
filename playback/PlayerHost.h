#pragma once
// What a player asks of the window that owns it: the player layer knows no window and no
// settings, so the owner answers through this interface (the main window implements it
// as part of its services; a player without such an owner plays on without it).

class IPlayerHost {
 public:
  virtual ~IPlayerHost() = default;

  // Lets pending events run while the player waits for the sound layer.
  virtual void ProcessMessages() = 0;
  virtual void TrackEnded() = 0;
  // The player's stream has played to its end (on the main thread). Ignored while the window
  // closes or a player command runs; otherwise marks the track as ended and, with continuous
  // play on, starts the player's end timer.
  virtual void NotifyStreamEnded() = 0;
  // The disc id of the audio CD the current list shows; -1 when no such list is current.
  virtual int GetCurrentCDID() = 0;
};
