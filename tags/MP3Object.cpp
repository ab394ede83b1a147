// Loading and saving of the audio file object: the loads, the tag-only saves, the
// whole-file rewrites and the commits of cached tags.
#include "tags/MP3Object.h"

#include <QBuffer>
#include <QFile>
#include <QFileInfo>
#include <QStorageInfo>
#include <cstring>
#include <new>
#include <string_view>
#include <typeinfo>
#include <unistd.h>

#include "platform/command_report.h"
#include "platform/dialogs.h"
#include "platform/fileops.h"
#include "platform/link_chain.h"
#include "platform/read_file.h"
#include "platform/safe_write.h"
#include "tags/MPCAudioTypeUnit.h"
#include "tags/MPEGAudioTypeUnit.h"
#include "tags/thread_spare.h"
#include "tags/OggVorbisAudioTypeUnit.h"
#include "tags/byte_marks.h"
#include "tags/genre_class.h"
#include "tags/id31_class.h"
#include "tags/id32_error.h"
#include "tags/media_file.h"
#include "tags/mpeg_stream_data.h"
#include "tags/write_access.h"

namespace {

using platform::dialogs;

constexpr qint64 ID3v1Size = TID31Object::TagSize;
constexpr qint64 ID3v2HeaderSize = TID32Header::HeaderSize;
// The largest total size an ID3v2 header can state (28-bit size field plus header and footer).
constexpr qint64 MaxID3v2Size = (qint64(1) << 28) + 2 * ID3v2HeaderSize;

TMP3Object::FreeSpaceProbe freeSpaceProbe = nullptr;

using platform::errorBox;
using platform::infoBox;

// Whether a reader is the MPEG reader itself (not one of the kinds made from it).
bool isMPEGReader(const TAbstractAudioType* Reader) { return Reader && typeid(*Reader) == typeid(TMPEGAudioType); }

// The reader of the file's kind. The reader of the load before serves again when it is
// of that kind, reset: a list's object loads file after file of one kind.
std::unique_ptr<TAbstractAudioType> makeReader(int Kind, std::unique_ptr<TAbstractAudioType> Kept) {
  if (Kind == TMP3Object::KindMPEG && isMPEGReader(Kept.get())) {
    static_cast<TMPEGAudioType&>(*Kept).Reset();
    return Kept;
  }
  switch (Kind) {
    case TMP3Object::KindMusepack:
      return std::make_unique<TMPCAudioType>();
    case TMP3Object::KindOggVorbis:
      return std::make_unique<TOggVorbisAudioType>();
    default:
      return std::make_unique<TMPEGAudioType>();
  }
}

// Whether Bytes hold the N - 1 characters of Mark anywhere: compared in place, as every
// load asks of every file's last bytes.
template <qsizetype N>
bool holds(QByteArrayView Bytes, const char (&Mark)[N]) {
  return std::string_view(Bytes.data(), size_t(Bytes.size())).find(std::string_view(Mark, N - 1)) !=
         std::string_view::npos;
}

// The first bytes of an ID3v2 tag as a commit needs them.
struct TagHead {
  bool Found = false;    // "ID3" and a sound header
  quint8 Version = 0;    // the major version byte
  quint8 Flags = 0;
  qint64 Total = -1;     // header, body and footer
};

TagHead readTagHead(QByteArrayView Bytes) {
  TagHead Head;
  if (Bytes.size() < ID3v2HeaderSize || !beginsWith(Bytes, "ID3")) return Head;
  qint64 Size = 0;
  for (int i = 6; i < 10; ++i) {
    const auto b = quint8(Bytes[i]);
    if (b & 0x80) return Head;
    Size = (Size << 7) | b;
  }
  Head.Version = quint8(Bytes[3]);
  Head.Flags = quint8(Bytes[5]);
  Head.Total = Size + ID3v2HeaderSize + ((Head.Version == 4 && (Head.Flags & 0x10)) ? ID3v2HeaderSize : 0);
  Head.Found = true;
  return Head;
}

// The head of the tag at the start of a file; Total -1 without "ID3".
TagHead readFileTagHead(QIODevice& File) {
  if (!File.seek(0)) return {};
  return readTagHead(File.read(ID3v2HeaderSize));
}

QByteArray syncSafe(qint64 Size) {
  QByteArray Bytes(4, 0);
  for (int i = 3; i >= 0; --i) {
    Bytes[i] = char(Size & 0x7F);
    Size >>= 7;
  }
  return Bytes;
}

// A fresh tag header: "ID3", the version, revision 0, no flags, the size after the header.
QByteArray freshTagHeader(quint8 Version, qint64 BodySize) {
  return QByteArray("ID3") + char(Version) + char(0) + char(0) + syncSafe(BodySize);
}

bool readWhole(const QString& Name, qint64 Limit, QByteArray& Bytes) {
  QFile File(Name);
  if (!File.open(QIODevice::ReadOnly) || File.size() > Limit) return false;
  Bytes = File.readAll();
  return Bytes.size() == File.size();
}

// Asks until there is room for Required bytes on the file's volume, the user gives up
// (false) or the question is closed.
bool ensureFreeSpace(const QString& Name, qint64 Required) {
  for (;;) {
    const quint8 Answer = TMP3Object::CheckFreeDiskSpace(Name, Required);
    if (Answer == FreeSpaceOK) return true;
    if (Answer != FreeSpaceRetry) return false;
  }
}

}  // namespace

// ---------------------------------------------------------------------------------------
// Life

namespace {

// The tags of the last audio file object this thread ended, emptied as new ones are, and
// its MPEG reader, for the next object the thread makes: lists make an object per file.
struct SpareParts {
  std::unique_ptr<TID32Object> ID3v2;
  std::unique_ptr<TID31Object> ID3v1;
  std::unique_ptr<TLyrics3Object> Lyrics3;
  std::unique_ptr<TAbstractAudioType> Reader;
};
SpareParts* spareParts() { return ThreadSpare<SpareParts>::get(); }

}  // namespace

