#pragma once
// Rewrites the comment header of an Ogg Vorbis file. The identification and setup headers
// are kept, the new comment header is paged in with them, and every later page is copied
// unchanged but for its sequence number and checksum, so audio packets and their granule
// positions stay as they were. Bytes before the first page and outside pages are copied as
// they are. The new file replaces the old one only when it was written completely.
// A new comment header that fits in the old one's room -- its bytes up to the framing bit and
// the padding after it that taggers leave for later changes -- is instead written where the
// old one stands, padded with zeros to that room, as a tag of its size is (media_file.h): the
// header pages keep their size, count and numbers, the file keeps its inode and every name
// (hard links) keeps the new comments.
//
// The file is found once (its links followed once) and read from the handle of the file the
// new one replaces, so a link changed meanwhile never mixes two files; with `expected` (the
// file as the load of the comments to write found it), a file changed since is refused.

#include <QByteArray>
#include <QList>
#include <QString>
#include <functional>

namespace platform {
struct FileSnapshot;
struct SaveNotes;
}

// Receives the file's current comments (raw "NAME=value" entries) and returns the new list.
using VorbisCommentEdit = std::function<QList<QByteArray>(const QList<QByteArray>& current)>;

enum class VorbisRewrite {
  Done,
  OpenFailed,     // not readable as Ogg Vorbis, or a layout this writer does not handle
  WriteFailed,    // the new file could not be written
  ReplaceFailed,  // the finished copy could not replace the original
  Changed,        // the file is not as `expected` says, or was changed or replaced during the rewrite
  // The new file is in place, but another program wrote to the old one as it was replaced
  // (or had it open for writing then): its change is not in the new file; `error` says so.
  DoneWithOtherWrite,
};

// Anything but Done and DoneWithOtherWrite comes with a reason in `error` and leaves the file untouched. `written`
// receives the new file as written (its headers and its last bytes in the digest), `notes` what the user must
// hear of a rewrite that went through (platform::SaveNotes: the other program's write, attributes not kept,
// other names that keep the old comments).
VorbisRewrite rewriteVorbisComments(const QString& fileName, const VorbisCommentEdit& edit, QString* error = nullptr,
                                    const platform::FileSnapshot* expected = nullptr,
                                    platform::FileSnapshot* written = nullptr, platform::SaveNotes* notes = nullptr);
