#include "tags/mpeg_stream_data.h"

#include "platform/read_file.h"
#include "tags/byte_marks.h"

#include <QIODevice>
#include <QtEndian>
#include <QtMath>
#include <algorithm>
#include <array>
#include <cstring>
#include <string_view>
#include <utility>

namespace {

constexpr qint64 kZeroBlock = 65536;
constexpr qint64 kFirstBlock = TMPEGStreamData::kFirstBlock;

const quint8* bytesAt(const QByteArray& data, qint64 offset, qint64 count) {
  if (offset < 0 || count < 0 || offset + count > data.size()) return nullptr;
  return reinterpret_cast<const quint8*>(data.constData()) + offset;
}

inline quint32 bigEndian32(const QByteArray& data, qint64 offset) {
  const quint8* p = bytesAt(data, offset, 4);
  return p ? qFromBigEndian<quint32>(p) : 0;
}

quint8 byteAt(const QByteArray& data, qint64 offset) {
  const quint8* p = bytesAt(data, offset, 1);
  return p ? *p : 0;
}

// Compared in place: the encoder search probes thousands of offsets per file.
bool tagAt(const QByteArray& data, qint64 offset, const char* tag) {
  return offset >= 0 && offset + 4 <= data.size() && std::memcmp(data.constData() + offset, tag, 4) == 0;
}

// The text of a few Latin-1 bytes, handed out again (shared, not made anew) while the
// same bytes come: the files of a folder mostly come from one encoder, and each names it.
class RecentText {
 public:
  QString operator()(QByteArrayView bytes) {
    // An empty text keeps what the view says about nullness; it costs nothing to make.
    if (bytes.isEmpty() || bytes.size() > Capacity) return QString::fromLatin1(bytes);
    if (bytes.size() != size_ || std::memcmp(bytes.data(), bytes_, size_t(size_)) != 0) {
      text_ = QString::fromLatin1(bytes);
      std::memcpy(bytes_, bytes.data(), size_t(bytes.size()));
      size_ = bytes.size();
    }
    return text_;
  }

