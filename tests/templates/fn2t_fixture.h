#pragma once
// A sandboxed user whose filename-to-tag template folder is a fresh temporary folder, and
// a main window for the engines to call back.

#include <QFile>
#include <QTemporaryDir>
#include <memory>

#include "../core/settings_fixture.h"
#include "support/fake_main_form.h"
#include "support/qstring_print.h"
#include "templates/FilenameToTagUnit.h"

class FilenameToTagTest : public SettingsTree {
 protected:
  QTemporaryDir folder;
  FakeMainForm main;

  void SetUp() override {
    SettingsTree::SetUp();
    // Stored without the trailing separator, which the engine adds.
    SetTemplatePath(folder.path());
  }

  void SetTemplatePath(const QString& path) {
    ASSERT_TRUE(reg.setValue(Key(QStringLiteral("Wizards\\FN2T")), QStringLiteral("Template Path"),
                             platform::RegValue::string(path)));
  }

  QString SettingsPath() const { return folder.path() + QStringLiteral("/fn2tsettings.xml"); }

  void WriteSettings(const QByteArray& bytes) const {
    QFile f(SettingsPath());
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    ASSERT_EQ(f.write(bytes), bytes.size());
  }

  // A settings file that holds only this user-defined template.
  void WriteUserTemplate(const char* Template) const {
    WriteSettings(QByteArray("<template id=\"#vt2fn2ttemplate\"><options><option name=\"FN2T User Defined Template\">") +
                  Template + "</option></options></template>");
  }

  QByteArray ReadSettings() const {
    QFile f(SettingsPath());
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
  }

  std::unique_ptr<TFilenameToTag> Engine(bool UseFullPath = false) {
    return std::make_unique<TFilenameToTag>(nullptr, UseFullPath, &main);
  }

  // The field texts an engine holds, "code=text" for each non-empty one, in code order.
  static QString Fields(const TFilenameToTagSubClass& e) {
    const std::pair<const char*, const QString&> fields[] = {
        {"art", e.Artist},         {"far", e.FeaturedArtist}, {"tit", e.Title},        {"sti", e.Subtitle},
        {"rmx", e.Remix},          {"com", e.Comment},        {"alb", e.Album},        {"ctr", e.CurrentTrack},
        {"ttr", e.TotalTracks},    {"ccd", e.CurrentCD},      {"tcd", e.TotalCDs},     {"rly", e.ReleaseYear},
        {"rcy", e.RecordingYear},  {"bpm", e.BPM},            {"del", e.DeletedText},
    };
    QStringList out;
    for (const auto& [code, text] : fields)
      if (!text.isEmpty()) out << QLatin1String(code) + u'=' + text;
    return out.join(u'|');
  }
};
