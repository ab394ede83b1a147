#include "oquin/OquinRenderCall.h"

#include <QFileInfo>

#include "oquin/DocRenderUnit.h"
#include "oquin/OquinPreferencesUnit.h"

QString RenderNowPlaying(const QString& FileName, const QString& ProgramTemporaryFolder) {
  if (FileName.isEmpty() || !QFileInfo(FileName).isFile()) return {};
  const TOquinPreferences Prefs;
  const TOquinMainSettings Main;
  TDocRender Render(FileName, Prefs.Encoding(), Main.PluginFolder(), Prefs.LanguageFile(), Prefs.Temporary(),
                    Prefs.Template());
  const QString BaseName = QStringLiteral("vt2plk40");
  const QString Page = Render.Render(Prefs.Temporary(), BaseName);
  return Page.isEmpty() ? Render.RenderErrorPage(ProgramTemporaryFolder, BaseName, QStringLiteral("Error")) : Page;
}
