#pragma once
// A sandboxed user with a fresh data folder, and a way to start the standard database
// module in it as the program's start-up would.

#include <QFile>
#include <memory>

#include "core/StandardDatabaseDataModuleUnit.h"
#include "platform/sound.h"
#include "settings_fixture.h"
#include "support/peer_process.h"

class StandardDatabase : public SettingsTree {
 protected:
  void SetUp() override {
    SettingsTree::SetUp();
    dataFolder = sandbox.path() + QStringLiteral("/data/");
    ASSERT_TRUE(reg.setValue(Key(QStringLiteral("Preferences\\Paths")), QStringLiteral("Data"),
                             platform::RegValue::string(dataFolder)));
  }

  // Owner stands for the main window; it must outlive the module.
  std::unique_ptr<TStandardDatabaseDataModule> Start(const QStringList& switches = {}, QObject* owner = nullptr) {
    TStandardDatabaseStartup startup;
    startup.Arguments = QStringList{QStringLiteral("Vantor2")} + switches;
    startup.ProbeCDDrives = [this] { return drives; };
    startup.ChooseCDDrive = [this](const QStringList& offered) -> std::optional<QString> {
      chooserOffers << offered;
      return chosenDrive;
    };
    // The player plays into an output the test pulls: no sound device is touched.
    startup.SoundOutput = [this] {
      auto output = std::make_unique<platform::PulledSoundOutput>();
      soundOutput = output.get();
      return output;
    };
    startup.OpenMixer = openMixer;
    return std::make_unique<TStandardDatabaseDataModule>(owner, startup);
  }

  QString DatabasePath() const { return dataFolder + TStandardDatabaseDataModule::DatabaseFileName(); }

  // The file names a stored playlist holds, as python's sqlite3 reads them from the database
  // file (the module's cache is not asked).
  QStringList StoredPlaylistFiles(qint32 PlaylistID) const {
    static const char* const script = R"(
import sqlite3, sys
db = sqlite3.connect('file:' + sys.argv[1] + '?mode=ro', uri=True)
row = db.execute('select Contents from tblPlaylists where playlist_id = ?', (int(sys.argv[2]),)).fetchone()
sys.stdout.write(row[0] or '')
)";
    const PeerResult r = runPython(script, {DatabasePath(), QString::number(PlaylistID)});
    EXPECT_TRUE(r.ran && r.exitCode == 0) << r.err.toStdString();
    QStringList names;
    for (const QString& line : r.out.split(QStringLiteral("\r\n"), Qt::SkipEmptyParts))
      names << line.left(line.lastIndexOf(QLatin1Char('|')));
    return names;
  }

  QString dataFolder;
  QStringList drives{QStringLiteral("/dev/sr0")};
  std::optional<QString> chosenDrive;
  platform::PulledSoundOutput* soundOutput = nullptr;  // the last started module's
  // The system mixer the player opens; unset, the machine's own.
  std::function<std::unique_ptr<platform::Mixer>()> openMixer;
  QList<QStringList> chooserOffers;
};
