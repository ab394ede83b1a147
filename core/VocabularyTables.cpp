/*
 * Defines the shared name tables, whose position in the array is the code being named, so an entry
 * may not be moved or dropped. TPictureFormats copies the picture names into a list of its own.
 */
#include "core/VocabularyTables.h"

// The codes add up: 6 is 2 + 4, so entry 6 reads "ID3v2, Lyrics 3v2", and the two tables below
// keep the same order.
const std::array<QString, 10> TagKindNames = {
    "No tags", "ID3v1", "ID3v2", "ID3v1, ID3v2", "Lyrics 3v2", "ID3v1, Lyrics 3v2",
    "ID3v2, Lyrics 3v2", "ID3v1, ID3v2, Lyrics 3v2", "Reserved", "Ogg Vorbis"};

const std::array<QString, 10> TagKindLongNames = {
    "No tags", "ID3 v1.x", "ID3 v2.x", "ID3 v1.x,ID3 v2.x", "Lyrics 3 v2.0", "ID3 v1.x,Lyrics 3 v2.0",
    "ID3 v2,x,Lyrics 3 v2.0", "ID3 v1,x,ID3 v2,x,Lyrics 3 v2.0", "Reserved", "Ogg Vorbis"};

const std::array<QString, 10> TagKindCodes = {"-", "1", "2", "21", "L", "1L", "2L", "21L", "Res", "Ogg"};

// These three tables number differently: code 1 is "Joint Stereo" here, "Stereo" in the next and
// "Mono" in the third.
const std::array<QString, 5> ChannelModeNames = {"Stereo", "Joint Stereo", "Dual Channel", "Mono", "Unknown"};
const std::array<QString, 3> ChannelModeNames2 = {"Unknown", "Stereo", "Joint Stereo"};
const std::array<QString, 3> ChannelCountNames = {"Unknown", "Mono", "Stereo"};
const std::array<QString, 2> BitRateModeNames = {"CBR", "VBR"};
const std::array<QString, 6> RatingNames = {"-", "Bad", "Poor", "Good", "Very Good", "Awesome"};
const std::array<QString, 6> RatingNamesUnrated = {"Unrated", "Bad", "Poor", "Good", "Very Good", "Awesome"};
const std::array<QString, 7> EncoderNames = {"Unknown", "Xing", "FhG", "LAME", "Blade", "GoGo", "Shine"};

const std::array<QString, 21> PictureTypeNames = {
    "Other",
    "32x32 pixels 'file icon'",
    "Other file icon",
    "Cover (front)",
    "Cover (back)",
    "Leaflet page",
    "Media (e.g. lable side of CD)",
    "Lead artist/lead performer/soloist",
    "Artist/performer",
    "Conductor",
    "Band/Orchestra",
    "Composer",
    "Lyricist/text writer",
    "Recording Location",
    "During recording",
    "During performance",
    "Movie/video screen capture",
    "A bright coloured fish",
    "Illustration",
    "Band/artist logotype",
    "Publisher/Studio logotype"};

// PictureTypeNames must be initialised before this runs, which matters for a static object in
// another source file.
TPictureFormats::TPictureFormats() : Formats(PictureTypeNames.begin(), PictureTypeNames.end()) {}

void TPictureFormats::FillStrings(QStringList& Strings) const {
  Strings = Formats;
}
