#pragma once
// The program's one version. The build system's project version is compiled into this
// unit alone, so captions, the about box and the console texts can never disagree with
// it (and a new version rebuilds one file).

#include <QString>

// All four numbers, "major.minor.patch.build" ("1.21.0.0").
QString ProgramVersion();
// The short form of captions: "v" and major.minor ("v1.21").
QString ProgramVersionCaption();
// The program's name with the short version: the main window's caption ("Vantor2 v1.21").
QString ProgramCaption();
// Gives the application object the version, for everything that asks Qt for it.
void ApplyProgramVersion();
