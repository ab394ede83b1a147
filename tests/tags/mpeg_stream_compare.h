#pragma once
// Whether two reads of an MPEG stream found the same first frame and the same VBR header,
// field by field (a test failure for each that differs).

#include <gtest/gtest.h>

#include "support/qstring_print.h"
#include "tags/mpeg_stream_data.h"

inline void expectSameFrameAndVBR(const TMPEGStreamData& a, const TMPEGStreamData& b) {
  EXPECT_EQ(a.Frame.Found, b.Frame.Found);
  EXPECT_EQ(a.Frame.Position, b.Frame.Position);
  EXPECT_EQ(a.Frame.Size, b.Frame.Size);
  EXPECT_EQ(a.Frame.EmptySideInfo, b.Frame.EmptySideInfo);
  EXPECT_EQ(QByteArray(reinterpret_cast<const char*>(a.Frame.Data), 4),
            QByteArray(reinterpret_cast<const char*>(b.Frame.Data), 4));
  EXPECT_EQ(a.VBR.Found, b.VBR.Found);
  EXPECT_EQ(a.VBR.ID, b.VBR.ID);
  EXPECT_EQ(a.VBR.Frames, b.VBR.Frames);
  EXPECT_EQ(a.VBR.Bytes, b.VBR.Bytes);
  EXPECT_EQ(a.VBR.Scale, b.VBR.Scale);
  EXPECT_EQ(a.VBR.VendorID, b.VBR.VendorID);
}
