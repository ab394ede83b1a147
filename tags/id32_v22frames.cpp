#include "tags/id32_v22frames.h"

#include <QtEndian>
#include <algorithm>
#include <cstring>
#include <unordered_map>
#include <utility>

namespace id32 {

namespace {

// ID3v2.2 ids and their ID3v2.3 counterparts. LNK is left out: its body names frames by
// three-letter ids and cannot be carried over as it stands.
// clang-format off
constexpr std::pair<const char*, const char*> Counterparts[] = {
    {"BUF", "RBUF"}, {"CNT", "PCNT"}, {"COM", "COMM"}, {"CRA", "AENC"}, {"EQU", "EQUA"}, {"ETC", "ETCO"},
    {"GEO", "GEOB"}, {"IPL", "IPLS"}, {"MCI", "MCDI"}, {"MLL", "MLLT"}, {"PIC", "APIC"}, {"POP", "POPM"},
    {"REV", "RVRB"}, {"RVA", "RVAD"}, {"SLT", "SYLT"}, {"STC", "SYTC"}, {"TAL", "TALB"}, {"TBP", "TBPM"},
    {"TCM", "TCOM"}, {"TCO", "TCON"}, {"TCR", "TCOP"}, {"TDA", "TDAT"}, {"TDY", "TDLY"}, {"TEN", "TENC"},
    {"TFT", "TFLT"}, {"TIM", "TIME"}, {"TKE", "TKEY"}, {"TLA", "TLAN"}, {"TLE", "TLEN"}, {"TMT", "TMED"},
    {"TOA", "TOPE"}, {"TOF", "TOFN"}, {"TOL", "TOLY"}, {"TOR", "TORY"}, {"TOT", "TOAL"}, {"TP1", "TPE1"},
    {"TP2", "TPE2"}, {"TP3", "TPE3"}, {"TP4", "TPE4"}, {"TPA", "TPOS"}, {"TPB", "TPUB"}, {"TRC", "TSRC"},
    {"TRD", "TRDA"}, {"TRK", "TRCK"}, {"TSI", "TSIZ"}, {"TSS", "TSSE"}, {"TT1", "TIT1"}, {"TT2", "TIT2"},
    {"TT3", "TIT3"}, {"TXT", "TEXT"}, {"TXX", "TXXX"}, {"TYE", "TYER"}, {"UFI", "UFID"}, {"ULT", "USLT"},
    {"WAF", "WOAF"}, {"WAR", "WOAR"}, {"WAS", "WOAS"}, {"WCM", "WCOM"}, {"WCP", "WCOP"}, {"WPB", "WPUB"},
    {"WXX", "WXXX"},
    // Sort orders and the compilation flag of a widespread jukebox program.
    {"TCP", "TCMP"}, {"TST", "TSOT"}, {"TSP", "TSOP"}, {"TSA", "TSOA"}, {"TS2", "TSO2"}, {"TSC", "TSOC"},
};
// clang-format on

// The MIME type of an ID3v2.2 picture's three-letter image format. A format that names
// no image type ("BIN", a link "-->") is kept as stored, as other readers keep it, rather
// than turned into a MIME type that does not exist.
QByteArray mimeOfImageFormat(QByteArrayView Format) {
  const QByteArray Lower = Format.toByteArray().toLower();
  if (Lower == "jpg") return "image/jpeg";
  if (Lower == "png" || Lower == "gif" || Lower == "bmp") return "image/" + Lower;
  return Format.toByteArray();
}

// The picture body with the format turned into a zero-terminated MIME type; the rest
// (encoding byte first, then picture type, description and data) is the same.
QByteArray pictureBody(QByteArrayView Body) {
  if (Body.size() < 4) return Body.toByteArray();
  return Body.first(1).toByteArray() + mimeOfImageFormat(Body.sliced(1, 3)) + '\0' + Body.sliced(4).toByteArray();
}

}  // namespace

QString V22FrameCounterpart(QByteArrayView V22ID) {
  for (const auto& [From, To] : Counterparts)
    if (V22ID == From) return QLatin1String(To);
  return {};
}

namespace {

// A three-letter id as one number.
quint32 keyOf(const char* ID) { return quint32(quint8(ID[0])) << 16 | quint32(quint8(ID[1])) << 8 | quint8(ID[2]); }

// The ID3v2.3 id of an ID3v2.2 id, found in one look-up (a tag may hold millions of frames);
// null when it has none.
const char* counterpartOf(const char* V22ID) {
  static const auto Table = [] {
    std::unordered_map<quint32, const char*> Made;
    for (const auto& [From, To] : Counterparts) Made.emplace(keyOf(From), To);
    return Made;
  }();
  const auto Found = Table.find(keyOf(V22ID));
  return Found == Table.end() ? nullptr : Found->second;
}

}  // namespace

V22Conversion ConvertV22Frames(QByteArrayView Area, qint64 MaxFrames) {
  V22Conversion Result;
  constexpr qint64 HeaderSize = 6;
  // Walks the frames; Visit(ID3v2.3 id, body) for each one that has a counterpart, until
  // MaxFrames of them.
  const auto walk = [&](auto&& Visit) {
    qint64 Position = 0;
    qint64 Converted = 0;
    while (Area.size() - Position >= HeaderSize && Converted != MaxFrames) {
      const char* const ID = Area.data() + Position;
      if (ID[0] == 0 && ID[1] == 0 && ID[2] == 0) break;  // padding
      const auto* S = reinterpret_cast<const uchar*>(ID + 3);
      const qint64 Size = (qint64(S[0]) << 16) | (qint64(S[1]) << 8) | S[2];
      Position += HeaderSize;
      if (Size > Area.size() - Position) {
        Result.Whole = false;
        break;
      }
      const QByteArrayView Body = Area.sliced(Position, Size);
      Position += Size;
      if (const char* To = counterpartOf(ID)) {
        Visit(To, Body);
        ++Converted;
      }
    }
  };
  const auto isPicture = [](const char* To) { return std::memcmp(To, "APIC", 4) == 0; };
  // The converted frames' size first, so that they are written into room of that size once.
  qint64 Total = 0;
  walk([&](const char* To, QByteArrayView Body) {
    Total += 10 + (isPicture(To) ? pictureBody(Body).size() : Body.size());
  });
  Result.Whole = true;
  Result.Frames.reserve(Total);
  walk([&](const char* To, QByteArrayView Body) {
    const QByteArray Picture = isPicture(To) ? pictureBody(Body) : QByteArray();
    const QByteArrayView NewBody = isPicture(To) ? QByteArrayView(Picture) : Body;
    char Header[10] = {To[0], To[1], To[2], To[3], 0, 0, 0, 0, 0, 0};
    qToBigEndian(quint32(NewBody.size()), Header + 4);
    Result.Frames.append(Header, 10);
    Result.Frames.append(NewBody);
  });
  return Result;
}

}  // namespace id32
