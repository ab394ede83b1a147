#pragma once
// The current user's and the local machine's registry trees. Each root is one file in the
// registry-export format in registryFolder() ("HKEY_CURRENT_USER.reg", ...), private to the
// user (mode 0600), replaced atomically on every change (or once per batch, see
// RegistryBatch) and guarded between processes by a lock file. Every write re-reads the
// file under the lock first, so changes made by other processes are kept. Another program
// may rewrite the file in place without that lock (an editor, `cp` over it): a read waits
// for such a rewrite to end (steady_read.h), a write whose file changed after it was read
// reads it again, a write that finds the file it replaced written after all (the program
// held it open meanwhile) takes in what was written there and writes again, and while the
// file keeps changing a change fails, saying so. Where no lease can tell whether that program
// still writes (a FUSE or network file system, a file of another user), a file written again in
// place that lacks what the tree held, or what any process of the program last wrote there (the
// record beside the file, settings_written.h), is waited for and refused as another program's
// rewrite stopped part way (steady_read.h), and the file replaced is watched off the main thread for
// the process's life (replaced_files.h): what lands there is taken in and written again from
// the event loop (or the next read, or settleSettingsAtEnd), or the user is told. A file
// marked immutable or append-only is refused, naming the mark. A file that cannot be parsed is
// reported through errorString() and is never overwritten: reads find nothing and changes
// fail. So is a file that is not a regular file (a pipe, a device), which is not even read;
// a link to a regular file is read and written through, and stays a link.
//
// Key paths are relative to the root and use "\" ("Software\Quorvel Design\Vantor2").
// Accessors of one root share one in-memory copy per process; use them on the main thread.

#include <QString>
#include <QStringList>
#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>
#include <vector>

#include "platform/registry_reader.h"

namespace platform {

// Raised by callers that treat a registry failure as an error of the operation.
class RegistryError : public std::runtime_error {
 public:
  explicit RegistryError(const QString& message) : std::runtime_error(message.toStdString()), message_(message) {}
  QString message() const { return message_; }

 private:
  QString message_;
};

enum class RegRoot { CurrentUser, LocalMachine };

// The largest settings file that is read. Nothing is written that would make the file
// larger: a file the program wrote must always read again.
constexpr qint64 kMaxSettingsFileSize = 64 * 1024 * 1024;

QString registryRootName(RegRoot root);  // "HKEY_CURRENT_USER", "HKEY_LOCAL_MACHINE"
QString registryFile(RegRoot root);      // full path of the root's file

// How a merge treats what exists already.
enum class RegMerge {
  Overwrite,     // as the export says: values replaced, "-" entries deleted (a restore)
  KeepExisting,  // only missing keys and values are added; nothing is replaced or deleted
};

class Registry {
 public:
  explicit Registry(RegRoot root = RegRoot::CurrentUser);
  ~Registry();

  RegRoot root() const { return root_; }
  // False when the root's file exists but cannot be read or parsed.
  bool isValid() const;
  // The reason of the last failure (a load error, a refused change).
  QString errorString() const;

  bool keyExists(const QString& path) const;
  bool createKey(const QString& path);  // with missing parents; true if it exists afterwards
  bool deleteKey(const QString& path);  // with everything below it
  QStringList subKeyNames(const QString& path) const;  // in creation order
  QStringList valueNames(const QString& path) const;   // in creation order; "" is the default value

  std::optional<RegValue> value(const QString& path, const QString& name) const;
  // Fails when the key does not exist: values are never written into a missing key.
  bool setValue(const QString& path, const QString& name, const RegValue& value);
  bool deleteValue(const QString& path, const QString& name);
  bool deleteAllValues(const QString& path);
  // Deletes every value of the key and writes `values` in their order, as one change.
  bool replaceAllValues(const QString& path, const std::vector<std::pair<QString, RegValue>>& values);

  // The branch at `path` (the key and all below it) as export text with its header.
  // Empty when the key does not exist.
  QByteArray exportBranch(const QString& path) const;
  // Applies export text whose sections all lie under this root. Nothing is changed when
  // the text is malformed or names another root.
  bool merge(const QByteArray& text, RegMerge mode = RegMerge::Overwrite);

  // The in-memory copy of one root's file, shared by the accessors of the process.
  struct Store;

 private:
  // Applies `edit` and writes the file, or holds the change back while a batch is open.
  // `refused` is the reason given when the edit finds nothing to change.
  bool change(const std::function<bool(RegKey&)>& edit, const QString& refused = {});
  void setError(const QString& e) const;
  // Sets `e`, what was not found, as the error; or why the file could not be read.
  void setMissing(const QString& e) const;

  RegRoot root_;
  std::shared_ptr<Store> store_;
  mutable QString error_;
};

// Holds back the writing of the settings changes this process makes while it is open, and
// writes each changed tree once when the outermost batch ends: a start that fills in
// hundreds of missing defaults, or an exit that stores every window's layout, replaces a
// file once instead of once per value. The changes show in this process at once and reach
// the file (and other processes) when the batch ends; changes another process wrote
// meanwhile are kept, as with single changes. Open a batch only around work that runs to
// its end without waiting for the user; on the main thread, as the accessors.
class RegistryBatch {
 public:
  RegistryBatch();
  ~RegistryBatch();  // commits, when commit() was not called
  RegistryBatch(const RegistryBatch&) = delete;
  RegistryBatch& operator=(const RegistryBatch&) = delete;

  // Ends the batch; the outermost one writes what the open batches held back. False, with
  // errorString(), when a file could not be written: its held changes are then dropped,
  // as a single change that cannot be written is.
  bool commit();
  // Ends the batch, dropping what it held back: nothing of it is written. (Inside another
  // batch, the outer one keeps what this one held, as it keeps its own.)
  void cancel();
  QString errorString() const { return error_; }

 private:
  bool open_ = true;
  QString error_;
};

// How many times this process took in what another program wrote into a settings file that
// a save had replaced, found by watching the replaced file, and wrote the settings again
// (for the tests).
quint64 settingsLateWritesTakenIn();

// Before the process ends, once it has made its last change: the files its saves replaced
// where nobody could tell whether another program still wrote them (above) are waited for
// -- through the file waiter, so the wait shows, at most SteadyRead::CeilingMs -- until what
// was written there is taken in and the files replaced while another program may have
// been rewriting them have stood still. Empty when no value can have been lost; else what
// to tell the user: the settings file may lack values that program wrote or writes.
QString settleSettingsAtEnd();

// Test seam: called after a change has been written to the temporary file and checked
// against the root's file, right before it replaces that file. Pass an empty function to remove it.
void setRegistryBeforeReplaceHook(std::function<void()> hook);

}  // namespace platform
