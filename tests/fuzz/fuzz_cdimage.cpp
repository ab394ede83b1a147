// CD images: any bytes, under the names of each image kind, open as a disc or are refused as
// no disc image, never ending the process (the CD library's assertions and its NRG parser
// reading past its buffer were reachable from a file before).
#include <QString>
#include <cstdint>

#include "fuzz_support.h"
#include "platform/cdio_disc.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const QByteArray input = fuzz::bytes(data, size);
  for (const char* name : {"image.nrg", "image.cue", "image.toc"}) {
    const QString path = fuzz::scratchPath(QString::fromLatin1(name));
    if (!fuzz::writeFile(path, input)) fuzz::fault("the scratch file cannot be written");
    platform::cdio_detail::CdioDisc disc(path);
    if (!disc.isOpen() && disc.Error.isEmpty()) fuzz::fault("a closed disc without a reason");
    if (disc.isOpen())
      for (int track = 1; track <= disc.Count && track <= 99; ++track)
        (void)cdio_get_track_lba(disc.Handle, disc.trackNumber(track));
  }
  return 0;
}
