// Settings-file reader and writer: export text is parsed and applied to a tree, the tree
// is written (whole, and in chunks as a file gets it: the same text), and the written text
// must parse and write to the same text again.
#include <QStringList>

#include "fuzz_support.h"
#include "platform/registry_reader.h"

namespace {

// Applies the key and value changes to a tree whose first level holds the roots; false
// when the text does not parse. Deletions are applied too, as an import does them.
bool apply(const QByteArray& text, platform::RegKey& roots) {
  const auto ops = platform::parseRegText(text, nullptr);
  if (!ops) return false;
  for (const platform::RegOp& op : *ops) {
    const auto parts = platform::splitKeyPath(op.path);
    if (!parts || parts->isEmpty()) return false;
    switch (op.kind) {
      case platform::RegOp::CreateKey:
        roots.ensure(*parts);
        break;
      case platform::RegOp::SetValue:
        roots.ensure(*parts)->setValue(op.name, op.value);
        break;
      case platform::RegOp::DeleteKey:
        if (platform::RegKey* parent = roots.find(parts->mid(0, parts->size() - 1))) parent->removeChild(parts->last());
        break;
      case platform::RegOp::DeleteValue:
        if (platform::RegKey* key = roots.find(*parts)) key->removeValue(op.name);
        break;
    }
  }
  return true;
}

QByteArray print(const platform::RegKey& roots) {
  QByteArray text;
  bool header = true;
  for (const auto& root : roots.subkeys()) {
    text += platform::printRegText(*root, root->name, header);
    header = false;
  }
  return text;
}

// The same text as a file gets it, handed on a chunk at a time.
QByteArray printInChunks(const platform::RegKey& roots) {
  QByteArray text;
  bool header = true;
  const auto gather = [&text](QByteArrayView chunk) {
    text += chunk;
    return true;
  };
  for (const auto& root : roots.subkeys()) {
    if (!platform::printRegText(*root, root->name, gather, header)) fuzz::fault("registry: a chunk was refused");
    header = false;
  }
  return text;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fuzz::quietDialogs();
  platform::RegKey roots;
  if (!apply(fuzz::bytes(data, size), roots)) return 0;
  const QByteArray first = print(roots);
  fuzz::expectSameWrite("registry chunks", first, printInChunks(roots));
  platform::RegKey again;
  if (!apply(first, again)) fuzz::fault("registry: written text does not parse again");
  fuzz::expectSameWrite("registry", first, print(again));
  return 0;
}
