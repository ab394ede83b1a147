#pragma once
// A small audio-CD image (a .cue sheet and its raw .bin) that libcdio opens as a drive:
// Tracks audio tracks of Seconds each, track n a tone of 220 * n Hz.

#include <QFile>
#include <QList>
#include <QString>
#include <QtEndian>

#include <cmath>
#include <initializer_list>
#include <tuple>

inline QString WriteAudioCdImage(const QString& Folder, int Tracks, int Seconds) {
  const int framesPerTrack = 44100 * Seconds;
  QByteArray bin;
  QByteArray cue = "FILE \"disc.bin\" BINARY\n";
  for (int t = 1; t <= Tracks; ++t) {
    const int startSeconds = (t - 1) * Seconds;
    cue += QStringLiteral("  TRACK %1 AUDIO\n    INDEX 01 %2:%3:00\n")
               .arg(t, 2, 10, QLatin1Char('0'))
               .arg(startSeconds / 60, 2, 10, QLatin1Char('0'))
               .arg(startSeconds % 60, 2, 10, QLatin1Char('0'))
               .toLatin1();
    for (int i = 0; i < framesPerTrack; ++i) {
      const auto sample = qint16(8000 * std::sin(2 * M_PI * 220 * t * i / 44100.0));
      char bytes[2];
      qToLittleEndian(sample, bytes);
      bin.append(bytes, 2).append(bytes, 2);  // left and right
    }
  }
  QFile b(Folder + "/disc.bin"), c(Folder + "/disc.cue");
  if (!b.open(QIODevice::WriteOnly) || !c.open(QIODevice::WriteOnly)) return {};
  b.write(bin);
  c.write(cue);
  return c.fileName();
}

// A CD image of silent audio tracks of the given whole seconds each, its .bin a sparse file,
// so that discs of full-length tracks cost no disk space.
inline QString WriteSilentCdImage(const QString& Folder, const QList<int>& TrackSeconds) {
  QByteArray cue = "FILE \"silent.bin\" BINARY\n";
  qint64 start = 0;
  for (int t = 0; t < TrackSeconds.size(); ++t) {
    cue += QStringLiteral("  TRACK %1 AUDIO\n    INDEX 01 %2:%3:00\n")
               .arg(t + 1, 2, 10, QLatin1Char('0'))
               .arg(start / 60, 2, 10, QLatin1Char('0'))
               .arg(start % 60, 2, 10, QLatin1Char('0'))
               .toLatin1();
    start += TrackSeconds[t];
  }
  QFile b(Folder + "/silent.bin"), c(Folder + "/silent.cue");
  if (!b.open(QIODevice::WriteOnly) || !b.resize(start * 44100 * 4) || !c.open(QIODevice::WriteOnly)) return {};
  c.write(cue);
  return c.fileName();
}

// A TOC file of audio tracks of the given whole seconds each, laid one after the other in the
// data file `dataFile` (as the sheet names it).
inline QByteArray TocSheet(const QByteArray& dataFile, const QList<int>& trackSeconds) {
  const auto time = [](int seconds) {
    return QStringLiteral("%1:%2:00").arg(seconds / 60, 2, 10, QLatin1Char('0')).arg(seconds % 60, 2, 10, QLatin1Char('0')).toLatin1();
  };
  QByteArray toc = "CD_DA\n";
  int start = 0;
  for (int seconds : trackSeconds) {
    toc += "TRACK AUDIO\nFILE \"" + dataFile + "\" " + time(start) + " " + time(seconds) + "\n";
    start += seconds;
  }
  return toc;
}

// NRG images: sectors, then chunks (a 4-letter name and a big-endian 32-bit length each)
// ending with "END!", then the footer that points at the first chunk.
namespace nrg_detail {
inline QByteArray BigEndian32(qint64 value) {
  char bytes[4];
  qToBigEndian(quint32(value), bytes);
  return QByteArray(bytes, 4);
}
inline QByteArray Bytes(std::initializer_list<int> values) {
  QByteArray bytes;
  for (int v : values) bytes += char(v);
  return bytes;
}
inline QByteArray Chunk(const char* name, const QByteArray& body) { return name + BigEndian32(body.size()) + body; }
// One CD-TEXT pack: kind, track, sequence number, block 0; 12 bytes of text; no CRC.
inline QByteArray CdTextPack(int kind, int track, int seq, const QByteArray& text) {
  return Bytes({kind, track, seq, 0}) + text.leftJustified(12, '\0') + QByteArray(2, '\0');
}
}  // namespace nrg_detail

// The CD-TEXT packs the CD library decodes: album "Album", track 1 "Song" and the three size
// packs.
inline QByteArray CdTextPacks() {
  using namespace nrg_detail;
  return CdTextPack(0x80, 0, 0, QByteArray("Album\0Song\0", 11)) + CdTextPack(0x8F, 0, 1, QByteArray("\0\1\1\0\2", 5)) +
         CdTextPack(0x8F, 1, 2, QByteArray("\0\0\0\0\0\0\0\3\3", 9)) + CdTextPack(0x8F, 2, 3, QByteArray("\0\0\0\0\x09", 5));
}

// A one-track audio image of two sectors with a CD-TEXT chunk of each of `texts`.
inline QByteArray NrgImageWithCdTextChunks(const QList<QByteArray>& texts) {
  using namespace nrg_detail;
  const QByteArray sectors(2352 * 2, '\0');
  // The lead-in, track 1's index 0 and 1, the lead-out: (type, track, index, 0, LBA).
  QByteArray cues;
  for (const auto& [track, index, lba] : {std::tuple{0x00, 0, -150}, {0x01, 0, -150}, {0x01, 1, 0}, {0xAA, 1, 2}})
    cues += Bytes({1, track, index, 0}) + BigEndian32(lba);
  QByteArray chunks = Chunk("CUEX", cues);
  for (const QByteArray& text : texts) chunks += Chunk("CDTX", text);
  return sectors + chunks + Chunk("END!", {}) + "NER5" + QByteArray(4, '\0') + BigEndian32(sectors.size());
}

// The image with CD-TEXT the CD library decodes.
inline QByteArray NrgImageWithCdText() { return NrgImageWithCdTextChunks({CdTextPacks()}); }

// 62 bytes: 16 zero bytes, a CD-TEXT chunk of one pack of zeros (no size information), "END!"
// and the old footer ("NERO", 32-bit offset 16). The CD library used to free its decoded text
// twice on such a chunk and end the program.
inline QByteArray NrgImageWithMalformedCdText() {
  using namespace nrg_detail;
  return QByteArray(16, '\0') + Chunk("CDTX", QByteArray(18, '\0')) + Chunk("END!", {}) + QByteArray(4, '\0') +
         "NERO" + BigEndian32(16);
}
