#pragma once
// The media-player plug-in: its record, the one export that hands the record to the host,
// and the three callbacks the host calls on its main thread.

#include <QString>

#include "platform/mediahost.h"

class TfrmMain;

extern "C" oquin_plugin_record* winampGetGeneralPurposePlugin(void);

// Without a Qt application in the host: one line on standard error and 0, nothing else.
// Otherwise makes the hidden window, runs the start-up checks (a failure leaves the
// plug-in silent until the preferences are confirmed), checks the plug-in's folder and
// starts polling. Always returns 0.
int PluginInit();
// The preferences dialog; OK stores the settings, reloads them and renders again.
void PluginConfig();
// Stops polling, removes the files the plug-in wrote in this run and frees everything it
// made: the host may unload the library right after.
void PluginQuit();

// The folder "oquin" beside the library holding the plug-in, with a trailing "/".
QString PluginHomeFolder();
// The hidden window while the plug-in is initialised, else nullptr.
TfrmMain* PluginMainWindow();