TMP3Object::TMP3Object(bool WriteID3v24, bool ShowTagErrors, bool OverrideReadOnly) {
  if (SpareParts* const Parts = spareParts(); Parts && Parts->ID3v2) {
    ID3v2Tag = std::move(Parts->ID3v2);
    ID3v1Tag = std::move(Parts->ID3v1);
    Lyrics3Tag = std::move(Parts->Lyrics3);
    SpareReader_ = std::move(Parts->Reader);
  } else {
    ID3v2Tag = std::make_unique<TID32Object>();
    ID3v1Tag = std::make_unique<TID31Object>();
    Lyrics3Tag = std::make_unique<TLyrics3Object>();
  }
  this->WriteID3v24 = WriteID3v24;
  this->ShowTagErrors = ShowTagErrors;
  this->OverrideReadOnly = OverrideReadOnly;
}

TMP3Object::~TMP3Object() {
  SpareParts* const Parts = spareParts();
  if (!Parts || Parts->ID3v2 || !ID3v2Tag || !ID3v1Tag || !Lyrics3Tag) return;
  try {
    ID3v2Tag->Reset();
    ID3v1Tag->Clear();
    Lyrics3Tag->Clear();
  } catch (...) {
    return;  // what could not be emptied is freed, not kept
  }
  Parts->ID3v2 = std::move(ID3v2Tag);
  Parts->ID3v1 = std::move(ID3v1Tag);
  Parts->Lyrics3 = std::move(Lyrics3Tag);
  std::unique_ptr<TAbstractAudioType>& Kept = StreamReader ? StreamReader : SpareReader_;
  if (isMPEGReader(Kept.get())) Parts->Reader = std::move(Kept);
}

void TMP3Object::Clear() {
  // In place: each tag is reset to exactly what a new one holds.
  ID3v2Tag->Reset();
  ID3v1Tag->Clear();
  Lyrics3Tag->Clear();
  StreamReader.reset();
}

void TMP3Object::CopyID3v1To(TMP3Object& Dest) const { ID3v1Tag->CopyTo(*Dest.ID3v1Tag); }

void TMP3Object::CopyStreamInfoTo(TMP3Object& Other) const {
  if (StreamReader && Other.StreamReader) StreamReader->AssignTo(*Other.StreamReader);
  Other.LoadedFileSize = LoadedFileSize;
}

void TMP3Object::SetFolderRun(bool On) {
  if (!Reader_ && !On) return;
  if (!Reader_) Reader_ = std::make_unique<platform::ReadFile>();
  Reader_->setFolderReuse(On);
}

QString TMP3Object::AttributeText() const {
  if (!AttributeTextKnown_ && !AttributeFile_.isEmpty()) {
    AttributeText_.clear();
    if (platform::fileops::isHidden(AttributeFile_)) AttributeText_ += QLatin1Char('H');
    if (platform::fileops::isReadOnly(AttributeFile_)) AttributeText_ += QLatin1Char('R');
    AttributeTextKnown_ = true;
  }
  return AttributeText_;
}

void TMP3Object::ShowLoadErrors() const {
  // One box for the load, however many faults its tag holds: a tag of thousands of broken
  // frames told each of its first ones in a box of its own.
  platform::CommandReport Report;
  for (const QString& Error : ID3v2Tag->LoadErrors) infoBox(Error);
}

int TMP3Object::FileKindOf(const QString& FileName) {
  // The extension of the name (a dot in a folder's name is none), in upper case. Asked for
  // every file of a list, so taken in place; every kind's extension is three ASCII
  // characters, and no other character becomes one of them in upper case. So only a name
  // with a dot four from its end can have one: three characters that hold a dot or a slash
  // name no kind, and no search through the name for its last dot or slash is needed.
  const qsizetype Dot = FileName.size() - 4;
  if (Dot < 0 || FileName[Dot] != u'.') return -1;
  char Ext[3];
  for (int i = 0; i < 3; ++i) {
    const char16_t C = FileName[Dot + 1 + i].unicode();
    if (C >= 0x80) return -1;
    Ext[i] = C >= u'a' && C <= u'z' ? char(C - u'a' + u'A') : char(C);
  }
  const auto is = [&Ext](const char* Kind) { return std::memcmp(Ext, Kind, 3) == 0; };
  if (is("MP+") || is("MPC")) return KindMusepack;
  if (is("OGG")) return KindOggVorbis;
  if (is("MP3") || is("MP2") || is("MP1")) return KindMPEG;
  return -1;
}

TOggVorbisAudioType* TMP3Object::OggReader() const {
  return FileKind == KindOggVorbis ? dynamic_cast<TOggVorbisAudioType*>(StreamReader.get()) : nullptr;
}

// ---------------------------------------------------------------------------------------
// Loads

bool TMP3Object::LoadFromFile(const QString& Name, bool ReadID3v1, bool ReadID3v2, bool ReadLyrics3,
                              bool ReadStreamInfo) {
  return Load(Name, LoadMode::Full, ReadID3v1, ReadID3v2, ReadLyrics3, ReadStreamInfo);
}

bool TMP3Object::QuickLoadFromFile(const QString& Name, bool ReadID3v1, bool ReadID3v2, bool ReadLyrics3,
                                   bool ReadStreamInfo) {
  return Load(Name, LoadMode::Quick, ReadID3v1, ReadID3v2, ReadLyrics3, ReadStreamInfo);
}

bool TMP3Object::LoadStreamInfo(const QString& Name) {
  return Load(Name, LoadMode::StreamInfo, false, false, false, true);
}

bool TMP3Object::LoadWithAudioData(const QString& Name) {
  return Load(Name, LoadMode::WithAudio, true, true, true, true);
}

