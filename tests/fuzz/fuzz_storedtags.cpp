// Stored tag files (".TG1", ".TG2"): any bytes are checked as both kinds without a crash; a
// file the checks accept is imported into a small MPEG file, which keeps every byte of its
// audio; the tags are exported again, and what was exported passes the checks, imports
// into a fresh copy of the audio file and exports again to the same bytes.
#include <QDir>
#include <QFileInfo>
#include <cstdint>

#include "core/CacheHandler.h"
#include "explorer/StoredTagFiles.h"
#include "fuzz_support.h"

namespace {

// Five silent MPEG-1 Layer III frames (128 kbit/s, 44.1 kHz, 417 bytes each).
QByteArray audio() {
  QByteArray frame(417, '\0');
  frame[0] = char(0xFF);
  frame[1] = char(0xFB);
  frame[2] = char(0x90);
  frame[3] = char(0x64);
  return frame.repeated(5);
}

QString fresh(const QString& folderName) {
  const QString folder = fuzz::scratchPath(folderName);
  QDir(folder).removeRecursively();
  QDir().mkpath(folder);
  const QString song = folder + QStringLiteral("/song.mp3");
  fuzz::writeFile(song, audio());
  return song;
}

// Imports the row; true when it was committed. The file's audio must be untouched.
bool import(const TStoredTagImport& row) {
  TCacheHandler handler(2048, false, false, {}, false);
  const bool done = ImportStoredTags({row}, handler) == std::vector<int>{0};
  const QByteArray after = fuzz::readFile(row.FileName);
  const QByteArray id3v1 = row.ID3v1File.isEmpty() || !done ? QByteArray() : fuzz::readFile(row.ID3v1File);
  if (!after.endsWith(audio() + id3v1)) fuzz::fault("stored tags: an import changed the audio");
  return done;
}

// The stored files exported from song, as [TG1, TG2] (empty where none).
QStringList exportFrom(const QString& song) {
  const QString out = QFileInfo(song).absolutePath() + QStringLiteral("/out/");
  QDir().mkpath(out);
  QStringList result{QString(), QString()};
  for (const QString& file : ExportStoredTags({song}, out, true, true, false)) {
    if (file.endsWith(QStringLiteral(".TG1"))) {
      if (!StoredID3v1Problem(file).isEmpty()) fuzz::fault("stored tags: an exported ID3v1 tag fails the check");
      result[0] = file;
    } else {
      if (const QString problem = StoredID3v2Problem(file); !problem.isEmpty()) {
        const QByteArray bytes = fuzz::readFile(file);
        fuzz::fault(("stored tags: an exported ID3v2 tag fails the check: " + problem.toUtf8() + " (" +
                     QByteArray::number(bytes.size()) + " bytes: " + bytes.left(16).toHex(' ') + ")")
                        .constData());
      }
      result[1] = file;
    }
  }
  return result;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fuzz::quietDialogs();
  const QByteArray input = fuzz::bytes(data, size);
  const QString tg1 = fuzz::scratchPath(QStringLiteral("in.TG1"));
  const QString tg2 = fuzz::scratchPath(QStringLiteral("in.TG2"));
  if (!fuzz::writeFile(tg1, input) || !fuzz::writeFile(tg2, input)) return 0;
  const bool sound1 = StoredID3v1Problem(tg1).isEmpty();
  const bool sound2 = StoredID3v2Problem(tg2).isEmpty();
  if (sound1 && (size != 128 || !input.startsWith("TAG"))) fuzz::fault("stored tags: a wrong ID3v1 file passes");

  const QString first = fresh(QStringLiteral("first"));
  const bool imported = import({first, sound1 ? tg1 : QString(), sound2 ? tg2 : QString()});
  if (imported != (sound1 || sound2)) {
    // A sound stored tag that the tag writer still refuses is reported, not a crash; only
    // an unsound one that got in is a fault.
    if (imported) fuzz::fault("stored tags: an unsound stored file was imported");
    return 0;
  }
  if (!imported) return 0;

  const QStringList once = exportFrom(first);
  const QString second = fresh(QStringLiteral("second"));
  if (once[0].isEmpty() && once[1].isEmpty()) return 0;
  if (!import({second, once[0], once[1]})) fuzz::fault("stored tags: exported tags do not import again");
  const QStringList twice = exportFrom(second);
  for (int i = 0; i < 2; ++i) {
    if (once[i].isEmpty() != twice[i].isEmpty()) fuzz::fault("stored tags: a tag is lost on the way round");
    if (!once[i].isEmpty()) fuzz::expectSameWrite(i == 0 ? "TG1" : "TG2", fuzz::readFile(once[i]), fuzz::readFile(twice[i]));
  }
  return 0;
}
