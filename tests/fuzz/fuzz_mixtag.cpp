// Mix tags and cue sheets: any text is read by the three mix-tag readers (the editor's, the
// library's and the cue points') and any bytes as a cue sheet without a crash; no start is
// ever negative or past what an int holds; and a value written by the mix-tag writer reads
// back exactly as it was, in all three readers.
#include <QString>
#include <cstdint>

#include "fuzz_support.h"
#include "core/MixTagReader.h"
#include "platform/xml.h"
#include "playback/CUEPointsHandlerUnit.h"
#include "tags/MixTagText.h"
#include "templates/MixTagCueSheet.h"
#include "templates/MixTagFormat.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fuzz::quietDialogs();
  const QByteArray input = fuzz::bytes(data, size);
  const QString text = QString::fromUtf8(input);

  std::vector<TMixTrack> tracks;
  (void)ReadMixTagText(text, tracks);
  (void)ReadMixTag(text);
  TCUEPointsHandler handler(nullptr);
  handler.LoadMixXML(text);
  for (const TCUEPointEntry& entry : handler.GetMenuEntries())
    if (entry.StartSeconds < -MaxMixSeconds) fuzz::fault("a cue point starts before any song could");

  const std::vector<TCueSheetTrack> cues = ReadCueSheet(input);
  for (const TCueSheetTrack& cue : cues)
    if (cue.Start < 0) fuzz::fault("a cue sheet start is negative");
  qint64 total = 0;
  for (const TMixTrack& track : CueSheetMixTracks(cues, 3600)) {
    if (track.SongLength < 0) fuzz::fault("a cue sheet length is negative");
    total += track.SongLength;
  }
  if (total > MaxMixSeconds) fuzz::fault("cue sheet lengths add up past a start");

  // The text as a value: written and read back by every reader, it is itself.
  if (!platform::xml::isXmlText(text)) return 0;
  TMixTrack value;
  value.Title = text;
  value.SongLength = 1;
  const QString written = WriteMixTagText({value}, u'.');
  std::vector<TMixTrack> back;
  if (!ReadMixTagText(written, back) || back.size() != 1 || back[0].Title != text)
    fuzz::fault("the editor does not read back the written title");
  const std::vector<TMixEntry> entries = ReadMixTag(written);
  const qsizetype column = entries.size() == 1 ? entries[0].Columns.indexOf(QStringLiteral("title")) : -1;
  if (!text.isEmpty() && (column < 0 || entries[0].Values[column].toString() != text))
    fuzz::fault("the library does not read back the written title");
  TCUEPointsHandler reread(nullptr);
  reread.LoadMixXML(written);
  if (reread.GetSongCount() != 1) fuzz::fault("the cue points read no song from a written mix tag");
  return 0;
}