bool TMP3Object::Load(const QString& Name, LoadMode Mode, bool ReadID3v1, bool ReadID3v2, bool ReadLyrics3,
                      bool ReadStreamInfo) {
  const bool WithAudio = Mode == LoadMode::WithAudio;
  const bool InfoOnly = Mode == LoadMode::StreamInfo;
  if (Mode == LoadMode::Full || Mode == LoadMode::Quick) FileName = Name;
  // A load starts from nothing: no tag field, load error or audio of a file loaded
  // earlier may be shown for this one or written into it.
  std::unique_ptr<TAbstractAudioType> KeptReader = std::move(StreamReader ? StreamReader : SpareReader_);
  Clear();
  FreeAudioData();
  ID3v2Tag->FileName = Name;
  if (const int Kind = FileKindOf(Name); Kind >= 0) FileKind = Kind;
  StreamReader = makeReader(FileKind, std::move(KeptReader));
  TagBits = 0;
  AudioStart = 0;
  StreamEnd = 0;
  AudioSize = 0;
  LoadedFileSize = 0;
  LoadedFile = {};

  // Every reader below asks the file for its size; this one measures it once, together
  // with the time, when it opens the file. An object that reads a folder keeps a reader of
  // its own from load to load; any other borrows its thread's reader for the load, so that
  // lists that make an object per file do not make a reader (and its buffers) per file.
  // A load that starts while another one holds that reader (a message box's events) makes
  // one of its own.
  thread_local platform::ReadFile ThreadReader;
  thread_local bool ThreadReaderBusy = false;
  const bool Borrowing = !Reader_ && !ThreadReaderBusy;
  if (!Reader_ && !Borrowing) Reader_ = std::make_unique<platform::ReadFile>();
  platform::ReadFile& File = Borrowing ? ThreadReader : *Reader_;
  if (Borrowing) ThreadReaderBusy = true;
  // A load leaves no open file behind, however it ends, and gives back what it borrowed.
  // The device stays open for the next load's file.
  const struct Closer {
    platform::ReadFile& File;
    bool Borrowed;
    ~Closer() {
      File.closeFile();
      if (Borrowed) ThreadReaderBusy = false;
    }
  } Closing{File, Borrowing};
  const bool Opened = File.open(Name);
  FileHeld = !Opened && File.held();
  AttributeFile_ = Name;
  AttributeTextKnown_ = false;
  FileDateTime = Opened ? File.modificationStamp() : platform::fileops::modificationStamp(Name);
  if (!Opened) return false;
  const qint64 Size = File.size();
  StreamEnd = Size;
  LoadedFileSize = Size;
  // The trailing tags and the first audio frames are read after the ID3v2 tag (and the
  // quick load skips to the tag's end, past its pictures); asked for now, a file that is
  // not in the cache is fetched from all three places at once.
  File.willNeed(Size - 4096, 4096);
  // Where the ID3v2 tag ends is known only once its header is read; waiting for that before
  // fetching the audio start would cost a second trip to the disk. The first 64 KB hold
  // most tags with a cover and the audio after them, and the disk delivers them in about
  // the time of one block.
  File.mayNeed(0, 65536);

  // ID3v2. The marker and the header are taken from the file's first bytes at once, where
  // the reader's block holds them (as the tail below: no copy, every file passes here).
  const QByteArrayView HeadHeld = File.viewAt(0, ID3v2HeaderSize);
  const QByteArrayView FileHead = HeadHeld.first(std::min<qint64>(HeadHeld.size(), ID3v2HeaderSize));
  ID3v2Tag->HasTag = beginsWith(FileHead, "ID3");
  if (ID3v2Tag->HasTag) {
    const TagHead Head = readTagHead(FileHead);
    if (Head.Found) File.willNeed(qMax<qint64>(0, Head.Total - 4096), 4096 + TMPEGStreamData::kFirstBlock);
    if (WithAudio || (!InfoOnly && ReadID3v2)) {
      // A full load leaves the pictures' bytes in the file until they are asked for; the load
      // with the audio, for a rewrite of the file, takes them.
      if (Mode == LoadMode::Quick)
        ID3v2Tag->QuickLoadFromStream(File, Name);
      else
        ID3v2Tag->LoadFromStream(File, Name, Mode == LoadMode::Full);
    } else {
      // Header only; a size beyond the file is a damaged header, not a tag.
      if (ID3v2Tag->GetTagSizeOfFile(Name) > Size) {
        ID3v2Tag->HasTag = false;
        ID3v2Tag->LoadErrors << QStringLiteral("The ID3v2 tag of %1 claims more bytes than the file holds.").arg(Name);
      }
    }
    if (ID3v2Tag->HasTag && ID3v2Tag->GetTotalTagSize() <= Size) {
      AudioStart = ID3v2Tag->GetTotalTagSize();
      TagBits += BitID3v2;
    } else {
      ID3v2Tag->HasTag = false;
    }
  }

  // The stream's start is read before the end of the file, so that what the stream reader
  // looks at near the end is known when the end is read: one read of the end serves the
  // trailing tags and the reader. (Every reader reads at the offsets it is given, not where
  // the file stands. The readers add the 10-byte header; a footer counts as part of the tag.)
  const bool WithStream = ReadStreamInfo || InfoOnly || WithAudio;
  const qint64 StreamTagSize = AudioStart > 0 ? AudioStart - ID3v2HeaderSize : 0;
  if (WithStream) StreamReader->ReadStreamStart(File, StreamTagSize);

  // The end of the file: the ID3v1 tag, and before it the end of a Lyrics3 tag, are taken
  // from its last bytes at once (with what the stream reader wants of them).
  const qint64 TailSize =
      std::max(ID3v1Size + TLyrics3Object::TrailerSize, WithStream ? StreamReader->EndBytesWanted() : 0);
  const qint64 TailStart = std::max<qint64>(0, Size - TailSize);
  // In the reader's block, valid up to the next read (the Lyrics3 detection's).
  const QByteArrayView TailHeld = File.viewAt(TailStart, Size - TailStart);
  const QByteArrayView Tail = TailHeld.first(std::min(TailHeld.size(), Size - TailStart));
  const bool TailWhole = Tail.size() == Size - TailStart;

  // ID3v1
  qint64 Trailing = 0;
  if (TailWhole && Size >= ID3v1Size && beginsWith(Tail.last(ID3v1Size), "TAG")) {
    Trailing = ID3v1Size;
    TagBits += BitID3v1;
    if (WithAudio || (!InfoOnly && ReadID3v1)) {
      ID3v1Tag->ReadFromBytes(Tail.last(ID3v1Size));
      StreamEnd -= ID3v1Size;
    } else if (InfoOnly) {
      StreamEnd -= ID3v1Size;
    }
  }

  // Lyrics3. Nearly every file lacks the trailer's mark: those need no detection.
  qint64 Lyrics3Size = 0;
  const qint64 TrailerEnd = Size - Trailing - TailStart;  // where the trailer would end in Tail
  const bool MayHaveLyrics3 = !TailWhole || TrailerEnd < TLyrics3Object::TrailerSize ||
                              holds(Tail.first(TrailerEnd).last(TLyrics3Object::TrailerSize), "LYRICS200");
  if (MayHaveLyrics3 && Lyrics3Tag->Detect(File, Trailing) && Lyrics3Tag->TagSize <= Size - Trailing) {
    Lyrics3Size = Lyrics3Tag->TagSize;
    if (!InfoOnly) TagBits += BitLyrics3;
    if (WithAudio || (!InfoOnly && ReadLyrics3)) {
      Lyrics3Tag->ReadFromStream(File);
      StreamEnd -= Lyrics3Tag->TagSize;
    } else if (InfoOnly) {
      StreamEnd -= Lyrics3Tag->TagSize;
    }
  } else {
    Lyrics3Tag->Found = false;
    if (Mode == LoadMode::Quick && !Lyrics3Tag->DetectError().isEmpty())
      infoBox(QStringLiteral("Error decoding Lyrics 3 tag in file:\r\r") + Name + QStringLiteral("\r\r") +
              QStringLiteral("It is recomended that you remove the Lyrics tag"));
  }

  // Stream information
  if (WithStream) StreamReader->ReadStreamEnd(File, StreamTagSize, Trailing > 0, Name);
  AudioSize = qMax<qint64>(0, StreamEnd - AudioStart);

  bool Ok = true;
  if (WithAudio && AudioSize == 0) {
    // Tags and nothing else: there is no audio to keep, and memory is not the reason.
    errorBox(QStringLiteral("MP3Object: The file holds no audio data, only tags:\r") + Name);
    Ok = false;
  } else if (WithAudio) {
    if (!AllocateAudioData(AudioSize)) {
      errorBox(QStringLiteral("MP3Object: Error allocating memory for MPEG data,"));
      Ok = false;
    } else if (!File.seek(AudioStart) || File.read(AudioData.data(), AudioSize) != AudioSize) {
      errorBox(QStringLiteral("Couldnt read the file. 0 bytes read."));
      FreeAudioData();
      Ok = false;
    }
  }
  // What a save of this load must find the file still to be: its state, and where needed the
  // bytes of its tags (the ID3v2 tag or the Ogg headers at the start, the ID3v1 and Lyrics3
  // tags at the end), or of the whole file for a load that holds its audio. A quick load is
  // never saved, and the lists make one for every file: it keeps none.
  if (Mode != LoadMode::Quick) {
    qint64 Head = std::max<qint64>(AudioStart, std::min<qint64>(Size, ID3v2HeaderSize));
    if (const TOggVorbisAudioType* Ogg = OggReader(); Ogg && Ogg->GetHeaderEnd() > Head) Head = Ogg->GetHeaderEnd();
    if (WithAudio) Head = Size;
    const qint64 Tail = std::max(std::min(Size, ID3v1Size), Trailing + Lyrics3Size);
    LoadedFile = platform::FileSnapshot::of(
        File, Head, Tail,
        SnapshotBytes ? platform::FileSnapshot::Digest::Always : platform::FileSnapshot::Digest::WhenUnsettled);
  }
  if (ShowTagErrors && HasLoadErrors()) ShowLoadErrors();
  return Ok;
}

