// Tags of millions of tiny frames, through the loads of the editors (the full load) and of
// the lists (the quick load): a full load reads the first TID32Object::MaxFramesRead frames
// of a tag and no more, the quick load the first MaxQuickFramesRead (the frames read are
// counted); each holds memory for those and the tag's bytes only (counted by the counting
// allocator), and tells so in one message; the quick load does not even read the frames
// past its bound from the file (the bytes this process read are counted). A save of another
// field keeps the frames past the bound: byte for byte in the version read, each one
// re-laid in the other, and mutagen reads them back. Ordinary large tags (thousands of user
// texts, pictures, long lyrics) still load whole in the editors.
#include <QFile>
#include <QJsonObject>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include "bench/allocation_peak.h"
#include "id32_object_testing.h"
#include "id32_tag_builder.h"
#include "support/mutagen_peer.h"
#include "support/process_io.h"
#include "support/qstring_print.h"
#include "tags/MP3Object.h"
#include "tags/id32_commentframe.h"
#include "tags/id32_textframe.h"

namespace {

using namespace tagbuild;

constexpr qint64 Bound = TID32Object::MaxFramesRead;
constexpr qint64 QuickBound = TID32Object::MaxQuickFramesRead;
// The most frames a list may read of any one file, so that a folder of tags of tiny frames
// lists in about the time of ordinary ones: about what the largest tags real taggers write
// hold.
constexpr qint64 ListWork = 1000;

// A compressed frame's body as ID3v2.3 stores it (the unpacked size, then the zlib stream)
// and as ID3v2.4 does with its data-length indicator (flags 0x09).
QByteArray packedV23(const QByteArray& Data) { return sizeBytes(quint32(Data.size()), false) + qCompress(Data).sliced(4); }
QByteArray packedV24(const QByteArray& Data) { return sizeBytes(quint32(Data.size()), true) + qCompress(Data).sliced(4); }

// One kind of tiny frame, repeated to fill a tag.
struct TinyKind {
  const char* Name;
  int Version;
  QByteArray Frame;
};

const TinyKind TinyKinds[] = {
    {"user texts", 4, frame("TXXX", QByteArray("\0\0x", 3), true)},
    {"unknown frames", 4, frame("XTIN", "x", true)},
    {"repeated artists", 3, frame("TPE1", QByteArray("\0x", 2), false)},
    {"compressed user texts", 3, frame("TXXX", packedV23(QByteArray("\0\0x", 3)), false, 0, 0x80)},
    {"compressed artists", 4, frame("TPE1", packedV24(QByteArray("\0x", 2)), true, 0, 0x09)},
};

// The frames of a tag's frame area as a walk independent of the program's reader finds
// them up to the padding: where each one starts, and last where the last one ends.
std::vector<qint64> frameStarts(QByteArrayView Frames, bool SyncSafe) {
  std::vector<qint64> Starts;
  qint64 At = 0;
  while (At + 10 <= Frames.size() && Frames.sliced(At, 4) != QByteArrayView("\0\0\0\0", 4)) {
    const auto* S = reinterpret_cast<const quint8*>(Frames.data() + At + 4);
    const qint64 Size = SyncSafe ? (qint64(S[0]) << 21 | qint64(S[1]) << 14 | qint64(S[2]) << 7 | S[3])
                                 : (qint64(S[0]) << 24 | qint64(S[1]) << 16 | qint64(S[2]) << 8 | S[3]);
    Starts.push_back(At);
    At += 10 + Size;
  }
  Starts.push_back(At);
  return Starts;
}

// The frame area of the file's ID3v2 tag (after its header, padding and all) and its version.
QByteArray frameArea(const QByteArray& File, int* Version = nullptr) {
  const auto* S = reinterpret_cast<const quint8*>(File.data() + 6);
  const qint64 Size = qint64(S[0]) << 21 | qint64(S[1]) << 14 | qint64(S[2]) << 7 | S[3];
  if (Version) *Version = File[3];
  return File.mid(10, Size);
}

QByteArray fileBytes(const QString& Path) {
  QFile File(Path);
  return File.open(QIODevice::ReadOnly) ? File.readAll() : QByteArray();
}

bool writeFile(const QString& Path, const QByteArray& Bytes) {
  QFile File(Path);
  return File.open(QIODevice::WriteOnly) && File.write(Bytes) == Bytes.size();
}

// The frames a load read into the tag object: every list's items and kept frame, and the
// values of every text frame (a text frame met again is read as one more value of it).
qint64 framesRead(const TID32Object& Tag) {
  qint64 Read = qint64(Tag.KeptFrames.size());
  for (const QString& ID : Tag.KnownFrameIDs) {
    if (const TTextFrame* Text = Tag.PeekTextFrame(ID)) {
      if (Text->Present) Read += Text->Text.count(QChar(0)) + 1;
    } else if (const TID32BaseFrame* Single = Tag.PeekFrame(ID)) {
      Read += Single->Present;
    } else {
      Read += qint64(Tag.List(ID).size());
    }
  }
  return Read;
}

// The lists' quick load of Path into Quick: whether it loaded, the bytes this process read
// meanwhile and the most memory the load held at once.
struct QuickLoadCost {
  bool Loaded = false;
  qint64 Read = 0;
  qint64 Peak = 0;
};
QuickLoadCost quickLoad(TMP3Object& Quick, const QString& Path) {
  allocation_peak::Reset();
  const qint64 Before = bytesReadByThisProcess();
  QuickLoadCost Cost;
  Cost.Loaded = Quick.QuickLoadFromFile(Path);
  Cost.Read = bytesReadByThisProcess() - Before;
  Cost.Peak = qint64(allocation_peak::PeakSinceReset());
  return Cost;
}

// What each frame read may hold in memory at most (about 300 bytes are held), and what a
// load holds besides its frames and the tag's bytes (the file reader's blocks, the snapshot).
constexpr qint64 MemoryPerFrame = 1024;
constexpr qint64 MemoryBeside = 4 << 20;

TEST(FrameBound, TagsOfMillionsOfTinyFramesAreReadUpToTheBoundAndSavedWhole) {
  ASSERT_TRUE(allocation_peak::Counting()) << "this build counts no allocations";
  constexpr qint64 Frames = 2'000'000;
  QTemporaryDir Dir;
  for (const TinyKind& Kind : TinyKinds) {
    SCOPED_TRACE(Kind.Name);
    const bool V24 = Kind.Version == 4;
    // The title first, then tiny frames: two million frames in all.
    const QByteArray Head = frame("TIT2", latin1("Head title"), V24);
    const QByteArray Area = Head + Kind.Frame.repeated(Frames - 1);
    const QString Path = Dir.filePath(QStringLiteral("tiny.mp3"));
    ASSERT_TRUE(writeFile(Path, tag(Kind.Version, Area) + id32test::kMpegAudio));
    // The frames past the bound, as the file holds them: the tag's bytes from the first one on.
    const qint64 UnreadAt = Head.size() + (Bound - 1) * Kind.Frame.size();
    const QByteArray Unread = Area.sliced(UnreadAt);

    // The lists' quick load: the frames up to its bound, one message, and neither the bytes
    // nor the memory of the frames past it.
    {
      TMP3Object Quick;
      const auto [Loaded, Read, Peak] = quickLoad(Quick, Path);
      ASSERT_TRUE(Loaded);
      EXPECT_EQ(Quick.GetTitle(), QStringLiteral("Head title"));
      const qint64 QuickRead = framesRead(*Quick.ID3v2Tag);
      EXPECT_LE(QuickRead, std::min(QuickBound, ListWork));
      // The frames a list may read (a real tag's user texts) are read.
      if (Kind.Frame.startsWith("TXXX")) {
        EXPECT_EQ(QuickRead, QuickBound);
      }
      const qint64 QuickUnreadAt = Head.size() + (QuickBound - 1) * Kind.Frame.size();
      // (Beside them: the audio's first frames and the file's end.)
      EXPECT_LT(Read, QuickUnreadAt + (64 << 10)) << "the frames past the lists' bound were read";
      EXPECT_LT(Peak, QuickBound * MemoryPerFrame + MemoryBeside);
      ASSERT_EQ(Quick.ID3v2Tag->LoadErrors.size(), 1) << Quick.ID3v2Tag->LoadErrors.join('\n').toStdString();
      EXPECT_EQ(Quick.ID3v2Tag->LoadErrors[0], TID32Object::QuickFramesPastBoundText(Path));
    }

    // An editor's full load: the frames up to the bound, read and shown; those after them
    // kept as stored, in the bytes the load read; one message.
    TMP3Object Full(V24);
    allocation_peak::Reset();
    ASSERT_TRUE(Full.LoadFromFile(Path));
    const qint64 Peak = qint64(allocation_peak::PeakSinceReset());
    const TID32Object& Tag = *Full.ID3v2Tag;
    EXPECT_EQ(Full.GetTitle(), QStringLiteral("Head title"));
    EXPECT_EQ(framesRead(Tag), Bound);
    EXPECT_EQ(Tag.UnreadFrames.Count, Frames - Bound);
    EXPECT_TRUE(Tag.UnreadFrames.Bytes == Unread);
    EXPECT_LT(Peak, Area.size() + Bound * MemoryPerFrame + MemoryBeside);
    EXPECT_TRUE(Tag.ReadWhole);
    ASSERT_EQ(Tag.LoadErrors.size(), 1) << Tag.LoadErrors.join('\n').toStdString();
    EXPECT_TRUE(Tag.LoadErrors[0].contains(QStringLiteral("more than %1 frames").arg(Bound)));
    EXPECT_TRUE(Tag.LoadErrors[0].contains(Path));

    // A save of another field in the version read: the frames past the bound close the tag,
    // byte for byte.
    TMP3Object Saving(V24);
    ASSERT_TRUE(Saving.LoadWithAudioData(Path));
    Saving.SetAlbum(QStringLiteral("Saved album"));
    ASSERT_TRUE(Saving.SaveFile(Path, false, true, false));
    const QByteArray Saved = frameArea(fileBytes(Path));
    const std::vector<qint64> Starts = frameStarts(Saved, V24);
    ASSERT_GE(Starts.back(), Unread.size());
    EXPECT_TRUE(QByteArrayView(Saved).sliced(Starts.back() - Unread.size(), Unread.size()) == Unread);
    TMP3Object Again;
    ASSERT_TRUE(Again.LoadFromFile(Path));
    EXPECT_EQ(Again.GetAlbum(), QStringLiteral("Saved album"));
    EXPECT_EQ(Again.GetTitle(), QStringLiteral("Head title"));
    EXPECT_EQ(Again.ID3v2Tag->LoadErrors.size(), 1);
  }
}

// Frames past the bound that a user would look for (an album, lyrics, a picture, user texts
// of their own names, a frame no reader knows) are still there after a save of the
// composer, as mutagen reads them, in the version read and in the other. The album and the
// mix tag past the bound show nothing; set by the user, the value set takes its frame's place.
const char* const pastBoundScript = R"(
import sys, json
from mutagen.id3 import ID3
t = ID3(sys.argv[1])
print(json.dumps({
    "version": t.version[1],
    "composer": [str(x) for x in t["TCOM"].text] if "TCOM" in t else [],
    "album": [str(x) for x in t["TALB"].text] if "TALB" in t else [],
    "past": sorted(f.desc for f in t.getall("TXXX") if f.desc.startswith("past ")),
    "lyrics": [f.text for f in t.getall("USLT")],
    "pictures": [f.data.hex() for f in t.getall("APIC")],
    "unknown": len(t.unknown_frames) + len(t.getall("XTIN")),
    "mix": [str(x) for x in t["TXXX:#Vantor2 MixTag"].text] if "TXXX:#Vantor2 MixTag" in t else [],
}))
)";

