// The picture block of the dynamic tag page on real files tagged by python3-mutagen: what
// the user does to a slot changes exactly that picture as mutagen reads it back, and every
// other picture keeps its bytes. The block is driven by the object names of its controls.

#include <QAction>
#include <QCheckBox>
#include <QCryptographicHash>
#include <QDir>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonObject>
#include <QLabel>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <functional>

#include "controls/KZREdit.h"
#include "support/file_bytes.h"
#include "support/mutagen_peer.h"
#include "support/picture_bytes.h"
#include "support/qstring_print.h"
#include "support/screenshot.h"
#include "support/scripted_dialogs.h"
#include "tags/MP3Object.h"
#include "templates/DTE_PictureSlots.h"
#include "dte_page_fixture.h"

namespace {

using dte::kStream;

// Tags a copy of the stream with the pictures given as "type:description:file" arguments
// (mime from the file's extension), besides a title and another program's private frame.
const char* kPictureTagScript = R"(
import sys
from mutagen.id3 import ID3, TIT2, PRIV, APIC
path = sys.argv[1]
t = ID3()
t.add(TIT2(encoding=0, text=["Song"]))
t.add(PRIV(owner="Some Owner", data=b"\x01\x02\x03"))
mimes = {"png": "image/png", "jpg": "image/jpeg", "bmp": "image/bmp"}
for entry in sys.argv[2:]:
    kind, desc, name = entry.split(":", 2)
    data = open(name, "rb").read()
    t.add(APIC(encoding=3, mime=mimes[name.rsplit(".", 1)[1]], type=int(kind), desc=desc, data=data))
t.save(path, v2_version=3)
print("{}")
)";

// Every picture in file order as "type|description|mime|md5 of the data"; the other frames' keys.
const char* kPictureDumpScript = R"(
import sys, json, hashlib
from mutagen.id3 import ID3
t = ID3(sys.argv[1])
pics = ["%d|%s|%s|%s" % (f.type, f.desc, f.mime, hashlib.md5(f.data).hexdigest()) for f in t.getall("APIC")]
print(json.dumps({"pictures": pics, "others": sorted(k for k in t.keys() if not k.startswith("APIC"))}))
)";

QString md5(const QByteArray& bytes) {
  return QString::fromLatin1(QCryptographicHash::hash(bytes, QCryptographicHash::Md5).toHex());
}

class DTEPictureSlots : public ::testing::Test {
 public:
  ScriptedDialogs dialogs;
  QTemporaryDir dir;
  QString temp;  // the picture folder
  QByteArray red, green, blue, yellow;

  void SetUp() override {
    ASSERT_TRUE(peer::haveMutagen()) << "python3-mutagen is needed (scripts/setup.sh)";
    temp = dir.filePath(QStringLiteral("tmp"));
    ASSERT_TRUE(QDir().mkpath(temp));
    red = PictureBytes("PNG", QSize(8, 6), Qt::red);
    green = PictureBytes("JPG", QSize(9, 7), Qt::green);
    blue = PictureBytes("BMP", QSize(5, 5), Qt::blue);
    yellow = PictureBytes("BMP", QSize(20, 20), Qt::yellow);
    // mutagen writes smaller frames first: the fixtures list their pictures by size.
    ASSERT_LT(red.size(), blue.size());
    ASSERT_LT(blue.size(), green.size());
    ASSERT_LT(green.size(), yellow.size());
    writeFile(dir.filePath("red.png"), red);
    writeFile(dir.filePath("green.jpg"), green);
    writeFile(dir.filePath("blue.bmp"), blue);
    writeFile(dir.filePath("yellow.bmp"), yellow);
  }

  // A tagged copy of the stream.
  QString song(const QString& name, const QStringList& pictures) {
    const QString path = dir.filePath(name);
    writeFile(path, readFileBytes(kStream));
    QStringList args{path};
    for (const QString& p : pictures) args << p.section(u':', 0, 1) + u':' + dir.filePath(p.section(u':', 2));
    EXPECT_TRUE(peer::runMutagen(kPictureTagScript, args));
    return path;
  }

  // The song's pictures as mutagen reads them, with the test's names for known data.
  QStringList pictures(const QString& path, QStringList* others = nullptr) {
    const auto doc = peer::runMutagen(kPictureDumpScript, {path});
    if (!doc) return {QStringLiteral("(unreadable)")};
    QStringList out;
    for (const QJsonValue& v : doc->object().value("pictures").toArray()) {
      QString p = v.toString();
      for (const auto& [name, data] : {std::pair{"red", &red}, {"green", &green}, {"blue", &blue}, {"yellow", &yellow}})
        p.replace(md5(*data), QLatin1String(name));
      out << p;
    }
    if (others)
      for (const QJsonValue& v : doc->object().value("others").toArray()) *others << v.toString();
    return out;
  }

