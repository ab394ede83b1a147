#pragma once
// The ID3v2 tag of one audio file: reads an ID3v2.3 or ID3v2.4 tag from the start of a
// file into frame objects, keeps them for the audio file object, and writes them back as
// one ID3v2.3 or ID3v2.4 tag.
//
// Every registered frame id has a slot: one frame object for the single-instance ids,
// created with the tag object and reused by every load, or a list for the ids that may
// occur more than once. Frames without a slot (ID3v2.3's TDAT, TIME, RVAD, ...) and
// frames that cannot be decoded (encrypted, or damaged) are kept as stored and written
// back unchanged, so a load followed by a save never loses a frame. A compressed frame is
// unpacked and read into its slot; while what it holds is unchanged, and the version
// written gives it the form it was read in, it is written back as it was stored,
// compressed. The compressed frames of a tag unpack within budgets of what its file can
// plausibly hold (id32_compression.h): a frame past them is kept as stored, and shows
// nothing. ID3v2.3's forms of v2.4-only fields (TYER, TORY, IPLS, some user texts) are
// read into those fields' slots, and an ID3v2.3 tag is written with the frames ID3v2.3
// defines, the sort orders its readers know, and the v2.4 frames another program put into
// the ID3v2.3 tag read (id32_v23forms.h).

#include <QByteArray>
#include <QHash>
#include <QIODevice>
#include <QSet>
#include <QString>
#include <QStringList>
#include <array>
#include <memory>
#include <vector>

#include "platform/file_state.h"
#include "tags/ID32_BaseFrame.h"
#include "tags/id32_extendedheader.h"
#include "tags/id32_frameflags.h"
#include "tags/id32_header.h"

class EID32;
class TTextFrame;

// A frame the tag object has no slot for, or cannot decode, kept as it was stored.
struct TID32KeptFrame {
  QString FrameID;
  id32::StoredFrame Stored;        // flags and body as read
  int MajorVersion = 3;            // the version the flags and body belong to
  bool TagUnsynchronised = false;  // ID3v2.4: the tag header's flag applied to the body
  // ID3v2.3's TDAT or TIME whose day or time the recording time took in: written as stored
  // only beside the TYER frames it belongs to, while the recording time is unchanged.
  bool InRecordingTime = false;
};

// A frame read compressed into its slot: as stored, and the data it unpacked to.
struct TID32CompressedFrame {
  TID32KeptFrame Stored;
  QByteArray Data;
};

// The frames of a tag past the most frames a load reads (TID32Object::MaxFramesRead): the
// tag's bytes from the first frame not read up to its padding, as read (an ID3v2.2 tag's as
// converted to ID3v2.3 frames, an ID3v2.3 tag's with its unsynchronisation undone). A save
// writes them back after the frames read, byte for byte where the version and the form of
// the sizes written are theirs, else each one laid out for the version written.
struct TID32UnreadFrames {
  QByteArray Bytes;
  qint64 Count = 0;                // frames in Bytes
  int MajorVersion = 3;            // the version their headers and bodies belong to
  bool SyncSafeSizes = false;      // their size fields are sync-safe
  bool TagUnsynchronised = false;  // ID3v2.4: the tag header's flag applies to their bodies
  // The single-instance slots that held a value when the load ended (a bit per slot): a
  // frame among these of a slot that held none, which the user has set since, gives way to
  // the value set, as a frame that could not be decoded does.
  std::array<quint64, 2> SlotsRead{};
  // The same for user texts, by description: the descriptions among the frames read. A user
  // text among these frames whose description the load did not read, and that the tag holds
  // now, gives way to the text set (a second one of a description would be another
  // reader's value).
  QSet<QString> UserTextsRead;
};

// A frame id as a template argument: FrameSlot<"TPE1">().
struct TID32IDName {
  char16_t Units[4]{};
  consteval TID32IDName(const char (&Text)[5]) {
    for (int i = 0; i < 4; ++i) Units[i] = char16_t(quint8(Text[i]));
  }
};

// The slot of a frame id, found once. The fields a list shows are asked for file after
// file by fixed ids, so a getter keeps its id's slot (FrameSlot) rather than looking the
// id's text up again on every call.
class TID32FrameSlot {
 public:
  explicit TID32FrameSlot(QStringView FrameID);
  const QString& ID() const { return IDText; }
  // The registry holds the id's frames as text frames (TTextFrame or one of its kinds).
  bool HoldsText() const { return Text; }

