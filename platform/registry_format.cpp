#include "platform/registry_format.h"

#include <QStringDecoder>
#include <QSysInfo>
#include <QtEndian>
#include <algorithm>
#include <cstring>
#include <optional>

namespace platform {

namespace {

const QString kHeader = QStringLiteral("Windows Registry Editor Version 5.00");

// The raw UTF-16 units of `text`, little-endian, and a terminating null. Unpaired
// surrogates are kept as they are.
QByteArray utf16z(QStringView text) {
  QByteArray out((text.size() + 1) * 2, Qt::Uninitialized);
  // An empty view may have no data at all: copying from it is undefined even for no units.
  if (!text.isEmpty()) qToLittleEndian<char16_t>(text.utf16(), text.size(), out.data());
  out[out.size() - 2] = '\0';
  out[out.size() - 1] = '\0';
  return out;
}

// The UTF-16LE units of `data` (an odd trailing byte is ignored), unpaired surrogates kept.
QString fromUtf16le(const char* data, qsizetype bytes) {
  QString out(bytes / 2, Qt::Uninitialized);
  qFromLittleEndian<char16_t>(data, out.size(), out.data());
  return out;
}
QString fromUtf16le(const QByteArray& data) { return fromUtf16le(data.constData(), data.size()); }

bool hasControl(QStringView text) {
  for (QChar c : text)
    if (c.unicode() < 0x20 || c.unicode() == 0x7f) return true;
  return false;
}

// A name the text form cannot carry: a control character, or an unpaired UTF-16
// surrogate, which UTF-8 has no form for (it would be written as "?" and merge with
// another name).
bool unprintableName(QStringView text) { return hasControl(text) || !text.isValidUtf16(); }

// The UTF-16 units of a value's data (UTF-16LE), viewed in place where the machine's own
// order is little-endian and the bytes are aligned, else copied into `copy`. A value of
// tens of megabytes is then printed without a copy of its own.
QStringView unitsOf(const QByteArray& data, QString& copy) {
  const qsizetype units = data.size() / 2;
  if constexpr (QSysInfo::ByteOrder == QSysInfo::LittleEndian) {
    if (quintptr(data.constData()) % alignof(char16_t) == 0)
      return QStringView(reinterpret_cast<const char16_t*>(data.constData()), units);
  }
  copy = fromUtf16le(data.constData(), units * 2);
  return copy;
}

// Where printed text goes: into one buffer that either keeps everything (the text is
// wanted whole) or is handed on in chunks of about kChunk bytes each time it fills, so a
// value of tens of megabytes goes to its file through a small buffer that stays in the
// cache instead of a copy of its own size.
class TextOut {
 public:
  static constexpr qsizetype kChunk = 1 << 20;
  // `reserve`: room for a whole chunk from the start, as a file written in chunks wants.
  explicit TextOut(const std::function<bool(QByteArrayView)>* chunks = nullptr, bool reserve = true) : chunks_(chunks) {
    if (chunks_ && reserve) buf_.reserve(kChunk + kChunk / 4);
  }
  // `n` more bytes at the end, to be filled by the caller.
  char* grow(qsizetype n) {
    const qsizetype at = buf_.size();
    buf_.resize(at + n);
    return buf_.data() + at;
  }
  void append(QByteArrayView bytes) { buf_.append(bytes); }
  void append(char c) { buf_.append(c); }
  // Hands on what has gathered when it is a chunk's worth.
  void pass() {
    if (chunks_ && buf_.size() >= kChunk) flush();
  }
  // Hands on the rest; false when any chunk could not be passed on.
  bool finish() {
    if (chunks_) flush();
    return ok_;
  }
  QByteArray& whole() { return buf_; }

