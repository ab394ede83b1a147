// A tag object reset after loads and edits is a new one: an audio object that reads file
// after file resets its tag before each, so anything a reset leaves behind would show in,
// or be saved into, the next file.
#include <QBuffer>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include "id32_object_testing.h"
#include "id32_tag_builder.h"
#include "support/mutagen_peer.h"
#include "support/qstring_print.h"
#include "tags/id32_class.h"
#include "tags/id32_textframe.h"

namespace {

using id32test::kMpegAudio;

// An ID3v2.3 tag of every kind of state a load leaves: the recording time from year, day
// and time frames, v2.4 fields in ID3v2.3's forms (mood from a user text, credits from an
// involved-people list, the original year) and in their own frames (TSOP), frames without
// a slot (TSIZ, RVAD), pictures, and frames of every list and single kind.
const char* const richScript = R"(
import sys
from mutagen.id3 import (ID3, APIC, COMM, IPLS, MCDI, PCNT, POPM, PRIV, RVAD, TALB, TCON, TDAT, TIME, TIT2,
                         TORY, TPE1, TRCK, TSIZ, TSOP, TXXX, TYER, UFID, USLT, WOAR, Encoding)
t = ID3()
t.add(TIT2(encoding=Encoding.UTF16, text="Rich title"))
t.add(TPE1(encoding=Encoding.LATIN1, text=["One", "Two"]))
t.add(TALB(encoding=Encoding.LATIN1, text="Rich album"))
t.add(TCON(encoding=Encoding.LATIN1, text="(17)Rock"))
t.add(TRCK(encoding=Encoding.LATIN1, text="5/12"))
t.add(TYER(encoding=Encoding.LATIN1, text="2001"))
t.add(TDAT(encoding=Encoding.LATIN1, text="0605"))
t.add(TIME(encoding=Encoding.LATIN1, text="1020"))
t.add(TORY(encoding=Encoding.LATIN1, text="1999"))
t.add(TSOP(encoding=Encoding.LATIN1, text="Sorted"))
t.add(TXXX(encoding=Encoding.LATIN1, desc="MOOD", text="Calm"))
t.add(TXXX(encoding=Encoding.UTF16, desc="Other", text="x"))
t.add(IPLS(encoding=Encoding.LATIN1, people=[["producer", "Someone"]]))
t.add(COMM(encoding=Encoding.UTF16, lang="eng", desc="", text="Rich comment"))
t.add(USLT(encoding=Encoding.LATIN1, lang="eng", desc="", text="Words"))
t.add(APIC(encoding=Encoding.LATIN1, mime="image/png", type=3, desc="", data=b"\x89PNG" + b"\0" * 40))
t.add(PRIV(owner="owner", data=b"abc"))
t.add(UFID(owner="http://x", data=b"id"))
t.add(POPM(email="a@b", rating=128, count=3))
t.add(PCNT(count=7))
t.add(MCDI(data=b"\x01\x02\x03\x04"))
t.add(WOAR(url="http://artist"))
t.add(TSIZ(encoding=Encoding.LATIN1, text="1234"))
t.add(RVAD(data=b"\x03\x10\x00\x01\x00\x01"))
t.save(sys.argv[1], v2_version=3, v1=0)
print("{}")
)";

// Everything the tag object shows: its members, its getters, every slot, its lists.
QStringList observed(TID32Object& tag) {
  const auto yes = [](bool b) { return QString(b ? "yes" : "no"); };
  QStringList seen{
      "sync-safe " + yes(tag.SyncSafeFrameSizes),
      "file size " + QString::number(tag.FileSize),
      "file name " + tag.FileName + (tag.FileName.isNull() ? " (null)" : ""),
      "known " + tag.KnownFrameIDs.join(','),
      "version " + tag.GetVersionText() + " " + QString::number(tag.MajorVersion) + "." +
          QString::number(tag.Revision),
      "has tag " + yes(tag.HasTag) + ", read whole " + yes(tag.ReadWhole) + ", footer " + yes(tag.HasFooter),
      "errors " + tag.LoadErrors.join('|'),
      "tag size " + QString::number(tag.TagSize) + " total " + tag.GetTotalSizeText(),
      "pictures " + QString::number(tag.PictureCount),
      QStringLiteral("header %1.%2 %3 %4%5%6%7")
          .arg(tag.Header.MajorVersion)
          .arg(tag.Header.Revision)
          .arg(tag.Header.Size)
          .arg(tag.Header.Unsynchronisation)
          .arg(tag.Header.ExtendedHeader)
          .arg(tag.Header.Experimental)
          .arg(tag.Header.OtherFlags),
      "kept " + QString::number(tag.KeptFrames.size()),
      QStringLiteral("unread %1 in %2 bytes").arg(tag.UnreadFrames.Count).arg(tag.UnreadFrames.Bytes.size()),
      "save error " + tag.SaveError + (tag.SaveError.isNull() ? " (null)" : ""),
      "TXXX MOOD at " + QString::number(tag.FindTXXX("MOOD")) + ", COMM at " + QString::number(tag.FindCOMM("")),
  };
  for (const QString& id : tag.KnownFrameIDs) {
    QString line = id + (tag.HoldsV23FormAsRead(id) ? " as read" : "");
    if (const TID32BaseFrame* f = tag.PeekFrame(id)) {
      line += f->Present ? " present" : " absent";
      if (const TTextFrame* t = tag.PeekTextFrame(id)) line += " '" + t->Text + "'";
    } else {
      line += " list of " + QString::number(tag.List(id).size());
    }
    seen << line;
  }
  return seen;
}

