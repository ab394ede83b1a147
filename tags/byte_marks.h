#pragma once
// Whether bytes read from a file begin with a fixed mark ("ID3", "TAG", "LAME"), compared
// in place: every load asks it of every file's first and last bytes, and the library's
// general test costs more than the comparison.

#include <QByteArrayView>
#include <cstring>

template <qsizetype N>
bool beginsWith(QByteArrayView Bytes, const char (&Mark)[N]) {
  return Bytes.size() >= N - 1 && std::memcmp(Bytes.data(), Mark, N - 1) == 0;
}
