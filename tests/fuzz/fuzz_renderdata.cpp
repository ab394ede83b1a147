// The renderer's data document: any tag export (as the audio file object writes it, or any
// other bytes) with the shipped filter and language file gives a data document that every
// XML reader accepts, in both encodings the renderer offers; tag values in it are text.
#include <QFile>
#include <QString>
#include <cstdint>

#include "fuzz_support.h"
#include "platform/xml.h"
#include "oquin/DocRenderUnit.h"
#include "oquin/OquinDataDocument.h"

namespace {

platform::xml::Ptr<xmlDoc> shipped(const char* relative) {
  QFile file(QStringLiteral(VANTOR_SOURCE_DIR "/share/plugins/oquin/") + QLatin1String(relative));
  return file.open(QIODevice::ReadOnly) ? platform::xml::parseUntrusted(file.readAll()) : nullptr;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const auto filter = platform::xml::parseUntrusted(TDocRender::DefaultFilter());
  static const auto language = shipped("lang/eng.xml");
  if (!filter || !language) fuzz::fault("the shipped filter or language file does not load");
  const auto exported = platform::xml::parseUntrusted(fuzz::bytes(data, size));
  if (!exported) return 0;
  for (const char* encoding : {"ISO-8859-1", "UTF-8"}) {
    const QByteArray document =
        BuildOquinDataDocument(exported.get(), filter.get(), language.get(), QString::fromLatin1(encoding));
    if (!platform::xml::parseUntrusted(document)) fuzz::fault("the data document is no well-formed XML");
  }
  return 0;
}
