#include "tags/id32_unsynchronisation.h"

namespace id32 {

QByteArray UndoUnsynchronisation(QByteArrayView Data) {
  QByteArray Result;
  Result.reserve(Data.size());
  const qsizetype n = Data.size();
  for (qsizetype i = 0; i < n; ++i) {
    const quint8 b = quint8(Data[i]);
    Result.append(char(b));
    if (b != 0xFF || i + 1 >= n || Data[i + 1] != '\0') continue;
    if (i + 2 == n) {
      ++i;  // the zero a writer adds after a final FF
    } else {
      const quint8 third = quint8(Data[i + 2]);
      if (third >= 0xE0 || third == 0) ++i;
    }
  }
  return Result;
}

}  // namespace id32
