#include "tags/vorbis_comment_rewriter.h"

#include <QFile>

#include <optional>

#include "platform/file_snapshot.h"
#include "platform/safe_write.h"
#include "tags/media_file.h"
#include "tags/ogg_page_reader.h"
#include "tags/vorbis_headers.h"

namespace {

VorbisRewrite rewriteFailed(VorbisRewrite kind, QString* error, const QString& text) {
  if (error) *error = text;
  return kind;
}

void appendOggPage(QByteArray& out, const ogg_page& page) {
  out.append(reinterpret_cast<const char*>(page.header), page.header_len);
  out.append(reinterpret_cast<const char*>(page.body), page.body_len);
}

// Pages the three headers anew: the identification header alone on the first page, as
// the format requires, then the comment and setup headers. The pages' bytes; `pages` their
// count.
QByteArray headerPages(const VorbisHeaders& headers, QByteArray commentPacket, int& pages) {
  ogg_stream_state stream;
  ogg_stream_init(&stream, headers.serial);
  stream.pageno = long(headers.firstPageNo);
  QByteArray packets[3] = {headers.packets[0], commentPacket, headers.packets[2]};
  QByteArray out;
  pages = 0;
  for (int i = 0; i < 3; ++i) {
    ogg_packet packet{};
    packet.packet = reinterpret_cast<unsigned char*>(packets[i].data());
    packet.bytes = packets[i].size();
    packet.b_o_s = i == 0;
    packet.packetno = i;
    packet.granulepos = 0;
    ogg_stream_packetin(&stream, &packet);
    if (i == 1) continue;  // the comment header shares pages with the setup header
    ogg_page page;
    while (ogg_stream_flush(&stream, &page) != 0) {
      appendOggPage(out, page);
      ++pages;
    }
  }
  ogg_stream_clear(&stream);
  return out;
}

// The header pages as they stand with `comment` in place of the old comment packet, when it
// fits in that packet's room: its bytes up to the framing bit and whatever follows the bit
// (the padding other taggers leave there for later changes). The new packet is padded with
// zeros to the old one's size, so the packets fill the pages' bodies byte for byte as before:
// every page keeps its size, lacing, number and place, only its checksum is new. nullopt when
// the new packet is longer, or the header pages do not follow one another whole.
std::optional<QByteArray> headerPagesInPlace(QIODevice& device, const VorbisHeaders& headers, QByteArray comment) {
  const qsizetype room = headers.packets[1].size();
  if (comment.size() > room) return std::nullopt;
  comment.append(QByteArray(room - comment.size(), '\0'));
  const QByteArray packets = headers.packets[0] + comment + headers.packets[2];
  OggPageReader reader(device, headers.firstPageOffset);
  OggPage page;
  qint64 gapStart = 0, gapSize = 0;
  qsizetype used = 0;
  QByteArray pages;
  while (headers.firstPageOffset + pages.size() < headers.headerEnd) {
    if (!reader.next(page, gapStart, gapSize) || gapSize != 0 || used + page.body.size() > packets.size())
      return std::nullopt;
    page.setBody(packets.mid(used, page.body.size()));
    used += page.body.size();
    pages += page.header + page.body;
  }
  if (used != packets.size() || headers.firstPageOffset + pages.size() != headers.headerEnd) return std::nullopt;
  return pages;
}

// Writes a new comment that fits in the old one's room where the header pages stand
// (headerPagesInPlace), so that the file keeps its inode and every name (hard links). Done, or
// nullopt when the file is not for a write in place (the comment does not fit, another program
// has it open, it cannot be opened for writing): the caller then goes through a new copy, which
// says why it cannot.
std::optional<VorbisRewrite> rewriteInPlace(const QString& fileName, const VorbisCommentEdit& edit, QString* error,
                                            const platform::FileSnapshot* expected, platform::FileSnapshot* written,
                                            platform::SaveNotes* notes) {
  TMediaFileInPlace media;
  if (!media.Open(fileName)) return std::nullopt;
  // Another program may be writing it: only a file of other names that the others only read
  // is written where it stands then (see media_file.h).
  if (media.Shared() && !(media.OtherNames() > 0 && media.OthersOnlyRead())) return std::nullopt;
  if (expected && !expected->matches(media.Handle())) return rewriteFailed(VorbisRewrite::Changed, error, QString());
  VorbisHeaders headers;
  if (!readVorbisHeaders(media.Device(), 0, headers, nullptr, -1) || headers.sharedHeaderPages) return std::nullopt;
  const std::optional<QByteArray> bytes =
      headerPagesInPlace(media.Device(), headers, buildVorbisCommentPacket(headers.vendor, edit(headers.comments)));
  if (!bytes) return std::nullopt;
  if (!media.WriteAt(headers.firstPageOffset, *bytes))
    return rewriteFailed(VorbisRewrite::WriteFailed, error, media.ErrorString());
  if (written) *written = media.Snapshot(headers.headerEnd, 128);
  if (notes) *notes = {};
  return VorbisRewrite::Done;
}

bool copyRange(platform::SafeWriter& out, QIODevice& in, qint64 start, qint64 size) {
  if (size <= 0) return true;
  return in.seek(start) && out.copyFrom(in, size);
}

}  // namespace

