#pragma once
// Runs python3-mutagen, the independent ID3 implementation the tag tests check against.
// Debian's interpreter is used: the default python3 on the path may lack Debian's modules.
#include <QJsonDocument>
#include <QStringList>
#include <optional>

namespace peer {

// True when /usr/bin/python3 can import mutagen.id3.
bool haveMutagen();

// A script printing {"version": minor version, "frames": {mutagen key: {attribute: value}}}
// for the ID3v2 tag of the file in argv[1]: texts as lists, bytes as hex.
extern const char* const frameDumpScript;

// The same document for the Vorbis comments of the Ogg file in argv[1]: one entry per
// comment name as stored (case kept), its values in file order as "text"; the vendor string
// under "(vendor)".
extern const char* const oggCommentDumpScript;

// A script printing the ID3v1 tag of the file in argv[1] as mutagen's own ID3v1 parser
// reads it: {frame id: first text} ({} without a tag).
extern const char* const id3v1DumpScript;

// Runs `script` with `args` as sys.argv[1:]; the script prints one JSON document.
// A failed run or unparsable output adds a test failure and gives nullopt.
std::optional<QJsonDocument> runMutagen(const QString& script, const QStringList& args);

}  // namespace peer
