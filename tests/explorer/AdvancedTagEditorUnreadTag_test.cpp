// The advanced tag editor on files whose ID3v2 tag cannot be read whole (a frame with an
// invalid id, a frame running past the tag, a header that cannot be read): it says so when
// it shows the file, refuses to write over the tag with the reason, naming the audio file,
// and leaves the file as it was. The commit of a cached tag onto a file whose header cannot
// be read says that, not that the tag is another one.
#include <QPushButton>
#include <gtest/gtest.h>

#include "controls/KZRCombo.h"
#include "explorer/AdvancedTagEditorForm.h"
#include "core/CacheHandler.h"
#include "support/file_bytes.h"
#include "support/mutagen_peer.h"
#include "support/qstring_print.h"
#include "tags/MP3Object.h"
#include "sample_files.h"
#include "advanced_tag_editor_fixture.h"

namespace {

// Tags the file as another program would, then damages it as argv[2] says: "id" gives the
// artist frame an id that is no frame id, "size" makes the artist frame run past the tag's
// end, "header" makes the tag header's size field unreadable. The album, a private frame
// and a rating follow the artist.
const char* kDamageScript = R"(
import sys
from mutagen.id3 import ID3, TIT2, TPE1, TALB, PRIV, POPM
path, damage = sys.argv[1], sys.argv[2]
t = ID3()
t.add(TIT2(encoding=3, text=["Damaged"]))
t.add(TPE1(encoding=3, text=["Artist"]))
t.add(TALB(encoding=3, text=["After"]))
t.add(PRIV(owner="Other Program", data=b"\x01\x02"))
t.add(POPM(email="x@example.org", rating=128, count=2))
t.save(path, v2_version=4, padding=lambda info: 64)
data = bytearray(open(path, "rb").read())
at = data.find(b"TPE1")
assert at > 10 and data.find(b"TALB") > at
if damage == "id":
    data[at:at + 4] = b"T\x01E1"
elif damage == "size":
    data[at + 4:at + 8] = b"\x0f\x7f\x7f\x7f"
else:
    data[6] = 0x80
open(path, "wb").write(bytes(data))
print("{}")
)";

class AdvancedTagEditorUnreadTag : public AdvancedTagEditorFixture {
 protected:
  void SetUp() override {
    ASSERT_TRUE(peer::haveMutagen()) << "python3-mutagen is needed (scripts/setup.sh)";
    AdvancedTagEditorFixture::SetUp();
  }

  QString damaged(const char* damage) {
    const QString path = dir.filePath(QStringLiteral("%1.mp3").arg(QLatin1String(damage)));
    writeFile(path, readFileBytes(kStream));
    EXPECT_TRUE(peer::runMutagen(kDamageScript, {path, QLatin1String(damage)}));
    return path;
  }
};

TEST_F(AdvancedTagEditorUnreadTag, TheEditorWarnsWhenItShowsTheFileAndRefusesToWriteOverTheTag) {
  const struct {
    const char* damage;
    const char* what;  // how the tag is described
    const char* title;  // what the title field shows
  } cases[] = {
      {"id", "could not be read whole", "Damaged"},
      {"size", "could not be read whole", "Damaged"},
      {"header", "could not be read", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.damage);
    const QString file = damaged(c.damage);
    const QByteArray before = readFileBytes(file);
    dialogs.shown.clear();
    ASSERT_NO_FATAL_FAILURE(open({file}));

    // Shown as far as it was read, and said so at once.
    auto* title = form->findChild<TKZRCombo*>(QStringLiteral("fldTitle"));
    ASSERT_NE(title, nullptr);
    EXPECT_EQ(title->EditText(), QLatin1String(c.title));
    ASSERT_EQ(dialogs.shown.size(), 1) << dialogs.shown.join('\n').toStdString();
    EXPECT_TRUE(dialogs.shown[0].startsWith(QStringLiteral("The ID3v2 tag of %1 %2.").arg(file, QLatin1String(c.what))))
        << dialogs.shown[0].toStdString();
    EXPECT_FALSE(dialogs.shown[0].contains(form->CacheFolder)) << "the cache file is named";

    title->SetEditText(QStringLiteral("New Title"));
    form->findChild<QPushButton*>(QStringLiteral("BackButton"))->click();  // Save
    ASSERT_EQ(dialogs.shown.size(), 2) << dialogs.shown.join('\n').toStdString();
    EXPECT_TRUE(dialogs.shown[1].startsWith(QStringLiteral("The ID3v2 tag of %1 %2, so it is not written back; the "
                                                           "file was left unchanged.")
                                                .arg(file, QLatin1String(c.what))))
        << dialogs.shown[1].toStdString();
    EXPECT_FALSE(dialogs.shown[1].contains(QLatin1String("is not the one")));
    EXPECT_EQ(readFileBytes(file), before) << "the damaged tag was written over";
    form.reset();  // closed before the next file is opened
  }
}

TEST_F(AdvancedTagEditorUnreadTag, ACommitOntoATagWhoseHeaderCannotBeReadSaysSo) {
  const QString file = damaged("header");
  const QByteArray before = readFileBytes(file);
  const QString cache = dir.filePath(QStringLiteral("cached.ID32"));
  TMP3Object tag(true);
  tag.SetTitle(QStringLiteral("Cached"));
  ASSERT_TRUE(tag.SaveID32(cache));
  TCacheHandler handler(2048, false, true, [] {}, false);
  EXPECT_EQ(handler.Commit(file, cache, QString()), CommitWriteFailed);
  ASSERT_FALSE(dialogs.shown.isEmpty());
  EXPECT_EQ(dialogs.shown.last(),
            QStringLiteral("The ID3v2 tag of %1 could not be read. The file was left unchanged.").arg(file));
  EXPECT_EQ(readFileBytes(file), before);
}

}  // namespace
