// ID3v2 reader: any bytes after "ID3" are read as a tag; a tag that loads is written in
// both versions, and each write must load again and write the same bytes once more.
#include <QBuffer>

#include "fuzz_support.h"
#include "tags/id32_class.h"

namespace {

// Loads `bytes` as a tag; false when it holds none that loads.
bool load(TID32Object& tag, QByteArray bytes) {
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::ReadOnly);
  if (!tag.HasID3Marker(buffer)) return false;
  tag.LoadFromStream(buffer, QStringLiteral("fuzz.mp3"));
  return tag.HasTag;
}

QByteArray save(TID32Object& tag, bool v24, bool* ok) {
  QBuffer out;
  out.open(QIODevice::WriteOnly);
  *ok = tag.SaveToStream(out, v24);
  return out.data();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fuzz::quietDialogs();
  TID32Object tag;
  if (!load(tag, QByteArray("ID3") + fuzz::bytes(data, size))) return 0;
  for (const bool v24 : {false, true}) {
    bool ok = false;
    const QByteArray first = save(tag, v24, &ok);
    if (!ok || first.isEmpty()) continue;
    TID32Object again;
    if (!load(again, first)) fuzz::fault("id3v2: a written tag does not load again");
    const QByteArray second = save(again, v24, &ok);
    if (!ok) fuzz::fault("id3v2: a tag read from our own write cannot be written");
    fuzz::expectSameWrite(v24 ? "id3v2.4" : "id3v2.3", first, second);
  }
  return 0;
}
