#pragma once
// What every CDDB test stands on: a look-up settings sandbox pointed at a stub CDDB server,
// and dialogs answered by script.

#include <QString>

#include "CddbStubServer.h"
#include "LookupSandbox.h"
#include "support/scripted_dialogs.h"

struct CddbRig {
  LookupSandbox Sandbox;
  ScriptedDialogs Dialogs;
  CddbServer Server;

  CddbRig() { Sandbox.SetPreference(QStringLiteral("CDDB Server"), Server.Url()); }
};
