/*
 * Gives genre names for ID3v1 codes and translates media type codes to full descriptions and back.
 * Two constant tables are turned into string lists on first use, and each object takes its lists
 * from there when constructed, together with the highest valid index. Lookups by index check the
 * bounds and give an empty string outside them; lookups by text scan from the start, ignore case
 * and stop at the first match. In the genre table the position is itself the code, while media
 * names and codes are paired by position.
 */
#include "tags/genre_class.h"

#include <iterator>

namespace {

// ID3v1 codes 0-79 and the common extension to 147, in code order.
const char* const kGenres[] = {
    "Blues", "Classic Rock", "Country", "Dance", "Disco", "Funk", "Grunge", "Hip-Hop",
    "Jazz", "Metal", "New Age", "Oldies", "Other", "Pop", "R&B", "Rap", "Reggae", "Rock",
    "Techno", "Industrial", "Alternative", "Ska", "Death Metal", "Pranks", "Soundtrack",
    "Euro-Techno", "Ambient", "Trip-Hop", "Vocal", "Jazz+Funk", "Fusion", "Trance",
    "Classical", "Instrumental", "Acid", "House", "Game", "Sound Clip", "Gospel", "Noise",
    "Alt. Rock", "Bass", "Soul", "Punk", "Space", "Meditative", "Instrumental Pop",
    "Instrumental Rock", "Ethnic", "Gothic", "Darkwave", "Techno-Industrial", "Electronic",
    "Pop-Folk", "Eurodance", "Dream", "Southern Rock", "Comedy", "Cult", "Gangsta", "Top 40",
    "Christian Rap", "Pop/Funk", "Jungle", "Native American", "Cabaret", "New Wave",
    "Psychedelic", "Rave", "Showtunes", "Trailer", "Lo-Fi", "Tribal", "Acid Punk",
    "Acid Jazz", "Polka", "Retro", "Musical", "Rock & Roll", "Hard Rock", "Folk",
    "Folk/Rock", "National Folk", "Swing", "Fast-Fusion", "Bebop", "Latin", "Revival",
    "Celtic", "Bluegrass", "Avantgarde", "Gothic Rock", "Progressive Rock",
    "Psychedelic Rock", "Symphonic Rock", "Slow Rock", "Big Band", "Chorus",
    "Easy Listening", "Acoustic", "Humour", "Speech", "Chanson", "Opera", "Chamber Music",
    "Sonata", "Symphony", "Booty Bass", "Primus", "Porn Groove", "Satire", "Slow Jam",
    "Club", "Tango", "Samba", "Folklore", "Ballad", "Power Ballad", "Rythmic Soul",
    "Freestyle", "Duet", "Punk Rock", "Drum Solo", "Acapella", "Euro-House", "Dance Hall",
    "Goa", "Drum & Bass", "Club-House", "Hardcore", "Terror", "Indie", "Brit Pop",
    "Negerpunk", "Polsk punk", "Beat", "Christian Gangsta Rap", "Heavy Metal",
    "Black Metal", "Crossover", "Contemporary Christian", "Christian Rock", "Merengue",
    "Salsa", "Thrash Metal", "Anime", "JPop", "Synthpop",
};
// Catches a name added or lost, and also a missing comma, which would join two names into one and
// shift every later code. Two names swapped would still pass, so the order needs care of its own.
static_assert(std::size(kGenres) == 148);

// One row pairs a code, with its refinement after a slash, with the text shown for it. Codes and
// names must each stay distinct even when case is ignored, since a lookup in either direction
// stops at the first match.
struct MediaType {
  const char* code;
  const char* name;
};

// The TMED media types with their refinements written out in full.
const MediaType kMediaTypes[] = {
    {"DIG", "Other digital media"},
    {"DIG/A", "Other digital media (Analogue transfer from media)"},
    {"ANA", "Other analogue media"},
    {"ANA/WAC", "Other analogue media (Wax cylinder)"},
    {"ANA/8CA", "Other analogue media (8-track tape cassette)"},
    {"CD", "CD"},
    {"CD/A", "CD (Analogue transfer from media)"},
    {"CD/DD", "CD (DDD)"},
    {"CD/AD", "CD (ADD)"},
    {"CD/AA", "CD (AAD)"},
    {"LD", "Laserdisc"},
    {"TT", "Turntable records"},
    {"TT/33", "Turntable records (33.33 rpm)"},
    {"TT/45", "Turntable records (45 rpm)"},
    {"TT/71", "Turntable records (71.29 rpm)"},
    {"TT/76", "Turntable records (76.59 rpm)"},
    {"TT/78", "Turntable records (78.26 rpm)"},
    {"TT/80", "Turntable records (80 rpm)"},
    {"MD", "MiniDisc"},
    {"MD/A", "MiniDisc (Analogue transfer from media)"},
    {"DAT", "DAT"},
    {"DAT/A", "DAT (Analogue transfer from media)"},
    {"DAT/1", "DAT (standard, 48 kHz/16 bits, linear)"},
    {"DAT/2", "DAT (mode 2, 32 kHz/16 bits, linear)"},
    {"DAT/3", "DAT (mode 3, 32 kHz/12 bits, non-linear, low speed)"},
    {"DAT/4", "DAT (mode 4, 32 kHz/12 bits, 4 channels)"},
    {"DAT/5", "DAT (mode 5, 44.1 kHz/16 bits, linear)"},
    {"DAT/6", "DAT (mode 6, 44.1 kHz/16 bits, 'wide track' play)"},
    {"DCC", "DCC"},
    {"DCC/A", "DCC (Analogue transfer from media)"},
    {"DVD", "DVD"},
    {"DVD/A", "DVD (Analogue transfer from media)"},
    {"TV", "Television"},
    {"TV/PAL", "Television (PAL)"},
    {"TV/NTSC", "Television (NTSC)"},
    {"TV/SECAM", "Television (SECAM)"},
    {"VID", "Video"},
    {"VID/PAL", "Video (PAL)"},
    {"VID/NTSC", "Video (NTSC)"},
    {"VID/SECAM", "Video (SECAM)"},
    {"VID/VHS", "Video (VHS)"},
    {"VID/SVHS", "Video (S-VHS)"},
    {"VID/BETA", "Video (BETAMAX)"},
    {"RAD", "Radio"},
    {"RAD/FM", "Radio (FM)"},
    {"RAD/AM", "Radio (AM)"},
    {"RAD/LW", "Radio (LW)"},
    {"RAD/MW", "Radio (MW)"},
    {"TEL", "Telephone"},
    {"TEL/I", "Telephone (ISDN)"},
    {"MC", "MC (normal cassette)"},
    {"MC/4", "MC (4.75 cm/s (normal speed for a two sided cassette))"},
    {"MC/9", "MC (9.5 cm/s)"},
    {"MC/I", "MC (Type I cassette (ferric/normal))"},
    {"MC/II", "MC (Type II cassette (chrome))"},
    {"MC/III", "MC (Type III cassette (ferric chrome))"},
    {"MC/IV", "MC (Type IV cassette (metal))"},
    {"REE", "Reel"},
    {"REE/9", "Reel (9.5 cm/s)"},
    {"REE/19", "Reel (19 cm/s)"},
    {"REE/38", "Reel (38 cm/s)"},
    {"REE/76", "Reel (76 cm/s)"},
    {"REE/I", "Reel (Type I cassette (ferric/normal))"},
    {"REE/II", "Reel (Type II cassette (chrome))"},
    {"REE/III", "Reel (Type III cassette (ferric chrome))"},
    {"REE/IV", "Reel (Type IV cassette (metal))"},
};
// The highest index is therefore 65, well inside the quint8 the constructor casts it to.
static_assert(std::size(kMediaTypes) == 66);

// Compares whole strings: "jazz" finds "Jazz", but "TT/3" does not find "TT/33". An empty text
// gives -1, as neither table holds an empty entry.
int indexOfNoCase(const QStringList& list, const QString& text) {
  for (int i = 0; i < list.size(); ++i) {
    if (list.at(i).compare(text, Qt::CaseInsensitive) == 0) return i;
  }
  return -1;
}

// Both lists are built once and shared by every object: the genre and media frames make
// one for each frame they decode.
const QStringList& sharedGenreNames() {
  // A local static is initialised on the first call, once even if several threads arrive together,
  // so the list is ready for objects built during program start as well.
  static const QStringList names = [] {
    QStringList list;
    list.reserve(std::size(kGenres));
    for (const char* name : kGenres) list.append(QString::fromLatin1(name));
    return list;
  }();
  return names;
}

// Parallel lists: entry i of one belongs to entry i of the other, which lets an index found in
// either be used in both.
struct MediaLists {
  QStringList names;
  QStringList codes;
};

const MediaLists& sharedMediaLists() {
  static const MediaLists lists = [] {
    MediaLists l;
    l.names.reserve(std::size(kMediaTypes));
    l.codes.reserve(std::size(kMediaTypes));
    // Both appends happen in the same pass, which keeps the lists equally long and aligned.
    // Sorting or filtering just one of them would pair codes with wrong names.
    for (const MediaType& type : kMediaTypes) {
      l.codes.append(QString::fromLatin1(type.code));
      l.names.append(QString::fromLatin1(type.name));
    }
    return l;
  }();
  return lists;
}

}  // namespace

