/*
 * Builds a renderer from the stored settings and returns the path of the page to show. Preferences
 * are loaded anew on each call, so saved changes apply to the next page. Both functions use the
 * same page name, whatever is playing.
 */
#include "oquin/OquinRenderCall.h"

#include <QFileInfo>

#include "oquin/DocRenderUnit.h"
#include "oquin/OquinPreferencesUnit.h"

namespace {

// The name of every page the program's window shows.
const QString kNowPlayingPage = QStringLiteral("vt2plk40");

// A renderer of FileName as the stored renderer settings set it up.
TDocRender StoredRenderer(const QString& FileName, const TOquinPreferences& Prefs) {
  const TOquinMainSettings Main;
  return TDocRender(FileName, Prefs.Encoding(), Main.PluginFolder(), Prefs.LanguageFile(), Prefs.Temporary(),
                    Prefs.Template());
}

}  // namespace

QString RenderNowPlaying(const QString& FileName, const QString& ProgramTemporaryFolder) {
  // isFile also turns away folders.
  if (FileName.isEmpty() || !QFileInfo(FileName).isFile()) return {};
  const TOquinPreferences Prefs;
  TDocRender Render = StoredRenderer(FileName, Prefs);
  const QString Page = Render.Render(Prefs.Temporary(), kNowPlayingPage);
  // An empty result means rendering failed; the error page then goes to the caller's folder, not
  // to the one from the settings.
  return Page.isEmpty() ? Render.RenderErrorPage(ProgramTemporaryFolder, kNowPlayingPage, QStringLiteral("Error"))
                        : Page;
}

QString RenderNowPlayingFields(const QString& Caption, const QList<std::pair<QString, QString>>& Fields,
                               const QString& ProgramTemporaryFolder) {
  const TOquinPreferences Prefs;
  return StoredRenderer(QString(), Prefs).RenderFieldsPage(ProgramTemporaryFolder, kNowPlayingPage, Caption, Fields);
}
