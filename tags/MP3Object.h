#pragma once
// The audio file object: the one object through which the rest of the program reads and
// writes an MPEG, Musepack or Ogg Vorbis file. It owns the file's ID3v2, ID3v1 and
// Lyrics3 tags and the stream-information reader (and reads the shared language list),
// loads them from the file, offers every tag field through accessors, writes single tags into tag-only cache
// files, and commits cached tags into the media file.
//
// Writes into the media file are of two kinds. A tag region that keeps its size (an
// ID3v2 tag that fits into the old one, an ID3v1 tag) is written in place; everything
// else rewrites the whole file through platform::SafeWriter, so a failure at any point
// leaves the original byte for byte as it was. Every write reports failure to its caller.
//
// Offsets and sizes are 64-bit here; every size read from a file is checked against the
// file's real size before it is used for a seek, an allocation or a write.

#include <QByteArray>
#include <QDate>
#include <QIODevice>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>

#include "platform/file_snapshot.h"
#include "tags/AbstractAudioType.h"
#include "tags/id31_class.h"
#include "tags/id32_class.h"
#include "tags/language_object.h"
#include "tags/lyrics3_class.h"

class TOggVorbisAudioType;
class TTextFrame;
namespace platform {
class ReadFile;
struct SaveNotes;
}
class TDateFrame;
class TTextTrackFrame;

// Free-space answers of TMP3Object::CheckFreeDiskSpace.
enum : quint8 { FreeSpaceOK = 0, FreeSpaceCancel = 1, FreeSpaceRetry = 2, FreeSpaceAbort = 4 };

class TMP3Object {
 public:
  static constexpr int KindMPEG = 0;
  static constexpr int KindMusepack = 1;
  static constexpr int KindOggVorbis = 2;
  static constexpr quint8 BitID3v1 = 1;
  static constexpr quint8 BitID3v2 = 2;
  static constexpr quint8 BitLyrics3 = 4;
  static constexpr quint8 OggWithComments = 9;
  // The room a rewrite leaves on the volume beyond the new file.
  static constexpr qint64 FreeSpaceMargin = 0x500000;
  // Descriptions of the program's own user-text frames.
  static inline const QString RatingDescription = QStringLiteral("#Vantor2 Rating");
  static inline const QString MixTagDescription = QStringLiteral("#Vantor2 MixTag");

  // WriteID3v24 chooses the ID3v2 version every save writes (the caller takes it from the
  // settings); ShowTagErrors shows the ID3v2 load errors after each load; OverrideReadOnly
  // lets writes make a read-only media file writable for the write and restore it after.
  explicit TMP3Object(bool WriteID3v24 = false, bool ShowTagErrors = false, bool OverrideReadOnly = false);
  ~TMP3Object();
  TMP3Object(const TMP3Object&) = delete;
  TMP3Object& operator=(const TMP3Object&) = delete;

  // ---- State
  QString FileName;
  std::unique_ptr<TAbstractAudioType> StreamReader;
  int FileKind = KindMPEG;
  quint8 TagBits = 0;
  const TLANObject* Languages = &TLANObject::Shared();  // the one list all objects read
  std::unique_ptr<TID32Object> ID3v2Tag;
  std::unique_ptr<TID31Object> ID3v1Tag;
  std::unique_ptr<TLyrics3Object> Lyrics3Tag;
  qint64 FileDateTime = 0;  // last modification, ms since the epoch, at load time
  qint64 LoadedFileSize = 0;  // bytes of the file the last load opened (0 when it could not)
  // The file as the last load found it (or as this object's last write left it): every
  // write of what was loaded (a tag made from it, its audio, its comments) checks the file
  // it writes against it, and refuses to write a file another program changed meanwhile.
  // The bytes of the file's tags are in it when its times cannot vouch for them, and always
  // with SnapshotBytes (an editor's load, whose file may be renamed before it is saved).
  // A quick load, which is never saved, leaves it empty.
  platform::FileSnapshot LoadedFile;
  bool SnapshotBytes = false;
  // The last write was refused because the file had changed since it was read (the user
  // was told so).
  bool WriteRefusedAsChanged = false;
  bool OverrideReadOnly = false;
  qint64 AudioSize = 0;
  qint64 AudioStart = 0;
  qint64 StreamEnd = 0;
  qint64 LastTagFileSize = 0;
  bool WriteID3v24 = false;
  bool ShowTagErrors = false;
  QByteArray AudioData;
  qint64 AudioDataSize = -1;
  bool AudioLoaded = false;

  // ---- Life
  void Clear();
  void CopyID3v1To(TMP3Object& Dest) const;
  // With the stream information goes the size of the file it was read from.
  void CopyStreamInfoTo(TMP3Object& Other) const;
  bool HasLoadErrors() const { return !ID3v2Tag->LoadErrors.isEmpty(); }
  // The attribute letters of the file loaded last: "H" for a hidden file, then "R" when this
  // user may not write it. Found out when first asked (the loads themselves need neither),
  // empty before any load.
  QString AttributeText() const;
  void ShowLoadErrors() const;
  // The kind an extension gives; -1 for an extension the object does not know.
  static int FileKindOf(const QString& FileName);

  // ---- Loads. A file that cannot be opened leaves the object with no tags found and
  // returns false; malformed tags are reported through LoadErrors and treated as absent.
  // On the window's thread a file that another program holds (a lease it has not given back
  // yet) is not waited for: the load fails at once, and FileHeld says why.
  bool FileHeld = false;
  bool LoadFromFile(const QString& FileName, bool ReadID3v1 = true, bool ReadID3v2 = true, bool ReadLyrics3 = true,
                    bool ReadStreamInfo = true);
  bool QuickLoadFromFile(const QString& FileName, bool ReadID3v1 = true, bool ReadID3v2 = true,
                         bool ReadLyrics3 = true, bool ReadStreamInfo = true);
  bool LoadStreamInfo(const QString& FileName);
  bool LoadWithAudioData(const QString& FileName);
  // For a run of loads over the files of a list: while on, files in the folder of the file
  // loaded before are opened through that folder, not by walking their whole path again.
  // Turn it off when the run ends: the folder is let go then.
  void SetFolderRun(bool On);
  // The kinds of tag the file holds (BitID3v1, BitID3v2, BitLyrics3), as its ends tell; 0 when
  // it cannot be opened, Held then set to whether another program holds it (on the window's
  // thread, which does not wait for that program).
  static quint8 DetectTags(const QString& FileName, bool* Held = nullptr);

