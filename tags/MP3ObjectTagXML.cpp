// Fields by name, the tag-presence masks, the per-file tag XML document and the transfer
// of an ID3v2 tag into the Vorbis comments of an Ogg Vorbis file.
#include <QFileInfo>
#include <QXmlStreamReader>
#include <functional>
#include <utility>
#include <vector>

#include "platform/dialogs.h"
#include "platform/safe_write.h"
#include "platform/save_notes_text.h"
#include "tags/MP3Object.h"
#include "tags/OggVorbisAudioTypeUnit.h"
#include "tags/media_file.h"
#include "tags/write_access.h"
#include "tags/genre_class.h"
#include "tags/id32_attachedpicture.h"
#include "tags/id32_commentframe.h"
#include "tags/id32_textframe.h"
#include "tags/id32_unsynchronisedlyrics.h"
#include "tags/xml_escape.h"
#include "tags/xml_escape_once.h"

// ---------------------------------------------------------------------------------------
// Fields by name

void TMP3Object::GetFieldByName(const QString& Name, QString& Value) const {
  static const std::vector<std::pair<QString, QString (TMP3Object::*)() const>> Getters{
      {"Artist", &TMP3Object::GetUnifiedArtist}, {"Album", &TMP3Object::GetUnifiedAlbum},
      {"Title", &TMP3Object::GetUnifiedTitle},   {"Comment", &TMP3Object::GetUnifiedComment},
      {"Subtitle", &TMP3Object::GetSubtitle},    {"Remix", &TMP3Object::GetRemix},
      {"Genre", &TMP3Object::GetUnifiedGenre}};
  for (const auto& [Field, Get] : Getters)
    if (Field == Name) Value = (this->*Get)();
}

void TMP3Object::SetFieldByName(const QString& Name, const QString& Value) {
  const bool V2 = HasID3v2Tag();
  const bool V1 = HasID3v1Tag();
  if (Name == QLatin1String("Artist")) {
    if (V2) SetArtist(Value);
    if (V1) SetID3v1Artist(Value);
  } else if (Name == QLatin1String("Album")) {
    if (V2) SetAlbum(Value);
    if (V1) SetID3v1Album(Value);
  } else if (Name == QLatin1String("Title")) {
    if (V2) SetTitle(Value);
    if (V1) SetID3v1Title(Value);
  } else if (Name == QLatin1String("Comment")) {
    if (V2) {
      if (GetCommentCount() == 0) {
        ClearComments();
        SetCommentCount(1);
      }
      SetComment(0, QStringLiteral("ENG"), QStringLiteral("Auto created by Vantor2"), Value);
    }
    if (V1) SetID3v1Comment(Value);
  } else if (Name == QLatin1String("Subtitle")) {
    if (V2) SetSubtitle(Value);
  } else if (Name == QLatin1String("Remix")) {
    if (V2) SetRemix(Value);
  } else if (Name == QLatin1String("Genre")) {
    if (V2) SetGenre(Value);
    if (V1) SetID3v1GenreIndex(TGenreObject().IndexOfGenre(Value));
  }
}

// ---------------------------------------------------------------------------------------
// Tag masks

quint8 TMP3Object::GetTagTypes() const {
  if (const TOggVorbisAudioType* Ogg = OggReader()) return Ogg->GetHasComments() ? OggWithComments : 0;
  return (HasID3v1Tag() ? BitID3v1 : 0) + (HasID3v2Tag() ? BitID3v2 : 0) + (HasLyrics3Tag() ? BitLyrics3 : 0);
}

quint8 TMP3Object::GetFileTagTypes() const {
  if (const TOggVorbisAudioType* Ogg = OggReader()) return Ogg->GetHasComments() ? OggWithComments : 0;
  return TagBits;
}

// ---------------------------------------------------------------------------------------
// Tag XML

