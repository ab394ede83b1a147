#pragma once
// The now-playing renderer's settings, shared by the program and the media-player plug-in
// through the current user's key "Software\Quorvel Design\Oquin" (whichever runs first
// writes the defaults), and the folder of the renderer's own help files, kept in the local
// machine's "App Paths" entry of the renderer.

#include <QString>

// The folder of the running executable, with a trailing "/". Inside the plug-in that is the
// host player's folder, so the defaults point into the host's "plugins" folder.
QString OquinProgramFolder();

class TOquinPreferences {
 public:
  static QString KeyPath() { return QStringLiteral("Software\\Quorvel Design\\Oquin"); }

  TOquinPreferences();  // loads at once

  // Writes every missing value with its default, then reads all eight.
  void Load();
  // Writes all eight values, creating the key when needed.
  void Save();

  QString LanguageTemplate() const { return LanguageTemplate_; }
  QString LanguageRoot() const { return LanguageRoot_; }
  QString Temporary() const { return Temporary_; }
  int Height() const { return Height_; }
  QString TemplateRoot() const { return TemplateRoot_; }
  QString Template() const { return Template_; }
  QString Encoding() const { return Encoding_; }
  bool Enabled() const { return Enabled_; }

  void SetLanguageTemplate(const QString& Value) { LanguageTemplate_ = Value; }
  void SetLanguageRoot(const QString& Value) { LanguageRoot_ = Value; }
  void SetTemporary(const QString& Value) { Temporary_ = Value; }
  void SetTemplateRoot(const QString& Value) { TemplateRoot_ = Value; }
  void SetTemplate(const QString& Value) { Template_ = Value; }
  void SetEncoding(const QString& Value) { Encoding_ = Value; }
  void SetEnabled(bool Value) { Enabled_ = Value; }

  // The language file: LanguageRoot + LanguageTemplate.
  QString LanguageFile() const { return LanguageRoot_ + LanguageTemplate_; }
  // The address the form's link opens: the value "Home Page" when the user or the
  // installation set one (it has no default and is never written here).
  QString HomePage() const { return HomePage_; }

 private:
  QString LanguageTemplate_;
  QString LanguageRoot_;
  QString Temporary_;
  int Height_ = 192;
  QString TemplateRoot_;
  QString Template_;
  QString Encoding_;
  bool Enabled_ = true;
  QString HomePage_;
};

class TOquinMainSettings {
 public:
  // The local machine's "App Paths" entry of the renderer.
  static QString KeyPath() {
    return QStringLiteral("SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\App Paths\\Oquin.dll");
  }

  // Reads "Path", writing program folder + "plugins/" first when the key is missing. When
  // the local machine's tree cannot be written, the default is used without being stored.
  TOquinMainSettings();

  QString PluginFolder() const { return PluginFolder_; }

 private:
  QString PluginFolder_;
};
