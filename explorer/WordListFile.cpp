#include "explorer/WordListFile.h"

#include <QFile>
#include <QStringDecoder>
#include <QStringList>

#include "platform/safe_write.h"

bool ReadWordList(const QString& FileName, QList<TWordPair>& Pairs, QString* Error) {
  QFile File(FileName);
  if (!File.open(QIODevice::ReadOnly)) {
    if (Error) *Error = File.errorString();
    return false;
  }
  // Exactly one byte order mark at the start is dropped: the decoder keeps it (its default
  // drops one itself, and a second, the first value's own character, went with it).
  QStringDecoder Decoder(QStringDecoder::Utf8, QStringDecoder::Flag::ConvertInitialBom);
  QString Text = Decoder(File.readAll());
  if (Text.startsWith(QChar(0xFEFF))) Text.remove(0, 1);
  QStringList Lines = Text.split(u'\n');
  for (QString& Line : Lines)
    if (Line.endsWith(u'\r')) Line.chop(1);
  // The line break after the last value ends that line; it opens no new one.
  if (!Lines.isEmpty() && Lines.back().isEmpty()) Lines.removeLast();
  for (qsizetype i = 0; i + 1 < Lines.size(); i += 2) Pairs.append({Lines[i], Lines[i + 1]});
  return true;
}

namespace {

// A value and its line end. The reader takes one carriage return before a line feed as part
// of the line end, so a value that ends in one gets a CR LF and keeps its own.
QByteArray line(const QString& Value) {
  return Value.toUtf8() + (Value.endsWith(u'\r') ? "\r\n" : "\n");
}

}  // namespace

bool WriteWordList(const QString& FileName, const QList<TWordPair>& Pairs, QString* Error, platform::SaveNotes* Notes) {
  QByteArray Data;
  // The reader drops a byte order mark at the start: a first value that begins with that
  // character keeps it behind a mark of its own.
  if (!Pairs.isEmpty() && Pairs.first().first.startsWith(QChar(0xFEFF))) Data += "\xEF\xBB\xBF";
  for (const TWordPair& Pair : Pairs) Data += line(Pair.first) + line(Pair.second);
  QString Why;
  if (platform::safeWriteFile(FileName, Data, &Why, Notes)) return true;
  if (Error) *Error = Why;
  return false;
}
