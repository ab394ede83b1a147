/*
 * Gives the plug-in tests their common ground: saved settings, files to play, and waits that run
 * the event loop while the host logs requests. SetUp() has to save the temporary folder before a
 * test calls Init(), and the queries then read Host.Log.
 */
#include "plugin_fixture.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include "oquin/OquinPreferencesUnit.h"
#include "support/event_wait.h"
#include "support/file_bytes.h"

namespace {
constexpr int TimerPeriod = 500;
}  // namespace

QString BuiltPluginLibrary() { return QStringLiteral(VANTOR_BINARY_DIR "/bin/plugins/gen_oquin.so"); }

void PluginInHost::SetUp() {
  Temporary = Sandbox.path() + QStringLiteral("/pages \u00e9 x/");
  TOquinPreferences Prefs;
  Prefs.SetTemporary(Temporary);
  Prefs.Save();
}

QString PluginInHost::Audio(const QString& Name) const {
  const QString Target = Sandbox.path() + QStringLiteral("/music/") + Name;
  QDir().mkpath(QFileInfo(Target).path());
  // QFile::copy() does not overwrite, so a second call with the same name needs the old file gone.
  QFile::remove(Target);
  const QString Tone = QStringLiteral(VANTOR_TEST_DATA "/sound/tone.") + QFileInfo(Name).suffix().toLower();
  if (QFileInfo::exists(Tone)) EXPECT_TRUE(QFile::copy(Tone, Target));
  else writeFile(Target, "RIFF....WAVEfmt not an audio file of the plug-in");
  return Target;
}

std::vector<HostCommand> PluginInHost::Sent(int Command, size_t From) const {
  std::vector<HostCommand> Found;
  for (size_t I = From; I < Host.Log.size(); ++I)
    if (Host.Log[I].Command == Command) Found.push_back(Host.Log[I]);
  return Found;
}

bool PluginInHost::RunUntilShown(size_t Pages) {
  return OquinTestHost::RunUntil(
      [&] {
        size_t Shown = 0;
        // A shown page also sends a 249 to the player window, which must not count as another
        // page.
        for (const HostCommand& C : Host.Log) Shown += C.Command == OQUIN_CMD_BROWSER_SHOW && !C.ToPlayerWindow;
        return Shown >= Pages;
      },
      kEventCeilingMs);
}

void PluginInHost::RunTicks(int Ticks) {
  // The condition never holds, so the full time passes: 3 ticks take 1600 ms.
  OquinTestHost::RunUntil([] { return false; }, Ticks * TimerPeriod + TimerPeriod / 5);
}
