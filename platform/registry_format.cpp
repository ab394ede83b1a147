#include "platform/registry_format.h"

#include <QStringDecoder>
#include <QtEndian>

namespace platform {

namespace {

const QString kHeader = QStringLiteral("Windows Registry Editor Version 5.00");

QByteArray utf16z(const QString& text) {
  QByteArray out;
  out.reserve((text.size() + 1) * 2);
  for (QChar c : text) {
    const char16_t u = c.unicode();
    out.append(char(u & 0xff));
    out.append(char(u >> 8));
  }
  out.append('\0');
  out.append('\0');
  return out;
}

// The UTF-16LE units of `data` (an odd trailing byte is ignored).
QString fromUtf16le(const QByteArray& data) {
  QString out;
  out.reserve(data.size() / 2);
  for (qsizetype i = 0; i + 1 < data.size(); i += 2)
    out.append(QChar(char16_t(quint8(data[i]) | (quint8(data[i + 1]) << 8))));
  return out;
}

bool hasControl(const QString& text) {
  for (QChar c : text)
    if (c.unicode() < 0x20 || c.unicode() == 0x7f) return true;
  return false;
}

// A name the text form cannot carry: a control character, or an unpaired UTF-16
// surrogate, which UTF-8 has no form for (it would be written as "?" and merge with
// another name).
bool unprintableName(const QString& text) { return hasControl(text) || !text.isValidUtf16(); }

QString quote(const QString& text) {
  QString out = QStringLiteral("\"");
  for (QChar c : text) {
    if (c == u'\\' || c == u'"') out.append(u'\\');
    out.append(c);
  }
  out.append(u'"');
  return out;
}

QString hexList(const QByteArray& data) {
  QStringList parts;
  parts.reserve(data.size());
  for (char b : data) parts << QStringLiteral("%1").arg(quint8(b), 2, 16, QLatin1Char('0'));
  return parts.join(u',');
}

QString printValue(const QString& name, const RegValue& v) {
  QString line = name.isEmpty() ? QStringLiteral("@") : quote(name);
  line.append(u'=');
  const QString text = v.toText();
  // A text UTF-8 cannot carry exactly (control characters, unpaired surrogates) is kept
  // byte for byte in the hex form.
  if (v.type == RegString && v.data == RegValue::string(text).data && !hasControl(text) && text.isValidUtf16()) {
    line.append(quote(text));
  } else if (v.isDWord()) {
    line.append(QStringLiteral("dword:%1").arg(v.toDWord(), 8, 16, QLatin1Char('0')));
  } else if (v.type == RegBinary) {
    line.append(QStringLiteral("hex:") + hexList(v.data));
  } else {
    line.append(QStringLiteral("hex(%1):").arg(v.type, 0, 16) + hexList(v.data));
  }
  return line;
}

void printKey(const RegKey& key, const QString& path, QString& out) {
  out += u'[' + path + QStringLiteral("]\n");
  for (const auto& [name, value] : key.values) out += printValue(name, value) + u'\n';
  out += u'\n';
  for (const auto& sub : key.subkeys) printKey(*sub, path + u'\\' + sub->name, out);
}

// Reads a quoted text starting at s[pos] == '"'; leaves pos after the closing quote.
std::optional<QString> readQuoted(const QString& s, qsizetype& pos) {
  QString out;
  for (++pos; pos < s.size(); ++pos) {
    const QChar c = s[pos];
    if (c == u'"') {
      ++pos;
      return out;
    }
    if (c == u'\\') {
      if (pos + 1 >= s.size()) return std::nullopt;
      const QChar n = s[++pos];
      if (n != u'\\' && n != u'"') return std::nullopt;
      out.append(n);
    } else {
      out.append(c);
    }
  }
  return std::nullopt;  // no closing quote
}

std::optional<QByteArray> readHexList(const QString& list) {
  QByteArray out;
  const QString trimmed = list.trimmed();
  if (trimmed.isEmpty()) return out;
  for (const QString& part : trimmed.split(u',')) {
    const QString p = part.trimmed();
    bool ok = false;
    const uint b = p.toUInt(&ok, 16);
    if (!ok || p.size() > 2 || b > 0xff) return std::nullopt;
    out.append(char(b));
  }
  return out;
}

std::optional<QString> decodeText(const QByteArray& bytes, QString* error) {
  if (bytes.startsWith("\xff\xfe")) return fromUtf16le(bytes.mid(2));
  if (bytes.startsWith("\xfe\xff")) {
    QStringDecoder d(QStringDecoder::Utf16BE);
    return QString(d(bytes.mid(2)));
  }
  QStringDecoder d(QStringDecoder::Utf8);
  QString text = d(bytes.startsWith("\xef\xbb\xbf") ? bytes.mid(3) : bytes);
  if (d.hasError()) {
    if (error) *error = QStringLiteral("The text is not valid UTF-8");
    return std::nullopt;
  }
  return text;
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
  const QString all = fromUtf16le(data);
  const qsizetype end = all.indexOf(QChar(u'\0'));
  return end < 0 ? all : all.left(end);
}

quint32 RegValue::toDWord() const { return isDWord() ? qFromLittleEndian<quint32>(data.constData()) : 0; }

QStringList RegValue::toStrings() const {
  QStringList out = fromUtf16le(data).split(QChar(u'\0'));
  // The list ends with an empty text followed by the terminating empty text.
  while (!out.isEmpty() && out.last().isEmpty()) out.removeLast();
  return out;
}

RegKey* RegKey::child(const QString& n) const {
  for (const auto& k : subkeys)
    if (k->name.compare(n, Qt::CaseInsensitive) == 0) return k.get();
  return nullptr;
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
      k->subkeys.push_back(std::make_unique<RegKey>());
      next = k->subkeys.back().get();
      next->name = part;
    }
    k = next;
  }
  return k;
}

