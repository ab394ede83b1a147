#pragma once
// The old bytes that an earlier release of the program kept beside a song it wrote where it
// stands (in_place_write.h), found after an upgrade: a save of that release cut short leaves
// them, and the user must not lose them unsaid.
//
// They lie in ".<name>.vt2keep-" and six random letters or digits (the song's name cut short as
// a copy's name is), and begin with a header: a mark ("VT2KEEP0" while the old bytes were being
// kept, "VT2KEEP1" once they were whole and flushed, before the song's first byte changed), the
// song's device, inode and size and the name's length, each eight bytes little-endian, and the
// song's name; the song's old bytes follow. Nothing in them tells what the cut-short save left
// in the song from another program's change since (they hold no checksum of the new bytes), so
// they are never written into the song; and the device and inode they give tell nothing either
// (a disk attached again, a file put in a freed inode's place).

#include <QByteArray>
#include <QString>
#include <functional>
#include <optional>

namespace platform {

// What the header of such kept bytes says.
struct EarlierKeptBytes {
  QByteArray name;     // the song's name in the kept bytes' own folder
  qint64 start = 0;    // where the old bytes begin
  qint64 oldSize = 0;  // how many they are
  bool whole = false;  // marked whole: the song may have been written since
};

// The header of the kept bytes at `path`, open as `kept`, of `size` bytes; nullopt unless they
// are of that form through and through: the mark, sizes no file has beyond, a name of a file
// of their folder from which their own name was made, and their size the header's and the old
// bytes' (no more than that while they were unfinished).
std::optional<EarlierKeptBytes> readEarlierKeptBytes(int kept, const QString& path, qint64 size);

// Hands the old bytes of the kept bytes open as `kept` to `take`, part by part with where each
// lies in the song; false, with errno, when they cannot be read whole or `take` refuses a part.
bool forEachEarlierOldPart(int kept, const EarlierKeptBytes& earlier,
                           const std::function<bool(qint64 at, const char* data, qint64 length)>& take);

// Whether the file open as `file` holds exactly those old bytes, compared byte for byte;
// nullopt, with errno, when either cannot be read.
std::optional<bool> holdsEarlierOldBytes(int kept, const EarlierKeptBytes& earlier, int file);

}  // namespace platform
