#include "platform/settings_written.h"

#include <QFile>
#include <cstdio>
#include <sys/stat.h>
#include <unistd.h>
#include <zlib.h>

namespace platform {

namespace {

QString recordFile(const QString& settingsFile) { return settingsFile + QStringLiteral(".written"); }

// A record larger than this is no record of ours.
constexpr qint64 kMaxRecordSize = 64 * 1024;

}  // namespace

quint32 continueChecksum(quint32 checksum, QByteArrayView bytes) {
  return quint32(::crc32_z(checksum, reinterpret_cast<const Bytef*>(bytes.data()), z_size_t(bytes.size())));
}

std::optional<WrittenRecord> readWrittenRecord(const QString& settingsFile) {
  QFile f(recordFile(settingsFile));
  if (!f.open(QIODevice::ReadOnly) || f.size() > kMaxRecordSize) return std::nullopt;
  WrittenRecord r;
  bool whole = false;
  for (const QByteArray& line : f.readAll().split('\n')) {
    const qsizetype tab = line.indexOf('\t');
    if (tab < 0) continue;
    const QByteArray key = line.first(tab), value = line.sliced(tab + 1);
    bool ok = true;
    if (key == "file") r.file = QString::fromUtf8(value);
    else if (key == "inode") r.inode = value.toULongLong(&ok);
    else if (key == "size") r.size = value.toLongLong(&ok);
    else if (key == "entries") r.entries = value.toLongLong(&ok);
    else if (key == "checksum") r.checksum = value.toUInt(&ok, 16);
    else if (key == "refused") {
      const QList<QByteArray> parts = value.split(' ');
      if (parts.size() != 3) return std::nullopt;
      bool a = false, b = false, c = false;
      r.refusedInode = parts[0].toULongLong(&a);
      r.refusedSize = parts[1].toLongLong(&b);
      r.refusedModifiedNs = parts[2].toLongLong(&c);
      ok = a && b && c;
    } else if (key == "end") whole = true;
    if (!ok) return std::nullopt;
  }
  if (!whole || r.file != settingsFile || r.size < 0 || r.entries < 0) return std::nullopt;
  return r;
}

bool keepWrittenRecord(const WrittenRecord& record) {
  const QString name = recordFile(record.file);
  QByteArray text = "file\t" + record.file.toUtf8() + "\ninode\t" + QByteArray::number(record.inode) + "\nsize\t" +
                    QByteArray::number(record.size) + "\nentries\t" + QByteArray::number(record.entries) +
                    "\nchecksum\t" + QByteArray::number(record.checksum, 16) + "\n";
  if (record.refusedSize >= 0)
    text += "refused\t" + QByteArray::number(record.refusedInode) + ' ' + QByteArray::number(record.refusedSize) + ' ' +
            QByteArray::number(record.refusedModifiedNs) + "\n";
  text += "end\t\n";
  // Written beside it and renamed over it: a reader finds the old record or the new one. Only
  // the writers of the settings file, under its lock, write it, so one name for the new one
  // serves. Not flushed to the disk: after a crash a record that names an older file is passed
  // by, and a missing one tells nothing.
  const QString made = name + QStringLiteral(".new");
  QFile out(made);
  bool ok = out.open(QIODevice::WriteOnly | QIODevice::Truncate) &&
            out.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
  // The settings file's owner keeps it: root saving another user's settings leaves them that
  // user's. (One left root's there could not be replaced by that user's own processes: none is better.)
  struct stat settings {}, own {};
  if (ok && ::stat(QFile::encodeName(record.file).constData(), &settings) == 0 && ::fstat(out.handle(), &own) == 0 &&
      (settings.st_uid != own.st_uid || settings.st_gid != own.st_gid))
    ok = ::fchown(out.handle(), settings.st_uid, settings.st_gid) == 0;
  ok = ok && out.write(text) == text.size();
  out.close();
  ok = ok && out.error() == QFileDevice::NoError &&
       ::rename(QFile::encodeName(made).constData(), QFile::encodeName(name).constData()) == 0;
  if (!ok) {
    QFile::remove(made);
    QFile::remove(name);
  }
  return ok;
}

}  // namespace platform
