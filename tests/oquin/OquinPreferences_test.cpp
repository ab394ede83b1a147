/*
 * Checks three things in turn: the settings the preferences object writes to the store, the form
 * that edits them, and a renderer loaded as a shared module. The first two tests begin with an
 * XdgSandbox, because preferences and form take no path and meet only through stored settings.
 * Results are read back with StoredSetting rather than from the object that wrote them, so a value
 * that never reached the store fails the test. The module test passes its folders as arguments and
 * reads the page file it gets back.
 */
#include "oquin/OquinPreferencesUnit.h"

#include <QComboBox>
#include <QLineEdit>
#include <QCheckBox>
#include <QDir>
#include <QLibrary>
#include <dlfcn.h>
#include <gtest/gtest.h>


#include "oquin_fixture.h"
#include "oquin/PellamPreferencesFormUnit.h"
#include "support/file_bytes.h"
#include "support/scripted_dialogs.h"
#include "support/settings_file.h"
#include "support/xdg_sandbox.h"

namespace {

using platform::RegValue;
const QString Key = QStringLiteral("Software\\Quorvel Design\\Oquin");

// Nothing calls Save before the loop, so the defaults must already have been stored by the
// constructor.
TEST(OquinPreferences, FirstRunWritesTheEightDefaultsAndSaveKeepsHeight) {
  XdgSandbox sandbox;
  TOquinPreferences prefs;
  const QString plugins = OquinProgramFolder() + QStringLiteral("plugins/oquin/");
  const std::vector<std::pair<QString, RegValue>> expected = {
      {"Language Template", RegValue::string("eng.xml")},
      {"Language Root", RegValue::string(plugins + "lang/")},
      {"Temporary", RegValue::string(sandbox.path() + "/cache/Vantor2/oquin/")},
      {"Template Root", RegValue::string(plugins + "templates/")},
      {"Template", RegValue::string(plugins + "templates/minimalistic/oquin_index.xml")},
      {"ISO", RegValue::string("ISO-8859-1")},
      {"Enabled", RegValue::dword(1)},
      {"Height", RegValue::dword(192)},
  };
  for (const auto& [name, value] : expected) {
    SCOPED_TRACE(name.toStdString());
    // The folder is compared by its ending only, so the value in the table is not used for this
    // entry. The ASSERT keeps the next line from dereferencing an empty result.
    if (name == QLatin1String("Temporary")) {
      ASSERT_TRUE(StoredSetting(Key, name));
      EXPECT_TRUE(StoredSetting(Key, name)->toText().endsWith(QStringLiteral("/Vantor2/oquin/")));
      continue;
    }
    EXPECT_EQ(StoredSetting(Key, name), value);
  }
  // Height is not touched here, so finding 192 again shows that Save carries over a setting it was
  // not asked to change.
  prefs.SetEncoding(QStringLiteral("ISO-8859-2"));
  prefs.Save();
  EXPECT_EQ(StoredSetting(Key, QStringLiteral("Height")), RegValue::dword(192));
  EXPECT_EQ(StoredSetting(Key, QStringLiteral("ISO")), RegValue::string(QStringLiteral("ISO-8859-2")));
}

// Sets one valid template and one valid language among decoys, stores values the form cannot
// offer, and checks what it falls back to and then saves.
TEST(PellamPreferencesForm, ListsOnlyValidTemplatesAndLanguagesAndSavesEachControl) {
  XdgSandbox sandbox;
  ScriptedDialogs dialogs;
  OquinFixture f;
  const QString templates = f.root() + QStringLiteral("templates/");
  // The ID here is the accepted one, so only the dot in the folder name can keep this template out
  // of the list.
  writeFile(templates + QStringLiteral(".hidden/oquin_index.xml"), "<TEMPLATE ID=\"OquinTemplate\" DESCRIPTION=\"Hidden\"/>");
  writeFile(templates + QStringLiteral("wrongid/oquin_index.xml"), "<TEMPLATE ID=\"Other\" DESCRIPTION=\"Wrong\"/>");
  // The element is never closed, so parsing fails. This is the one decoy that has to be reported;
  // the wrong IDs are passed over silently, which is why a single dialog is expected below.
  writeFile(templates + QStringLiteral("broken/oquin_index.xml"), "<TEMPLATE ID=\"OquinTemplate\"");
  writeFile(f.root() + QStringLiteral("lang/other.xml"), "<FIELDS ID=\"Nope\" DESCRIPTION=\"Other\"/>");
  {
    TOquinPreferences prefs;
    prefs.SetTemplateRoot(templates);
    prefs.SetLanguageRoot(f.root() + QStringLiteral("lang/"));
    // The form does not select this encoding or the template path below. It shows ISO-8859-1 and
    // the one listed template instead.
    prefs.SetEncoding(QStringLiteral("KOI8-R"));
    prefs.SetTemplate(QStringLiteral("/gone/oquin_index.xml"));
    prefs.SetEnabled(false);
    prefs.Save();
  }
  TPellamPreferencesForm form;
  EXPECT_EQ(form.TemplateFiles, QStringList{f.index()});
  EXPECT_EQ(form.TemplateComboBox->currentText(), QStringLiteral("Plain"));
  // Languages are held as bare file names, while templates are held as full paths; the stored
  // values below differ in the same way.
  EXPECT_EQ(form.LanguageFiles, QStringList{QStringLiteral("eng.xml")});
  EXPECT_EQ(form.ISOComboBox->currentText(), QStringLiteral("ISO-8859-1"));
  ASSERT_EQ(dialogs.shown.size(), 1);
  EXPECT_TRUE(dialogs.shown.first().contains(QStringLiteral("broken/oquin_index.xml")));

  form.PrepareEmbedded();
  // This is the only control changed by hand. The other values saved come from what the form
  // loaded or fell back to, so KOI8-R becomes ISO-8859-1 and the missing template becomes
  // f.index().
  form.TemporaryEdit->setText(f.root() + QStringLiteral("pages/"));
  form.SaveSettings();
  EXPECT_EQ(StoredSetting(Key, QStringLiteral("Temporary")), RegValue::string(f.root() + QStringLiteral("pages/")));
  EXPECT_EQ(StoredSetting(Key, QStringLiteral("Template Root")), RegValue::string(templates));
  EXPECT_EQ(StoredSetting(Key, QStringLiteral("Language Root")), RegValue::string(f.root() + QStringLiteral("lang/")));
  EXPECT_EQ(StoredSetting(Key, QStringLiteral("ISO")), RegValue::string(QStringLiteral("ISO-8859-1")));
  EXPECT_EQ(StoredSetting(Key, QStringLiteral("Template")), RegValue::string(f.index()));
  EXPECT_EQ(StoredSetting(Key, QStringLiteral("Language Template")), RegValue::string(QStringLiteral("eng.xml")));
  EXPECT_EQ(StoredSetting(Key, QStringLiteral("Enabled")), RegValue::dword(0));
  EXPECT_EQ(StoredSetting(Key, QStringLiteral("Height")), RegValue::dword(192));

  // No templates at all: saving warns and keeps the stored template.
  form.TemplateComboBox->clear();
  // The combo box shows descriptions and this list holds the matching paths, so both are emptied
  // to keep them in step.
  form.TemplateFiles.clear();
  form.SaveSettings();
  EXPECT_TRUE(dialogs.shown.contains(QStringLiteral("No Oquin template selected")));
  EXPECT_EQ(StoredSetting(Key, QStringLiteral("Template")), RegValue::string(f.index()));
}

TEST(OquinModule, ALoadedModuleBuiltFromTheRendererAloneRenders) {
  ScriptedDialogs dialogs;
  OquinFixture f;
  // RTLD_NOW makes the load itself fail if the module needs a function it cannot find, and
  // RTLD_LOCAL keeps its symbols from serving libraries loaded later.
  void* module = dlopen(VANTOR_BINARY_DIR "/bin/oquin_module.so", RTLD_NOW | RTLD_LOCAL);
  ASSERT_NE(module, nullptr) << dlerror();
  using Render = int (*)(const char*, const char*, const char*, const char*, const char*, char*, int);
  // dlsym returns an untyped pointer, so the alias must match the exported function exactly; the
  // compiler cannot check it.
  auto render = reinterpret_cast<Render>(dlsym(module, "oquin_module_render"));
  ASSERT_NE(render, nullptr);
  char page[4096] = {};
  const QByteArray file = f.tagged(QStringLiteral("song"), QStringLiteral("From the module")).toUtf8();
  // The temporary byte arrays live until the whole call expression ends, so their pointers stay
  // valid during the call.
  ASSERT_EQ(render(file.constData(), f.plugins().toUtf8().constData(), f.language().toUtf8().constData(),
                   f.work().toUtf8().constData(), f.index().toUtf8().constData(), page, sizeof page),
            1);
  // The buffer holds the path of the page, not its HTML. The three parts come from the fixture's
  // stylesheet: field name, display name from the language file, tag value.
  EXPECT_TRUE(readFileBytes(QString::fromUtf8(page)).contains("TITLE|Title|From the module"));
  dlclose(module);
}

}  // namespace
