// Compressed ID3v2 frames, as other taggers write them, in the real main window: files
// tagged by python3-mutagen whose frames were then compressed by hand show them in the
// folder explorer's list, in the quick tag editor and in the advanced tag editor; a save
// that changes another field leaves them compressed, byte for byte in ID3v2.4 (in ID3v2.3 in
// that version's form), and an edited one is written plainly. mutagen and TagLib read every
// value back. The compressed frames of one tag unpack within one budget: frames that unpack
// to far more than the file can hold show nothing and are kept byte for byte.
#include <gtest/gtest.h>

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include "controls/KZRCombo.h"
#include "controls/KZRComboBoxEx.h"
#include "explorer/QuickTagEditorFrame.h"
#include "explorer_window_fixture.h"
#include "support/qstring_print.h"
#include "support/taglib_peer.h"

namespace {

// With more arguments than the path, tags the file anew (no padding) with the frames of
// argv[2], in that order: a JSON list of {"id", "text", "times" (the text repeated, default
// 1), "encoding" (default 0), "packed"}. "packed" compresses the frame as other taggers do:
// "stated" with its unpacked size (in ID3v2.4 the data-length indicator, flags 0x0009),
// "unstated" without it (ID3v2.4 flags 0x0008), "understated" with a size of 1; absent,
// the frame stays plain. argv[3] is the version, 4 unless it says 3. Then prints what mutagen
// reads (a text of more than 100 characters as its length), and each frame as stored: its
// flags and its bytes, header and all, in hex.
const char* const compressedScript = R"(
import sys, json, zlib
from mutagen.id3 import ID3, Frames, COMM

def syncsafe(b):
    return (b[0] << 21) | (b[1] << 14) | (b[2] << 7) | b[3]

def syncsafe_bytes(n):
    return bytes([(n >> 21) & 0x7F, (n >> 14) & 0x7F, (n >> 7) & 0x7F, n & 0x7F])

def frames(data):
    v24 = data[3] == 4
    size = syncsafe(data[6:10])
    pos, found = 10, []
    while pos + 10 <= 10 + size and data[pos:pos + 4] != b"\0\0\0\0":
        raw = data[pos + 4:pos + 8]
        n = syncsafe(raw) if v24 else int.from_bytes(raw, "big")
        found.append((data[pos:pos + 4].decode(), data[pos + 8:pos + 10], data[pos:pos + 10 + n]))
        pos += 10 + n
    return found, data[10 + size:]

path = sys.argv[1]
if len(sys.argv) > 2:
    wanted = json.loads(sys.argv[2])
    version = int(sys.argv[3]) if len(sys.argv) > 3 else 4
    t = ID3()
    for f in wanted:
        text, enc = f["text"] * f.get("times", 1), f.get("encoding", 0)
        if f["id"] == "COMM":
            t.add(COMM(encoding=enc, lang="eng", desc="", text=text))
        else:
            t.add(Frames[f["id"]](encoding=enc, text=text))
    t.save(path, v2_version=version, padding=lambda info: 0)
    data = open(path, "rb").read()
    found, audio = frames(data)
    stored = {fid: (flags, s) for fid, flags, s in found}
    out = b""
    for f in wanted:
        flags, s = stored[f["id"]]
        body, packed = s[10:], f.get("packed")
        if packed:
            z = zlib.compress(body)
            size = 1 if packed == "understated" else len(body)
            if version == 3:
                body, flags = size.to_bytes(4, "big") + z, b"\x00\x80"
            elif packed == "unstated":
                body, flags = z, b"\x00\x08"
            else:
                body, flags = syncsafe_bytes(size) + z, b"\x00\x09"
        n = syncsafe_bytes(len(body)) if version == 4 else len(body).to_bytes(4, "big")
        out += s[:4] + n + flags + body
    open(path, "wb").write(data[:6] + syncsafe_bytes(len(out)) + out + audio)
t = ID3(path)
found, _ = frames(open(path, "rb").read())
texts = {}
for frame in t.values():
    text = str(frame)
    texts.setdefault(frame.FrameID, text if len(text) <= 100 else "<%d characters>" % len(text))
print(json.dumps({
    "version": t.version[1],
    "texts": texts,
    "encodings": {frame.FrameID: frame.encoding for frame in t.values() if hasattr(frame, "encoding")},
    "flags": {fid: flags.hex() for fid, flags, _ in found},
    "stored": {fid: stored.hex() for fid, _, stored in found},
}))
)";