// The same edits on a tag: fields set to the values the rich tag held (an unchanged field
// read from ID3v2.3's forms is written back in them), then the saves in both versions.
QStringList editedAndSaved(TID32Object& tag) {
  const auto setText = [&](const char* id, const char* text) {
    auto* f = tag.FrameAs<TTextFrame>(id);
    f->Text = text;
    f->Present = true;
  };
  setText("TDRC", "2001-05-06T10:20");
  setText("TDOR", "1999");
  setText("TMOO", "Calm");
  setText("TSOP", "Sorted");
  setText("TIT2", "Edited");
  QStringList seen;
  for (const bool v24 : {false, true}) {
    QBuffer out;
    out.open(QIODevice::WriteOnly);
    const bool ok = tag.SaveToStream(out, v24);
    seen << QString("saved %1: %2 %3 %4").arg(v24).arg(ok).arg(tag.SaveError).arg(QString(out.data().toHex()));
  }
  return seen + observed(tag);
}

TEST(Id32Reset, AResetTagIsANewOneInEverythingItShowsAndSaves) {
  ASSERT_TRUE(peer::haveMutagen()) << "python3-mutagen is not installed (scripts/setup.sh installs it)";
  QTemporaryDir dir;
  const QString rich = dir.filePath("rich.mp3");
  {
    QFile f(rich);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(kMpegAudio);
  }
  ASSERT_TRUE(peer::runMutagen(richScript, {rich}));
  QFile richFile(rich);
  ASSERT_TRUE(richFile.open(QIODevice::ReadOnly));
  const QByteArray richBytes = richFile.readAll();
  // A tag whose second frame runs past its end: load errors, and a tag not read whole.
  const QByteArray damaged =
      tagbuild::tag(4, tagbuild::frame("TIT2", tagbuild::latin1("Cut"), true) + QByteArray("TALB") +
                           tagbuild::sizeBytes(5000, true) + QByteArray(2, '\0') + QByteArray("abc")) +
      kMpegAudio;

  // A tag of more frames than a load reads: the frames past them are kept unread.
  const QByteArray manyFrames =
      tagbuild::tag(4, tagbuild::frame("TXXX", QByteArray("\0\0x", 3), true).repeated(TID32Object::MaxFramesRead + 5)) +
      kMpegAudio;

  const struct Case {
    const char* name;
    QByteArray bytes;
    bool quick;
  } cases[] = {
      {"rich ID3v2.3, full load", richBytes, false},
      {"rich ID3v2.3, quick load", richBytes, true},
      {"damaged ID3v2.4", damaged, false},
      {"more frames than a load reads", manyFrames, false},
  };
  const QStringList fresh = observed(*std::make_unique<TID32Object>());
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto tag = id32test::load(c.bytes, c.quick);
    // What a user's edits and a save attempt leave besides the load.
    tag->GetTagSizeOfFile(rich);
    tag->FileName = rich;
    tag->Revision = 1;
    tag->HasFooter = true;
    tag->KnownFrameIDs.removeLast();
    tag->AddToList("TXXX");
    tag->Frame("WCOM")->Present = true;
    editedAndSaved(*tag);
    ASSERT_NE(observed(*tag), fresh);

    tag->Reset();
    EXPECT_EQ(observed(*tag), fresh);
    TID32Object made;
    EXPECT_EQ(editedAndSaved(*tag), editedAndSaved(made));
    // And once more from there: a reset of a reset tag, then a load into both.
    tag->Reset();
    TID32Object second;
    EXPECT_EQ(observed(*tag), observed(second));
    QBuffer in;
    in.setData(richBytes);
    in.open(QIODevice::ReadOnly);
    tag->LoadFromStream(in, "next.mp3");
    in.seek(0);
    second.LoadFromStream(in, "next.mp3");
    EXPECT_EQ(editedAndSaved(*tag), editedAndSaved(second));
  }
}

}  // namespace