 protected:
  friend class TID32Object;
  QString IDText;
  qsizetype Index = -1;                   // -1: no registered id
  bool Multi = false;                     // a multi-instance id: its slot holds a list
  const TID32BaseFrame* Blank = nullptr;  // a single frame's look while the tag lacks it; else null
  bool Text = false;
};

// The same for frames of one class: whether the slot's frames are a T is settled once, as
// every frame of a slot is made as its id's registered class.
template <class T>
class TID32FrameSlotOf : public TID32FrameSlot {
 public:
  explicit TID32FrameSlotOf(QStringView FrameID)
      : TID32FrameSlot(FrameID), HoldsT(dynamic_cast<const T*>(Blank) != nullptr) {}
  const bool HoldsT;
};

// The slot of an id, found on the first call. Inlined: a folder's list asks some forty
// fields of every file, and then all a call costs is the test that the slot is made.
template <TID32IDName ID>
[[gnu::always_inline]] inline const TID32FrameSlot& FrameSlot() {
  static const TID32FrameSlot Slot(QStringView(ID.Units, 4));
  return Slot;
}
template <class T, TID32IDName ID>
[[gnu::always_inline]] inline const TID32FrameSlotOf<T>& FrameSlotOf() {
  static const TID32FrameSlotOf<T> Slot(QStringView(ID.Units, 4));
  return Slot;
}

class TID32Object {
 public:
  using FrameList = std::vector<std::unique_ptr<TID32BaseFrame>>;

  TID32Object();
  ~TID32Object();
  TID32Object(const TID32Object&) = delete;
  TID32Object& operator=(const TID32Object&) = delete;

  bool SyncSafeFrameSizes = true;  // frame sizes of the tag being decoded are sync-safe
  qint64 FileSize = 0;             // size of the file last measured by GetTagSizeOfFile
  QString FileName;                // the audio file's name, for messages
  QStringList KnownFrameIDs;       // the registered frame ids, in registry order
  quint8 MajorVersion = 0;
  quint8 Revision = 0;
  bool HasTag = false;     // a tag was found and loaded without a header error
  // False after a load that met a tag it could not read whole (an unreadable header, a
  // frame running past the tag's end, bytes that are no frame): saving it would lose what
  // was not read, so SaveToStream refuses. True after Clear.
  bool ReadWhole = true;
  bool HasFooter = false;  // ID3v2.4: a 10-byte footer follows the tag
  QStringList LoadErrors;  // error texts of the last load
  qint64 TagSize = -1;     // the header's size field after a load or ReadHeader
  int PictureCount = 0;    // APIC frames met by the last decode, kept or not
  TID32Header Header;
  TID32ExtendedHeader ExtendedHeader;

  // Frames without a slot, and undecodable ones, in file order.
  std::vector<TID32KeptFrame> KeptFrames;

  // The most frames a load reads from one tag. A tag's bytes are bounded by its header, but
  // a frame can be ten bytes: a tag of 64 MiB holds six million, and every frame read costs
  // an object, its texts and its place in a list (some 300 bytes and a fifth of a
  // microsecond each), and a row in an editor. Real tags hold a few dozen frames, the
  // largest a few hundred (a long audio book's chapters, a tagger's user texts); the
  // editors' bound is many times that, so that a tag of thousands of user texts still opens
  // whole. The frames of a tag past it, whatever their kind (pictures, lyrics, unknown ids),
  // are not read: a load shows those before them and tells so in one message; a full load
  // keeps them as stored (UnreadFrames) and a save writes them back.
  static constexpr qint64 MaxFramesRead = 20000;
  // The lists' bound (the quick load), lower: a list reads every file of a folder, and
  // reading ten thousand frames of each costs milliseconds where an ordinary tag costs
  // hundredths of one. At this bound a tag of tiny frames lists in some tenths of a
  // millisecond, about what a file not yet in the cache costs anyway, while the tags real
  // taggers write are listed whole. The quick load does not even read the frames past it
  // from the file (unless the tag must be read whole to be read at all); a list that meets
  // such a tag says that it shows the fields of the first frames only, and the editors read
  // up to MaxFramesRead.
  static constexpr qint64 MaxQuickFramesRead = 1000;
  // The frames past MaxFramesRead after a full load; empty otherwise.
  TID32UnreadFrames UnreadFrames;
  // The one message of a load that met more frames than it reads, naming FileName: the
  // load's own, and what an editor that shows such a tag tells of it.
  static QString FramesPastBoundText(const QString& FileName);
  // That message for the tag a full load left frames of unread (UnreadFrames), naming
  // FileName; empty when the load read every frame.
  QString UnreadFramesText(const QString& FileName) const {
    return UnreadFrames.Count > 0 ? FramesPastBoundText(FileName) : QString();
  }
  // The same for the quick load of the lists.
  static QString QuickFramesPastBoundText(const QString& FileName);
  // The last load was a quick one and met more frames than it reads (MaxQuickFramesRead): a
  // field may stand in the frames it left, which a full load reads.
  bool QuickLoadLeftFrames() const;

