/*
 * Turns a CD's binary table of contents into a list of track entries and back. Decoding keeps the
 * body in TOCData and fills Tracks from it. New tracks begin with SetTrackCount, which replaces
 * the list, followed by SetTrackStart for its entries. Both set Rebuild, which makes PrepareHeader
 * build TOCData again before EncodeBody hands it out.
 */
#include "tags/id32_MCDI.h"

#include <limits>

#include "tags/id32_error.h"

using namespace id32;

namespace {
constexpr qint32 LeadIn = 150;  // the 2-second lead-in before track 1, in CD frames
constexpr quint8 LeadOutNumber = 0xAA;
constexpr quint8 AudioTrackControl = 0x10;  // ADR 1 (position), control 0 (audio)

void appendInt32BE(QByteArray& Bytes, quint32 Value) {
  for (int Shift = 24; Shift >= 0; Shift -= 8) Bytes.append(char(Value >> Shift));
}
}  // namespace

TMCDIFrame::TMCDIFrame(const QString&) : TID32BaseFrame(QStringLiteral("MCDI")) {}

void TMCDIFrame::ResetContent() {
  TOCData.clear();
  Tracks.clear();
  TrackCount = 0;
  Rebuild = false;
}

void TMCDIFrame::DecodeBody(QByteArrayView Body, qint64 At) {
  const qint64 Start = At;
  if (Body.size() - At < 4) throw EID32(QStringLiteral("MCDI frame too short for its table header"));
  At += 4;
  // Only whole entries count: a body of 24 bytes has 20 after the header and gives 2. The odd 4
  // bytes still stay in TOCData.
  const qint64 Entries = qMin<qint64>((Body.size() - At) / 8, MaxEntries);
  Tracks.resize(Entries);
  for (qint64 i = 0; i < Entries; ++i) {
    qint64 EntryAt = At + 8 * i + 2;
    TTrackEntry& Entry = Tracks[i];
    Entry.TrackNumber = ReadByte(Body, EntryAt);
    ++EntryAt;
    Entry.Address = qint32(ReadInt32BE(Body, EntryAt));
    // A damaged address near the top of the range must not wrap when the lead-in is added.
    Entry.Offset = i > 0 ? qint32(qMin<qint64>(qint64(Entry.Address) + LeadIn, std::numeric_limits<qint32>::max()))
                         : Entry.Address;
    if (i > 0) {
      // There are 75 CD frames to a second: addresses 0 and 15000 give 200 seconds, so 3 minutes
      // 20. An address below the previous one gives 0, not a negative length.
      const qint64 Seconds = qMax<qint64>(0, qint64(Entry.Address) - Tracks[i - 1].Address) / 75;
      Entry.LengthMinutes = int(Seconds / 60);
      Entry.LengthSeconds = int(Seconds % 60);
    }
  }
  TrackCount = int(Entries);
  TOCData = Body.sliced(Start).toByteArray();
}

void TMCDIFrame::SetTrackCount(int Count) {
  Count = qBound(0, Count, MaxEntries - 1);
  // The extra entry is the lead-out; the bound above keeps the list within MaxEntries with it.
  Tracks = QVector<TTrackEntry>(Count + 1);
  TrackCount = Count;
  Present = true;
  Rebuild = true;
}

void TMCDIFrame::SetTrackStart(int Index, qint32 Offset) {
  if (Index < 0 || Index >= Tracks.size()) return;
  Tracks[Index].Offset = Offset;
  Rebuild = true;
}

QString TMCDIFrame::GetTrackLengthText(int Index) const {
  if (Index < 0 || Index >= Tracks.size()) return {};
  return QStringLiteral("%1:%2")
      .arg(Tracks[Index].LengthMinutes, 2, 10, QLatin1Char('0'))
      .arg(Tracks[Index].LengthSeconds, 2, 10, QLatin1Char('0'));
}

QString TMCDIFrame::GetTrackStartText(int Index) const {
  if (Index < 0 || Index >= Tracks.size()) return {};
  return QString::number(Tracks[Index].Offset);
}

QString TMCDIFrame::GetTOCText() const {
  QStringList Parts{QStringLiteral("150")};
  for (int i = 1; i < TrackCount && i < Tracks.size(); ++i) Parts << QString::number(Tracks[i].Offset);
  return Parts.join(QLatin1Char(' '));
}

void TMCDIFrame::PrepareHeader(bool WriteV24) {
  if (Rebuild && !Tracks.isEmpty()) {
    Tracks[0].Offset = 0;
    const int Entries = int(Tracks.size());
    const int LastTrack = Entries - 1;
    TOCData.clear();
    // The table length counts the bytes after the length field itself.
    const int Length = 2 + 8 * Entries;
    // The length goes high byte first: 100 entries make 802, stored as 03 22. Track numbers start
    // at 1, so the lead-out's index is also the last track's number.
    TOCData.append(char(Length >> 8)).append(char(Length)).append(char(1)).append(char(LastTrack));
    for (int j = 0; j < Entries; ++j) {
      TOCData.append(char(0)).append(char(AudioTrackControl));
      TOCData.append(char(j == LastTrack ? LeadOutNumber : j + 1)).append(char(0));
      // Offset 15150 is stored as address 15000. Entry 0 was set to 0 above and is written without
      // the subtraction.
      appendInt32BE(TOCData, quint32(j > 0 ? Tracks[j].Offset - LeadIn : Tracks[j].Offset));
    }
  }
  TID32BaseFrame::PrepareHeader(WriteV24);
}