  // ---- Tag-only saves into a new file (cache and stored-tag files). Notes, when given, gets
  // what the new file could not keep of an earlier file of that name it replaced (a stored tag
  // the user exports over one), for the caller to tell.
  bool SaveID32(const QString& FileName, platform::SaveNotes* Notes = nullptr);
  bool SaveID31(const QString& FileName, platform::SaveNotes* Notes = nullptr);
  bool SaveLyrics3(const QString& FileName);

  // ---- Whole-file writes of the media file.
  // 0 when the file system holding FileName has more than Required bytes available (and
  // at least the margin), else the user's answer: FreeSpaceCancel, FreeSpaceRetry or
  // FreeSpaceAbort. A question closed without a button is Cancel.
  static quint8 CheckFreeDiskSpace(const QString& FileName, qint64 Required);
  // Replaces the way free space is measured (tests); nullptr restores the real one.
  using FreeSpaceProbe = qint64 (*)(const QString& Path);
  static void SetFreeSpaceProbe(FreeSpaceProbe Probe);

  // Writes the tags before and after the audio that LoadWithAudioData read, into the file it
  // read them from, as it was then (LoadedFile); a file changed since is refused.
  bool SaveFile(const QString& FileName, bool WriteID3v1, bool WriteID3v2, bool WriteLyrics3);
  bool WipeTags(const QString& FileName, bool KeepID3v1, bool KeepID3v2, bool KeepLyrics3);
  bool WipeOggComments(const QString& FileName, const QString& TempFileName);

  // ---- Commits of cached tags. Sizes are total tag sizes as GetTagSizeOfFile gives
  // them (-1: no ID3v2 tag). Each checks the sizes against the files, reports failure
  // with a message and false, and leaves the media file unchanged on failure. With Expected
  // (the file as the load the cached tag was made from found it), a file that is no longer
  // so is refused (WriteRefusedAsChanged). The file is opened once, its links followed once:
  // what is read of it and what is written are of the same file. A commit that went
  // through leaves the file as written in LoadedFile.
  bool WriteSmallerCachedTag(const QString& FileName, const QString& CacheFileName, qint64 OldTagSize,
                             qint64 CachedTagSize, qint64 Padding, const platform::FileSnapshot* Expected = nullptr);
  bool WriteSameSizeCachedTag(const QString& FileName, const QString& CacheFileName, qint64 Size,
                              const platform::FileSnapshot* Expected = nullptr);
  bool WriteLargerCachedTag(const QString& FileName, const QString& CacheFileName, qint64 OldTagSize,
                            qint64 CachedTagSize, qint64 Padding, const platform::FileSnapshot* Expected = nullptr);
  bool WriteCachedID3v1Tag(const QString& FileName, const QString& CacheFileName,
                           const platform::FileSnapshot* Expected = nullptr);
  bool WriteCachedLyrics3Tag(const QString& FileName, const QString& CacheFileName,
                             const platform::FileSnapshot* Expected = nullptr);