  // The single-instance frame of a registered id; nullptr for any other id.
  TID32BaseFrame* Frame(const QString& FrameID) const;
  template <class T>
  T* FrameAs(const QString& FrameID) const {
    return dynamic_cast<T*>(Frame(FrameID));
  }
  // The same frame for reading only. A frame the tag does not hold yet is not made for
  // the look: a blank one of its kind, shared by every tag, answers instead.
  const TID32BaseFrame* PeekFrame(const QString& FrameID) const;
  template <class T>
  const T* PeekFrameAs(const QString& FrameID) const {
    return dynamic_cast<const T*>(PeekFrame(FrameID));
  }
  // The same for a text id (a text frame or one of its kinds: dates, numbers, genre, ...);
  // nullptr for any other id. Told by the registry, not by the frame's type: the fields a
  // list shows are asked for file after file.
  const TTextFrame* PeekTextFrame(const QString& FrameID) const;
  // The same by a slot found before.
  const TID32BaseFrame* PeekFrame(const TID32FrameSlot& Slot) const {
    if (!Slot.Blank) return nullptr;
    const bool Made = (MadeSingles[size_t(Slot.Index) / 64] >> (Slot.Index % 64)) & 1;
    return Made ? Singles[size_t(Slot.Index)].get() : Slot.Blank;
  }
  template <class T>
  const T* PeekFrameAs(const TID32FrameSlotOf<T>& Slot) const {
    return Slot.HoldsT ? static_cast<const T*>(PeekFrame(Slot)) : nullptr;
  }
  // (A template only so that the cast is checked where TTextFrame is known; inline, as the
  // fields of every listed file are asked through it.)
  template <class Text = TTextFrame>
  const Text* PeekTextFrame(const TID32FrameSlot& Slot) const {
    return Slot.HoldsText() ? static_cast<const Text*>(PeekFrame(Slot)) : nullptr;
  }
  // The list of a multi-instance id; raises EID32 for any other id.
  FrameList& List(const QString& FrameID);
  const FrameList& List(const QString& FrameID) const;
  const FrameList& List(const TID32FrameSlot& Slot) const;
  template <class T>
  T* ListItem(const QString& FrameID, qsizetype Index) const {
    const FrameList& L = List(FrameID);
    return Index >= 0 && Index < qsizetype(L.size()) ? dynamic_cast<T*>(L[Index].get()) : nullptr;
  }
  // A new frame of the id's class, appended to its list.
  TID32BaseFrame& AddToList(const QString& FrameID);

  // Reads three bytes at the stream's position: HasTag := they are "ID3".
  bool HasID3Marker(QIODevice& Stream);
  // Reads the tag header at offset 3 and sets TagSize; no frames are read.
  void ReadHeader(QIODevice& Stream);
  // The whole tag on disk (header, frames, padding, footer) when HasTag, else 0.
  qint64 GetTotalTagSize() const;
  // Measures FileSize; the total tag size when the file starts with "ID3", else -1.
  qint64 GetTagSizeOfFile(const QString& FileName);
  // The same of a file open already as Stream (read from its start).
  qint64 GetTagSizeOfStream(QIODevice& Stream);
  QString GetVersionText() const;    // "2.3.0"
  QString GetTotalSizeText() const;  // the total tag size in decimal
  bool IsKnownFrameID(const QString& ID) const;

  // The full load: every slot, kept frames, pictures. Errors go to LoadErrors. With
  // PicturesOnDemand, from a file (platform::ReadFile) that has settled (FileState), the
  // bytes of the pictures are left in the file, to be read when first asked for
  // (TAPICFrame::PictureData); everything else is read as always.
  void LoadFromStream(QIODevice& Stream, const QString& FileName, bool PicturesOnDemand = false);
  // The quick load for lists of many files: text frames, COMM and TXXX only; pictures
  // are counted, not kept. A quick-loaded tag cannot be saved.
  void QuickLoadFromStream(QIODevice& Stream, const QString& FileName);