quint8 TMP3Object::DetectTags(const QString& Name, bool* Held) {
  // Through the file reader: on the window's thread it never waits for another program's lease.
  platform::ReadFile File(Name);
  const bool Opened = File.open();
  if (Held) *Held = !Opened && File.held();
  if (!Opened) return 0;
  const qint64 Size = File.size();
  quint8 Mask = 0;
  if (File.read(3) == "ID3") Mask += BitID3v2;
  qint64 End = Size;
  if (Size >= ID3v1Size && File.seek(Size - ID3v1Size) && File.read(3) == "TAG") {
    Mask += BitID3v1;
    End -= ID3v1Size;
  }
  if (End >= 15 && File.seek(End - 15) && File.read(15).contains("LYRICS200")) Mask += BitLyrics3;
  return Mask;
}

void TMP3Object::FreeAudioData() {
  AudioData = QByteArray();
  AudioDataSize = -1;
  AudioLoaded = false;
}

bool TMP3Object::AllocateAudioData(qint64 Size) {
  FreeAudioData();
  try {
    if (Size <= 0) throw std::bad_alloc();
    AudioData.resize(Size);
  } catch (const std::bad_alloc&) {
    FreeAudioData();
    errorBox(QStringLiteral("MP3Object: \r\n") +
             QStringLiteral("Ran out of memory while allocating buffer for MPEG data.\rSorry, but this error is "
                            "FATAL, so you should close Vantor2 and restart your computer."));
    return false;
  }
  AudioDataSize = Size;
  AudioLoaded = true;
  return true;
}

// ---------------------------------------------------------------------------------------
// Tag-only saves

bool TMP3Object::SaveID32(const QString& Name, platform::SaveNotes* Notes) {
  QBuffer Tag;
  Tag.open(QIODevice::WriteOnly);
  QString Error;
  if (!ID3v2Tag->SaveToStream(Tag, WriteID3v24))
    Error = ID3v2Tag->SaveError;
  else if (!platform::safeWriteFile(Name, Tag.data(), &Error, Notes) && Error.isEmpty())
    Error = QStringLiteral("write failed");
  if (Error.isEmpty()) return true;
  errorBox(QStringLiteral("MP3Object: SaveID32 Error: \r") + Error + QStringLiteral("\r") + QStringLiteral(" File:") +
           Name);
  return false;
}