// One frame of the script's list.
QJsonObject Wanted(const char* ID, const QString& Text, const char* Packed = nullptr, int Times = 1, int Encoding = 0) {
  QJsonObject Frame{{"id", ID}, {"text", Text}, {"times", Times}, {"encoding", Encoding}};
  if (Packed) Frame.insert("packed", Packed);
  return Frame;
}

// A text of about a megabyte, which zlib packs into about a thousandth of it: far more
// than a file of a few kilobytes can hold.
constexpr int BombTimes = 350000;
const QString BombText = QStringLiteral("la ");

class MainWindowCompressedFrames : public ExplorerWindow {
 protected:
  // Tags Path anew as the script does; what mutagen reads of it.
  static QJsonObject Make(const QString& Path, const QJsonArray& Frames, int Version = 4) {
    const auto Doc = peer::runMutagen(
        compressedScript,
        {Path, QString::fromUtf8(QJsonDocument(Frames).toJson(QJsonDocument::Compact)), QString::number(Version)});
    return Doc ? Doc->object() : QJsonObject();
  }
  static QJsonObject Read(const QString& Path) {
    const auto Doc = peer::runMutagen(compressedScript, {Path});
    return Doc ? Doc->object() : QJsonObject();
  }
  static QString Text(const QJsonObject& Read, const char* ID) {
    return Read.value("texts").toObject().value(QLatin1String(ID)).toString();
  }
  static QString Flags(const QJsonObject& Read, const char* ID) {
    return Read.value("flags").toObject().value(QLatin1String(ID)).toString();
  }
  static QString Stored(const QJsonObject& Read, const char* ID) {
    return Read.value("stored").toObject().value(QLatin1String(ID)).toString();
  }
  // The zlib data of a stored compressed frame: after the header and the four size bytes.
  static QString Packed(const QJsonObject& Read, const char* ID) { return Stored(Read, ID).mid(2 * (10 + 4)); }

  // Whether a field shows nothing; a failure tells the start of what it shows (a frame past
  // the budget would show a megabyte).
  static testing::AssertionResult Blank(const QString& Shown) {
    if (Shown.isEmpty()) return testing::AssertionSuccess();
    return testing::AssertionFailure() << Shown.size() << " characters shown: " << Shown.left(40).toStdString();
  }

  // The message the list showed for the file Name's tag, empty when it showed none.
  QString ShownAbout(const QString& Name) const {
    for (const QString& Shown : dialogs.shown)
      if (Shown.contains(Name)) return Shown;
    return {};
  }
};

