#pragma once
// Lays down the settings tree the program needs (share/vantor2-settings.reg): every key
// and every value of the shipped file that the user does not have yet. A value the user
// already has is never changed, so running it again, or over an older tree, is harmless.
// The placeholder @DATA_FOLDER@ in the file stands for the user's data folder, which is
// created.

#include <QString>

// What one installation did, for the tool to tell the user.
struct SettingsInstallReport {
  QString settingsFile;  // the user's settings file the tree went into
  QString dataFolder;    // the data folder the tree names (created)
  int addedValues = 0;   // values the user did not have yet
  int keptValues = 0;    // values the user had, left as they were
};

bool InstallSettingsTree(const QString& regFile, QString* error = nullptr, SettingsInstallReport* report = nullptr);