TEST(FrameBound, FramesPastTheBoundAreKeptForMutagenWhenAnotherFieldIsSaved) {
  ASSERT_TRUE(peer::haveMutagen()) << "python3-mutagen is not installed (scripts/setup.sh installs it)";
  constexpr int PastTexts = 500;
  QTemporaryDir Dir;
  for (const int Version : {3, 4}) {
    for (const bool SameVersion : {true, false}) {
      for (const bool SetAlbum : {false, true}) {
        SCOPED_TRACE(QStringLiteral("ID3v2.%1 saved as ID3v2.%2%3")
                         .arg(Version)
                         .arg(SameVersion ? Version : 7 - Version)
                         .arg(SetAlbum ? ", the album set" : "")
                         .toStdString());
        const bool V24 = Version == 4;
        QByteArray Past = frame("TALB", latin1("Past album"), V24) +
                          frame("USLT", QByteArray("\0eng\0", 5) + "Past words", V24) +
                          frame("APIC", QByteArray("\0image/png\0\x03\0", 13) + "\x89PNG past", V24) +
                          frame("XTIN", "past", V24) +
                          frame("TXXX", QByteArray(1, '\0') + "#Vantor2 MixTag" + '\0' + "past mix", V24);
        for (int i = 0; i < PastTexts; ++i)
          Past += frame("TXXX", QByteArray(1, '\0') + "past " + QByteArray::number(i) + '\0' + "value", V24);
        const QByteArray Area =
            frame("TIT2", latin1("Head title"), V24) + frame("TXXX", QByteArray("\0\0x", 3), V24).repeated(Bound - 1) + Past;
        const QString Path = Dir.filePath(QStringLiteral("past.mp3"));
        ASSERT_TRUE(writeFile(Path, tag(Version, Area) + id32test::kMpegAudio));

        TMP3Object Saving(SameVersion == V24);
        ASSERT_TRUE(Saving.LoadWithAudioData(Path));
        EXPECT_EQ(Saving.GetAlbum(), QString());  // past the bound: not read
        Saving.SetComposer(QStringLiteral("Saved composer"));
        if (SetAlbum) {
          Saving.SetAlbum(QStringLiteral("New album"));
          // As the mix tagger saves its tag: the one past the bound was not read.
          ASSERT_LT(Saving.FindTXXXByDescription(TMP3Object::MixTagDescription), 0);
          Saving.AddTXXX(TMP3Object::MixTagDescription, QStringLiteral("new mix"));
        }
        ASSERT_TRUE(Saving.SaveFile(Path, false, true, false));

        const QByteArray SavedFile = fileBytes(Path);
        int SavedVersion = 0;
        const QByteArray Saved = frameArea(SavedFile, &SavedVersion);
        EXPECT_EQ(SavedVersion, SameVersion ? Version : 7 - Version);
        if (SameVersion && !SetAlbum) {
          const std::vector<qint64> Starts = frameStarts(Saved, V24);
          EXPECT_TRUE(QByteArrayView(Saved).sliced(Starts.back() - Past.size(), Past.size()) == Past);
        }
        const auto Read = peer::runMutagen(pastBoundScript, {Path});
        ASSERT_TRUE(Read);
        const QJsonObject Seen = Read->object();
        const auto texts = [&](const char* Key) { return Seen.value(QLatin1String(Key)).toVariant().toStringList(); };
        EXPECT_EQ(texts("composer"), QStringList{"Saved composer"});
        EXPECT_EQ(texts("album"), QStringList{SetAlbum ? "New album" : "Past album"});
        EXPECT_EQ(texts("past").size(), PastTexts);
        EXPECT_EQ(texts("lyrics"), QStringList{"Past words"});
        EXPECT_EQ(texts("pictures"), QStringList{QString::fromLatin1(QByteArray("\x89PNG past").toHex())});
        EXPECT_EQ(Seen.value("unknown").toInt(), 1);
        // One mix tag: the one set takes the place of the one past the bound.
        EXPECT_EQ(texts("mix"), QStringList{SetAlbum ? "new mix" : "past mix"});
      }
    }
  }
}

