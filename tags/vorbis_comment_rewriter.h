#pragma once
// Rewrites the comment header of an Ogg Vorbis file. The identification and setup headers
// are kept, the new comment header is paged in with them, and every later page is copied
// unchanged but for its sequence number and checksum, so audio packets and their granule
// positions stay as they were. Bytes before the first page and outside pages are copied as
// they are. The new file replaces the old one only when it was written completely.

#include <QByteArray>
#include <QList>
#include <QString>
#include <functional>

// Receives the file's current comments (raw "NAME=value" entries) and returns the new list.
using VorbisCommentEdit = std::function<QList<QByteArray>(const QList<QByteArray>& current)>;

enum class VorbisRewrite {
  Done,
  OpenFailed,     // not readable as Ogg Vorbis, or a layout this writer does not handle
  WriteFailed,    // the new file could not be written
  ReplaceFailed,  // the finished copy could not replace the original
};

// Anything but Done comes with a reason in `error` and leaves the file untouched.
VorbisRewrite rewriteVorbisComments(const QString& fileName, const VorbisCommentEdit& edit, QString* error = nullptr);