  // Empties every list and the kept frames and makes every single frame absent (their
  // texts stay); TagSize := -1, HasTag := false.
  void Clear();
  // Back to the state of a new tag object: no frame objects, nothing an earlier load or
  // edit set. The slot arrays are kept, so an audio object that loads file after file
  // does not make and free them for every file.
  void Reset();
  // Empties the list of one multi-instance id.
  void ClearList(const QString& FrameID);
  void ClearAENC() { ClearList(QStringLiteral("AENC")); }
  void ClearAPIC() { ClearList(QStringLiteral("APIC")); }
  void ClearASPI() { ClearList(QStringLiteral("ASPI")); }
  void ClearCOMM() { ClearList(QStringLiteral("COMM")); }
  void ClearCOMR() { ClearList(QStringLiteral("COMR")); }
  void ClearENCR() { ClearList(QStringLiteral("ENCR")); }
  void ClearEQU2() { ClearList(QStringLiteral("EQU2")); }
  void ClearGEOB() { ClearList(QStringLiteral("GEOB")); }
  void ClearGRID() { ClearList(QStringLiteral("GRID")); }
  void ClearLINK() { ClearList(QStringLiteral("LINK")); }
  void ClearPOPM() { ClearList(QStringLiteral("POPM")); }
  void ClearPRIV() { ClearList(QStringLiteral("PRIV")); }
  void ClearRVA2() { ClearList(QStringLiteral("RVA2")); }
  void ClearSEEK() { ClearList(QStringLiteral("SEEK")); }
  void ClearSIGN() { ClearList(QStringLiteral("SIGN")); }
  void ClearSYLT() { ClearList(QStringLiteral("SYLT")); }
  void ClearTXXX() { ClearList(QStringLiteral("TXXX")); }
  void ClearUFID() { ClearList(QStringLiteral("UFID")); }
  void ClearUSER() { ClearList(QStringLiteral("USER")); }
  void ClearUSLT() { ClearList(QStringLiteral("USLT")); }
  void ClearWXXX() { ClearList(QStringLiteral("WXXX")); }

  // True when the field holds what the ID3v2.3 tag read gave it, unchanged: in that
  // version's form (a mood from a "MOOD" user text, the credits from an involved-people
  // list) or in the field's own frame another program put there (TMOO, TSOP). A save in
  // ID3v2.3 writes it back as it came.
  bool HoldsV23FormAsRead(const QString& FrameID) const;

  // Index of the first TXXX or COMM frame whose description equals Description exactly
  // (case-sensitive); -1 when none.
  int FindTXXX(const QString& Description) const;
  int FindCOMM(const QString& Description) const;

  // Writes the tag (header and frames, no padding) at the stream's position as ID3v2.4
  // or ID3v2.3. A tag with no frame to write writes nothing. On failure returns false,
  // SaveError tells why, and nothing is written unless the stream itself failed midway.
  bool SaveToStream(QIODevice& Stream, bool WriteV24);
  QString SaveError;
  // Prepares the header of every frame for writing in the given version.
  void PrepareAllFrames(bool WriteV24);
  // The bytes of the frames SaveToStream writes (prepared first); raises EID32.
  qint64 GetFramesSize(bool WriteV24);

 private:
  using SingleSlots = std::vector<std::unique_ptr<TID32BaseFrame>>;

