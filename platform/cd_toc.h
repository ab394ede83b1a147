#pragma once
// The table of contents of the audio CD in a drive. Positions are CD frames (1/75 s)
// counted from the start of the disc including the 2-second lead-in, as disc-id
// look-ups count them: the first track normally starts at 150.

#include <QString>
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

// Tests replace the drive with a table of their own; an empty function restores the real one.
using CdTocFactory = std::function<std::unique_ptr<CdToc>(const QString& device)>;
void setCdTocFactory(CdTocFactory factory);

}  // namespace platform
