#pragma once
// What every fuzz target shares: a quiet dialogs seam (readers report damaged input through
// message boxes, which must neither block nor flood the output), a scratch folder for the
// readers that work on files, and the round-trip check that stops the run when what was
// written does not read back to the same bytes.

#include <QByteArray>
#include <QString>
#include <cstddef>
#include <cstdint>

namespace fuzz {

// Installs the quiet dialogs seam once; every target calls it first.
void quietDialogs();

// The input as bytes.
inline QByteArray bytes(const std::uint8_t* data, std::size_t size) {
  return QByteArray(reinterpret_cast<const char*>(data), qsizetype(size));
}

// A file of this process's scratch folder (on a memory file system where there is one).
QString scratchPath(const QString& name);
bool writeFile(const QString& path, const QByteArray& contents);
QByteArray readFile(const QString& path);

// The two writes of a load -> save -> load -> save run must be identical; otherwise the
// difference is printed and the run aborts, so libFuzzer keeps the input.
void expectSameWrite(const char* what, const QByteArray& first, const QByteArray& second);
// A fault the round trip found that is not a byte difference.
[[noreturn]] void fault(const char* what);

}  // namespace fuzz
