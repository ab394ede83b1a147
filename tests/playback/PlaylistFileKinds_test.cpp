/*
 * Checks one table of file names against three functions that must agree: the reader that is made,
 * the yes-or-no answer about the name, and the playlist name taken from it.
 */
#include <gtest/gtest.h>

#include "playback/BPLClassUnit.h"
#include "playback/M3UClassUnit.h"
#include "playback/PLSClassUnit.h"
#include "playback/PlaylistFileKinds.h"
#include "support/qstring_print.h"

namespace {

TEST(PlaylistFileKinds, TheExtensionChoosesTheReaderAndNamesThePlaylist) {
  enum Kind { None, M3U, PLS, BPL };
  // Case does not count and only the last suffix is cut, so "a.b.pls" gives "a.b"; "/l/m3u" has no
  // dot and so no suffix, while "/l/.m3u" is all suffix and leaves an empty name.
  const struct {
    const char* file;
    Kind kind;
    const char* name;
  } cases[] = {
      {"/l/Party.m3u", M3U, "Party"},   {"/l/Party.M3U8", M3U, "Party"},  {"/l/a.b.pls", PLS, "a.b"},
      {"/l/List.Bpl", BPL, "List"},     {"/l/x.m3u9", None, "x"},         {"/l/x.xspf", None, "x"},
      {"/l/m3u", None, "m3u"},          {"/l/.m3u", M3U, ""},             {"/l/x.", None, "x"},
  };
  for (const auto& c : cases) {
    const auto reader = MakePlaylistReader(c.file);
    const Kind kind = !reader                                         ? None
                      : dynamic_cast<TM3UClass*>(reader.get()) != nullptr ? M3U
                      : dynamic_cast<TPLSClass*>(reader.get()) != nullptr ? PLS
                      : dynamic_cast<TBPLClass*>(reader.get()) != nullptr ? BPL
                                                                          : None;
    EXPECT_EQ(kind, c.kind) << c.file;
    EXPECT_EQ(IsPlaylistFileName(c.file), c.kind != None) << c.file;
    EXPECT_EQ(PlaylistNameOfFile(c.file), QString::fromUtf8(c.name)) << c.file;
  }
}

}  // namespace
