/*
 * Removes whole tags or single fields from one file by loading it, blanking fields in memory and
 * writing it back. WipeFile asks keepKind, kind by kind, whether the tag is to be written and
 * hands the answers to SaveFile. When only part of a kind goes, keepKind calls ApplyFields, which
 * matches the checked display names against the names known here. Those names are the only link
 * between the check lists and the removal code.
 */
#include "explorer/WipeTagsLogic.h"

#include <algorithm>

#include "core/CacheHandler.h"
#include "tags/MP3Object.h"
#include "tags/genre_class.h"
#include "tags/id32_class.h"
#include "tags/id32_error.h"

namespace {

// An ID3v2 item and the frames it removes: a single frame is marked absent so that the
// next save leaves it out; the frames of a repeated id are all freed.
struct ID32Item {
  // Serves as caption in the field list and as the key ApplyFields looks for; two items with the
  // same name would be removed together.
  const char* Name;
  const char* FrameID;
  bool Repeated;
};

// The order here is free: FieldNames sorts the names, and ApplyFields goes through the whole
// table.
constexpr ID32Item kID32Items[] = {
    {"Album", "TALB", false},
    {"Album Sort Order", "TSOA", false},
    {"Artist", "TPE1", false},
    {"Artist Sort Order", "TSOP", false},
    {"Artist Web Page", "WOAR", false},
    {"Attached Pictures", "APIC", true},
    {"Audio File Web Page", "WOAF", false},
    {"Audio Source Web Page", "WOAS", false},
    {"Band", "TPE2", false},
    {"BPM", "TBPM", false},
    {"CD", "TPOS", false},
    {"Comments", "COMM", true},
    // The user asked for these to go: the tag object keeps them as frames of their own.
    {"Commercial Data", "COMR", true},
    {"Commerical Web Page", "WCOM", false},
    {"Composer", "TCOM", false},
    {"Conductor", "TPE3", false},
    {"Content Group Description", "TIT1", false},
    {"Copyright", "TCOP", false},
    {"Copyright Web Page", "WCOP", false},
    {"Encoded By", "TENC", false},
    {"Encoded Date", "TDEN", false},
    {"Featured Artist", "TFEA", false},
    {"File owner", "TOWN", false},
    {"Genre", "TCON", false},
    {"Initial Key", "TKEY", false},
    {"Language", "TLAN", false},
    {"Lyricist", "TEXT", false},
    {"Media Type", "TMED", false},
    {"Mood", "TMOO", false},
    {"Music CD Identifier", "MCDI", false},
    {"Musician Credits List", "TMCL", false},
    {"Original Album", "TOAL", false},
    {"Original Artist", "TOPE", false},
    {"Original Filename", "TOFN", false},
    {"Original Lyricist", "TOLY", false},
    {"Original Release Year & Date", "TDOR", false},
    {"Payment Web Page", "WPAY", false},
    {"Private Data", "PRIV", true},
    {"Produced Note", "TPRO", false},
    {"Production Credits List", "TIPL", false},
    {"Publisher", "TPUB", false},
    {"Publisher Web Page", "WPUB", false},
    {"Radio Station", "TRSN", false},
    {"Radio Station Owner", "TRSO", false},
    {"Radio Station Web Page", "WORS", false},
    {"Recording Date", "TDRC", false},
    {"Release Date", "TDRL", false},
    {"Remix", "TPE4", false},
    {"Set Subtitle", "TSST", false},
    {"Software Settings", "TSSE", false},
    {"Studio", "TSTU", false},
    {"Subtitle", "TIT3", false},
    {"Title", "TIT2", false},
    {"Title Sort Order", "TSOT", false},
    {"Track", "TRCK", false},
    {"Unsynchronized Lyrics Text", "USLT", true},
    {"User Data", "USER", true},
    {"User Defined Text Information ", "TXXX", true},
    {"User Defined Web Links", "WXXX", true},
};

// Shown in this order. The spellings must match those tested in applyID31, and those of the next
// list the ones in applyL32.
const QStringList kID31Fields{"Artist", "Title", "Album", "Year", "Track", "Genre", "Comment"};
const QStringList kL32Fields{"Lyrics/Text",   "Artist", "Album", "Title", "Lyrics Author", "Additional Information",
                             "Linked Images"};

void removeID32Frame(TID32Object& Tag, const ID32Item& Item) {
  const QString ID = QString::fromLatin1(Item.FrameID);
  try {
    if (Item.Repeated) {
      Tag.ClearList(ID);
      // The picture count is a field apart from the list, so it is zeroed to agree with the
      // emptied list.
      if (ID == QLatin1String("APIC")) Tag.PictureCount = 0;
    } else if (TID32BaseFrame* Frame = Tag.Frame(ID)) {
      // The frame object stays in the tag and only loses its mark. Frame may also give null, and
      // then there is nothing to do.
      Frame->Present = false;
    }
  } catch (const EID32&) {
    // An id the tag object does not register holds nothing to remove.
  }
}

// Each name is tested on its own, so the order of Fields does not matter and an unknown name is
// ignored without an error. A spelling changed in only one of the two places would leave a checked
// field in the tag.
void applyID31(TMP3Object& Object, const QStringList& Fields) {
  if (Fields.contains("Artist")) Object.SetID3v1Artist(QString());
  if (Fields.contains("Title")) Object.SetID3v1Title(QString());
  if (Fields.contains("Album")) Object.SetID3v1Album(QString());
  if (Fields.contains("Year")) Object.SetID3v1Year(0);
  if (Fields.contains("Track")) Object.SetID3v1TrackNumber(255, false);
  if (Fields.contains("Genre")) Object.SetID3v1GenreIndex(TGenreObject::NoGenre);
  if (Fields.contains("Comment")) Object.SetID3v1Comment(QString());
}

// Follows the same name matching as applyID31. Lyrics, information and images have clearing calls
// of their own, while the other fields are set to an empty string.
void applyL32(TMP3Object& Object, const QStringList& Fields) {
  if (Fields.contains("Lyrics/Text")) Object.ClearLyrics3Lyrics();
  if (Fields.contains("Artist")) Object.SetLyrics3Artist(QString());
  if (Fields.contains("Album")) Object.SetLyrics3Album(QString());
  if (Fields.contains("Title")) Object.SetLyrics3Title(QString());
  if (Fields.contains("Lyrics Author")) Object.SetLyrics3Author(QString());
  if (Fields.contains("Additional Information")) Object.ClearLyrics3Info();
  if (Fields.contains("Linked Images")) Object.ClearLyrics3Images();
}

// The write flag of one kind under "&Customize": an unchecked kind is written back as
// loaded, a kind with every field checked goes whole, otherwise its checked fields go.
bool keepKind(TMP3Object& Object, TWipeTagKind Kind, const TWipeTagChoice& Choice) {
  if (!Choice.Checked) return true;
  // Tested before any field is touched, so the tag is left out of the file instead of being
  // written with blank fields.
  if (Choice.AllFieldsChecked) return false;
  // With Artist and Year checked for ID3v1, both are blanked and the tag is still written. A kind
  // that is checked with no field checked passes through here unchanged and is kept.
  TWipeTagsLogic::ApplyFields(Object, Kind, Choice.CheckedFields);
  return true;
}

}  // namespace

