#pragma once
// The player's requests answered from a view's file list: the list's current item moves and
// its path goes back. Every main view plays from its own list this way.

#include <QString>

#include "core/KZRContainer.h"
#include "core/VantorInterfaceUnit.h"

class TContainerPlayerList : public IPlayerList {
 public:
  QString GetPreviousFile() override {
    PlayerContainer()->MoveCurrentPrevious();
    return PlayerContainer()->GetCurrentFileName();
  }
  QString GetNextFile() override {
    PlayerContainer()->MoveCurrentNext();
    return PlayerContainer()->GetCurrentFileName();
  }
  QString GetFocusedFile() override {
    PlayerContainer()->SetCurrentToFocused();
    return PlayerContainer()->GetCurrentFileName();
  }
  int GetCurrentLength() override { return PlayerContainer()->GetCurrentLength(); }

 protected:
  // The list the player plays from.
  virtual TKZRContainer* PlayerContainer() = 0;
};
