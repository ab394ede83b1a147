/*
 * Reads the track positions of an audio CD through libcdio and computes the disc id from them.
 * openCdToc yields the installed factory's table or the libcdio one, tocOffsets flattens it into a
 * list closed by the lead-out, and discId works on that list alone, without a drive.
 */
#include "platform/cd_toc.h"

#include "platform/cdio_disc.h"

namespace platform {
namespace {

class CdioToc final : public CdToc {
 public:
  // Drives and CD images alike.
  explicit CdioToc(const QString& device) : disc_(device) {}

  bool isOpen() const override { return disc_.isOpen(); }
  QString errorString() const override { return disc_.Error; }
  int trackCount() const override { return disc_.Count; }

  int trackStart(int track) const override {
    if (!isOpen() || track < 1 || track > disc_.Count) return 0;
    // libcdio's LBA already includes the 150 lead-in frames, so nothing is added.
    const lba_t lba = cdio_get_track_lba(disc_.Handle, disc_.trackNumber(track));
    return lba == CDIO_INVALID_LBA ? 0 : static_cast<int>(lba);
  }

  int trackLength(int track) const override {
    if (!isOpen() || track < 1 || track > disc_.Count) return 0;
    // A track runs to the next one's start, the last to the lead-out; an unreadable end gives
    // length 0.
    const int end = track == disc_.Count ? leadOut() : trackStart(track + 1);
    const int start = trackStart(track);
    return end > start ? end - start : 0;
  }

  int leadOut() const override {
    if (!isOpen()) return 0;
    const lba_t lba = cdio_get_track_lba(disc_.Handle, CDIO_CDROM_LEADOUT_TRACK);
    return lba == CDIO_INVALID_LBA ? 0 : static_cast<int>(lba);
  }

 private:
  cdio_detail::CdioDisc disc_;
};

CdTocFactory& factory() {
  static CdTocFactory f;
  return f;
}

}  // namespace

std::unique_ptr<CdToc> openCdToc(const QString& device) {
  if (factory()) return factory()(device);
  return std::make_unique<CdioToc>(device);
}

void setCdTocFactory(CdTocFactory f) { factory() = std::move(f); }

QVector<int> tocOffsets(const CdToc& toc) {
  QVector<int> offsets;
  if (!toc.isOpen()) return offsets;
  for (int track = 1; track <= toc.trackCount(); ++track) offsets.append(toc.trackStart(track));
  offsets.append(toc.leadOut());
  return offsets;
}

quint32 discId(const QVector<int>& offsets) {
  if (offsets.size() < 2) return 0;
  constexpr int kFramesPerSecond = 75;
  int checksum = 0;
  for (int i = 0; i + 1 < offsets.size(); ++i)
    for (int n = offsets[i] / kFramesPerSecond; n > 0; n /= 10) checksum += n % 10;
  // Both ends are cut to whole seconds before subtracting. Offsets 150, 15000, 30000 are seconds
  // 2, 200, 400: digit sum 8, length 398, two tracks, id 0x08018E02.
  const int length = offsets.last() / kFramesPerSecond - offsets.first() / kFramesPerSecond;
  const auto tracks = quint32(offsets.size() - 1);
  return (quint32(checksum % 0xFF) << 24) | ((quint32(length) & 0xFFFF) << 8) | (tracks & 0xFF);
}

quint32 discId(const QString& device) { return discId(tocOffsets(*openCdToc(device))); }

}  // namespace platform