bool TMP3Object::SaveID31(const QString& Name, platform::SaveNotes* Notes) {
  QBuffer Tag;
  Tag.open(QIODevice::WriteOnly);
  QString Error;
  if (!ID3v1Tag->WriteToStream(Tag))
    Error = QStringLiteral("the ID3v1 tag could not be written");
  else if (!platform::safeWriteFile(Name, Tag.data(), &Error, Notes) && Error.isEmpty())
    Error = QStringLiteral("write failed");
  if (Error.isEmpty()) return true;
  errorBox(QStringLiteral("MP3Object: SaveID31 Error: \r") + Error + QStringLiteral("\r") + QStringLiteral(" File:") +
           Name);
  return false;
}

bool TMP3Object::SaveLyrics3(const QString& Name) {
  QBuffer Tag;
  Tag.open(QIODevice::WriteOnly);
  QString Error;
  const bool Empty = Lyrics3Tag->Artist.isEmpty() && Lyrics3Tag->Album.isEmpty() && Lyrics3Tag->Title.isEmpty() &&
                     Lyrics3Tag->Author.isEmpty() && Lyrics3Tag->LyricsLines.isEmpty() &&
                     Lyrics3Tag->InfoLines.isEmpty() && Lyrics3Tag->ImageFiles().isEmpty();
  if (!Lyrics3Tag->WriteToStream(Tag) && !Empty)
    Error = QStringLiteral("the Lyrics3 tag could not be written");
  else if (!platform::safeWriteFile(Name, Tag.data(), &Error) && Error.isEmpty())
    Error = QStringLiteral("write failed");
  if (Error.isEmpty()) {
    LastTagFileSize = Tag.data().size();
    return true;
  }
  errorBox(QStringLiteral("MP3Object: SaveLyrics3 Error: \r") + Error + QStringLiteral("\r") +
           QStringLiteral(" File:") + Name);
  return false;
}

// ---------------------------------------------------------------------------------------
// Whole-file rewrites from memory

void TMP3Object::SetFreeSpaceProbe(FreeSpaceProbe Probe) { freeSpaceProbe = Probe; }

quint8 TMP3Object::CheckFreeDiskSpace(const QString& Name, qint64 Required) {
  const qint64 Available = freeSpaceProbe ? freeSpaceProbe(Name) : platform::fileops::freeSpace(Name);
  if (Available < 0) return FreeSpaceOK;  // the volume does not say; the write itself will tell
  if (Available > Required && Available >= FreeSpaceMargin) return FreeSpaceOK;
  QString Volume = QStorageInfo(QFileInfo(Name).absolutePath()).rootPath();
  if (Volume.isEmpty()) Volume = QFileInfo(Name).absolutePath();
  const QString Text = QStringLiteral(
                           "You have to little discspace free on volume %1.\r\rThe drive has %2 bytes free,\rand %3 "
                           "bytes was required.\r\rVantor2 also needs at least 5 MB of free\rdisc space to work "
                           "with.\r\rThe current work could not be saved.")
                           .arg(Volume)
                           .arg(Available)
                           .arg(Required);
  switch (dialogs().MessageDlg(Text, platform::MsgType::Information,
                               platform::Cancel | platform::Abort | platform::Retry)) {
    case platform::Retry:
      return FreeSpaceRetry;
    case platform::Abort:
      return FreeSpaceAbort;
    default:
      return FreeSpaceCancel;  // Cancel, or the box closed without a button
  }
}

namespace {

// Why a save through a new copy of Name could not begin, said plainly. A folder that cannot be
// written (read-only, or not the user's) is said first, as the user can mend it: the writer's
// own words would tell only that a temporary file could not be made, after a heading about
// reading or opening the file that is not what happened. Other faults keep Heading and Why.
QString copyNotBegunText(const QString& Name, const QString& Heading, const QString& Why) {
  const platform::LinkEnd End = platform::followLinks(Name);
  const QString Folder = QFileInfo(End.path.isEmpty() ? Name : End.path).absolutePath();
  if (::access(QFile::encodeName(Folder).constData(), W_OK) == 0) return Heading + Why;
  // The folder is named, not the file: a command over many songs there meets the one fault
  // for each, which its report tells once with how many times (the command lists the files).
  return QStringLiteral("A tag was not saved: the folder %1 cannot be written (%2), and this change needs a new copy "
                        "of the file made in that folder. The file was left unchanged.")
      .arg(Folder, QString::fromLocal8Bit(std::strerror(errno)));
}

}  // namespace

bool TMP3Object::RefuseChangedFile(const QString& Name) {
  WriteRefusedAsChanged = true;
  errorBox(SaveRefusedAsChangedText(Name));
  return false;
}

