#include "tags/id32_undefinedframe.h"

void TUndefinedFrame::PrepareHeader(bool) {
  Header.FrameID = FrameID;
  Header.Size = FrameData.size();
}

void TUndefinedFrame::ResetContent() {
  FrameData.clear();
  FlagBytes.clear();
}

void TUndefinedFrame::DecodeBody(QByteArrayView Body, qint64 At) {
  // The frame header normally lies right before the body in the same image; its flag
  // bytes are taken from there, as the header keeps only the flags it knows.
  const qint64 HeaderStart = At - TID32FrameHeader::HeaderSize;
  if (HeaderStart >= 0 && QString::fromLatin1(Body.sliced(HeaderStart, 4)) == Header.FrameID)
    FlagBytes = Body.sliced(At - 2, 2).toByteArray();
  FrameData = id32::CopyBytes(Body, At, Body.size() - At);
}