 private:
  static constexpr qsizetype Capacity = 16;
  char bytes_[Capacity] = {};
  qsizetype size_ = 0;
  QString text_;
};

// The encoder's signature at `offset`: "LAME" and its version as the encoder wrote it.
// The version field is nine characters wide; versions from 3.100 on fill all nine
// ("LAME3.100"), older ones eight ("LAME3.99" and a release letter).
QString lameSignature(QByteArrayView data, qint64 offset) {
  if (offset < 0 || offset >= data.size()) return {};
  const QByteArrayView from = data.sliced(offset);
  const char ninth = from.size() > 8 ? from[8] : '\0';
  thread_local RecentText signatures;
  return signatures(from.first(std::min<qsizetype>(from.size(), ninth >= '0' && ninth <= '9' ? 9 : 8)));
}

// Reads `size` bytes at `offset`, padding with zero bytes what lies past the end.
QByteArray readWindow(QIODevice& stream, qint64 offset, qint64 size, bool* complete) {
  QByteArray data;
  if (offset >= 0 && stream.seek(offset)) data = stream.read(size);
  *complete = data.size() == size;
  data.append(QByteArray(size - data.size(), '\0'));
  return data;
}

// Two headers of one stream: the same version, layer and sample rate.
bool sameStream(const quint8* a, const quint8* b) {
  return (a[1] & 0xFE) == (b[1] & 0xFE) && (a[2] & 0x0C) == (b[2] & 0x0C);
}

// The size of an ID3v2 tag starting at `offset` (header, body, footer); 0 when none does.
// Other programs leave a second tag behind the first, or one this program cannot read.
qint64 id3v2TagAt(QIODevice& stream, qint64 offset) {
  if (!stream.seek(offset)) return 0;
  const QByteArray h = stream.read(10);
  if (h.size() < 10 || !h.startsWith("ID3") || quint8(h[3]) == 0xFF || quint8(h[4]) == 0xFF) return 0;
  qint64 size = 0;
  for (int i = 6; i < 10; ++i) {
    if (quint8(h[i]) & 0x80) return 0;
    size = size << 7 | quint8(h[i]);
  }
  const bool footer = quint8(h[3]) == 4 && (quint8(h[5]) & 0x10);
  return 10 + size + (footer ? 10 : 0);
}

// The first offset at or after `from` holding a non-zero byte; -1 when only zeros follow.
// `head` receives the bytes read from that offset on in the block that held it. A file's
// reader is asked for the first block in place (it nearly always holds it already: the
// tag's end was read with the bytes after it); `head` then refers to the reader's bytes,
// valid until the next read.
qint64 skipZeros(QIODevice& stream, qint64 from, QByteArray* head) {
  qint64 pos = from;
  qint64 blockSize = kFirstBlock;
  if (auto* const file = platform::ReadFile::of(stream)) {
    const QByteArrayView held = file->viewAt(pos, blockSize);
    if (held.size() >= blockSize || (!held.isEmpty() && pos + held.size() == stream.size())) {
      const QByteArrayView block = held.first(std::min<qsizetype>(held.size(), blockSize));
      const auto it = std::find_if(block.begin(), block.end(), [](char c) { return c != 0; });
      if (it != block.end()) {
        const QByteArrayView rest = block.sliced(it - block.begin());
        *head = QByteArray::fromRawData(rest.data(), rest.size());
        return pos + (it - block.begin());
      }
    }
  }
  while (stream.seek(pos)) {
    QByteArray block = stream.read(blockSize);
    if (block.isEmpty()) return -1;
    const auto it = std::find_if(block.begin(), block.end(), [](char c) { return c != 0; });
    if (it != block.end()) {
      const qsizetype at = it - block.begin();
      *head = at == 0 ? std::move(block) : block.mid(at);
      return pos + at;
    }
    pos += block.size();
    if (block.size() < blockSize) return -1;
    blockSize = kZeroBlock;
  }
  return -1;
}

// The search window at `offset`, made of `head` (the bytes from `offset` on that the zero
// skip read) and, where they fall short, the bytes after them.
QByteArray firstWindow(QIODevice& stream, qint64 offset, QByteArray&& head, bool* complete) {
  constexpr qint64 Size = TMPEGStreamData::kWindowSize;
  // Bytes a reader holds are copied before it reads on.
  if (!head.isDetached()) head = QByteArray(head.constData(), head.size());
  if (head.size() < Size && stream.seek(offset + head.size())) head += stream.read(Size - head.size());
  *complete = head.size() >= Size;
  // Cut in place: the block read is the window, not copied into one.
  if (*complete) head.truncate(Size);
  else head.append(QByteArray(Size - head.size(), '\0'));
  return std::move(head);
}

}  // namespace

bool TMPEGStreamData::SearchWindow(const QByteArray& window, qint64 windowStart) {
  return SearchSpan(window, windowStart, kSearchSpan, false);
}

TMPEGStreamData::Search TMPEGStreamData::SearchSpan(const QByteArray& window, qint64 windowStart, qint64 span,
                                                    bool confirmed, bool partial) {
  const qint64 known = window.size();
  for (qint64 offset = 0; offset < span; ++offset) {
    // The header and the side information after it must be known to judge this offset.
    if (partial && offset + 10 > known) return Search::Undecided;
    const quint8* header = bytesAt(window, offset, 4);
    if (!header || !mpeg::IsFrameHeader(header)) continue;
    TMPEGFrame frame;
    mpeg::DecodeHeader(header, frame);
    const int length = mpeg::FrameLength(frame);
    // So must the header after the frame, and what the VBR header may take.
    if (partial && offset + std::max<qint64>(length + 4, kVBRHeaderReach) > known) return Search::Undecided;
    const quint8* side = bytesAt(window, offset + 4, 6);
    static constexpr quint8 kNoSideInfo[6] = {};
    frame.EmptySideInfo = side && std::memcmp(side, kNoSideInfo, 6) == 0;
    const quint8* next = length > 0 ? bytesAt(window, offset + length, 4) : nullptr;
    const bool nextIsHeader = next && mpeg::IsFrameHeader(next);
    if (confirmed) {
      if (!nextIsHeader || !sameStream(header, next)) continue;
    } else if (!frame.EmptySideInfo && !nextIsHeader) {
      continue;
    }
    frame.Found = true;
    frame.Position = windowStart + offset;
    frame.Size = quint16(length);
    Frame = frame;
    ReadVBRHeader(window, offset);
    return Search::Found;
  }
  return Search::NotFound;
}