bool TMP3Object::RewriteWithTags(const QString& Name, bool WriteID3v1, bool WriteID3v2, bool WriteLyrics3,
                                 const QString& ErrorPrefix) {
  WriteRefusedAsChanged = false;
  // The audio in memory is the file's as the load read it: it goes back only into that
  // file, as it was then.
  platform::FileSnapshot Expected = LoadedFile;
  WriteAccess Access(Name, OverrideReadOnly, false, &Expected);
  if (Access.ChangedSinceSeen()) return RefuseChangedFile(Name);
  if (Access.refused()) return false;

  QString Error;
  QBuffer ID3v2, Lyrics3, ID3v1;
  ID3v2.open(QIODevice::WriteOnly);
  Lyrics3.open(QIODevice::WriteOnly);
  ID3v1.open(QIODevice::WriteOnly);
  if (WriteID3v2 && !ID3v2Tag->SaveToStream(ID3v2, WriteID3v24)) Error = ID3v2Tag->SaveError;
  // A Lyrics3 tag that cannot be written fails the whole rewrite, so the file keeps the one it has.
  if (Error.isEmpty() && WriteLyrics3 && !Lyrics3Tag->WriteToStream(Lyrics3))
    Error = QStringLiteral("the Lyrics3 tag could not be written");
  if (Error.isEmpty() && WriteID3v1 && !ID3v1Tag->WriteToStream(ID3v1))
    Error = QStringLiteral("the ID3v1 tag could not be written");
  if (Error.isEmpty()) {
    const qint64 NewSize = ID3v2.size() + AudioData.size() + Lyrics3.size() + ID3v1.size();
    if (!ensureFreeSpace(Name, NewSize + FreeSpaceMargin)) return false;
    platform::SafeWriter Writer(Name);
    if (AudioData.isEmpty()) {
      Error = QStringLiteral("Couldn't save the file. 0 bytes written.");
    } else if (!Writer.openForRewrite()) {
      errorBox(copyNotBegunText(Name, ErrorPrefix, Writer.errorString() + QStringLiteral("\r File:") + Name));
      return false;
    } else if (!Expected.matches(Writer.originalHandle())) {
      return RefuseChangedFile(Name);
    } else if (Writer.write(ID3v2.data()) && Writer.write(AudioData) && Writer.write(Lyrics3.data()) &&
               Writer.write(ID3v1.data()) && Writer.commit()) {
      LoadedFile = Writer.written(NewSize, 0);
      WarnSaveNotes(Name, Writer.notes());
    } else {
      if (Writer.originalChanged()) WriteRefusedAsChanged = true;
      Error = Writer.errorString();
    }
  }
  if (Error.isEmpty()) return true;
  errorBox(ErrorPrefix + Error + QStringLiteral("\r") + QStringLiteral(" File:") + Name);
  return false;
}

bool TMP3Object::SaveFile(const QString& Name, bool WriteID3v1, bool WriteID3v2, bool WriteLyrics3) {
  if (!AudioLoaded) {
    infoBox(QStringLiteral("Hey.. No MPEG data!"));
    return false;
  }
  return RewriteWithTags(Name, WriteID3v1, WriteID3v2, WriteLyrics3, QStringLiteral("MP3Object: SaveFile Error: \r"));
}

bool TMP3Object::WipeTags(const QString& Name, bool KeepID3v1, bool KeepID3v2, bool KeepLyrics3) {
  const bool Show = ShowTagErrors;
  ShowTagErrors = false;
  const bool Loaded = LoadWithAudioData(Name);
  ShowTagErrors = Show;
  if (!Loaded || !AudioLoaded) return false;
  // Removing one kind of tag never adds another: an ID3v1 tag is kept only when the file
  // has one (the ID3v2 and Lyrics3 writers write nothing for a tag that is not there).
  return RewriteWithTags(Name, KeepID3v1 && HasID3v1Tag(), KeepID3v2, KeepLyrics3,
                         QStringLiteral("MP3Object: SaveFile Error (Wipe): \r"));
}

bool TMP3Object::WipeOggComments(const QString& Name, const QString& /*TempFileName*/) {
  // The comment writer makes its own temporary copy beside the file.
  ID3v2Tag->FileName = Name;
  WriteAccess Access(Name, OverrideReadOnly);
  if (Access.refused()) return false;
  auto Reader = std::make_unique<TOggVorbisAudioType>();
  const bool Ok = Reader->WipeComments(Name);
  StreamReader = std::move(Reader);
  return Ok;
}

// ---------------------------------------------------------------------------------------
// Commits of cached tags

namespace {

// The cached ID3v2 tag of a cache file, checked: "ID3", a sound header without flags and
// exactly CachedTagSize bytes of tag. Empty when the file holds no tag at all.
bool readCachedTag(const QString& CacheFileName, qint64 CachedTagSize, QByteArray& Tag, quint8& Version) {
  QByteArray Bytes;
  if (!readWhole(CacheFileName, MaxID3v2Size, Bytes)) return false;
  if (Bytes.isEmpty()) {
    Tag.clear();
    return CachedTagSize <= 0;
  }
  const TagHead Head = readTagHead(Bytes);
  if (!Head.Found || Head.Flags != 0 || Head.Total != CachedTagSize || Bytes.size() < CachedTagSize) return false;
  Tag = Bytes.left(CachedTagSize);
  Version = Head.Version;
  return true;
}

// An ID3v1 tag without text, track or genre: only NULs or blanks (and the no-track
// marker) after "TAG", and the no-genre byte.
bool isEmptyID3v1(const QByteArray& Tag) {
  for (qsizetype i = 3; i < Tag.size() - 1; ++i) {
    const char C = Tag.at(i);
    const bool NoTrackMarker = i == Tag.size() - 3 && quint8(C) == TID31Object::NoTrack;
    if (C != '\0' && C != ' ' && !NoTrackMarker) return false;
  }
  return quint8(Tag.at(Tag.size() - 1)) == TGenreObject::NoGenre;
}

QString changedTagText(const QString& Name) {
  return QStringLiteral("The ID3v2 tag of %1 is not the one the new tag was made for. The file was left unchanged.")
      .arg(Name);
}

// Why the media file's present tag, read from the file open as File, is not the one the
// caller measured (-1 for none); empty when it is. A tag whose header cannot be read is said
// to be so: the caller may not have known it was there.
QString mediaTagProblem(QIODevice& File, const QString& Name, qint64 TagSize) {
  const qint64 FileSize = File.size();
  const TagHead Head = readFileTagHead(File);
  const qint64 Present = Head.Found ? Head.Total : (File.seek(0) && File.read(3) == "ID3" ? -2 : -1);
  if (Present == -2 || Present > FileSize || (Head.Found && (Head.Version < 2 || Head.Version > 4)))
    return QStringLiteral("The ID3v2 tag of %1 could not be read. The file was left unchanged.").arg(Name);
  return Present == (TagSize < 0 ? -1 : TagSize) ? QString() : changedTagText(Name);
}

// How many of the file's last bytes a snapshot of a file after a commit looks at: those the
// snapshot the commit was checked against looked at, and at least an ID3v1 tag's.
qint64 tailAfterCommit(const platform::FileSnapshot* Expected) {
  return std::max<qint64>(ID3v1Size, Expected ? Expected->tailSize : 0);
}

}  // namespace

