#include "platform/registry_format.h"

#include <QSysInfo>
#include <QtEndian>
#include <algorithm>
#include <cstring>
#include <optional>

namespace platform {

namespace {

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

// False when `text` holds what the text form cannot carry: a control character (a null
// included), or an unpaired UTF-16 surrogate, which UTF-8 has no form for (a name would be
// written as "?" and merge with another name). Runs of printable ASCII, by far the most
// text, are checked many units at a time; names and texts of megabytes pass here.
bool printable(QStringView text) {
  const char16_t* u = text.utf16();
  const qsizetype n = text.size();
  qsizetype i = 0;
  while (i < n) {
    // Four units at a time: a unit below 0x20 wraps when 0x20 is taken off (its top bit
    // set), a unit above 0x7e reaches 0x80 or more when 1 is added.
    for (quint64 w; i + 4 <= n; i += 4) {
      std::memcpy(&w, u + i, sizeof w);
      if (((w - 0x0020002000200020u) & 0x8000800080008000u) | ((w + 0x0001000100010001u) & 0xff80ff80ff80ff80u)) break;
    }
    const qsizetype end = std::min(n, i + 4);
    for (; i < end; ++i) {
      const char16_t c = u[i];
      if (c < 0x20 || c == 0x7f) return false;
      if ((c & 0xf800) != 0xd800) continue;
      if (c >= 0xdc00 || i + 1 == n || (u[i + 1] & 0xfc00) != 0xdc00) return false;
      ++i;
    }
  }
  return true;
}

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
  // Ends the bytes at `end`, inside what grow() gave.
  void cut(const char* end) { buf_.truncate(end - buf_.constData()); }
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

// Writes `text`, which printable() takes, as UTF-8 with "\" and the quote escaped, at
// most three bytes a unit; the end of what was written.
char* writeEscaped(char* d, QStringView text) {
  const char16_t* u = text.utf16();
  const qsizetype n = text.size();
  for (qsizetype i = 0; i < n; ++i) {
    // Four units of ASCII that need no escape, the most text by far, at a time.
    if (quint64 w; i + 4 <= n) {
      std::memcpy(&w, u + i, sizeof w);
      const quint64 quote = w ^ 0x0022002200220022u, slash = w ^ 0x005c005c005c005cu;
      const quint64 special = ((quote - 0x0001000100010001u) & ~quote) | ((slash - 0x0001000100010001u) & ~slash);
      if (((w & 0xff80ff80ff80ff80u) | (special & 0x8000800080008000u)) == 0) {
        const quint32 bytes = quint32((w & 0xff) | ((w >> 8) & 0xff00) | ((w >> 16) & 0xff0000) | ((w >> 24) & 0xff000000));
        std::memcpy(d, &bytes, sizeof bytes);
        d += 4;
        i += 3;
        continue;
      }
    }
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
  return d;
}

// Appends `text` in quotes; false, with nothing appended, when it cannot be quoted. A long
// text is written a chunk at a time (never between the two halves of a surrogate pair).
bool appendQuoted(TextOut& out, QStringView text) {
  if (!printable(text)) return false;
  out.append('"');
  constexpr qsizetype kUnits = TextOut::kChunk / 4;
  for (qsizetype at = 0; at < text.size();) {
    qsizetype end = std::min(text.size(), at + kUnits);
    if (end < text.size() && text[end - 1].isHighSurrogate()) --end;
    const QStringView part = text.sliced(at, end - at);
    out.cut(writeEscaped(out.grow(part.size() * 3), part));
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
    out.append(QStringView(kRegTextHeader).toLatin1());
    out.append("\n\n");
  }
  printKey(key, fullPath, out);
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

bool caselessEqual(QStringView a, QStringView b) {
  // Compared code point by code point, the first that differs decides; where both are
  // ASCII that is plain to see.
  const qsizetype n = std::min(a.size(), b.size());
  qsizetype i = 0;
  for (; i < n; ++i) {
    const char16_t x = a[i].unicode(), y = b[i].unicode();
    if (x == y) continue;
    if (x >= 0x80 || y >= 0x80) break;
    if ((x | 0x20) != (y | 0x20) || char16_t((x | 0x20) - u'a') >= 26) return false;
  }
  if (i == n) return a.size() == b.size();
  if (i > 0 && a[i - 1].isHighSurrogate()) --i;  // the character the unit belongs to
  return a.sliced(i).compare(b.sliced(i), Qt::CaseInsensitive) == 0;
}

size_t RegKey::NameIndex::CaselessName::hash(QStringView name) {
  // Each character folded on its own, as the case-blind comparison folds them.
  size_t hash = 0xcbf29ce484222325u;
  const char16_t* u = name.utf16();
  const qsizetype n = name.size();
  for (qsizetype i = 0; i < n; ++i) {
    char32_t c = u[i];
    if (c < 0x80) {
      if (c - u'A' < 26u) c += u'a' - u'A';
    } else {
      if (QChar::isHighSurrogate(c) && i + 1 < n && QChar::isLowSurrogate(u[i + 1]))
        c = QChar::surrogateToUcs4(char16_t(c), u[++i]);
      c = QChar::toCaseFolded(c);
    }
    hash = (hash ^ c) * 0x100000001b3u;
  }
  return hash;
}

template <class NameAt>
qsizetype RegKey::NameIndex::find(qsizetype count, NameAt nameAt, QStringView name) const {
  // Once made, the table is always asked: the list may have empty places (see removed()).
  if (!built_ && count <= kLinearSearchNames) {
    for (qsizetype i = 0; i < count; ++i)
      if (caselessEqual(nameAt(i), name)) return i;
    return -1;
  }
  if (!built_) {
    table_.clear();
    table_.reserve(count);
    // From the end, so that of two names alike the first one's position stays.
    for (qsizetype i = count - 1; i >= 0; --i) table_.insert(CaselessName{nameAt(i)}, i);
    built_ = true;
  }
  // The name's own characters, not copied, for the lookup.
  const auto it = table_.constFind(CaselessName{QString::fromRawData(name.data(), name.size())});
  return it == table_.constEnd() ? -1 : *it;
}

void RegKey::NameIndex::appended(const QString& name, qsizetype at) {
  if (built_) table_.insert(CaselessName{name}, at);
}

bool RegKey::NameIndex::removed(const QString& name, qsizetype at) {
  if (!built_) return false;
  table_.remove(CaselessName{name});
  gaps_.push_back(at);
  return true;
}

template <class Item>
void RegKey::NameIndex::closeGaps(std::vector<Item>& items) {
  if (gaps_.empty()) return;
  std::sort(gaps_.begin(), gaps_.end());
  size_t to = size_t(gaps_.front()), gap = 0;
  for (size_t from = to; from < items.size(); ++from) {
    if (gap < gaps_.size() && size_t(gaps_[gap]) == from) {
      ++gap;
      continue;
    }
    items[to++] = std::move(items[from]);
  }
  items.erase(items.begin() + qsizetype(to), items.end());
  // Each name moves up by the places closed before it.
  for (auto it = table_.begin(); it != table_.end(); ++it)
    *it -= std::lower_bound(gaps_.begin(), gaps_.end(), *it) - gaps_.begin();
  gaps_.clear();
}

void RegKey::NameIndex::clear() {
  table_.clear();
  built_ = false;
  gaps_.clear();
}

const std::vector<std::pair<QString, RegValue>>& RegKey::values() const {
  valueIndex_.closeGaps(values_);
  return values_;
}

const std::vector<std::unique_ptr<RegKey>>& RegKey::subkeys() const {
  childIndex_.closeGaps(subkeys_);
  return subkeys_;
}

qsizetype RegKey::childAt(QStringView n) const {
  return childIndex_.find(qsizetype(subkeys_.size()), [this](qsizetype i) -> const QString& { return subkeys_[i]->name; }, n);
}

qsizetype RegKey::valueAt(QStringView n) const {
  return valueIndex_.find(qsizetype(values_.size()), [this](qsizetype i) -> const QString& { return values_[i].first; }, n);
}

RegKey* RegKey::child(QStringView n) const {
  const qsizetype at = childAt(n);
  return at < 0 ? nullptr : subkeys_[size_t(at)].get();
}

RegKey* RegKey::ensureChild(QStringView n) {
  const qsizetype at = childAt(n);
  if (at >= 0) return subkeys_[size_t(at)].get();
  subkeys_.push_back(std::make_unique<RegKey>());
  RegKey* added = subkeys_.back().get();
  added->name = n.toString();
  childIndex_.appended(added->name, qsizetype(subkeys_.size()) - 1);
  return added;
}

RegKey* RegKey::find(const QStringList& path) {
  RegKey* k = this;
  for (const QString& part : path)
    if (!(k = k->child(part))) return nullptr;
  return k;
}

RegKey* RegKey::ensure(const QStringList& path) {
  RegKey* k = this;
  for (const QString& part : path) k = k->ensureChild(part);
  return k;
}

bool RegKey::removeChild(QStringView n) {
  const qsizetype at = childAt(n);
  if (at < 0) return false;
  if (childIndex_.removed(subkeys_[size_t(at)]->name, at))
    subkeys_[size_t(at)].reset();  // the branch goes now, its place when the keys are next listed
  else
    subkeys_.erase(subkeys_.begin() + at);
  return true;
}

const RegValue* RegKey::value(QStringView n) const {
  const qsizetype at = valueAt(n);
  return at < 0 ? nullptr : &values_[size_t(at)].second;
}

void RegKey::setValue(QString n, RegValue v) {
  const qsizetype at = valueAt(n);
  if (at >= 0) {
    values_[size_t(at)].second = std::move(v);
    return;
  }
  values_.emplace_back(std::move(n), std::move(v));
  valueIndex_.appended(values_.back().first, qsizetype(values_.size()) - 1);
}

bool RegKey::removeValue(QStringView n) {
  const qsizetype at = valueAt(n);
  if (at < 0) return false;
  if (valueIndex_.removed(values_[size_t(at)].first, at))
    values_[size_t(at)] = {};  // the value's memory goes now, its place when the values are next listed
  else
    values_.erase(values_.begin() + at);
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

bool isStorableRegName(QStringView name) { return printable(name); }

bool isValidRegKeyPath(QStringView path) {
  if (path.isEmpty()) return true;
  if (path.front() == u'\\' || path.back() == u'\\') return false;
  for (qsizetype i = 1; i < path.size(); ++i)
    if (path[i] == u'\\' && path[i - 1] == u'\\') return false;
  // A pair of surrogates never holds a "\", so the whole path is checked as its parts would be.
  return printable(path);
}

std::optional<QStringList> splitKeyPath(const QString& path) {
  if (!isValidRegKeyPath(path)) return std::nullopt;
  if (path.isEmpty()) return QStringList{};
  return path.split(u'\\');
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

}  // namespace platform
