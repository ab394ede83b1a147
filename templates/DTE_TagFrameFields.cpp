/*
 * Supplies the constant lookup tables that the tag page's load and save code walks, each keyed by
 * field id. Most rows hold member pointers, which the caller applies to its own tag object or
 * database module, so nothing here touches a file or a control. Loading picks a getter by id;
 * saving applies the history setters, then the carry rows for untouched fields, and the comment
 * rows last. The lists are function-local statics, built on first call and handed out by
 * reference.
 */
#include "templates/DTE_TagFrameFields.h"

#include <QList>
#include <QStringList>

#include "core/StandardDatabaseDataModuleUnit.h"
#include "tags/MP3Object.h"

// Each prefix ends in "zz", the mark by which LoadPage and SavePage recognise a field's control.
// LoadField also compares "ctrl_bpm_zzTBPM" and "_moedityear_" literally, so a prefix changed here
// must change there too.
QString DTEControlName(int Kind, const QString& FieldId) {
  const char* Prefix = nullptr;
  switch (Kind) {
    case 0: Prefix = "ctrl_cmb_zz"; break;
    case 1: Prefix = "ctrl_spn_zz"; break;
    case 2: Prefix = "ctrl_mask_zz"; break;
    case 3: Prefix = "ctrl_track_zz"; break;
    case 5: Prefix = "ctrl_dedit_zz"; break;
    case 7: Prefix = "ctrl_bpm_zz"; break;
    case 9: Prefix = "ctrl_moedityear_zz"; break;
    case 10: Prefix = "ctrl_genedit_zz"; break;
    // Kinds 4, 6 and 8 end here with any unknown number, so Prefix is never null below.
    default: return {};
  }
  return QLatin1String(Prefix) + FieldId;
}

QString DTEFieldIdOf(const QString& ControlName) {
  // For "ctrl_cmb_zzTITL" At is 9, and skipping the two letters leaves "TITL".
  const qsizetype At = ControlName.indexOf(QLatin1String("zz"));
  return At < 0 ? QString() : ControlName.mid(At + 2);
}

namespace {
struct TDTEOggField {
  const char* FieldId;
  const char* CommentName;
};
// Seven of these ids also have a row in DTECarryFields; TRCK, TGEN, TRECY and TCOMM are carried
// one by one in CarryUnshownOggFields. A new id needs a place in one or the other, or its value is
// not carried when the page does not show it.
const TDTEOggField kOggFields[] = {
    {"TITL", "TITLE"},       {"TREM", "VERSION"},       {"TALB", "ALBUM"}, {"TRCK", "TRACKNUMBER"},
    {"TART", "ARTIST"},      {"TPUB", "ORGANIZATION"},  {"TCOMM", "COMMENT"}, {"TGEN", "GENRE"},
    {"TRECY", "DATE"},       {"TSTU", "LOCATION"},      {"TCOP", "COPYRIGHT"},
};
}  // namespace

const QSet<QString>& DTEOggFieldIds() {
  // Derived from the same table as the names, so every id in the set has a comment name. The set
  // has no fixed order, which is why MarkEmptiedOggFields sorts its result.
  static const QSet<QString> Ids = [] {
    QSet<QString> Made;
    for (const TDTEOggField& F : kOggFields) Made.insert(QLatin1String(F.FieldId));
    return Made;
  }();
  return Ids;
}

QString DTEOggCommentName(const QString& FieldId) {
  for (const TDTEOggField& F : kOggFields)
    if (FieldId == QLatin1String(F.FieldId)) return QLatin1String(F.CommentName);
  return {};
}

using SD = TStandardDatabaseDataModule;
using MP = TMP3Object;

