#include "LookupSandbox.h"

#include <QDir>
#include <gtest/gtest.h>

#include "core/SettingsInstaller.h"
#include "platform/http.h"

LookupSandbox::LookupSandbox() : savedTimeout_(platform::HttpRequest::defaultTimeoutMs()) {
  QString error;
  EXPECT_TRUE(InstallSettingsTree(QStringLiteral(VANTOR_SOURCE_DIR "/share/vantor2-settings.reg"), &error))
      << error.toStdString();
  platform::HttpRequest::setDefaultTimeoutMs(5000);
}

LookupSandbox::~LookupSandbox() { platform::HttpRequest::setDefaultTimeoutMs(savedTimeout_); }

void LookupSandbox::SetPreference(const QString& Name, const QString& Value) {
  Settings.WriteString(TRegVantor::RootKey() + QStringLiteral("\\Preferences"), Name, Value);
}

QString LookupSandbox::Folder(const QString& Name) const {
  const QString path = Xdg.path() + u'/' + Name;
  QDir().mkpath(path);
  return path;
}
