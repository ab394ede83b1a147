#pragma once
// A sandboxed user with a fresh data folder, and a way to start the standard database
// module in it as the program's start-up would.

#include <QFile>
#include <memory>

#include "core/StandardDatabaseDataModuleUnit.h"
#include "settings_fixture.h"

class StandardDatabase : public SettingsTree {
 protected:
  void SetUp() override {
    SettingsTree::SetUp();
    dataFolder = sandbox.path() + QStringLiteral("/data/");
    ASSERT_TRUE(reg.setValue(Key(QStringLiteral("Preferences\\Paths")), QStringLiteral("Data"),
                             platform::RegValue::string(dataFolder)));
  }

  std::unique_ptr<TStandardDatabaseDataModule> Start(const QStringList& switches = {}) {
    TStandardDatabaseStartup startup;
    startup.Arguments = QStringList{QStringLiteral("Vantor2")} + switches;
    startup.ProbeCDDrives = [this] { return drives; };
    startup.ChooseCDDrive = [this](const QStringList& offered) -> std::optional<QString> {
      chooserOffers << offered;
      return chosenDrive;
    };
    return std::make_unique<TStandardDatabaseDataModule>(nullptr, startup);
  }

  QString DatabasePath() const { return dataFolder + TStandardDatabaseDataModule::DatabaseFileName(); }

  QString dataFolder;
  QStringList drives{QStringLiteral("/dev/sr0")};
  std::optional<QString> chosenDrive;
  QList<QStringList> chooserOffers;
};
