#include "platform/whole_file.h"

#include "platform/read_file.h"

namespace platform {

WholeFile readWholeFile(const QString& name, qint64 maxBytes) {
  WholeFile whole;
  ReadFile file(name);
  if (!file.open()) {
    whole.error = file.errorString();
    return whole;
  }
  if (file.size() > maxBytes) {
    whole.result = WholeFile::Result::TooLarge;
    return whole;
  }
  // The reader never reads past the size the file had when it was opened; asking for no
  // more keeps a small file from allocating the whole ceiling.
  whole.bytes = file.read(file.size());
  if (whole.bytes.size() < file.size()) {
    whole.result = WholeFile::Result::Short;
    whole.error = file.errorString().isEmpty() ? QStringLiteral("it became shorter while it was read")
                                               : file.errorString();
    return whole;
  }
  whole.result = WholeFile::Result::Read;
  return whole;
}

}  // namespace platform