  void Load(QIODevice& Stream, const QString& FileName, bool Quick, bool PicturesOnDemand = false);
  // ShortSizes: an ID3v2.4 tag whose frames it handed on all have sizes below 128, and no
  // marker of plain sizes was met (DecideFrameSizeForm then knows the answer). With
  // PictureHeads (a full load), a picture's frame keeps the first bytes of its body (up to
  // PictureHeadSize) and is noted in PictureSpans, else it keeps none.
  QByteArray ReadQuickArea(QIODevice& Stream, qint64 Size, bool& ShortSizes, bool PictureHeads = false);
  // How much of a picture's body a full load reads when it leaves the picture in the file:
  // its texts and the first bytes of the picture (which tell its format). Below 128, so
  // that the cut frame's size reads the same in both forms of ID3v2.4 sizes.
  static constexpr qint64 PictureHeadSize = 127;
  // The picture frames a full load cut short: where each one's header lies in the frames
  // read and in the file, the header as stored, and the body's real size.
  struct PictureSpan {
    qint64 AreaOffset = 0;
    qint64 FileOffset = 0;
    QByteArray Header;
    qint64 BodySize = 0;
  };
  std::vector<PictureSpan> PictureSpans;
  platform::FileState LoadingState;  // the file the running load reads, as it found it
  // Decodes the picture frame of a span from its cut body; false when the cut body does not
  // hold its texts and enough of the picture, or cannot be read.
  bool DecodeCutPicture(qsizetype Slot, QByteArrayView CutBody, const PictureSpan& Span);
  void DecideFrameSizeForm(QByteArrayView Area, bool WalkedShortSizes);
  // The tag's frames from a stream just past its header, the whole tag's unsynchronisation
  // undone and its extended header skipped; a quick load reads only as far as the frames it
  // reads (QuickWalkCut when more follow).
  QByteArray ReadTransformedFrames(QIODevice& Stream, qint64 Size, bool Quick);
  static bool PlainSizesFit(QByteArrayView Area);
  // Gives the offset in Area of the first frame past the load's bound, or -1 when the frames
  // read are all of the tag's (as far as the quick walk read them: QuickWalkCut).
  qint64 DecodeFrames(QByteArrayView Area, bool TagUnsynchronised, bool Quick);
  // Keeps the frames of Area from From on as UnreadFrames (the area given up to it).
  void KeepUnreadFrames(QByteArray&& Area, qint64 From);
  // Writes UnreadFrames for the version given; raises EID32 when one has no form in it.
  void WriteUnreadFrames(QIODevice& Stream, bool WriteV24) const;
  // Tells in one message that the tag holds more frames than a load reads.
  void NoteFramesPastBound();
  // Key and Slot: the id as a number and the slot it is read into, looked up by the caller.
  void DecodeFrame(const QString& ID, quint32 Key, qsizetype Slot, QByteArrayView Stored, id32::FrameFlags Flags,
                   bool TagUnsynchronised, bool Quick);
  void MergeDayMonth();
  static void WriteKept(QIODevice& Stream, const TID32KeptFrame& Kept, bool WriteV24);
  // The frames read compressed (CompressedAsRead) that a save may write as they were stored,
  // by what a frame unchanged since the load writes: those stored bytes, in file order.
  struct StoredForms {
    QHash<QByteArray, std::vector<QByteArray>> ByMade;
  };
  StoredForms CompressedStoredForms(bool WriteV24) const;
  // Writes a frame of a slot: as it was stored when it writes what a frame read compressed
  // (one not written yet) writes as read, else as made.
  void WriteSlotFrame(QIODevice& Stream, TID32BaseFrame& Frame, bool WriteV24, StoredForms& Forms) const;
  QString PlainText(QByteArrayView Stored, id32::FrameFlags Flags, bool TagUnsynchronised);
  TID32KeptFrame AsKept(const QString& ID, QByteArrayView Stored, id32::FrameFlags Flags,
                        bool TagUnsynchronised) const;
  void KeepFrame(const QString& ID, QByteArrayView Stored, id32::FrameFlags Flags, bool TagUnsynchronised);
  QString DecodingErrorText(const QString& Message) const;
  // A frame that could not be decoded, told in the load's errors.
  void NoteFrameError(const QString& ID, const EID32& Error);
  // Counts a message about one frame; true when it is told. The first MaxFrameMessages of
  // a load are, the others are counted and told in one message when the load ends
  // (CloseFrameMessages): a tag of many damaged frames would otherwise make one of each.
  bool TellsFrameMessage() { return FrameMessages++ < MaxFrameMessages; }
  void CloseFrameMessages();
  static constexpr int MaxFrameMessages = 8;
  qint64 FrameMessages = 0;  // messages about frames the running load met
  // The quick walk stopped after the load's bound of frames, with more of them after
  // (ReadQuickArea, ReadTransformedFrames).
  bool QuickWalkCut = false;
  // A text frame met more than once is read as one text of all values (DecodeFrame): the
  // values read of each slot so far, joined once the frames are all read, so that the
  // work stays that of the texts, however many repeats a tag holds.
  struct JoinedText {
    qsizetype Slot = -1;
    QString Text;
    quint8 Encoding = 0;
  };
  std::vector<JoinedText> JoinedTexts;
  void DecodeJoinedTexts();
  QByteArray BuildFrames(bool WriteV24);
  // The frames an ID3v2.3 tag carries for the v2.4-only fields (id32_v23forms.h), made from
  // the prepared frames; and the reverse, when an ID3v2.3 tag was read.
  std::vector<std::unique_ptr<TID32BaseFrame>> V23FormFrames() const;
  void TakeInV23Forms();
  void TakeInCredits();
  // An ID3v2.3 tag carries this v2.4-only field in its own frame: the ID3v2.3 tag read held
  // it so, or ID3v2.3 readers know the frame (the sort orders) and the field does not hold
  // the user text it was read from, unchanged.
  bool WritesOwnFrameInV23(const QString& FrameID) const;
  // The recording time is unchanged since it was read from ID3v2.3's year frames, which an
  // ID3v2.3 save writes back as stored.
  bool RecordingTimeAsStoredInV23() const;
  // The ID3v2.3 tag read held this v2.4-only field in its own frame.
  bool ReadAsOwnInV23(const QString& FrameID) const;

