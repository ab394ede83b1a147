#pragma once
// A sandboxed user with a fresh data folder, and a way to start the standard database
// module in it as the program's start-up would.

#include <QFile>
#include <memory>

#include "core/StandardDatabaseDataModuleUnit.h"
#include "platform/sound.h"
#include "settings_fixture.h"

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
    return std::make_unique<TStandardDatabaseDataModule>(owner, startup);
  }

  QString DatabasePath() const { return dataFolder + TStandardDatabaseDataModule::DatabaseFileName(); }

  QString dataFolder;
  QStringList drives{QStringLiteral("/dev/sr0")};
  std::optional<QString> chosenDrive;
  platform::PulledSoundOutput* soundOutput = nullptr;  // the last started module's
  QList<QStringList> chooserOffers;
};
