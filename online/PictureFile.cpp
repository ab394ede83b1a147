/*
 * Trusts only the bytes, not the source's claim about them: they must decode before a folder or
 * file is made, and the file is then created exclusively under a free name.
 */
#include "online/PictureFile.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QImageReader>

#include "core/SafeFileName.h"
#include "platform/fileops.h"

QString PictureExtension(const QByteArray& Bytes) {
  QBuffer buffer;
  buffer.setData(Bytes);
  buffer.open(QIODevice::ReadOnly);
  QImageReader reader(&buffer);
  const QByteArray format = reader.format().toLower();
  // Recognising the format is not enough; the data must also decode to an image.
  if (format.isEmpty() || reader.read().isNull()) return QString();
  if (format == "jpeg") return QStringLiteral(".jpg");
  return u'.' + QString::fromLatin1(format);
}

QString SavePictureFile(const QString& Folder, const QString& Stem, const QByteArray& Bytes, QString* Error) {
  const QString ext = PictureExtension(Bytes);
  if (ext.isEmpty()) {
    *Error = QStringLiteral("The downloaded data is not a picture.");
    return QString();
  }
  if (!QDir().mkpath(Folder)) {
    *Error = QStringLiteral("The folder %1 could not be created.").arg(Folder);
    return QString();
  }
  const QString name = SafeFileComponent(Stem + ext);
  // Another file may take the free name between the look and the creation: try again then.
  for (int attempt = 0; attempt < 100; ++attempt) {
    const QString target = platform::fileops::freeNameIn(Folder, name);
    QFile file(target);
    // NewOnly makes the open fail on an existing file, so a lost race leads to another name; other
    // errors end the save.
    if (!file.open(QIODevice::WriteOnly | QIODevice::NewOnly)) {
      if (QFileInfo::exists(target)) continue;
      *Error = file.errorString();
      return QString();
    }
    const bool written = file.write(Bytes) == Bytes.size() && file.flush();
    file.close();
    // close() can report an error of its own, so the state is checked after it too.
    if (written && file.error() == QFileDevice::NoError) return target;
    *Error = file.errorString();
    // The message is taken first, because remove() resets the error.
    file.remove();
    return QString();
  }
  *Error = QStringLiteral("No free name for %1 in %2.").arg(name, Folder);
  return QString();
}
