// Compressed ID3v2 frames, as other taggers write them, in the real main window: a file
// tagged by python3-mutagen whose artist and comment frames were then compressed by hand
// (ID3v2.4 flags 0x0009: compression with its data-length indicator) shows them in the
// folder explorer's list, in the quick tag editor and in the advanced tag editor; a save that
// changes another field leaves them compressed, byte for byte in ID3v2.4 (in ID3v2.3 in that
// version's form), and an edited one is written plainly. mutagen reads every value back.
#include <gtest/gtest.h>

#include <QJsonObject>

#include "controls/KZRCombo.h"
#include "controls/KZRComboBoxEx.h"
#include "explorer/QuickTagEditorFrame.h"
#include "explorer_window_fixture.h"
#include "support/qstring_print.h"

namespace {

// With more arguments than the path, tags the file (ID3v2.4, no padding) and compresses the
// frames named in argv[2] ("TPE1,COMM") as other taggers do; those hold Latin-1 texts, which
// either version carries as they are. Then prints what mutagen reads,
// and each frame as stored: its flags and its bytes, header and all, in hex.
const char* const compressedScript = R"(
import sys, json, zlib
from mutagen.id3 import ID3, TIT2, TPE1, TALB, COMM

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
    t = ID3()
    t.add(TIT2(encoding=3, text="Plain title"))
    t.add(TPE1(encoding=0, text="Squeezed artist"))
    t.add(TALB(encoding=3, text="Plain album"))
    t.add(COMM(encoding=0, lang="eng", desc="", text="Squeezed comment"))
    t.save(path, v2_version=4, padding=lambda info: 0)
    data = open(path, "rb").read()
    found, audio = frames(data)
    out = b""
    for fid, flags, stored in found:
        body = stored[10:]
        if fid in sys.argv[2].split(","):
            body, flags = syncsafe_bytes(len(body)) + zlib.compress(body), b"\x00\x09"
        out += stored[:4] + syncsafe_bytes(len(body)) + flags + body
    open(path, "wb").write(data[:6] + syncsafe_bytes(len(out)) + out + audio)
t = ID3(path)
found, _ = frames(open(path, "rb").read())
print(json.dumps({
    "version": t.version[1],
    "TIT2": str(t["TIT2"]), "TPE1": str(t["TPE1"]), "TALB": str(t["TALB"]),
    "COMM": str(t.getall("COMM")[0]),
    "flags": {fid: flags.hex() for fid, flags, _ in found},
    "stored": {fid: stored.hex() for fid, _, stored in found},
}))
)";

class MainWindowCompressedFrames : public ExplorerWindow {
 protected:
  static QJsonObject Read(const QString& Path) {
    const auto Doc = peer::runMutagen(compressedScript, {Path});
    return Doc ? Doc->object() : QJsonObject();
  }
  static QString Flags(const QJsonObject& Read, const char* ID) {
    return Read.value("flags").toObject().value(QLatin1String(ID)).toString();
  }
  static QString Stored(const QJsonObject& Read, const char* ID) {
    return Read.value("stored").toObject().value(QLatin1String(ID)).toString();
  }
};

TEST_F(MainWindowCompressedFrames, CompressedFramesAreShownAndKeptAsStored) {
  const QString Name = QStringLiteral("squeezed.mp3");
  const QString Path = Copy(kMp3, Name);
  const auto Made = peer::runMutagen(compressedScript, {Path, QStringLiteral("TPE1,COMM")});
  ASSERT_TRUE(Made);
  const QJsonObject Original = Made->object();
  // The peer reads the frames compressed by hand.
  ASSERT_EQ(Flags(Original, "TPE1"), QStringLiteral("0009"));
  ASSERT_EQ(Flags(Original, "COMM"), QStringLiteral("0009"));
  ASSERT_EQ(Original.value("TPE1").toString(), QStringLiteral("Squeezed artist"));
  ASSERT_EQ(Original.value("COMM").toString(), QStringLiteral("Squeezed comment"));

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
    EXPECT_EQ(Saved.value("TIT2").toString(), Title);
    EXPECT_EQ(Saved.value("TPE1").toString(), QStringLiteral("Squeezed artist"));
    EXPECT_EQ(Saved.value("TALB").toString(), QStringLiteral("Plain album"));
    EXPECT_EQ(Saved.value("COMM").toString(), QStringLiteral("Squeezed comment"));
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
  EXPECT_EQ(Edited.value("TPE1").toString(), QStringLiteral("Loose"));
  EXPECT_EQ(Flags(Edited, "TPE1"), QStringLiteral("0000"));
  EXPECT_EQ(Stored(Edited, "COMM"), Stored(Original, "COMM"));
  EXPECT_EQ(Edited.value("COMM").toString(), QStringLiteral("Squeezed comment"));
  EXPECT_EQ(Cell(Name, QStringLiteral("Artist")), QStringLiteral("Loose"));
}

}  // namespace
