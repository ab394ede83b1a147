#pragma once
// A frame kept as raw bytes: the registered frames whose content the program does not read
// (POPM, SYLT, ...). Body and both flag bytes are written back exactly as read.

#include "tags/ID32_BaseFrame.h"
#include "tags/id32_functions.h"

class TUndefinedFrame : public TID32BaseFrame {
 public:
  using TID32BaseFrame::TID32BaseFrame;

  DynamicArray FrameData;  // the whole body
  // The two flag bytes as read (empty for a frame not read from a file).
  QByteArray FlagBytes;

  // Keeps the flags; the size is that of FrameData.
  void PrepareHeader(bool WriteV24) override;

 protected:
  void ResetContent() override;
  void DecodeBody(QByteArrayView Body, qint64 At) override;
  QByteArray EncodeBody(bool) const override { return FrameData; }
  QByteArray RawFlagBytes() const override { return FlagBytes; }
};