VorbisRewrite rewriteVorbisComments(const QString& fileName, const VorbisCommentEdit& edit, QString* error,
                                    const platform::FileSnapshot* expected, platform::FileSnapshot* written,
                                    platform::SaveNotes* notes) {
  if (const std::optional<VorbisRewrite> done = rewriteInPlace(fileName, edit, error, expected, written, notes)) return *done;
  // The copy is made beside the file at the end of the name's links, and the file read is
  // that file, through the writer's own handle.
  platform::SafeWriter out(fileName);
  if (!out.openForRewrite()) return rewriteFailed(VorbisRewrite::OpenFailed, error, out.errorString());
  if (expected && !expected->matches(out.originalHandle()))
    return rewriteFailed(VorbisRewrite::Changed, error, QString());
  QIODevice& in = *out.original();
  VorbisHeaders headers;
  QString why;
  // Whatever precedes the first page (an ID3v2 tag of any size) is copied as it is.
  if (!readVorbisHeaders(in, 0, headers, &why, -1)) return rewriteFailed(VorbisRewrite::OpenFailed, error, why);
  if (headers.sharedHeaderPages) return rewriteFailed(VorbisRewrite::OpenFailed, error, QStringLiteral("audio data shares the header pages"));

  const QByteArray commentPacket = buildVorbisCommentPacket(headers.vendor, edit(headers.comments));

  if (!copyRange(out, in, 0, headers.firstPageOffset)) return rewriteFailed(VorbisRewrite::WriteFailed, error, out.errorString());
  int newPages = 0;
  const QByteArray pages = headerPages(headers, commentPacket, newPages);
  if (!out.write(pages)) return rewriteFailed(VorbisRewrite::WriteFailed, error, out.errorString());
  const qint64 newHeaderEnd = headers.firstPageOffset + pages.size();
  const qint64 shift = headers.firstPageNo + newPages - (headers.lastHeaderPageNo + 1);

  OggPageReader reader(in, headers.headerEnd);
  OggPage page;
  qint64 gapStart = 0, gapSize = 0;
  bool ownStreamEnded = false;
  for (;;) {
    const bool more = reader.next(page, gapStart, gapSize);
    if (!copyRange(out, in, gapStart, gapSize)) return rewriteFailed(VorbisRewrite::WriteFailed, error, out.errorString());
    if (!more) break;
    if (!ownStreamEnded && page.serial() == headers.serial) {
      if (shift != 0) page.renumber(page.pageNo() + shift);
      ownStreamEnded = page.eos();
    }
    if (!out.write(page.header) || !out.write(page.body)) return rewriteFailed(VorbisRewrite::WriteFailed, error, out.errorString());
  }
  if (!out.commit())
    return rewriteFailed(out.originalChanged() ? VorbisRewrite::Changed : VorbisRewrite::ReplaceFailed, error,
                         out.errorString());
  if (written) *written = out.written(newHeaderEnd, 128);
  if (notes) *notes = out.notes();
  if (out.otherWriteSlippedIn()) {
    if (error) *error = out.slipString();
    return VorbisRewrite::DoneWithOtherWrite;
  }
  return VorbisRewrite::Done;
}
