#pragma once
// Reading registry-export text ("Windows Registry Editor Version 5.00", [KEY] sections,
// "Name"=... lines) as it comes from a file: a block at a time, each line handed on as
// soon as it is read, so that a file is read in one pass in time proportional to its size
// and in little memory beside what it holds. A value line longer than a block (a text of
// tens of megabytes) is read into its value a block at a time as well, never whole.

#include <QIODevice>
#include <QString>
#include <QStringView>
#include <optional>
#include <vector>

#include "platform/registry_format.h"

namespace platform {

// What the text says, in its order. Each call answers an empty text to read on, or the
// reason the text is refused (the reader then stops and names the line).
class RegTextSink {
 public:
  virtual ~RegTextSink() = default;
  // A section: "[path]", or "[-path]" (`deleted`) for a key to delete with all below it.
  // `path` holds the root's name and is a valid key path (see splitKeyPath).
  virtual QString key(QStringView path, bool deleted) = 0;
  // A value of the key the last "[path]" named.
  virtual QString value(QString name, RegValue value) = 0;
  // "name"=-: the value is to be deleted from that key.
  virtual QString deleteValue(QString name) = 0;
};

// Reads export text from `text` (from its position to its end), in UTF-8 or UTF-16 as its
// byte-order mark says, and hands what it says to `sink`. An empty text says nothing. On
// malformed text (or a refusal of the sink) returns false and names the line in *error;
// what the sink was handed until then is not taken back.
bool readRegText(QIODevice& text, RegTextSink& sink, QString* error);

// One change read from registry-export text. Paths include the root name.
struct RegOp {
  enum Kind { CreateKey, DeleteKey, SetValue, DeleteValue } kind;
  QString path;
  QString name;
  RegValue value;
};

// The changes of a whole export text held in memory, in their order; nullopt on malformed
// input, with the line named in *error.
std::optional<std::vector<RegOp>> parseRegText(const QByteArray& text, QString* error);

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
