#pragma once
// The table of contents of the audio CD in a drive. Positions are CD frames (1/75 s)
// counted from the start of the disc including the 2-second lead-in, as disc-id
// look-ups count them: the first track normally starts at 150.

#include <QString>
#include <QVector>
#include <functional>
#include <memory>

namespace platform {

class CdToc {
 public:
  virtual ~CdToc() = default;
  virtual bool isOpen() const = 0;
  virtual QString errorString() const = 0;
  virtual int trackCount() const = 0;
  // 1-based track numbers; 0 for a track the disc does not have.
  virtual int trackStart(int track) const = 0;
  virtual int trackLength(int track) const = 0;
  // Where the lead-out starts, read from the disc itself.
  virtual int leadOut() const = 0;
};

// Opens the drive (or CD image: .cue, .toc, .nrg) at `device`, or the system's default CD drive when empty.
// Never returns null: a drive that cannot be read yields a closed table whose
// errorString() says why.
std::unique_ptr<CdToc> openCdToc(const QString& device = QString());

// The disc's offsets: every track's start, then the lead-out (frames, the first track at 150
// on a normal disc). Empty when the table is not open.
QVector<int> tocOffsets(const CdToc& toc);

// The 32-bit disc id of CDDB look-ups from tocOffsets(): the digit sums of the tracks'
// start seconds (mod 255) in the top byte, the playing time in seconds in the middle
// two bytes and the track count in the low byte. 0 for fewer than two offsets. Stored
// in the library as its signed 32-bit value.
quint32 discId(const QVector<int>& offsets);

// The disc id of the drive (or image) at `device`; 0 when it cannot be read.
quint32 discId(const QString& device);

// Tests replace the drive with a table of their own; an empty function restores the real one.
using CdTocFactory = std::function<std::unique_ptr<CdToc>(const QString& device)>;
void setCdTocFactory(CdTocFactory factory);

}  // namespace platform