namespace {

// A value as element content or attribute text of the Latin-1 document: escaped once, so
// that a reader gets back exactly the value (an angle bracket in a title stays text, never
// markup); characters XML has no form for are dropped, those above 255 become references.
QString valueText(const QString& Value) { return EscapeXMLOnceLatin1(Value); }

QString element(const QString& Name, const QString& Value) {
  return QStringLiteral("<%1>%2</%1>").arg(Name, valueText(Value));
}

// A multi-line value: each line escaped as valueText does, the line breaks as real "<br/>"
// elements (markup of this document, not text of the value), trailing blanks removed.
QString withBreaks(const QString& Text) {
  QString Trimmed = Text;
  while (!Trimmed.isEmpty() && Trimmed.back().isSpace()) Trimmed.chop(1);
  Trimmed.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
  QStringList Lines = Trimmed.split(QLatin1Char('\n'));
  for (QString& Line : Lines) Line = valueText(Line);
  return Lines.join(QStringLiteral("<br/>\r\n"));
}

// The mix tag as raw XML, without its declaration; empty unless it is well-formed once
// fitted to the document's encoding.
QString wellFormedMixTag(const QString& MixTag) {
  QString Body = MixTag;
  const QString Declaration = QStringLiteral("<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>");
  if (const qsizetype At = Body.indexOf(Declaration); At >= 0) Body.remove(At, Declaration.size());
  Body = FitXMLLatin1(Body).trimmed();
  if (Body.isEmpty()) return {};
  QXmlStreamReader Check(QStringLiteral("<mix>") + Body + QStringLiteral("</mix>"));
  while (!Check.atEnd()) Check.readNext();
  return Check.hasError() ? QString() : Body;
}

}  // namespace

