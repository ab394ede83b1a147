#include "tags/MPEGCheckerObjectUnit.h"

#include "platform/open_file.h"
#include "platform/read_file.h"
#include "tags/LibraryHelpers.h"
#include "tags/id31_class.h"
#include "tags/mpeg_frame_header.h"

namespace {

const char* const kStyleSheet =
    "<meta http-equiv=\"Content-Type\" content=\"text/html; charset=utf-8\">\r\n"
    "<style type=\"text/css\">\r\n"
    "BODY { font-family: \"Tahoma\", \"Verdana\", \"Arial\"; font-size: 8pt; color: #265CC0; margin: 0;"
    " margin-right: 30px; overflow-x: hidden; }\r\n"
    ".header { font-family: \"Franklin Gothic\", \"Trebuchet MS\", \"Arial\"; font-size: 12pt;"
    " font-weight: bold; color: black; }\r\n"
    ".sh { font-family: \"Tahoma\", \"Verdana\", \"Arial\"; font-size: 8pt; font-weight: bold; color: #265CC0; }\r\n"
    ".shb { font-family: \"Tahoma\", \"Verdana\", \"Arial\"; font-size: 8pt; font-weight: bold; color: black; }\r\n"
    ".et0 { font-family: \"Tahoma\", \"Verdana\", \"Arial\"; font-size: 8pt; font-weight: bold;"
    " color: #777700; background-color: #FFFF00; }\r\n"
    ".et1 { font-family: \"Tahoma\", \"Verdana\", \"Arial\"; font-size: 8pt; font-weight: bold;"
    " color: #773300; background-color: #FF7700; }\r\n"
    ".et2 { font-family: \"Tahoma\", \"Verdana\", \"Arial\"; font-size: 8pt; font-weight: bold;"
    " color: #770000; background-color: #FF0000; }\r\n"
    "</style>";

// Every placeholder is filled in one pass, so a "%1" inside a file name stays text.
QString num(qint64 value) { return QString::number(value); }

QString yesNo(bool value) { return value ? QStringLiteral("Yes") : QStringLiteral("No"); }

// Texts from file names and from the file itself go into the page as text, never as markup.
QString html(const QString& text) { return text.toHtmlEscaped(); }

// The line reads "<version> Layer <numeral>", and the layer's name already starts with "Layer ".
QString layerNumeral(const QString& layerName) {
  return layerName.startsWith(QLatin1String("Layer ")) ? layerName.mid(6) : layerName;
}

// The walk's own, looser header test: MPEG-1 and MPEG-2 only (an MPEG 2.5 frame fails it).
bool isWalkHeader(const QByteArray& b) {
  if (b.size() < 4) return false;
  const auto u = [&](int i) { return quint8(b[i]); };
  return u(0) == 0xFF && u(1) >= 0xF0 && u(2) != 0 && !(u(1) == 0xFF && u(2) == 0xFF);
}

// The frame's length by the standard's formula; 0 when its rates are not defined.
int walkFrameLength(const QByteArray& b) {
  TMPEGFrame frame;
  mpeg::DecodeHeader(reinterpret_cast<const quint8*>(b.constData()), frame);
  if (mpeg::BitRate(frame) == 0 || mpeg::SampleRate(frame) == 0) return 0;
  return mpeg::FrameLength(frame);
}

QString errorClass(int breakNumber) {
  if (breakNumber <= 1) return QStringLiteral("et0");
  if (breakNumber <= 7) return QStringLiteral("et1");
  return QStringLiteral("et2");
}

}  // namespace

TMPEGCheckerObject::TMPEGCheckerObject() { StartReport(); }

QString TMPEGCheckerObject::BusyVerdict() { return QStringLiteral("Busy"); }

QString TMPEGCheckerObject::BusyText() {
  return QStringLiteral("Busy: %1. It is analyzed once that program lets go of it.")
      .arg(QString::fromLatin1(platform::heldByAnotherProgramText()));
}

QString TMPEGCheckerObject::VerdictForScore(int Score) {
  if (Score <= 0) return QStringLiteral("Good");
  if (Score == 1) return QStringLiteral("Rather Good");
  if (Score <= 7) return QStringLiteral("Medium");
  return QStringLiteral("Bad");
}