TEST_F(MainWindowCompressedFrames, CompressedFramesAreShownAndKeptAsStored) {
  const QString Name = QStringLiteral("squeezed.mp3");
  const QString Path = Copy(kMp3, Name);
  // Latin-1 texts, which either version carries as they are.
  const QJsonObject Original =
      Make(Path, {Wanted("TIT2", "Plain title"), Wanted("TPE1", "Squeezed artist", "stated"),
                  Wanted("TALB", "Plain album"), Wanted("COMM", "Squeezed comment", "stated")});
  // The peer reads the frames compressed by hand.
  ASSERT_EQ(Flags(Original, "TPE1"), QStringLiteral("0009"));
  ASSERT_EQ(Flags(Original, "COMM"), QStringLiteral("0009"));
  ASSERT_EQ(Text(Original, "TPE1"), QStringLiteral("Squeezed artist"));
  ASSERT_EQ(Text(Original, "COMM"), QStringLiteral("Squeezed comment"));

  ShowColumns({QStringLiteral("Artist"), QStringLiteral("Comment")});
  ASSERT_NO_FATAL_FAILURE(OpenOnFolder());
  Named<QAction>(*form, "miView2")->trigger();  // the quick tag editor in the side pane
  EXPECT_EQ(Cell(Name, QStringLiteral("Artist")), QStringLiteral("Squeezed artist"));
  EXPECT_EQ(Cell(Name, QStringLiteral("Comment")), QStringLiteral("Squeezed comment"));
  ASSERT_NO_FATAL_FAILURE(Select(Name));
  TQuickTagEditorFrame* Quick = form->GetQuickTagEditorFrame();
  ASSERT_NE(Quick, nullptr);
  EXPECT_EQ(Named<TKZRComboBoxEx>(*Quick, "ArtistCombobox")->currentText(), QStringLiteral("Squeezed artist"));
  EXPECT_EQ(Named<TKZRComboBoxEx>(*Quick, "CommentComboBox")->currentText(), QStringLiteral("Squeezed comment"));

  // Another field saved: the compressed frames stay as stored, in either version.
  for (const bool Compatible : {false, true}) {
    SCOPED_TRACE(Compatible ? "ID3v2.3 written" : "ID3v2.4 written");
    form->GetStandardDataModule()->RegVantor->SetCompatibleMode(Compatible);
    const QString Title = Compatible ? QStringLiteral("Title in ID3v2.3") : QStringLiteral("Title in ID3v2.4");
    QString Shown;  // the lead artist the advanced tag editor shows
    SaveInTheEditor([&](TAdvancedTagEditorForm& Editor) {
      Shown = Editor.fldLeadArtist->EditText();
      Editor.fldTitle->SetEditText(Title);
    });
    EXPECT_EQ(Shown, QStringLiteral("Squeezed artist"));
    const QJsonObject Saved = Read(Path);
    EXPECT_EQ(Saved.value("version").toInt(), Compatible ? 3 : 4);
    EXPECT_EQ(Text(Saved, "TIT2"), Title);
    EXPECT_EQ(Text(Saved, "TPE1"), QStringLiteral("Squeezed artist"));
    EXPECT_EQ(Text(Saved, "TALB"), QStringLiteral("Plain album"));
    EXPECT_EQ(Text(Saved, "COMM"), QStringLiteral("Squeezed comment"));
    for (const char* ID : {"TPE1", "COMM"}) {
      if (Compatible)
        EXPECT_EQ(Flags(Saved, ID), QStringLiteral("0080")) << ID;  // ID3v2.3's compression bit
      else
        EXPECT_EQ(Stored(Saved, ID), Stored(Original, ID)) << ID;
    }
    EXPECT_EQ(Cell(Name, QStringLiteral("Artist")), QStringLiteral("Squeezed artist"));
  }

  // The artist edited is written as made; the comment, unchanged, goes back into ID3v2.4 as
  // it was first stored.
  form->GetStandardDataModule()->RegVantor->SetCompatibleMode(false);
  SaveInTheEditor([](TAdvancedTagEditorForm& Editor) { Editor.fldLeadArtist->SetEditText(QStringLiteral("Loose")); });
  const QJsonObject Edited = Read(Path);
  EXPECT_EQ(Text(Edited, "TPE1"), QStringLiteral("Loose"));
  EXPECT_EQ(Flags(Edited, "TPE1"), QStringLiteral("0000"));
  EXPECT_EQ(Stored(Edited, "COMM"), Stored(Original, "COMM"));
  EXPECT_EQ(Text(Edited, "COMM"), QStringLiteral("Squeezed comment"));
  EXPECT_EQ(Cell(Name, QStringLiteral("Artist")), QStringLiteral("Loose"));
}

