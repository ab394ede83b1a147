#include "tags/vorbis_comment_rewriter.h"

#include <QFile>

#include "platform/file_snapshot.h"
#include "platform/safe_write.h"
#include "tags/ogg_page_reader.h"
#include "tags/vorbis_headers.h"

namespace {

VorbisRewrite rewriteFailed(VorbisRewrite kind, QString* error, const QString& text) {
  if (error) *error = text;
  return kind;
}

bool writeOggPage(platform::SafeWriter& out, const ogg_page& page) {
  return out.write(reinterpret_cast<const char*>(page.header), page.header_len) &&
         out.write(reinterpret_cast<const char*>(page.body), page.body_len);
}

// Pages the three headers anew: the identification header alone on the first page, as
// the format requires, then the comment and setup headers. Returns the page count, -1 on
// a write failure; `end` is moved past the bytes written.
int writeHeaderPages(platform::SafeWriter& out, const VorbisHeaders& headers, QByteArray commentPacket, qint64& end) {
  ogg_stream_state stream;
  ogg_stream_init(&stream, headers.serial);
  stream.pageno = long(headers.firstPageNo);
  QByteArray packets[3] = {headers.packets[0], commentPacket, headers.packets[2]};
  int pages = 0;
  bool ok = true;
  for (int i = 0; i < 3 && ok; ++i) {
    ogg_packet packet{};
    packet.packet = reinterpret_cast<unsigned char*>(packets[i].data());
    packet.bytes = packets[i].size();
    packet.b_o_s = i == 0;
    packet.packetno = i;
    packet.granulepos = 0;
    ogg_stream_packetin(&stream, &packet);
    if (i == 1) continue;  // the comment header shares pages with the setup header
    ogg_page page;
    while (ok && ogg_stream_flush(&stream, &page) != 0) {
      ok = writeOggPage(out, page);
      end += page.header_len + page.body_len;
      ++pages;
    }
  }
  ogg_stream_clear(&stream);
  return ok ? pages : -1;
}

bool copyRange(platform::SafeWriter& out, QIODevice& in, qint64 start, qint64 size) {
  if (size <= 0) return true;
  return in.seek(start) && out.copyFrom(in, size);
}

}  // namespace

VorbisRewrite rewriteVorbisComments(const QString& fileName, const VorbisCommentEdit& edit, QString* error,
                                    const platform::FileSnapshot* expected, platform::FileSnapshot* written,
                                    platform::SaveNotes* notes) {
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
  qint64 newHeaderEnd = headers.firstPageOffset;
  const int newPages = writeHeaderPages(out, headers, commentPacket, newHeaderEnd);
  if (newPages < 0) return rewriteFailed(VorbisRewrite::WriteFailed, error, out.errorString());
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
