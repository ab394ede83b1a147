/*
 * Checks how a ten-byte ID3 frame header is read and written: four id characters, a four-byte size
 * in plain or sync-safe form, and two flag bytes. Each table row names the size form, because the
 * bytes themselves do not tell which one was used. The write test feeds its output back through
 * Decode, so reader and writer are also held to each other. Flags travel in a small struct that
 * one helper fills from a header and another compares.
 */
#include <QBuffer>
#include <gtest/gtest.h>

#include "tags/id32_error.h"
#include "tags/id32_frameheader.h"

namespace {

// Rows fill this by position and all members are bool, so a changed order would compile and
// silently shift the expectations. An empty initialiser means all six are clear.
struct Flags {
  bool tagAlter, fileAlter, readOnly, compression, encryption, grouping;
};

Flags flagsOf(const TID32FrameHeader& h) {
  return {h.TagAlterPreservation, h.FileAlterPreservation, h.ReadOnly, h.Compression, h.Encryption,
          h.GroupingIdentity};
}

// Compares member by member, so a failure names the flag that differs.
void expectFlags(const TID32FrameHeader& h, const Flags& f) {
  const Flags got = flagsOf(h);
  EXPECT_EQ(got.tagAlter, f.tagAlter);
  EXPECT_EQ(got.fileAlter, f.fileAlter);
  EXPECT_EQ(got.readOnly, f.readOnly);
  EXPECT_EQ(got.compression, f.compression);
  EXPECT_EQ(got.encryption, f.encryption);
  EXPECT_EQ(got.grouping, f.grouping);
}

TEST(Id32FrameHeader, CreateUpperCasesTheId) {
  const TID32FrameHeader h("tit2");
  EXPECT_EQ(h.FrameID, "TIT2");
  EXPECT_FALSE(h.Decoded);
  EXPECT_EQ(h.Size, 0);
  expectFlags(h, {});
}

// The size 000001FF reads as 1 * 128 + 255 = 383 sync-safe and as 511 plain. The six flags sit in
// the top three bits of the two flag bytes, so E0E0 sets them all.
TEST(Id32FrameHeader, Decode) {
  struct Case {
    const char* hex;  // the 10 header bytes
    bool syncSafe;
    const char* id;
    qint64 size;
    Flags flags;
  };
  const Case cases[] = {
      {"54495432 00000100 0000", true, "TIT2", 128, {}},
      {"54495432 00000100 0000", false, "TIT2", 256, {}},
      {"434F4D4D 000001FF 0000", true, "COMM", 383, {}},
      {"434F4D4D 000001FF 0000", false, "COMM", 511, {}},
      {"54504531 00000005 E0E0", false, "TPE1", 5, {true, true, true, true, true, true}},
      {"54504531 00000005 8040", false, "TPE1", 5, {true, false, false, false, true, false}},
      {"54504531 00000005 4020", false, "TPE1", 5, {false, true, false, false, false, true}},
      // Lower bits (ID3v2.4's unsynchronisation and data length indicator among them) are not decoded.
      {"54504531 00000005 1F1F", true, "TPE1", 5, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.hex << (c.syncSafe ? " sync-safe" : " plain"));
    const QByteArray image = "pad" + QByteArray::fromHex(c.hex) + "body";
    // Starting behind the three padding bytes shows that Decode reads from the given position; it
    // must stop at 3 + 10 = 13.
    qint64 pos = 3;
    TID32FrameHeader h;
    h.Decode(image, pos, c.syncSafe);
    EXPECT_EQ(pos, 13);
    EXPECT_TRUE(h.Decoded);
    EXPECT_EQ(h.FrameID, c.id);
    EXPECT_EQ(h.Size, c.size);
    // Compares addresses, not contents: the header must refer to the image's own bytes.
    EXPECT_EQ(h.TagData.data(), image.constData());
    expectFlags(h, c.flags);

    // Starts with a different id, so a field that Assign leaves out shows up.
    TID32FrameHeader copy("XXXX");
    copy.Assign(h);
    EXPECT_EQ(copy.FrameID, h.FrameID);
    EXPECT_EQ(copy.Size, h.Size);
    EXPECT_TRUE(copy.Decoded);
    EXPECT_EQ(copy.TagData.data(), image.constData());
    expectFlags(copy, c.flags);
  }
}

TEST(Id32FrameHeader, WriteToStream) {
  struct Case {
    const char* id;
    qint64 size;
    bool syncSafe;
    Flags flags;
    const char* hex;  // nullptr: refused
  };
  const Case cases[] = {
      {"TIT2", 128, true, {}, "54495432 00000100 0000"},
      {"TIT2", 128, false, {}, "54495432 00000080 0000"},
      {"APIC", 1 << 28, false, {}, "41504943 10000000 0000"},
      {"APIC", 1 << 28, true, {}, nullptr},  // too large for the sync-safe form
      {"TPE1", 5, false, {true, false, true, false, true, false}, "54504531 00000005 A040"},
      {"TPE1", 5, true, {false, true, false, true, false, true}, "54504531 00000005 40A0"},
      {"TIT", 5, false, {}, nullptr},
      {"TIT22", 5, false, {}, nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.id << ' ' << c.size << (c.syncSafe ? " sync-safe" : " plain"));
    TID32FrameHeader h(c.id);
    h.Size = c.size;
    h.TagAlterPreservation = c.flags.tagAlter;
    h.FileAlterPreservation = c.flags.fileAlter;
    h.ReadOnly = c.flags.readOnly;
    h.Compression = c.flags.compression;
    h.Encryption = c.flags.encryption;
    h.GroupingIdentity = c.flags.grouping;
    QByteArray out;
    QBuffer buffer(&out);
    buffer.open(QIODevice::WriteOnly);
    if (!c.hex) {
      EXPECT_THROW(h.WriteToStream(buffer, c.syncSafe), EID32);
      // The refusal must come before the first byte goes out, or a broken header would be left in
      // the stream.
      EXPECT_TRUE(out.isEmpty());
      continue;
    }
    h.WriteToStream(buffer, c.syncSafe);
    EXPECT_EQ(out, QByteArray::fromHex(c.hex));
    TID32FrameHeader back;
    qint64 pos = 0;
    // Must read in the form just written: 10000000 is 268435456 plain but 33554432 sync-safe.
    back.Decode(out, pos, c.syncSafe);
    EXPECT_EQ(back.FrameID, c.id);
    EXPECT_EQ(back.Size, c.size);
    expectFlags(back, c.flags);
  }
}

}  // namespace