QByteArray TMP3Object::BuildTagXML(const QString& MediaFileName, const QString& OutputFolder) {
  QStringList L;
  L << QStringLiteral("<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>") << QStringLiteral("<xml>");
  const auto add = [&](const QString& Name, const QString& Value) {
    if (!Value.isEmpty()) L << element(Name, Value);
  };

  if (GetTagTypes() == OggWithComments) {
    L << QStringLiteral("<OggVorbis>");
    add(QStringLiteral("TITLE"), GetUnifiedTitle());
    add(QStringLiteral("ALBUM"), GetUnifiedAlbum());
    add(QStringLiteral("TRACK"), GetUnifiedTrack());
    add(QStringLiteral("ARTIST"), GetUnifiedArtist());
    add(QStringLiteral("PUBLISHER"), GetUnifiedPublisher());
    add(QStringLiteral("COMMENT"), GetUnifiedComment());
    add(QStringLiteral("GENRE"), GetUnifiedGenre());
    add(QStringLiteral("YEAR"), GetUnifiedYear());
    add(QStringLiteral("STUDIO"), GetUnifiedStudio());
    add(QStringLiteral("COPYRIGHT"), GetUnifiedCopyright());
    L << QStringLiteral("</OggVorbis>");
  }

  if (HasID3v2Tag()) {
    L << QStringLiteral("<ID3V2>");
    // Element, frame whose presence decides, value.
    const auto frame = [&](const char* Name, const char* ID, const QString& Value) {
      if (HasFrame(QLatin1String(ID))) L << element(QLatin1String(Name), Value);
    };
    const auto credits = [&](const char* Name, const char* ID) {
      if (HasFrame(QLatin1String(ID)))
        L << QStringLiteral("<%1>%2</%1>").arg(QLatin1String(Name), withBreaks(GetFrameText(QLatin1String(ID))));
    };
    frame("FEATUREDARTIST", "TFEA", GetFeaturedArtist());
    frame("ARTIST", "TPE1", GetArtist());
    frame("BAND", "TPE2", GetBand());
    frame("CONDUCTOR", "TPE3", GetConductor());
    frame("ARTISTSORTORDER", "TSOP", GetArtistSortOrder());
    frame("ARTISTWEBPAGE", "WOAR", GetArtistWebPage());
    frame("CONTENTGROUPDESCRIPTION", "TIT1", GetContentGroup());
    frame("TITLE", "TIT2", GetTitle());
    frame("SUBTITLE", "TIT3", GetSubtitle());
    frame("LYRICIST", "TEXT", GetLyricist());
    frame("COMPOSER", "TCOM", GetComposer());
    frame("TITLESORTORDER", "TSOT", GetTitleSortOrder());
    frame("COPYRIGHT", "TCOP", GetCopyright());
    frame("PUBLISHER", "TPUB", GetPublisher());
    frame("PUBLISHERWEBPAGE", "WPUB", GetPublisherWebPage());
    frame("ORIGINALALBUM", "TOAL", GetOriginalAlbum());
    frame("ORIGINALARTIST", "TOPE", GetOriginalArtist());
    frame("ORIGINALTEXTWRITER", "TOLY", GetOriginalLyricist());
    frame("ORIGINALYEAR", "TDOR", GetOriginalReleaseYear());
    frame("ORIGINALDATE", "TDOR", GetOriginalReleaseMonthDay());
    frame("ALBUM", "TALB", GetAlbum());
    frame("ALBUMSORTORDER", "TSOA", GetAlbumSortOrder());
    frame("SETSUBTITLE", "TSST", GetSetSubtitle());
    frame("AUDIOSRCURL", "WOAS", GetAudioSourceURL());
    frame("OFFICIALAUDIOFILEURL", "WOAF", GetOfficialAudioFileURL());
    frame("MEDIA", "TMED", GetMediaType());
    frame("TRACK", "TRCK", QString::asprintf("%.2d/%.2d", GetCurrentTrack(), GetTotalTracks()));
    frame("CD", "TPOS", QString::asprintf("%.2d/%.2d", GetCurrentCD(), GetTotalCDs()));
    frame("RECORDINGYEAR", "TDRC", GetRecordingYear());
    frame("RECORDINGDATE", "TDRC", GetRecordingMonthDay());
    frame("RELEASEYEAR", "TDRL", GetReleaseYear());
    frame("RELEASEDATE", "TDRL", GetReleaseMonthDay());
    frame("INITIALKEY", "TKEY", GetInitialKey());
    frame("LANGUAGE", "TLAN", GetLanguage());
    frame("GENRE", "TCON", GetGenre());
    if (HasMood())
      L << element(QStringLiteral("MOOD"), GetMood());
    else if (HasMusicMatchMood())
      L << element(QStringLiteral("MOOD"), GetMusicMatchMood());
    frame("PRODUCEDNOTE", "TPRO", GetProducedNote());
    frame("REMIX", "TPE4", GetRemix());
    frame("STUDIO", "TSTU", GetStudio());
    frame("BPM", "TBPM", GetBPM());
    credits("MUSICIANCREDITSLIST", "TMCL");
    credits("PRODUCTIONCREDITSLIST", "TIPL");
    frame("RADIOSTATION", "TRSN", GetRadioStation());
    frame("ENCODEDBY", "TENC", GetEncodedBy());
    frame("FILEOWNER", "TOWN", GetFileOwner());
    frame("ORIGINALFILENAME", "TOFN", GetOriginalFileName());
    frame("SOFTWARESETTINGS", "TSSE", GetSoftwareSettings());
    frame("ENCODEDDATE", "TDEN", GetEncodedDateText());
    if (HasMusicMatchTempo()) L << element(QStringLiteral("TEMPO"), GetMusicMatchTempo());
    if (HasMusicMatchSituation()) L << element(QStringLiteral("SITUATION"), GetMusicMatchSituation());
    if (HasMusicMatchPreference()) L << element(QStringLiteral("PREFERENCE"), GetMusicMatchPreference());
    if (HasRating()) L << element(QStringLiteral("RATING"), GetRatingText());
    L << element(QStringLiteral("TAGSIZE"), QString::number(GetID3v2HeaderSize()));
    L << element(QStringLiteral("TAGGINGTIME"), GetTaggingTime());
    L << element(QStringLiteral("VERSION"), GetID3v2Version());

    const QString Base = OutputFolder + QStringLiteral("picture");
    for (int i = 0; i < int(ID3v2Tag->List(QStringLiteral("APIC")).size()); ++i) {
      const QString Path = ExtractPicture(Base, i);
      L << QStringLiteral("<PICTURE SRC=\"%1\" PICTYPE=\"%2\">%3</PICTURE>")
               .arg(valueText(Path), valueText(GetPictureTypeName(i)), valueText(GetPictureDescription(i)));
    }
    for (int i = 0; i < GetWXXXCount(); ++i)
      L << QStringLiteral("<USERWEBLINK SRC=\"%1\">%2</USERWEBLINK>")
               .arg(valueText(GetWXXXURL(i)), valueText(GetWXXXDescription(i)));
    const auto& Comments = ID3v2Tag->List(QStringLiteral("COMM"));
    for (const auto& Item : Comments) {
      const auto& C = static_cast<const TCOMMFrame&>(*Item);
      if (C.Description.contains(QLatin1String("MusicMatch_"))) continue;
      L << QStringLiteral("<USERCOMMENT DESCRIPTION=\"%1\">%2</USERCOMMENT>")
               .arg(valueText(C.Description), withBreaks(C.Text));
    }
    for (const auto& Item : ID3v2Tag->List(QStringLiteral("USLT"))) {
      const auto& U = static_cast<const TUSLTFrame&>(*Item);
      L << QStringLiteral("<UNSYNCHRONIZEDLYRICS DESCRIPTION=\"%1\">%2</UNSYNCHRONIZEDLYRICS>")
               .arg(valueText(U.Description), withBreaks(U.Lyrics));
    }
    if (HasMixTag()) {
      const QString Mix = wellFormedMixTag(GetMixTag());
      if (!Mix.isEmpty()) L << QStringLiteral("<VANTOR2MIX>") + Mix + QStringLiteral("</VANTOR2MIX>");
    }
    L << QStringLiteral("</ID3V2>");
  }

  if (HasID3v1Tag()) {
    L << QStringLiteral("<ID3V1>");
    add(QStringLiteral("TITLE"), CutAtNul(GetID3v1Title()));
    add(QStringLiteral("COMMENT"), CutAtNul(GetID3v1Comment()));
    add(QStringLiteral("ARTIST"), CutAtNul(GetID3v1Artist()));
    add(QStringLiteral("ALBUM"), CutAtNul(GetID3v1Album()));
    add(QStringLiteral("YEAR"), GetID3v1Year());
    add(QStringLiteral("TRACK"), GetID3v1TrackText());
    add(QStringLiteral("GENRE"), GetID3v1Genre());
    L << QStringLiteral("</ID3V1>");
  }

  const QFileInfo Media(MediaFileName);
  static const QStringList FileTypes{"MPEG", "MusePack/MPC", "Ogg Vorbis"};
  L << QStringLiteral("<MPEG>");
  L << element(QStringLiteral("FILENAME"), Media.fileName());
  L << element(QStringLiteral("PATH"), Media.absolutePath() + QLatin1Char('/'));
  L << element(QStringLiteral("BITRATE"), GetBitrateText() + (GetEncodingType() ? QStringLiteral(" kBps (avg.)")
                                                                                  : QStringLiteral(" kBps")));
  L << element(QStringLiteral("LENGTH"), GetSongLengthText());
  L << element(QStringLiteral("FILESIZE"), GetFileSizeText());
  L << element(QStringLiteral("ENCODINGTYPE"), GetEncodingTypeText());
  L << element(QStringLiteral("FREQUENCY"), GetFrequencyText() + QStringLiteral(" Hz"));
  L << element(QStringLiteral("CHANNELS"), GetChannelModeText());
  L << element(QStringLiteral("FORMAT"), GetFormat());
  L << element(QStringLiteral("ENCODER"), GetEncoder());
  L << element(QStringLiteral("FILETYPE"), FileTypes.value(FileKind));
  L << QStringLiteral("</MPEG>") << QStringLiteral("</xml>");
  // Every character above 255 is a character reference by now.
  return L.join(QStringLiteral("\r\n")).toLatin1();
}

