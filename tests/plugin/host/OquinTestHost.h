#pragma once
// A media-player host for the plug-in, as small as the plug-in's messages allow: it loads
// the library, fills the record's host table, answers the playlist requests from its own
// list of files and records every request it receives. It uses Qt and the C header of the
// host table only, none of the program's code.

#include <QString>
#include <QStringList>
#include <cstdint>
#include <functional>
#include <vector>

#include "platform/mediahost.h"

struct HostCommand {
  int Command = 0;
  uintptr_t Argument = 0;
  QString Text;                 // the file answered (211) or the address shown (249)
  bool ToPlayerWindow = false;  // sent to the window found by class name, not to the parent
};

class OquinTestHost {
 public:
  OquinTestHost();
  ~OquinTestHost();  // quits and unloads what is still loaded
  OquinTestHost(const OquinTestHost&) = delete;
  OquinTestHost& operator=(const OquinTestHost&) = delete;

  // Loads the library with every symbol resolved at once and takes its record. Returns
  // the reason when that fails, else empty.
  QString Load(const QString& Library);
  // Takes a record that is part of the process already.
  void Attach(oquin_plugin_record* Record);
  oquin_plugin_record* Record() const { return Record_; }

  int Init();
  void Config();
  void Quit();
  // Unloads the library; false (with the reason in `Error`) when that fails.
  bool Unload(QString* Error = nullptr);

  // Runs the event loop until Done() holds or Milliseconds have passed; returns Done().
  static bool RunUntil(const std::function<bool()>& Done, int Milliseconds);

  QStringList Playlist;    // UTF-8 paths; 211 answers 0 outside it
  int Position = 0;        // what 125 answers
  intptr_t BrowserState = 0;  // what 242 answers
  std::vector<HostCommand> Log;
  std::function<void(const QString& Address)> OnShow;  // each address sent with 249

 private:
  static intptr_t Send(oquin_host* Window, uintptr_t Argument, int Command);
  static oquin_host* FindWindow(oquin_host* Window, const char* ClassName);
  intptr_t Answer(bool ToPlayerWindow, uintptr_t Argument, int Command);

  oquin_host Parent_{};
  oquin_host Player_{};
  QByteArray FileAnswer_;  // valid until the next request
  void* Handle_ = nullptr;
  oquin_plugin_record* Record_ = nullptr;
  bool Initialised_ = false;
};
