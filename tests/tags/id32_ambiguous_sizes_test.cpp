// ID3v2.4 frame sizes are read as plain numbers when a walk so meets more frames, as other
// readers decide. A tag whose frames kept as stored hold copies of other frames can tip that
// choice for a tag written correctly: written, it would read back as other frames. Such a
// save is refused and says why; a save whose tag reads back is written as before.
#include <QFile>
#include <gtest/gtest.h>

#include "id32_object_testing.h"
#include "support/qstring_print.h"

namespace {

TEST(ID3AmbiguousSizes, ATagThatWouldReadBackAsOtherFramesIsNotWritten) {
  // Found by fuzzing: TPOS and a year frame kept as stored, their bodies full of frames.
  QFile fixture(QStringLiteral(VANTOR_TEST_DATA "/tagged/frames_in_kept_bodies.id3"));
  ASSERT_TRUE(fixture.open(QIODevice::ReadOnly));
  auto tag = id32test::load(fixture.readAll());
  ASSERT_TRUE(tag->HasTag);
  QBuffer out;
  out.open(QIODevice::WriteOnly);
  EXPECT_FALSE(tag->SaveToStream(out, true));
  EXPECT_TRUE(tag->SaveError.contains(QLatin1String("would not read back as written"))) << tag->SaveError.toStdString();
  EXPECT_TRUE(out.data().isEmpty());
  // In ID3v2.3 every size is plain: the tag is written, and reads back whole.
  const QByteArray v23 = id32test::saved(*tag, false);
  ASSERT_FALSE(v23.isEmpty());
  auto again = id32test::load(v23);
  EXPECT_TRUE(again->HasTag);
  EXPECT_EQ(id32test::saved(*again, false), v23);
}

}  // namespace