bool TMP3Object::ExportTagXML(const QString& MediaFileName, const QString& OutputFolder, const QString& XMLFileName) {
  const QString StoredV2 = MediaFileName + QStringLiteral(".tg2");
  const QString StoredV1 = MediaFileName + QStringLiteral(".tg1");
  if (QFileInfo::exists(StoredV2)) {
    // The stored tag with the media file's ID3v1 tag (or the stored one) and stream facts.
    if (const int Kind = FileKindOf(MediaFileName); Kind >= 0) FileKind = Kind;
    LoadFromFile(StoredV2, false, true, false, false);
    TMP3Object Other(WriteID3v24);
    if (QFileInfo::exists(StoredV1)) {
      Other.LoadFromFile(StoredV1, true, false, false, false);
      Other.CopyID3v1To(*this);
      TMP3Object Info(WriteID3v24);
      Info.LoadStreamInfo(MediaFileName);
      Info.CopyStreamInfoTo(*this);
    } else {
      Other.LoadFromFile(MediaFileName, true, false, false, true);
      Other.CopyID3v1To(*this);
      Other.CopyStreamInfoTo(*this);
    }
  } else {
    LoadFromFile(MediaFileName, true, true, false, true);
  }
  QString Error;
  platform::SaveNotes Notes;
  if (platform::safeWriteFile(OutputFolder + XMLFileName, BuildTagXML(MediaFileName, OutputFolder), &Error, &Notes)) {
    platform::warnSavedFileNotes(OutputFolder + XMLFileName, Notes);
    return true;
  }
  platform::dialogs().MessageDlg(QStringLiteral("The tag XML file %1 could not be written:\r%2")
                                     .arg(OutputFolder + XMLFileName, Error),
                                 platform::MsgType::Error, platform::OK);
  return false;
}

