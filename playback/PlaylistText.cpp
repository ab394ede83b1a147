#include "playback/PlaylistText.h"

#include <QStringDecoder>
#include <QStringEncoder>
#include <algorithm>

namespace playlist_text {

namespace {

QString decodeLine(QByteArrayView line) {
  // Only the file's first bytes can be its byte-order mark (decode takes them off); one at a
  // line's start is a character of that line, as every reader of the file takes it.
  QStringDecoder utf8(QStringDecoder::Utf8,
                      QStringDecoder::Flag::Stateless | QStringDecoder::Flag::ConvertInitialBom);
  const QString text = utf8.decode(line);
  return utf8.hasError() ? QString::fromLatin1(line) : text;
}

}  // namespace

QString decode(const QByteArray& bytes) {
  QByteArrayView data(bytes);
  if (data.startsWith("\xEF\xBB\xBF")) data = data.sliced(3);
  QString text;
  text.reserve(data.size());
  qsizetype start = 0;
  for (qsizetype i = 0; i < data.size(); ++i) {
    // CR and LF never occur inside a UTF-8 sequence, so lines split the same either way.
    if (data[i] != '\r' && data[i] != '\n') continue;
    text += decodeLine(data.sliced(start, i - start));
    text += QChar(char16_t(data[i]));
    start = i + 1;
  }
  text += decodeLine(data.sliced(start));
  return text;
}

QStringList splitLines(const QString& text) {
  QStringList lines;
  qsizetype start = 0;
  for (qsizetype i = 0; i < text.size(); ++i) {
    const QChar c = text[i];
    if (c != u'\r' && c != u'\n') continue;
    lines << text.mid(start, i - start);
    if (c == u'\r' && i + 1 < text.size() && text[i + 1] == u'\n') ++i;
    start = i + 1;
  }
  if (start < text.size()) lines << text.mid(start);
  return lines;
}

QByteArray encodeLines(const QStringList& lines) {
  // Encoded in place into one array sized for the common case (one byte a character), as an
  // export of a long list writes hundreds of thousands of lines.
  qsizetype size = 0, longest = 0;
  for (const QString& line : lines) {
    size += line.size() + 2;
    longest = std::max(longest, line.size());
  }
  QByteArray out;
  out.reserve(size + 2 * longest);  // the last line's room for its worst case
  QStringEncoder utf8(QStringEncoder::Utf8, QStringEncoder::Flag::Stateless);
  for (const QString& line : lines) {
    const qsizetype at = out.size();
    out.resize(at + utf8.requiredSpace(line.size()));
    char* end = utf8.appendToBuffer(out.data() + at, line);
    out.resize(end - out.constData());
    out.append("\r\n", 2);
  }
  return out;
}

QString lineText(const QString& line) {
  qsizetype first = 0, last = line.size();
  while (first < last && line.at(first).unicode() <= 0x20) ++first;
  while (last > first && line.at(last - 1).unicode() < 0x20) --last;
  return line.mid(first, last - first);
}

}  // namespace playlist_text
