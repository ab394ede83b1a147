#pragma once
// URL frames with a fixed meaning (WCOM, WCOP, WOAF, WOAR, WOAS, WORS, WPAY, WPUB): the
// whole body is one ISO-8859-1 URL.

#include "tags/ID32_BaseFrame.h"

class TWebFrame : public TID32BaseFrame {
 public:
  using TID32BaseFrame::TID32BaseFrame;

  QString URL;

 protected:
  void ResetContent() override { URL.clear(); }
  void DecodeBody(QByteArrayView Body, qint64 At) override;
  QByteArray EncodeBody(bool WriteV24) const override;
};