 private:
  void flush() {
    if (ok_ && !buf_.isEmpty()) ok_ = (*chunks_)(buf_);
    buf_.resize(0);
  }
  const std::function<bool(QByteArrayView)>* chunks_;
  QByteArray buf_;
  bool ok_ = true;
};

// The bytes `text` takes as UTF-8 with "\" and the quote escaped; nullopt when the text
// holds what a quoted text cannot carry: a control character (a null included) or an
// unpaired surrogate, which UTF-8 has no form for.
std::optional<qsizetype> quotedSize(QStringView text) {
  qsizetype size = 0;
  const char16_t* u = text.utf16();
  const qsizetype n = text.size();
  for (qsizetype i = 0; i < n; ++i) {
    const char16_t c = u[i];
    if (c < 0x80) {
      if (c < 0x20 || c == 0x7f) return std::nullopt;
      size += (c == u'\\' || c == u'"') ? 2 : 1;
    } else if (c < 0x800) {
      size += 2;
    } else if (QChar::isHighSurrogate(c)) {
      if (i + 1 >= n || !QChar::isLowSurrogate(u[i + 1])) return std::nullopt;
      size += 4;
      ++i;
    } else if (QChar::isLowSurrogate(c)) {
      return std::nullopt;
    } else {
      size += 3;
    }
  }
  return size;
}

// Writes `text`, which quotedSize() took as `size` bytes, as UTF-8 with "\" and the quote
// escaped.
void writeEscaped(char* d, QStringView text) {
  const char16_t* u = text.utf16();
  const qsizetype n = text.size();
  for (qsizetype i = 0; i < n; ++i) {
    const char16_t c = u[i];
    if (c < 0x80) {
      if (c == u'\\' || c == u'"') *d++ = '\\';
      *d++ = char(c);
    } else if (c < 0x800) {
      *d++ = char(0xc0 | (c >> 6));
      *d++ = char(0x80 | (c & 0x3f));
    } else if (QChar::isHighSurrogate(c)) {
      const char32_t code = QChar::surrogateToUcs4(c, u[++i]);
      *d++ = char(0xf0 | (code >> 18));
      *d++ = char(0x80 | ((code >> 12) & 0x3f));
      *d++ = char(0x80 | ((code >> 6) & 0x3f));
      *d++ = char(0x80 | (code & 0x3f));
    } else {
      *d++ = char(0xe0 | (c >> 12));
      *d++ = char(0x80 | ((c >> 6) & 0x3f));
      *d++ = char(0x80 | (c & 0x3f));
    }
  }
}

// Appends `text` in quotes; false, with nothing appended, when it cannot be quoted. A long
// text is written a chunk at a time (never between the two halves of a surrogate pair).
bool appendQuoted(TextOut& out, QStringView text) {
  if (!quotedSize(text)) return false;
  out.append('"');
  constexpr qsizetype kUnits = TextOut::kChunk / 4;
  for (qsizetype at = 0; at < text.size();) {
    qsizetype end = std::min(text.size(), at + kUnits);
    if (end < text.size() && text[end - 1].isHighSurrogate()) --end;
    const QStringView part = text.sliced(at, end - at);
    writeEscaped(out.grow(*quotedSize(part)), part);
    out.pass();
    at = end;
  }
  out.append('"');
  return true;
}

// "00,0a,ff": two lower-case digits per byte, written straight into the output a chunk at
// a time.
void appendHexList(TextOut& out, const QByteArray& data) {
  static constexpr char kDigits[] = "0123456789abcdef";
  constexpr qsizetype kBytes = TextOut::kChunk / 3;
  for (qsizetype at = 0; at < data.size(); at += kBytes) {
    const qsizetype n = std::min(kBytes, data.size() - at);
    char* d = out.grow(n * 3 - (at + n == data.size() ? 1 : 0));
    for (qsizetype i = at; i < at + n; ++i, d += 3) {
      const quint8 b = quint8(data[i]);
      d[0] = kDigits[b >> 4];
      d[1] = kDigits[b & 15];
      if (i + 1 < data.size()) d[2] = ',';
    }
    out.pass();
  }
}

// A string value that can be written as a quoted text and read back as the same bytes:
// the units of one text, its terminating null last and no other null, nothing that UTF-8
// or a line cannot carry. Appends it and answers true when it is one.
bool appendPrintableText(TextOut& out, const RegValue& v) {
  if (v.type != RegString || v.data.size() < 2 || v.data.size() % 2 != 0) return false;
  if (v.data[v.data.size() - 1] != '\0' || v.data[v.data.size() - 2] != '\0') return false;
  QString copy;
  return appendQuoted(out, unitsOf(v.data, copy).chopped(1));
}

void appendValue(TextOut& out, const QString& name, const RegValue& v) {
  if (name.isEmpty())
    out.append('@');
  else
    appendQuoted(out, name);  // printable: every way a name comes in checks it
  out.append('=');
  // A text UTF-8 cannot carry exactly (control characters, unpaired surrogates) is kept
  // byte for byte in the hex form.
  if (appendPrintableText(out, v)) return;
  if (v.isDWord()) {
    out.append(QStringLiteral("dword:%1").arg(v.toDWord(), 8, 16, QLatin1Char('0')).toLatin1());
  } else if (v.type == RegBinary) {
    out.append("hex:");
    appendHexList(out, v.data);
  } else {
    out.append(QStringLiteral("hex(%1):").arg(v.type, 0, 16).toLatin1());
    appendHexList(out, v.data);
  }
}

void printKey(const RegKey& key, const QString& path, TextOut& out) {
  out.append('[');
  out.append(path.toUtf8());
  out.append("]\n");
  for (const auto& [name, value] : key.values()) {
    appendValue(out, name, value);
    out.append('\n');
    out.pass();
  }
  out.append('\n');
  for (const auto& sub : key.subkeys()) printKey(*sub, path + u'\\' + sub->name, out);
}

void printText(const RegKey& key, const QString& fullPath, bool header, TextOut& out) {
  if (header) {
    out.append(kHeader.toLatin1());
    out.append("\n\n");
  }
  printKey(key, fullPath, out);
}

// Reads a quoted text starting at s[pos] == '"' straight into its stored form (UTF-16LE
// units and a terminating null), in one buffer of the final size: a value of megabytes is
// copied once. Leaves pos after the closing quote.
std::optional<QByteArray> readQuotedUnits(QStringView s, qsizetype& pos) {
  qsizetype end = pos + 1, escapes = 0;
  for (; end < s.size() && s[end] != u'"'; ++end) {
    if (s[end] != u'\\') continue;
    if (end + 1 >= s.size() || (s[end + 1] != u'\\' && s[end + 1] != u'"')) return std::nullopt;
    ++escapes;
    ++end;
  }
  if (end >= s.size()) return std::nullopt;  // no closing quote
  const qsizetype units = end - (pos + 1) - escapes;
  QByteArray out((units + 1) * 2, Qt::Uninitialized);
  char* to = out.data();
  auto copyRun = [&](qsizetype from, qsizetype until) {
    qToLittleEndian<char16_t>(s.utf16() + from, until - from, to);
    to += (until - from) * 2;
  };
  qsizetype run = pos + 1;
  for (qsizetype i = run; i < end; ++i)
    if (s[i] == u'\\') {
      copyRun(run, i);
      run = ++i;  // the escaped character starts the next run
    }
  copyRun(run, end);
  to[0] = to[1] = '\0';
  pos = end + 1;
  return out;
}

std::optional<QString> readQuoted(QStringView s, qsizetype& pos) {
  const auto units = readQuotedUnits(s, pos);
  if (!units) return std::nullopt;
  return fromUtf16le(units->constData(), units->size() - 2);
}

int hexDigit(QChar c) {
  const char16_t u = c.unicode();
  if (u >= u'0' && u <= u'9') return u - u'0';
  if (u >= u'a' && u <= u'f') return u - u'a' + 10;
  if (u >= u'A' && u <= u'F') return u - u'A' + 10;
  return -1;
}

// "0a, ff,1": one or two hex digits per byte, separated by commas, blanks allowed around
// each; read in one pass.
std::optional<QByteArray> readHexList(QStringView list) {
  QByteArray out;
  const QStringView trimmed = list.trimmed();
  if (trimmed.isEmpty()) return out;
  out.reserve(trimmed.size() / 3 + 1);
  qsizetype start = 0;
  while (true) {
    qsizetype comma = trimmed.indexOf(u',', start);
    const QStringView part = trimmed.mid(start, comma < 0 ? -1 : comma - start).trimmed();
    if (part.isEmpty() || part.size() > 2) return std::nullopt;
    int b = 0;
    for (QChar c : part) {
      const int d = hexDigit(c);
      if (d < 0) return std::nullopt;
      b = b * 16 + d;
    }
    out.append(char(b));
    if (comma < 0) return out;
    start = comma + 1;
  }
}

std::optional<QString> decodeText(const QByteArray& bytes, QString* error) {
  if (bytes.startsWith("\xff\xfe")) return fromUtf16le(bytes.constData() + 2, bytes.size() - 2);
  if (bytes.startsWith("\xfe\xff")) {
    QStringDecoder d(QStringDecoder::Utf16BE);
    return QString(d(QByteArrayView(bytes).sliced(2)));
  }
  QStringDecoder d(QStringDecoder::Utf8);
  QString text = d(bytes.startsWith("\xef\xbb\xbf") ? QByteArrayView(bytes).sliced(3) : QByteArrayView(bytes));
  if (d.hasError()) {
    if (error) *error = QStringLiteral("The text is not valid UTF-8");
    return std::nullopt;
  }
  return text;
}

// Cuts the text into lines without copying them; a "\r" before the line feed is dropped.
class LineCursor {
 public:
  explicit LineCursor(QStringView text) : text_(text) {}
  bool atEnd() const { return pos_ > text_.size(); }
  QStringView next() {
    qsizetype end = text_.indexOf(u'\n', pos_);
    if (end < 0) end = text_.size();
    QStringView line = text_.mid(pos_, end - pos_);
    pos_ = end + 1;
    if (line.endsWith(u'\r')) line.chop(1);
    return line;
  }

