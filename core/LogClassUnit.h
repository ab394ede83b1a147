#pragma once
// The start-up trace: a plain-text file that shows how far a start came. It is written only
// when the program was started with the switch LOG_STARTUP; otherwise every call does
// nothing. Several objects of the program each keep their own TLogClass; all of them write
// to the same file, one open-append-close per line, so a line is on disk as soon as Log
// returns and the trace survives a crash that follows.
//
// File errors are never reported: a trace that cannot be written is simply not written.

#include <QString>

class TLogClass {
 public:
  explicit TLogClass(bool Enabled);

  // Empties the trace file (creating it when missing) and writes its first line,
  // section "General", text "Logfile created.". Called once, as the first step of a run.
  void Start();
  // Appends one line "[Vantor2][<Section>]<Text>". Writes nothing unless Start has
  // created this run's file, so lines of a run never follow those of an earlier run.
  void Log(const QString& Section, const QString& Text);

  bool IsEnabled() const { return Enabled; }

  // ${XDG_STATE_HOME:-~/.local/state}/Vantor2/vt2log.txt
  static QString TraceFilePath();

 private:
  bool Enabled;
};