void TMPEGCheckerObject::StartReport() {
  ReportLines.clear();
  ReportLines << QStringLiteral("<html>\r\n<head>\r\n<title>Vantor² MPEG checker report</title>\r\n%1\r\n</head>\r\n"
                                "<body bgcolor=\"#FFFFFF\">")
                     .arg(QLatin1String(kStyleSheet));
}

void TMPEGCheckerObject::GetReport(QStringList& Lines) const { Lines << ReportLines; }

bool TMPEGCheckerObject::IsComplete() const { return LastFramePos + LastFrameLength == EndPos; }

QString TMPEGCheckerObject::CheckFile(const QString& FileName) {
  Score = 0;
  SyncErrors = 0;
  TagBits = 0;
  LastFramePos = 0;
  LastFrameLength = 0;
  FileSize = AudioStart = EndPos = AudioSize = 0;
  StartReport();

  Held = false;
  // Opened once, and every look at the file goes through this one open. On the window's
  // thread, which checks the files, the open never waits for another program that holds the
  // file with a lease (a file server keeping a client's lease, a program slow to let go).
  platform::ReadFile Stream(FileName);
  if (!Stream.open()) {
    Held = Stream.held();
    ReportLines << QStringLiteral("<div class=\"header\">%1<br></div>\r\n<span class=\"%2\">%3</span>")
                       .arg(html(FileName), Held ? QStringLiteral("et0") : QStringLiteral("et2"),
                            html(Held ? BusyText() : Stream.errorString()));
    if (Held) return BusyVerdict();
    Score = 8;
    return VerdictForScore(Score);
  }
  LocateTags(Stream);

  const bool frameFound = MPEGInfo.ReadFromStream(Stream, AudioStart, TagBits & 1);
  const qint64 firstSync = MPEGInfo.GetFirstFramePosition();
  AddStreamInformation(FileName);
  ReportLines << QStringLiteral("<div class=\"shb\">&#187;MPEG Header<br></div>");
  AddFirstSyncLine(frameFound, firstSync);
  WalkFrames(Stream, frameFound ? firstSync : AudioStart);
  if (!IsComplete()) ReportLines << QStringLiteral("<span class=\"et0\">File is maybe not complete</span>");
  return VerdictForScore(Score);
}

void TMPEGCheckerObject::LocateTags(QIODevice& Stream) {
  FileSize = Stream.size();
  EndPos = FileSize;
  // A tag whose header cannot be read, or whose size reaches past the file, is no tag.
  ID32.Clear();
  const qint64 id3v2Size = ID32.GetTagSizeOfStream(Stream);
  if (id3v2Size > 0 && id3v2Size <= FileSize) {
    AudioStart = id3v2Size;
    TagBits += 2;
  }
  const bool hasID3v1 = TID31Object::HasTag(Stream);
  if (hasID3v1) {
    EndPos -= TID31Object::TagSize;
    TagBits += 1;
  }
  if (Lyrics3.Detect(Stream, hasID3v1 ? TID31Object::TagSize : 0) && EndPos - Lyrics3.TagSize >= AudioStart) {
    TagBits += 4;
    EndPos -= Lyrics3.TagSize;
  }
  EndPos = qMax(EndPos, AudioStart);  // tags that overlap leave no audio, not a negative size
  AudioSize = EndPos - AudioStart;
}

