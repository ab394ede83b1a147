/*
 * Finds out which of the listed removable roots are not mounted and tests paths against them. The
 * constructor does the comparison once, so IsUnmounted works from that snapshot and does not
 * notice later mounts.
 */
#include "core/RemovableRoots.h"

#include <QDir>
#include <QFile>

namespace {

// The table writes blanks, tabs, newlines and backslashes of a path as octal escapes.
QString UnescapeMountField(const QByteArray& Field) {
  QByteArray out;
  for (qsizetype i = 0; i < Field.size(); ++i) {
    // Three octal digits stand for one byte: "My\040Disk" gives code 32, a blank. Bytes are
    // gathered first and decoded as UTF-8 at the end, since one character may span several
    // escapes.
    if (Field[i] == '\\' && i + 3 < Field.size()) {
      bool ok = false;
      const int code = Field.mid(i + 1, 3).toInt(&ok, 8);
      if (ok) {
        out += char(code);
        i += 3;
        continue;
      }
    }
    out += Field[i];
  }
  return QString::fromUtf8(out);
}

QString WithSlash(const QString& Path) {
  const QString clean = QDir::cleanPath(Path);
  return clean.endsWith(u'/') ? clean : clean + u'/';
}

}  // namespace

QStringList ReadMountPoints() {
  QFile table(QStringLiteral("/proc/self/mounts"));
  QStringList points;
  // An unreadable table gives an empty list, which makes the constructor count each listed root as
  // unmounted.
  if (!table.open(QIODevice::ReadOnly)) return points;
  for (const QByteArray& line : table.readAll().split('\n')) {
    const QList<QByteArray> fields = line.split(' ');
    if (fields.size() >= 2) points << UnescapeMountField(fields[1]);
  }
  return points;
}

TRemovableRoots::TRemovableRoots(const QString& RemovableDrives, const QStringList& MountPoints) {
  QSet<QString> mounted;
  for (const QString& point : MountPoints) mounted.insert(WithSlash(point));
  for (const QString& entry : RemovableDrives.split(u',', Qt::SkipEmptyParts)) {
    const QString root = entry.trimmed();
    if (root.isEmpty() || !QDir::isAbsolutePath(root)) continue;
    const QString withSlash = WithSlash(root);
    if (!mounted.contains(withSlash)) unmounted_ << withSlash;
  }
}

bool TRemovableRoots::IsUnmounted(const QString& Path) const {
  const QString clean = QDir::cleanPath(Path);
  for (const QString& root : unmounted_)
    if (clean.startsWith(root) || clean + u'/' == root) return true;
  return false;
}
