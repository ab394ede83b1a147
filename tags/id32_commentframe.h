#pragma once
// COMM: comments. Descriptions containing "MusicMatch_" hold values another jukebox
// program writes (mood, tempo, situation, preference, biography).

#include "tags/ID32_BaseFrame.h"
#include "tags/id32_textencoding.h"

class TCOMMFrame : public TID32BaseFrame {
 public:
  using TID32BaseFrame::TID32BaseFrame;

  quint8 TextEncoding = 0;  // as read; 0 for a new frame
  QString Language;         // written as exactly three letters ("eng" when it is not),
                            // unless it is still the language read from the file
  QString Description;
  QString Text;
  bool IsMusicMatch = false;  // Description contains "MusicMatch_"

 protected:
  void ResetContent() override;
  void DecodeBody(QByteArrayView Body, qint64 At) override;
  QByteArray EncodeBody(bool WriteV24) const override;

 private:
  QString LanguageAsRead;  // as stored; empty for a new frame
  // The texts the reset lets go of, whose memory the next read may use.
  id32::TReusableText SpareDescription, SpareText;
};
