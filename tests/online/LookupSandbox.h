#pragma once
// A settings sandbox for the look-up tests: fresh XDG folders with the shipped settings
// tree installed, and a shortened request time-out for the life of the object.

#include <QString>

#include "core/RegVantor.h"
#include "support/xdg_sandbox.h"

class LookupSandbox {
 public:
  LookupSandbox();
  ~LookupSandbox();

  // Sets a string value under Preferences.
  void SetPreference(const QString& Name, const QString& Value);
  QString Folder(const QString& Name) const;  // a new folder inside the sandbox

  XdgSandbox Xdg;
  TRegVantor Settings;

 private:
  int savedTimeout_;
};
