#pragma once
// Text frames (T***), their special kinds (dates, tempo, track and disc numbers, media
// type, genre) and the user-defined text and URL frames TXXX and WXXX.
//
// Texts are read in any of the four ID3v2 text encodings and written by the rule of
// id32_textencoding.h; a trailing terminator is not part of a text.

#include <QDate>
#include <QString>
#include <QStringList>
#include <array>

#include "tags/DateClass.h"
#include "tags/ID32_BaseFrame.h"
#include "tags/id32_textencoding.h"

class TTextFrame : public TID32BaseFrame {
 public:
  using TID32BaseFrame::TID32BaseFrame;

  quint8 TextEncoding = 0;  // as read; 0 for a new frame
  QString Text;

  // An empty Text makes the frame absent.
  void PrepareHeader(bool WriteV24) override;

 protected:
  void ResetContent() override;
  // A body of 0 bytes holds no text: the frame is absent, and that is no error.
  void DecodeBody(QByteArrayView Body, qint64 At) override;
  QByteArray EncodeBody(bool WriteV24) const override;
  // The text as written; Text unless a kind writes another form.
  virtual QString TextToWrite() const { return Text; }
  // A text the reset lets go of, whose memory the next read may use.
  id32::TReusableText Spare;
};

// TDEN, TDTG: ID3v2.4 timestamps with date and time.
class TDateFrame : public TTextFrame {
 public:
  explicit TDateFrame(const QString& FrameID);

  // Parts of the timestamp; a part the stored text does not hold stays empty.
  QString Year, Month, Day, Hour, Minute, Second;
  QString DisplayPattern;   // e.g. "DD/MM/YYYY", from the user's date format
  bool HasTime = true;      // the time part is written
  bool HasMonthDay = false; // the stored text held a month and a day

  // The date in DisplayPattern, then " - " and the time when there is one, as far as it
  // goes ("07:08" for a time stored without seconds).
  QString GetDisplayText() const;
  // The date in DisplayPattern; a date without month or day shows what it holds, and a
  // stored text no date could be read from shows as it stands.
  QString GetDisplayDate() const;
  // The date from Year, Month, Day; a part that is not a number counts as 2001, 1, 1.
  // An impossible date raises EID32.
  QDate GetDate() const;
  // The current date and time; makes the frame present.
  void SetNow();
  QString GetMonthDay() const { return Month + QLatin1Char('-') + Day; }

  // Text := the timestamp "yyyy-MM-ddTHH:mm:ss", cut after the last part present ("MM-DD"
  // for a date without year). A timestamp whose parts were not changed since it was read
  // is written back as it was stored.
  void PrepareHeader(bool WriteV24) override;

  // True when the parts are still those read from the frame.
  bool UnchangedSinceRead() const;
  // The timestamp as it was read (several are NUL-separated); empty for a frame made here.
  const QString& GetStoredStamp() const { return StoredStamp; }

 protected:
  void ResetContent() override;
  void DecodeBody(QByteArrayView Body, qint64 At) override;
  // What both kinds of date decode alike: the text, the parts and the stored stamp; the
  // text shown is each kind's own, made once after it. True when the stamp was a year
  // alone, whose text is already the one both kinds show.
  bool DecodeStamp(QByteArrayView Body, qint64 At);
  // The parts and the stored stamp from Text, the timestamp as read.
  void ReadStamps();

  // GetDisplayDate, written into Reusable's memory when it has room; PartsAreDigits
  // when the caller knows Year, Month and Day hold digits alone.
  QString DisplayDate(QString Reusable, bool PartsAreDigits) const;

  // The parts read are not kept beside the stored stamp: they are what it splits into.
  QString StoredStamp;  // the timestamp as read
  // The stored stamp's memory after a reset, for the next stamp joined here.
  id32::TReusableText StampSpare;

 private:
  // The first of Stamps, the one the parts are read from, without the blanks around it.
  static QStringView FirstStamp(const QString& Stamps);
  // The parts of the first of Stamps, as a read of them gives them.
  static void SplitFirstStamp(const QString& Stamps, const TDateClass::PartRefs& Parts);
};

// TDOR, TDRC, TDRL (and the ID3v2.3 year frame TYER read into TDRC): dates; a time part
// that was stored is kept and written back, but a new frame carries the date alone.
class TDateFrameExt : public TDateFrame {
 public:
  explicit TDateFrameExt(const QString& FrameID);

