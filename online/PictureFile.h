#pragma once
// Writes a downloaded picture: only bytes that decode as a picture are written, under the
// extension of their real format, to a new file that never replaces an existing one (a
// numbered name is taken instead). A failure leaves no file behind.

#include <QByteArray>
#include <QString>

// The extension (".jpg", ".png", ...) of the picture in `Bytes`; empty when the bytes do
// not decode as a picture.
QString PictureExtension(const QByteArray& Bytes);

// Writes `Bytes` as Folder/Stem + the real extension (Stem is made one safe component).
// Returns the file written, or an empty text with *Error set.
QString SavePictureFile(const QString& Folder, const QString& Stem, const QByteArray& Bytes, QString* Error);
