#include "platform/cd_toc.h"

#include <QFile>
#include <cdio/cdio.h>

namespace platform {
namespace {

class CdioToc final : public CdToc {
 public:
  explicit CdioToc(const QString& device) {
    const QByteArray path = QFile::encodeName(device);
    cdio_ = cdio_open(device.isEmpty() ? nullptr : path.constData(), DRIVER_DEVICE);
    if (!cdio_) {
      error_ = device.isEmpty() ? QStringLiteral("No CD drive could be opened")
                                : QStringLiteral("The CD drive %1 could not be opened").arg(device);
      return;
    }
    first_ = cdio_get_first_track_num(cdio_);
    count_ = cdio_get_num_tracks(cdio_);
    if (first_ == CDIO_INVALID_TRACK || count_ == CDIO_INVALID_TRACK) {
      error_ = QStringLiteral("The disc has no readable table of contents");
      count_ = 0;
    }
  }
  ~CdioToc() override {
    if (cdio_) cdio_destroy(cdio_);
  }

  bool isOpen() const override { return cdio_ && count_ > 0; }
  QString errorString() const override { return error_; }
  int trackCount() const override { return count_; }

  int trackStart(int track) const override {
    if (!isOpen() || track < 1 || track > count_) return 0;
    const lba_t lba = cdio_get_track_lba(cdio_, static_cast<track_t>(first_ + track - 1));
    return lba == CDIO_INVALID_LBA ? 0 : static_cast<int>(lba);
  }

  int trackLength(int track) const override {
    if (!isOpen() || track < 1 || track > count_) return 0;
    const int end = track == count_ ? leadOut() : trackStart(track + 1);
    const int start = trackStart(track);
    return end > start ? end - start : 0;
  }

  int leadOut() const override {
    if (!isOpen()) return 0;
    const lba_t lba = cdio_get_track_lba(cdio_, CDIO_CDROM_LEADOUT_TRACK);
    return lba == CDIO_INVALID_LBA ? 0 : static_cast<int>(lba);
  }

 private:
  CdIo_t* cdio_ = nullptr;
  track_t first_ = 0;
  int count_ = 0;
  QString error_;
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

}  // namespace platform
