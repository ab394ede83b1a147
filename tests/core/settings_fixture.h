#pragma once
// A sandboxed user whose settings tree holds the 45 required keys and no values, as a
// fresh installation would leave it before the program first runs.

#include <gtest/gtest.h>

#include "core/RegVantor.h"
#include "platform/registry.h"
#include "support/scripted_dialogs.h"
#include "support/xdg_sandbox.h"

// The explorer view's column settings, as the program keeps them in the settings tree.
inline const QString kExplorerViewKey = TRegVantor::RootKey() + QStringLiteral("\\MP3E\\View\\Normal");

class SettingsTree : public ::testing::Test {
 protected:
  XdgSandbox sandbox;
  ScriptedDialogs dialogs;
  platform::Registry reg;

  void SetUp() override {
    for (const TRequiredRegistryKey& k : TRegVantor::RequiredRegistryKeys())
      ASSERT_TRUE(reg.createKey(Key(k.Path)));
  }

  static QString Key(const QString& relative) {
    return relative.isEmpty() ? TRegVantor::RootKey() : TRegVantor::RootKey() + u'\\' + relative;
  }
};