void TMPEGStreamData::ReadVBRHeader(const QByteArray& window, int frameOffset) {
  const qint64 at = frameOffset + mpeg::SideInfoOffset(Frame);
  // "Info" is the same header on a constant-bit-rate stream: it names the encoder but does
  // not make the stream VBR.
  const bool info = tagAt(window, at, "Info");
  if (info || tagAt(window, at, "Xing")) {
    // Each field is present only when its flag is set; the encoder's own tag follows them.
    const quint32 flags = bigEndian32(window, at + 4);
    qint64 cursor = at + 8;
    quint32 frames = 0, bytes = 0;
    quint8 scale = 0;
    if (flags & 1) { frames = bigEndian32(window, cursor); cursor += 4; }
    if (flags & 2) { bytes = bigEndian32(window, cursor); cursor += 4; }
    if (flags & 4) cursor += 100;
    if (flags & 8) { scale = byteAt(window, cursor + 3); cursor += 4; }
    const QByteArrayView vendor =
        cursor < window.size() ? QByteArrayView(window).sliced(cursor).first(std::min<qsizetype>(8, window.size() - cursor))
                               : QByteArrayView();
    if (!info) {
      // Every field written, as a header read afresh: no VBR data of before remains.
      thread_local RecentText vendors;
      VBR.Found = true;
      VBR.ID = QStringLiteral("Xing");
      VBR.Frames = frames;
      VBR.Bytes = bytes;
      VBR.Scale = scale;
      VBR.VendorID = beginsWith(vendor, "LAME")
                         ? lameSignature(window, cursor)
                         : vendors(vendor.first(std::find(vendor.begin(), vendor.end(), '\0') - vendor.begin()));
    } else if (vendor.size() == 8 && beginsWith(vendor, "LAME")) {
      EncoderID = lameSignature(window, cursor);
    } else if (beginsWith(vendor, "GOGO")) {
      EncoderID = QStringLiteral("GOGO");
    }
    return;
  }
  // A VBRI header always sits 32 bytes behind the header, whatever the channel mode.
  for (const qint64 vbri : {at, qint64(frameOffset) + 36}) {
    if (!tagAt(window, vbri, "VBRI")) continue;
    VBR.Found = true;
    VBR.ID = QStringLiteral("VBRI");
    VBR.Scale = byteAt(window, vbri + 9);
    VBR.Bytes = bigEndian32(window, vbri + 10);
    VBR.Frames = bigEndian32(window, vbri + 14);
    VBR.VendorID.clear();
    return;
  }
}

qint64 TMPEGStreamData::EncoderSpan() const { return std::min<qint64>(kTailSize, 2 * qint64(Frame.Size) + 4); }

qint64 TMPEGStreamData::EndBytesWanted() const { return WantsEncoderID() ? EncoderSpan() + 128 : 0; }