// Bytes unsynchronised as a tagger stores them: a zero after every 0xFF that a zero or a
// byte of 0xE0 and above follows.
QByteArray unsynchronised(const QByteArray& Bytes) {
  QByteArray Out;
  for (qsizetype i = 0; i < Bytes.size(); ++i) {
    Out += Bytes[i];
    if (quint8(Bytes[i]) == 0xFF && i + 1 < Bytes.size() && (Bytes[i + 1] == 0 || quint8(Bytes[i + 1]) >= 0xE0))
      Out += '\0';
  }
  return Out;
}

// Frames past the bound of an unsynchronised tag (ID3v2.3's whole tag, ID3v2.4's frame by
// frame) are written back as the tag written lays them out, in either version: mutagen reads
// their values as the tag read held them.
TEST(FrameBound, FramesPastTheBoundOfUnsynchronisedTagsAreWrittenBackReadable) {
  ASSERT_TRUE(peer::haveMutagen()) << "python3-mutagen is not installed (scripts/setup.sh installs it)";
  const char* const script = R"(
import sys, json
from mutagen.id3 import ID3
t = ID3(sys.argv[1])
print(json.dumps({"past": sorted(f.text[0] for f in t.getall("TXXX") if f.desc.startswith("past "))}))
)";
  constexpr int PastTexts = 20;
  QTemporaryDir Dir;
  const QString Path = Dir.filePath(QStringLiteral("unsynchronised.mp3"));
  for (const int Version : {3, 4}) {
    for (const bool WriteV24 : {false, true}) {
      SCOPED_TRACE(QStringLiteral("ID3v2.%1 saved as ID3v2.%2").arg(Version).arg(WriteV24 ? 4 : 3).toStdString());
      const bool V24 = Version == 4;
      // Every value holds the bytes that unsynchronisation changes.
      const auto userText = [&](const QByteArray& Description) {
        const QByteArray Body = QByteArray(1, '\0') + Description + '\0' + "a\xFF\xE0" "b";
        return V24 ? frame("TXXX", unsynchronised(Body), true) : frame("TXXX", Body, false);
      };
      QByteArray Frames = userText("head").repeated(Bound);
      for (int i = 0; i < PastTexts; ++i) Frames += userText("past " + QByteArray::number(i));
      if (!V24) Frames = unsynchronised(Frames);
      ASSERT_TRUE(writeFile(Path, tag(Version, Frames, 0, 0x80) + id32test::kMpegAudio));

      const auto Tag = id32test::load(fileBytes(Path));
      ASSERT_EQ(Tag->UnreadFrames.Count, PastTexts);
      ASSERT_TRUE(writeFile(Path, id32test::saved(*Tag, WriteV24) + id32test::kMpegAudio));
      const auto Read = peer::runMutagen(script, {Path});
      ASSERT_TRUE(Read);
      const QStringList Past = Read->object().value("past").toVariant().toStringList();
      EXPECT_EQ(Past, QStringList(PastTexts, QStringLiteral("a\u00FF\u00E0b")));
    }
  }
}

