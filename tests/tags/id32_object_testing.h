#pragma once
// Helpers of the ID3v2 tag object tests: a tag loaded from bytes, a tag saved to bytes,
// the text of a frame.
#include <gtest/gtest.h>

#include <QBuffer>
#include <memory>

#include "tags/id32_class.h"
#include "tags/id32_textframe.h"

namespace id32test {

// What follows the tag in the tests' files: an MPEG frame header and silence.
inline const QByteArray kMpegAudio = QByteArray("\xff\xfb\x90\x00", 4) + QByteArray(400, '\0');

inline std::unique_ptr<TID32Object> load(const QByteArray& bytes, bool quick = false) {
  auto tag = std::make_unique<TID32Object>();
  QBuffer buffer;
  buffer.setData(bytes);
  buffer.open(QIODevice::ReadOnly);
  if (quick)
    tag->QuickLoadFromStream(buffer, "file.mp3");
  else
    tag->LoadFromStream(buffer, "file.mp3");
  return tag;
}

// The tag as SaveToStream writes it; a failed save adds a test failure.
inline QByteArray saved(TID32Object& tag, bool v24) {
  QBuffer out;
  out.open(QIODevice::WriteOnly);
  EXPECT_TRUE(tag.SaveToStream(out, v24)) << tag.SaveError.toStdString();
  return out.data();
}

// The text of a single text frame, "<absent>" when it holds none.
inline QString text(const TID32Object& tag, const char* id) {
  const auto* f = tag.FrameAs<TTextFrame>(id);
  return f && f->Present ? f->Text : QStringLiteral("<absent>");
}

}  // namespace id32test