// Writes a new file: the cached tag's frames under a fresh header with Padding zero bytes
// (or no tag at all for an empty cached tag), then everything after the old tag, read from
// the file the new one replaces.
bool TMP3Object::CommitRewrittenTag(const QString& Name, const QString& CacheFileName, qint64 OldTagSize,
                                    qint64 CachedTagSize, qint64 Padding, const platform::FileSnapshot* Expected) {
  QByteArray Cached;
  quint8 Version = WriteID3v24 ? 4 : 3;
  if (!readCachedTag(CacheFileName, CachedTagSize, Cached, Version)) {
    errorBox(QStringLiteral("Error reading tag. 0 bytes read."));
    return false;
  }
  Padding = qMax<qint64>(0, Padding);
  QByteArray NewTag;
  if (!Cached.isEmpty()) {
    NewTag = freshTagHeader(Version, Cached.size() - ID3v2HeaderSize + Padding) + Cached.mid(ID3v2HeaderSize) +
             QByteArray(Padding, 0);
    if (NewTag.size() > MaxID3v2Size) {
      errorBox(QStringLiteral("Error writing cached tag. 0 bytes written."));
      return false;
    }
  }
  WriteAccess Access(Name, OverrideReadOnly);
  if (Access.refused()) return false;
  const auto Plan = [&](QIODevice& Media) {
    TFileChange Change;
    Change.Replaced = qMax<qint64>(0, OldTagSize);
    Change.Bytes = NewTag;
    Change.Head = std::max<qint64>(NewTag.size(), ID3v2HeaderSize);
    Change.Problem = mediaTagProblem(Media, Name, OldTagSize);
    return Change;
  };
  return CommitChangedCopy(Name, Plan, Expected, QStringLiteral("Error reading MPEG (RePad). 0 bytes read.\r"));
}

bool TMP3Object::CommitChangedCopy(const QString& Name, const TPlanChange& Plan, const platform::FileSnapshot* Expected,
                                   const QString& OpenError, const QString& CommitError) {
  platform::SafeWriter Writer(Name);
  if (!Writer.openForRewrite()) {
    errorBox(copyNotBegunText(Name, OpenError, Writer.errorString()));
    return false;
  }
  if (Expected && !Expected->matches(Writer.originalHandle())) return RefuseChangedFile(Name);
  QIODevice& Media = *Writer.original();
  const TFileChange Change = Plan(Media);
  if (!Change.Problem.isEmpty()) {
    errorBox(Change.Problem);
    return false;
  }
  const qint64 Tail = Change.Tail >= 0 ? Change.Tail : tailAfterCommit(Expected);
  if (Change.Bytes.isEmpty() && Change.Replaced == 0) {
    LoadedFile = platform::FileSnapshot::of(Writer.originalHandle(), Change.Head, Tail);
    return true;
  }
  const qint64 Size = Media.size();
  const qint64 RestStart = Change.At + Change.Replaced;
  if (Change.At < 0 || RestStart > Size ||
      !ensureFreeSpace(Name, Size - Change.Replaced + Change.Bytes.size() + FreeSpaceMargin))
    return false;
  if (Media.seek(0) && Writer.copyFrom(Media, Change.At) && Writer.write(Change.Bytes) && Media.seek(RestStart) &&
      Writer.copyFrom(Media, Size - RestStart) && Writer.commit()) {
    LoadedFile = Writer.written(Change.Head, Tail);
    WarnSaveNotes(Name, Writer.notes());
    return true;
  }
  if (Writer.originalChanged()) WriteRefusedAsChanged = true;
  errorBox(CommitError + Writer.errorString() + QStringLiteral("\r") + QStringLiteral(" File:") + Name);
  return false;
}

bool TMP3Object::ChangeInPlace(const QString& Name, const TPlanChange& Plan, const platform::FileSnapshot* Expected,
                               const QString& OpenError, const QString& WriteError) {
  TMediaFileInPlace Media;
  if (!Media.Open(Name)) {
    errorBox(OpenError + QStringLiteral("\r") + Media.ErrorString());
    return false;
  }
  // Another program has the file open, and may write it between this save's check and its
  // write: the new copy's late checks see such a write, or tell of it. But the copy takes
  // this name only, and the file's other names (hard links) would keep the old tag: a file
  // of other names that the other programs only read (a player playing it) is written where
  // it stands, so that all its names keep one tag.
  if (Media.Shared() && !(Media.OtherNames() > 0 && Media.OthersOnlyRead())) {
    Media.Close();
    return CommitChangedCopy(Name, Plan, Expected, OpenError + QStringLiteral("\r"));
  }
  if (Expected && !Expected->matches(Media.Handle())) {
    Media.Close();
    return RefuseChangedFile(Name);
  }
  const TFileChange Change = Plan(Media.Device());
  if (!Change.Problem.isEmpty()) {
    Media.Close();
    errorBox(Change.Problem);
    return false;
  }
  const bool KeepsTheRest = Change.Replaced == Change.Bytes.size() || Change.At + Change.Replaced == Media.Size();
  if (!KeepsTheRest) {
    Media.Close();
    return CommitChangedCopy(Name, Plan, Expected, OpenError + QStringLiteral("\r"));
  }
  if (!Change.Bytes.isEmpty() && !Media.WriteAt(Change.At, Change.Bytes)) {
    const QString Why = Media.ErrorString();
    Media.Close();
    errorBox(WriteError + QStringLiteral("\r") + Why);
    return false;
  }
  LoadedFile = Media.Snapshot(Change.Head, Change.Tail >= 0 ? Change.Tail : tailAfterCommit(Expected));
  return true;
}