  std::unique_ptr<TDTE_PictureSlots> block(const char* front = "Cover (front)", const char* back = "Cover (back)",
                                           const char* other = "Leaflet page") {
    auto b = std::make_unique<TDTE_PictureSlots>(QStringLiteral("TPIC"));
    b->PictureFolder = temp;
    b->SetTypeNames(QLatin1String(front), QLatin1String(back), QLatin1String(other));
    return b;
  }

  template <class T>
  static T* find(QWidget* w, const QString& name) {
    T* c = w->findChild<T*>(name);
    EXPECT_NE(c, nullptr) << name.toStdString();
    return c;
  }
  static void trigger(QWidget* w, const char* name) { find<QAction>(w, QLatin1String(name))->trigger(); }
  static bool shows(QWidget* w, const char* slot) {
    const QLabel* image = find<QLabel>(w, QStringLiteral("ctrl_picimage%1_zzTPIC").arg(QLatin1String(slot)));
    return image && !image->pixmap().isNull();
  }
  static TKZREdit* edit(QWidget* w, const char* slot) {
    return find<TKZREdit>(w, QStringLiteral("ctrl_picedit%1_zzTPIC").arg(QLatin1String(slot)));
  }

  // Loads the song into a block, runs the user's steps, saves the block onto the song.
  QStringList edited(const QString& path, const std::function<void(TDTE_PictureSlots*)>& steps) {
    auto b = block();
    TMP3Object tag;
    EXPECT_TRUE(tag.LoadWithAudioData(path));
    b->LoadFromTag(tag);
    steps(b.get());
    EXPECT_TRUE(b->ApplyToTag(tag));
    EXPECT_TRUE(tag.SaveFile(path, false, true, false));
    return pictures(path);
  }
};