// Frames of a megabyte each, packed into a kilobyte, in a file of a few: the list, the quick
// tag editor and the advanced tag editor show the frames before them, and the plain ones,
// but not these, nor the compressed frame after them; the list tells once that they were
// kept as stored. A save of the title, in either version, writes them back byte for byte
// (in ID3v2.3 their zlib data, re-framed), and mutagen still reads them.
TEST_F(MainWindowCompressedFrames, FramesPastWhatTheFileCanHoldAreKeptAsStoredAndShowNothing) {
  const QString Name = QStringLiteral("bombs.mp3");
  const QString Path = Copy(kMp3, Name);
  const QJsonObject Original =
      Make(Path, {Wanted("TIT2", "Squeezed title", "stated"), Wanted("TPE1", "Plain artist"),
                  Wanted("TALB", BombText, "stated", BombTimes), Wanted("TCOM", BombText, "stated", BombTimes),
                  Wanted("COMM", "Squeezed comment", "stated")});
  // What mutagen reads: every frame, the two big ones whole.
  const QString Big = Text(Original, "TALB");
  ASSERT_GE(Big.mid(1).section(u' ', 0, 0).toInt(), BombTimes * 2) << Big.toStdString();
  ASSERT_EQ(Text(Original, "TCOM"), Big);
  ASSERT_EQ(Text(Original, "COMM"), QStringLiteral("Squeezed comment"));
  ASSERT_LT(QFileInfo(Path).size(), 64 * 1024) << "a file of a few kilobytes";
  // Another file, whose big frame does not state its size.
  const QString Unstated = QStringLiteral("unstated.mp3");
  Make(Copy(kMp3, Unstated), {Wanted("TIT2", "Squeezed title", "stated"), Wanted("TPE1", "Plain artist"),
                              Wanted("TALB", BombText, "unstated", BombTimes)});

  ShowColumns({QStringLiteral("Artist"), QStringLiteral("Album"), QStringLiteral("Composer"),
               QStringLiteral("Comment")});
  ASSERT_NO_FATAL_FAILURE(OpenOnFolder());
  for (const QString& File : {Name, Unstated}) {
    SCOPED_TRACE(File.toStdString());
    EXPECT_EQ(Cell(File, QStringLiteral("Title")), QStringLiteral("Squeezed title"));
    EXPECT_EQ(Cell(File, QStringLiteral("Artist")), QStringLiteral("Plain artist"));
    EXPECT_TRUE(Blank(Cell(File, QStringLiteral("Album"))));
    EXPECT_TRUE(Blank(Cell(File, QStringLiteral("Composer"))));
    EXPECT_TRUE(Blank(Cell(File, QStringLiteral("Comment"))));
    EXPECT_TRUE(ShownAbout(File).contains(QLatin1String("TALB"))) << dialogs.shown.join('\n').toStdString();
  }
  Named<QAction>(*form, "miView2")->trigger();
  ASSERT_NO_FATAL_FAILURE(Select(Name));
  TQuickTagEditorFrame* Quick = form->GetQuickTagEditorFrame();
  ASSERT_NE(Quick, nullptr);
  EXPECT_EQ(Named<TKZRComboBoxEx>(*Quick, "TitleComboBox")->currentText(), QStringLiteral("Squeezed title"));
  EXPECT_TRUE(Blank(Named<TKZRComboBoxEx>(*Quick, "AlbumComboBox")->currentText()));

  for (const bool Compatible : {false, true}) {
    SCOPED_TRACE(Compatible ? "ID3v2.3 written" : "ID3v2.4 written");
    form->GetStandardDataModule()->RegVantor->SetCompatibleMode(Compatible);
    const QString Title = Compatible ? QStringLiteral("Title in ID3v2.3") : QStringLiteral("Title in ID3v2.4");
    QString ShownAlbum = QStringLiteral("(not opened)"), ShownComposer;
    SaveInTheEditor([&](TAdvancedTagEditorForm& Editor) {
      ShownAlbum = Editor.fldAlbumTitle->EditText();
      ShownComposer = Editor.fldComposer->EditText();
      Editor.fldTitle->SetEditText(Title);
    });
    EXPECT_TRUE(Blank(ShownAlbum));
    EXPECT_TRUE(Blank(ShownComposer));
    const QJsonObject Saved = Read(Path);
    EXPECT_EQ(Saved.value("version").toInt(), Compatible ? 3 : 4);
    EXPECT_EQ(Text(Saved, "TIT2"), Title);
    EXPECT_EQ(Text(Saved, "TPE1"), QStringLiteral("Plain artist"));
    for (const char* ID : {"TALB", "TCOM", "COMM"}) {
      if (Compatible) {
        EXPECT_EQ(Flags(Saved, ID), QStringLiteral("0080")) << ID;
        EXPECT_EQ(Packed(Saved, ID), Packed(Original, ID)) << ID;
      } else {
        EXPECT_EQ(Stored(Saved, ID), Stored(Original, ID)) << ID;
      }
    }
    EXPECT_EQ(Text(Saved, "TALB"), Big);
    EXPECT_EQ(Text(Saved, "TCOM"), Big);
    EXPECT_EQ(Text(Saved, "COMM"), QStringLiteral("Squeezed comment"));
    EXPECT_EQ(Cell(Name, QStringLiteral("Title")), Title);
    EXPECT_TRUE(Blank(Cell(Name, QStringLiteral("Album"))));
  }
}

// A frame that states a smaller unpacked size than its data has is read whole, in either
// version, as mutagen and TagLib read it.
TEST_F(MainWindowCompressedFrames, AStatedSizeTooSmallShowsWhatOtherReadersShow) {
  const QString Artist = QStringLiteral("Squeezed artist");
  const QString Comment = QStringLiteral("Squeezed comment");
  const QStringList Names = {QStringLiteral("understated3.mp3"), QStringLiteral("understated4.mp3")};
  for (const int Version : {3, 4}) {
    const QString Path = Copy(kMp3, Names[Version - 3]);
    const QJsonObject Made = Make(Path,
                                  {Wanted("TIT2", "Plain title"), Wanted("TPE1", Artist, "understated"),
                                   Wanted("COMM", Comment, "understated")},
                                  Version);
    ASSERT_EQ(Flags(Made, "TPE1"), QLatin1String(Version == 3 ? "0080" : "0009"));
    EXPECT_EQ(Text(Made, "TPE1"), Artist);
    EXPECT_EQ(Text(Made, "COMM"), Comment);
    const auto TagLib = peer::readWithTagLib(Path);
    ASSERT_TRUE(TagLib);
    EXPECT_EQ(peer::tagLibText(*TagLib, "TPE1"), Artist);
    EXPECT_EQ(peer::tagLibText(*TagLib, "COMM"), Comment);
  }

  ShowColumns({QStringLiteral("Artist"), QStringLiteral("Comment")});
  ASSERT_NO_FATAL_FAILURE(OpenOnFolder());
  Named<QAction>(*form, "miView2")->trigger();
  for (const QString& Name : Names) {
    SCOPED_TRACE(Name.toStdString());
    EXPECT_EQ(Cell(Name, QStringLiteral("Artist")), Artist);
    EXPECT_EQ(Cell(Name, QStringLiteral("Comment")), Comment);
    EXPECT_EQ(ShownAbout(Name), QString());
    ASSERT_NO_FATAL_FAILURE(Select(Name));
    EXPECT_EQ(Named<TKZRComboBoxEx>(*form->GetQuickTagEditorFrame(), "ArtistCombobox")->currentText(), Artist);
  }
}

