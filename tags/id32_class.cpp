#include "tags/id32_class.h"

#include <QBuffer>
#include <QFile>
#include <QtEndian>
#include <algorithm>
#include <array>
#include <cstring>
#include <optional>

#include "platform/read_file.h"
#include "tags/DateClass.h"
#include "tags/id32_MCDI.h"
#include "tags/id32_attachedpicture.h"
#include "tags/id32_commentframe.h"
#include "tags/id32_compression.h"
#include "tags/id32_definedids.h"
#include "tags/id32_error.h"
#include "tags/id32_functions.h"
#include "tags/id32_private.h"
#include "tags/id32_textencoding.h"
#include "tags/id32_textframe.h"
#include "tags/id32_undefinedframe.h"
#include "tags/id32_unsynchronisation.h"
#include "tags/id32_unsynchronisedlyrics.h"
#include "tags/id32_v22frames.h"
#include "tags/id32_v23forms.h"
#include "tags/id32_webframe.h"
#include "tags/thread_spare.h"

using namespace id32;

namespace {

// The frame class each registered id gets.
enum class Kind {
  Raw,
  Picture,
  Comment,
  Private,
  Lyrics,
  CDTable,
  UserText,
  Text,
  Tempo,
  Genre,
  Media,
  Number,
  Timestamp,
  Date,
  Web
};

struct Registration {
  const char* ID;
  Kind Class;
  bool Multi;  // one list per id, else one object
  bool Quick;  // decoded by the quick load
};

// The id's frames are text frames (TTextFrame or one of its kinds).
constexpr bool holdsText(const Registration& R) {
  switch (R.Class) {
    case Kind::Text:
    case Kind::Tempo:
    case Kind::Genre:
    case Kind::Media:
    case Kind::Number:
    case Kind::Timestamp:
    case Kind::Date:
      return true;
    default:
      return false;
  }
}

// A frame of these kinds holds nothing a decode does not set anew (its content, header and
// presence): one done with can be decoded into as it is, and ends the same as a new one.
// The texts a list of files reads from every file are such frames.
constexpr bool decodesAfresh(const Registration& R) {
  return (holdsText(R) || R.Class == Kind::UserText || R.Class == Kind::Comment) && R.Quick;
}

// In KnownFrameIDs order. RVA2 may occur once per channel set, so it is a list.
constexpr Registration Registry[] = {
    {"AENC", Kind::Raw, true, false},        {"ASPI", Kind::Raw, true, false},
    {"APIC", Kind::Picture, true, false},    {"COMM", Kind::Comment, true, true},
    {"COMR", Kind::Raw, true, false},        {"ENCR", Kind::Raw, true, false},
    {"EQU2", Kind::Raw, true, false},        {"ETCO", Kind::Raw, false, false},
    {"GEOB", Kind::Raw, true, false},        {"GRID", Kind::Raw, true, false},
    {"LINK", Kind::Raw, true, false},        {"MCDI", Kind::CDTable, false, false},
    {"MLLT", Kind::Raw, false, false},       {"OWNE", Kind::Raw, false, false},
    {"PRIV", Kind::Private, true, false},    {"PCNT", Kind::Raw, false, false},
    {"POPM", Kind::Raw, true, false},        {"POSS", Kind::Raw, false, false},
    {"RBUF", Kind::Raw, false, false},       {"RVA2", Kind::Raw, true, false},
    {"RVRB", Kind::Raw, false, false},       {"SEEK", Kind::Raw, true, false},
    {"SIGN", Kind::Raw, true, false},        {"SYLT", Kind::Raw, true, false},
    {"SYTC", Kind::Raw, false, false},       {"TALB", Kind::Text, false, true},
    {"TBPM", Kind::Tempo, false, true},      {"TCOM", Kind::Text, false, true},
    {"TCON", Kind::Genre, false, true},      {"TCOP", Kind::Text, false, true},
    {"TDEN", Kind::Timestamp, false, true}, {"TDLY", Kind::Text, false, false},
    {"TDOR", Kind::Date, false, true},       {"TDRC", Kind::Date, false, true},
    {"TDRL", Kind::Date, false, true},       {"TDTG", Kind::Timestamp, false, false},
    {"TENC", Kind::Text, false, true},       {"TEXT", Kind::Text, false, true},
    {"TFEA", Kind::Text, false, true},       {"TFLT", Kind::Text, false, false},
    {"TIPL", Kind::Text, false, false},      {"TIT1", Kind::Text, false, true},
    {"TIT2", Kind::Text, false, true},       {"TIT3", Kind::Text, false, true},
    {"TKEY", Kind::Text, false, true},       {"TLAN", Kind::Text, false, true},
    {"TLEN", Kind::Text, false, false},      {"TMCL", Kind::Text, false, true},
    {"TMED", Kind::Media, false, true},      {"TMOO", Kind::Text, false, true},
    {"TOAL", Kind::Text, false, true},       {"TOFN", Kind::Text, false, true},
    {"TOLY", Kind::Text, false, true},       {"TOPE", Kind::Text, false, true},
    {"TORY", Kind::Text, false, true},       {"TOWN", Kind::Text, false, true},
    {"TPE1", Kind::Text, false, true},       {"TPE2", Kind::Text, false, true},
    {"TPE3", Kind::Text, false, true},       {"TPE4", Kind::Text, false, true},
    {"TPOS", Kind::Number, false, true},     {"TPRO", Kind::Text, false, true},
    {"TPUB", Kind::Text, false, true},       {"TRCK", Kind::Number, false, true},
    {"TRSN", Kind::Text, false, false},      {"TRSO", Kind::Text, false, false},
    {"TSOA", Kind::Text, false, true},       {"TSOP", Kind::Text, false, true},
    {"TSOT", Kind::Text, false, true},       {"TSRC", Kind::Text, false, true},
    {"TSSE", Kind::Text, false, true},       {"TSST", Kind::Text, false, true},
    {"TSTU", Kind::Text, false, true},       {"TXXX", Kind::UserText, true, true},
    {"UFID", Kind::Raw, true, false},        {"USER", Kind::Raw, true, false},
    {"USLT", Kind::Lyrics, true, false},     {"WCOM", Kind::Web, false, false},
    {"WCOP", Kind::Web, false, false},       {"WOAF", Kind::Web, false, false},
    {"WOAR", Kind::Web, false, false},       {"WOAS", Kind::Web, false, false},
    {"WORS", Kind::Web, false, false},       {"WPAY", Kind::Web, false, false},
    {"WPUB", Kind::Web, false, false},       {"WXXX", Kind::UserText, true, false},
};

// The registry's ids as texts, made once and shared: every audio file object has a tag
// object keyed by them, and lists of many files create one per file.
// A four-character id as one number, ordered as the texts are: its characters as the four
// bytes of a big-endian number, as a tag stores them. 0 for any other text (one of another
// length, or with a character beyond ISO-8859-1, which no stored id can match).
quint32 idKey(QStringView ID) {
  if (ID.size() != 4) return 0;
  quint32 Key = 0;
  for (const QChar C : ID) {
    if (C.unicode() > 0xFF) return 0;
    Key = (Key << 8) | C.unicode();
  }
  return Key;
}
// The same of an id as stored in a tag: its four bytes read as one number.
inline quint32 idKey(const char* Stored) { return qFromBigEndian<quint32>(Stored); }

// The registry's ids in UTF-16, for texts that refer to them rather than own a copy. Never
// freed (the ids outlive every frame, static ones included).
char16_t RegistryIDUnits[std::size(Registry)][4];
constexpr bool fourCharacterIDs() {
  return std::all_of(std::begin(Registry), std::end(Registry),
                     [](const Registration& R) { return std::char_traits<char>::length(R.ID) == 4; });
}
static_assert(fourCharacterIDs(), "every registered id is four characters");
// The walk over a tag's frames takes an id it finds registered as valid without a check.
constexpr bool validRegisteredIDs() {
  return std::all_of(std::begin(Registry), std::end(Registry), [](const Registration& R) {
    return std::all_of(R.ID, R.ID + 4, [](char c) { return (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9'); });
  });
}
static_assert(validRegisteredIDs(), "every registered id is a valid frame id");

struct SharedIDs {
  QStringList Known;  // in registry order
  std::vector<std::pair<QString, const Registration*>> Sorted;  // by id, for look-ups
  // The place of each slot's list among the lists of the multi-instance ids (in slot
  // order); -1 for a single-instance id.
  std::vector<qint8> ListOf;
  int ListCount = 0;
  std::vector<char> ListDecodesAfresh;  // per list: decodesAfresh of its id
  std::vector<char> SlotDecodesAfresh;  // per slot: decodesAfresh of its id
  // Every frame of every listed file, and every field of every listed file, is looked up
  // by its id: an open-addressed table of the ids as numbers (idKey) and their slots,
  // far fewer steps than a search of the sorted ids. A free place holds the key 0 (no
  // id's) and the slot -1, so a look-up of 0 ends at once on "none".
  // With the slot, what the walk over a tag's frames asks of its registration, so that
  // one look-up answers all.
  enum Trait : quint8 { QuickTrait = 1, PictureTrait = 2, AfreshTrait = 4, MultiTrait = 8 };
  struct Place {
    quint32 Key = 0;
    qint16 Slot = -1;
    quint8 Traits = 0;
  };
  static constexpr int TableBits = 8;
  std::array<Place, 1 << TableBits> Table{};
  static size_t home(quint32 Key) { return size_t((Key * 0x9E3779B97F4A7C15ull) >> (64 - TableBits)); }
  SharedIDs() {
    // Texts on the units themselves: every frame copies its id twice and a copy of such a
    // text counts no references, which each frame of each file would pay for.
    for (const Registration& R : Registry) {
      char16_t* const Units = RegistryIDUnits[&R - Registry];
      std::copy_n(R.ID, 4, Units);
      Known << QString::fromRawData(reinterpret_cast<const QChar*>(Units), 4);
      Sorted.emplace_back(Known.back(), &R);
    }
    std::sort(Sorted.begin(), Sorted.end(), [](const auto& A, const auto& B) { return A.first < B.first; });
    for (const auto& Entry : Sorted) {
      ListOf.push_back(Entry.second->Multi ? qint8(ListCount++) : qint8(-1));
      if (Entry.second->Multi) ListDecodesAfresh.push_back(decodesAfresh(*Entry.second));
      SlotDecodesAfresh.push_back(decodesAfresh(*Entry.second));
    }
    static_assert(std::size(Registry) < (1 << TableBits) / 2, "the table must stay at most half full");
    static_assert(std::size(Registry) <= 128, "a tag object marks its slots in 128 bits");
    Q_ASSERT(ListCount <= 64);  // and its lists in 64
    for (size_t Slot = 0; Slot < Sorted.size(); ++Slot) {
      const quint32 Key = idKey(Sorted[Slot].first);
      size_t At = home(Key);
      while (Table[At].Slot >= 0) At = (At + 1) % Table.size();
      const Registration& R = *Sorted[Slot].second;
      Table[At] = {Key, qint16(Slot),
                   quint8((R.Quick ? QuickTrait : 0) | (R.Class == Kind::Picture ? PictureTrait : 0) |
                          (decodesAfresh(R) ? AfreshTrait : 0) | (R.Multi ? MultiTrait : 0))};
    }
  }
  // The place of an id's key; a free one (slot -1, no traits) for any other key.
  const Place& place(quint32 Key) const {
    for (size_t At = home(Key);; At = (At + 1) % Table.size()) {
      const Place& P = Table[At];
      if (P.Key == Key || P.Slot < 0) return P;
    }
  }
  qsizetype find(quint32 Key) const { return place(Key).Slot; }
};

// Made once; asked for by every look-up, so the asking is kept small enough to inline.
[[gnu::noinline]] const SharedIDs& makeSharedIDs() {
  static const SharedIDs IDs;
  return IDs;
}
[[gnu::always_inline]] inline const SharedIDs& sharedIDs() {
  static const SharedIDs& IDs = makeSharedIDs();
  return IDs;
}

const QString& idOf(const Registration& R) { return sharedIDs().Known.at(&R - Registry); }

// The slot of a registered id (its place among the sorted ids); -1 for any other id.
qsizetype slotOf(QStringView ID) { return sharedIDs().find(idKey(ID)); }

const Registration* registration(const QString& ID) {
  const qsizetype Slot = slotOf(ID);
  return Slot < 0 ? nullptr : sharedIDs().Sorted[Slot].second;
}

std::unique_ptr<TID32BaseFrame> createFrame(const Registration& R) {
  const QString& ID = idOf(R);
  switch (R.Class) {
    case Kind::Raw:
      return std::make_unique<TUndefinedFrame>(ID);
    case Kind::Picture:
      return std::make_unique<TAPICFrame>();
    case Kind::Comment:
      return std::make_unique<TCOMMFrame>(ID);
    case Kind::Private:
      return std::make_unique<TPRIVFrame>();
    case Kind::Lyrics:
      return std::make_unique<TUSLTFrame>(ID);
    case Kind::CDTable:
      return std::make_unique<TMCDIFrame>(ID);
    case Kind::UserText:
      return std::make_unique<TTXXXWXXXFrame>(ID);
    case Kind::Text:
      return std::make_unique<TTextFrame>(ID);
    case Kind::Tempo:
      return std::make_unique<TTextBPMFrame>(ID);
    case Kind::Genre:
      return std::make_unique<TTextGenreFrame>(ID);
    case Kind::Media:
      return std::make_unique<TTextMediaFrame>(ID);
    case Kind::Number:
      return std::make_unique<TTextTrackFrame>(ID);
    case Kind::Timestamp:
      return std::make_unique<TDateFrame>(ID);
    case Kind::Date:
      return std::make_unique<TDateFrameExt>(ID);
    case Kind::Web:
      return std::make_unique<TWebFrame>(ID);
  }
  return nullptr;
}

// A fresh frame for every single-instance slot, made once and never changed: what a
// frame the tag lacks reads as, without making one per tag and look.
const std::vector<std::unique_ptr<const TID32BaseFrame>>& blankFrames() {
  static const auto Blanks = [] {
    std::vector<std::unique_ptr<const TID32BaseFrame>> Made;
    for (const auto& Entry : sharedIDs().Sorted)
      Made.push_back(Entry.second->Multi ? nullptr : createFrame(*Entry.second));
    return Made;
  }();
  return Blanks;
}

// The ID3v2.3 year frame, read into the recording-time slot.
const QString YearID = QStringLiteral("TYER");
const QString YearSlot = QStringLiteral("TDRC");
// ID3v2.3's day and month of the recording date, "DDMM"; it has no slot of its own.
const QString DayMonthID = QStringLiteral("TDAT");
// ID3v2.3's hour and minute of the recording time, "HHMM".
const QString TimeID = QStringLiteral("TIME");

// ID3v2.3's date ids as numbers (idKey), and the slot its year is read into.
constexpr quint32 keyOf(const char (&ID)[5]) {
  return quint32(quint8(ID[0])) << 24 | quint32(quint8(ID[1])) << 16 | quint32(quint8(ID[2])) << 8 | quint8(ID[3]);
}
struct DatedIDs {
  static constexpr quint32 Year = keyOf("TYER"), DayMonth = keyOf("TDAT"), Time = keyOf("TIME");
  qsizetype YearSlotIndex = slotOf(YearSlot);
};
const DatedIDs& datedIDs() {
  static const DatedIDs IDs;
  return IDs;
}

// The id of a frame met in a tag, as text: for the registered ids and ID3v2.3's date ids
// the shared text itself, so that the frames of a tag make no text of their own. Key and
// Slot: the id as a number and its slot, -1 for an unregistered id.
QString frameIDText(QByteArrayView Bytes, quint32 Key, qsizetype Slot, const SharedIDs& IDs) {
  if (Key == DatedIDs::Year) return YearID;
  if (Key == DatedIDs::DayMonth) return DayMonthID;
  if (Key == DatedIDs::Time) return TimeID;
  if (Slot >= 0) return IDs.Sorted[size_t(Slot)].first;
  return QString::fromLatin1(Bytes);
}

// Decodes a frame kept as stored into Target, unpacking it within Budget; false when its
// body cannot be read.
bool decodeKept(TID32BaseFrame& Target, const TID32KeptFrame& Kept, bool SyncSafe, qint64& Budget) {
  try {
    const auto Body =
        DecodableBody(Kept.Stored.Body, Kept.Stored.Flags, Kept.MajorVersion, Kept.TagUnsynchronised, Budget);
    if (!Body) return false;
    Target.DecodeData(*Body, SyncSafe);
  } catch (const EID32&) {
    Target.Present = false;
  }
  return Target.Present;
}

// Whether each of the four bytes of Word is one of A-Z and 0-9, all four told at once: the
// quick walk checks the id of every frame of every listed file. A byte below 0x80 plus
// (0x80 - Low) stays below 0x100, so no byte carries into the next, and its top bit tells
// whether the byte is at least Low.
constexpr bool validIDWord(quint32 Word) {
  if (Word & 0x80808080u) return false;
  const auto atLeast = [Word](quint32 Low) { return (Word + 0x01010101u * (0x80 - Low)) & 0x80808080u; };
  const quint32 Upper = atLeast('A') & ~atLeast('Z' + 1);
  const quint32 Digit = atLeast('0') & ~atLeast('9' + 1);
  return (Upper | Digit) == 0x80808080u;
}
// Every byte, alone and beside valid and invalid ones, told as a character at a time would.
constexpr bool validIDWordAgrees() {
  const auto valid = [](quint32 c) { return (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9'); };
  for (quint32 c = 0; c < 256; ++c)
    for (const quint32 Other : {quint32('A'), quint32('9'), quint32('@'), quint32(0xC1)})
      for (int At = 0; At < 4; ++At) {
        quint32 Word = 0;
        for (int i = 0; i < 4; ++i) Word |= (i == At ? c : Other) << (8 * i);
        if (validIDWord(Word) != (valid(c) && valid(Other))) return false;
      }
  return true;
}
static_assert(validIDWordAgrees(), "the id check agrees with one character at a time");

// A frame id is four characters of A-Z and 0-9.
bool isValidFrameID(QByteArrayView ID) {
  return ID.size() == 4 && validIDWord(qFromUnaligned<quint32>(ID.data()));
}

// Whether the four bytes at ID are the id Expected: compared as one number, for the walk
// over every frame of every listed file.
bool isFrameID(QByteArrayView ID, const char (&Expected)[5]) {
  return ID.size() >= 4 && std::memcmp(ID.data(), Expected, 4) == 0;
}

bool isAllZero(QByteArrayView Bytes) {
  return std::all_of(Bytes.begin(), Bytes.end(), [](char c) { return c == '\0'; });
}

// The three header errors, raised by the loader and turned into their texts.
const QString IllegalSize = QStringLiteral("ILLEGAL_SIZE");
const QString UnknownVersion = QStringLiteral("UNKNOWN_VERSION");
const QString TagBuffer = QStringLiteral("TAG_BUFFER");

QString headerErrorText(const QString& Error) {
  if (Error == IllegalSize)
    return QStringLiteral(
        "Header size is below or equal zero, tag is not valid.\rFile:\r\r%s\r\rPossible error solution:\rRun the "
        "tag wiper on this file,\rand select to remove the eintire\rID3 v2.x.0 tag.\r\rNOTE: You can turn of these "
        "error messages from the registry");
  if (Error == UnknownVersion)
    return QStringLiteral(
        "Unsupported ID3v2 version, tag is not valid.\rFile:\r\r%s\r\rPossible error solution:\rOpen the Advanced "
        "Tag Editor\rwith this file. Press the save button\rto save the tag with correct flags.\r\rIf the error still "
        "remains,\rrun the tag wiper on this file,\rand select to remove the eintire\rID3 v2.x.0 tag.\r\rNOTE: You "
        "can turn of these error messages from the registry");
  return QStringLiteral(
      "Error allocating memory for ID3v2 tag.\rFile:\r\r%s\r\rPossible error solution:\rThis error might occur when "
      "a file\rcontains a ID3v2 with an invalid internal\rsize block (e.g. NULL).\r\rRun the tag wiper on this "
      "file,\rand select to remove the eintire\rID3 v2.x.0 tag.\r\rNOTE: You can turn of these error messages from "
      "the registry");
}

// The ID3v2.4 footer flag (bit 4 of the header's flag byte), which the header keeps only
// among the other flags. A footer repeats the header after the tag.
bool hasFooter(QIODevice& Stream, const TID32Header& Header) {
  if (Header.MajorVersion != 4 || !Header.OtherFlags || !Stream.seek(5)) return false;
  const QByteArray Flags = Stream.read(1);
  return Flags.size() == 1 && (quint8(Flags[0]) & 0x10);
}

}  // namespace

namespace {

// The frames of the last tag object this thread ended, for the next one it makes: lists
// of many files make a tag object per file, and each would otherwise make and free the
// frames of its file's texts.
struct SpareFrames {
  std::vector<std::unique_ptr<TID32BaseFrame>> Singles;
  std::vector<TID32Object::FrameList> Lists;  // emptied
  std::vector<TID32Object::FrameList> SpareLists;
  bool Held = false;
};
SpareFrames* threadSpares() { return ThreadSpare<SpareFrames>::get(); }

// A tag of many comments leaves no lasting store behind: a few of each list are kept.
constexpr size_t SparesPerList = 8;

}  // namespace

TID32Object::TID32Object() : KnownFrameIDs(sharedIDs().Known) {
  if (SpareFrames* const Spares = threadSpares(); Spares && Spares->Held) {
    Singles = std::move(Spares->Singles);
    Lists = std::move(Spares->Lists);
    SpareLists = std::move(Spares->SpareLists);
    Spares->Held = false;
  } else {
    Singles.resize(sharedIDs().Sorted.size());
    Lists.resize(size_t(sharedIDs().ListCount));
    SpareLists.resize(size_t(sharedIDs().ListCount));
  }
}

TID32Object::~TID32Object() {
  SpareFrames* const Spares = threadSpares();
  if (!Spares || Spares->Held || Singles.empty()) return;
  SpareSingles();
  SpareListItems();
  Spares->Singles = std::move(Singles);
  Spares->Lists = std::move(Lists);
  Spares->SpareLists = std::move(SpareLists);
  Spares->Held = true;
}

template <class Visit>
void TID32Object::ForEachMadeSingle(Visit&& Visit_) const {
  for (size_t Word = 0; Word < MadeSingles.size(); ++Word)
    for (quint64 Bits = MadeSingles[Word]; Bits != 0; Bits &= Bits - 1)
      Visit_(Singles[Word * 64 + size_t(qCountTrailingZeroBits(Bits))]);
}

void TID32Object::SpareSingles() {
  // The slots whose frames stay as spares, as bits: a quick load makes only such frames,
  // so the tag of a listed file frees none and need not visit its frames one by one.
  static const std::array<quint64, 2> SpareSlots = [] {
    std::array<quint64, 2> Bits{};
    const SharedIDs& IDs = sharedIDs();
    for (size_t Slot = 0; Slot < IDs.SlotDecodesAfresh.size(); ++Slot)
      if (IDs.SlotDecodesAfresh[Slot]) Bits[Slot / 64] |= quint64(1) << (Slot % 64);
    return Bits;
  }();
  for (size_t Word = 0; Word < MadeSingles.size(); ++Word)
    for (quint64 Freed = MadeSingles[Word] & ~SpareSlots[Word]; Freed != 0; Freed &= Freed - 1)
      Singles[Word * 64 + size_t(qCountTrailingZeroBits(Freed))].reset();
  MadeSingles = {};
}

void TID32Object::SpareListItems() {
  const SharedIDs& IDs = sharedIDs();
  for (quint64 Used = ListsUsed; Used != 0; Used &= Used - 1) {
    const size_t i = size_t(qCountTrailingZeroBits(Used));
    FrameList& L = Lists[i];
    if (!IDs.ListDecodesAfresh[i]) {
      L.clear();
      continue;
    }
    // A file mostly uses every spare of a list and makes no more than are kept: the list
    // becomes the spares whole, in the order the walk below would give them.
    if (FrameList& Spares = SpareLists[i]; Spares.empty() && L.size() <= SparesPerList) {
      Spares.swap(L);
      continue;
    }
    for (auto& Item : L) {
      if (SpareLists[i].size() >= SparesPerList) break;
      SpareLists[i].push_back(std::move(Item));
    }
    L.clear();
  }
  ListsUsed = 0;
}

void TID32Object::Reset() {
  // The text frames made stay as spares for the next load's decode; every list is emptied.
  // (Most resets find neither: the one at a load's start follows the one that readied the
  // tag for its object, so the calls are left out then.)
  if ((MadeSingles[0] | MadeSingles[1]) != 0) SpareSingles();
  if (ListsUsed != 0) SpareListItems();
  // Every other member takes the value a new object gives it, in place: an audio object of
  // a list resets its tag for every file, twice (when it ends, and when the next one's
  // load starts), and after a file of a few texts there is little to undo. The slot
  // arrays and the spares stay.
  SyncSafeFrameSizes = true;
  FileSize = 0;
  FileName.clear();
  if (!KnownFrameIDs.isSharedWith(sharedIDs().Known)) KnownFrameIDs = sharedIDs().Known;
  MajorVersion = 0;
  Revision = 0;
  HasTag = false;
  ReadWhole = true;
  HasFooter = false;
  LoadErrors.clear();
  TagSize = -1;
  PictureCount = 0;
  Header = TID32Header();
  ExtendedHeader = TID32ExtendedHeader();
  KeptFrames.clear();
  SaveError.clear();
  QuickLoaded = false;
  FrameVersion = 0;
  LoadingName.clear();
  RecordingTimeID.clear();
  YearFrames.clear();
  V23DayMonths.clear();
  V23Times.clear();
  FromV23Forms.clear();
  OwnFramesInV23.clear();
  CompressedAsRead.clear();
  TextUnpackLeft = 0;
  DataUnpackLeft = 0;
  PictureSpans.clear();
  LoadingState = {};
  UnreadFrames = {};
  FrameMessages = 0;
  QuickWalkCut = false;
  JoinedTexts.clear();
}
// Reset names every member: one added to the class must be added there as well (and to the
// test that compares a reset tag with a new one). The size tells when one was added.
static_assert(sizeof(void*) != 8 || sizeof(TID32Object) == 672,
              "a member was added to TID32Object: reset it in Reset, then update this size");

TID32BaseFrame* TID32Object::Frame(const QString& FrameID) const {
  const qsizetype Slot = slotOf(FrameID);
  if (Slot < 0 || sharedIDs().Sorted[Slot].second->Multi) return nullptr;
  return SingleAt(Slot);
}

TID32BaseFrame* TID32Object::SingleAt(qsizetype Slot) const {
  std::unique_ptr<TID32BaseFrame>& Single = Singles[size_t(Slot)];
  if (!IsMade(Slot)) {
    Single = createFrame(*sharedIDs().Sorted[size_t(Slot)].second);  // a spare is not new: it goes
    MadeSingles[size_t(Slot) / 64] |= quint64(1) << (Slot % 64);
  }
  return Single.get();
}

// Taken into the walk over a tag's frames, as the two below: each repeated frame of every
// listed file passes through them.
[[gnu::always_inline]] inline TID32Object::FrameList& TID32Object::ListOfSlot(qsizetype Slot) const {
  const auto List = size_t(sharedIDs().ListOf[size_t(Slot)]);
  ListsUsed |= quint64(1) << List;
  return Lists[List];
}

[[gnu::always_inline]] inline TID32BaseFrame* TID32Object::SingleForDecode(qsizetype Slot) {
  std::unique_ptr<TID32BaseFrame>& Single = Singles[size_t(Slot)];
  if (IsMade(Slot) || !Single) return SingleAt(Slot);
  MadeSingles[size_t(Slot) / 64] |= quint64(1) << (Slot % 64);
  Single->Present = false;  // what it held is no value of this tag; the decode sets every part
  return Single.get();
}

[[gnu::always_inline]] inline std::unique_ptr<TID32BaseFrame> TID32Object::ListItemForDecode(qsizetype Slot) {
  FrameList& Spare = SpareLists[size_t(sharedIDs().ListOf[size_t(Slot)])];
  if (Spare.empty()) return createFrame(*sharedIDs().Sorted[size_t(Slot)].second);
  std::unique_ptr<TID32BaseFrame> Item = std::move(Spare.back());
  Spare.pop_back();
  Item->Present = false;
  return Item;
}

const TID32BaseFrame* TID32Object::PeekFrame(const QString& FrameID) const {
  const qsizetype Slot = slotOf(FrameID);
  if (Slot < 0 || sharedIDs().Sorted[Slot].second->Multi) return nullptr;
  if (IsMade(Slot)) return Singles[size_t(Slot)].get();
  return blankFrames()[Slot].get();
}

const TTextFrame* TID32Object::PeekTextFrame(const QString& FrameID) const {
  const qsizetype Slot = slotOf(FrameID);
  if (Slot < 0 || !holdsText(*sharedIDs().Sorted[size_t(Slot)].second)) return nullptr;
  const TID32BaseFrame* F = IsMade(Slot) ? Singles[size_t(Slot)].get() : blankFrames()[size_t(Slot)].get();
  return static_cast<const TTextFrame*>(F);
}

TID32FrameSlot::TID32FrameSlot(QStringView FrameID) {
  const qsizetype Slot = slotOf(FrameID);
  if (Slot < 0) {
    IDText = FrameID.toString();
    return;
  }
  const auto& [ID, Registered] = sharedIDs().Sorted[size_t(Slot)];
  IDText = ID;
  Index = Slot;
  Multi = Registered->Multi;
  if (Multi) return;
  Blank = blankFrames()[size_t(Slot)].get();
  Text = holdsText(*Registered);
}

TID32Object::FrameList& TID32Object::List(const QString& FrameID) {
  const qsizetype Slot = slotOf(FrameID);
  if (Slot < 0 || !sharedIDs().Sorted[Slot].second->Multi)
    throw EID32(QStringLiteral("%1 is not a frame list").arg(FrameID));
  return ListOfSlot(Slot);
}

const TID32Object::FrameList& TID32Object::List(const QString& FrameID) const {
  return const_cast<TID32Object*>(this)->List(FrameID);
}

const TID32Object::FrameList& TID32Object::List(const TID32FrameSlot& Slot) const {
  if (!Slot.Multi) throw EID32(QStringLiteral("%1 is not a frame list").arg(Slot.ID()));
  return ListOfSlot(Slot.Index);
}

TID32BaseFrame& TID32Object::AddToList(const QString& FrameID) {
  FrameList& L = List(FrameID);
  L.push_back(createFrame(*registration(FrameID)));
  return *L.back();
}

bool TID32Object::HasID3Marker(QIODevice& Stream) {
  char Marker[3];
  HasTag = Stream.read(Marker, 3) == 3 && QByteArrayView(Marker, 3) == "ID3";
  return HasTag;
}

void TID32Object::ReadHeader(QIODevice& Stream) {
  // Every listed file's header: from a file reader's blocks, which hold the file's start
  // already, where they lie. The reader is not moved then (a move costs more than the
  // header's read): the loads read the frames after it at their offsets.
  if (auto* const File = platform::ReadFile::of(Stream)) {
    constexpr qint64 AfterMarker = 3;
    if (const QByteArrayView Held = File->heldAt(AfterMarker); Held.size() >= TID32Header::HeaderSize - AfterMarker) {
      Header.ReadFromBytes(Held.first(TID32Header::HeaderSize - AfterMarker));
      TagSize = Header.Size;
      return;
    }
  }
  if (!Stream.seek(3)) throw EID32(QStringLiteral("Cannot seek to the tag header"));
  Header.ReadFromStream(Stream);
  TagSize = Header.Size;
}

qint64 TID32Object::GetTotalTagSize() const {
  if (!HasTag) return 0;
  return Header.GetTotalSize() + (HasFooter ? TID32Header::HeaderSize : 0);
}

qint64 TID32Object::GetTagSizeOfFile(const QString& FileName) {
  // Through the file reader: on the window's thread it never waits for another program's lease.
  platform::ReadFile File(FileName);
  if (!File.open()) return -1;
  return GetTagSizeOfStream(File);
}

qint64 TID32Object::GetTagSizeOfStream(QIODevice& Stream) {
  FileSize = Stream.size();
  if (!Stream.seek(0) || !HasID3Marker(Stream)) return -1;
  try {
    ReadHeader(Stream);
  } catch (const EID32&) {
    HasTag = false;
    return -1;
  }
  HasFooter = hasFooter(Stream, Header);
  return GetTotalTagSize();
}

QString TID32Object::GetVersionText() const {
  return QStringLiteral("%1.%2.%3").arg(2).arg(MajorVersion).arg(Revision);
}

QString TID32Object::GetTotalSizeText() const { return QString::number(GetTotalTagSize()); }

bool TID32Object::IsKnownFrameID(const QString& ID) const { return KnownFrameIDs.contains(ID, Qt::CaseInsensitive); }

void TID32Object::Clear() {
  TagSize = -1;
  HasTag = false;
  HasFooter = false;
  PictureCount = 0;
  QuickLoaded = false;  // an emptied tag holds nothing a save could lose
  SpareListItems();
  ForEachMadeSingle([](const std::unique_ptr<TID32BaseFrame>& Single) { Single->Present = false; });
  KeptFrames.clear();
  YearFrames.clear();
  FromV23Forms.clear();
  OwnFramesInV23.clear();
  CompressedAsRead.clear();
  UnreadFrames = {};
  RecordingTimeID.clear();
  ReadWhole = true;
}

void TID32Object::ClearList(const QString& FrameID) { List(FrameID).clear(); }

// By the lists' slots: the folder list asks every file for its rating and mix tag.
int TID32Object::FindTXXX(const QString& Description) const {
  const FrameList& L = List(FrameSlot<"TXXX">());
  for (size_t i = 0; i < L.size(); ++i)
    if (static_cast<const TTXXXWXXXFrame&>(*L[i]).Description == Description) return int(i);
  return -1;
}

int TID32Object::FindCOMM(const QString& Description) const {
  const FrameList& L = List(FrameSlot<"COMM">());
  for (size_t i = 0; i < L.size(); ++i)
    if (static_cast<const TCOMMFrame&>(*L[i]).Description == Description) return int(i);
  return -1;
}

void TID32Object::LoadFromStream(QIODevice& Stream, const QString& FileName, bool PicturesOnDemand) {
  Load(Stream, FileName, false, PicturesOnDemand);
}

void TID32Object::QuickLoadFromStream(QIODevice& Stream, const QString& FileName) { Load(Stream, FileName, true); }

QString TID32Object::DecodingErrorText(const QString& Message) const {
  return QStringLiteral(
             "ID32Object: General Decoding Error: \r%1\r\rFile: %2\r\rThis error is probably caused by an "
             "corrupt\rID3v 2.x Tag.\r\rIt is recommended that you remove the ID3 v2.x tag\rfrom the original file.")
      .arg(Message, LoadingName);
}

void TID32Object::NoteFrameError(const QString& ID, const EID32& Error) {
  if (TellsFrameMessage()) LoadErrors << DecodingErrorText(QStringLiteral("Frame %1: %2").arg(ID, Error.Message()));
}

void TID32Object::CloseFrameMessages() {
  if (FrameMessages > MaxFrameMessages)
    LoadErrors << DecodingErrorText(
        QStringLiteral("%1 more frames could not be read either.").arg(FrameMessages - MaxFrameMessages));
  FrameMessages = 0;
}

QString TID32Object::FramesPastBoundText(const QString& FileName) {
  return QStringLiteral(
             "The ID3v2 tag of %1 holds more than %2 frames. The first %2 are shown; the frames after them "
             "are not read, and are kept as they are stored when the tag is saved.")
      .arg(FileName, QString::number(MaxFramesRead));  // in one pass: a "%2" in the name stays
}

QString TID32Object::QuickFramesPastBoundText(const QString& FileName) {
  return QStringLiteral(
             "The ID3v2 tag of %1 holds more than %2 frames. Lists show the fields of its first %2 frames; the "
             "tag editors read up to %3 of them.")
      .arg(FileName, QString::number(MaxQuickFramesRead), QString::number(MaxFramesRead));
}

bool TID32Object::QuickLoadLeftFrames() const {
  // Told by the load's own message, so that nothing more is kept per load.
  return QuickLoaded && !LoadErrors.isEmpty() && LoadErrors.contains(QuickFramesPastBoundText(LoadingName));
}

void TID32Object::NoteFramesPastBound() {
  LoadErrors << (QuickLoaded ? QuickFramesPastBoundText(LoadingName) : FramesPastBoundText(LoadingName));
}

void TID32Object::Load(QIODevice& Stream, const QString& FileName, bool Quick, bool PicturesOnDemand) {
  SyncSafeFrameSizes = true;
  PictureSpans.clear();
  LoadErrors.clear();
  Clear();
  FrameVersion = 0;
  V23DayMonths.clear();
  V23Times.clear();
  JoinedTexts.clear();
  FrameMessages = 0;
  QuickWalkCut = false;
  QuickLoaded = Quick;
  LoadingName = FileName;
  HasTag = true;
  QByteArray Tag;
  bool WalkedShortSizes = false;  // the quick walk handed on the tag's frames, all of short sizes
  try {
    try {
      ReadHeader(Stream);
    } catch (const EID32&) {
      throw EID32(TagBuffer);
    }
    MajorVersion = Header.MajorVersion;
    Revision = Header.Revision;
    if (Header.Size < 1) throw EID32(IllegalSize);
    // ID3v2.2 sets bit 6 for a compression that was never defined: such a tag is unreadable.
    if (!Header.IsSupportedVersion() && !(Header.IsVersion22() && !Header.ExtendedHeader))
      throw EID32(UnknownVersion);
    HasFooter = hasFooter(Stream, Header);
    // A size beyond the end of the file is a damaged header, not a tag to read.
    if (!Stream.isSequential() && Header.Size > Stream.size() - TID32Header::HeaderSize) throw EID32(TagBuffer);
    TextUnpackLeft = TextUnpackBudget;
    DataUnpackLeft = DataUnpackBudgetFor(Stream.isSequential() ? Header.GetTotalSize() : Stream.size());
    const bool WholeTagTransformed =
        (Header.Unsynchronisation && MajorVersion != 4) || Header.ExtendedHeader || MajorVersion == 2;
    // A full load leaves the pictures in a file only while a change of the file after the
    // load is sure to show in its state (the picture's bytes are read then).
    auto* const File = platform::ReadFile::of(Stream);
    const bool LeavePictures = !Quick && PicturesOnDemand && !WholeTagTransformed && File && File->state().settled();
    const bool QuickWalk = (Quick || LeavePictures) && !WholeTagTransformed;
    // The frames are read from the header's end on: the header's read left the stream there,
    // unless the footer's flag was looked at or a file's header was taken from its blocks.
    // (The quick walk of a file reads at the frames' offsets and places the file itself.)
    if (!(QuickWalk && File) && Stream.pos() != TID32Header::HeaderSize && !Stream.seek(TID32Header::HeaderSize))
      throw EID32(TagBuffer);
    try {
      if (LeavePictures) LoadingState = File->state();
      Tag = QuickWalk ? ReadQuickArea(Stream, Header.Size, WalkedShortSizes, LeavePictures)
                      : ReadTransformedFrames(Stream, Header.Size, Quick);
    } catch (const EID32&) {
      throw EID32(TagBuffer);
    }
  } catch (const EID32& Error) {
    HasTag = false;
    ReadWhole = false;
    LoadErrors << headerErrorText(Error.Message()).replace(QLatin1String("%s"), FileName);
    return;
  }
  FrameVersion = MajorVersion;
  if (MajorVersion == 2) {
    // Read as the ID3v2.3 frames they correspond to.
    // (The quick load converts no more frames than it reads, and one to tell that more follow.)
    V22Conversion Converted = ConvertV22Frames(Tag, Quick ? FramesBound() + 1 : -1);
    Tag = std::move(Converted.Frames);
    FrameVersion = 3;
    if (!Converted.Whole) {
      ReadWhole = false;
      LoadErrors << DecodingErrorText(QStringLiteral("An ID3v2.2 frame declares more bytes than the tag holds."));
    }
  }
  DecideFrameSizeForm(Tag, WalkedShortSizes);
  if (!PictureSpans.empty() && FrameVersion == 4 && !SyncSafeFrameSizes) {
    // Walked as sync-safe sizes, but the frames read say plain ones: the decision is taken
    // again on the whole tag, every byte of it read.
    PictureSpans.clear();
    try {
      if (!Stream.seek(TID32Header::HeaderSize)) throw EID32(TagBuffer);
      Tag = ReadStreamBytes(Stream, Header.Size);
    } catch (const EID32&) {
      HasTag = false;
      ReadWhole = false;
      LoadErrors << headerErrorText(TagBuffer).replace(QLatin1String("%s"), FileName);
      return;
    }
    DecideFrameSizeForm(Tag, false);
  }
  const qint64 Unread = DecodeFrames(Tag, Header.Unsynchronisation, Quick);
  if (Unread >= 0 || QuickWalkCut) NoteFramesPastBound();
  // The frames not read are kept as stored, in the bytes read (no copy).
  if (Unread >= 0 && !Quick) KeepUnreadFrames(std::move(Tag), Unread);
  CloseFrameMessages();
}

namespace {

// One frame header as the quick walk takes it: padding, a header the walk cannot trust (an
// id that is none, or an ID3v2.4 size byte with its top bit set: the walk lost its way, or
// the sizes are plain numbers), or a frame with its body's size. The checks are made in one
// place because every header of every listed file passes here.
struct QuickStep {
  enum Kind { Padding, Lost, Frame } What = Lost;
  qint64 BodySize = 0;
  // The first three size bytes are zero: the size reads the same as a plain number.
  bool ShortSize = false;
};

inline QuickStep quickStep(const char* Header, bool V24) {
  const quint32 ID = qFromUnaligned<quint32>(Header);
  if (ID == 0) return {QuickStep::Padding};
  if (!validIDWord(ID)) return {};
  const quint32 Stored = qFromBigEndian<quint32>(Header + 4);
  if (!V24) return {QuickStep::Frame, Stored, Stored < 0x100};
  if (Stored & 0x80808080) return {};
  // A size below 128 (most frames of a listed file) reads the same either way.
  if (Stored < 0x80) return {QuickStep::Frame, Stored, true};
  const quint32 SyncSafe =
      (Stored & 0x7F) | (Stored >> 1 & 0x3F80) | (Stored >> 2 & 0x1FC000) | (Stored >> 3 & 0xFE00000);
  return {QuickStep::Frame, SyncSafe, Stored < 0x100};
}

// The body of a private frame that marks plain ID3v2.4 frame sizes: its owner and the NUL.
bool startsWithSizeMarker(QByteArrayView Body) {
  static const QByteArray Marker = TPRIVFrame::PlainSizesOwner.toLatin1() + '\0';
  return Body.startsWith(Marker);
}

// Where the frames a quick load reads end in a tag's frames (Area, read from the tag's start
// and transformed): after the frame past Bound (Cut), or where the padding or the tag starts;
// End -1 when Area ends before either (more of the tag is needed). Whole: the walk cannot be
// sure of an ID3v2.4 tag's sizes (a size that is not sync-safe, an id that is none, the
// marker of plain sizes), so the tag is read whole, as the full load reads it.
struct QuickFramesEnd {
  qint64 End = -1;
  bool Cut = false;
  bool Whole = false;
};
QuickFramesEnd quickFramesEnd(QByteArrayView Area, int MajorVersion, qint64 Bound) {
  const qint64 HeaderSize = MajorVersion == 2 ? 6 : 10;
  qint64 Position = 0;
  for (qint64 Frames = 0; Frames <= Bound; ++Frames) {
    if (Area.size() - Position < HeaderSize) return {};
    const auto* At = reinterpret_cast<const uchar*>(Area.data() + Position);
    if (At[0] == 0) return {Position, false};
    qint64 Body = 0;
    if (MajorVersion == 4) {
      const QuickStep Step = quickStep(Area.data() + Position, true);
      if (Step.What != QuickStep::Frame) return {-1, false, true};
      Body = Step.BodySize;
      if (isFrameID(Area.sliced(Position, 4), "PRIV")) {
        if (Area.size() - Position - HeaderSize < Body) return {};
        if (startsWithSizeMarker(Area.sliced(Position + HeaderSize, Body))) return {-1, false, true};
      }
    } else {
      Body = MajorVersion == 2 ? (qint64(At[3]) << 16 | qint64(At[4]) << 8 | At[5])
                               : qint64(qFromBigEndian<quint32>(At + 4));
    }
    Position += HeaderSize + Body;
    if (Position > Area.size()) return {};
  }
  return {Position, true};
}

}  // namespace

// ID3v2.2 and ID3v2.3 unsynchronise the whole tag, extended header included, so such a tag is
// transformed whole before its frames can be walked; an extended header (of any version)
// stands before the frames. A quick load reads only the start of such a tag that holds the
// frames it reads, in steps that grow fourfold (the work stays within twice that of the last
// step): a tag of millions of tiny frames costs it what a tag of that bound costs, not the
// whole tag.
QByteArray TID32Object::ReadTransformedFrames(QIODevice& Stream, qint64 Size, bool Quick) {
  const auto transform = [this](QByteArray Tag) {
    // ID3v2.4 unsynchronises frame by frame, so its frame sizes count the bytes as stored.
    if (Header.Unsynchronisation && MajorVersion != 4) Tag = UndoUnsynchronisation(Tag);
    // Some taggers flag an extended header they never wrote: the frames follow at once.
    if (Header.ExtendedHeader && Tag.size() >= 4 && isValidFrameID(QByteArrayView(Tag).first(4)))
      Header.ExtendedHeader = false;
    if (Header.ExtendedHeader) {
      QBuffer Buffer(&Tag);
      Buffer.open(QIODevice::ReadOnly);
      Tag.remove(0, ExtendedHeader.GetLength(Buffer, MajorVersion));
    }
    return Tag;
  };
  constexpr qint64 FirstStep = 64 * 1024;
  if (!Quick || Size <= FirstStep || Stream.isSequential()) return transform(ReadStreamBytes(Stream, Size));
  const bool Extended = Header.ExtendedHeader;
  for (qint64 Want = FirstStep;; Want *= 4) {
    const qint64 Read = std::min(Want, Size);
    if (!Stream.seek(TID32Header::HeaderSize)) throw EID32(QStringLiteral("Cannot seek back to the tag's frames"));
    QByteArray Start = ReadStreamBytes(Stream, Read);
    Header.ExtendedHeader = Extended;
    if (Read == Size) return transform(std::move(Start));
    QByteArray Tag;
    try {
      Tag = transform(std::move(Start));
    } catch (const EID32&) {
      continue;  // an extended header longer than the bytes read so far
    }
    const QuickFramesEnd End = quickFramesEnd(Tag, MajorVersion, FramesBound());
    if (End.Whole) {
      if (!Stream.seek(TID32Header::HeaderSize)) throw EID32(QStringLiteral("Cannot seek back to the tag's frames"));
      Header.ExtendedHeader = Extended;
      return transform(ReadStreamBytes(Stream, Size));
    }
    if (End.End < 0) continue;
    // Cut after the frame past the bound: the tag holds more frames than a load reads.
    QuickWalkCut = End.Cut;
    Tag.truncate(End.End);
    return Tag;
  }
}

// The frames of a tag for the quick load, read from the stream as the walk over their
// headers needs them: picture bodies are skipped on the stream, never read, and stand in
// the result as empty frames so that they are still counted; so do the bodies of
// compressed texts that cannot unpack within their budget (id32_compression.h). Whatever the
// walk cannot be sure of (a size that does not fit, a size that is not sync-safe, the
// marker of plain ID3v2.4 sizes) makes it read the whole tag instead, as the full load
// does. For a full load that leaves the pictures in the file (PictureHeads), a picture's
// frame keeps the first bytes of its body, its size cut to them, and its place is noted in
// PictureSpans -- unless its flags transform the body (compressed, unsynchronised, ...):
// that one is read whole.
QByteArray TID32Object::ReadQuickArea(QIODevice& Stream, qint64 Size, bool& ShortSizes, bool PictureHeads) {
  ShortSizes = false;
  const qint64 Start = TID32Header::HeaderSize;
  const bool V24 = Header.MajorVersion == 4;
  const auto whole = [&] {
    PictureSpans.clear();
    QuickWalkCut = false;
    if (!Stream.seek(Start)) throw EID32(QStringLiteral("Cannot seek back to the tag's frames"));
    return ReadStreamBytes(Stream, Size);
  };
  // From an open file the bytes are taken where they lie: what its blocks hold already is
  // walked in place and copied once (the frames are many and small), the rest read past the
  // device's own read and its work per call. The device is left where the walk ended.
  auto* const File = platform::ReadFile::of(Stream);
  // The frames walked, then what was read ahead of the walk. The decode copies out what it
  // keeps, so the thread's area serves load after load without being made anew (a load
  // that begins while an earlier one still holds it gets one of its own: the bytes are
  // shared, not overwritten).
  thread_local QByteArray ThreadArea;
  QByteArray& Area = ThreadArea;
  // What a tag of long texts left behind is not kept for the tags that follow.
  if (Area.capacity() > 65536) Area = QByteArray();
  Area.truncate(0);
  qsizetype Walked = 0;
  qint64 Next = Start;  // where in the stream the bytes after the area's end lie
  bool SizesShort = true;
  const auto streamAt = [&](qsizetype AreaOffset) { return Next - (Area.size() - AreaOffset); };
  // Makes the area hold at least Count bytes after the walk's place.
  const auto fill = [&](qint64 Count) {
    const qint64 Missing = Count - (Area.size() - Walked);
    if (Missing <= 0) return;
    const QByteArrayView Held = File ? File->heldAt(Next) : QByteArrayView();
    qint64 Taken = Missing;
    if (Held.size() >= Missing) {
      // All the block holds of the tag: the frames after this one are mostly in it too.
      Taken = std::max(Missing, std::min<qint64>(Held.size(), Start + Size - Next));
      Area.append(Held.first(Taken));
    } else {
      const qsizetype At = Area.size();
      Area.resize(At + Missing);
      const qint64 Got =
          File ? File->readFrom(Next, Area.data() + At, Missing) : Stream.read(Area.data() + At, Missing);
      if (Got != Missing) throw EID32(QStringLiteral("Stream ended within %1 bytes of the tag").arg(Missing));
    }
    Next += Taken;
  };
  const auto leave = [&](qint64 At) {
    if (File && !Stream.seek(At)) throw EID32(QStringLiteral("Cannot seek past the tag's frames"));
    if (Area.size() != Walked) Area.truncate(Walked);
    ShortSizes = V24 && SizesShort;
    return Area;
  };
  constexpr qint64 HeaderSize = TID32FrameHeader::HeaderSize;
  // Whether the body of the frame whose header is at FrameHeader is passed over (all but its
  // first Head bytes): a picture's; and, in the quick load, a compressed text's that cannot
  // unpack within what the texts may (id32_compression.h): its stream unpacks to at least
  // about as many bytes as it holds (zlib adds a few bytes to data it cannot pack), so once
  // the packed texts handed on and this one hold more than that budget, it is sure to be
  // spent before this one's end (unless an earlier stream is damaged and yields less). It
  // stands empty, and the decode tells it past the budget. Every frame's id is looked at here.
  const bool TagUnsynchronised = V24 && Header.Unsynchronisation;
  qint64 PackedTexts = 0;  // at least what the compressed texts handed on unpack to
  qint64 CountedUpTo = 0;  // the tag offset after the last frame counted there (a frame
                           // crossing a block's end is looked at again by the walk after)
  const auto passedOver = [&](const char* FrameHeader, qint64 FrameStart, qint64 BodySize) {
    if (isFrameID(QByteArrayView(FrameHeader, 4), "APIC"))
      return !PictureHeads || (FrameHeader[9] == 0 && !TagUnsynchronised);
    if (PictureHeads || !IsCompressed({quint8(FrameHeader[8]), quint8(FrameHeader[9])}, Header.MajorVersion))
      return false;
    const quint32 Key = idKey(FrameHeader);
    const bool Text = (sharedIDs().place(Key).Traits & SharedIDs::QuickTrait) || Key == DatedIDs::Year ||
                      Key == DatedIDs::DayMonth || Key == DatedIDs::Time;
    if (!Text) return false;
    // The least a stream of BodySize bytes (its sizes and its zlib header and check sum
    // among them) unpacks to: stored blocks of 65,535 bytes, 5 bytes of header each.
    const qint64 AtLeast = std::max<qint64>(0, BodySize - 4 - 6 - 5 * (BodySize / 65535 + 1));
    if (FrameStart < CountedUpTo) return PackedTexts > TextUnpackBudget;
    CountedUpTo = FrameStart + HeaderSize + BodySize;
    PackedTexts += AtLeast;
    return PackedTexts > TextUnpackBudget;
  };
  const auto headOf = [&](qint64 BodySize) { return PictureHeads ? std::min(BodySize, PictureHeadSize) : 0; };
  // The picture frame whose header lies at HeaderAt in the area, at FileOffset in the file,
  // keeps Head bytes of its body: its size says so.
  const auto cutPicture = [&](qsizetype HeaderAt, qint64 FileOffset, qint64 BodySize, qint64 Head) {
    if (PictureHeads)
      PictureSpans.push_back({HeaderAt, FileOffset, QByteArray(Area.constData() + HeaderAt, HeaderSize), BodySize});
    char* const SizeBytes = Area.data() + HeaderAt + 4;
    std::fill_n(SizeBytes, 4, '\0');
    SizeBytes[3] = char(Head);
  };
  // A full load of an ID3v2.4 tag decides from the tag's bytes whether its frame sizes are
  // sync-safe, as the walk reads them, or plain numbers. Without the bodies of its pictures
  // that decision must be the one all of its bytes give: every frame before the first
  // picture is short, so that both readings agree up to it, and that picture's size read as
  // a plain number reaches past the tag, so that the plain reading meets no frame after
  // it. Else the tag is read whole. (An ID3v2.3 tag has plain sizes: nothing to decide.)
  const auto cutDecidesAlike = [&](const char* FrameHeader, qint64 FrameStart) {
    if (!PictureHeads || !V24 || !PictureSpans.empty()) return true;
    return SizesShort && FrameStart + HeaderSize + qint64(qFromBigEndian<quint32>(FrameHeader + 4)) > Size + 1;
  };
  // For the same decision, the area of such a tag goes on after the frames with the rest of
  // the tag (its padding), from the tag offset From on.
  const bool WithRest = PictureHeads && V24;
  const auto appendRest = [&](qint64 From) {
    Area.truncate(Walked);
    for (qint64 At = Start + From; At < Start + Size;) {
      const qint64 Missing = Start + Size - At;
      if (const QByteArrayView Held = File->heldAt(At); !Held.empty()) {
        const qint64 Taken = std::min<qint64>(Held.size(), Missing);
        Area.append(Held.first(Taken));
        At += Taken;
        continue;
      }
      const qsizetype Old = Area.size();
      Area.resize(Old + Missing);
      if (File->readFrom(At, Area.data() + Old, Missing) != Missing)
        throw EID32(QStringLiteral("Stream ended within %1 bytes of the tag").arg(Missing));
      At += Missing;
    }
    Walked = Area.size();
  };
  qint64 Position = 0;  // how far into the tag the walk is
  // The frames walked. The quick load reads no frame past its bound: the walk ends
  // before the next one (QuickWalkCut). A full load keeps those frames as they are stored,
  // so its walk reads the whole tag then, pictures and all.
  qint64 FramesWalked = 0;
  const qint64 Bound = FramesBound();
  const auto pastBound = [&] { return FramesWalked >= Bound; };
  if (File) {
    // The frames the blocks read already hold are walked where they lie; the area gets them
    // in one copy per block, a picture's body cut out. After a picture the next header is
    // read into a block of its own (the block the read below would read), and the walk goes
    // on there. Where a frame goes on past its block, the walk below takes over at that
    // frame's start.
    QByteArrayView View = File->heldAt(Start);
    qint64 ViewStart = 0;  // where in the tag the view begins
    qint64 Kept = 0;       // the walked bytes up to here are in the area
    const auto keep = [&] {
      if (Position > Kept) Area.append(View.data() + (Kept - ViewStart), Position - Kept);
      Kept = Position;
    };
    for (;;) {
      const qint64 InView = std::min<qint64>(ViewStart + View.size(), Size);
      const auto at = [&](qint64 TagOffset) { return View.data() + (TagOffset - ViewStart); };
      bool Crossing = false;
      bool Padded = false;
      bool Cut = false;
      while (InView - Position >= HeaderSize) {
        const QuickStep Step = quickStep(at(Position), V24);
        if (Step.What == QuickStep::Padding) {
          Padded = true;
          break;
        }
        if (Step.What == QuickStep::Lost || Step.BodySize > Size - Position - HeaderSize) return whole();
        if (pastBound()) {
          if (PictureHeads) return whole();
          Cut = true;
          break;
        }
        if (passedOver(at(Position), Position, Step.BodySize)) {
          if (!cutDecidesAlike(at(Position), Position)) return whole();
          // The header stays, its size cut to what stays of the body; the rest is passed over.
          const qint64 Head = headOf(Step.BodySize);
          if (Head > InView - Position - HeaderSize) {
            Crossing = true;
            break;
          }
          const qint64 FrameStart = Position;
          Position += HeaderSize + Head;
          keep();
          cutPicture(Area.size() - HeaderSize - Head, Start + FrameStart, Step.BodySize, Head);
          Position = FrameStart + HeaderSize + Step.BodySize;
          Kept = Position;
          ++FramesWalked;
          continue;
        }
        if (Step.BodySize > InView - Position - HeaderSize) {
          Crossing = true;
          break;
        }
        SizesShort &= Step.ShortSize;
        if (V24 && isFrameID(QByteArrayView(at(Position), 4), "PRIV") &&
            startsWithSizeMarker(QByteArrayView(at(Position + HeaderSize), Step.BodySize)))
          return whole();
        Position += HeaderSize + Step.BodySize;
        ++FramesWalked;
      }
      QuickWalkCut = Cut;
      if (Padded || Cut || (!Crossing && Size - Position < HeaderSize)) {
        const qint64 End = Start + Position + (Padded ? HeaderSize : 0);
        // Most tags lie whole in the block read first, with no picture to cut out: their
        // frames are handed on where they lie, not copied. (The decode reads nothing from the
        // file, so the block stays as it is until the frames are decoded, and the decode
        // copies out what it keeps.)
        const qint64 Through = WithRest ? Size : Position;
        if (Kept == 0 && ViewStart == 0 && View.size() >= Through) {
          const QByteArray Frames = QByteArray::fromRawData(View.data(), Through);
          leave(End);
          return Frames;
        }
        keep();
        Walked = Area.size();
        if (WithRest) appendRest(Position);
        return leave(End);
      }
      keep();  // before a read: it may take the view's block
      if (Crossing) break;
      QByteArrayView Following = File->heldAt(Start + Position);
      if (Following.empty()) {
        Following = File->viewAt(Start + Position, HeaderSize);
        if (Following.size() < HeaderSize)
          throw EID32(QStringLiteral("Stream ended within %1 bytes of the tag").arg(HeaderSize));
      } else if (Following.size() < HeaderSize) {
        break;
      }
      View = Following;
      ViewStart = Position;
    }
    Walked = Area.size();
    Next = Start + Position;
  }
  while (Size - Position >= HeaderSize) {
    fill(HeaderSize);
    const QuickStep Step = quickStep(Area.constData() + Walked, V24);
    Position += HeaderSize;
    if (Step.What == QuickStep::Padding) {
      const qint64 End = streamAt(Walked) + HeaderSize;
      if (WithRest) appendRest(Position - HeaderSize);
      return leave(End);
    }
    if (Step.What == QuickStep::Lost || Step.BodySize > Size - Position) return whole();
    if (pastBound()) {
      if (PictureHeads) return whole();
      QuickWalkCut = true;
      return leave(streamAt(Walked));
    }
    ++FramesWalked;
    Position += Step.BodySize;
    if (passedOver(Area.constData() + Walked, Position - Step.BodySize - HeaderSize, Step.BodySize)) {
      if (!cutDecidesAlike(Area.constData() + Walked, Position - Step.BodySize - HeaderSize)) return whole();
      // The header stays, its size cut to what stays of the body; what was read of the rest
      // goes.
      const qint64 Head = headOf(Step.BodySize);
      fill(HeaderSize + Head);
      const qint64 FrameAt = streamAt(Walked);
      cutPicture(Walked, FrameAt, Step.BodySize, Head);
      Walked += HeaderSize + Head;
      Area.truncate(Walked);
      Next = FrameAt + HeaderSize + Step.BodySize;
      if (!File && !Stream.seek(Next)) return whole();
      continue;
    }
    SizesShort &= Step.ShortSize;
    const bool Private = isFrameID(QByteArrayView(Area).sliced(Walked), "PRIV");
    // A frame's body is read together with the header that follows it: one read per frame.
    fill(HeaderSize + Step.BodySize + (Size - Position >= HeaderSize ? HeaderSize : 0));
    const QByteArrayView Body = QByteArrayView(Area).sliced(Walked + HeaderSize, Step.BodySize);
    Walked += HeaderSize + Step.BodySize;
    if (V24 && Private && startsWithSizeMarker(Body)) return whole();
  }
  const qint64 End = streamAt(Walked);
  if (WithRest) appendRest(Position);
  return leave(End);
}

// An ID3v2.4 tag whose first private frame is owned by the size marker carries plain
// frame sizes, as this program once wrote them. The walk reads sizes as plain numbers.
void TID32Object::DecideFrameSizeForm(QByteArrayView Area, bool WalkedShortSizes) {
  SyncSafeFrameSizes = false;
  if (FrameVersion != 4) return;
  // The quick walk handed on these very bytes: frames one after the other, of valid ids and
  // sizes below 128 (which read the same either way), with no marker. Both readings then
  // take the same steps and end on a frame's end, so the plain one cannot win, and the
  // walk below would meet no marker: the sizes are sync-safe. Every listed file asks this.
  if (WalkedShortSizes) {
    SyncSafeFrameSizes = true;
    return;
  }
  SyncSafeFrameSizes = !PlainSizesFit(Area);
  if (!SyncSafeFrameSizes) return;
  qint64 Position = 0;
  while (Area.size() - Position >= TID32FrameHeader::HeaderSize) {
    const QByteArrayView ID = Area.sliced(Position, 4);
    if (isAllZero(ID)) return;
    // The size as a plain number; the id and flags play no part.
    qint64 At = Position + 4;
    const qint64 BodySize = ReadInt32BE(Area, At);
    Position += TID32FrameHeader::HeaderSize;
    if (BodySize > Area.size() - Position) return;
    if (ID == "PRIV") {
      At = Position;
      try {
        SyncSafeFrameSizes = ReadZText(Area.first(Position + BodySize), At) != TPRIVFrame::PlainSizesOwner;
      } catch (const EID32&) {
      }
      return;
    }
    Position += BodySize;
  }
}

// Other taggers write ID3v2.4 frame sizes as plain numbers. Both readings walk the frames;
// the plain one wins when it meets more frame ids, or as many while it ends on the tag's
// end and the sync-safe one runs past it, as other readers decide. They count the ids they
// know: an id no one defines, however well formed, is no frame to them.
bool TID32Object::PlainSizesFit(QByteArrayView Area) {
  struct Walk {
    int Frames = 0;
    qint64 Overrun = 0;  // how far the walk ended past the area's end; <= 0 inside
    // Every size it read had its first three bytes zero, so that both readings of it are
    // the same number (the usual tag, of short frames and a picture kept empty).
    bool SizesAgree = true;
  };
  const auto walk = [&](bool SyncSafe, bool CountFrames) {
    Walk W;
    qint64 Position = 0;
    while (Position < Area.size() - TID32FrameHeader::HeaderSize) {
      if (isAllZero(Area.sliced(Position, TID32FrameHeader::HeaderSize))) {
        W.Overrun = -((Area.size() - Position) % TID32FrameHeader::HeaderSize);
        return W;
      }
      const QByteArrayView ID = Area.sliced(Position, 4);
      // Only the size counts here: read as the frame header reads it, id and flags aside.
      qint64 At = Position + 4;
      if (Area[At] != 0 || Area[At + 1] != 0 || Area[At + 2] != 0) W.SizesAgree = false;
      const qint64 Size = SyncSafe ? ReadSyncSafe(Area, At) : ReadInt32BE(Area, At);
      Position = At + 2 + Size;
      if (CountFrames && IsDefinedFrameID(ID)) ++W.Frames;
    }
    W.Overrun = Position - Area.size();
    return W;
  };
  // Where both readings agree on every size, the plain walk would take the same steps; the
  // frames are counted only where they do not (a tag of every list walks here).
  if (const Walk Agreeing = walk(true, false); Agreeing.SizesAgree) return Agreeing.Overrun == 1;
  const Walk AsSyncSafe = walk(true, true);
  const Walk AsPlain = walk(false, true);
  return AsPlain.Frames > AsSyncSafe.Frames ||
         (AsPlain.Frames == AsSyncSafe.Frames && AsSyncSafe.Overrun >= 1 && AsPlain.Overrun <= 1);
}

qint64 TID32Object::DecodeFrames(QByteArrayView Area, bool TagUnsynchronised, bool Quick) {
  // Every frame of every listed file passes here: the id is taken as one number, which
  // finds its slot in one look-up and tells a registered (so valid) id at once; only the
  // others are checked character by character.
  const SharedIDs& IDs = sharedIDs();
  const qsizetype YearSlotIndex = datedIDs().YearSlotIndex;
  // Bodies decoded where they lie unless the frame's flags say otherwise.
  const bool PlainBodies = !(TagUnsynchronised && FrameVersion == 4);
  const bool SyncSafe = SyncSafeFrameSizes;  // decided for the whole tag before the walk
  PictureCount = 0;
  const char* const Data = Area.data();
  qint64 Position = 0;
  // The next picture frame cut short (PictureSpans), looked for at every frame.
  const PictureSpan* NextCut = PictureSpans.data();
  const PictureSpan* const CutsEnd = NextCut + PictureSpans.size();
  qint64 Met = 0;        // frames met, read or not
  qint64 Unread = -1;    // where the first frame past the bound starts
  const qint64 Bound = FramesBound();
  while (Area.size() - Position >= TID32FrameHeader::HeaderSize) {
    const qint64 Start = Position;
    // The header: id, size and flags (the loop's condition keeps all ten bytes inside).
    const char* const FrameHeader = Data + Start;
    const quint32 Key = idKey(FrameHeader);
    if (Key == 0) break;  // padding
    if (Met++ == Bound) {
      Unread = Start;
      break;
    }
    const auto* const SizeBytes = reinterpret_cast<const quint8*>(FrameHeader + 4);
    const qint64 Size = SyncSafe ? qint64((quint32(SizeBytes[0]) << 21) + (quint32(SizeBytes[1]) << 14) +
                                                    (quint32(SizeBytes[2]) << 7) + SizeBytes[3])
                                           : qint64(qFromBigEndian<quint32>(SizeBytes));
    const FrameFlags Flags{quint8(FrameHeader[8]), quint8(FrameHeader[9])};
    const QByteArrayView IDBytes(FrameHeader, 4);
    Position = Start + TID32FrameHeader::HeaderSize;
    if (Size > Area.size() - Position) {
      ReadWhole = false;
      if (TellsFrameMessage())
        LoadErrors << DecodingErrorText(
            QStringLiteral("Frame \"%1\" at offset %2 declares %3 bytes, more than the tag holds.")
                .arg(QString::fromLatin1(IDBytes.toByteArray().toHex(' ')))
                .arg(Start)
                .arg(Size));
      break;
    }
    const QByteArrayView Stored(Data + Position, Size);
    // Whatever a frame reads, the next one starts at this frame's declared end.
    Position += Size;
    // The slot the frame is read into: ID3v2.3's year goes to the recording time's.
    const SharedIDs::Place& Found = IDs.place(Key);
    qsizetype Slot = Found.Slot;
    const quint8 Traits = Found.Traits;
    bool DatePart = false;  // ID3v2.3's day or time of the recording date
    if (Slot < 0) {
      if (!isValidFrameID(IDBytes)) {
        ReadWhole = false;
        if (TellsFrameMessage())
          LoadErrors << DecodingErrorText(QStringLiteral("Skipped a frame with the invalid id \"%1\" at offset %2.")
                                              .arg(QString::fromLatin1(IDBytes.toByteArray().toHex(' ')))
                                              .arg(Start));
        continue;
      }
      if (Key == DatedIDs::Year)
        Slot = YearSlotIndex;
      else
        DatePart = Key == DatedIDs::DayMonth || Key == DatedIDs::Time;
    }
    // The quick load passes over the frames it does not read without making their ids;
    // a picture is counted. (The year read into the recording time's slot is read.)
    if (Quick && !DatePart && Slot != YearSlotIndex) {
      if (!(Traits & SharedIDs::QuickTrait)) {
        if (Traits & SharedIDs::PictureTrait) ++PictureCount;
        continue;
      }
      // The usual text of a listed file: its first frame of that id, stored as it is. It is
      // decoded straight into its frame (what DecodeFrame does for it, without the steps
      // for repeated, transformed or dated frames).
      // (A repeated id's frame goes to its list; a single one's only where the tag held none
      // before.)
      if ((Traits & SharedIDs::AfreshTrait) && Flags.Format == 0 && PlainBodies) {
        if (Traits & SharedIDs::MultiTrait) {
          std::unique_ptr<TID32BaseFrame> Item = ListItemForDecode(Slot);
          try {
            Item->DecodeData(Stored, SyncSafe);
            ListOfSlot(Slot).push_back(std::move(Item));
          } catch (const EID32& Error) {
            NoteFrameError(frameIDText(IDBytes, Key, Slot, IDs), Error);
          }
          continue;
        }
        if (!IsMade(Slot)) {
          try {
            SingleForDecode(Slot)->DecodeData(Stored, SyncSafe);
          } catch (const EID32& Error) {
            NoteFrameError(frameIDText(IDBytes, Key, Slot, IDs), Error);
          }
          continue;
        }
      }
    }
    if (NextCut != CutsEnd && NextCut->AreaOffset == Start) {
      // A picture left in the file, its frame cut short after its first bytes.
      const PictureSpan& Span = *NextCut++;
      if (DecodeCutPicture(Slot, Stored, Span)) continue;
      // Its texts run on past what was read: the whole frame is read now, and decoded as
      // every frame is.
      const QString ID = frameIDText(IDBytes, Key, Slot, IDs);
      QByteArray Whole;
      try {
        Whole = TID32PictureSource{LoadingName, LoadingState, Span.FileOffset, Span.Header, Span.BodySize}.Read();
      } catch (const EID32& Error) {
        ReadWhole = false;
        NoteFrameError(ID, Error);
        continue;
      }
      DecodeFrame(ID, Key, Slot, Whole, Flags, TagUnsynchronised, Quick);
      continue;
    }
    DecodeFrame(frameIDText(IDBytes, Key, Slot, IDs), Key, Slot, Stored, Flags, TagUnsynchronised, Quick);
  }
  DecodeJoinedTexts();
  MergeDayMonth();
  if (FrameVersion == 3) TakeInV23Forms();
  return Unread;
}

namespace {

// An original release time whose first stamp does not begin with the year read from it (a
// text that is no year, or not one as stored) goes into ID3v2.3's original-year frame as it
// came, not as the year read.
bool originalYearAsStored(const TDateFrame& Original) {
  return Original.UnchangedSinceRead() &&
         (Original.Year.isEmpty() || !Original.GetStoredStamp().startsWith(Original.Year));
}

// What that frame holds of an original release time: its year, or its first stamp as it came.
// The frame holds one value; the whole text of several stamps goes into a user text beside it
// (joined by "/", the text would read back as another stamp).
QString originalYearForm(const TDateFrame& Original) {
  if (!originalYearAsStored(Original)) return Original.Year;
  const QString& Stamps = Original.GetStoredStamp();
  const qsizetype End = Stamps.indexOf(QChar(0));
  return End < 0 ? Stamps : Stamps.first(End);
}

}  // namespace

// The v2.4-only fields an ID3v2.3 tag carries in that version's forms go back into their
// own frames, so that they show as the fields they are and a save in either version writes
// them as it should. A field the tag also holds in its own frame keeps that frame's value,
// and the other form stays as it was read.
void TID32Object::TakeInV23Forms() {
  const auto decodeText = [&](TID32BaseFrame& Field, quint8 Encoding, const QString& Text) {
    try {
      Field.DecodeData(QByteArray(1, char(Encoding)) + EncodeText(Text, Encoding), SyncSafeFrameSizes);
    } catch (const EID32&) {
      Field.Present = false;
    }
    return Field.Present;
  };
  const auto takeIn = [&](TID32BaseFrame& Field, quint8 Encoding, const QString& Text) {
    if (decodeText(Field, Encoding, Text))
      FromV23Forms.emplace_back(Field.FrameID, static_cast<const TTextFrame&>(Field).Text);
    return Field.Present;
  };
  // The recording time a user text carries whole where the year frames could not: it
  // replaces what they gave when its first year is theirs (otherwise another program set
  // the year since, and the user text stays what it is). The fields' frames are taken
  // only where there is something to take in: a tag without those forms makes none.
  TDateFrameExt* Recorded = nullptr;
  const auto firstYear = [](const QString& Stamps) {
    const auto Parts = QStringView(Stamps).split(QChar(0), Qt::SkipEmptyParts);
    return Parts.isEmpty() ? QString() : V23FormOfStamp(Parts.first()).Year;
  };
  const auto takeInRecordingTime = [&](const TTXXXWXXXFrame& User) {
    if (!Recorded) Recorded = FrameAs<TDateFrameExt>(YearSlot);
    if (Recorded->Present && firstYear(User.Value) != firstYear(Recorded->GetStoredStamp())) return false;
    TDateFrameExt Trial(YearSlot);
    if (!decodeText(Trial, User.TextEncoding, User.Value) || !takeIn(*Recorded, User.TextEncoding, User.Value))
      return false;
    RecordingTimeID = RecordingTimeDescription;
    YearFrames.clear();
    return true;
  };
  // Every ID3v2.3 tag of a list passes here: the slots are found once.
  static const qsizetype UserTextSlot = slotOf(u"TXXX");
  // (The user texts taken in are removed in one pass: a tag may hold many.)
  FrameList& UserTexts = ListOfSlot(UserTextSlot);
  const auto Kept = std::remove_if(UserTexts.begin(), UserTexts.end(), [&](const auto& Item) {
    const auto& User = static_cast<const TTXXXWXXXFrame&>(*Item);
    if (User.Description == RecordingTimeDescription) return takeInRecordingTime(User);
    const QString FieldID = V24FrameOfUserText(User.Description);
    TID32BaseFrame* Field = FieldID.isEmpty() ? nullptr : Frame(FieldID);
    return Field && !Field->Present && takeIn(*Field, User.TextEncoding, User.Value);
  });
  UserTexts.erase(Kept, UserTexts.end());
  // The original release year; a whole date in a user text wins over it, and the year
  // that date begins with (or the first stamp it holds as it came) is no value of its own.
  // Beside a date in its own frame it is a frame of its own.
  static const TID32FrameSlot OriginalYearSlot(OriginalYearID);
  if (const auto* Peeked = PeekFrame(OriginalYearSlot); Peeked && Peeked->Present) {
    auto* OriginalYear = FrameAs<TTextFrame>(OriginalYearID);
    auto* Original = FrameAs<TDateFrame>(OriginalReleaseID);
    if (Original->Present && !ReadAsOwnInV23(OriginalReleaseID) &&
        (OriginalYear->Text.trimmed() == Original->Year || OriginalYear->Text == originalYearForm(*Original)))
      OriginalYear->Present = false;
    if (OriginalYear->Present && !Original->Present &&
        takeIn(*Original, OriginalYear->TextEncoding, OriginalYear->Text))
      OriginalYear->Present = false;
  }
  TakeInCredits();
}

// The involved-people list: the production credits (the musicians, which ID3v2.3 lists
// with them, among them).
void TID32Object::TakeInCredits() {
  const bool Listed = std::any_of(KeptFrames.begin(), KeptFrames.end(),
                                  [](const TID32KeptFrame& Kept) { return Kept.FrameID == InvolvedPeopleID; });
  if (!Listed) return;
  TID32BaseFrame* Credits = Frame(ProductionCreditsID);
  for (auto It = KeptFrames.begin(); !Credits->Present && It != KeptFrames.end(); ++It) {
    if (It->FrameID != InvolvedPeopleID) continue;
    if (!decodeKept(*Credits, *It, SyncSafeFrameSizes, DataUnpackLeft)) continue;
    FromV23Forms.emplace_back(Credits->FrameID, static_cast<const TTextFrame*>(Credits)->Text);
    KeptFrames.erase(It);
    break;
  }
}

bool TID32Object::HoldsV23FormAsRead(const QString& FrameID) const {
  const auto* F = PeekFrameAs<TTextFrame>(FrameID);
  if (!F || !F->Present) return false;
  for (const auto* Read : {&FromV23Forms, &OwnFramesInV23}) {
    for (const auto& [ID, Text] : *Read) {
      if (ID != FrameID) continue;
      const auto* Date = dynamic_cast<const TDateFrame*>(F);
      return Date ? Date->UnchangedSinceRead() : F->Text == Text;
    }
  }
  return false;
}

bool TID32Object::WritesOwnFrameInV23(const QString& FrameID) const {
  return ReadAsOwnInV23(FrameID) || (V23ReadersKnow(FrameID) && !HoldsV23FormAsRead(FrameID));
}

bool TID32Object::ReadAsOwnInV23(const QString& FrameID) const {
  return std::any_of(OwnFramesInV23.begin(), OwnFramesInV23.end(),
                     [&](const auto& Own) { return Own.first == FrameID; });
}

bool TID32Object::RecordingTimeAsStoredInV23() const {
  const auto* Recorded = PeekFrameAs<TDateFrameExt>(YearSlot);
  return Recorded->Present && Recorded->UnchangedSinceRead() && RecordingTimeID == YearID && !YearFrames.empty();
}

std::vector<std::unique_ptr<TID32BaseFrame>> TID32Object::V23FormFrames() const {
  std::vector<std::unique_ptr<TID32BaseFrame>> Made;
  const auto written = [&](const QString& ID) -> const TTextFrame* {
    const auto* F = PeekFrameAs<TTextFrame>(ID);
    return F && F->IsWritten() ? F : nullptr;
  };
  // ID3v2.3 has no list of values; its readers split texts on "/". The recording and original
  // release times keep the NULs between their timestamps: a text read as a timestamp may
  // hold a "/" of its own, and readers split user texts on NULs as well.
  const auto userText = [&](const TTextFrame& Field, const QString& Description, bool ListOfValues = true) {
    auto User = std::make_unique<TTXXXWXXXFrame>(QStringLiteral("TXXX"));
    User->TextEncoding = Field.TextEncoding;
    User->Description = Description;
    User->Value = ListOfValues ? QString(Field.Text).replace(QChar(0), QLatin1Char('/')) : Field.Text;
    User->Present = true;
    User->PrepareHeader(false);
    Made.push_back(std::move(User));
  };
  const auto text = [&](const QString& ID, quint8 Encoding, const QString& Text) {
    auto F = std::make_unique<TTextFrame>(ID);
    F->TextEncoding = Encoding;
    F->Text = Text;
    F->Present = true;
    F->PrepareHeader(false);
    if (F->IsWritten()) Made.push_back(std::move(F));
  };
  // A field written in its own frame needs no other form.
  const auto converted = [&](const QString& ID) { return WritesOwnFrameInV23(ID) ? nullptr : written(ID); };
  for (const QString& ID : KnownFrameIDs) {
    const TTextFrame* Field = converted(ID);
    const QString Description = V23UserTextDescription(ID);
    if (!Field || ID == OriginalReleaseID || Description.isEmpty()) continue;
    userText(*Field, Description);
  }
  if (const auto* Original = static_cast<const TDateFrame*>(converted(OriginalReleaseID))) {
    // The year; a date that could not be read into parts goes as it came, and so does one
    // whose year is not as stored (a text that is no year reads as "0000").
    text(OriginalYearID, Original->TextEncoding, originalYearForm(*Original));
    // A date, or several stamps, go whole into the user text as well. Its stamps stay apart
    // as the recording time's do: joined by "/", the text would read back as one stamp, not
    // a date, and the next save would keep its year alone.
    if (Original->Text.contains(QChar(0)) || (!originalYearAsStored(*Original) && !Original->Month.isEmpty()))
      userText(*Original, V23UserTextDescription(OriginalReleaseID), false);
  }
  // The recording time: the year, day and time in their frames, as far as the timestamp
  // holds real ones; one those cannot give back as it is (a month without its day, seconds,
  // a day or time no calendar has) goes whole into a user text as well, never changed into
  // another date. Readers pair the n-th TDAT and TIME with the n-th year, so a timestamp's
  // day (or time) is written only when every one before it had one.
  if (const TTextFrame* Recorded = written(YearSlot); Recorded && !RecordingTimeAsStoredInV23()) {
    bool Whole = true, DaysPair = true, TimesPair = true;
    // Prepared for the write, the text is the timestamp (several NUL-separated).
    for (const QString& Stamp : Recorded->Text.split(QChar(0), Qt::SkipEmptyParts)) {
      const V23DateForm Form = V23FormOfStamp(Stamp);
      text(YearID, Recorded->TextEncoding, Form.Year);
      DaysPair = DaysPair && !Form.DayMonth.isEmpty();
      if (DaysPair) text(DayMonthID, Recorded->TextEncoding, Form.DayMonth);
      TimesPair = TimesPair && DaysPair && !Form.Time.isEmpty();
      if (TimesPair) text(TimeID, Recorded->TextEncoding, Form.Time);
      Whole = Whole && Form.Whole && (DaysPair || Form.DayMonth.isEmpty()) && (TimesPair || Form.Time.isEmpty());
    }
    if (!Whole) userText(*Recorded, RecordingTimeDescription, false);
  }
  QStringList Credits;
  quint8 Encoding = EncLatin1;
  for (const QString& ID : {MusicianCreditsID, ProductionCreditsID}) {
    if (const TTextFrame* F = converted(ID)) {
      Credits.prepend(F->Text);
      Encoding = F->TextEncoding;
    }
  }
  if (!Credits.isEmpty()) {
    text(InvolvedPeopleID, Encoding, Credits.join(QChar(0)));
    return Made;
  }
  // An involved-people list that another program put into an ID3v2.4 tag is read from an
  // ID3v2.3 tag as the production credits; written in the form those take, a second save
  // writes the same bytes as the first. A list that cannot be decoded is kept as stored.
  // (They are unpacked within what the load left of the tag's budget, on every save.)
  qint64 Left = DataUnpackLeft;
  for (const TID32KeptFrame& Kept : KeptFrames) {
    if (Kept.FrameID != InvolvedPeopleID || Kept.MajorVersion == 3) continue;
    TTextFrame List(ProductionCreditsID);
    if (decodeKept(List, Kept, SyncSafeFrameSizes, Left)) text(InvolvedPeopleID, List.TextEncoding, List.Text);
  }
  return Made;
}

void TID32Object::DecodeJoinedTexts() {
  for (const JoinedText& Joined : JoinedTexts) {
    TID32BaseFrame* const Target = SingleAt(Joined.Slot);
    // In the first value's encoding, unless a later one needs another.
    const quint8 Encoding =
        Joined.Encoding == EncLatin1 && !FitsLatin1(Joined.Text) ? quint8(EncUtf16) : Joined.Encoding;
    try {
      Target->DecodeData(QByteArray(1, char(Encoding)) + EncodeText(Joined.Text, Encoding), SyncSafeFrameSizes);
    } catch (const EID32&) {
      Target->Present = false;
    }
    // Another program's v2.4-only field in an ID3v2.3 tag is told as read: all its values.
    for (auto& [ID, Text] : OwnFramesInV23)
      if (ID == Target->FrameID) Text = static_cast<const TTextFrame*>(Target)->Text;
  }
  JoinedTexts.clear();
}

// ID3v2.3 keeps the day and month of the recording date apart from its year, in TDAT
// ("DDMM"), and its time in TIME ("HHMM"). The date read from TYER takes them in, so it
// is not cut to its year. Several years (two TYER frames) pair with the day and time
// frames in file order, the first year with the first TDAT, as other readers pair them.
void TID32Object::MergeDayMonth() {
  if (V23DayMonths.empty() || RecordingTimeID != YearID) return;
  // (The recording time's slot holds the extended date frame: found by its index, as
  // every ID3v2.3 tag with a day passes here.)
  auto* Date = static_cast<TDateFrameExt*>(SingleAt(datedIDs().YearSlotIndex));
  if (!Date->Present) return;
  // A day or month no calendar has (TDAT "0600") is not joined: the frame is written back
  // as it was stored. Likewise an impossible time, or a time whose date has no day. (Both
  // parts are two digits: checked first.)
  const auto inRange = [](QStringView Digits, int Low, int High) {
    const int Value = (Digits[0].unicode() - u'0') * 10 + (Digits[1].unicode() - u'0');
    return Value >= Low && Value <= High;
  };
  const auto dayJoins = [&](QStringView Day) {
    return IsDigits(Day, 4) && inRange(Day.first(2), 1, 31) && inRange(Day.sliced(2, 2), 1, 12);
  };
  const auto timeJoins = [&](QStringView Time) {
    return IsDigits(Time, 4) && inRange(Time.first(2), 0, 23) && inRange(Time.sliced(2, 2), 0, 59);
  };
  const auto absorb = [&](const V23DatePart& Part) {
    if (Part.Kept >= 0) KeptFrames[Part.Kept].InRecordingTime = true;
  };
  // The usual date, one year with one day and perhaps one time, takes its parts from the
  // digits as they are (a day its month has not is joined below, and kept as it stands).
  // (IsDigits lets a line feed follow the digits: the four digits are what joins.)
  if (const QStringView Day = V23DayMonths.front().Text; dayJoins(Day)) {
    const bool TimeJoins = !V23Times.empty() && timeJoins(V23Times.front().Text);
    const QStringView Time = TimeJoins ? QStringView(V23Times.front().Text).first(4) : QStringView();
    if (Date->TakeDayMonth(Day.first(4), Time)) {
      absorb(V23DayMonths.front());
      if (TimeJoins) absorb(V23Times.front());
      return;
    }
  }
  // The stamps are joined into one text as they are walked: "yyyy" grows by "-MM-dd" and
  // "THH:mm", so the text is made once at the size it can reach.
  const QString& Stored = Date->GetStoredStamp();
  QString Stamps;
  Stamps.reserve(Stored.size() + qsizetype(V23DayMonths.size()) * 12);
  bool Joined = false;
  for (qsizetype i = 0, From = 0;; ++i) {
    const qsizetype Nul = Stored.indexOf(QChar(0), From);
    const QStringView Stamp = QStringView(Stored).sliced(From, (Nul < 0 ? Stored.size() : Nul) - From);
    if (i > 0) Stamps.append(QChar(0));
    Stamps.append(Stamp);
    // "DDMM" joins as "-MM-dd", and "HHMM" for the time as "THH:mm": two pairs of digits each.
    if (i < qsizetype(V23DayMonths.size())) {
      const QStringView Day = V23DayMonths[i].Text;
      if (IsDigits(Stamp, 4) && dayJoins(Day)) {
        QChar Tail[12] = {u'-', Day[2], Day[3], u'-', Day[0], Day[1]};
        qsizetype Length = 6;
        absorb(V23DayMonths[i]);
        Joined = true;
        if (i < qsizetype(V23Times.size())) {
          if (const QStringView Time = V23Times[i].Text; timeJoins(Time)) {
            const QChar TimeJoin[] = {u'T', Time[0], Time[1], u':', Time[2], Time[3]};
            std::copy(std::begin(TimeJoin), std::end(TimeJoin), Tail + Length);
            Length += 6;
            absorb(V23Times[i]);
          }
        }
        Stamps.append(Tail, Length);
      }
    }
    if (Nul < 0) break;
    From = Nul + 1;
  }
  if (!Joined) return;
  // In the year's own encoding, so a tag written from it reads back the same.
  Date->TakeStamps(std::move(Stamps));
}

void TID32Object::DecodeFrame(const QString& ID, quint32 Key, qsizetype Slot, QByteArrayView Stored, FrameFlags Flags,
                              bool TagUnsynchronised, bool Quick) {
  // Ids compared as numbers (Key, Slot: the id as a number and the slot it is read into):
  // every frame of every file passes here.
  const DatedIDs& Dated = datedIDs();
  const quint32 YearKey = Dated.Year, DayMonthKey = Dated.DayMonth, TimeKey = Dated.Time;
  const bool IsYear = Key == YearKey;
  const SharedIDs& IDs = sharedIDs();
  const Registration* R = Slot < 0 ? nullptr : IDs.Sorted[size_t(Slot)].second;
  if (R && R->Class == Kind::Picture) ++PictureCount;
  if (Key == DayMonthKey || Key == TimeKey)
    (Key == DayMonthKey ? V23DayMonths : V23Times)
        .push_back({PlainText(Stored, Flags, TagUnsynchronised), Quick ? -1 : qsizetype(KeptFrames.size())});
  if (Quick) {
    if (!R || !R->Quick) return;
  } else if (!R) {
    KeepFrame(ID, Stored, Flags, TagUnsynchronised);
    return;
  }
  // A frame whose flags change nothing (nearly all) is decoded where it lies in the tag
  // image; only the others are copied out and transformed.
  QByteArray Transformed;
  QByteArrayView Body = Stored;
  if (Flags.Format != 0 || (TagUnsynchronised && FrameVersion == 4)) {
    // The frames a list shows unpack within the texts' budget, the others within the data's.
    // Once a frame went past its budget, the compressed frames after it are kept as that
    // one's error told, without an error of their own.
    qint64& Budget = R->Quick ? TextUnpackLeft : DataUnpackLeft;
    const bool Spent = Budget < 0;
    if (Spent && IsCompressed(Flags, FrameVersion)) {
      if (!Quick) KeepFrame(ID, Stored, Flags, TagUnsynchronised);
      return;
    }
    try {
      // The quick walk passed over the body of a compressed frame whose packed data alone is
      // more than the texts may unpack to (ReadQuickArea): it stands there empty.
      if (Quick && Stored.isEmpty() && IsCompressed(Flags, FrameVersion) && !IsOpaque(Flags, FrameVersion))
        throw WentPastBudget(Budget);
      const auto Decodable =
          DecodableBody(Stored, Flags, FrameVersion, TagUnsynchronised && FrameVersion == 4, Budget);
      if (!Decodable) {
        if (!Quick) KeepFrame(ID, Stored, Flags, TagUnsynchronised);
        return;
      }
      Transformed = *Decodable;
    } catch (const EID32& Error) {
      NoteFrameError(ID, Error);
      if (!Quick) KeepFrame(ID, Stored, Flags, TagUnsynchronised);
      return;
    }
    Body = Transformed;
  }
  std::unique_ptr<TID32BaseFrame> NewItem;
  TID32BaseFrame* Target = R->Multi ? (NewItem = ListItemForDecode(Slot)).get() : SingleForDecode(Slot);
  // A text frame met twice (two TPE1 frames for two artists, two TCON frames, two TYER
  // frames) keeps both values, as one text of several values: the values are joined once
  // the tag's frames are read (DecodeJoinedTexts), and the frame decoded from them. The
  // recording time read from TDRC is replaced, not joined, by a TYER.
  const bool TextKind = R->Class == Kind::Text || R->Class == Kind::Genre;
  const bool DateKind = R->Class == Kind::Date || R->Class == Kind::Timestamp;
  const bool RecordingTime = Slot == Dated.YearSlotIndex;
  JoinedText* Joined = nullptr;
  if (TextKind || DateKind) {
    const auto Found = std::find_if(JoinedTexts.begin(), JoinedTexts.end(),
                                    [Slot](const JoinedText& J) { return J.Slot == Slot; });
    Joined = Found == JoinedTexts.end() ? nullptr : &*Found;
  }
  // What a frame read, as read: a date shows its parts, but its stored timestamp is joined.
  const auto readText = [DateKind](const TID32BaseFrame* F) {
    return DateKind ? static_cast<const TDateFrame*>(F)->GetStoredStamp() : static_cast<const TTextFrame*>(F)->Text;
  };
  const bool Repeated =
      (TextKind || DateKind) && (Joined || Target->Present) && (!RecordingTime || RecordingTimeID == ID);
  if (Repeated && !Joined)
    Joined = &JoinedTexts.emplace_back(
        JoinedText{Slot, readText(Target), static_cast<const TTextFrame*>(Target)->TextEncoding});
  else if (!Repeated && Joined)
    JoinedTexts.erase(JoinedTexts.begin() + (Joined - JoinedTexts.data()));  // replaced
  try {
    Target->DecodeData(Body, SyncSafeFrameSizes);
    if (Repeated && Target->Present) Joined->Text.append(QChar(0)).append(readText(Target));
  } catch (const EID32& Error) {
    // The earlier values stay (the join decodes them again); the broken repeat is kept as
    // stored, so that it is written back although it could not be read.
    NoteFrameError(ID, Error);
    if (!Quick) KeepFrame(ID, Stored, Flags, TagUnsynchronised);
    return;
  }
  // Another program's v2.4-only field in its own frame of an ID3v2.3 tag: an ID3v2.3 save
  // writes it back there, where that program and the players it serves read it.
  if (!Quick && FrameVersion == 3 && !RecordingTime && !R->Multi && (TextKind || DateKind) && Target->Present &&
      IsV24OnlyFrame(ID)) {
    const QString& Text = static_cast<const TTextFrame*>(Target)->Text;
    const auto Own = std::find_if(OwnFramesInV23.begin(), OwnFramesInV23.end(),
                                  [&](const auto& Entry) { return Entry.first == ID; });
    if (Own == OwnFramesInV23.end())
      OwnFramesInV23.emplace_back(ID, Text);
    else
      Own->second = Text;
  }
  if (!Quick && IsCompressed(Flags, FrameVersion))
    CompressedAsRead.push_back({AsKept(ID, Stored, Flags, TagUnsynchronised), std::move(Transformed)});
  if (RecordingTime) {
    if (ID != RecordingTimeID || !IsYear) YearFrames.clear();
    if (IsYear && !Quick) YearFrames.push_back(AsKept(ID, Stored, Flags, TagUnsynchronised));
    RecordingTimeID = ID;
  }
  if (NewItem) ListOfSlot(Slot).push_back(std::move(NewItem));
}

bool TID32Object::DecodeCutPicture(qsizetype Slot, QByteArrayView CutBody, const PictureSpan& Span) {
  // The picture's first bytes (at least these many, or all of it) tell its format.
  constexpr qint64 FormatBytes = 16;
  std::unique_ptr<TID32BaseFrame> Item = ListItemForDecode(Slot);
  auto& Picture = static_cast<TAPICFrame&>(*Item);
  try {
    Picture.DecodeData(CutBody, SyncSafeFrameSizes);
  } catch (const EID32&) {
    return false;  // texts cut short, or a frame that cannot be read: the caller reads it whole
  }
  const qint64 Held = Picture.PictureSize();
  const qint64 Rest = Span.BodySize - CutBody.size();
  if (Rest > 0 && Held < FormatBytes) return false;
  if (Rest > 0) {
    Picture.LeavePictureInFile({LoadingName, LoadingState, Span.FileOffset,
                                Span.Header + CutBody.first(CutBody.size() - Held).toByteArray(), Held + Rest});
  }
  Picture.Header.Size = Span.BodySize;
  ++PictureCount;
  ListOfSlot(Slot).push_back(std::move(Item));
  return true;
}

QString TID32Object::PlainText(QByteArrayView Stored, FrameFlags Flags, bool TagUnsynchronised) {
  try {
    // As DecodeFrame, a body whose flags change nothing (nearly all) is read where it lies.
    std::optional<QByteArray> Transformed;
    QByteArrayView Body = Stored;
    if (Flags.Format != 0 || (TagUnsynchronised && FrameVersion == 4)) {
      Transformed =
          DecodableBody(Stored, Flags, FrameVersion, TagUnsynchronised && FrameVersion == 4, TextUnpackLeft);
      if (!Transformed) return {};
      Body = *Transformed;
    }
    if (Body.isEmpty()) return {};
    qint64 At = 1;
    return ReadEncodedToEnd(Body, At, quint8(Body[0]));
  } catch (const EID32&) {
    return {};
  }
}

namespace {

// One frame header of a run of frames kept as stored (TID32UnreadFrames), walked without
// reading the frame.
struct StoredHeader {
  quint32 Key = 0;  // the id as a number (idKey); 0: padding
  qint64 BodySize = 0;
  FrameFlags Flags;
};
StoredHeader storedHeader(const char* Header, bool SyncSafe) {
  const quint32 Stored = qFromBigEndian<quint32>(Header + 4);
  const quint32 Size =
      SyncSafe ? (Stored & 0x7F) | (Stored >> 1 & 0x3F80) | (Stored >> 2 & 0x1FC000) | (Stored >> 3 & 0xFE00000)
               : Stored;
  return {idKey(Header), Size, {quint8(Header[8]), quint8(Header[9])}};
}

}  // namespace

void TID32Object::KeepUnreadFrames(QByteArray&& Area, qint64 From) {
  // The frames are walked, none of them read, to their end: the padding after them is no
  // frame, and a frame that runs past the tag, or an id that is none, makes the tag one
  // that was not read whole, as anywhere else in it.
  // (A picture left in the file stands cut short in the area. None lies among these frames:
  // the walk that leaves pictures reads the whole tag once it meets more frames than a load
  // reads. Were one there, the frames could not be written back whole.)
  if (!PictureSpans.empty() && PictureSpans.back().AreaOffset >= From) {
    ReadWhole = false;
    LoadErrors << DecodingErrorText(QStringLiteral("The frames not read were not read whole."));
    return;
  }
  const bool SyncSafe = SyncSafeFrameSizes;
  constexpr qint64 HeaderSize = TID32FrameHeader::HeaderSize;
  qint64 Count = 0;
  qint64 End = From;
  while (Area.size() - End >= HeaderSize) {
    const StoredHeader Step = storedHeader(Area.constData() + End, SyncSafe);
    if (Step.Key == 0) break;
    const bool Fits = Step.BodySize <= Area.size() - End - HeaderSize;
    if (!Fits || !validIDWord(qFromUnaligned<quint32>(Area.constData() + End))) {
      ReadWhole = false;
      LoadErrors << DecodingErrorText(
          QStringLiteral("The frame \"%1\" at offset %2, among those not read, %3.")
              .arg(QString::fromLatin1(Area.sliced(End, 4).toHex(' ')))
              .arg(End)
              .arg(Fits ? QStringLiteral("has an invalid id") : QStringLiteral("declares more bytes than the tag holds")));
      return;
    }
    End += HeaderSize + Step.BodySize;
    ++Count;
  }
  // What the frames read took is given up in place: the bytes are not copied.
  Area.truncate(End);
  Area.remove(0, From);
  UnreadFrames.Bytes = std::move(Area);
  UnreadFrames.Count = Count;
  UnreadFrames.MajorVersion = FrameVersion;
  UnreadFrames.SyncSafeSizes = SyncSafe;
  UnreadFrames.TagUnsynchronised = FrameVersion == 4 && Header.Unsynchronisation;
  UnreadFrames.SlotsRead = {};
  UnreadFrames.UserTextsRead.clear();
  for (const auto& User : List(FrameSlot<"TXXX">()))
    UnreadFrames.UserTextsRead.insert(static_cast<const TTXXXWXXXFrame&>(*User).Description);
  ForEachMadeSingle([&](const std::unique_ptr<TID32BaseFrame>& Single) {
    if (!Single->Present) return;
    const size_t Slot = size_t(&Single - Singles.data());
    UnreadFrames.SlotsRead[Slot / 64] |= quint64(1) << (Slot % 64);
  });
}

void TID32Object::WriteUnreadFrames(QIODevice& Stream, bool WriteV24) const {
  const TID32UnreadFrames& Unread = UnreadFrames;
  if (Unread.Bytes.isEmpty()) return;
  const int Version = WriteV24 ? 4 : 3;
  // Byte for byte where their headers and bodies read the same in the tag written; else
  // each frame is laid out for it as a kept frame is.
  const bool AsStored =
      Unread.MajorVersion == Version && (Version == 3 || (Unread.SyncSafeSizes && !Unread.TagUnsynchronised));
  const SharedIDs& IDs = sharedIDs();
  const qsizetype YearSlotIndex = datedIDs().YearSlotIndex;
  // A frame of a single-instance field that the load left empty, and that holds a value
  // now: the user set the field, and the value set takes the frame's place.
  const auto replaced = [&](quint32 Key) {
    const qsizetype Slot = Key == DatedIDs::Year ? YearSlotIndex : IDs.place(Key).Slot;
    if (Slot < 0 || IDs.Sorted[size_t(Slot)].second->Multi || !IsMade(Slot)) return false;
    const bool Read = (Unread.SlotsRead[size_t(Slot) / 64] >> (Slot % 64)) & 1;
    return !Read && Singles[size_t(Slot)]->Present;
  };
  constexpr qint64 HeaderSize = TID32FrameHeader::HeaderSize;
  const char* const Data = Unread.Bytes.constData();
  // A user text of a description the load did not read, that the tag holds now: the user set
  // it, and the text set takes the place of a frame of that description among these. Only
  // then are their user texts' descriptions read.
  QSet<QString> SetSince;
  for (const auto& Item : List(FrameSlot<"TXXX">())) {
    const auto& User = static_cast<const TTXXXWXXXFrame&>(*Item);
    if (User.Present && !Unread.UserTextsRead.contains(User.Description)) SetSince.insert(User.Description);
  }
  static const quint32 UserTextKey = idKey("TXXX");
  qint64 UnpackBudget = TextUnpackBudget;
  const auto replacedUserText = [&](const StoredHeader& Step, qint64 At) {
    if (SetSince.isEmpty() || Step.Key != UserTextKey) return false;
    try {
      const std::optional<QByteArray> Body =
          DecodableBody(QByteArrayView(Data + At + HeaderSize, Step.BodySize), Step.Flags,
                        Unread.MajorVersion, Unread.TagUnsynchronised, UnpackBudget);
      if (!Body) return false;
      TTXXXWXXXFrame User(QStringLiteral("TXXX"));
      User.DecodeData(*Body, Unread.SyncSafeSizes);
      return SetSince.contains(User.Description);
    } catch (const std::exception&) {
      return false;  // a frame that cannot be read is kept as it is
    }
  };
  qint64 Run = 0;  // the frames from here on to the one at hand are written as they lie
  qint64 At = 0;
  const auto writeRun = [&] {
    if (At > Run) WriteBytes(Stream, QByteArrayView(Data + Run, At - Run));
  };
  while (At < Unread.Bytes.size()) {
    const StoredHeader Step = storedHeader(Data + At, Unread.SyncSafeSizes);
    const qint64 Next = At + HeaderSize + Step.BodySize;
    const bool Replaced = replaced(Step.Key) || replacedUserText(Step, At);
    if (AsStored && !Replaced) {
      At = Next;
      continue;
    }
    writeRun();
    if (!Replaced) {
      const TID32KeptFrame Kept{QString::fromLatin1(Data + At, 4),
                                {Step.Flags, QByteArray(Data + At + HeaderSize, Step.BodySize)},
                                Unread.MajorVersion,
                                Unread.TagUnsynchronised};
      WriteKept(Stream, Kept, WriteV24);
    }
    At = Run = Next;
  }
  writeRun();
}

TID32KeptFrame TID32Object::AsKept(const QString& ID, QByteArrayView Stored, FrameFlags Flags,
                                   bool TagUnsynchronised) const {
  return {ID, {Flags, Stored.toByteArray()}, FrameVersion, TagUnsynchronised && FrameVersion == 4};
}

void TID32Object::KeepFrame(const QString& ID, QByteArrayView Stored, FrameFlags Flags, bool TagUnsynchronised) {
  KeptFrames.push_back(AsKept(ID, Stored, Flags, TagUnsynchronised));
}

// ---------------------------------------------------------------------------------------
// Writing

void TID32Object::PrepareAllFrames(bool WriteV24) {
  for (auto& L : Lists)
    for (auto& F : L) F->PrepareHeader(WriteV24);
  ForEachMadeSingle([&](const std::unique_ptr<TID32BaseFrame>& F) {
    if (F->Present) F->PrepareHeader(WriteV24);
  });
}

qint64 TID32Object::GetFramesSize(bool WriteV24) { return BuildFrames(WriteV24).size(); }

QByteArray TID32Object::BuildFrames(bool WriteV24) {
  auto* Genre = FrameAs<TTextGenreFrame>(QStringLiteral("TCON"));
  if (Genre->Text == QLatin1String("(255)")) Genre->Present = false;
  PrepareAllFrames(WriteV24);

  QByteArray Frames;
  QBuffer Buffer(&Frames);
  Buffer.open(QIODevice::WriteOnly);
  StoredForms Compressed = CompressedStoredForms(WriteV24);
  const auto write = [&](TID32BaseFrame& F) {
    if (!F.IsWritten()) return;
    if (WriteV24 && F.FrameID == QLatin1String("PRIV") &&
        static_cast<const TPRIVFrame&>(F).Owner == TPRIVFrame::PlainSizesOwner)
      return;  // the marker would claim plain sizes next to sync-safe ones
    WriteSlotFrame(Buffer, F, WriteV24, Compressed);
  };
  const auto writeID = [&](const QString& ID) {
    if (auto* F = Frame(ID)) {
      write(*F);
    } else {
      for (auto& Item : List(ID)) write(*Item);
    }
  };

  // Alphabetical, then the frames without a slot, the tagging time and the pictures.
  QStringList Order = KnownFrameIDs;
  Order.removeOne(QStringLiteral("TDTG"));
  Order.removeOne(QStringLiteral("APIC"));
  Order.sort();
  auto* Recorded = FrameAs<TDateFrameExt>(YearSlot);
  // An unchanged recording time read from ID3v2.3's frames goes back into an ID3v2.3 tag
  // as those frames were stored, so every reader pairs and reads them as before.
  const bool DateAsStored = !WriteV24 && RecordingTimeAsStoredInV23();
  const auto isDatePart = [](const TID32KeptFrame& Kept) {
    return Kept.FrameID == DayMonthID || Kept.FrameID == TimeID;
  };
  // ID3v2.3's day and time of the recording date kept as stored: the recording time
  // carries those it took in; one that holds a day (or time) of its own, or was set here,
  // replaces them all.
  const auto keepDatePart = [&](const TID32KeptFrame& Kept) {
    if (DateAsStored) return true;
    const bool Carried = Kept.FrameID == DayMonthID ? !Recorded->Day.isEmpty() : !Recorded->Minute.isEmpty();
    return !Kept.InRecordingTime && !(Recorded->Present && (Carried || !Recorded->UnchangedSinceRead()));
  };
  // An ID3v2.3 tag carries the v2.4-only fields in that version's forms, each among the
  // frames of its id; a user text of the same description, read beside the field's own
  // frame, gives way to the field.
  const auto V23Forms = WriteV24 ? std::vector<std::unique_ptr<TID32BaseFrame>>() : V23FormFrames();
  const auto madeAs = [&](const QString& ID) {
    std::vector<TID32BaseFrame*> Found;
    for (const auto& F : V23Forms)
      if (F->FrameID == ID) Found.push_back(F.get());
    return Found;
  };
  const auto replacedByField = [&](const TID32BaseFrame& User) {
    const QString& Description = static_cast<const TTXXXWXXXFrame&>(User).Description;
    return std::any_of(V23Forms.begin(), V23Forms.end(), [&](const auto& F) {
      return F->FrameID == User.FrameID && static_cast<const TTXXXWXXXFrame&>(*F).Description == Description;
    });
  };
  for (const QString& ID : Order) {
    if (!WriteV24 && ID != YearSlot) {
      // The text ones go in their v2.3 forms, unless they are written in their own frames.
      // The binary ones have none: they are left out, unless they stood in the ID3v2.3 tag
      // read, which kept them (another program's volume adjustment in its own v2.3 tag is
      // not lost).
      if (IsV24OnlyFrame(ID) && (Frame(ID) ? !WritesOwnFrameInV23(ID) : FrameVersion != 3)) continue;
      if (ID == OriginalYearID && !madeAs(ID).empty()) {
        for (TID32BaseFrame* F : madeAs(ID)) write(*F);
        continue;
      }
      if (ID == QLatin1String("TXXX")) {
        for (auto& Item : List(ID))
          if (!replacedByField(*Item)) write(*Item);
        for (TID32BaseFrame* F : madeAs(ID)) write(*F);
        continue;
      }
    }
    if (!WriteV24 && ID == YearSlot) {
      // Readers pair the n-th TYER, TDAT and TIME, so each id's frames go together, those
      // made from the date before those kept, in the same order on every save.
      if (DateAsStored)
        for (const TID32KeptFrame& Year : YearFrames) WriteKept(Buffer, Year, WriteV24);
      for (const QString& PartID : {YearID, DayMonthID, TimeID}) {
        for (TID32BaseFrame* F : madeAs(PartID)) write(*F);
        for (const TID32KeptFrame& Kept : KeptFrames)
          if (Kept.FrameID == PartID && PartID != YearID && keepDatePart(Kept)) WriteKept(Buffer, Kept, WriteV24);
      }
      continue;
    }
    writeID(ID);
  }

  const auto People = madeAs(InvolvedPeopleID);
  for (TID32BaseFrame* F : People) write(*F);
  for (const TID32KeptFrame& Kept : KeptFrames) {
    if (!WriteV24 && ((IsV24OnlyFrame(Kept.FrameID) && Kept.MajorVersion != 3) ||
                      (Kept.FrameID == InvolvedPeopleID && !People.empty())))
      continue;
    // A slot that holds a value now replaces the copy that could not be decoded (a TYER
    // copy: the recording time, which is written as TYER in ID3v2.3).
    const QString Slot = Kept.FrameID == YearID ? YearSlot : Kept.FrameID;
    if (const TID32BaseFrame* F = Frame(Slot); F && F->Present) continue;
    // An ID3v2.3 tag has them beside the year.
    if (isDatePart(Kept) && (!WriteV24 || !keepDatePart(Kept))) continue;
    WriteKept(Buffer, Kept, WriteV24);
  }
  // The tagging time is an ID3v2.4 frame: an ID3v2.3 tag carries it only when the tag read
  // held it so.
  if (WriteV24 || WritesOwnFrameInV23(QStringLiteral("TDTG"))) writeID(QStringLiteral("TDTG"));
  writeID(QStringLiteral("APIC"));
  // The frames past what a load reads, after all that it read, as they lay.
  WriteUnreadFrames(Buffer, WriteV24);
  return Frames;
}

TID32Object::StoredForms TID32Object::CompressedStoredForms(bool WriteV24) const {
  StoredForms Forms;
  // A frame is unchanged when it writes what a frame fresh from the data it unpacked to
  // writes (other taggers' forms, such as a closing NUL, are not written back either way).
  // An edited frame is written as made. So is one the version written writes otherwise
  // than the version read (a text in UTF-8, which ID3v2.3 lacks): the data as stored
  // would carry the other version's form, and is converted as every frame is. Each frame
  // read is looked at once here, not once per frame written: a tag may hold many.
  for (const TID32CompressedFrame& Read : CompressedAsRead) {
    const Registration* R = registration(Read.Stored.FrameID);
    if (!R) continue;
    const bool ReadV24 = Read.Stored.MajorVersion == 4;
    const auto fresh = [&](bool Version24) {
      const std::unique_ptr<TID32BaseFrame> AsRead = createFrame(*R);
      AsRead->DecodeData(Read.Data, ReadV24);
      AsRead->PrepareHeader(Version24);
      if (!AsRead->IsWritten()) return QByteArray();
      QBuffer Written;
      Written.open(QIODevice::WriteOnly);
      AsRead->WriteFrame(Written, Version24);
      return Written.data();
    };
    // The header's size field takes another form in the other version: the bodies count.
    const auto body = [](const QByteArray& Frame) {
      return QByteArrayView(Frame).sliced(TID32FrameHeader::HeaderSize);
    };
    try {
      const QByteArray Fresh = fresh(WriteV24);
      if (Fresh.isEmpty()) continue;
      if (ReadV24 != WriteV24) {
        const QByteArray InVersionRead = fresh(ReadV24);
        if (InVersionRead.isEmpty() || body(Fresh) != body(InVersionRead)) continue;
      }
      QBuffer AsStored;
      AsStored.open(QIODevice::WriteOnly);
      WriteKept(AsStored, Read.Stored, WriteV24);  // raises where its flags have no form in the version written
      Forms.ByMade[Fresh].push_back(AsStored.data());
    } catch (const EID32&) {
    }
  }
  // Taken from the back: the first in file order goes first.
  for (auto& Stored : Forms.ByMade) std::reverse(Stored.begin(), Stored.end());
  return Forms;
}

void TID32Object::WriteSlotFrame(QIODevice& Stream, TID32BaseFrame& Frame, bool WriteV24, StoredForms& Forms) const {
  if (Forms.ByMade.isEmpty()) {
    Frame.WriteFrame(Stream, WriteV24);
    return;
  }
  QBuffer Made;
  Made.open(QIODevice::WriteOnly);
  Frame.WriteFrame(Made, WriteV24);
  if (const auto Found = Forms.ByMade.find(Made.data()); Found != Forms.ByMade.end() && !Found->empty()) {
    WriteBytes(Stream, Found->back());
    Found->pop_back();
    return;
  }
  WriteBytes(Stream, Made.data());
}

// A frame kept as stored, its flags and body laid out for the version written.
void TID32Object::WriteKept(QIODevice& Stream, const TID32KeptFrame& Kept, bool WriteV24) {
  const StoredFrame Out = ConvertStoredFrame(Kept.Stored, Kept.MajorVersion, Kept.TagUnsynchronised, WriteV24 ? 4 : 3);
  TID32FrameHeader FrameHeader(Kept.FrameID);
  FrameHeader.Size = Out.Body.size();
  QBuffer HeaderBytes;
  HeaderBytes.open(QIODevice::WriteOnly);
  FrameHeader.WriteToStream(HeaderBytes, WriteV24);
  QByteArray Bytes = HeaderBytes.data();
  Bytes[8] = char(Out.Flags.Status);
  Bytes[9] = char(Out.Flags.Format);
  WriteBytes(Stream, Bytes + Out.Body);
}

bool TID32Object::SaveToStream(QIODevice& Stream, bool WriteV24) {
  SaveError.clear();
  try {
    // A quick load leaves pictures, lyrics and other frames out; saving would drop them.
    if (QuickLoaded) throw EID32(QStringLiteral("the tag was loaded without all of its frames"));
    // What could not be read would be lost, and a new tag would hide the old one.
    if (!ReadWhole)
      throw EID32(QStringLiteral("the ID3v2 tag of %1 could not be read whole, so it is not written back; the "
                                 "file was left unchanged.")
                      .arg(FileName));
    const QByteArray Frames = BuildFrames(WriteV24);
    if (Frames.isEmpty()) return true;
    // Readers take ID3v2.4 frame sizes as plain numbers when a walk so meets more frames
    // (see PlainSizesFit). Frames kept as stored whose bodies hold frame-like bytes can tip
    // that choice; such a tag would read back as other frames, here and elsewhere.
    if (WriteV24 && PlainSizesFit(Frames))
      throw EID32(QStringLiteral("frames kept from %1 hold bytes that read as frames of their own, so the tag "
                                 "would not read back as written; the file was left unchanged.")
                      .arg(FileName));
    Header.SetForWrite(Frames.size(), WriteV24);
    QBuffer Whole;
    Whole.open(QIODevice::WriteOnly);
    Header.WriteToStream(Whole);
    WriteBytes(Whole, Frames);
    WriteBytes(Stream, Whole.data());
  } catch (const EID32& Error) {
    SaveError = QStringLiteral("ID32Object: Save error: ") + Error.Message();
    return false;
  }
  return true;
}
