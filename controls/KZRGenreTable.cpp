/*
 * Answers which sub-genres belong to a genre name by walking a constant table from the top and
 * comparing the name with the category names. The table is built on the first lookup and stays
 * unchanged afterwards, so lookups share it without further set-up. Callers get a list of their
 * own, which they may sort or edit without touching the table.
 */
#include "controls/KZRGenreTable.h"

#include <QList>

namespace {

// One row of the table. The entries of `names` are equal aliases for the same list: a lookup of
// "Blues" and one of "R&B" both end at this row's `subGenres`.
struct TGenreCategory {
  QStringList names;
  QStringList subGenres;
};

// Kept as it was authored, spellings and repeats included: users' files carry these texts.
const QList<TGenreCategory>& categories() {
  // A function-local static is initialised once, when control first passes here, so the table does
  // not depend on the start-up order of other static objects. Returning it by reference avoids
  // copying the table on each lookup.
  static const QList<TGenreCategory> table = {
      {{"Alternative"},
       {"Alternative Country", "Ambient Alternative", "Art Rock", "Avant Rock", "Brit Pop", "Emo", "Experimental",
        "Experimental/Post Rock", "Folk Punk", "Fringe", "General", "Goth", "Grunge", "Indie", "Industrial",
        "Leftfield", "Mod", "Mope Rock", "New Wave", "Power Pop", "Punk", "Shoegazer", "Ska", "Twee"}},
      {{"Books & Spoken"},
       {"Audio Books/Short Stories", "Comedy", "General Books", "General Spoken", "Poetry", "Politics", "Religion",
        "Spoken Word", "Stories/Fairytales"}},
      {{"Blues", "R&B"},
       {"Acoustic Blues", "Bluegrass", "Blues Rock", "Electric Blues", "General Blues", "General R&B",
        "Japanese Blues", "Jump Blues", "Motown", "New", "Soul", "Spiritual", "Traditional", "Western Swing",
        "Zydeco"}},
      {{"Children's Music"}, {"General Children's Music", "Japanese Children's (Doyo)"}},
      {{"Classical"},
       {"Anthem", "Avant-garde", "Baroque", "Chamber Music", "Choral", "Christmas", "Collected Works", "Collection",
        "Complete Works", "Concerto", "Contemporary", "Dance", "Divertimento", "Elizabethan", "Ensembles", "Fanfare",
        "General Classical", "Guitar", "Incidental Music", "Instrumental Recital", "Japanese Classical", "Keyboard",
        "Lied", "Madrigal", "March", "Mass", "Medieval", "Modern", "Motet", "Opera", "Operetta", "Oratorio",
        "Orchestral collection", "Organ", "Overture", "Percussion", "Piano", "Polka", "Recital", "Renaissance",
        "Romantic", "Sacred", "Serenade", "Solo voice", "Solo instrument", "Soloist collection", "Sonata", "Song",
        "Symphony", "Strings", "Vocal", "Vocal collection"}},
      {{"Country"},
       {"Alternative Country", "Bluegrass", "Blues", "Country and Western", "General Country", "Rockabilly", "Swing",
        "Tejano"}},
      {{"Dance"}, {"Ballroom", "Club Dance", "Dancehall", "General Dance", "Tap"}},
      {{"Data"}, {"Applications", "Games", "General Data", "Japanese Karaoke", "Karaoke", "Operating Systems"}},
      {{"Easy Listening"},
       {"Acoustic Rock", "Bachelor Pad", "Crooners/Vocals", "General Easy Listening", "Lounge", "Love Songs",
        "Mood Music", "Musicals/Broadway", "New Age", "Soft Rock", "Spiritual"}},
      {{"Electronica"},
       {"Acid", "Breakbeat", "Darkside", "Drum n' Bass", "Electronica", "Game Soundtracks", "General Electronic",
        "Jungle", "Minimalist Experimental", "Noise", "Ragga"}},
      {{"Folk"}, {"Contemporary Folk", "General Folk", "Traditional Folk"}},
      {{"Hip-Hop", "Rap"},
       {"Alternative", "Bass", "Beats", "Dirty South", "East Coast", "Freestyles", "General Hip Hop/Rap", "Hip Hop",
        "Horrorcore", "New School", "Old School", "Rap", "Spiritual", "West Coats"}},
      {{"House"}, {"Acid", "Deep", "Funk", "Garage", "General House", "Hard", "Progressive", "Speed Garage", "Two-Step"}},
      {{"Industrial"},
       {"Dance", "Dark Techno/Darkwave", "EBM", "Electro", "General Industrial", "Rock", "Techno", "Detroit", "Dub",
        "Gabber", "General", "Hardcore", "Illbient", "Minimal", "Old Skool", "Rave", "Traxx", "Tribal"}},
      {{"Techno"},
       {"Acid", "Acid Breaks", "Ambient", "Big Beat", "Break Beat", "Club", "Detroit", "Electro", "Euro", "Euro-Dance",
        "Gabber", "General Techno", "Happy Hardcore", "Hardcore", "Jazzy", "Jungle", "Oldskool", "Progressive Breaks",
        "Progressive", "Psychedelic", "Rave", "Rotterdam Hardcore", "Tribal"}},
      {{"Trance"},
       {"Acid", "Euro", "General Trance", "Goa", "Hard", "Ibiza", "Progressive", "Psychedelic", "Trancecore", "Vocal"}},
      {{"Rock"},
       {"Alternative", "Art", "Christian", "Classic", "Folk", "General Rock", "Hard", "Gothic", "Instrumental", "Punk",
        "Progressive", "Psychedelic", "Slow", "Symphonic"}},
      {{"Metal"},
       {"Alternative", "Black", "Dark", "Death", "General Metal", "Gothic", "Heavy", "Instrumental", "Speed",
        "Trash"}},
  };
  return table;
}

}  // namespace

// Compares `genre` with category names only, not with the sub-genres. "Industrial" is an entry in
// the "Alternative" list and also a category of its own; the lookup passes over the former and
// returns the list that begins with "Dance". A sub-genre does not identify its category either:
// "Acid" stands under Electronica, House, Techno and Trance.
QStringList KZRSubGenres(const QString& genre) {
  // Stops at the first row that holds the name, so row order would matter if a name were entered
  // in two rows. "Rap" fails on the rows from "Alternative" to "Folk" and matches the second name
  // of the "Hip-Hop" row.
  for (const TGenreCategory& category : categories())
    if (category.names.contains(genre, Qt::CaseSensitive)) return category.subGenres;
  // Reached for a name in another case, such as "blues", as well as for free text; callers see no
  // error, just an empty list.
  return {};
}
