// Lyrics3 v2.00 reader: the input is the tag's field area, framed as a tag; a tag that
// reads is written, and the write must read and write again to the same bytes.
#include <QBuffer>

#include "fuzz_support.h"
#include "tags/lyrics3_class.h"

namespace {

// Reads `file` (a tag at its end) and writes what was read; false when there is no tag.
bool readAndWrite(QByteArray file, QByteArray& written) {
  QBuffer in(&file);
  in.open(QIODevice::ReadOnly);
  TLyrics3Object tag;
  if (!tag.Detect(in, 0) || !in.seek(file.size() - tag.TagSize)) return false;
  if (!tag.ReadFromStream(in)) return false;
  QBuffer out;
  out.open(QIODevice::WriteOnly);
  if (!tag.WriteToStream(out)) return false;
  written = out.data();
  return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fuzz::quietDialogs();
  const QByteArray fields = fuzz::bytes(data, size);
  if (fields.size() > 999999 - 11) return 0;
  const QByteArray tag =
      "LYRICSBEGIN" + fields + TLyrics3Object::ZeroPad(11 + fields.size(), 6).toLatin1() + "LYRICS200";
  QByteArray first, second;
  if (!readAndWrite(tag, first) || first.isEmpty()) return 0;
  if (!readAndWrite(first, second)) fuzz::fault("lyrics3: a written tag does not read again");
  fuzz::expectSameWrite("lyrics3", first, second);
  return 0;
}