// ---------------------------------------------------------------------------------------
// Ogg Vorbis comments

bool TMP3Object::SaveOggComments(const QString& OggFileName, const QString& TagFileName,
                                 const QString& /*TempFileName*/, const platform::FileSnapshot* TagBase) {
  TOggVorbisAudioType* Ogg = OggReader();
  if (!Ogg) return false;
  TMP3Object Tag(WriteID3v24);
  if (!Tag.LoadFromFile(TagFileName, false, true, false, false) || !Tag.HasID3v2Tag()) return false;
  // The tag is what an editor made of the file's comments. Only a field it holds with a
  // value other than the one the file's comments give, read as the editors read them,
  // replaces that field's comments; every other field keeps its comments as stored (all
  // values, the name's case, a full date). An ID3v2 tag cannot tell an emptied field from
  // one the editor never showed, so a field the tag does not hold keeps the file's value,
  // unless the tag names it among the fields the user emptied.
  TOggVorbisFields& F = Ogg->Fields;  // the file's values, as loaded
  const QStringList Emptied = Tag.GetEmptiedOggFields();
  const std::pair<const char*, QString*> Named[] = {
      {"TITLE", &F.Title},     {"VERSION", &F.Version},   {"ALBUM", &F.Album},
      {"ARTIST", &F.Artist},   {"ORGANIZATION", &F.Organization}, {"COMMENT", &F.Comment},
      {"GENRE", &F.Genre},     {"LOCATION", &F.Location}, {"COPYRIGHT", &F.Copyright},
      {"DATE", &F.Date}};
  for (const auto& [Name, Field] : Named)
    if (Emptied.contains(QLatin1String(Name))) Field->clear();
  if (Emptied.contains(QLatin1String("TRACKNUMBER"))) F.TrackNumber = F.TrackTotal = 0;
  const auto take = [](QString& Field, const QString& Cached) {
    if (!Cached.isEmpty()) Field = Cached;
  };
  take(F.Title, Tag.GetTitle());
  take(F.Version, Tag.GetRemix());
  take(F.Album, Tag.GetAlbum());
  take(F.Artist, Tag.GetArtist());
  take(F.Organization, Tag.GetPublisher());
  take(F.Comment, Tag.GetUnifiedComment());
  take(F.Genre, Tag.GetGenre());
  take(F.Location, Tag.GetStudio());
  take(F.Copyright, Tag.GetCopyright());
  // Another track brings its own total; the same track keeps the file's total ("5/12")
  // unless the tag gives one.
  if (const int Track = qBound(0, Tag.GetCurrentTrack(), 255); Track != 0) {
    const quint8 Total = quint8(qBound(0, Tag.GetTotalTracks(), 255));
    if (Track != F.TrackNumber || Total != 0) F.TrackTotal = Total;
    F.TrackNumber = quint8(Track);
  }
  // The editors show a date by its year: another year replaces the year only.
  if (const int Year = Tag.GetUnifiedYearValue(); Year != 0 && Year != TOggVorbisAudioType::YearOfDate(F.Date))
    F.Date = TOggVorbisAudioType::DateWithYear(F.Date, Year);
  // The tag was made from what the file held at an earlier load: the file must still be as
  // that load found it (and so as this object's load read it).
  return WriteOggComments(OggFileName, nullptr, TagBase);
}

