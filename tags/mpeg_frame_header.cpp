/*
 * Turns a frame header's numeric fields and the encoder code into display names; a value outside
 * its table gets the unknown entry.
 */
#include "tags/mpeg_frame_header.h"

namespace mpeg {

QString VersionName(quint8 id) {
  static const char* const names[] = {"MPEG 2.5", "MPEG ?", "MPEG 2", "MPEG 1"};
  return QString::fromLatin1(id < 4 ? names[id] : names[1]);
}

QString LayerName(quint8 id) {
  // Indexed by the raw header bits, which count backwards: 3 is Layer I.
  static const char* const names[] = {"Layer ?", "Layer III", "Layer II", "Layer I"};
  return QString::fromLatin1(id < 4 ? names[id] : names[0]);
}

QString ChannelModeName(quint8 id) {
  // Two header bits give 0 to 3; 4 is ModeID's default before decoding.
  static const char* const names[] = {"Stereo", "Joint Stereo", "Dual Channel", "Mono", "Unknown"};
  return QString::fromLatin1(id < 5 ? names[id] : names[4]);
}

QString EmphasisName(quint8 id) {
  static const char* const names[] = {"None", "50/15 ms", "Unknown", "CCIT J.17"};
  return QString::fromLatin1(id < 4 ? names[id] : names[2]);
}

QString EncoderName(int code) {
  // The order must match what TMPEGStreamData::EncoderCode returns, such as 3 for LAME.
  static const char* const names[] = {"Unknown", "Xing", "FhG", "LAME", "Blade", "GoGo", "Shine"};
  return QString::fromLatin1(code >= 0 && code < 7 ? names[code] : names[0]);
}

}  // namespace mpeg
