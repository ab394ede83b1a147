// Damaged ID3v2 tags load without a crash or a hang: a bad header means no tag, damage
// among the frames ends or skips what is damaged, and each problem leaves a load error.
#include <QBuffer>
#include <gtest/gtest.h>

#include "id32_tag_builder.h"
#include "tags/id32_class.h"
#include "tags/id32_textframe.h"

using namespace tagbuild;

namespace {

TEST(Id32ObjectMalformed, DamagedTagsLoadSafely) {
  const QByteArray title = frame("TIT2", latin1("Song"), false);
  // Two complete frames used as the body of an unknown frame. The loader must step over that body
  // whole; searching it for ids would turn up the title "Decoy".
  const QByteArray decoyBody = frame("TIT2", latin1("Decoy"), false) + frame("TALB", latin1("Decoy"), false);
  struct Case {
    const char* name;
    QByteArray bytes;
    bool hasTag;
    QString title;   // TIT2 after the load; empty when absent
    QString error;   // the start of the first load error; empty when none is expected
  };
  // The first three messages refuse the whole tag, so their cases expect no tag. The decoding
  // error comes from among the frames, and its cases still expect a tag.
  const QString noSize = "Header size is below or equal zero";
  const QString badVersion = "Unsupported ID3v2 version";
  const QString badBlock = "Error allocating memory for ID3v2 tag";
  const QString decoding = "ID32Object: General Decoding Error";
  // Where the damage sits decides what survives. A bad frame size after the title ends the walk
  // but keeps "Song"; a COMM or TXXX with a damaged body before the title is skipped by its intact
  // size, so the title behind it is still read. Sizes are picked at their limits: 7f7f7f7f is the
  // largest sync-safe value, 268435455, and 80000000 turns negative when taken as signed. Leftover
  // bytes shorter than a frame header, and frames of size zero, are not errors.
  const Case cases[] = {
      {"only the marker", QByteArray("ID3\x03", 4), false, "", badBlock},
      {"header size 0", tagWithSize(3, 0, title), false, "", noSize},
      {"ID3v2.2 tag holding a frame of a later version", tag(2, title), true, "", decoding},
      {"ID3v2.2 with compression flag", tag(2, title, 0, 0x40), false, "", badVersion},
      {"ID3v2.5", tag(5, title), false, "", badVersion},
      {"header size past the end of the file", tagWithSize(3, 5000, title), false, "", badBlock},
      {"largest header size", QByteArray("ID3\x03\0\0\x7f\x7f\x7f\x7f", 10) + title, false, "", badBlock},
      {"size bytes with bit 7 set", QByteArray("ID3\x03\0\0\xff\xff\xff\xff", 10) + title, false, "", badBlock},
      {"extended header longer than the tag", tag(3, QByteArray::fromHex("00010000") + title, 0, 0x40), false, "",
       badBlock},
      {"extended header of huge size", tag(3, QByteArray::fromHex("ffffffff") + title, 0, 0x40), false, "", badBlock},
      {"ID3v2.4 extended header shorter than its size field", tag(4, QByteArray::fromHex("00000002") + title, 0, 0x40),
       false, "", badBlock},
      {"extended header flag without one", tag(3, QByteArray::fromHex("0000"), 0, 0x40), false, "", badBlock},
      {"frame size past the tag", tag(3, title + QByteArray("TALB\0\0\x10\0\0\0abc", 13)), true, "Song", decoding},
      {"frame size negative as signed", tag(3, title + QByteArray("TALB\x80\0\0\0\0\0abc", 13)), true, "Song",
       decoding},
      {"frame size all ones", tag(3, title + QByteArray("TALB\xff\xff\xff\xff\0\0abc", 13)), true, "Song", decoding},
      {"first frame past the tag", tag(3, QByteArray("TIT2\0\0\0\x50\0\0\0So", 12)), true, "", decoding},
      {"frame header cut short", tag(3, title + QByteArray("TALB\0\0", 6)), true, "Song", ""},
      {"frames of size zero", tag(3, frame("TALB", "", false).repeated(50) + title), true, "Song", ""},
      {"text frame of one byte", tag(3, frame("TIT2", QByteArray(1, '\0'), false)), true, "", ""},
      {"text frame with only an encoding byte of UTF-16", tag(3, frame("TIT2", QByteArray(1, '\1'), false)), true,
       "", ""},
      {"comment cut inside its language", tag(3, frame("COMM", QByteArray("\0en", 3), false) + title), true, "Song",
       decoding},
      {"user text without terminator", tag(3, frame("TXXX", QByteArray("\0Mood", 5), false) + title), true, "Song",
       decoding},
      {"data length larger than the body", tag(4, frame("TIT2", QByteArray::fromHex("000001"), true, 0, 0x01)),
       true, "", decoding},
      {"unknown frame holding frame ids", tag(3, frame("XXXX", decoyBody, false)), true, "", ""},
      {"garbage instead of frames", tag(3, QByteArray("\x01\x02\x03\x04\x05\x06\x07\x08\x09\x0a\x0b", 11)), true, "",
       decoding},
      {"ID3v2.4 walk for the marker over a huge size",
       tag(4, QByteArray("TALB\xff\xff\xff\xff\0\0", 10) + frame("PRIV", QByteArray("VantorID\0x", 10), true)), true,
       "", decoding},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Both loaders must agree on the tag, the title and the first error, so one table serves both.
    for (const bool quick : {false, true}) {
      SCOPED_TRACE(quick ? "quick load" : "full load");
      TID32Object tag;
      QBuffer buffer;
      buffer.setData(c.bytes);
      buffer.open(QIODevice::ReadOnly);
      if (quick)
        tag.QuickLoadFromStream(buffer, "bad.mp3");
      else
        tag.LoadFromStream(buffer, "bad.mp3");
      EXPECT_EQ(tag.HasTag, c.hasTag);
      const auto* f = tag.FrameAs<TTextFrame>("TIT2");
      // The frame object can be had even when the tag holds no such frame; Present tells the two
      // apart, and an absent title compares as empty.
      EXPECT_EQ(f->Present ? f->Text : QString(), c.title);
      if (c.error.isEmpty()) {
        EXPECT_TRUE(tag.LoadErrors.isEmpty()) << tag.LoadErrors.join("\n").toStdString();
      } else {
        // Stops the test here, since first() on an empty list is not allowed.
        ASSERT_FALSE(tag.LoadErrors.isEmpty());
        EXPECT_TRUE(tag.LoadErrors.first().startsWith(c.error)) << tag.LoadErrors.first().toStdString();
        // The name passed to the loader has to show up in the message, so that a user can tell
        // which file is damaged.
        EXPECT_TRUE(tag.LoadErrors.first().contains("bad.mp3"));
      }
      if (!c.hasTag) {
        // A refused tag must not report a size, even when its header claimed one, such as 5000
        // bytes.
        EXPECT_EQ(tag.GetTotalTagSize(), 0);
      }
    }
  }
}

// Loads (quick and full) every cut of the tag and every copy with one byte set to 00, 7F
// or FF, and saves what the full load read: none of it may crash or hang.
void loadEveryDamageOf(const QByteArray& original, bool v24) {
  // Runs up to and including size(), so the last cut is the whole, undamaged tag. A tag of n bytes
  // gives n + 1 cuts and 3n damaged copies, each loaded twice.
  for (qsizetype at = 0; at <= original.size(); ++at) {
    QList<QByteArray> variants{original.first(at)};
    if (at < original.size()) {
      // In a size field these give the smallest byte, the largest sync-safe byte and one with the
      // forbidden bit 7 set.
      for (const char b : {'\0', '\x7f', '\xff'}) {
        // A fresh copy each time keeps the damage to one byte.
        QByteArray damaged = original;
        damaged[at] = b;
        variants << damaged;
      }
    }
    for (const QByteArray& bytes : variants) {
      for (const bool quick : {false, true}) {
        TID32Object tag;
        QBuffer buffer;
        buffer.setData(bytes);
        buffer.open(QIODevice::ReadOnly);
        quick ? tag.QuickLoadFromStream(buffer, "bad.mp3") : tag.LoadFromStream(buffer, "bad.mp3");
        // Only a full load is saved again. Nothing is checked about the result: the test passes by
        // getting through, so damage that loads quietly but breaks the writer is caught here too.
        if (!quick && tag.HasTag) {
          QBuffer out;
          out.open(QIODevice::WriteOnly);
          tag.SaveToStream(out, v24);
        }
      }
    }
  }
}

// Every single damaged byte and every cut-off length of a tag with all kinds of frames.
TEST(Id32ObjectMalformed, EveryDamagedByteAndEveryCutLoadsSafely) {
  for (const int version : {3, 4}) {
    const bool v24 = version == 4;
    // The length is given because the text holds zero bytes, at which a plain C string would end.
    // The literal is split after \xfe because the A would otherwise be read as another hex digit.
    const QByteArray utf16Comment("\1eng\xff\xfe" "A\0\0\0\xff\xfe" "B\0", 15);
    // The kinds differ in how they are parsed: terminated strings, binary data, and a TRCK with
    // format flags. In ID3v2.4 0x03 means unsynchronisation and a data length, in ID3v2.3 0x20
    // means a group byte. The MCDI is already inconsistent before any damage: it states a length
    // of 130 in a body of 20 bytes, and its lead-out address is all ones.
    const QByteArray frames = frame("TIT2", latin1("Song"), v24) + frame("COMM", utf16Comment, v24) +
                              frame("TXXX", QByteArray("\3Mood\0Calm", 10), v24) +
                              frame("APIC", QByteArray("\0image/png\0\x03" "d\0PNG", 17), v24) +
                              frame("PRIV", QByteArray("VantorID\0x", 10), v24) +
                              frame("TRCK", latin1("3/12"), v24, 0, v24 ? 0x03 : 0x20) +
                              frame("MCDI", QByteArray::fromHex("0082010f00100100000000000010aa00ffffffff"), v24);
    const QByteArray original = tag(version, frames, 16);
    loadEveryDamageOf(original, v24);
  }
}

// The same for an ID3v2.2 tag, whose frames are read as their later counterparts.
TEST(Id32ObjectMalformed, EveryDamagedByteAndEveryCutOfAVersion22TagLoadsSafely) {
  // ID3v2.2 has three-letter ids and shorter frame headers, and PIC names its format with three
  // letters instead of a MIME type. XYZ is there as an id without a later counterpart.
  const QByteArray frames = frame22("TT2", latin1("Song")) +
                            frame22("COM", QByteArray("\1eng\xff\xfe" "A\0\0\0B\0", 12)) +
                            frame22("PIC", QByteArray("\0JPG\x03" "d\0data", 11)) + frame22("TYE", latin1("1999")) +
                            frame22("XYZ", "unknown");
  const QByteArray original = tag(2, frames, 8);
  // Saved as ID3v2.3, so this also runs the conversion of the old frames to the later layout.
  loadEveryDamageOf(original, false);
}

}  // namespace
