/*
 * Plays the host side of a plugin in-process: Load opens the library and hands its record to
 * Attach, which links it to the parent window. Init, Config and Quit then call into the record.
 * Commands from the plugin come back through the static Send, which recovers the object from the
 * window's data pointer and lets Answer reply and log.
 */
#include "OquinTestHost.h"

#include <dlfcn.h>

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QFile>
#include <QThread>
#include <cstring>

OquinTestHost::OquinTestHost() {
  Parent_ = {&OquinTestHost::Send, &OquinTestHost::FindWindow, this};
  Player_ = {&OquinTestHost::Send, &OquinTestHost::FindWindow, this};
}

OquinTestHost::~OquinTestHost() {
  // Quit must come first: Unload clears the record, after which quit could no longer be called.
  Quit();
  Unload();
}

QString OquinTestHost::Load(const QString& Library) {
  Handle_ = ::dlopen(QFile::encodeName(Library).constData(), RTLD_NOW | RTLD_LOCAL);
  if (!Handle_) return QString::fromLocal8Bit(::dlerror());
  const auto Entry = reinterpret_cast<oquin_plugin_entry>(::dlsym(Handle_, OQUIN_PLUGIN_ENTRY));
  if (!Entry) return QString::fromLocal8Bit(::dlerror());
  Attach(Entry());
  return Record_ ? QString() : QStringLiteral("the entry point gave no record");
}

void OquinTestHost::Attach(oquin_plugin_record* Record) {
  Record_ = Record;
  if (Record_) Record_->parent = &Parent_;
}

int OquinTestHost::Init() {
  if (!Record_ || !Record_->init) return -1;
  // Set before init runs, so Quit still calls the plugin's quit when init reports a failure.
  Initialised_ = true;
  return Record_->init();
}

void OquinTestHost::Config() {
  if (Record_ && Record_->config) Record_->config();
}

void OquinTestHost::Quit() {
  if (Initialised_ && Record_ && Record_->quit) Record_->quit();
  Initialised_ = false;
}

bool OquinTestHost::Unload(QString* Error) {
  Record_ = nullptr;
  if (!Handle_) return true;
  const bool Closed = ::dlclose(Handle_) == 0;
  if (!Closed && Error) *Error = QString::fromLocal8Bit(::dlerror());
  Handle_ = nullptr;
  return Closed;
}

// Done is tested before the deadline, so even a timeout of 0 checks it once.
bool OquinTestHost::RunUntil(const std::function<bool()>& Done, int Milliseconds) {
  const QDeadlineTimer Deadline(Milliseconds);
  while (!Done()) {
    if (Deadline.hasExpired()) return false;
    QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    QThread::msleep(5);
  }
  return true;
}

intptr_t OquinTestHost::Send(oquin_host* Window, uintptr_t Argument, int Command) {
  auto* Host = static_cast<OquinTestHost*>(Window->data);
  // The address tells the windows apart, since both share the same callbacks and data.
  return Host->Answer(Window == &Host->Player_, Argument, Command);
}

oquin_host* OquinTestHost::FindWindow(oquin_host* Window, const char* ClassName) {
  auto* Host = static_cast<OquinTestHost*>(Window->data);
  return ClassName && std::strcmp(ClassName, OQUIN_PLAYER_WINDOW_CLASS) == 0 ? &Host->Player_ : nullptr;
}

intptr_t OquinTestHost::Answer(bool ToPlayerWindow, uintptr_t Argument, int Command) {
  HostCommand Entry{Command, Argument, QString(), ToPlayerWindow};
  intptr_t Result = 0;
  switch (Command) {
    case OQUIN_CMD_PLAYLIST_POSITION:
      Result = Position;
      break;
    case OQUIN_CMD_PLAYLIST_FILE:
      FileAnswer_.clear();
      // An index past the end answers 0: with 3 entries, 2 is the last that gives a path.
      if (Argument < uintptr_t(Playlist.size())) {
        FileAnswer_ = Playlist.at(qsizetype(Argument)).toUtf8();
        Entry.Text = Playlist.at(qsizetype(Argument));
        // The pointer refers to the member's buffer, so it holds only until the next file request.
        Result = reinterpret_cast<intptr_t>(FileAnswer_.constData());
      }
      break;
    case OQUIN_CMD_BROWSER_STATE:
      Result = BrowserState;
      break;
    case OQUIN_CMD_BROWSER_SHOW:
      if (!ToPlayerWindow && Argument) Entry.Text = QString::fromUtf8(reinterpret_cast<const char*>(Argument));
      break;
    default:
      break;
  }
  // Logged before OnShow runs, so the callback already finds this command in the log.
  Log.push_back(Entry);
  if (Command == OQUIN_CMD_BROWSER_SHOW && !Entry.Text.isEmpty() && OnShow) OnShow(Entry.Text);
  return Result;
}
