/*
 * Walks an Ogg file from one checksum-valid page to the next and edits single pages in memory.
 * next() tries readPageAt() at the current position and, where that fails, searches for the next
 * "OggS" and tries again there. Both edits, and the check on reading, go through view(), whose
 * pointers let libogg write the checksum straight into the page's own header bytes.
 */
#include "tags/ogg_page_reader.h"

#include <QIODevice>
#include <QtEndian>
#include <algorithm>

namespace {

constexpr int kFixedHeader = 27;
constexpr qint64 kScanChunk = 65536;

const uchar* u(const QByteArray& b) { return reinterpret_cast<const uchar*>(b.constData()); }

}  // namespace

int OggPage::serial() const { return int(qFromLittleEndian<quint32>(u(header) + 14)); }
qint64 OggPage::pageNo() const { return qFromLittleEndian<quint32>(u(header) + 18); }
qint64 OggPage::granule() const { return qFromLittleEndian<qint64>(u(header) + 6); }
bool OggPage::bos() const { return header[5] & 0x02; }
bool OggPage::eos() const { return header[5] & 0x04; }

bool OggPage::endsInsidePacket() const {
  const int segments = uchar(header[26]);
  // Without the segments test, an empty table would make this read header byte 26, the count
  // itself.
  return segments > 0 && uchar(header[kFixedHeader + segments - 1]) == 255;
}

ogg_page OggPage::view() {
  ogg_page page;
  page.header = reinterpret_cast<unsigned char*>(header.data());
  page.header_len = header.size();
  page.body = reinterpret_cast<unsigned char*>(body.data());
  page.body_len = body.size();
  return page;
}

void OggPage::renumber(qint64 pageNo) {
  qToLittleEndian<quint32>(quint32(pageNo), reinterpret_cast<uchar*>(header.data()) + 18);
  ogg_page page = view();
  ogg_page_checksum_set(&page);
}

void OggPage::setBody(const QByteArray& bytes) {
  body = bytes;
  ogg_page page = view();
  ogg_page_checksum_set(&page);
}

bool OggPageReader::readPageAt(QIODevice& device, qint64 offset, OggPage& page) {
  if (offset < 0 || !device.seek(offset)) return false;
  QByteArray header = device.read(kFixedHeader);
  if (header.size() < kFixedHeader || !header.startsWith("OggS") || header[4] != 0) return false;
  const int segments = uchar(header[26]);
  const QByteArray table = device.read(segments);
  if (table.size() < segments) return false;
  header += table;
  qint64 bodySize = 0;
  // The body's length is stored only as this sum: lacing values 255, 255, 10 give 520 bytes.
  for (char lacing : table) bodySize += uchar(lacing);
  QByteArray body = device.read(bodySize);
  if (body.size() < bodySize) return false;

  // Checksum over the page with its checksum field zeroed.
  OggPage candidate{offset, header, body};
  // Taken before the call below, which overwrites these four bytes with the computed checksum.
  const QByteArray stored = header.mid(22, 4);
  ogg_page view = candidate.view();
  ogg_page_checksum_set(&view);
  if (candidate.header.mid(22, 4) != stored) return false;
  page = std::move(candidate);
  return true;
}

OggPageReader::OggPageReader(QIODevice& device, qint64 start) : device_(device), pos_(start) {}

bool OggPageReader::next(OggPage& page, qint64& gapStart, qint64& gapSize) {
  gapStart = pos_;
  const qint64 size = device_.size();
  // The + 1 lets a page exactly scanLimit_ bytes on still count; a limit of 0 tries pos_ alone.
  const qint64 end = scanLimit_ >= 0 ? std::min(size, pos_ + scanLimit_ + 1) : size;
  qint64 at = pos_;
  while (at < end) {
    if (readPageAt(device_, at, page)) {
      gapSize = at - gapStart;
      pos_ = at + page.size();
      return true;
    }
    // Look for the next capture pattern after this offset.
    qint64 found = -1;
    // Chunks overlap by 3 bytes, so a pattern cut by a chunk's end is whole in the next one.
    for (qint64 from = at + 1; from < end && found < 0; from += kScanChunk - 3) {
      if (!device_.seek(from)) break;
      const QByteArray chunk = device_.read(kScanChunk);
      if (chunk.isEmpty()) break;
      const qsizetype i = chunk.indexOf("OggS");
      if (i >= 0) found = from + i;
    }
    // A chunk can reach past `end`, so a match there is dropped.
    if (found < 0 || found >= end) break;
    at = found;
  }
  // After a scan limit too, the gap runs to the end of the file, and later calls find nothing.
  gapSize = size - gapStart;
  pos_ = size;
  return false;
}