const QList<TDTEHistory>& DTEHistories() {
  // The last four rows have no setter: FillID3v2Tag must test Set before calling it, and
  // WriteComments writes those fields, still using their AddValue.
  static const QList<TDTEHistory> List{
      {"TITL", &SD::GetTitleValues, &SD::AddTitleValue, &MP::SetTitle},
      {"TTSO", &SD::GetTitleSortNameValues, &SD::AddTitleSortNameValue, &MP::SetTitleSortOrder},
      {"TSUB", &SD::GetSubtitleValues, &SD::AddSubtitleValue, &MP::SetSubtitle},
      {"TART", &SD::GetArtistValues, &SD::AddArtistValue, &MP::SetArtist},
      {"TARSO", &SD::GetArtistSortNameValues, &SD::AddArtistSortNameValue, &MP::SetArtistSortOrder},
      {"TFEA", &SD::GetFeaturedArtistValues, &SD::AddFeaturedArtistValue, &MP::SetFeaturedArtist},
      {"TBAND", &SD::GetBandValues, &SD::AddBandValue, &MP::SetBand},
      {"TCONDU", &SD::GetConductorValues, &SD::AddConductorValue, &MP::SetConductor},
      {"TCOM", &SD::GetComposerValues, &SD::AddComposerValue, &MP::SetComposer},
      {"TLYR", &SD::GetLyricistValues, &SD::AddLyricistValue, &MP::SetLyricist},
      {"TREM", &SD::GetRemixValues, &SD::AddRemixValue, &MP::SetRemix},
      {"TALB", &SD::GetAlbumValues, &SD::AddAlbumValue, &MP::SetAlbum},
      {"TASO", &SD::GetAlbumSortNameValues, &SD::AddAlbumSortNameValue, &MP::SetAlbumSortOrder},
      {"TALBS", &SD::GetSetSubtitleValues, &SD::AddSetSubtitleValue, &MP::SetSetSubtitle},
      {"TPUB", &SD::GetPublisherValues, &SD::AddPublisherValue, &MP::SetPublisher},
      {"TCOP", &SD::GetCopyrightValues, &SD::AddCopyrightValue, &MP::SetCopyright},
      {"TSTU", &SD::GetStudioValues, &SD::AddStudioValue, &MP::SetStudio},
      {"TENC", &SD::GetEncodedByValues, &SD::AddEncodedByValue, &MP::SetEncodedBy},
      {"TSST", &SD::GetSoftwareSettingsValues, &SD::AddSoftwareSettingsValue, &MP::SetSoftwareSettings},
      {"TPRO", &SD::GetProducedValues, &SD::AddProducedValue, &MP::SetProducedNote},
      {"TMOO", &SD::GetMoodValues, &SD::AddMoodValue, nullptr},
      {"TPREF", &SD::GetPreferenceValues, &SD::AddPreferenceValue, nullptr},
      {"TSIT", &SD::GetSituationValues, &SD::AddSituationValue, nullptr},
      {"TEMP", &SD::GetTempoValues, &SD::AddTempoValue, nullptr},
  };
  return List;
}

const TDTEHistory* DTEHistoryOf(const QString& FieldId) {
  // Iterates by reference, because the returned address must point into the static list, not at a
  // loop copy.
  for (const TDTEHistory& H : DTEHistories())
    if (FieldId == QLatin1String(H.FieldId)) return &H;
  return nullptr;
}

const QList<TDTEPlainText>& DTEPlainTextFields() {
  // LoadField searches this list first and returns on a match. TITL, TART, TALB and TMOO are left
  // out because later branches there load them.
  static const QList<TDTEPlainText> List{
      {"TSUB", &MP::GetSubtitle},
      {"TFEA", &MP::GetFeaturedArtist},
      {"TBAND", &MP::GetBand},
      {"TCONDU", &MP::GetConductor},
      {"TCOM", &MP::GetComposer},
      {"TLYR", &MP::GetLyricist},
      {"TCOP", &MP::GetUnifiedCopyright},
      {"TENC", &MP::GetEncodedBy},
      {"TSST", &MP::GetSoftwareSettings},
      {"TPRO", &MP::GetProducedNote},
      {"TOWN", &MP::GetFileOwner},
      {"TPUB", &MP::GetUnifiedPublisher},
      {"TREM", &MP::GetUnifiedRemix},
      {"TSTU", &MP::GetUnifiedStudio},
      {"TCOMM", &MP::GetUnifiedComment},
      {"TALBS", &MP::GetSetSubtitle},
      {"TPREF", &MP::GetMusicMatchPreference},
      {"TSIT", &MP::GetMusicMatchSituation},
      {"TEMP", &MP::GetMusicMatchTempo},
  };
  return List;
}

const QList<TDTECarry>& DTECarryFields() {
  // Applies to a combo left untouched: if it shows "Intro", the target's own title is empty and
  // the file's unified title is "Intro", SetTitle copies it over. This relies on the field having
  // been loaded through the same unified getter.
  static const QList<TDTECarry> List{
      {"TALB", &MP::GetAlbum, &MP::GetUnifiedAlbum, &MP::SetAlbum},
      {"TART", &MP::GetArtist, &MP::GetUnifiedArtist, &MP::SetArtist},
      {"TITL", &MP::GetTitle, &MP::GetUnifiedTitle, &MP::SetTitle},
      {"TPUB", &MP::GetPublisher, &MP::GetUnifiedPublisher, &MP::SetPublisher},
      {"TREM", &MP::GetRemix, &MP::GetUnifiedRemix, &MP::SetRemix},
      {"TSTU", &MP::GetStudio, &MP::GetUnifiedStudio, &MP::SetStudio},
      {"TCOP", &MP::GetCopyright, &MP::GetUnifiedCopyright, &MP::SetCopyright},
  };
  return List;
}

const QList<TDTEComment>& DTEComments() {
  // WriteComments finds the old frames to replace by these exact descriptions, so with a changed
  // text the earlier frames would be kept beside the new ones.
  static const QList<TDTEComment> List{
      {"TCOMM", "Comments"},
      {"TMOO", "MusicMatch_Mood"},
      {"TPREF", "MusicMatch_Preference"},
      {"TSIT", "MusicMatch_Situation"},
      {"TEMP", "MusicMatch_Tempo"},
  };
  return List;
}
