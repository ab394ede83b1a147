// ID3v1 reader: 125 bytes after "TAG" make a tag; read, write, read, write must repeat.
#include <QBuffer>

#include "fuzz_support.h"
#include "tags/id31_class.h"

namespace {

// Taken by value because QBuffer needs a pointer to an array it may modify.
QByteArray readAndWrite(QByteArray block) {
  QBuffer in(&block);
  in.open(QIODevice::ReadOnly);
  TID31Object tag;
  if (!tag.ReadFromStream(in)) fuzz::fault("id3v1: a whole tag does not read");
  QBuffer out;
  out.open(QIODevice::WriteOnly);
  if (!tag.WriteToStream(out)) fuzz::fault("id3v1: a tag that was read cannot be written");
  return out.data();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fuzz::quietDialogs();
  QByteArray block = QByteArray("TAG") + fuzz::bytes(data, size).left(TID31Object::TagSize - 3);
  // Short input is filled with zeros: 10 bytes make a block of 13, so 115 are added to reach 128.
  // The cut above keeps this count from going negative.
  block.append(QByteArray(TID31Object::TagSize - block.size(), '\0'));
  const QByteArray first = readAndWrite(block);
  // Compares the two writes, not the input, so the first pass may normalise fields.
  fuzz::expectSameWrite("id3v1", first, readAndWrite(first));
  return 0;
}