  // The frame as reading Stamps (stored in the frame's own text encoding) leaves it: an
  // ID3v2.3 year joined with its day and time reads so. Every decoded text of that
  // encoding encodes back to itself, so no round through the stored form is needed. The
  // header keeps the size read until a write prepares it.
  void TakeStamps(QString Stamps);
  // The same for the usual ID3v2.3 date: the year alone as read, joined with its day and
  // month (DayMonth "DDMM") and perhaps its time (Time "HHMM", or empty), both digits of a
  // calendar and a clock. Its parts are those digits, so the joined text is not split
  // again. False, and nothing changed, for any other stored stamp or a day the month has
  // not: TakeStamps takes those.
  bool TakeDayMonth(QStringView DayMonth, QStringView Time);

 protected:
  void ResetContent() override;
  void DecodeBody(QByteArrayView Body, qint64 At) override;

 private:
  void ShowStamps(bool PartsAreDigits = false);
};

// TBPM. Text holds the tempo as three digits, the locale's decimal separator and two
// decimals ("120.00"); stored texts of one to five digits are read by that layout, so
// the hundredfold form older versions wrote ("12000") still reads as 120. The tempo is
// written as a whole number ("120"), as other programs read it.
class TTextBPMFrame : public TTextFrame {
 public:
  using TTextFrame::TTextFrame;

 protected:
  void ResetContent() override;
  void DecodeBody(QByteArrayView Body, qint64 At) override;
  QString TextToWrite() const override;

 private:
  QString StoredText;   // the text as read
  QString ShownAsRead;  // Text right after the decode
};

// TRCK, TPOS: "n" or "n/total".
class TTextTrackFrame : public TTextFrame {
 public:
  using TTextFrame::TTextFrame;

  int Number = 0;
  int Total = 0;

  // Text := Number, or "Number/Total" when Total > 0. A stored text whose numbers were
  // not changed is written as it was read (so "A1" or "05" are kept).
  void PrepareHeader(bool WriteV24) override;

 protected:
  void ResetContent() override;
  void DecodeBody(QByteArrayView Body, qint64 At) override;

 private:
  int DecodedNumber = 0;
  int DecodedTotal = 0;
};

// TMED: a media-type code of the media-type list.
class TTextMediaFrame : public TTextFrame {
 public:
  using TTextFrame::TTextFrame;

  int MediaIndex = -1;  // position in the code list; -1 empty, 255 unknown code
  QString MediaCode;
  QString MediaName;

  // A non-empty Name sets the name, its code (empty when unknown) and Present; an empty
  // Name makes the frame absent.
  void SetMediaName(const QString& Name);
  // Text := MediaCode.
  void PrepareHeader(bool WriteV24) override;

 protected:
  void ResetContent() override;
  void DecodeBody(QByteArrayView Body, qint64 At) override;
};

// TCON. References "(n)" are read as genre names; genres are written as plain names.
class TTextGenreFrame : public TTextFrame {
 public:
  using TTextFrame::TTextFrame;

  QString GenreText;  // the genre as shown and as written

  // The shown genre of a stored TCON text: "(17)(6)" -> "Rock, Grunge", "(RX)" -> "RX",
  // "(17)Rock" -> "Rock", "35" -> "House", "Trip-Hop" unchanged; values separated by NUL
  // (ID3v2.4) are joined by ", ".
  static QString GenreTextOf(const QString& Stored);

  // Text := GenreText; an unchanged genre keeps its stored text.
  void PrepareHeader(bool WriteV24) override;

 protected:
  void ResetContent() override;
  void DecodeBody(QByteArrayView Body, qint64 At) override;

 private:
  QString StoredText;   // the text as read
  QString GenreAsRead;  // GenreText right after the decode
};

// TXXX (Value is the user text) and WXXX (Value is the URL, always ISO-8859-1).
class TTXXXWXXXFrame : public TID32BaseFrame {
 public:
  explicit TTXXXWXXXFrame(const QString& FrameID)
      : TID32BaseFrame(FrameID), URL(this->FrameID == QLatin1String("WXXX")) {}

  quint8 TextEncoding = 0;
  QString Description;
  QString Value;

 protected:
  void ResetContent() override;
  void DecodeBody(QByteArrayView Body, qint64 At) override;
  QByteArray EncodeBody(bool WriteV24) const override;

 private:
  // Known from the id at once: every user text of every listed file asks.
  const bool URL;
  bool IsURL() const { return URL; }
  // The texts the reset lets go of, whose memory the next read may use.
  id32::TReusableText SpareDescription, SpareValue;
};