  // ---- Plain text and URL frames: get (trimmed, empty when absent), set (empty makes
  // the frame absent), has, remove.
  QString GetArtist() const { return GetFrameText(FrameSlot<"TPE1">()); }
  void SetArtist(const QString& Value) { SetFrameText(QStringLiteral("TPE1"), Value); }
  bool HasArtist() const { return HasFrame(FrameSlot<"TPE1">()); }
  void RemoveArtist() { RemoveFrame(QStringLiteral("TPE1")); }
  QString GetFeaturedArtist() const { return GetFrameText(FrameSlot<"TFEA">()); }
  void SetFeaturedArtist(const QString& Value) { SetFrameText(QStringLiteral("TFEA"), Value); }
  bool HasFeaturedArtist() const { return HasFrame(FrameSlot<"TFEA">()); }
  void RemoveFeaturedArtist() { RemoveFrame(QStringLiteral("TFEA")); }
  QString GetBand() const { return GetFrameText(FrameSlot<"TPE2">()); }
  void SetBand(const QString& Value) { SetFrameText(QStringLiteral("TPE2"), Value); }
  bool HasBand() const { return HasFrame(FrameSlot<"TPE2">()); }
  void RemoveBand() { RemoveFrame(QStringLiteral("TPE2")); }
  QString GetConductor() const { return GetFrameText(FrameSlot<"TPE3">()); }
  void SetConductor(const QString& Value) { SetFrameText(QStringLiteral("TPE3"), Value); }
  bool HasConductor() const { return HasFrame(FrameSlot<"TPE3">()); }
  void RemoveConductor() { RemoveFrame(QStringLiteral("TPE3")); }
  QString GetRemix() const { return GetFrameText(FrameSlot<"TPE4">()); }
  void SetRemix(const QString& Value) { SetFrameText(QStringLiteral("TPE4"), Value); }
  bool HasRemix() const { return HasFrame(FrameSlot<"TPE4">()); }
  void RemoveRemix() { RemoveFrame(QStringLiteral("TPE4")); }
  QString GetArtistSortOrder() const { return GetFrameText(FrameSlot<"TSOP">()); }
  void SetArtistSortOrder(const QString& Value) { SetFrameText(QStringLiteral("TSOP"), Value); }
  bool HasArtistSortOrder() const { return HasFrame(FrameSlot<"TSOP">()); }
  void RemoveArtistSortOrder() { RemoveFrame(QStringLiteral("TSOP")); }
  QString GetContentGroup() const { return GetFrameText(FrameSlot<"TIT1">()); }
  void SetContentGroup(const QString& Value) { SetFrameText(QStringLiteral("TIT1"), Value); }
  bool HasContentGroup() const { return HasFrame(FrameSlot<"TIT1">()); }
  void RemoveContentGroup() { RemoveFrame(QStringLiteral("TIT1")); }
  QString GetTitle() const { return GetFrameText(FrameSlot<"TIT2">()); }
  void SetTitle(const QString& Value) { SetFrameText(QStringLiteral("TIT2"), Value); }
  bool HasTitle() const { return HasFrame(FrameSlot<"TIT2">()); }
  void RemoveTitle() { RemoveFrame(QStringLiteral("TIT2")); }
  QString GetSubtitle() const { return GetFrameText(FrameSlot<"TIT3">()); }
  void SetSubtitle(const QString& Value) { SetFrameText(QStringLiteral("TIT3"), Value); }
  bool HasSubtitle() const { return HasFrame(FrameSlot<"TIT3">()); }
  void RemoveSubtitle() { RemoveFrame(QStringLiteral("TIT3")); }
  QString GetTitleSortOrder() const { return GetFrameText(FrameSlot<"TSOT">()); }
  void SetTitleSortOrder(const QString& Value) { SetFrameText(QStringLiteral("TSOT"), Value); }
  bool HasTitleSortOrder() const { return HasFrame(FrameSlot<"TSOT">()); }
  void RemoveTitleSortOrder() { RemoveFrame(QStringLiteral("TSOT")); }
  QString GetLyricist() const { return GetFrameText(FrameSlot<"TEXT">()); }
  void SetLyricist(const QString& Value) { SetFrameText(QStringLiteral("TEXT"), Value); }
  bool HasLyricist() const { return HasFrame(FrameSlot<"TEXT">()); }
  void RemoveLyricist() { RemoveFrame(QStringLiteral("TEXT")); }
  QString GetComposer() const { return GetFrameText(FrameSlot<"TCOM">()); }
  void SetComposer(const QString& Value) { SetFrameText(QStringLiteral("TCOM"), Value); }
  bool HasComposer() const { return HasFrame(FrameSlot<"TCOM">()); }
  void RemoveComposer() { RemoveFrame(QStringLiteral("TCOM")); }
  QString GetCopyright() const { return GetFrameText(FrameSlot<"TCOP">()); }
  void SetCopyright(const QString& Value) { SetFrameText(QStringLiteral("TCOP"), Value); }
  bool HasCopyright() const { return HasFrame(FrameSlot<"TCOP">()); }
  void RemoveCopyright() { RemoveFrame(QStringLiteral("TCOP")); }
  QString GetPublisher() const { return GetFrameText(FrameSlot<"TPUB">()); }
  void SetPublisher(const QString& Value) { SetFrameText(QStringLiteral("TPUB"), Value); }
  bool HasPublisher() const { return HasFrame(FrameSlot<"TPUB">()); }
  void RemovePublisher() { RemoveFrame(QStringLiteral("TPUB")); }
  QString GetAlbum() const { return GetFrameText(FrameSlot<"TALB">()); }
  void SetAlbum(const QString& Value) { SetFrameText(QStringLiteral("TALB"), Value); }
  bool HasAlbum() const { return HasFrame(FrameSlot<"TALB">()); }
  void RemoveAlbum() { RemoveFrame(QStringLiteral("TALB")); }
  QString GetAlbumSortOrder() const { return GetFrameText(FrameSlot<"TSOA">()); }
  void SetAlbumSortOrder(const QString& Value) { SetFrameText(QStringLiteral("TSOA"), Value); }
  bool HasAlbumSortOrder() const { return HasFrame(FrameSlot<"TSOA">()); }
  void RemoveAlbumSortOrder() { RemoveFrame(QStringLiteral("TSOA")); }
  QString GetSetSubtitle() const { return GetFrameText(FrameSlot<"TSST">()); }
  void SetSetSubtitle(const QString& Value) { SetFrameText(QStringLiteral("TSST"), Value); }
  bool HasSetSubtitle() const { return HasFrame(FrameSlot<"TSST">()); }
  void RemoveSetSubtitle() { RemoveFrame(QStringLiteral("TSST")); }
  QString GetOriginalAlbum() const { return GetFrameText(FrameSlot<"TOAL">()); }
  void SetOriginalAlbum(const QString& Value) { SetFrameText(QStringLiteral("TOAL"), Value); }
  bool HasOriginalAlbum() const { return HasFrame(FrameSlot<"TOAL">()); }
  void RemoveOriginalAlbum() { RemoveFrame(QStringLiteral("TOAL")); }
  QString GetOriginalArtist() const { return GetFrameText(FrameSlot<"TOPE">()); }
  void SetOriginalArtist(const QString& Value) { SetFrameText(QStringLiteral("TOPE"), Value); }
  bool HasOriginalArtist() const { return HasFrame(FrameSlot<"TOPE">()); }
  void RemoveOriginalArtist() { RemoveFrame(QStringLiteral("TOPE")); }
  QString GetOriginalLyricist() const { return GetFrameText(FrameSlot<"TOLY">()); }
  void SetOriginalLyricist(const QString& Value) { SetFrameText(QStringLiteral("TOLY"), Value); }
  bool HasOriginalLyricist() const { return HasFrame(FrameSlot<"TOLY">()); }
  void RemoveOriginalLyricist() { RemoveFrame(QStringLiteral("TOLY")); }
  QString GetInitialKey() const { return GetFrameText(FrameSlot<"TKEY">()); }
  void SetInitialKey(const QString& Value) { SetFrameText(QStringLiteral("TKEY"), Value); }
  bool HasInitialKey() const { return HasFrame(FrameSlot<"TKEY">()); }
  void RemoveInitialKey() { RemoveFrame(QStringLiteral("TKEY")); }
  QString GetLanguage() const { return GetFrameText(FrameSlot<"TLAN">()); }
  void SetLanguage(const QString& Value) { SetFrameText(QStringLiteral("TLAN"), Value); }
  bool HasLanguage() const { return HasFrame(FrameSlot<"TLAN">()); }
  void RemoveLanguage() { RemoveFrame(QStringLiteral("TLAN")); }
  QString GetMood() const { return GetFrameText(FrameSlot<"TMOO">()); }
  void SetMood(const QString& Value) { SetFrameText(QStringLiteral("TMOO"), Value); }
  bool HasMood() const { return HasFrame(FrameSlot<"TMOO">()); }
  void RemoveMood() { RemoveFrame(QStringLiteral("TMOO")); }
  QString GetProducedNote() const { return GetFrameText(FrameSlot<"TPRO">()); }
  void SetProducedNote(const QString& Value) { SetFrameText(QStringLiteral("TPRO"), Value); }
  bool HasProducedNote() const { return HasFrame(FrameSlot<"TPRO">()); }
  void RemoveProducedNote() { RemoveFrame(QStringLiteral("TPRO")); }
  QString GetStudio() const { return GetFrameText(FrameSlot<"TSTU">()); }
  void SetStudio(const QString& Value) { SetFrameText(QStringLiteral("TSTU"), Value); }
  bool HasStudio() const { return HasFrame(FrameSlot<"TSTU">()); }
  void RemoveStudio() { RemoveFrame(QStringLiteral("TSTU")); }
  QString GetMusicianCreditsList() const { return GetFrameText(FrameSlot<"TMCL">()); }
  void SetMusicianCreditsList(const QString& Value) { SetFrameText(QStringLiteral("TMCL"), Value); }
  bool HasMusicianCreditsList() const { return HasFrame(FrameSlot<"TMCL">()); }
  void RemoveMusicianCreditsList() { RemoveFrame(QStringLiteral("TMCL")); }
  QString GetProductionCreditsList() const { return GetFrameText(FrameSlot<"TIPL">()); }
  void SetProductionCreditsList(const QString& Value) { SetFrameText(QStringLiteral("TIPL"), Value); }
  bool HasProductionCreditsList() const { return HasFrame(FrameSlot<"TIPL">()); }
  void RemoveProductionCreditsList() { RemoveFrame(QStringLiteral("TIPL")); }
  QString GetEncodedBy() const { return GetFrameText(FrameSlot<"TENC">()); }
  void SetEncodedBy(const QString& Value) { SetFrameText(QStringLiteral("TENC"), Value); }
  bool HasEncodedBy() const { return HasFrame(FrameSlot<"TENC">()); }
  void RemoveEncodedBy() { RemoveFrame(QStringLiteral("TENC")); }
  QString GetFileOwner() const { return GetFrameText(FrameSlot<"TOWN">()); }
  void SetFileOwner(const QString& Value) { SetFrameText(QStringLiteral("TOWN"), Value); }
  bool HasFileOwner() const { return HasFrame(FrameSlot<"TOWN">()); }
  void RemoveFileOwner() { RemoveFrame(QStringLiteral("TOWN")); }
  QString GetOriginalFileName() const { return GetFrameText(FrameSlot<"TOFN">()); }
  void SetOriginalFileName(const QString& Value) { SetFrameText(QStringLiteral("TOFN"), Value); }
  bool HasOriginalFileName() const { return HasFrame(FrameSlot<"TOFN">()); }
  void RemoveOriginalFileName() { RemoveFrame(QStringLiteral("TOFN")); }
  QString GetSoftwareSettings() const { return GetFrameText(FrameSlot<"TSSE">()); }
  void SetSoftwareSettings(const QString& Value) { SetFrameText(QStringLiteral("TSSE"), Value); }
  bool HasSoftwareSettings() const { return HasFrame(FrameSlot<"TSSE">()); }
  void RemoveSoftwareSettings() { RemoveFrame(QStringLiteral("TSSE")); }
  QString GetArtistWebPage() const { return GetFrameText(FrameSlot<"WOAR">()); }
  void SetArtistWebPage(const QString& Value) { SetFrameText(QStringLiteral("WOAR"), Value); }
  bool HasArtistWebPage() const { return HasFrame(FrameSlot<"WOAR">()); }
  void RemoveArtistWebPage() { RemoveFrame(QStringLiteral("WOAR")); }
  QString GetPublisherWebPage() const { return GetFrameText(FrameSlot<"WPUB">()); }
  void SetPublisherWebPage(const QString& Value) { SetFrameText(QStringLiteral("WPUB"), Value); }
  bool HasPublisherWebPage() const { return HasFrame(FrameSlot<"WPUB">()); }
  void RemovePublisherWebPage() { RemoveFrame(QStringLiteral("WPUB")); }
  QString GetRadioStation() const { return GetFrameText(FrameSlot<"TRSN">()); }
  bool HasRadioStation() const { return HasFrame(FrameSlot<"TRSN">()); }
  void RemoveRadioStation() { RemoveFrame(QStringLiteral("TRSN")); }
  QString GetAudioSourceURL() const { return GetFrameText(FrameSlot<"WOAS">()); }
  bool HasAudioSourceURL() const { return HasFrame(FrameSlot<"WOAS">()); }
  void RemoveAudioSourceURL() { RemoveFrame(QStringLiteral("WOAS")); }
  QString GetOfficialAudioFileURL() const { return GetFrameText(FrameSlot<"WOAF">()); }
  bool HasOfficialAudioFileURL() const { return HasFrame(FrameSlot<"WOAF">()); }
  void RemoveOfficialAudioFileURL() { RemoveFrame(QStringLiteral("WOAF")); }
  void RemoveRadioStationOwner() { RemoveFrame(QStringLiteral("TRSO")); }
  void RemoveRadioStationWebPage() { RemoveFrame(QStringLiteral("WORS")); }
  void RemoveCommercialInfoURL() { RemoveFrame(QStringLiteral("WCOM")); }
  void RemovePaymentURL() { RemoveFrame(QStringLiteral("WPAY")); }
  void RemoveCopyrightURL() { RemoveFrame(QStringLiteral("WCOP")); }
  bool HasMCDI() const { return HasFrame(FrameSlot<"MCDI">()); }
  void RemoveMCDI() { RemoveFrame(QStringLiteral("MCDI")); }
  bool HasTrack() const { return HasFrame(FrameSlot<"TRCK">()); }
  void RemoveTrack() { RemoveFrame(QStringLiteral("TRCK")); }
  bool HasCD() const { return HasFrame(FrameSlot<"TPOS">()); }
  void RemoveCD() { RemoveFrame(QStringLiteral("TPOS")); }
  bool HasRecordingTime() const { return HasFrame(FrameSlot<"TDRC">()); }
  void RemoveRecordingTime() { RemoveFrame(QStringLiteral("TDRC")); }
  bool HasReleaseTime() const { return HasFrame(FrameSlot<"TDRL">()); }
  void RemoveReleaseTime() { RemoveFrame(QStringLiteral("TDRL")); }
  bool HasOriginalReleaseTime() const { return HasFrame(FrameSlot<"TDOR">()); }
  void RemoveOriginalReleaseTime() { RemoveFrame(QStringLiteral("TDOR")); }
  bool HasEncodingDate() const { return HasFrame(FrameSlot<"TDEN">()); }
  void RemoveEncodingDate() { RemoveFrame(QStringLiteral("TDEN")); }
  bool HasGenre() const { return HasFrame(FrameSlot<"TCON">()); }
  void RemoveGenre() { RemoveFrame(QStringLiteral("TCON")); }
  bool HasMedia() const { return HasFrame(FrameSlot<"TMED">()); }
  void RemoveMedia() { RemoveFrame(QStringLiteral("TMED")); }
  bool HasBPM() const { return HasFrame(FrameSlot<"TBPM">()); }
  void RemoveBPM() { RemoveFrame(QStringLiteral("TBPM")); }

