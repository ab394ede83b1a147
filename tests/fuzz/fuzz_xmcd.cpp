// CDDB disc records as a server sends them: any bytes are decoded (UTF-8 when valid, else
// Latin-1) and read as an xmcd record without crashing, and every track title read comes
// from a TTITLE line.
#include <QByteArray>
#include <cstdint>
#include <cstdlib>

#include "platform/cddb.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const QByteArray bytes(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
  const QString text = platform::decodeCddbText(bytes);
  const auto disc = platform::parseXmcd(text, QStringLiteral("rock"));
  if (!disc.TrackTitles.isEmpty() && !text.contains(QLatin1String("TTITLE"), Qt::CaseInsensitive)) std::abort();
  return 0;
}