TGenreObject::TGenreObject() : GenreNames(sharedGenreNames()) {
  // The table is never empty, so the subtraction cannot wrap; 148 names give 147.
  MaxIndex = static_cast<quint8>(GenreNames.size() - 1);
}

// Codes from 148 to 255 fit in a tag's genre byte but have no name here, so they give an empty
// string, as a negative index does.
QString TGenreObject::GetGenreName(int index) const {
  if (index < 0 || index > MaxIndex) return QString();
  return GenreNames.at(index);
}

// An unknown name and an empty one both give NoGenre, so a caller cannot tell them apart from the
// result. "metal" gives 9, its position in the table; the cast loses nothing because no index
// exceeds 147.
quint8 TGenreObject::IndexOfGenre(const QString& name) const {
  if (name.isEmpty()) return NoGenre;
  const int index = indexOfNoCase(GenreNames, name);
  return index < 0 ? NoGenre : static_cast<quint8>(index);
}

TMediaObject::TMediaObject() : MediaNames(sharedMediaLists().names), MediaCodes(sharedMediaLists().codes) {
  // Taken from the codes, but valid for the names too, as both lists come from the same rows.
  MaxIndex = static_cast<quint8>(MediaCodes.size() - 1);
}

QString TMediaObject::GetCode(int index) const {
  if (index < 0 || index > MaxIndex) return QString();
  return MediaCodes.at(index);
}

// Gives -1 for an unknown code, which GetCode accepts and turns into an empty string.
int TMediaObject::IndexOfCode(const QString& code) const {
  return indexOfNoCase(MediaCodes, code);
}

// "cd/dd" gives "CD (DDD)". A refinement missing from the table does not fall back to its main
// type: "CD/XX" gives an empty string, not "CD". The index needs no upper check because it was
// found in a list of the same length.
QString TMediaObject::CodeToName(const QString& code) const {
  const int index = IndexOfCode(code);
  return index < 0 ? QString() : MediaNames.at(index);
}

// Needs the full description as the table has it, apart from case: "Radio (FM)" gives "RAD/FM",
// while "FM" gives an empty string. That empty result is how a caller recognises a text that is
// not one of the listed media types.
QString TMediaObject::NameToCode(const QString& name) const {
  const int index = indexOfNoCase(MediaNames, name);
  return index < 0 ? QString() : MediaCodes.at(index);
}