// Headings close with a line break: a browser ignores it at the end of the block, and the
// rich-text view of the analyzer, which would run the text that follows on in the heading's
// line, breaks there.
void TMPEGCheckerObject::AddStreamInformation(const QString& FileName) {
  ReportLines << QStringLiteral(
                     "<div class=\"header\">%1<br></div>\r\n%2 bytes<br>\r\n<span class=\"sh\">ID3 v1.x tag present:</span> "
                     "%3<br>\r\n<span class=\"sh\">ID3 v2.x tag present:</span> %4<br>\r\n<span "
                     "class=\"sh\">Lyrics 3 v2.0 tag present:</span> %5\r\n<p>")
                     .arg(html(FileName), num(FileSize), yesNo(TagBits & 1), yesNo(TagBits & 2), yesNo(TagBits & 4));
  ReportLines << QStringLiteral("<div class=\"shb\">&#187;MPEG Information<br></div>");
  ReportLines << QStringLiteral(
                     "<span class=\"sh\">Start position:</span> %1 bytes<br>\r\n<span class=\"sh\">End "
                     "position:</span> %2 bytes<br>\r\n<span class=\"sh\">Size:</span> %3 bytes<br>\r\n<span "
                     "class=\"sh\">Song length:</span> %4<br>\r\n<span class=\"sh\">Bitrate:</span> %5<br>\r\n<span "
                     "class=\"sh\">Encoding type:</span> %6<br>\r\n<span class=\"sh\">Encoder used (guessed):</span> "
                     "%7<br>")
                     .arg(num(AudioStart), num(EndPos), num(AudioSize), SecondsToTimeText(qRound(MPEGInfo.GetDuration()), false),
                          QStringLiteral("%1 kbps").arg(MPEGInfo.GetBitRate()),
                          MPEGInfo.HasVBRHeader() ? QStringLiteral("Variable Bitrate") : QStringLiteral("Constant Bitrate"),
                          html(MPEGInfo.GetEncoder()));
  ReportLines << QStringLiteral(
                     "<span class=\"sh\">Channels:</span> %1<br>\r\n<span class=\"sh\">Emphasis:</span> %2<br>\r\n<span "
                     "class=\"sh\">Total Frames:</span> %3<br>\r\n<span class=\"sh\">%4 Layer %5</span>\r\n<p>")
                     .arg(mpeg::ChannelModeName(MPEGInfo.StreamData().Frame.ModeID),
                          MPEGInfo.GetEmphasisText(), num(MPEGInfo.GetFrameCount()), MPEGInfo.GetVersionText(),
                          layerNumeral(MPEGInfo.GetLayerText()));
}

void TMPEGCheckerObject::AddFirstSyncLine(bool FrameFound, qint64 FirstSync) {
  if (!FrameFound) return;  // no frame: the walk from the audio start reports the damage
  const qint64 gap = FirstSync - AudioStart;
  if (gap == 0) {
    ReportLines << QStringLiteral("First MPEG sync found at: %1<br>").arg(FirstSync);
    return;
  }
  if (gap < 0 || gap >= 0x10000) return;
  const int points = gap < 0x4000 ? 1 : gap < 0x8000 ? 2 : 3;
  ReportLines << QStringLiteral("<span class=\"et%1\">First MPEG sync found at: %2<br></span>").arg(num(points - 1), num(gap));
  Score += points;
}

void TMPEGCheckerObject::WalkFrames(QIODevice& Stream, qint64 Start) {
  qint64 pos = Start;
  int steps = 0;
  bool inBreak = false;
  while (pos < EndPos && steps < MaxWalkSteps) {
    Stream.seek(pos);
    const QByteArray bytes = Stream.read(4);
    int length = isWalkHeader(bytes) ? walkFrameLength(bytes) : 0;
    // A header without rates takes the previous frame's length; with none before it,
    // it cannot be skipped and counts as a break.
    if (length == 0 && isWalkHeader(bytes)) length = LastFrameLength;
    if (length > 0) {
      LastFramePos = pos;
      LastFrameLength = length;
      pos += length;
      inBreak = false;
    } else if (inBreak) {
      pos += 1;
    } else {
      if (bytes.startsWith("TAG")) break;  // the ID3v1 tag is reached
      ++SyncErrors;
      ReportLines << QStringLiteral("<span class=\"%1\">MPEG sync error found at: %2<br></span>")
                         .arg(errorClass(SyncErrors), num(pos + 3));
      ++Score;
      inBreak = true;
      pos = qMax<qint64>(0, pos - 2);
    }
    ++steps;
  }
  ReportLines << QStringLiteral("<br>%1 MPEG syncs read. Filepos: %2<br>").arg(num(steps), num(pos));
  ReportLines << QStringLiteral("%1 MPEG sync errors found<br>").arg(SyncErrors);
}
