#pragma once
// The three header packets at the start of an Ogg Vorbis stream (identification, comment,
// setup), where they lie in the file, and what libvorbis makes of them.

#include <QByteArray>
#include <QList>
#include <QString>
#include <QtGlobal>

class QIODevice;

struct VorbisHeaders {
  QByteArray packets[3];
  int packetCount = 0;  // how many of the three were found whole
  bool parsed = false;  // libvorbis accepted all three

  // From the parsed headers (valid when `parsed`).
  int channels = 0;
  qint64 rate = 0;
  qint64 nominalBitRate = 0;  // bits per second, as stored
  QByteArray vendor;
  QList<QByteArray> comments;  // each "NAME=value" as stored, UTF-8

  // Where the headers lie.
  int serial = 0;
  qint64 firstPageOffset = -1;
  qint64 firstPageNo = 0;
  qint64 lastHeaderPageNo = 0;
  qint64 headerEnd = 0;  // offset just past the page that ends the setup header
  // Audio data starts on the page that ends the headers, or pages of another stream are
  // mixed into them: a layout the comment rewriter does not handle.
  bool sharedHeaderPages = false;
};

// How far past `start` the first page is looked for by default (room for junk before it).
constexpr qint64 kVorbisLeadingScan = 65536;

// Reads the headers of the first logical stream, whose first page starts no more than
// `leadingScan` bytes after `start` (-1: anywhere). Returns false (with `error` set) unless
// all three headers were found and parsed; what was found is left in `out` either way.
bool readVorbisHeaders(QIODevice& device, qint64 start, VorbisHeaders& out, QString* error = nullptr,
                       qint64 leadingScan = kVorbisLeadingScan);

// Builds a comment header packet from a vendor text and raw comments.
QByteArray buildVorbisCommentPacket(const QByteArray& vendor, const QList<QByteArray>& comments);