// Each user step changes the one picture of its slot; the second front cover, the leaflet,
// the title and the private frame keep their bytes.
TEST_F(DTEPictureSlots, OnlyTheSlotTheUserChangedChangesItsPicture) {
  const QStringList file = {"3:First front:red.png", "5:Leaflet:blue.bmp", "3:Second front:green.jpg"};
  const QString first = "3|First front|image/png|red", leaflet = "5|Leaflet|image/bmp|blue",
                second = "3|Second front|image/jpeg|green";
  const QString dte = QStringLiteral("Tagged with Vantor² (DTE)");
  struct Case {
    const char* name;
    std::function<void(DTEPictureSlots*, TDTE_PictureSlots*)> steps;
    QStringList expected;
  } cases[] = {
      {"nothing done", [](auto*, auto*) {}, {first, leaflet, second}},
      {"front replaced keeps its description",
       [](DTEPictureSlots* t, TDTE_PictureSlots* b) {
         t->dialogs.openNames = {t->dir.filePath("yellow.bmp")};
         trigger(b, "actAddEditFront");
       },
       {"3|First front|image/bmp|yellow", leaflet, second}},
      {"front replaced with an empty description",
       [](DTEPictureSlots* t, TDTE_PictureSlots* b) {
         t->dialogs.openNames = {t->dir.filePath("yellow.bmp")};
         trigger(b, "actAddEditFront");
         edit(b, "front")->SetEditText(QString());
       },
       {"3|" + dte + "|image/bmp|yellow", leaflet, second}},
      {"front removed: the second front cover stays",
       [](DTEPictureSlots*, TDTE_PictureSlots* b) { trigger(b, "actClearFront"); }, {leaflet, second}},
      {"leaflet description edited",
       [](DTEPictureSlots*, TDTE_PictureSlots* b) { edit(b, "other")->SetEditText("Booklet p.1"); },
       {first, "5|Booklet p.1|image/bmp|blue", second}},
      {"back cover added from a .jpeg file",
       [](DTEPictureSlots* t, TDTE_PictureSlots* b) {
         writeFile(t->dir.filePath("green.jpeg"), t->green);
         t->dialogs.openNames = {t->dir.filePath("green.jpeg")};
         trigger(b, "actAddEditBack");
         edit(b, "back")->SetEditText("Back");
       },
       {first, leaflet, second, "4|Back|image/jpeg|green"}},
      {"add cancelled", [](DTEPictureSlots*, TDTE_PictureSlots* b) { trigger(b, "actAddEditFront"); },
       {first, leaflet, second}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const QString path = song(QStringLiteral("song.mp3"), file);
    QStringList others;
    pictures(path, &others);
    EXPECT_EQ(edited(path, [&](TDTE_PictureSlots* b) { c.steps(this, b); }), c.expected);
    QStringList othersAfter;
    pictures(path, &othersAfter);
    EXPECT_EQ(othersAfter, others);
    QFile::remove(path);
  }
}

// The slots show the first picture of their types and its description; Extract offers the
// stored format's extension and copies the stored bytes; the copies made for showing are
// listed and removed on request.
TEST_F(DTEPictureSlots, ShowsAndExtractsTheStoredPictures) {
  const QString path = song("song.mp3", {"3:First front:green.jpg", "5:Leaflet:blue.bmp", "3:Second front:yellow.bmp"});
  auto b = block();
  TMP3Object tag;
  ASSERT_TRUE(tag.LoadWithAudioData(path));
  b->LoadFromTag(tag);
  EXPECT_TRUE(shows(b.get(), "front"));
  EXPECT_FALSE(shows(b.get(), "back"));
  EXPECT_TRUE(shows(b.get(), "other"));
  EXPECT_EQ(edit(b.get(), "front")->EditText(), "First front");
  EXPECT_EQ(edit(b.get(), "back")->EditText(), "");
  EXPECT_EQ(edit(b.get(), "other")->EditText(), "Leaflet");
  EXPECT_FALSE(b->IsChanged());

  const QStringList copies = b->Model().ExtractedFiles();
  ASSERT_EQ(copies.size(), 2);
  EXPECT_EQ(QFileInfo(copies[0]).suffix(), "bmp");  // the other slot is bound first
  EXPECT_EQ(QFileInfo(copies[1]).suffix(), "jpg");
  for (const QString& c : copies) EXPECT_EQ(QFileInfo(c).absolutePath(), QDir(temp).absolutePath());

  dialogs.saveNames = {dir.filePath("out/cover.jpg")};
  ASSERT_TRUE(QDir().mkpath(dir.filePath("out")));
  trigger(b.get(), "actExtractFront");
  ASSERT_EQ(dialogs.saveRequests.size(), 1u);
  EXPECT_EQ(dialogs.saveRequests[0].offeredName, "Untitled");
  EXPECT_EQ(dialogs.saveRequests[0].defaultExt, "jpg");
  EXPECT_EQ(dialogs.saveRequests[0].filter, "jpg files (*.jpg)|*.jpg");
  EXPECT_EQ(readFileBytes(dir.filePath("out/cover.jpg")), green);

  // Extract on an empty slot asks nothing.
  trigger(b.get(), "actExtractBack");
  EXPECT_EQ(dialogs.saveRequests.size(), 1u);

  // Remove clears the picture and the description, and the copies go on request.
  trigger(b.get(), "actClearOther");
  EXPECT_FALSE(shows(b.get(), "other"));
  EXPECT_EQ(edit(b.get(), "other")->EditText(), "");
  EXPECT_TRUE(b->IsChanged());
  b->Model().RemoveExtractedFiles();
  for (const QString& c : copies) EXPECT_FALSE(QFileInfo::exists(c)) << c.toStdString();
  EXPECT_TRUE(QFileInfo::exists(dir.filePath("out/cover.jpg")));
}

// A locked slot puts its picture onto the next file in place of that file's first picture
// of the type; the next file's description shows unless the description edit is locked;
// unlocked slots show the next file's own pictures.
TEST_F(DTEPictureSlots, ALockedSlotCarriesItsPictureToTheNextFile) {
  const QString one = song("one.mp3", {"3:Cover one:green.jpg"});
  const QString two = song("two.mp3", {"3:Cover two:red.png", "5:Leaflet two:blue.bmp", "3:Two again:yellow.bmp"});
  const QString three = song("three.mp3", {"5:Leaflet three:blue.bmp"});
  auto b = block();
  TMP3Object tag;
  ASSERT_TRUE(tag.LoadWithAudioData(one));
  b->LoadFromTag(tag);
  find<QCheckBox>(b.get(), "ctrl_picchkfront_zzTPIC")->click();
  EXPECT_TRUE(b->IsLocked(TDTE_PictureSlotsModel::Front));
  EXPECT_FALSE(find<QAction>(b.get(), "actAddEditFront")->isEnabled());
  EXPECT_TRUE(find<QAction>(b.get(), "actAddEditOther")->isEnabled());

  TMP3Object second;
  ASSERT_TRUE(second.LoadWithAudioData(two));
  b->LoadFromTag(second);
  EXPECT_EQ(edit(b.get(), "front")->EditText(), "Cover two");
  EXPECT_EQ(edit(b.get(), "other")->EditText(), "Leaflet two");
  EXPECT_TRUE(b->IsChanged());
  ASSERT_TRUE(b->ApplyToTag(second));
  ASSERT_TRUE(second.SaveFile(two, false, true, false));
  EXPECT_EQ(pictures(two), (QStringList{"3|Cover two|image/jpeg|green", "5|Leaflet two|image/bmp|blue",
                                        "3|Two again|image/bmp|yellow"}));

  // With the description edit locked too, its text goes along.
  edit(b.get(), "front")->SetEditText("Series cover");
  edit(b.get(), "front")->SetLocked(true);
  TMP3Object third;
  ASSERT_TRUE(third.LoadWithAudioData(three));
  b->LoadFromTag(third);
  EXPECT_EQ(edit(b.get(), "front")->EditText(), "Series cover");
  EXPECT_EQ(edit(b.get(), "other")->EditText(), "Leaflet three");
  ASSERT_TRUE(b->ApplyToTag(third));
  ASSERT_TRUE(third.SaveFile(three, false, true, false));
  EXPECT_EQ(pictures(three), (QStringList{"5|Leaflet three|image/bmp|blue", "3|Series cover|image/jpeg|green"}));
}

// With every slot on "Other" (the settings' default) only the other slot takes part: the
// front and back slots are idle, pictures of other types are not shown and stay as they are.
TEST_F(DTEPictureSlots, SlotsSharingATypeLeaveItToTheOtherSlot) {
  const QString path = song("song.mp3", {"3:Front:green.jpg", "0:Misc:red.png"});
  auto b = block("Other", "Other", "Other");
  TMP3Object tag;
  ASSERT_TRUE(tag.LoadWithAudioData(path));
  b->LoadFromTag(tag);
  EXPECT_FALSE(shows(b.get(), "front"));
  EXPECT_TRUE(shows(b.get(), "other"));
  for (const char* name : {"ctrl_picchkfront_zzTPIC", "ctrl_picchkback_zzTPIC"})
    EXPECT_FALSE(find<QCheckBox>(b.get(), QLatin1String(name))->isEnabled()) << name;
  EXPECT_FALSE(find<QAction>(b.get(), "actAddEditFront")->isEnabled());
  EXPECT_EQ(find<QCheckBox>(b.get(), "ctrl_picchkother_zzTPIC")->text(), "Other");
  edit(b.get(), "other")->SetEditText("Misc 2");
  ASSERT_TRUE(b->ApplyToTag(tag));
  ASSERT_TRUE(tag.SaveFile(path, false, true, false));
  EXPECT_EQ(pictures(path), (QStringList{"0|Misc 2|image/png|red", "3|Front|image/jpeg|green"}));
}

// A picture that cannot be shown leaves its slot grey; the other slots load, and saving
// keeps the picture as stored.
TEST_F(DTEPictureSlots, APictureThatCannotBeShownStaysAsStored) {
  writeFile(dir.filePath("broken.png"), QByteArray("not a picture at all"));
  const QString path = song("song.mp3", {"3:Broken:broken.png", "5:Leaflet:blue.bmp"});
  const QStringList before = pictures(path);
  auto b = block();
  TMP3Object tag;
  ASSERT_TRUE(tag.LoadWithAudioData(path));
  b->LoadFromTag(tag);
  EXPECT_FALSE(shows(b.get(), "front"));
  EXPECT_TRUE(shows(b.get(), "other"));
  EXPECT_EQ(edit(b.get(), "front")->EditText(), "Broken");
  EXPECT_TRUE(dialogs.shown.isEmpty()) << dialogs.shown.join(u'|').toStdString();
  ASSERT_TRUE(b->ApplyToTag(tag));
  ASSERT_TRUE(tag.SaveFile(path, false, true, false));
  EXPECT_EQ(pictures(path), before);
}

// The block laid out with pictures, for a look.
TEST_F(DTEPictureSlots, Screenshot) {
  writeFile(dir.filePath("big.png"), PictureBytes("PNG", QSize(300, 300), QColor(40, 90, 200)));
  writeFile(dir.filePath("wide.jpg"), PictureBytes("JPG", QSize(320, 200), QColor(200, 120, 40)));
  const QString path = song("song.mp3", {"3:Front cover:big.png", "5:Leaflet:wide.jpg"});
  auto b = block();
  TMP3Object tag;
  ASSERT_TRUE(tag.LoadWithAudioData(path));
  b->LoadFromTag(tag);
  find<QCheckBox>(b.get(), "ctrl_picchkother_zzTPIC")->click();
  b->show();
  EXPECT_TRUE(SaveScreenshot(b.get(), QStringLiteral("dte_picture_slots")));
}

}  // namespace