  // ---- Tag presence and ID3v2 header
  bool HasID3v2Tag() const { return ID3v2Tag->HasTag; }
  bool HasID3v1Tag() const { return ID3v1Tag->Present; }
  bool HasLyrics3Tag() const { return Lyrics3Tag->Found; }
  bool HasPictures() const { return GetPictureCount() > 0; }
  QString GetID3v2Version() const { return ID3v2Tag->GetVersionText(); }
  QString GetID3v2VersionInfo() const { return QStringLiteral("ID3v2 version: ") + GetID3v2Version(); }
  QString GetID3v2TagSizeText() const { return ID3v2Tag->GetTotalSizeText(); }
  qint64 GetID3v2HeaderSize() const { return ID3v2Tag->HasTag ? ID3v2Tag->Header.Size : 0; }
  qint64 GetTagSizeOfFile(const QString& FileName) { return ID3v2Tag->GetTagSizeOfFile(FileName); }
  qint64 GetLastFileSize() const { return ID3v2Tag->FileSize; }

  // ---- Stream information (zero or empty without a reader)
  // The file's own size, whatever its stream: also for a stream the reader does not know.
  qint64 GetFileSize() const { return LoadedFileSize; }
  int GetEncodingType() const;
  QString GetEncodingTypeText() const;
  QString GetEncodingTypeInfo() const;
  int GetBitrate() const;
  QString GetBitrateText() const { return QString::number(GetBitrate()); }
  QString GetBitrateInfo() const;
  int GetFrequency() const;
  QString GetFrequencyText() const { return QString::number(GetFrequency()); }
  QString GetFrequencyInfo() const;
  int GetChannelMode() const;
  QString GetChannelModeText() const;
  QString GetChannelModeInfo() const;
  QString GetEncoder() const;
  QString GetFormat() const;
  qint64 GetSongLength() const;
  QString GetSongLengthMinutes() const;
  QString GetSongLengthSeconds() const;
  QString GetSongLengthText() const;
  QString GetFileSizeText() const;
  QString GetFileSizeInfo() const;

