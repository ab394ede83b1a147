/*
 * Runs hex-coded bytes through UndoUnsynchronisation: the zero after ff goes before a sync byte,
 * another ff, another zero or the end, and stays before 41.
 */
#include <gtest/gtest.h>

#include "tags/id32_unsynchronisation.h"

TEST(Id32Unsynchronisation, DropsOnlyTheInsertedZeros) {
  struct Case {
    const char* name;
    const char* in;
    const char* out;
  };
  const Case cases[] = {
      {"before a sync byte", "ff00e3", "ffe3"},
      {"before ff", "ff00ff00e0", "ffffe0"},
      {"before a zero", "ff0000", "ff00"},
      {"not inserted by a writer", "ff0041", "ff0041"},
      {"after a final ff", "41ff00", "41ff"},
      {"ff at the very end", "41ff", "41ff"},
      {"nothing to undo", "0102ff41", "0102ff41"},
      {"empty", "", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // toHex gives lowercase digits, so the expected strings must be lowercase too.
    EXPECT_EQ(id32::UndoUnsynchronisation(QByteArray::fromHex(c.in)).toHex(), QByteArray(c.out));
  }
}
