#pragma once
// The advanced tag editor as its tests open it: a sandboxed user with the shipped settings
// tree, set to save both the ID3v2 and the ID3v1 tag, scripted dialogs, a folder for the
// files, and the editor opened on files for the main form that answers its questions.
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <memory>

#include "core/CacheHandler.h"
#include "core/RegVantor.h"
#include "core/SettingsInstaller.h"
#include "explorer/AdvancedTagEditorForm.h"
#include "support/scripted_dialogs.h"
#include "support/xdg_sandbox.h"
#include "editor_main_form.h"

class AdvancedTagEditorFixture : public ::testing::Test {
 protected:
  XdgSandbox sandbox;
  ScriptedDialogs dialogs;
  QTemporaryDir dir;
  EditorMainForm main;
  std::unique_ptr<TAdvancedTagEditorForm> form;

  void SetUp() override {
    QString error;
    ASSERT_TRUE(InstallSettingsTree(VANTOR_SOURCE_DIR "/share/vantor2-settings.reg", &error)) << error.toStdString();
    TRegVantor settings;
    settings.SetAdvancedTaggerSaveID32(true);
    settings.SetAdvancedTaggerSaveID31(true);
  }

  // The editor on Files, as the main window opens it.
  void open(const QStringList& Files) {
    form = TToolBaseForm::CreateTool<TAdvancedTagEditorForm>(nullptr, nullptr, nullptr);
    form->MainForm = &main;
    form->MakeCacheHandler = [this] {
      return std::make_unique<TCacheHandler>(2048, false, main.writeID3v24, [] {});
    };
    for (const QString& File : Files) ASSERT_TRUE(form->AddFile(File, -1));
    form->Initialize(nullptr);
  }
};