  // ---- Dates
  // The day the date setters take for a date that holds its month alone ("2001-05").
  static constexpr int NoDay = -1;
  QString GetRecordingYear() const;
  int GetRecordingYearValue() const;
  QString GetRecordingMonth() const;
  QString GetRecordingDay() const;
  QString GetRecordingMonthDay() const;
  bool HasRecordingMonthDay() const;
  void SetRecordingYear(int Year, bool Present);
  void SetRecordingDate(int Month, int Day, bool Present);
  QString GetReleaseYear() const;
  int GetReleaseYearValue() const;
  QString GetReleaseMonth() const;
  QString GetReleaseDay() const;
  QString GetReleaseMonthDay() const;
  bool HasReleaseMonthDay() const;
  void SetReleaseYear(int Year, bool Present);
  void SetReleaseDate(int Month, int Day, bool Present);
  QString GetOriginalReleaseYear() const;
  int GetOriginalReleaseYearValue() const;
  QString GetOriginalReleaseMonth() const;
  QString GetOriginalReleaseDay() const;
  QString GetOriginalReleaseMonthDay() const;
  bool HasOriginalReleaseMonthDay() const;
  void SetOriginalReleaseYear(int Year, bool Present);
  void SetOriginalReleaseDate(int Month, int Day, bool Present);
  QString GetEncodedDateText() const;
  // The text of a present date frame ("TDRC", "TDRL", "TDOR", "TDEN") that is no whole date,
  // as the lists show it: a date stored without its day or month ("2001-05", "2001") or its
  // year ("12-24"), or a text no date could be read from ("summer 1999"), shown as it
  // stands. Empty for a whole date and for any other frame.
  QString GetPartialDateText(const QString& FrameID) const;
  // The encoding date as the lists show it, when a field of whole dates could not show it
  // as stored: a date stored with its time of day ("2010-05-06 - 07:08"), without its day
  // or month, a date no calendar has, or a text no date could be read from. Empty without
  // a TDEN frame and for a whole date alone, which GetEncodedDate gives.
  QString GetEncodedDateBeyondADay() const;
  // Raises EID32 without a present TDEN frame or for an impossible date.
  QDate GetEncodedDate() const;
  void SetEncodingDate(bool Present, const QDate& Date);
  QString GetTaggingTime() const;
  void SetTaggingTimeToNow();

  // ---- Track and disc numbers, genre, tempo, media type
  int GetCurrentTrack() const;
  int GetTotalTracks() const;
  int GetCurrentCD() const;
  int GetTotalCDs() const;
  QString GetCD() const;
  void SetTrackNumber(int Value);
  void SetTrackCount(int Value);
  void SetCDNumber(int Value);
  void SetCDCount(int Value);
  QString GetGenre() const;
  void SetGenre(const QString& Text);
  QString GetBPM() const;
  void SetBPM(const QString& MaskedText);
  QString GetMediaType() const;
  int GetMediaTypeIndex() const;
  void SetMediaType(const QString& Name);