QStringList TWipeTagsLogic::FieldNames(TWipeTagKind Kind) {
  switch (Kind) {
    case TWipeTagKind::ID3v1:
      return kID31Fields;
    case TWipeTagKind::Lyrics3:
      return kL32Fields;
    case TWipeTagKind::ID3v2:
      break;
  }
  QStringList Names;
  for (const ID32Item& Item : kID32Items) Names << QString::fromLatin1(Item.Name);
  // Ignoring case puts "Band" before "BPM"; a plain comparison would put the capital P first.
  std::sort(Names.begin(), Names.end(),
            [](const QString& A, const QString& B) { return A.compare(B, Qt::CaseInsensitive) < 0; });
  return Names;
}

void TWipeTagsLogic::ApplyFields(TMP3Object& Object, TWipeTagKind Kind, const QStringList& CheckedFields) {
  switch (Kind) {
    case TWipeTagKind::ID3v1:
      applyID31(Object, CheckedFields);
      return;
    case TWipeTagKind::Lyrics3:
      applyL32(Object, CheckedFields);
      return;
    case TWipeTagKind::ID3v2:
      for (const ID32Item& Item : kID32Items)
        if (CheckedFields.contains(QString::fromLatin1(Item.Name))) removeID32Frame(*Object.ID3v2Tag, Item);
      return;
  }
}

bool TWipeTagsLogic::WipeFile(TCacheHandler& Handler, TMP3Object& Object, const QString& FileName,
                              const TWipeTagsChoice& Choice) {
  if (TMP3Object::FileKindOf(FileName) == TMP3Object::KindOggVorbis) return true;
  // The dialog's run passes the same object for file after file, so what the previous file left in
  // it must go before the load.
  Object.Clear();
  // SaveFile rewrites the whole file, so tags alone are not enough. If the load fails or brings no
  // audio data, the method stops before anything is written.
  if (!Handler.LoadForSave(FileName, Object, [&] { return Object.LoadWithAudioData(FileName); }) ||
      !Object.AudioLoaded)
    return false;
  // These starting values are the answer for DeleteAll: no kind is written back, and the choices
  // for the single kinds are not looked at.
  bool V1 = false, V2 = false, L3 = false;
  if (!Choice.DeleteAll) {
    V1 = keepKind(Object, TWipeTagKind::ID3v1, Choice.ID31);
    V2 = keepKind(Object, TWipeTagKind::ID3v2, Choice.ID32);
    L3 = keepKind(Object, TWipeTagKind::Lyrics3, Choice.L32);
  }
  // A kind the file does not carry is not added by writing it "back".
  V1 = V1 && Object.HasID3v1Tag();
  V2 = V2 && Object.HasID3v2Tag();
  L3 = L3 && Object.HasLyrics3Tag();
  // For a file with ID3v1 and ID3v2 tags, when only ID3v1 is chosen and all its fields are
  // checked: V1 is false from keepKind, V2 stays true, and L3 turns false because the file has no
  // Lyrics3 tag. The file is saved with its ID3v2 tag alone.
  return Object.SaveFile(FileName, V1, V2, L3);
}
