/*
 * Loads and stores the renderer's per-user settings and finds the machine-wide plug-in folder,
 * both through the registry layer. One table of defaults drives loading: missing values are
 * written from it first, and reads fall back to it for whatever the registry still lacks. Setters
 * change only the object in memory, so other objects see a change only after Save here and a new
 * Load there.
 */
#include "oquin/OquinPreferencesUnit.h"

#include <QFileInfo>
#include <vector>

#include "platform/registry.h"
#include "platform/xdg_folders.h"


// The /proc link is resolved to the real executable, so "/usr/bin/player" gives "/usr/bin/".
QString OquinProgramFolder() {
  // Read from the process itself: a host without Qt's application object has a folder too.
  return QFileInfo(QStringLiteral("/proc/self/exe")).canonicalPath() + u'/';
}

namespace {

using platform::RegValue;

// The eight values in the order their defaults are written.
std::vector<std::pair<QString, RegValue>> Defaults() {
  const QString Plugins = OquinProgramFolder() + QStringLiteral("plugins/oquin/");
  // "Language Template" is a bare file name that LanguageFile() appends to the root, whereas
  // "Template" is a complete path.
  return {
      {QStringLiteral("Language Template"), RegValue::string(QStringLiteral("eng.xml"))},
      {QStringLiteral("Language Root"), RegValue::string(Plugins + QStringLiteral("lang/"))},
      {QStringLiteral("Temporary"), RegValue::string(platform::defaultOquinFolder())},
      {QStringLiteral("Template Root"), RegValue::string(Plugins + QStringLiteral("templates/"))},
      {QStringLiteral("Template"),
       RegValue::string(Plugins + QStringLiteral("templates/minimalistic/oquin_index.xml"))},
      {QStringLiteral("ISO"), RegValue::string(QStringLiteral("ISO-8859-1"))},
      {QStringLiteral("Enabled"), RegValue::dword(1)},
      {QStringLiteral("Height"), RegValue::dword(192)},
  };
}

}  // namespace

TOquinPreferences::TOquinPreferences() { Load(); }

void TOquinPreferences::Load() {
  platform::Registry Reg(platform::RegRoot::CurrentUser);
  const auto Values = Defaults();
  if (!Reg.keyExists(KeyPath())) Reg.createKey(KeyPath());
  // Only absent values are written, so the user's own choices survive every load.
  for (const auto& [Name, Default] : Values)
    if (!Reg.value(KeyPath(), Name)) Reg.setValue(KeyPath(), Name, Default);
  // A value that could not be stored (an unreadable settings file) still has its default.
  const auto Read = [&](const QString& Name) {
    if (const auto V = Reg.value(KeyPath(), Name)) return *V;
    for (const auto& [N, D] : Values)
      if (N == Name) return D;
    // Reached only for a name that is not in the table; the names read below must match its
    // spelling.
    return RegValue();
  };
  LanguageTemplate_ = Read(QStringLiteral("Language Template")).toText();
  LanguageRoot_ = Read(QStringLiteral("Language Root")).toText();
  Temporary_ = Read(QStringLiteral("Temporary")).toText();
  TemplateRoot_ = Read(QStringLiteral("Template Root")).toText();
  Template_ = Read(QStringLiteral("Template")).toText();
  Encoding_ = Read(QStringLiteral("ISO")).toText();
  Enabled_ = Read(QStringLiteral("Enabled")).toDWord() != 0;
  // Height has no setter, so Save writes back the number read here.
  Height_ = int(Read(QStringLiteral("Height")).toDWord());
  // Read directly because the table holds no default for it; when absent, the address is empty.
  const auto Home = Reg.value(KeyPath(), QStringLiteral("Home Page"));
  HomePage_ = Home ? Home->toText() : QString();
}

void TOquinPreferences::Save() {
  platform::Registry Reg(platform::RegRoot::CurrentUser);
  Reg.createKey(KeyPath());
  Reg.setValue(KeyPath(), QStringLiteral("Language Template"), RegValue::string(LanguageTemplate_));
  Reg.setValue(KeyPath(), QStringLiteral("Language Root"), RegValue::string(LanguageRoot_));
  Reg.setValue(KeyPath(), QStringLiteral("Temporary"), RegValue::string(Temporary_));
  Reg.setValue(KeyPath(), QStringLiteral("Template Root"), RegValue::string(TemplateRoot_));
  Reg.setValue(KeyPath(), QStringLiteral("Template"), RegValue::string(Template_));
  Reg.setValue(KeyPath(), QStringLiteral("ISO"), RegValue::string(Encoding_));
  Reg.setValue(KeyPath(), QStringLiteral("Enabled"), RegValue::dword(Enabled_ ? 1 : 0));
  Reg.setValue(KeyPath(), QStringLiteral("Height"), RegValue::dword(quint32(Height_)));
}

TOquinMainSettings::TOquinMainSettings() {
  const QString Default = OquinProgramFolder() + QStringLiteral("plugins/");
  platform::Registry Reg(platform::RegRoot::LocalMachine);
  // The default is stored only along with a newly created key. An existing key without "Path" is
  // left as it is, and the default is used in memory.
  if (!Reg.keyExists(KeyPath()) && Reg.createKey(KeyPath()))
    Reg.setValue(KeyPath(), QStringLiteral("Path"), platform::RegValue::string(Default));
  const auto Path = Reg.value(KeyPath(), QStringLiteral("Path"));
  PluginFolder_ = Path ? Path->toText() : Default;
}
