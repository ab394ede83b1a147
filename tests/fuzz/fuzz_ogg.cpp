// Ogg Vorbis reader and comment writer: any bytes as a file. A file whose comments read
// is written back with its comments unchanged; the written file must give the same
// comments, and a second write must give the same bytes as the first.
#include <QBuffer>
#include <QFile>

#include "fuzz_support.h"
#include "stream_reader_check.h"
#include "tags/OggVorbisAudioTypeUnit.h"
#include "tags/vorbis_comment_rewriter.h"
#include "tags/vorbis_headers.h"

namespace {

bool commentsOf(const QString& path, VorbisHeaders& headers) {
  QByteArray bytes = fuzz::readFile(path);
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::ReadOnly);
  return readVorbisHeaders(buffer, 0, headers);
}

// Writes the file's comments back as they are, through the editor's field logic.
bool rewrite(const QString& path) {
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) return false;
  TOggVorbisAudioType reader;
  reader.ReadFromStream(file, 0, false, path);
  file.close();
  return reader.WriteComments(path);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fuzz::askStreamReader<TOggVorbisAudioType>(data, size, "ogg");
  const QByteArray input = fuzz::bytes(data, size);

  const QString path = fuzz::scratchPath(QStringLiteral("fuzz.ogg"));
  if (!fuzz::writeFile(path, input)) return 0;
  VorbisHeaders before;
  if (!commentsOf(path, before) || !rewrite(path)) return 0;
  const QByteArray first = fuzz::readFile(path);
  VorbisHeaders after;
  if (!commentsOf(path, after)) fuzz::fault("ogg: a rewritten file does not read again");
  if (after.comments != before.comments || after.vendor != before.vendor)
    fuzz::fault("ogg: an unchanged rewrite changed the comments");
  if (!rewrite(path)) fuzz::fault("ogg: a rewritten file cannot be rewritten");
  fuzz::expectSameWrite("ogg", first, fuzz::readFile(path));
  return 0;
}
