// Word lists (the word replacer's and capitalizer's exception words): any bytes read as a
// word list without a crash; the pairs read are written and read back as the same pairs,
// and written again to the same bytes; and the capitalizer, given the pairs as its
// exception words, works on the input's text without a crash.
#include <cstdint>

#include "explorer/WordListFile.h"
#include "fuzz_support.h"
#include "tags/CapitalizerUnit.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fuzz::quietDialogs();
  const QByteArray input = fuzz::bytes(data, size);
  const QString file = fuzz::scratchPath(QStringLiteral("in.txt"));
  if (!fuzz::writeFile(file, input)) return 0;

  QList<TWordPair> pairs;
  if (!ReadWordList(file, pairs, nullptr)) fuzz::fault("word list: a readable file is not read");
  const QString first = fuzz::scratchPath(QStringLiteral("first.txt"));
  const QString second = fuzz::scratchPath(QStringLiteral("second.txt"));
  if (!WriteWordList(first, pairs, nullptr)) fuzz::fault("word list: the pairs cannot be written");
  QList<TWordPair> back;
  if (!ReadWordList(first, back, nullptr)) fuzz::fault("word list: a written list is not read");
  if (back != pairs) fuzz::fault("word list: the pairs do not come back");
  if (!WriteWordList(second, back, nullptr)) fuzz::fault("word list: the pairs cannot be written");
  fuzz::expectSameWrite("word list", fuzz::readFile(first), fuzz::readFile(second));

  QStringList words, replacements;
  for (const TWordPair& pair : pairs) {
    words << pair.first;
    replacements << pair.second;
  }
  TCapitalizerObject capitalizer;
  const QString text = QString::fromUtf8(input);
  for (int mode = 0; mode < 4; ++mode) {
    TCapitalizerSettings settings;
    settings.Mode = mode;
    settings.Insensitive = mode % 2 == 1;
    if (!pairs.isEmpty()) settings.CharList = pairs.first().first;
    capitalizer.LoadSettings(words, replacements, settings);
    (void)capitalizer.Capitalize(text, true);
  }
  return 0;
}