  // ---- Repeated frames. An index outside 0 .. count - 1 reads nothing and changes nothing.
  int GetTXXXCount() const;
  QString GetTXXXDescription(int Index) const;
  QString GetTXXXValue(int Index) const;
  int FindTXXXByDescription(const QString& Description) const { return ID3v2Tag->FindTXXX(Description); }
  void ClearTXXX() { ID3v2Tag->ClearTXXX(); }
  void AddTXXX(const QString& Description, const QString& Value);
  void SetTXXXByDescription(const QString& Description, const QString& Value);
  void SetTXXXCount(int Count);
  void AddEmptyTXXX();
  void SetTXXX(int Index, const QString& Description, const QString& Value);

  int GetCommentCount() const;
  QString GetCommentLanguage(int Index) const;
  QString GetCommentDescription(int Index) const;
  QString GetCommentText(int Index) const;
  QString GetCommentByDescription(const QString& Description) const;
  void ClearComments() { ID3v2Tag->ClearCOMM(); }
  void SetCommentCount(int Count);
  void SetComment(int Index, const QString& Language, const QString& Description, const QString& Text);
  void SetCommentByDescription(const QString& Language, const QString& Description, const QString& Text);

  int GetLyricsCount() const;
  QString GetLyricsLanguage(int Index) const;
  QString GetLyricsDescription(int Index) const;
  QString GetLyricsText(int Index) const;
  void ClearLyrics() { ID3v2Tag->ClearUSLT(); }
  void SetLyricsCount(int Count);
  void SetLyrics(int Index, const QString& Language, const QString& Description, const QString& Text);

  int GetWXXXCount() const;
  QString GetWXXXDescription(int Index) const;
  QString GetWXXXURL(int Index) const;
  void ClearWXXXs() { ID3v2Tag->ClearWXXX(); }
  void SetWXXXCount(int Count);
  void SetWXXX(int Index, const QString& Description, const QString& URL);

  int GetPRIVCount() const;
  QString GetPRIVOwner(int Index) const;
  QString GetPRIVData(int Index) const;
  void ClearPRIV() { ID3v2Tag->ClearPRIV(); }
  void SetPRIVCount(int Count);
  void SetPRIV(int Index, const QString& Owner, const QString& Data);
  // The program's own private frame ("Vantor12ID") names the tool that tagged the file: the
  // first such frame gets Data and any further one goes; a tag without one gets one
  // appended. Other owners' private frames stay as they are.
  void SetTaggingTool(const QString& Data);
  // The Vorbis comment fields ("TITLE", "DATE", ...) the user emptied in an editor whose
  // tag stands for an Ogg Vorbis file's comments. An ID3v2 tag cannot tell an emptied field
  // from one the editor never showed, so the tag carries them in a private frame of the
  // program's own; SaveOggComments removes their comments. Set with an empty list, the
  // frame goes.
  QStringList GetEmptiedOggFields() const;
  void SetEmptiedOggFields(const QStringList& Names);

  // Pictures. After a quick load only the count is known: the per-picture operations
  // then behave as for an index out of range.
  int GetPictureCount() const { return ID3v2Tag->PictureCount; }
  QString GetPictureDescription(int Index) const;
  QString GetPictureTypeName(int Index) const;
  QString GetPictureExtension(int Index) const;
  int FindPictureByType(int PictureType) const;
  // Writes the picture into a new file beside FileName (never over an existing file) and
  // returns its path; empty when nothing was written (the error is shown).
  QString ExtractPicture(const QString& FileName, int Index);
  bool SavePictureToStream(QIODevice& Stream, int Index) const;
  void ClearPictures();
  void SetPictureCount(int Count);
  bool SetPicture(int Index, const QString& Description, int PictureType, const QString& Extension,
                  const QString& PictureFileName);

  // Rating and mix tag
  int GetRating() const;
  QString GetRatingText() const;
  int FindRatingTXXX() const { return FindTXXXByDescription(RatingDescription); }
  bool HasRating() const { return FindRatingTXXX() >= 0; }
  QString GetMixTag() const;
  bool HasMixTag() const { return FindTXXXByDescription(MixTagDescription) >= 0; }

  // Comments of the other jukebox program
  QString GetMusicMatchTempo() const { return MusicMatchText(QStringLiteral("MusicMatch_Tempo")); }
  QString GetMusicMatchMood() const { return MusicMatchText(QStringLiteral("MusicMatch_Mood")); }
  QString GetMusicMatchSituation() const { return MusicMatchText(QStringLiteral("MusicMatch_Situation")); }
  QString GetMusicMatchPreference() const { return MusicMatchText(QStringLiteral("MusicMatch_Preference")); }
  QString GetMusicMatchBio() const { return MusicMatchText(QStringLiteral("MusicMatch_Bio")); }
  bool HasMusicMatchTempo() const { return MusicMatchIndex(QStringLiteral("MusicMatch_Tempo")) >= 0; }
  bool HasMusicMatchMood() const { return MusicMatchIndex(QStringLiteral("MusicMatch_Mood")) >= 0; }
  bool HasMusicMatchSituation() const { return MusicMatchIndex(QStringLiteral("MusicMatch_Situation")) >= 0; }
  bool HasMusicMatchPreference() const { return MusicMatchIndex(QStringLiteral("MusicMatch_Preference")) >= 0; }
  bool HasMusicMatchBio() const { return MusicMatchIndex(QStringLiteral("MusicMatch_Bio")) >= 0; }

  // MCDI
  int GetMCDITrackCount() const;
  QString GetMCDITrackTime(int Index) const;
  QString GetMCDITrackOffset(int Index) const;
  QString GetMCDIOffsetList() const;
  void SetMCDITrackCount(int Count);
  void SetMCDITrackOffset(int Index, int Offset);

