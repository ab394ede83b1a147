#pragma once
// Walks the pages of an Ogg file in order. A page counts only when its header is whole,
// its body is all there and its checksum matches; bytes that do not form such a page
// (before the first page, between pages, after the last) are reported as a gap, so a
// rewrite can copy them as they are.

#include <QByteArray>
#include <QtGlobal>
#include <ogg/ogg.h>

class QIODevice;

struct OggPage {
  qint64 offset = 0;  // where the page starts in the file
  QByteArray header;  // 27 bytes plus the segment table
  QByteArray body;

  qint64 size() const { return header.size() + body.size(); }
  int serial() const;
  qint64 pageNo() const;
  qint64 granule() const;
  bool bos() const;
  bool eos() const;
  // The last lacing value is 255: the page's last packet goes on to the next page.
  bool endsInsidePacket() const;
  // A libogg view of this page; valid while the page is alive and unchanged.
  ogg_page view();
  // Gives the page a new sequence number and recomputes its checksum.
  void renumber(qint64 pageNo);
  // Gives the page new bytes of its body's size (its lacing stays) and recomputes its checksum.
  void setBody(const QByteArray& bytes);
};

class OggPageReader {
 public:
  // Reads `device` from `start` on; the device must be open and seekable.
  OggPageReader(QIODevice& device, qint64 start);

  // The next page. `gapStart`/`gapSize` give the bytes skipped to reach it (size 0 when
  // it followed directly). False at the end; then the gap holds the trailing bytes.
  bool next(OggPage& page, qint64& gapStart, qint64& gapSize);
  qint64 position() const { return pos_; }
  // Gives up (as at the end) when no page starts within `bytes` of where the search began.
  void setScanLimit(qint64 bytes) { scanLimit_ = bytes; }

  // Reads a whole, checksum-valid page at `offset`; false when there is none.
  static bool readPageAt(QIODevice& device, qint64 offset, OggPage& page);

 private:
  QIODevice& device_;
  qint64 pos_;
  qint64 scanLimit_ = -1;
};
