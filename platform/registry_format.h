#pragma once
// The in-memory registry tree and how it is written as text, the registry-export format
// ("Windows Registry Editor Version 5.00", [KEY] sections, "Name"=... lines); reading that
// text is registry_reader.h. Keys and value names compare without regard to case but keep
// the spelling they were created with; values and sub-keys keep their insertion order.

#include <QByteArray>
#include <QByteArrayView>
#include <QHash>
#include <QString>
#include <QStringList>
#include <QStringView>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace platform {

// The first line of every export text.
inline constexpr char16_t kRegTextHeader[] = u"Windows Registry Editor Version 5.00";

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

// Whether two names are equal without regard to case, as Qt's case-blind comparison says
// (each character folded on its own), with names of plain letters compared quickly.
bool caselessEqual(QStringView a, QStringView b);

class RegKey {
 public:
  QString name;  // as written

  // In their order. (Listing them closes the places that removals left; see NameIndex.)
  const std::vector<std::pair<QString, RegValue>>& values() const;
  const std::vector<std::unique_ptr<RegKey>>& subkeys() const;

  RegKey* child(QStringView name) const;
  RegKey* ensureChild(QStringView name);  // the sub-key of that name, added when missing
  RegKey* find(const QStringList& path);
  RegKey* ensure(const QStringList& path);
  bool removeChild(QStringView name);

  const RegValue* value(QStringView name) const;
  void setValue(QString name, RegValue v);  // replaces in place or appends
  bool removeValue(QStringView name);
  void clearValues();
  void clear();  // values and sub-keys

 private:
  // Positions in a list of names, found without regard to case. A short list is searched
  // name by name; a long one (a key of another program with thousands of sub-keys) through
  // a table of the case-folded names, made when first needed and kept up to date, so that
  // a file of tens of thousands of sibling keys loads in time proportional to its size.
  // Removing from a long list leaves its place empty (and out of the table) until the list
  // is next listed, when the places close all at once: an import that deletes thousands of
  // values of one key costs each the same, not a move of all the values behind it.
  class NameIndex {
   public:
    // The first position among `count` names (`nameAt(i)` gives each) that equals `name`
    // without regard to case; -1 when none does.
    template <class NameAt>
    qsizetype find(qsizetype count, NameAt nameAt, QStringView name) const;
    // `name`, which find() did not find, is now at `at`.
    void appended(const QString& name, qsizetype at);
    // The name at `at` is removed. True when its place is to be left empty (see above);
    // false when the list takes it out at once (a short list).
    bool removed(const QString& name, qsizetype at);
    // Takes the empty places out of `items`, moving the others up.
    template <class Item>
    void closeGaps(std::vector<Item>& items);
    void clear();

   private:
    // A name as the table holds it (sharing the list's text): equal to another without
    // regard to case, and hashed as its case-folded form, so that neither a lookup nor an
    // entry needs a folded copy. The hash is made once, not again when the table grows.
    struct CaselessName {
      explicit CaselessName(QString text) : name(std::move(text)), folded(hash(name)) {}
      QString name;
      size_t folded;
      friend bool operator==(const CaselessName& a, const CaselessName& b) {
        return a.folded == b.folded && caselessEqual(a.name, b.name);
      }
      friend size_t qHash(const CaselessName& key, size_t seed) { return key.folded ^ seed; }
      static size_t hash(QStringView name);
    };
    mutable QHash<CaselessName, qsizetype> table_;
    mutable bool built_ = false;
    std::vector<qsizetype> gaps_;  // the empty places, in the order they were left
  };
  qsizetype childAt(QStringView name) const;
  qsizetype valueAt(QStringView name) const;

  // Changed by the listing accessors only when they close the empty places.
  mutable std::vector<std::pair<QString, RegValue>> values_;
  mutable std::vector<std::unique_ptr<RegKey>> subkeys_;
  mutable NameIndex childIndex_, valueIndex_;
};

// True when a key or value name can go into the text form and read back as itself: no
// control character and no unpaired UTF-16 surrogate.
bool isStorableRegName(QStringView name);

// True when `path` ("A\B\C") names a key: no empty part ("A\\B", a trailing "\") and
// every part storable. The empty path is the root itself.
bool isValidRegKeyPath(QStringView path);
// Splits a valid key path into its parts; nullopt for an invalid one. An empty path is the
// root itself (no parts).
std::optional<QStringList> splitKeyPath(const QString& path);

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


}  // namespace platform