  // One slot per registered id, in the order of the ids' texts: the frame object of a
  // single-instance id (null for the others). A plain array, as every audio file object
  // makes one tag object; a single frame is made when it is first asked for (Frame), since
  // most of them are never met, and then lives as long as the tag object. A slot whose bit
  // in MadeSingles is clear holds no frame of this tag, at most a text frame an earlier
  // load left (Reset): the next decode of that id decodes into it (SingleForDecode).
  mutable SingleSlots Singles;
  // The slots whose single frame was made (a bit per slot), so that emptying the tag
  // visits only those.
  mutable std::array<quint64, 2> MadeSingles{};
  template <class Visit>
  void ForEachMadeSingle(Visit&& Visit_) const;
  // The single frame of a slot, made when first asked for.
  TID32BaseFrame* SingleAt(qsizetype Slot) const;
  bool IsMade(qsizetype Slot) const { return (MadeSingles[size_t(Slot) / 64] >> (Slot % 64)) & 1; }
  // The frame of a slot or a new item of its list, to be decoded into at once: the frame an
  // earlier load left where there is one (absent until the decode sets it).
  TID32BaseFrame* SingleForDecode(qsizetype Slot);
  std::unique_ptr<TID32BaseFrame> ListItemForDecode(qsizetype Slot);
  // Keeps the text frames of this load as spares for the next (the others are freed).
  void SpareSingles();
  void SpareListItems();
  // The lists of the multi-instance ids, in the order of their slots.
  mutable std::vector<FrameList> Lists;
  // The lists handed out since they were last emptied (a bit per list): only those can hold
  // frames, and emptying visits only those.
  mutable quint64 ListsUsed = 0;
  FrameList& ListOfSlot(qsizetype Slot) const;
  // Per list, text frames earlier loads left, decoded into by the next ones.
  std::vector<FrameList> SpareLists;
  bool QuickLoaded = false;
  // The most frames the running load reads.
  qint64 FramesBound() const { return QuickLoaded ? MaxQuickFramesRead : MaxFramesRead; }
  int FrameVersion = 0;  // the version the frames of the loaded tag are read in (2.2 as 2.3)
  QString LoadingName;  // the file name the running load gives, for its error texts
  // The frame id the recording time was last read from (TDRC, or ID3v2.3's TYER).
  QString RecordingTimeID;
  // The readable TYER frames the recording time was read from, as stored: an unchanged
  // recording time is written back with them into an ID3v2.3 tag, flags and all.
  std::vector<TID32KeptFrame> YearFrames;
  // ID3v2.3's TDAT and TIME frames met by the running load, in file order: their text and
  // their place among the kept frames (-1 in a quick load, which keeps none).
  struct V23DatePart {
    QString Text;
    qsizetype Kept = -1;
  };
  std::vector<V23DatePart> V23DayMonths;
  std::vector<V23DatePart> V23Times;
  // The fields TakeInV23Forms filled, with their texts as read.
  std::vector<std::pair<QString, QString>> FromV23Forms;
  // The v2.4-only fields the ID3v2.3 tag read held in their own frames (another program's
  // TSOP, TMOO, TDRL), with their texts as read.
  std::vector<std::pair<QString, QString>> OwnFramesInV23;
  // The frames the full load unpacked into their slots, in file order.
  std::vector<TID32CompressedFrame> CompressedAsRead;
  // What the compressed frames of the tag read may still unpack to (id32_compression.h):
  // those a list shows, and the others. Set by each load (the others' from the file's size),
  // spent by its frames; below 0 once a frame went past. A save unpacks what it must within
  // what the load left.
  qint64 TextUnpackLeft = 0;
  qint64 DataUnpackLeft = 0;
};