// Tags that are transformed whole before their frames can be walked (ID3v2.2, an ID3v2.3 tag
// unsynchronised whole, one with an extended header) or whose frames follow an extended
// header (ID3v2.4), of two million tiny frames: the lists' quick load reads the start of the
// tag that holds the frames up to its bound, not the tag
// (the bytes this process read and the memory held are counted), shows the title before
// them and tells once that the tag holds more.
TEST(FrameBound, TheQuickLoadOfAWholeTransformedTagReadsNoFurtherThanTheBound) {
  ASSERT_TRUE(allocation_peak::Counting()) << "this build counts no allocations";
  constexpr qint64 Frames = 2'000'000;
  const QByteArray Value = QByteArray("\0\0x\xFF", 4);  // unsynchronisation changes the 0xFF
  const struct {
    const char* Name;
    int Version;
    quint8 Flags;
    QByteArray Head, Tiny, Before;
  } Kinds[] = {
      {"ID3v2.2", 2, 0, frame22("TT2", latin1("Head title")), frame22("TXX", Value), {}},
      {"ID3v2.3 unsynchronised", 3, 0x80, frame("TIT2", latin1("Head title"), false), frame("TXXX", Value, false), {}},
      {"ID3v2.3 with an extended header", 3, 0x40, frame("TIT2", latin1("Head title"), false),
       frame("TXXX", Value, false), QByteArray("\0\0\0\x06\0\0\0\0\0\0", 10)},
      // ID3v2.4's: its size (sync-safe, itself included), one byte of flags, none set.
      {"ID3v2.4 with an extended header", 4, 0x40, frame("TIT2", latin1("Head title"), true),
       frame("TXXX", Value, true), QByteArray("\0\0\0\x06\x01\0", 6)},
  };
  QTemporaryDir Dir;
  const QString Path = Dir.filePath(QStringLiteral("tiny.mp3"));
  for (const auto& Kind : Kinds) {
    SCOPED_TRACE(Kind.Name);
    QByteArray Area = Kind.Before + Kind.Head + Kind.Tiny.repeated(Frames - 1);
    if (Kind.Flags & 0x80) Area = unsynchronised(Area);
    ASSERT_TRUE(writeFile(Path, tag(Kind.Version, Area, 0, Kind.Flags) + id32test::kMpegAudio));
    const qint64 BoundBytes = Kind.Before.size() + Kind.Head.size() + QuickBound * Kind.Tiny.size();
    TMP3Object Quick;
    const auto [Loaded, Read, Peak] = quickLoad(Quick, Path);
    ASSERT_TRUE(Loaded);
    EXPECT_EQ(Quick.GetTitle(), QStringLiteral("Head title"));
    EXPECT_EQ(framesRead(*Quick.ID3v2Tag), QuickBound);
    // Read in steps that grow fourfold: within about five times what the frames up to the
    // bound take (the whole tag is over ten times that).
    EXPECT_LT(Read, 6 * BoundBytes + (1 << 20)) << "the tag was read past the frames up to the bound";
    EXPECT_LT(Peak, QuickBound * MemoryPerFrame + 6 * BoundBytes + MemoryBeside);
    ASSERT_EQ(Quick.ID3v2Tag->LoadErrors.size(), 1) << Quick.ID3v2Tag->LoadErrors.join('\n').toStdString();
    EXPECT_EQ(Quick.ID3v2Tag->LoadErrors[0], TID32Object::QuickFramesPastBoundText(Path));
  }
}