bool RegKey::removeChild(const QString& n) {
  for (auto it = subkeys.begin(); it != subkeys.end(); ++it)
    if ((*it)->name.compare(n, Qt::CaseInsensitive) == 0) {
      subkeys.erase(it);
      return true;
    }
  return false;
}

const RegValue* RegKey::value(const QString& n) const {
  for (const auto& [name, v] : values)
    if (name.compare(n, Qt::CaseInsensitive) == 0) return &v;
  return nullptr;
}

void RegKey::setValue(const QString& n, const RegValue& v) {
  for (auto& [name, old] : values)
    if (name.compare(n, Qt::CaseInsensitive) == 0) {
      old = v;
      return;
    }
  values.emplace_back(n, v);
}

bool RegKey::removeValue(const QString& n) {
  for (auto it = values.begin(); it != values.end(); ++it)
    if (it->first.compare(n, Qt::CaseInsensitive) == 0) {
      values.erase(it);
      return true;
    }
  return false;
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
  const QStringList lines = text->split(u'\n');
  std::vector<RegOp> ops;
  bool headerSeen = false;
  QString section;  // empty: no section open, or a deleted one
  auto fail = [&](qsizetype lineNo, const QString& why) {
    if (error) *error = QStringLiteral("Line %1: %2").arg(lineNo + 1).arg(why);
    return std::nullopt;
  };
  for (qsizetype i = 0; i < lines.size(); ++i) {
    QString line = lines[i];
    if (line.endsWith(u'\r')) line.chop(1);
    const QString trimmed = line.trimmed();
    if (trimmed.isEmpty() || trimmed.startsWith(u';')) continue;
    if (!headerSeen) {
      if (trimmed != kHeader) return fail(i, QStringLiteral("expected \"%1\"").arg(kHeader));
      headerSeen = true;
      continue;
    }
    if (trimmed.startsWith(u'[')) {
      if (!trimmed.endsWith(u']')) return fail(i, QStringLiteral("unterminated key name"));
      QString path = trimmed.mid(1, trimmed.size() - 2);
      const bool del = path.startsWith(u'-');
      if (del) path.remove(0, 1);
      if (!splitKeyPath(path) || path.isEmpty()) return fail(i, QStringLiteral("invalid key name"));
      ops.push_back({del ? RegOp::DeleteKey : RegOp::CreateKey, path, {}, {}});
      section = del ? QString() : path;
      continue;
    }
    if (section.isEmpty()) return fail(i, QStringLiteral("value outside a key"));
    // Hex lists may continue on the following lines, each broken line ending in "\".
    while (line.trimmed().endsWith(u'\\') && line.contains(QStringLiteral("=hex")) && i + 1 < lines.size()) {
      line = line.trimmed();
      line.chop(1);
      QString next = lines[++i];
      if (next.endsWith(u'\r')) next.chop(1);
      line += next.trimmed();
    }
    line = line.trimmed();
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
    const QString data = line.mid(pos + 1).trimmed();
    RegOp op{RegOp::SetValue, section, name, {}};
    if (data == u'-') {
      op.kind = RegOp::DeleteValue;
    } else if (data.startsWith(u'"')) {
      qsizetype p = 0;
      auto s = readQuoted(data, p);
      if (!s || p != data.size()) return fail(i, QStringLiteral("invalid text value"));
      op.value = RegValue::string(*s);
    } else if (data.startsWith(QStringLiteral("dword:"), Qt::CaseInsensitive)) {
      const QString digits = data.mid(6);
      bool ok = false;
      const uint n = digits.toUInt(&ok, 16);
      // Always eight digits: fewer means the line was cut short.
      if (!ok || digits.size() != 8) return fail(i, QStringLiteral("invalid dword value"));
      op.value = RegValue::dword(n);
    } else if (data.startsWith(QStringLiteral("hex"), Qt::CaseInsensitive)) {
      const qsizetype colon = data.indexOf(u':');
      if (colon < 0) return fail(i, QStringLiteral("invalid hex value"));
      const QString kind = data.left(colon);
      quint32 type = RegBinary;
      if (kind.compare(QStringLiteral("hex"), Qt::CaseInsensitive) != 0) {
        if (!kind.startsWith(QStringLiteral("hex("), Qt::CaseInsensitive) || !kind.endsWith(u')'))
          return fail(i, QStringLiteral("invalid hex value"));
        bool ok = false;
        type = kind.mid(4, kind.size() - 5).toUInt(&ok, 16);
        if (!ok) return fail(i, QStringLiteral("invalid value type"));
      }
      auto bytesOut = readHexList(data.mid(colon + 1));
      if (!bytesOut) return fail(i, QStringLiteral("invalid hex value"));
      op.value = RegValue{type, *bytesOut};
    } else {
      return fail(i, QStringLiteral("invalid value data"));
    }
    ops.push_back(op);
  }
  if (!headerSeen && !ops.empty()) return fail(0, QStringLiteral("missing header"));
  return ops;
}

QByteArray printRegText(const RegKey& key, const QString& fullPath, bool header) {
  QString out;
  if (header) out = kHeader + QStringLiteral("\n\n");
  printKey(key, fullPath, out);
  return out.toUtf8();
}

}  // namespace platform