void TMPEGStreamData::ReadEncoderID(QIODevice& stream, bool hasID3v1) {
  const qint64 end = std::max<qint64>(0, FileSize - (hasID3v1 ? 128 : 0));
  // The signature is looked for in the last two frames before the end: only those bytes
  // are read (from the block of the loader's read of the end, when it took them).
  const qint64 start = std::max<qint64>(0, end - EncoderSpan());
  char bytes[kTailSize];
  qint64 got = -1;
  // A file's reader reads at an offset without the device's bookkeeping of a seek and a read
  // (the same reads of the file, one file of the list after another).
  if (auto* const file = platform::ReadFile::of(stream))
    got = file->readFrom(start, bytes, end - start);
  else if (stream.seek(start))
    got = stream.read(bytes, end - start);
  else
    return;
  const QByteArrayView block(bytes, std::max<qint64>(0, got));
  const qint64 positions = std::min<qint64>(2 * qint64(Frame.Size) + 1, block.size() - 3);
  if (positions <= 0) return;
  // The signature nearest to the end wins. Each is looked for backwards from the end, with
  // the C library's search for its first letter: an encoder that pads its frames with its
  // name leaves it close to the end, and blocks of other encoders mostly hold neither.
  // "GOGO" counts only behind the last "LAME".
  const qint64 offset = block.size() - 3 - positions;
  const std::string_view area(block.constData() + offset, size_t(block.size() - offset));
  const auto last = [&area](std::string_view signature, size_t from) -> qint64 {
    for (size_t end = area.size(); end > from;) {
      const void* const hit = memrchr(area.data() + from, signature[0], end - from);
      if (!hit) break;
      const size_t at = size_t(static_cast<const char*>(hit) - area.data());
      if (area.substr(at).starts_with(signature)) return qint64(at);
      end = at;
    }
    return -1;
  };
  const qint64 lame = last("LAME", 0);
  const qint64 gogo = last("GOGO", size_t(lame + 1));
  if (lame < 0 && gogo < 0) return;
  if (lame > gogo)
    EncoderID = lameSignature(block, offset + lame);
  else
    EncoderID = QStringLiteral("GOGO");
}

bool TMPEGStreamData::Read(QIODevice& stream, qint64 id3v2Size, bool hasID3v1) {
  if (!ReadStart(stream, id3v2Size)) return false;
  ReadEnd(stream, hasID3v1);
  return true;
}

void TMPEGStreamData::ReadEnd(QIODevice& stream, bool hasID3v1) {
  // An encoder named by a LAME "Info" header needs no search at the end of the file.
  if (WantsEncoderID()) ReadEncoderID(stream, hasID3v1);
}

bool TMPEGStreamData::ReadStart(QIODevice& stream, qint64 id3v2Size) {
  Reset();
  const qint64 size = stream.size();
  const qint64 start = std::clamp<qint64>(id3v2Size, 0, size);
  QByteArray head;
  qint64 first = skipZeros(stream, start, &head);
  // Tags in front of the audio that the caller did not count are stepped over.
  for (int tags = 0; first >= 0 && tags < 64 && beginsWith(head, "ID3"); ++tags) {
    const qint64 tag = id3v2TagAt(stream, first);
    if (tag <= 0) break;
    first = first + tag < size ? skipZeros(stream, first + tag, &head) : -1;
  }
  if (first >= 0) {
    ID3v2Size = id3v2Size;
    FileSize = size;
    // The usual stream is settled by the bytes the zero skip read. A stream that ends
    // within them is searched in a window padded with zeros, as any short window.
    Search found = Search::Undecided;
    if (first + head.size() < size) found = SearchSpan(head, first, kSearchSpan, false, true);
    // Whether the file holds a whole window from the first byte on.
    bool complete = first + kWindowSize <= size;
    if (found == Search::Undecided)
      found = SearchWindow(firstWindow(stream, first, std::move(head), &complete), first) ? Search::Found
                                                                                          : Search::NotFound;
    if (found == Search::NotFound && complete) {
      // Junk before the audio: go on through the bytes that follow the first window.
      const qint64 further = first + kSearchSpan;
      const QByteArray block = readWindow(stream, further, kJunkSpan + mpeg::kMaxFrameLength + 4, &complete);
      if (!SearchSpan(block, further, kJunkSpan, true) && complete) {
        // Nothing at the start: look once more half-way through the audio.
        const qint64 middle = first + kWindowSize + (size - start) / 2;
        if (middle < size) SearchWindow(readWindow(stream, middle, kWindowSize, &complete), middle);
      }
    }
  }
  if (!Frame.Found) {
    Reset();
    return false;
  }
  return true;
}

