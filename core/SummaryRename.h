#pragma once
// Renaming the selected file from the summary panel's file-name field: what every view
// that offers it needs.

#include <QString>

class IMainForm;

// Keeps the main window deaf to the shell's change notifications while a view renames a
// file itself, and restores them however the rename ends.
class ShellNotificationsOff {
 public:
  explicit ShellNotificationsOff(IMainForm* Main);
  ~ShellNotificationsOff();
  ShellNotificationsOff(const ShellNotificationsOff&) = delete;
  ShellNotificationsOff& operator=(const ShellNotificationsOff&) = delete;

 private:
  IMainForm* Main_;
};

// A name the summary's edit may give a file: one path part, never empty, "." or "..".
bool IsPlainFileName(const QString& Name);
