#pragma once
// What an MPEG audio stream tells about itself: the first valid frame, the Xing or VBRI
// variable-bit-rate header behind it, and an encoder signature near the end of the file.
// Both the stream-information reader and the stream checker's reader hold one of these.

#include <QByteArray>
#include <QString>
#include <QtGlobal>

#include "tags/mpeg_frame_header.h"

class QIODevice;

// TMPEGStreamData::Reset() and ReadVBRHeader() name every field: one added here is added there too.
struct TVBRData {
  bool Found = false;
  QString ID;  // "Xing" or "VBRI"
  quint32 Frames = 0;
  quint32 Bytes = 0;
  quint8 Scale = 0;
  QString VendorID;
};

// Reset() names every field: one added here is added there too.
struct TMPEGStreamData {
  qint64 ID3v2Size = 0;  // where the search started, as handed over
  TMPEGFrame Frame;
  TVBRData VBR;
  qint64 FileSize = 0;
  QString EncoderID;  // "LAME" and four more characters, or "GOGO"

  // Back to a new object's state, field by field: a list resets the reader of every file
  // (twice), and texts that are empty already cost nothing to clear.
  void Reset() {
    ID3v2Size = 0;
    Frame = TMPEGFrame();
    VBR.Found = false;
    VBR.ID.clear();
    VBR.Frames = 0;
    VBR.Bytes = 0;
    VBR.Scale = 0;
    VBR.VendorID.clear();
    FileSize = 0;
    EncoderID.clear();
  }

  // Finds the first frame at or after `id3v2Size` (leading zero blocks skipped), once more
  // in the middle of the file when the start holds none, and reads the VBR header or the
  // encoder signature. Without a frame the data is left reset. Returns Frame.Found.
  bool Read(QIODevice& stream, qint64 id3v2Size, bool hasID3v1);
  // The same in two steps, for a loader that reads the end of the file itself: ReadStart
  // finds the frame and its VBR header; EndBytesWanted then tells how many bytes before the
  // end of the file (an ID3v1 tag's included) ReadEnd will look at for the encoder's
  // signature, 0 when it needs none, so that the loader's one read of the end takes them too.
  bool ReadStart(QIODevice& stream, qint64 id3v2Size);
  qint64 EndBytesWanted() const;
  void ReadEnd(QIODevice& stream, bool hasID3v1);

  int EncoderCode() const;  // index into mpeg::EncoderName
  QString EncoderText() const;
  int BitRate() const;      // kbit/s; the average one with a VBR header
  double Duration() const;  // seconds
  qint64 FrameCount() const;

  // How many bytes a search window holds: every offset of the search span plus room for the
  // longest frame and the header that confirms it, so no test reads outside the window.
  static constexpr int kSearchSpan = 1730;
  static constexpr int kWindowSize = kSearchSpan + mpeg::kMaxFrameLength + 4;
  // The first block read at the audio start: enough for a first frame of up to about
  // 1.5 KB (any layer III frame: 1441 bytes at 320 kbit/s and 32 kHz), its VBR header and
  // the header after it -- the usual stream, found without reading the whole search window.
  // Where the block cannot settle the search (a longer frame, junk or zeros before the
  // audio), the rest of the window is read. What the system copies is much of a load's cost.
  static constexpr int kFirstBlock = 1536;
  // How far behind a frame's start its VBR header (Xing, Info, VBRI and the encoder's tag
  // after them) may reach.
  static constexpr int kVBRHeaderReach = 176;
  // The size of the block at the end of the file searched for an encoder signature.
  static constexpr int kTailSize = 3458;

  // Searches one window read at file offset `windowStart`. Exposed for the checker.
  bool SearchWindow(const QByteArray& window, qint64 windowStart);

  // How far past the first window the search goes on when that window holds no frame
  // (junk written before the audio); a candidate there needs the frame after it.
  static constexpr int kJunkSpan = 65536;

 private:
  // Tries every offset below `span`; with `confirmed`, a candidate counts only when a header
  // of the same version, layer and sample rate starts one frame length further on.
  // `partial`: the window holds only the bytes read so far, more follow in the file. A
  // test that needs a byte beyond them leaves the search undecided: nothing is set, and
  // the caller reads the whole window and searches again. (A whole window is padded with
  // zeros past the end of the file, and no test reads beyond it.)
  enum class Search { Found, NotFound, Undecided };
  Search SearchSpan(const QByteArray& window, qint64 windowStart, qint64 span, bool confirmed, bool partial);
  bool SearchSpan(const QByteArray& window, qint64 windowStart, qint64 span, bool confirmed) {
    return SearchSpan(window, windowStart, span, confirmed, false) == Search::Found;
  }
  void ReadVBRHeader(const QByteArray& window, int frameOffset);
  // Whether the encoder's signature is looked for at the end: a frame was found, and no VBR
  // header or LAME "Info" header named the encoder.
  bool WantsEncoderID() const { return Frame.Found && !VBR.Found && EncoderID.isEmpty(); }
  // The bytes before the end (or before an ID3v1 tag) searched for it: the last two frames.
  qint64 EncoderSpan() const;
  void ReadEncoderID(QIODevice& stream, bool hasID3v1);
};