int TMPEGStreamData::EncoderCode() const {
  if (!Frame.Found) return 0;
  if (VBR.Found) {
    if (VBR.ID == QLatin1String("VBRI")) return 2;
    const QStringView vendor = QStringView(VBR.VendorID).left(4);
    if (vendor == QLatin1String("GOGO") || vendor == QLatin1String("MPGE")) return 5;
    if (vendor == QLatin1String("LAME")) return 3;
    return 1;
  }
  // Without a VBR header the encoder is guessed from habits in the first header;
  // each later rule overrides the earlier ones.
  const TMPEGFrame& f = Frame;
  int code = f.OriginalBit && f.ProtectionBit ? 3 : 2;
  if (mpeg::BitRate(f) <= 160 && f.ModeID == 0) code = 4;
  if (f.CopyrightBit && f.OriginalBit && !f.ProtectionBit) code = 1;
  if (f.EmptySideInfo && f.OriginalBit) code = 1;
  if (f.ModeID == 2 && f.ProtectionBit) code = 6;
  if (EncoderID.startsWith(QLatin1String("GOGO"))) code = 5;
  else if (EncoderID.startsWith(QLatin1String("LAME"))) code = 3;
  return code;
}

QString TMPEGStreamData::EncoderText() const {
  const int code = EncoderCode();
  if (code == 3) {
    const QString& vendor = EncoderID.isEmpty() ? VBR.VendorID : EncoderID;
    // A list asks for every file's encoder, and a folder's files mostly name one: the
    // text made for the signature before is handed out again.
    thread_local QString lastVendor, lastText;
    if (!vendor.isEmpty() && vendor == lastVendor) return lastText;
    if (vendor.size() > 7 && vendor[4].isDigit() && vendor[5] == QLatin1Char('.') && vendor[6].isDigit() &&
        vendor[7].isDigit()) {
      // The version as stored: a third digit after the point belongs to it ("3.100").
      const bool third = vendor.size() > 8 && vendor[8].isDigit();
      lastVendor = vendor;
      lastText = QStringLiteral("LAME ") + vendor.mid(4, third ? 5 : 4);
      return lastText;
    }
  }
  static const auto names = [] {
    std::array<QString, 7> all;
    for (int i = 0; i < int(all.size()); ++i) all[size_t(i)] = mpeg::EncoderName(i);
    return all;
  }();
  return code >= 0 && code < int(names.size()) ? names[size_t(code)] : mpeg::EncoderName(code);
}

int TMPEGStreamData::BitRate() const {
  const int sampleRate = mpeg::SampleRate(Frame);
  if (VBR.Found && VBR.Frames > 0 && sampleRate > 0) {
    // A header without the byte count leaves the stream's own size to go by.
    const double bytes = VBR.Bytes > 0 ? double(VBR.Bytes) : double(std::max<qint64>(0, FileSize - Frame.Position));
    const double perFrame = bytes / VBR.Frames - mpeg::PaddingSize(Frame);
    return std::max(0, qRound(perFrame * sampleRate / mpeg::Coefficient(Frame) / 1000.0));
  }
  return mpeg::BitRate(Frame);
}

double TMPEGStreamData::Duration() const {
  if (!Frame.Found) return 0;
  const int sampleRate = mpeg::SampleRate(Frame);
  if (VBR.Found && VBR.Frames > 0)
    return sampleRate > 0 ? double(mpeg::Coefficient(Frame)) * VBR.Frames * 8 / sampleRate : 0;
  const int bitRate = mpeg::BitRate(Frame);
  if (bitRate <= 0) return 0;
  return double(std::max<qint64>(0, FileSize - Frame.Position)) * 8 / bitRate / 1000;
}

qint64 TMPEGStreamData::FrameCount() const {
  if (VBR.Found) return VBR.Frames;
  const qint64 bytes = std::max<qint64>(0, FileSize - Frame.Position);
  return bytes / (Frame.Size > 0 ? Frame.Size : 417);
}
