/*
 * Reads the three header packets of a Vorbis stream out of Ogg pages and builds new comment
 * packets. readVorbisHeaders feeds pages of the first stream to libogg until three packets are
 * whole, copies them, and has libvorbis parse the copies. The offsets and page numbers noted on
 * the way show where the headers end and whether their pages hold anything else.
 */
#include "tags/vorbis_headers.h"

#include <QIODevice>
#include <QtEndian>
#include <vorbis/codec.h>

#include "tags/ogg_page_reader.h"

namespace {

// The wrapped libogg state holds memory that its clear call frees. The destructor makes that call
// on every early return, and a copy would free the memory twice.
class StreamState {
 public:
  explicit StreamState(int serial) { ogg_stream_init(&state, serial); }
  ~StreamState() { ogg_stream_clear(&state); }
  StreamState(const StreamState&) = delete;
  StreamState& operator=(const StreamState&) = delete;
  ogg_stream_state state;
};

class VorbisParse {
 public:
  VorbisParse() {
    vorbis_info_init(&info);
    vorbis_comment_init(&comment);
  }
  ~VorbisParse() {
    vorbis_comment_clear(&comment);
    vorbis_info_clear(&info);
  }
  VorbisParse(const VorbisParse&) = delete;
  VorbisParse& operator=(const VorbisParse&) = delete;
  vorbis_info info;
  vorbis_comment comment;
};

bool parseFailed(QString* error, const char* text) {
  if (error) *error = QString::fromLatin1(text);
  return false;
}

void appendLE32(QByteArray& out, quint32 value) {
  uchar bytes[4];
  qToLittleEndian(value, bytes);
  out.append(reinterpret_cast<const char*>(bytes), 4);
}

}  // namespace

bool readVorbisHeaders(QIODevice& device, qint64 start, VorbisHeaders& out, QString* error, qint64 leadingScan) {
  out = VorbisHeaders();
  OggPageReader reader(device, start);
  reader.setScanLimit(leadingScan);
  OggPage page;
  qint64 gapStart = 0, gapSize = 0;
  if (!reader.next(page, gapStart, gapSize) || !page.bos())
    return parseFailed(error, "no Ogg stream found");
  reader.setScanLimit(-1);

  out.serial = page.serial();
  out.firstPageOffset = page.offset;
  out.firstPageNo = page.pageNo();
  StreamState stream(out.serial);
  bool more = true;
  while (more && out.packetCount < 3) {
    // A page of another stream is passed over but flagged, since the header pages then do not lie
    // in one run.
    if (page.serial() != out.serial) {
      out.sharedHeaderPages = true;
    } else {
      ogg_page view = page.view();
      if (ogg_stream_pagein(&stream.state, &view) != 0) return parseFailed(error, "damaged Ogg page");
      out.lastHeaderPageNo = page.pageNo();
      out.headerEnd = page.offset + page.size();
      ogg_packet packet;
      while (out.packetCount < 3) {
        // 0 means the packet goes on in a later page, a negative result a gap in the data. The
        // packet's bytes belong to libogg, hence the copy below.
        const int result = ogg_stream_packetout(&stream.state, &packet);
        if (result == 0) break;
        if (result < 0) return parseFailed(error, "damaged Ogg page sequence");
        out.packets[out.packetCount++] =
            QByteArray(reinterpret_cast<const char*>(packet.packet), qsizetype(packet.bytes));
      }
      // Anything after the third packet, whole or only begun, shares the page that ends the setup
      // header.
      if (out.packetCount == 3)
        out.sharedHeaderPages = out.sharedHeaderPages || ogg_stream_packetpeek(&stream.state, nullptr) == 1 ||
                                page.endsInsidePacket();
    }
    if (out.packetCount < 3) more = reader.next(page, gapStart, gapSize);
  }
  if (out.packetCount < 3) return parseFailed(error, "the Vorbis headers are incomplete");

  VorbisParse parse;
  for (int i = 0; i < 3; ++i) {
    ogg_packet packet{};
    packet.packet = reinterpret_cast<unsigned char*>(out.packets[i].data());
    packet.bytes = out.packets[i].size();
    // libvorbis takes the identification header only from a packet marked as the start of the
    // stream.
    packet.b_o_s = i == 0;
    packet.packetno = i;
    if (vorbis_synthesis_headerin(&parse.info, &parse.comment, &packet) != 0)
      return parseFailed(error, "not a Vorbis stream");
  }
  out.parsed = true;
  out.channels = parse.info.channels;
  out.rate = parse.info.rate;
  out.nominalBitRate = parse.info.bitrate_nominal;
  // The vendor text as stored (libvorbis hands it over as a C string).
  const QByteArray& commentPacket = out.packets[1];
  // The length follows the type byte and "vorbis" (1 + 6 = 7), and the text starts at 7 + 4 = 11.
  // The successful parse above ensures that these bytes exist.
  const quint32 vendorLength = qFromLittleEndian<quint32>(reinterpret_cast<const uchar*>(commentPacket.constData()) + 7);
  out.vendor = commentPacket.mid(11, vendorLength);
  for (int i = 0; i < parse.comment.comments; ++i)
    out.comments.append(QByteArray(parse.comment.user_comments[i], parse.comment.comment_lengths[i]));
  return true;
}

// A 32-bit length, low byte first, precedes each text. Vendor "abc" and the one comment "A=b" give
// 7 + 4 + 3 + 4 + 4 + 3 + 1 = 26 bytes.
QByteArray buildVorbisCommentPacket(const QByteArray& vendor, const QList<QByteArray>& comments) {
  QByteArray packet("\x03vorbis", 7);
  appendLE32(packet, quint32(vendor.size()));
  packet += vendor;
  appendLE32(packet, quint32(comments.size()));
  for (const QByteArray& comment : comments) {
    appendLE32(packet, quint32(comment.size()));
    packet += comment;
  }
  packet.append('\x01');  // framing bit
  return packet;
}