  // ID3v1
  QString GetID3v1Title() const { return ID3v1Tag->Title; }
  QString GetID3v1Artist() const { return ID3v1Tag->Artist; }
  QString GetID3v1Album() const { return ID3v1Tag->Album; }
  QString GetID3v1Comment() const { return ID3v1Tag->Comment; }
  QString GetID3v1Genre() const { return ID3v1Tag->GenreName(); }
  QString GetID3v1Year() const;
  int GetID3v1YearValue() const;
  QString GetID3v1TrackText() const;
  int GetID3v1Track() const;
  // The texts are cut to their field (30 characters, 28 for the comment). A value whose
  // kept part ID3v1's character set cannot hold leaves the field as it is (FitsID3v1).
  void SetID3v1Title(const QString& Value);
  void SetID3v1Artist(const QString& Value);
  void SetID3v1Album(const QString& Value);
  void SetID3v1Comment(const QString& Value);
  void SetID3v1Year(int Year);
  void SetID3v1TrackNumber(quint8 Track, bool Present);
  void SetID3v1GenreIndex(quint8 Index) { ID3v1Tag->SetGenre(Index); }

  // Lyrics3
  QString GetLyrics3Artist() const { return Lyrics3Tag->Artist; }
  QString GetLyrics3Album() const { return Lyrics3Tag->Album; }
  QString GetLyrics3Title() const { return Lyrics3Tag->Title; }
  QString GetLyrics3Author() const { return Lyrics3Tag->Author; }
  void SetLyrics3Artist(const QString& Value) { Lyrics3Tag->Artist = Value; }
  void SetLyrics3Album(const QString& Value) { Lyrics3Tag->Album = Value; }
  void SetLyrics3Title(const QString& Value) { Lyrics3Tag->Title = Value; }
  void SetLyrics3Author(const QString& Value) { Lyrics3Tag->Author = Value; }
  QString GetLyrics3Lyrics() const;
  QString GetLyrics3Info() const;
  void ClearLyrics3Lyrics() { Lyrics3Tag->LyricsLines.clear(); }
  void AddLyrics3LyricsLine(const QString& Line) { Lyrics3Tag->LyricsLines << Line; }
  void ClearLyrics3Info() { Lyrics3Tag->InfoLines.clear(); }
  void SetLyrics3Info(const QStringList& Lines) { Lyrics3Tag->InfoLines = Lines; }
  int GetLyrics3ImageCount() const { return int(Lyrics3Tag->ImageFiles().size()); }
  QString GetLyrics3ImageFile(int Index) const { return Lyrics3Tag->ImageFiles().value(Index); }
  QString GetLyrics3ImageDescription(int Index) const { return Lyrics3Tag->ImageEntries().value(Index); }
  QString GetLyrics3ImageTimeStamp(int Index) const { return Lyrics3Tag->ImageTimestamps().value(Index); }
  void ClearLyrics3Images() { Lyrics3Tag->ClearImages(); }
  void AddLyrics3Image(const QString& Line) { Lyrics3Tag->AddImageLine(Line); }

  // ---- One value from whichever tag the file has (Ogg comments, then ID3v2, then ID3v1).
  QString GetUnifiedArtist() const;
  QString GetUnifiedTitle() const;
  QString GetUnifiedAlbum() const;
  QString GetUnifiedYear() const;
  int GetUnifiedYearValue() const;
  QString GetUnifiedTrack() const;
  int GetUnifiedTrackNumber() const;
  int GetUnifiedTrackCount() const;
  QString GetUnifiedCD() const;
  int GetUnifiedCDNumber() const { return GetCurrentCD(); }
  int GetUnifiedCDCount() const { return GetTotalCDs(); }
  QString GetUnifiedRemix() const;
  QString GetUnifiedPublisher() const;
  QString GetUnifiedStudio() const;
  QString GetUnifiedCopyright() const;
  QString GetUnifiedGenre() const;
  QString GetUnifiedComment() const;
  QString GetUnifiedMood() const;
  // The same values; FromID3v1 tells whether the ID3v1 value was taken.
  QString GetUnifiedArtistEx(bool& FromID3v1) const;
  QString GetUnifiedTitleEx(bool& FromID3v1) const;
  QString GetUnifiedAlbumEx(bool& FromID3v1) const;
  int GetUnifiedYearValueEx(bool& FromID3v1) const;
  QString GetUnifiedTrackEx(bool& FromID3v1) const;
  QString GetUnifiedGenreEx(bool& FromID3v1) const;
  QString GetUnifiedCommentEx(bool& FromID3v1) const;

  // Makes absent the frames ID3v2.3 does not know (the recording time is written in the
  // ID3v2.3 form by every ID3v2.3 save), except those the file's ID3v2.3 tag held, unchanged.
  void MakeID3v23Compatible();

  // ---- Fields by name, tag XML, tag masks, Ogg comments
  void GetFieldByName(const QString& Name, QString& Value) const;
  void SetFieldByName(const QString& Name, const QString& Value);
  quint8 GetTagTypes() const;
  quint8 GetFileTagTypes() const;
  // Writes OutputFolder + XMLFileName; false (with a message) when it could not be written.
  bool ExportTagXML(const QString& MediaFileName, const QString& OutputFolder, const QString& XMLFileName);
  // The tag XML document as bytes (ISO-8859-1), for this object's loaded tags; pictures
  // are extracted into OutputFolder.
  QByteArray BuildTagXML(const QString& MediaFileName, const QString& OutputFolder);
  // Sets the file's Ogg comments from the ID3v2 tag in TagFileName (a year keeps the file's
  // full date of that year). TagBase: the file as the load the tag was made from found it.
  bool SaveOggComments(const QString& OggFileName, const QString& TagFileName, const QString& TempFileName,
                       const platform::FileSnapshot* TagBase = nullptr);
  // Writes the Ogg reader's fields into OggFileName (a field as the file has it keeps its
  // comments untouched), refusing a read-only file unless read-only files are overridden.
  // The file must be as this object's load found it (or as Base says, for fields made from
  // an earlier load): a file changed since is refused (WriteRefusedAsChanged). False, with
  // the writer's reason in Error when it has one, when nothing was written.
  bool WriteOggComments(const QString& OggFileName, QString* Error = nullptr,
                        const platform::FileSnapshot* Base = nullptr);
  void SetOggTitle(const QString& Text);
  void SetOggArtist(const QString& Text);
  void SetOggAlbum(const QString& Text);
  void SetOggComment(const QString& Text);
  void SetOggCopyright(const QString& Text);
  void SetOggGenre(const QString& Text);
  void SetOggOrganization(const QString& Text);
  void SetOggDate(const QString& Text);
  void SetOggVersion(const QString& Text);
  void SetOggLocation(const QString& Text);
  void SetOggTrackNumber(quint8 Value);
  quint8 GetOggTrackNumber() const;