// An ID3v2.4 frame compressed in UTF-8, unchanged, goes into the ID3v2.3 tag of the default
// save as every other ID3v2.4 frame in UTF-8 goes there: in UTF-16 (encoding 1), as ID3v2.3
// has no UTF-8; mutagen and TagLib read the same texts back. In ID3v2.4 it stays as stored.
TEST_F(MainWindowCompressedFrames, ACompressedUtf8FrameIsConvertedForID3v23) {
  const QString Name = QStringLiteral("utf8.mp3");
  const QString Path = Copy(kMp3, Name);
  const QString Artist = QStringLiteral("Squeezed \u00e4rtist \u2603");
  const QString Comment = QStringLiteral("Squeezed comment");  // UTF-8 too, though Latin-1 holds it
  const QJsonObject Original = Make(Path, {Wanted("TIT2", "Plain title"), Wanted("TPE1", Artist, "stated", 1, 3),
                                           Wanted("COMM", Comment, "stated", 1, 3)});
  ASSERT_EQ(Flags(Original, "TPE1"), QStringLiteral("0009"));
  ASSERT_EQ(Original.value("encodings").toObject().value("TPE1").toInt(), 3);
  ASSERT_EQ(Text(Original, "TPE1"), Artist);

  ShowColumns({QStringLiteral("Artist"), QStringLiteral("Comment")});
  ASSERT_NO_FATAL_FAILURE(OpenOnFolder());
  EXPECT_EQ(Cell(Name, QStringLiteral("Artist")), Artist);
  ASSERT_NO_FATAL_FAILURE(Select(Name));

  form->GetStandardDataModule()->RegVantor->SetCompatibleMode(false);
  SaveInTheEditor([](TAdvancedTagEditorForm& Editor) { Editor.fldTitle->SetEditText(QStringLiteral("Title 2.4")); });
  const QJsonObject V24 = Read(Path);
  EXPECT_EQ(V24.value("version").toInt(), 4);
  for (const char* ID : {"TPE1", "COMM"}) EXPECT_EQ(Stored(V24, ID), Stored(Original, ID)) << ID;

  form->GetStandardDataModule()->RegVantor->SetCompatibleMode(true);
  SaveInTheEditor([](TAdvancedTagEditorForm& Editor) { Editor.fldTitle->SetEditText(QStringLiteral("Title 2.3")); });
  const QJsonObject V23 = Read(Path);
  EXPECT_EQ(V23.value("version").toInt(), 3);
  EXPECT_EQ(Text(V23, "TIT2"), QStringLiteral("Title 2.3"));
  EXPECT_EQ(Text(V23, "TPE1"), Artist);
  EXPECT_EQ(Text(V23, "COMM"), Comment);
  for (const char* ID : {"TPE1", "COMM"}) {
    EXPECT_EQ(V23.value("encodings").toObject().value(QLatin1String(ID)).toInt(), 1) << ID;
    // Written as made, as the other frames: plainly, its encoding byte first.
    EXPECT_EQ(Flags(V23, ID), QStringLiteral("0000")) << ID;
    EXPECT_EQ(Stored(V23, ID).mid(20, 2), QStringLiteral("01")) << ID;
  }
  const auto TagLib = peer::readWithTagLib(Path);
  ASSERT_TRUE(TagLib);
  EXPECT_EQ(TagLib->value("version").toInt(), 3);
  EXPECT_EQ(peer::tagLibText(*TagLib, "TPE1"), Artist);
  EXPECT_EQ(peer::tagLibText(*TagLib, "COMM"), Comment);
  EXPECT_EQ(Cell(Name, QStringLiteral("Artist")), Artist);
}

}  // namespace
