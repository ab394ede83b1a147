#pragma once
// The plug-in's hidden window: a plain object (the host's widgets are none of its
// business) that polls the host's current playlist entry every 500 ms and, when the file
// changes, renders its tags and sends the page to the host's browser.
//
// It keeps the paths of every file it wrote, so that the plug-in's quit removes those and
// nothing else from a folder it shares with the program and the user.

#include <QObject>
#include <QSet>
#include <QString>
#include <QStringList>

#include "platform/mediahost.h"

class QTimer;

class TfrmMain : public QObject {
  Q_OBJECT
 public:
  // The window's caption; it is never shown.
  static QString Caption() { return QStringLiteral("Pellam v2.0b"); }

  // Runs FormCreate. The timer is made here, stopped: the plug-in starts it when its
  // start-up checks are done.
  explicit TfrmMain(oquin_host* HostWindow, QObject* Parent = nullptr);
  ~TfrmMain() override;

  void FormCreate();
  void LoadRendererSettings();
  // Renders the current file (when enabled and not empty), copies the page to the copy
  // target and shows it in the host's browser.
  void RenderCurrentTrack();
  void ShowInHostBrowser(const QString& Address);
  // Removes every file this object wrote (pages, the copy, the renderer's working folder
  // of this process), and only those.
  void DeleteWrittenFiles();
  QStringList WrittenFiles() const { return Written_; }

  QTimer* Timer1;

  QString Encoding, LanguageTemplate, LanguageRoot, Temporary, Template;
  bool Enabled = false;
  QString PluginFolder;
  QString CurrentFile, PreviousFile;
  QString CopyTarget;

 public slots:
  void Timer1Timer();

 private:
  void Wrote(const QString& File);
  oquin_host* HostWindow_;
  QStringList Written_;
  QSet<QString> WorkFolders_;
};