bool TMP3Object::WriteOggComments(const QString& OggFileName, QString* Error, const platform::FileSnapshot* Base) {
  WriteRefusedAsChanged = false;
  TOggVorbisAudioType* Ogg = OggReader();
  if (!Ogg) return false;
  // The fields are what the load read, changed by the caller: they are written only into
  // the file as it was read.
  platform::FileSnapshot Expected = Base ? *Base : LoadedFile;
  // The file's read-only mark holds here as for every other write of a media file.
  WriteAccess Access(OggFileName, OverrideReadOnly, false, &Expected);
  const auto refused = [&] {
    WriteRefusedAsChanged = true;
    if (Error) *Error = SaveRefusedAsChangedText(OggFileName);
    return false;
  };
  if (Access.ChangedSinceSeen()) return refused();
  if (Access.refused()) return false;
  // The comment writer makes its own temporary copy beside the file.
  platform::FileSnapshot Written;
  bool Changed = false;
  if (!Ogg->WriteComments(OggFileName, Error, &Expected, &Written, &Changed)) {
    WriteRefusedAsChanged = Changed;
    return false;
  }
  LoadedFile = Written;
  return true;
}

void TMP3Object::SetOggTitle(const QString& Text) { if (auto* O = OggReader()) O->Fields.Title = Text; }
void TMP3Object::SetOggArtist(const QString& Text) { if (auto* O = OggReader()) O->Fields.Artist = Text; }
void TMP3Object::SetOggAlbum(const QString& Text) { if (auto* O = OggReader()) O->Fields.Album = Text; }
void TMP3Object::SetOggComment(const QString& Text) { if (auto* O = OggReader()) O->Fields.Comment = Text; }
void TMP3Object::SetOggCopyright(const QString& Text) { if (auto* O = OggReader()) O->Fields.Copyright = Text; }
void TMP3Object::SetOggGenre(const QString& Text) { if (auto* O = OggReader()) O->Fields.Genre = Text; }
void TMP3Object::SetOggOrganization(const QString& Text) { if (auto* O = OggReader()) O->Fields.Organization = Text; }
void TMP3Object::SetOggDate(const QString& Text) { if (auto* O = OggReader()) O->Fields.Date = Text; }
void TMP3Object::SetOggVersion(const QString& Text) { if (auto* O = OggReader()) O->Fields.Version = Text; }
void TMP3Object::SetOggLocation(const QString& Text) { if (auto* O = OggReader()) O->Fields.Location = Text; }
void TMP3Object::SetOggTrackNumber(quint8 Value) { if (auto* O = OggReader()) O->Fields.TrackNumber = Value; }
quint8 TMP3Object::GetOggTrackNumber() const { return OggReader() ? OggReader()->Fields.TrackNumber : 0; }
