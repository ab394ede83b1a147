#pragma once
// What `Vantor2 --help` prints: how the program is started, its switches and variables.
// Asked before the application object exists, so it works without a display.

#include <QString>
#include <QStringList>

// True when the command line asks for the usage: "--help", or the switch "help", "h" or
// "?" written as the program's other switches are ("-h", "/?", "-HELP").
bool AsksForUsage(const QStringList& arguments);

// The usage text, ending with a line feed.
QString ProgramUsage();
