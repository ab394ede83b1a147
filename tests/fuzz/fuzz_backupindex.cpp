// The backup index: any bytes parse or are refused without a crash; an index that parses is
// printed and parsed again to the same entries; and the input's lines used as keys and
// values of a new index come back exactly, whatever they start with.
#include <QString>
#include <QStringDecoder>
#include <cstdint>

#include "fuzz_support.h"
#include "library/BackupIndexFile.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const QByteArray input = fuzz::bytes(data, size);
  if (const auto index = TBackupIndexFile::Parse(input)) {
    const QByteArray printed = index->ToText();
    const auto again = TBackupIndexFile::Parse(printed);
    if (!again) fuzz::fault("a printed index does not parse");
    fuzz::expectSameWrite("backup index", printed, again->ToText());
  }
  QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
  const QString text = utf8(input);
  if (utf8.hasError()) return 0;
  const QStringList parts = text.split(u'\t');
  TBackupIndexFile written;
  for (qsizetype i = 0; i + 1 < parts.size(); i += 2) written.Write(QStringLiteral("DBQ"), parts[i], parts[i + 1]);
  const auto back = TBackupIndexFile::Parse(written.ToText());
  if (!back)
    fuzz::fault("an index of any keys and values does not parse");
  if (back->Entries(QStringLiteral("DBQ")) != written.Entries(QStringLiteral("DBQ")))
    fuzz::fault("keys or values of an index do not come back");
  return 0;
}
