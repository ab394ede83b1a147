// Each view's first visit fills in the settings the user has not made yet (the view's
// double-click action, its reading mode, its pane sizes, its grid...), and leaving a view
// stores the width of its side pane. Every replacement of the settings file costs the whole
// file and a wait for the disk: a switch of view writes it once, whatever it stores.
#include <gtest/gtest.h>

#include <QAction>
#include <QCoreApplication>
#include <QDeadlineTimer>

#include "core/IdleTasks.h"
#include "core/RegVantor.h"
#include "main_form_fixture.h"
#include "platform/registry.h"
#include "support/settings_file.h"

namespace {

using ViewVisits = MainWindow;

// The replacements of the settings file from the command until the window has done all it
// had to do for it.
int WritesOf(QAction* Command) {
  int replacements = 0;
  platform::setRegistryBeforeReplaceHook([&replacements] { ++replacements; });
  Command->trigger();
  const QDeadlineTimer deadline(60000);
  do QCoreApplication::processEvents();
  while (!TIdleTasks::Instance().IsEmpty() && !deadline.hasExpired());
  platform::setRegistryBeforeReplaceHook({});
  return replacements;
}

TEST_F(ViewVisits, EachSwitchOfViewWritesTheSettingsFileAtMostOnce) {
  auto form = Open();
  const QString root = TRegVantor::RootKey();
  // As installed, the file holds none of the values the views fill in on their first visit.
  const std::pair<QString, QString> filledIn[] = {{root + QStringLiteral("\\DBE"), QStringLiteral("OquinHeight")},
                                                  {root + QStringLiteral("\\DBE"), QStringLiteral("Last Page")},
                                                  {root + QStringLiteral("\\Playlist Manager"), QStringLiteral("OquinHeight")},
                                                  {root + QStringLiteral("\\Playlist Manager"), QStringLiteral("Cache Mode")},
                                                  {root + QStringLiteral("\\Preferences"), QStringLiteral("PLSW")}};
  for (const auto& [key, name] : filledIn) ASSERT_FALSE(StoredSetting(key, name)) << name.toStdString();

  // The first visits of the two views made on demand, back to the explorer, then each again.
  for (const char* command : {"actCreateDBExplorerView", "actCreatePlaylistExplorerView", "actCreateMP3ExplorerView",
                              "actCreateDBExplorerView", "actCreatePlaylistExplorerView", "actCreateMP3ExplorerView"}) {
    QAction* action = form->findChild<QAction*>(QLatin1String(command));
    ASSERT_NE(action, nullptr) << command;
    EXPECT_LE(WritesOf(action), 1) << command;
  }
  // The one write held everything the visits filled in.
  for (const auto& [key, name] : filledIn) EXPECT_TRUE(StoredSetting(key, name)) << name.toStdString();
}

}  // namespace
