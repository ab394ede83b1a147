/*
 * Watches which file the host is playing and turns each change into a page for the host's browser.
 * A timer tick stores the new name and calls RenderCurrentTrack, which renders a tag page or an
 * error page, copies it to CopyTarget and passes its address on. Written_ and WorkFolders_ collect
 * the paths involved, and DeleteWrittenFiles works from those two alone.
 */
#include "plugin/PluginMainUnit.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTimer>
#include <QUrl>

#include "oquin/DocRenderUnit.h"
#include "oquin/OquinPreferencesUnit.h"
#include "platform/safe_write.h"
#include "platform/xdg_folders.h"
#include "plugin/STNDwinamp20.h"
#include "tags/LibraryHelpers.h"

namespace {

constexpr int TimerInterval = 500;

bool IsAudioExtension(const QString& File) {
  static const QStringList Known{QStringLiteral(".MP3"), QStringLiteral(".MP2"), QStringLiteral(".MP+"),
                                 QStringLiteral(".MPC"), QStringLiteral(".OGG")};
  // Taking the file name first keeps a dot in a folder's name from counting as the start of an
  // extension.
  const QString Name = QFileInfo(File).fileName();
  const qsizetype Dot = Name.lastIndexOf(u'.');
  return Dot >= 0 && Known.contains(Name.mid(Dot).toUpper());
}


}  // namespace

TfrmMain::TfrmMain(oquin_host* HostWindow, QObject* Parent)
    : QObject(Parent), Timer1(new QTimer(this)), HostWindow_(HostWindow) {
  setObjectName(QStringLiteral("frmMain"));
  Timer1->setObjectName(QStringLiteral("Timer1"));
  Timer1->setInterval(TimerInterval);
  connect(Timer1, &QTimer::timeout, this, &TfrmMain::Timer1Timer);
  FormCreate();
}

TfrmMain::~TfrmMain() = default;

void TfrmMain::FormCreate() {
  LoadRendererSettings();
  // Needs Temporary already loaded and ending in a slash, since the name is simply appended.
  CopyTarget = Temporary + QStringLiteral("oquin40.html");
}

void TfrmMain::LoadRendererSettings() {
  const TOquinPreferences Prefs;
  LanguageTemplate = Prefs.LanguageTemplate();
  LanguageRoot = Prefs.LanguageRoot();
  // An empty folder means the renderer's own.
  Temporary = FolderWithSlash(Prefs.Temporary().isEmpty() ? platform::defaultOquinFolder() : Prefs.Temporary());
  Template = Prefs.Template();
  Encoding = Prefs.Encoding();
  Enabled = Prefs.Enabled();
}

void TfrmMain::Timer1Timer() {
  PreviousFile = CurrentFile;
  const intptr_t Position = SendHostMessage(HostWindow_, 0, OQUIN_CMD_PLAYLIST_POSITION);
  CurrentFile = GetHostString(HostWindow_, uintptr_t(Position), OQUIN_CMD_PLAYLIST_FILE);
  // The name is stored even while Enabled is false, so switching it on does not by itself render
  // the running track here; PluginConfig calls RenderCurrentTrack for that.
  if (CurrentFile != PreviousFile && Enabled) RenderCurrentTrack();
}

void TfrmMain::RenderCurrentTrack() {
  if (!Enabled || CurrentFile.isEmpty()) return;
  const QString BaseName = QStringLiteral("oquin101");
  const QString ErrorName = QStringLiteral("vt2plk40");
  QString Page;
  {
    TDocRender Render(CurrentFile, Encoding, PluginFolder, LanguageRoot + LanguageTemplate, Temporary, Template);
    if (IsAudioExtension(CurrentFile)) {
      // Noted before rendering, so that quit clears the folder even when no page comes out.
      WorkFolders_.insert(Render.ProcessFolder());
      Page = Render.Render(Temporary, BaseName);
    } else {
      Page = Render.RenderErrorPage(Temporary, ErrorName, QStringLiteral("Not a valid MPEG Audio file"));
    }
    if (Page.isEmpty()) Page = Render.RenderErrorPage(Temporary, ErrorName, QStringLiteral("Error"));
  }
  Wrote(Page);
  // A copy that fails is left out; the page is shown all the same.
  QFile Source(Page);
  if (Source.open(QIODevice::ReadOnly)) {
    const QByteArray Bytes = Source.readAll();
    // readAll returns what it got before a read error; the check keeps half a page from replacing
    // the copy.
    if (Source.error() == QFileDevice::NoError && platform::safeReplaceFile(CopyTarget, Bytes)) Wrote(CopyTarget);
  }
  ShowInHostBrowser(QUrl::fromLocalFile(Page).toString(QUrl::FullyEncoded));
}

void TfrmMain::ShowInHostBrowser(const QString& Address) {
  if (SendHostMessage(HostWindow_, 1, OQUIN_CMD_BROWSER_STATE) == 0)
    SendHostMessage(HostWindow_, 1, OQUIN_CMD_BROWSER_ENABLE);
  SendHostMessage(FindHostWindow(HostWindow_), 0, OQUIN_CMD_BROWSER_SHOW);
  // The host receives a bare pointer into Text, so the bytes need a named variable that outlives
  // the call.
  const QByteArray Text = Address.toUtf8();
  SendHostMessage(HostWindow_, reinterpret_cast<uintptr_t>(Text.constData()), OQUIN_CMD_BROWSER_SHOW);
}

void TfrmMain::Wrote(const QString& File) {
  // Tracks may give the same path again; it is listed once.
  if (!File.isEmpty() && !Written_.contains(File)) Written_ << File;
}

void TfrmMain::DeleteWrittenFiles() {
  for (const QString& File : std::as_const(Written_)) QFile::remove(File);
  Written_.clear();
  for (const QString& Folder : std::as_const(WorkFolders_)) QDir(Folder).removeRecursively();
  WorkFolders_.clear();
}