bool TMP3Object::WriteSmallerCachedTag(const QString& Name, const QString& CacheFileName, qint64 OldTagSize,
                                       qint64 CachedTagSize, qint64 Padding, const platform::FileSnapshot* Expected) {
  WriteRefusedAsChanged = false;
  // A tag without frames: the file keeps no ID3v2 tag at all.
  if (CachedTagSize <= ID3v2HeaderSize) {
    if (OldTagSize <= 0) return WriteTagInPlace(Name, OldTagSize, QByteArray(), Expected);
    return CommitRewrittenTag(Name, CacheFileName, OldTagSize, -1, 0, Expected);
  }
  if (OldTagSize - CachedTagSize > Padding || OldTagSize < CachedTagSize)
    return CommitRewrittenTag(Name, CacheFileName, OldTagSize, CachedTagSize, Padding, Expected);

  // In place: the frames under a fresh header that keeps the old size, zero-filled.
  QByteArray Cached;
  quint8 Version = WriteID3v24 ? 4 : 3;
  if (!readCachedTag(CacheFileName, CachedTagSize, Cached, Version)) {
    errorBox(QStringLiteral("Error reading tag. 0 bytes read."));
    return false;
  }
  QByteArray Block = freshTagHeader(Version, OldTagSize - ID3v2HeaderSize) + Cached.mid(ID3v2HeaderSize);
  Block.append(QByteArray(OldTagSize - Block.size(), 0));
  return WriteTagInPlace(Name, OldTagSize, Block, Expected);
}

bool TMP3Object::WriteSameSizeCachedTag(const QString& Name, const QString& CacheFileName, qint64 Size,
                                        const platform::FileSnapshot* Expected) {
  WriteRefusedAsChanged = false;
  if (Size <= ID3v2HeaderSize) {
    errorBox(changedTagText(Name));
    return false;
  }
  QByteArray Cached;
  quint8 Version = 0;
  if (!readCachedTag(CacheFileName, Size, Cached, Version)) {
    errorBox(QStringLiteral("Error reading tag. 0 bytes read."));
    return false;
  }
  return WriteTagInPlace(Name, Size, Cached, Expected);
}

bool TMP3Object::WriteTagInPlace(const QString& Name, qint64 OldTagSize, const QByteArray& Block,
                                 const platform::FileSnapshot* Expected) {
  WriteAccess Access(Name, OverrideReadOnly);
  if (Access.refused()) return false;
  const auto Plan = [&](QIODevice& Media) {
    TFileChange Change;
    Change.Replaced = Block.size();
    Change.Bytes = Block;
    Change.Head = std::max<qint64>(OldTagSize, ID3v2HeaderSize);
    Change.Problem = mediaTagProblem(Media, Name, OldTagSize);
    return Change;
  };
  return ChangeInPlace(Name, Plan, Expected, QStringLiteral("%1 could not be opened. The file was left unchanged.").arg(Name),
                       QStringLiteral("Error writing cached tag. 0 bytes written."));
}

bool TMP3Object::WriteLargerCachedTag(const QString& Name, const QString& CacheFileName, qint64 OldTagSize,
                                      qint64 CachedTagSize, qint64 Padding, const platform::FileSnapshot* Expected) {
  WriteRefusedAsChanged = false;
  return CommitRewrittenTag(Name, CacheFileName, OldTagSize, CachedTagSize, Padding, Expected);
}

bool TMP3Object::WriteCachedID3v1Tag(const QString& Name, const QString& CacheFileName,
                                     const platform::FileSnapshot* Expected) {
  WriteRefusedAsChanged = false;
  QByteArray Cached;
  if (!readWhole(CacheFileName, 1 << 20, Cached) || Cached.size() < ID3v1Size || !Cached.startsWith("TAG")) {
    errorBox(QStringLiteral("Error reading ID3v1.x tag. 0 bytes read."));
    return false;
  }
  Cached.truncate(ID3v1Size);
  WriteAccess Access(Name, OverrideReadOnly);
  if (Access.refused()) return false;
  const auto Plan = [&](QIODevice& Media) {
    const qint64 Size = Media.size();
    const bool HadTag = TID31Object::HasTag(Media);
    TFileChange Change;
    Change.At = HadTag ? Size - ID3v1Size : Size;
    Change.Replaced = HadTag ? ID3v1Size : 0;
    Change.Bytes = Cached;
    Change.Head = Expected ? Expected->headSize : ID3v2HeaderSize;
    // A tag that holds nothing is not added to a file without one.
    if (!HadTag && isEmptyID3v1(Cached)) Change.Bytes.clear();
    return Change;
  };
  const QString Error = QStringLiteral("Error writing cached ID3v1 tag. 0 bytes written.");
  return ChangeInPlace(Name, Plan, Expected, Error, Error);
}

bool TMP3Object::WriteCachedLyrics3Tag(const QString& Name, const QString& CacheFileName,
                                       const platform::FileSnapshot* Expected) {
  WriteRefusedAsChanged = false;
  if (!QFileInfo::exists(CacheFileName)) return true;
  QByteArray Cached;
  if (!readWhole(CacheFileName, 1000000, Cached) ||
      (!Cached.isEmpty() && !(Cached.startsWith("LYRICSBEGIN") && Cached.endsWith("LYRICS200")))) {
    errorBox(QStringLiteral("Error reading L3 tag. 0 bytes read."));
    return false;
  }
  WriteAccess Access(Name, OverrideReadOnly);
  if (Access.refused()) return false;
  LastTagFileSize = Cached.size();
  // The Lyrics3 tag stands before an ID3v1 tag at the file's end: the one there gives way.
  const auto Plan = [&](QIODevice& Media) {
    const qint64 Size = Media.size();
    const qint64 ID3v1 = TID31Object::HasTag(Media) ? ID3v1Size : 0;
    TLyrics3Object Present;
    const qint64 Lyrics = Present.Detect(Media, ID3v1) && Present.TagSize <= Size - ID3v1 ? Present.TagSize : 0;
    TFileChange Change;
    Change.At = Size - ID3v1 - Lyrics;
    Change.Replaced = Lyrics;
    Change.Bytes = Cached;
    Change.Head = Expected ? Expected->headSize : ID3v2HeaderSize;
    Change.Tail = Cached.size() + ID3v1;
    return Change;
  };
  return CommitChangedCopy(Name, Plan, Expected, QStringLiteral("(L3) Error reading MPEG Data. "),
                           QStringLiteral("Error writing cached L3 tag. 0 bytes written.\r"));
}