 private:
  QStringView text_;
  qsizetype pos_ = 0;
};

void chopTrailingBlanks(QString& s) {
  qsizetype n = s.size();
  while (n > 0 && s[n - 1].isSpace()) --n;
  s.truncate(n);
}

}  // namespace

RegValue RegValue::string(const QString& text) { return {RegString, utf16z(text)}; }
RegValue RegValue::expandString(const QString& text) { return {RegExpandString, utf16z(text)}; }
RegValue RegValue::binary(const QByteArray& bytes) { return {RegBinary, bytes}; }

RegValue RegValue::dword(quint32 number) {
  QByteArray d(4, '\0');
  qToLittleEndian(number, d.data());
  return {RegDWord, d};
}

RegValue RegValue::multiString(const QStringList& texts) {
  QByteArray d;
  for (const QString& t : texts) d += utf16z(t);
  d += QByteArray(2, '\0');
  return {RegMultiString, d};
}

QString RegValue::toText() const {
  QString all = fromUtf16le(data);
  const qsizetype end = all.indexOf(QChar(u'\0'));
  if (end >= 0) all.truncate(end);
  return all;
}

quint32 RegValue::toDWord() const { return isDWord() ? qFromLittleEndian<quint32>(data.constData()) : 0; }

QStringList RegValue::toStrings() const {
  QStringList out = fromUtf16le(data).split(QChar(u'\0'));
  // The list ends with an empty text followed by the terminating empty text.
  while (!out.isEmpty() && out.last().isEmpty()) out.removeLast();
  return out;
}

// Below this many names a list is searched name by name: folding and hashing cost more.
constexpr qsizetype kLinearSearchNames = 16;

template <class NameAt>
qsizetype RegKey::NameIndex::find(qsizetype count, NameAt nameAt, const QString& name) const {
  if (count <= kLinearSearchNames) {
    for (qsizetype i = 0; i < count; ++i)
      if (nameAt(i).compare(name, Qt::CaseInsensitive) == 0) return i;
    return -1;
  }
  if (!built_) {
    table_.clear();
    table_.reserve(count);
    // From the end, so that of two names alike the first one's position stays.
    for (qsizetype i = count - 1; i >= 0; --i) table_.insert(nameAt(i).toCaseFolded(), i);
    built_ = true;
  }
  // Case folding maps each character on its own, as the case-blind comparison above does.
  const auto it = table_.constFind(name.toCaseFolded());
  return it == table_.constEnd() ? -1 : *it;
}

void RegKey::NameIndex::appended(const QString& name, qsizetype at) {
  if (!built_) return;
  const QString folded = name.toCaseFolded();
  if (!table_.contains(folded)) table_.insert(folded, at);
}

void RegKey::NameIndex::removed(qsizetype at) {
  if (!built_) return;
  for (auto it = table_.begin(); it != table_.end();) {
    if (*it == at) {
      it = table_.erase(it);
      continue;
    }
    if (*it > at) --*it;
    ++it;
  }
}

void RegKey::NameIndex::clear() {
  table_.clear();
  built_ = false;
}

qsizetype RegKey::childAt(const QString& n) const {
  return childIndex_.find(qsizetype(subkeys_.size()), [this](qsizetype i) -> const QString& { return subkeys_[i]->name; }, n);
}

qsizetype RegKey::valueAt(const QString& n) const {
  return valueIndex_.find(qsizetype(values_.size()), [this](qsizetype i) -> const QString& { return values_[i].first; }, n);
}

RegKey* RegKey::child(const QString& n) const {
  const qsizetype at = childAt(n);
  return at < 0 ? nullptr : subkeys_[size_t(at)].get();
}

RegKey* RegKey::find(const QStringList& path) {
  RegKey* k = this;
  for (const QString& part : path)
    if (!(k = k->child(part))) return nullptr;
  return k;
}

RegKey* RegKey::ensure(const QStringList& path) {
  RegKey* k = this;
  for (const QString& part : path) {
    RegKey* next = k->child(part);
    if (!next) {
      k->subkeys_.push_back(std::make_unique<RegKey>());
      next = k->subkeys_.back().get();
      next->name = part;
      k->childIndex_.appended(part, qsizetype(k->subkeys_.size()) - 1);
    }
    k = next;
  }
  return k;
}

bool RegKey::removeChild(const QString& n) {
  const qsizetype at = childAt(n);
  if (at < 0) return false;
  subkeys_.erase(subkeys_.begin() + at);
  childIndex_.removed(at);
  return true;
}

const RegValue* RegKey::value(const QString& n) const {
  const qsizetype at = valueAt(n);
  return at < 0 ? nullptr : &values_[size_t(at)].second;
}

void RegKey::setValue(const QString& n, const RegValue& v) {
  const qsizetype at = valueAt(n);
  if (at >= 0) {
    values_[size_t(at)].second = v;
    return;
  }
  values_.emplace_back(n, v);
  valueIndex_.appended(n, qsizetype(values_.size()) - 1);
}

bool RegKey::removeValue(const QString& n) {
  const qsizetype at = valueAt(n);
  if (at < 0) return false;
  values_.erase(values_.begin() + at);
  valueIndex_.removed(at);
  return true;
}

void RegKey::clearValues() {
  values_.clear();
  valueIndex_.clear();
}

void RegKey::clear() {
  clearValues();
  subkeys_.clear();
  childIndex_.clear();
}

bool isStorableRegName(const QString& name) { return !unprintableName(name); }

std::optional<QStringList> splitKeyPath(const QString& path) {
  if (path.isEmpty()) return QStringList{};
  const QStringList parts = path.split(u'\\');
  for (const QString& p : parts)
    if (p.isEmpty() || unprintableName(p)) return std::nullopt;
  return parts;
}

std::optional<std::vector<RegOp>> parseRegText(const QByteArray& bytes, QString* error) {
  const auto text = decodeText(bytes, error);
  if (!text) return std::nullopt;
  LineCursor lines(*text);
  std::vector<RegOp> ops;
  bool headerSeen = false;
  QString section;  // empty: no section open, or a deleted one
  qsizetype i = -1;  // the number of the line being read, from 0
  auto fail = [&](qsizetype lineNo, const QString& why) {
    if (error) *error = QStringLiteral("Line %1: %2").arg(lineNo + 1).arg(why);
    return std::nullopt;
  };
  QString joined;  // a value whose hex list continues on following lines, put together
  while (!lines.atEnd()) {
    QStringView line = lines.next();
    ++i;
    const QStringView trimmed = line.trimmed();
    if (trimmed.isEmpty() || trimmed.startsWith(u';')) continue;
    if (!headerSeen) {
      if (trimmed != kHeader) return fail(i, QStringLiteral("expected \"%1\"").arg(kHeader));
      headerSeen = true;
      continue;
    }
    if (trimmed.startsWith(u'[')) {
      if (!trimmed.endsWith(u']')) return fail(i, QStringLiteral("unterminated key name"));
      QString path = trimmed.mid(1, trimmed.size() - 2).toString();
      const bool del = path.startsWith(u'-');
      if (del) path.remove(0, 1);
      if (!splitKeyPath(path) || path.isEmpty()) return fail(i, QStringLiteral("invalid key name"));
      ops.push_back({del ? RegOp::DeleteKey : RegOp::CreateKey, path, {}, {}});
      section = del ? QString() : path;
      continue;
    }
    if (section.isEmpty()) return fail(i, QStringLiteral("value outside a key"));
    line = trimmed;
    // Hex lists may continue on the following lines, each broken line ending in "\".
    // The lines are appended to one buffer, so a long list costs its length once.
    if (line.endsWith(u'\\') && line.contains(QStringLiteral("=hex")) && !lines.atEnd()) {
      joined = line.toString();
      while (joined.endsWith(u'\\') && !lines.atEnd()) {
        joined.chop(1);
        joined.append(lines.next().trimmed());
        ++i;
        chopTrailingBlanks(joined);
      }
      line = joined;
    }
    qsizetype pos = 0;
    QString name;
    if (line.startsWith(u'@')) {
      pos = 1;
    } else if (line.startsWith(u'"')) {
      auto n = readQuoted(line, pos);
      if (!n) return fail(i, QStringLiteral("invalid value name"));
      name = *n;
      if (unprintableName(name)) return fail(i, QStringLiteral("invalid value name"));
    } else {
      return fail(i, QStringLiteral("unrecognised line"));
    }
    if (pos >= line.size() || line[pos] != u'=') return fail(i, QStringLiteral("\"=\" expected"));
    const QStringView data = line.mid(pos + 1).trimmed();
    RegOp op{RegOp::SetValue, section, name, {}};
    if (data == u"-") {
      op.kind = RegOp::DeleteValue;
    } else if (data.startsWith(u'"')) {
      qsizetype p = 0;
      auto units = readQuotedUnits(data, p);
      if (!units || p != data.size()) return fail(i, QStringLiteral("invalid text value"));
      op.value = RegValue{RegString, std::move(*units)};
    } else if (data.startsWith(u"dword:", Qt::CaseInsensitive)) {
      const QStringView digits = data.mid(6);
      bool ok = false;
      const uint n = digits.toUInt(&ok, 16);
      // Always eight digits: fewer means the line was cut short.
      if (!ok || digits.size() != 8) return fail(i, QStringLiteral("invalid dword value"));
      op.value = RegValue::dword(n);
    } else if (data.startsWith(u"hex", Qt::CaseInsensitive)) {
      const qsizetype colon = data.indexOf(u':');
      if (colon < 0) return fail(i, QStringLiteral("invalid hex value"));
      const QStringView kind = data.left(colon);
      quint32 type = RegBinary;
      if (kind.compare(u"hex", Qt::CaseInsensitive) != 0) {
        if (!kind.startsWith(u"hex(", Qt::CaseInsensitive) || !kind.endsWith(u')'))
          return fail(i, QStringLiteral("invalid hex value"));
        bool ok = false;
        type = kind.mid(4, kind.size() - 5).toUInt(&ok, 16);
        if (!ok) return fail(i, QStringLiteral("invalid value type"));
      }
      auto bytesOut = readHexList(data.mid(colon + 1));
      if (!bytesOut) return fail(i, QStringLiteral("invalid hex value"));
      op.value = RegValue{type, std::move(*bytesOut)};
    } else {
      return fail(i, QStringLiteral("invalid value data"));
    }
    ops.push_back(std::move(op));
  }
  if (!headerSeen && !ops.empty()) return fail(0, QStringLiteral("missing header"));
  return ops;
}

QByteArray printRegText(const RegKey& key, const QString& fullPath, bool header) {
  TextOut out;
  printText(key, fullPath, header, out);
  return std::move(out.whole());
}

bool printRegText(const RegKey& key, const QString& fullPath, const std::function<bool(QByteArrayView)>& write,
                  bool header) {
  TextOut out(&write);
  printText(key, fullPath, header, out);
  return out.finish();
}

qint64 printedValueSizeAtMost(const QString& name, const RegValue& value) {
  // Three bytes a byte of data at most (hex "ff,"), four a character of the name (an
  // escaped quote takes two, a character outside the first plane four for two), and the
  // value's type and punctuation.
  return 3 * qint64(value.data.size()) + 4 * qint64(name.size()) + 32;
}

qint64 printedValueSize(const QString& name, const RegValue& value) {
  qint64 size = 0;
  const std::function<bool(QByteArrayView)> count = [&size](QByteArrayView chunk) {
    size += chunk.size();
    return true;
  };
  TextOut out(&count, false);
  appendValue(out, name, value);
  out.append('\n');
  out.finish();
  return size;
}

std::optional<RegValuePlace> largestPrintedValue(const RegKey& key, const QString& fullPath) {
  std::optional<RegValuePlace> largest;
  for (const auto& [name, value] : key.values()) {
    if (largest && printedValueSizeAtMost(name, value) <= largest->bytes) continue;
    const qint64 bytes = printedValueSize(name, value);
    if (!largest || bytes > largest->bytes) largest = RegValuePlace{fullPath, name, bytes};
  }
  for (const auto& sub : key.subkeys()) {
    auto inner = largestPrintedValue(*sub, fullPath + u'\\' + sub->name);
    if (inner && (!largest || inner->bytes > largest->bytes)) largest = std::move(inner);
  }
  return largest;
}

namespace {

// The text of a line's first bytes in the file's encoding (bytes of a character cut off at
// the end are dropped).
QString decodeHead(const QByteArray& head, QStringDecoder::Encoding encoding) {
  QStringDecoder decoder(encoding, QStringDecoder::Flag::Stateless);
  return QString(decoder(head)).trimmed();
}

}  // namespace

RegLongLine longestRegLine(QIODevice& text) {
  // The encoding as parseRegText tells it: a byte-order mark, else UTF-8.
  const QByteArray mark = text.peek(2);
  QStringDecoder::Encoding encoding = QStringDecoder::Utf8;
  if (mark == "\xff\xfe") encoding = QStringDecoder::Utf16LE;
  if (mark == "\xfe\xff") encoding = QStringDecoder::Utf16BE;
  const qsizetype unit = encoding == QStringDecoder::Utf8 ? 1 : 2;
  const char feed[2] = {encoding == QStringDecoder::Utf16BE ? '\0' : '\n', encoding == QStringDecoder::Utf16LE ? '\0' : '\n'};
  // The first bytes of each line are kept: enough for a value's name or a key's path.
  constexpr qsizetype kHead = 4096;
  RegLongLine longest;
  QByteArray head, longestHead, section, longestSection;
  qint64 number = 1, length = 0;
  const auto endLine = [&] {
    if (longest.number == 0 || length > longest.bytes) {
      longest.number = number;
      longest.bytes = length;
      longestHead = head;
      longestSection = section;
    }
    if (decodeHead(head, encoding).startsWith(u'[')) section = head;
    head.clear();
    length = 0;
    ++number;
  };
  QByteArray block;
  bool first = true;
  while (true) {
    block += text.read(1 << 20);  // after half a UTF-16 unit left from the block before
    const qsizetype whole = block.size() - block.size() % unit;
    if (whole == 0) break;
    const char* d = block.constData();
    qsizetype at = first && unit == 2 ? 2 : 0;  // past the mark
    first = false;
    while (at < whole) {
      qsizetype end = whole;
      if (unit == 1) {
        if (const void* f = std::memchr(d + at, '\n', size_t(whole - at))) end = static_cast<const char*>(f) - d;
      } else {
        for (qsizetype i = at; i < whole; i += 2)
          if (d[i] == feed[0] && d[i + 1] == feed[1]) {
            end = i;
            break;
          }
      }
      if (head.size() < kHead) head.append(d + at, std::min(end - at, kHead - head.size()));
      length += end - at;
      if (end == whole) break;
      length += unit;  // the line feed is the line's
      endLine();
      at = end + unit;
    }
    block.remove(0, whole);
  }
  if (length > 0) endLine();
  // What the longest line sets, when it is a value line.
  const QString line = decodeHead(longestHead, encoding);
  QString name;
  qsizetype pos = 0;
  bool isValue = false;
  if (line.startsWith(u'@')) {
    isValue = true;
  } else if (line.startsWith(u'"')) {
    if (auto n = readQuoted(line, pos)) {
      name = *n;
      isValue = true;
    }
  }
  if (isValue) {
    QString key = decodeHead(longestSection, encoding);
    if (key.startsWith(u'[')) key.remove(0, 1);
    if (key.endsWith(u']')) key.chop(1);
    longest.value = RegValuePlace{key, name, longest.bytes};
  }
  return longest;
}

}  // namespace platform
