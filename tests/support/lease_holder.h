#pragma once
// Another program that holds a file with a lease and is slow to give it back, as a file server
// holding a client's lease is: it ignores the signal that asks it to let go, so an open that
// waits for it waits the system's whole lease-break time (45 seconds). It lets go only when
// the test tells it to.

#include <QProcess>
#include <QString>

class LeaseHolder {
 public:
  enum class Kind { Read, Write };
  LeaseHolder() = default;
  ~LeaseHolder();
  LeaseHolder(const LeaseHolder&) = delete;
  LeaseHolder& operator=(const LeaseHolder&) = delete;

  // Opens `file` and takes a lease of `kind` on it; true once it holds it.
  bool hold(const QString& file, Kind kind);
  // The lease's state and kind as the system lists them (/proc/locks): "ACTIVE WRITE" while
  // nobody opened the file as the lease forbids, "BREAKING UNLCK" or "BREAKING READ" once an
  // open asked it to let go, until the holder does or the lease-break time is over (the lease
  // is then gone, or a write lease asked to let a reader in is a read lease: "ACTIVE READ");
  // "none" without a lease.
  QString state();
  // Lets go of the lease (the file stays open); true once it has.
  bool letGo();
  // Keeps a read lease only, as the system leaves a write lease that was asked to let a reader
  // in when the lease-break time is over and the holder has not let go: others may read the
  // file now, and an open for writing would ask the holder again. True once it has.
  bool keepReadLeaseOnly();

 private:
  QString ask(const QByteArray& word);
  QString line();
  QProcess process_;
};
