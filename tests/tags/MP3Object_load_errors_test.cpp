// The load errors of a tag, shown: one box for the load, however many faults its tag holds.
// A tag of tens of thousands of broken frames told each of the first eight, then the count
// of the rest and that the frames past the bound are not read, each in a box of its own.
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include "id32_object_testing.h"
#include "id32_tag_builder.h"
#include "support/qstring_print.h"
#include "support/scripted_dialogs.h"
#include "tags/MP3Object.h"

namespace {

using namespace tagbuild;

TEST(LoadErrorsShown, ATagOfManyBrokenFramesIsToldInOneBoxEachFaultOnce) {
  QTemporaryDir Folder;
  const QString Path = Folder.filePath(QStringLiteral("broken.mp3"));
  // Frames of an unknown text encoding, past the editors' bound.
  const QByteArray Broken = frame("TXXX", QByteArray("\x09x\0y", 4), true);
  QFile File(Path);
  ASSERT_TRUE(File.open(QIODevice::WriteOnly));
  File.write(tag(4, frame("TIT2", QByteArray("\0Title", 6), true) + Broken.repeated(TID32Object::MaxFramesRead + 10)) +
             id32test::kMpegAudio);
  File.close();

  ScriptedDialogs Dialogs;
  TMP3Object Object(false, true);
  ASSERT_TRUE(Object.LoadFromFile(Path));
  ASSERT_GT(Object.ID3v2Tag->LoadErrors.size(), 3) << "the load tells of the broken frames and the bound";
  ASSERT_EQ(Dialogs.shown.size(), 1) << Dialogs.shown.join(QStringLiteral("\n----\n")).toStdString();
  const QString Shown = Dialogs.shown[0];
  EXPECT_EQ(Shown.count(QStringLiteral("Unknown text encoding 9")), 1) << Shown.toStdString();
  EXPECT_TRUE(Shown.contains(QStringLiteral("(8 times)"))) << Shown.toStdString();
  EXPECT_TRUE(Shown.contains(TID32Object::FramesPastBoundText(Path))) << Shown.toStdString();
  EXPECT_TRUE(Shown.contains(QStringLiteral("more frames could not be read either"))) << Shown.toStdString();
}

}  // namespace
