#include "core/CDDriveProbe.h"

#include <QCollator>
#include <QDir>
#include <QRegularExpression>

#include <algorithm>

QStringList ProbeOpticalDrives(const QString& deviceFolder) {
  // SCSI/SATA/USB optical drives all appear as srN; "cdrom" and the like are links to them.
  static const QRegularExpression name(QStringLiteral("^sr[0-9]+$"));
  QStringList drives;
  const QDir dir(deviceFolder);
  for (const QString& entry : dir.entryList(QDir::System | QDir::Files | QDir::NoDotAndDotDot))
    if (name.match(entry).hasMatch()) drives << dir.filePath(entry);
  QCollator numeric;
  numeric.setNumericMode(true);
  std::sort(drives.begin(), drives.end(), numeric);
  return drives;
}
