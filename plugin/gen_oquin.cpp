/*
 * Connects the plug-in to the host: the exported function hands out Record, whose callbacks
 * create, configure and tear down the objects held in State. PluginInit builds them and starts the
 * timer, PluginConfig stores new settings and renders with them, and PluginQuit undoes it all.
 * Config and quit do nothing while Main is empty.
 */
#include "plugin/gen_oquin.h"

#include <dlfcn.h>

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QTimer>
#include <cstdio>
#include <memory>

#include "oquin/DocRenderUnit.h"
#include "oquin/OquinPreferencesUnit.h"
#include "oquin/PellamPreferencesFormUnit.h"
#include "platform/dialogs.h"
#include "plugin/OquinResources.h"
#include "plugin/OquinStartupChecks.h"
#include "plugin/PluginDialogs.h"
#include "plugin/PluginMainUnit.h"

namespace {

// The parent window starts out null and PluginInit reads it, so the host has to fill it in before
// calling init.
oquin_plugin_record Record = {OQUIN_PLUGIN_VERSION, "Oquin - v1.1", &PluginInit, &PluginConfig, &PluginQuit,
                              nullptr, nullptr};

// What the plug-in made in init; quit frees all of it.
struct PluginState {
  std::unique_ptr<TfrmMain> Main;
  std::unique_ptr<TPluginDialogs> Dialogs;  // installed by this plug-in, else empty
};
PluginState& State() {
  static PluginState S;
  return S;
}

void CheckPluginFolder() {
  const QString Folder = PluginHomeFolder();
  if (QFileInfo(Folder).isDir()) return;
  platform::dialogs().MessageDlg(QStringLiteral("Oquin's directory could not be found.\r\rOquin can work anyway, "
                                                "but it is\rrecommended that you reinstall it."),
                                 platform::MsgType::Warning, platform::OK);
  // Creating the folder also means that the warning does not return at the next start.
  QDir().mkpath(Folder);
}

}  // namespace

extern "C" oquin_plugin_record* winampGetGeneralPurposePlugin(void) { return &Record; }

QString PluginHomeFolder() {
  Dl_info Info{};
  // Record lies inside this library, so its address leads to the library's own path and not to the
  // host program's.
  if (!::dladdr(reinterpret_cast<const void*>(&Record), &Info) || !Info.dli_fname) return {};
  return QFileInfo(QFile::decodeName(Info.dli_fname)).absolutePath() + QStringLiteral("/oquin/");
}

TfrmMain* PluginMainWindow() { return State().Main.get(); }

int PluginInit() {
  if (!qobject_cast<QApplication*>(QCoreApplication::instance())) {
    std::fprintf(stderr, "gen_oquin: the host has no Qt application; the plug-in stays inactive\n");
    return 0;
  }
  PluginState& S = State();
  // A repeated init keeps the existing window and timer.
  if (S.Main) return 0;
  // A host sharing this copy of the dialogs seam keeps its own.
  auto Ours = std::make_unique<TPluginDialogs>();
  // setDialogs hands back the one installed before. If there was one it goes straight back and
  // S.Dialogs stays empty, which tells quit to leave the seam alone.
  if (platform::Dialogs* Previous = platform::setDialogs(Ours.get()))
    platform::setDialogs(Previous);
  else
    S.Dialogs = std::move(Ours);
  S.Main = std::make_unique<TfrmMain>(Record.parent);
  if (!RunStartupChecks()) {
    S.Main->Enabled = false;
  } else {
    CheckPluginFolder();
    S.Main->PluginFolder = TOquinMainSettings().PluginFolder();
    S.Main->Enabled = TOquinPreferences().Enabled();
  }
  // Polling starts even after failed checks, so the current file is known once the preferences are
  // confirmed.
  S.Main->Timer1->start();
  return 0;
}

void PluginConfig() {
  TfrmMain* Main = State().Main.get();
  if (!Main) return;
  TPellamPreferencesForm Form;
  Form.OquinImage->setPixmap(GlobePicture());
  if (Form.exec() != QDialog::Accepted) return;
  Form.SaveSettings();
  // Reads back what SaveSettings has just stored, Enabled included, so it must follow the save and
  // precede the render.
  Main->LoadRendererSettings();
  Main->RenderCurrentTrack();
}

void PluginQuit() {
  PluginState& S = State();
  if (!S.Main) return;
  S.Main->Timer1->stop();
  // The lists of written files live in Main, so this has to come before the reset.
  S.Main->DeleteWrittenFiles();
  S.Main.reset();
  TDocRender::ReleasePages();
  if (S.Dialogs) {
    platform::setDialogs(nullptr);
    S.Dialogs.reset();
  }
}