// Large tags as real taggers write them, and a tag of exactly as many frames as a load
// reads, load whole: every frame read, no message, nothing left unread. One frame more is
// left unread and told. The lists read a tagger's largest tags whole too; of a tag of
// thousands of user texts they read the first MaxQuickFramesRead frames and tell so.
TEST(FrameBound, OrdinaryLargeTagsLoadWhole) {
  const auto userTexts = [](int Count) {
    QByteArray Frames;
    for (int i = 0; i < Count; ++i)
      Frames += frame("TXXX", QByteArray(1, '\0') + "CUSTOM_" + QByteArray::number(i) + '\0' + "value", true);
    return Frames;
  };
  QByteArray Beside;  // pictures and long lyrics, which the lists pass over
  for (int i = 0; i < 20; ++i)
    Beside += frame("APIC", QByteArray("\0image/png\0", 11) + char(i) + QByteArray(1, '\0') + QByteArray(100000, 'p'), true);
  Beside += frame("USLT", QByteArray("\0eng\0", 5) + QByteArray(4 << 20, 'w'), true);
  const QByteArray Title = frame("TIT2", latin1("Title"), true);
  const QByteArray Thousands = Title + userTexts(5000) + Beside;
  const QByteArray Hundreds = Title + userTexts(400) + Beside;
  const QByteArray Tiny = frame("TXXX", QByteArray("\0\0x", 3), true);
  const QByteArray TinyV22 = frame22("TXX", QByteArray("\0\0x", 3));
  const struct {
    const char* Name;
    int Version;
    QByteArray Area;
    bool Quick;
    qint64 Frames;  // read (the lists' load reads no picture or lyrics)
    qint64 Unread;  // frames past the bound: told, and kept by the full load
  } Cases[] = {
      {"5,000 user texts, 20 pictures, 4 MiB of lyrics", 4, Thousands, false, 1 + 5000 + 20 + 1, 0},
      {"the same in a list", 4, Thousands, true, QuickBound, 5000 + 20 + 1 + 1 - QuickBound},
      {"400 user texts, 20 pictures, 4 MiB of lyrics in a list", 4, Hundreds, true, 1 + 400, 0},
      {"as many frames as a load reads", 4, Tiny.repeated(Bound), false, Bound, 0},
      {"as many frames as a list reads", 4, Tiny.repeated(QuickBound), true, QuickBound, 0},
      {"one frame more", 4, Tiny.repeated(Bound + 1), false, Bound, 1},
      {"one frame more in a list", 4, Tiny.repeated(QuickBound + 1), true, QuickBound, 1},
      {"one frame more, ID3v2.2", 2, TinyV22.repeated(Bound + 1), false, Bound, 1},
      {"one frame more, ID3v2.2, in a list", 2, TinyV22.repeated(QuickBound + 1), true, QuickBound, 1},
  };
  for (const auto& Case : Cases) {
    SCOPED_TRACE(Case.Name);
    const auto Tag = id32test::load(tag(Case.Version, Case.Area) + id32test::kMpegAudio, Case.Quick);
    EXPECT_TRUE(Tag->ReadWhole);
    EXPECT_EQ(framesRead(*Tag), Case.Frames);
    EXPECT_EQ(Tag->UnreadFrames.Count, Case.Quick ? 0 : Case.Unread);
    ASSERT_EQ(Tag->LoadErrors.size(), Case.Unread ? 1 : 0) << Tag->LoadErrors.join('\n').toStdString();
    if (Case.Unread) {
      EXPECT_TRUE(Tag->LoadErrors[0].contains(
          QStringLiteral("more than %1 frames").arg(Case.Quick ? QuickBound : Bound)));
    }
  }
}

}  // namespace