  // The Ogg Vorbis reader of an Ogg Vorbis file, else nullptr.
  TOggVorbisAudioType* OggReader() const;

 private:
  enum class LoadMode { Full, Quick, StreamInfo, WithAudio };
  bool Load(const QString& Name, LoadMode Mode, bool ReadID3v1, bool ReadID3v2, bool ReadLyrics3,
            bool ReadStreamInfo);
  void FreeAudioData();
  bool AllocateAudioData(qint64 Size);
  bool RewriteWithTags(const QString& Name, bool WriteID3v1, bool WriteID3v2, bool WriteLyrics3,
                       const QString& ErrorPrefix);
  bool CommitRewrittenTag(const QString& Name, const QString& CacheFileName, qint64 OldTagSize,
                          qint64 CachedTagSize, qint64 Padding, const platform::FileSnapshot* Expected);
  // Writes Block over the file's first bytes, where its tag of OldTagSize bytes (-1: none)
  // is; an empty Block writes nothing (the file is only checked and its snapshot taken).
  bool WriteTagInPlace(const QString& Name, qint64 OldTagSize, const QByteArray& Block,
                       const platform::FileSnapshot* Expected);

  // A change of a media file's bytes: Bytes in place of the Replaced bytes at At, planned
  // from the file as it is found (Problem says why it cannot be made; nothing to write
  // when Bytes is empty and Replaced 0), and the first and last bytes the snapshot of the
  // file written looks at (Tail -1: those the load's snapshot looked at, and an ID3v1 tag's).
  struct TFileChange {
    qint64 At = 0;
    qint64 Replaced = 0;
    QByteArray Bytes;
    qint64 Head = 0;
    qint64 Tail = -1;
    QString Problem;
  };
  using TPlanChange = std::function<TFileChange(QIODevice& Media)>;
  // Makes the change where the file is when it keeps the file's size or only extends it,
  // holding the file against other programs meanwhile; a file another process has open
  // (or a change that moves the rest of the file) goes through a new copy (CommitChangedCopy).
  // OpenError heads the message of a file that cannot be opened.
  bool ChangeInPlace(const QString& Name, const TPlanChange& Plan, const platform::FileSnapshot* Expected,
                     const QString& OpenError, const QString& WriteError);
  // Makes the change in a new copy that replaces the file (platform::SafeWriter), refusing
  // it when the file changed since Expected or while it was copied. OpenError and
  // CommitError head the messages of a file that cannot be read and of a copy that cannot
  // take its place (each followed by the reason).
  bool CommitChangedCopy(const QString& Name, const TPlanChange& Plan, const platform::FileSnapshot* Expected,
                         const QString& OpenError, const QString& CommitError = SavingTagError);
  static inline const QString SavingTagError = QStringLiteral("Error saving tag for file...\r");
  // Says that the file changed since it was read, and notes it; false.
  bool RefuseChangedFile(const QString& Name);

  // Frame helpers of the accessors
  // The const forms only look: they make no frame the tag does not hold.
  TID32BaseFrame* FrameOf(const QString& ID) { return ID3v2Tag->Frame(ID); }
  const TID32BaseFrame* FrameOf(const QString& ID) const { return ID3v2Tag->PeekFrame(ID); }
  TTextFrame* TextFrame(const QString& ID);
  TDateFrame* DateFrame(const QString& ID);
  TTextTrackFrame* TrackFrame(const QString& ID);
  QString GetFrameText(const QString& ID) const;
  void SetFrameText(const QString& ID, const QString& Value);
  bool HasFrame(const QString& ID) const;
  void RemoveFrame(const QString& ID);
  // The same by the slot of a fixed id (FrameSlot): the getters a list reads for every
  // file take these.
  QString GetFrameText(const TID32FrameSlot& Slot) const;
  bool HasFrame(const TID32FrameSlot& Slot) const;
  const TDateFrame* DateFrame(const TID32FrameSlotOf<TDateFrame>& Slot) const;
  const TTextTrackFrame* TrackFrame(const TID32FrameSlotOf<TTextTrackFrame>& Slot) const;
  // The trimmed year of a date frame, as text and as a number (0 when it is none); empty
  // when the frame is absent, unless EvenWhenAbsent.
  QString DateYear(const TID32FrameSlotOf<TDateFrame>& Slot, bool EvenWhenAbsent) const;
  int DateYearValue(const TID32FrameSlotOf<TDateFrame>& Slot, bool EvenWhenAbsent) const;
  QString DatePart(const TID32FrameSlotOf<TDateFrame>& Slot, int Part) const;
  void SetDateYear(const QString& ID, int Year, bool Present, bool OneAsZero);
  void SetDateMonthDay(const QString& ID, int Month, int Day, bool Present);
  void ResizeList(const QString& ID, int Count);

  // The reader of every load, kept so that its buffers and its folder serve the next one.
  std::unique_ptr<platform::ReadFile> Reader_;
  // An MPEG stream reader an earlier object of this thread left, for the first load to use
  // instead of making one (it holds nothing of that object: a load resets it).
  std::unique_ptr<TAbstractAudioType> SpareReader_;
  QString AttributeFile_;  // the file AttributeText describes
  mutable QString AttributeText_;
  mutable bool AttributeTextKnown_ = false;
  int MusicMatchIndex(const QString& Description) const;
  QString MusicMatchText(const QString& Description) const;
  QString ID3v1TrackTwoDigits() const;
};

// "0000", "0", "1" and "-1" give empty, else Text.
QString EmptyIfNoYear(const QString& Text);
// "0/0", "/0", "00/0", "0", "00", "00/00", "-1" and "0-1" give empty, else Text.
QString EmptyIfNoDisc(const QString& Text);
// Decimal text with a leading "0" below 10.
QString TwoDigitText(int Number);
