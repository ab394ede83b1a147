#pragma once
// The in-memory registry tree and its text form, the registry-export format
// ("Windows Registry Editor Version 5.00", [KEY] sections, "Name"=... lines).
// Keys and value names compare without regard to case but keep the spelling they were
// created with; values and sub-keys keep their insertion order.

#include <QByteArray>
#include <QByteArrayView>
#include <QHash>
#include <QIODevice>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace platform {

// Value types, numbered as the export format numbers them (hex(N)).
enum RegType : quint32 {
  RegNone = 0,
  RegString = 1,
  RegExpandString = 2,
  RegBinary = 3,
  RegDWord = 4,
  RegMultiString = 7,
};

// A value as raw bytes with its type: strings are UTF-16LE with a terminating null, a
// number is 4 little-endian bytes. Keeping the raw form makes every type round-trip,
// including types this program does not interpret.
struct RegValue {
  quint32 type = RegString;
  QByteArray data;

  static RegValue string(const QString& text);
  static RegValue expandString(const QString& text);
  static RegValue dword(quint32 number);
  static RegValue binary(const QByteArray& bytes);
  static RegValue multiString(const QStringList& texts);

  bool isText() const { return type == RegString || type == RegExpandString; }
  bool isDWord() const { return type == RegDWord && data.size() == 4; }
  QString toText() const;         // up to the first null character
  quint32 toDWord() const;        // 0 unless isDWord()
  QStringList toStrings() const;  // the texts of a multi-string

  bool operator==(const RegValue&) const = default;
};

class RegKey {
 public:
  QString name;  // as written

  const std::vector<std::pair<QString, RegValue>>& values() const { return values_; }
  const std::vector<std::unique_ptr<RegKey>>& subkeys() const { return subkeys_; }

  RegKey* child(const QString& name) const;
  RegKey* find(const QStringList& path);
  RegKey* ensure(const QStringList& path);
  bool removeChild(const QString& name);

  const RegValue* value(const QString& name) const;
  void setValue(const QString& name, const RegValue& v);  // replaces in place or appends
  bool removeValue(const QString& name);
  void clearValues();
  void clear();  // values and sub-keys

 private:
  // Positions in a list of names, found without regard to case. A short list is searched
  // name by name; a long one (a key of another program with thousands of sub-keys) through
  // a table of the case-folded names, made when first needed and kept up to date, so that
  // a file of tens of thousands of sibling keys loads in time proportional to its size.
  class NameIndex {
   public:
    // The first position among `count` names (`nameAt(i)` gives each) that equals `name`
    // without regard to case; -1 when none does.
    template <class NameAt>
    qsizetype find(qsizetype count, NameAt nameAt, const QString& name) const;
    void appended(const QString& name, qsizetype at);
    void removed(qsizetype at);
    void clear();

   private:
    mutable QHash<QString, qsizetype> table_;
    mutable bool built_ = false;
  };
  qsizetype childAt(const QString& name) const;
  qsizetype valueAt(const QString& name) const;

  std::vector<std::pair<QString, RegValue>> values_;
  std::vector<std::unique_ptr<RegKey>> subkeys_;
  NameIndex childIndex_, valueIndex_;
};

// True when a key or value name can go into the text form and read back as itself: no
// control character and no unpaired UTF-16 surrogate.
bool isStorableRegName(const QString& name);

// Splits "A\B\C" into its parts; nullopt for an empty part ("A\\B", a trailing "\").
// An empty path is the root itself (no parts).
std::optional<QStringList> splitKeyPath(const QString& path);

// One change read from registry-export text. Paths include the root name.
struct RegOp {
  enum Kind { CreateKey, DeleteKey, SetValue, DeleteValue } kind;
  QString path;
  QString name;
  RegValue value;
};

// Parses export text (UTF-8 or UTF-16 with a byte-order mark) into its changes. An empty
// text gives no changes. On malformed input returns nullopt and names the line in *error.
std::optional<std::vector<RegOp>> parseRegText(const QByteArray& text, QString* error);

// Writes `key` and all below it as export sections; `fullPath` is the key's own path
// including the root name. With `header`, the format's first line and a blank line lead.
QByteArray printRegText(const RegKey& key, const QString& fullPath, bool header = true);
// The same text handed to `write` a chunk at a time (about a megabyte each), for a file
// of any size without a copy of it in memory. False when `write` refused a chunk; the
// chunks after it are not made.
bool printRegText(const RegKey& key, const QString& fullPath, const std::function<bool(QByteArrayView)>& write,
                  bool header = true);

// The bytes the line of one value takes in the text form, its line end included; and, at
// no cost, a size it never exceeds.
qint64 printedValueSize(const QString& name, const RegValue& value);
qint64 printedValueSizeAtMost(const QString& name, const RegValue& value);

// Where a value lies in a tree or a file: its key's full path, its name ("" for the
// default value) and the bytes its line takes.
struct RegValuePlace {
  QString keyPath;
  QString name;
  qint64 bytes = 0;
};

// The value of the branch at `key` (full path `fullPath`) whose line is the longest;
// nullopt when the branch holds no value.
std::optional<RegValuePlace> largestPrintedValue(const RegKey& key, const QString& fullPath);

// The longest line of export text, read from `text` a block at a time (for a file too large
// to be read whole): its number (from 1) and its length in bytes, and, when it sets a value,
// the value's name and its section's key path as written.
struct RegLongLine {
  qint64 number = 0;
  qint64 bytes = 0;
  std::optional<RegValuePlace> value;
};
RegLongLine longestRegLine(QIODevice& text);

}  // namespace platform
