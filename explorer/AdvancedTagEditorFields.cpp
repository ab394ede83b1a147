// The values of the advanced tag editor's fields: loaded from a file's tags or a library
// record, written into a new tag, copied between the ID3 v1.1 and ID3v2 pages, cleared,
// converted by the capitalizer, remembered in the value lists; and the field buttons.

#include <QCheckBox>
#include <QComboBox>
#include <QDateTime>
#include <QDesktopServices>
#include <QFileInfo>
#include <QLabel>
#include <QLocale>
#include <QPlainTextEdit>
#include <QTabWidget>
#include <QUrl>
#include <algorithm>
#include <optional>

#include "controls/KZRCombo.h"
#include "controls/KZREdit.h"
#include "controls/KZRGenre.h"
#include "controls/KZRSpeedButtonDateEdit.h"
#include "controls/KZRSpeedButtonEdit.h"
#include "controls/KZRSpeedButtonMaskEdit.h"
#include "controls/KZRSpeedButtonMonthEdit.h"
#include "controls/KZRSpeedButtonSpin.h"
#include "controls/KZRTrack.h"
#include "controls/KZRTypedCapitalizer.h"
#include "core/AdvancedTagEditorFiles.h"
#include "core/FileHelpers.h"
#include "core/ProgressScope.h"
#include "core/RegVantor.h"
#include "core/ShellOpen.h"
#include "core/StandardDatabaseDataModuleUnit.h"
#include "core/TextHelpers.h"
#include "core/VantorDataModule.h"
#include "explorer/ATEListView.h"
#include "explorer/ATEMCDIList.h"
#include "explorer/ATEPictureList.h"
#include "explorer/ATETagLists.h"
#include "explorer/ATETextList.h"
#include "explorer/AdvancedTagEditorForm.h"
#include "explorer/AdvancedTagEditorRecord.h"
#include "explorer/BPMCounterToolBaseFormUnit.h"
#include "explorer/CreditsText.h"
#include "explorer/IPLMCLToolBaseFormUnit.h"
#include "explorer/SelectDateToolBaseFormUnit.h"
#include "online/CDDBHandlerUnit.h"
#include "platform/database.h"
#include "platform/dialogs.h"
#include "platform/registry.h"
#include "tags/CapitalizerUnit.h"
#include "tags/MP3Object.h"
#include "tags/genre_class.h"
#include "tags/language_object.h"
#include "tags/size_text.h"

namespace {

// The BPM field shows the tempo as a number: whole ("128") or with its decimals ("92.5", in
// the locale's notation), and nothing when the tag holds no tempo. A text that is no number
// is shown as it stands.
std::optional<double> bpmValue(const QString& Text) {
  QString Plain = Text.trimmed();
  Plain.replace(QLocale().decimalPoint(), QStringLiteral(".")).replace(u',', u'.');
  bool Ok = false;
  const double Value = Plain.toDouble(&Ok);
  // Zero passes as a value and is told apart from nothing: bpmFieldText shows it as an empty
  // field, whereas a missing value makes it show the text as it stands.
  if (Plain.isEmpty() || !Ok || Value < 0) return std::nullopt;
  return Value;
}
// Works in whole hundredths so that the decimals can be tested with integers. "92.50" becomes
// 9250, is no multiple of 100, prints as "92.50" and loses its last zero to give "92.5"; "128.00"
// becomes 12800 and prints as "128".
QString bpmFieldText(const QString& FrameText) {
  const std::optional<double> Value = bpmValue(FrameText);
  if (!Value) return FrameText.trimmed();
  if (*Value == 0) return QString();
  // The cap of 999.99 keeps the number within the three digits and two decimals that bpmSetterText
  // writes, so the field never shows a tempo larger than the one that can be stored.
  const int Hundredths = qRound(qMin(*Value, 999.99) * 100);
  if (Hundredths % 100 == 0) return QString::number(Hundredths / 100);
  QString Text = QString::number(Hundredths / 100.0, 'f', 2);
  // One chop is enough: a value with two zero decimals was already returned as a whole number
  // above.
  if (Text.endsWith(u'0')) Text.chop(1);
  return Text.replace(u'.', QLocale().decimalPoint());
}
QString emptyBPM() { return QString(); }
// The field's text as the audio-file object's setter takes it: three digits, the locale's
// decimal point, two decimals ("000" + point + "00", an empty field, leaves the frame out).
// Nothing for a text that is no tempo: the frame keeps what it holds.
std::optional<QString> bpmSetterText(const QString& FieldText) {
  const QString Point = QLocale().decimalPoint();
  if (FieldText.trimmed().isEmpty()) return QStringLiteral("000") + Point + QStringLiteral("00");
  const std::optional<double> Value = bpmValue(FieldText);
  if (!Value) return std::nullopt;
  // Rounding comes before the split into whole and decimal digits, so a carry reaches the whole
  // part: 92.999 becomes 9300 and is written as "093" and "00". 92.5 becomes 9250, written as
  // "092" and "50".
  const int Hundredths = qRound(qMin(*Value, 999.99) * 100);
  return QString::asprintf("%03d", Hundredths / 100) + Point + QString::asprintf("%02d", Hundredths % 100);
}

// The credits frames hold role/name pairs; the audio-file object shows them joined by
// "; ", the credits grid one value per line.
QString creditsForGrid(const QString& FieldText) {
  // The "; " between values turns into a line break, so "Producer; Ann" reaches the grid as two
  // lines, role first. creditsFromGrid makes the way back, and creditsForFrame later turns the
  // same separator into the frame's own.
  return QString(FieldText).replace(QStringLiteral("; "), QStringLiteral("\r\n"));
}
QString creditsFromGrid(const QString& GridText) {
  return credits_text::Split(GridText).join(QStringLiteral("; "));
}
// Splits the field's text back into values and joins them with a null character, the separator of
// values in an ID3v2.4 text frame. An odd count above one gets an empty last value so that roles
// and names stay paired: "Producer; Ann; Mixer" is written as four values, the last an empty name.
// A single value is left alone.
QString creditsForFrame(const QString& FieldText) {
  QStringList Values = FieldText.split(QStringLiteral("; "));
  if (Values.size() % 2 == 1 && Values.size() > 1) Values << QString();
  return FieldText.isEmpty() ? QString() : Values.join(QChar(0));
}

// The day a day-month field writes: none while it holds a month alone.
int dayOf(const TKZRSpeedButtonMonthEdit& Date) { return Date.HasDay() ? Date.Day() : TMP3Object::NoDay; }

// A text that is not in the list selects the first item instead of -1. ClearPage uses the same
// index 0 for a cleared field.
int indexOr0(const TKZRCombo* Combo, const QString& Text) {
  const int Index = int(Combo->Items().indexOf(Text));
  return Index < 0 ? 0 : Index;
}

// The address comes from a tag: web pages go to the desktop's browser, mail addresses to
// its mail program, anything else nowhere.
void openWebAddress(const QString& Address) {
  const QString Scheme = QUrl(Address.trimmed()).scheme().toLower();
  // Strict parsing makes a malformed mail address an invalid URL instead of letting Qt repair it
  // into a different one.
  if (Scheme == QLatin1String("mailto")) QDesktopServices::openUrl(QUrl(Address.trimmed(), QUrl::StrictMode));
  else ShellOpen(Address.trimmed());
}

}  // namespace

// ---- Loaders

void TAdvancedTagEditorForm::LoadID3v1Page(TMP3Object& T) {
  // Without an ID3 v1 tag the fields are loaded with blanks and zeros rather than skipped, so
  // nothing of the previous file stays on the page.
  const bool Has = T.HasID3v1Tag();
  fldID31Title->LoadEditText(Has ? T.GetID3v1Title() : QString());
  fldID31Artist->LoadEditText(Has ? T.GetID3v1Artist() : QString());
  fldID31Album->LoadEditText(Has ? T.GetID3v1Album() : QString());
  // Zero stands for "no year" here, and the second argument of LoadValue tells the field whether
  // the number is a real one. The track below follows the same rule.
  const int Year = Has ? T.GetID3v1YearValue() : 0;
  fldID31Year->LoadValue(Year, Year != 0);
  // From the second file on, automatic numbering puts the next number here in place of the file's
  // own. RememberLoadedValues skips this field under the same condition, so the number counts as
  // changed and gets written.
  if (actAutoIncTrackNumber->isChecked() && !FirstFile) {
    fldID31Track->LoadValue(NextTrackNumber, true);
  } else {
    const int Track = Has ? T.GetID3v1Track() : 0;
    fldID31Track->LoadValue(Track, Track != 0);
  }
  fldID31Genre->LoadItemIndex(Has ? indexOr0(fldID31Genre, T.GetID3v1Genre()) : 0);
  fldID31Comment->LoadEditText(Has ? T.GetID3v1Comment() : QString());
  const bool Save = actSaveID31->isChecked() && !FileOnlyDisabled;
  fldID31Year->SetcEnabled(Save);
  fldID31Track->SetcEnabled(Save);
}

void TAdvancedTagEditorForm::LoadArtistPage(TMP3Object& T) {
  fldLeadArtist->LoadEditText(T.GetArtist());
  fldArtistSortName->LoadEditText(T.GetArtistSortOrder());
  fldFeaturedArtist->LoadEditText(T.GetFeaturedArtist());
  fldBandOrchestra->LoadEditText(T.GetBand());
  fldConductor->LoadEditText(T.GetConductor());
  fldRemixedBy->LoadEditText(T.GetRemix());
  fldArtistWebPage->LoadEditText(T.GetArtistWebPage());
  // While the box is checked the text of the previous file stays. RememberLoadedValues then leaves
  // the biography out, so it is treated as changed and goes into this file too.
  if (!KeepBiographyCheckBox->isChecked()) SetBiography(T.GetMusicMatchBio());
}

void TAdvancedTagEditorForm::LoadSongPage(TMP3Object& T) {
  fldTitleSortName->LoadEditText(T.GetTitleSortOrder());
  fldDescription->LoadEditText(T.GetContentGroup());
  fldTitle->LoadEditText(T.GetTitle());
  fldSubtitle->LoadEditText(T.GetSubtitle());
  fldLyricist->LoadEditText(T.GetLyricist());
  fldComposer->LoadEditText(T.GetComposer());
  fldSituation->LoadEditText(T.GetMusicMatchSituation());
  // The list position is the rating itself, with 0 for none, hence the clamp to 0 to 5.
  // WriteUserPage hands the same index to WriteUserTexts without any conversion.
  RatingKZRCombo->LoadItemIndex(T.HasRating() ? qBound(0, T.GetRating(), 5) : 0);
  // WriteUserPage tests the same mode before it writes this field. The two must agree, or a
  // comment would be shown here without being saved, or saved without having been loaded.
  if (ModeRecords()) fldDBEComment->LoadEditText(T.GetCommentByDescription(QStringLiteral("DBEComment")));
  Lists->USLT->Load(T);
}

void TAdvancedTagEditorForm::LoadRecordingPage(TMP3Object& T) {
  fldGenre->LoadGenreText(T.GetGenre());
  // One field serves two places in the tag: the mood is shown if either is present, and a change
  // goes both to SetMood in WriteRecordingPage and to the mood comment in WriteUserPage.
  fldMood->LoadEditText(T.HasMood() || T.HasMusicMatchMood() ? T.GetUnifiedMood() : QString());
  fldPreference->LoadEditText(T.GetMusicMatchPreference());
  fldTempo->LoadEditText(T.GetMusicMatchTempo());
  {
    // Signals stay off while the text and the write flag are set one after the other, so that no
    // listener takes the load for typing or sees the new text with the old flag. The braces end
    // the block right after.
    const QSignalBlocker Quiet(fldBPM);
    fldBPM->LoadEditMaskText(bpmFieldText(T.GetBPM()));
    fldBPM->LoadSaveField(T.HasBPM());
  }
  // The tag holds a code and the field shows its name. A code the table does not know is shown as
  // it is, and WriteRecordingPage likewise writes a text without a code unchanged, so an unknown
  // entry survives the round trip.
  const QString Language = T.GetLanguage();
  const QString LanguageName = TLANObject().CodeToName(Language);
  fldLanguage->LoadEditText(LanguageName.isEmpty() ? Language : LanguageName);
  fldInitialKey->LoadEditText(T.GetInitialKey());
  fldStudio->LoadEditText(T.GetStudio());
  fldProduced->LoadEditText(T.GetProducedNote());
  fldProductionCreditsList->LoadEditText(T.GetProductionCreditsList());
  fldMusicianCreditsList->LoadEditText(T.GetMusicianCreditsList());
  LoadDateFields(fldRecordingYear, fldRecordingDate, T.HasRecordingTime(), T.GetRecordingYear(),
                 T.HasRecordingMonthDay(), T.GetRecordingMonth(), T.GetRecordingDay(),
                 T.GetPartialDateText(QStringLiteral("TDRC")));
}

// Fills a year field and its day-month field from one time stamp. A full date fills both,
// "2004-05" gives the year and a month without a day, and "2004" gives the year with an unflagged
// 1 January as filler. Without a readable year the year field gets an unflagged filler, and a
// stored text that could not be read is shown in the date field if there is one.
void TAdvancedTagEditorForm::LoadDateFields(TKZRSpeedButtonSpin* Year, TKZRSpeedButtonMonthEdit* Date, bool Present,
                                            const QString& YearText, bool HasDate, const QString& Month,
                                            const QString& Day, const QString& Partial) {
  const QString One = QStringLiteral("01");
  if (Present && !YearText.isEmpty()) {
    Year->LoadValueText(YearText, true);
    if (HasDate) Date->LoadMonthDay(Month, Day, true);
    else if (!Month.isEmpty()) Date->LoadMonth(Month, true);  // a year and month stay so
    else Date->LoadMonthDay(One, One, false);
  } else {
    // The false matters more than the number: the writers pass the field's write flag along with
    // the year, so the filler is not taken for a date of the file.
    Year->LoadValue(2002, false);
    if (Partial.isEmpty()) Date->LoadMonthDay(One, One, false);
    else Date->LoadUnreadText(Partial);
  }
}

// Shared by the track and disc panels, for files, library records and clearing (Present false).
// Automatic numbering wins over both the file's number and a lock; then comes the file's own pair,
// and last the filler 1/1.
void TAdvancedTagEditorForm::LoadTrackPanel(TKZRTrack* Panel, bool Present, int Current, int Total, bool AutoNumber) {
  const bool Locked = Panel->Locked1() || Panel->Locked2();
  // The file's own number and total are not looked at here. The state is set so that
  // AnyFieldChanged reports the item as changed even if the user touches nothing.
  if (AutoNumber) {
    Panel->SetCurrentTrack(NextTrackNumber);
    Panel->SetSaveField(true);
    Panel->SetState(true);
    return;
  }
  if (Present) {
    // The button first: pressing it raises the total to the current number, and a file's
    // "5" without a total is shown (and kept) as it is.
    Panel->SetSaveField(true);
    Panel->LoadCurrentTrack(Current);
    Panel->LoadTotalTrack(Total);
    Panel->SetLoadedSaveField(true);
  } else {
    // 1/1 is filler for a file without a number, not a value to store; the flags below decide
    // whether it is written.
    Panel->LoadCurrentTrack(1);
    Panel->LoadTotalTrack(1);
    // A locked number is meant for every file, also those without one of their own.
    Panel->SetLoadedSaveField(false);
    // An unlocked panel ends with the write flag off, and WriteNumbers then writes no frame. A
    // locked panel keeps the flag it has, so its number also goes to a file that had none.
    Panel->SetSaveField(Locked && Panel->SaveField());
  }
  // A locked panel carries its state into the next file, which is enough for AnyFieldChanged to
  // report that file as changed.
  Panel->SetState(Locked);
}

void TAdvancedTagEditorForm::LoadAlbumPage(TMP3Object& T) {
  fldAlbumSortName->LoadEditText(T.GetAlbumSortOrder());
  fldAlbumTitle->LoadEditText(T.GetAlbum());
  fldSetSubtitle->LoadEditText(T.GetSetSubtitle());
  // A locked media type keeps its choice for this file and is marked through its state. Otherwise
  // a missing frame, and also a type the list does not know, selects the first item.
  if (!fldMediaType->Locked()) fldMediaType->LoadItemIndex(T.HasMedia() ? indexOr0(fldMediaType, T.GetMediaType()) : 0);
  else fldMediaType->SetState(true);
  // Only the track takes part in automatic numbering; the disc panel below always passes false,
  // since files numbered in a row usually share a disc number or have none.
  LoadTrackPanel(fldTrack, T.HasTrack(), T.GetCurrentTrack(), T.GetTotalTracks(),
                 actAutoIncTrackNumber->isChecked() && !FirstFile);
  LoadTrackPanel(fldCD, T.HasCD(), T.GetCurrentCD(), T.GetTotalCDs(), false);
  LoadDateFields(fldReleaseYear, fldReleaseDate, T.HasReleaseTime(), T.GetReleaseYear(), T.HasReleaseMonthDay(),
                 T.GetReleaseMonth(), T.GetReleaseDay(), T.GetPartialDateText(QStringLiteral("TDRL")));
  fldPublisher->LoadEditText(T.GetPublisher());
  fldPublisherWebPage->LoadEditText(T.GetPublisherWebPage());
  fldCopyright->LoadEditText(T.GetCopyright());
  // The list decides for itself what to do with the file's data; RememberLoadedValues asks its
  // Keep() afterwards, to find out whether the rows belong to this file.
  Lists->MCDI->Load(T);
}

void TAdvancedTagEditorForm::LoadOriginalPage(TMP3Object& T) {
  fldOriginalLeadArtist->LoadEditText(T.GetOriginalArtist());
  fldOriginalAlbum->LoadEditText(T.GetOriginalAlbum());
  fldOriginalLyricist->LoadEditText(T.GetOriginalLyricist());
  LoadDateFields(fldOriginalReleaseYear, fldOriginalReleaseDate, T.HasOriginalReleaseTime(),
                 T.GetOriginalReleaseYear(), T.HasOriginalReleaseMonthDay(), T.GetOriginalReleaseMonth(),
                 T.GetOriginalReleaseDay(), T.GetPartialDateText(QStringLiteral("TDOR")));
}

void TAdvancedTagEditorForm::LoadPicturesPage(TMP3Object& T) { Lists->Pictures->Load(T); }

void TAdvancedTagEditorForm::LoadUserPage(TMP3Object& T) {
  Lists->COMM->Load(T);
  Lists->TXXX->Load(T);
  Lists->WXXX->Load(T);
}

void TAdvancedTagEditorForm::LoadFilePage(TMP3Object& T) {
  fldFileOwner->LoadEditText(T.GetFileOwner());
  fldOriginalFilename->LoadEditText(T.GetOriginalFileName());
  fldEncodedBy->LoadEditText(T.GetEncodedBy());
  fldEncoderSettings->LoadEditText(T.GetSoftwareSettings());
  if (const QString AsStored = T.GetEncodedDateBeyondADay(); !AsStored.isEmpty()) {
    // A stored date with its time, in part, no calendar has, or a text that is no date, is
    // shown as the list shows it rather than as another date; it stays in the tag unless
    // the user picks a date.
    fldEncodedDate->LoadUnreadText(AsStored);
    fldEncodedDate->LoadSaveField(true);
  } else {
    // A file without an encoding date shows today's date with the write flag off. The flag is part
    // of what valueText compares, so switching it on alone is enough for the date to be written.
    const QDate Encoded = T.HasEncodingDate() ? T.GetEncodedDate() : QDate();
    fldEncodedDate->LoadDate(QDateTime(Encoded.isValid() ? Encoded : QDate::currentDate(), QTime()));
    fldEncodedDate->LoadSaveField(Encoded.isValid());
  }
  // The state is the mark AnyFieldChanged reads on field panels as an edit, so it is cleared once
  // the date and its flag are in place.
  fldEncodedDate->SetState(false);

  lblFileSize->setText(T.GetFileSizeInfo());
  lblEncodingType->setText(QStringLiteral("Encoding type: %1").arg(T.GetEncodingTypeText()));
  lblBitrate->setText(T.GetBitrateInfo());
  lblFrequency->setText(T.GetFrequencyInfo());
  lblSongLength->setText(QStringLiteral("Song length: ") + SecondsToTimeString(int(T.GetSongLength()), false));
  lblMPEGLayer->setText(T.GetFormat());
  lblMPEGMode->setText(QStringLiteral("Channel Mode: %1").arg(T.GetChannelModeText()));
  lblTaggingTime->setText(QStringLiteral("Tagging Time: ") + T.GetTaggingTime());
  lblTaggedWith->setText(QStringLiteral("Tagged with: ") + ATETaggedWithText(T));
  lblID31Exists->setText(T.HasID3v1Tag() ? QStringLiteral("ID3 v1.x exists, size: 128 bytes")
                                         : QStringLiteral("ID3 v1.x does not exist."));
  lblID31Exists->setEnabled(T.HasID3v1Tag());
  const bool ID3v2 = T.HasID3v2Tag();
  lblID32Exists->setText(ID3v2 ? QStringLiteral("ID3 v2.x exists, size: %1 bytes ").arg(T.GetID3v2TagSizeText())
                               : QStringLiteral("ID3 v2.x does not exist."));
  lblID32Exists->setEnabled(ID3v2);
  lblID32Version->setText(ID3v2 ? T.GetID3v2VersionInfo() : QString());
  lblID32Version->setEnabled(ID3v2);
}

// ---- Library records

void TAdvancedTagEditorForm::LoadRecordRating(int ID) {
  TVantorDataModule* Library = MainForm ? MainForm->GetVantorDataModule() : nullptr;
  // Without a library or a record number the rating already on the page stays. The same holds when
  // reading fails below, because the combo is set only after the record has been read.
  if (!Library || ID < 0) return;
  try {
    const TATERecord Record = ReadATERecord(Library->Database(), ID);
    RatingKZRCombo->LoadItemIndex(qBound(0, Record.Rating, 5));
  } catch (const platform::DatabaseError&) {
  }
}

void TAdvancedTagEditorForm::LoadDatabaseRecord() {
  // A cached ID3v2 tag for the record takes precedence over the database: the pages are then
  // filled by the ordinary tag loaders and the record is not read at all.
  if (QFileInfo::exists(CurrentID3v2Cache())) {
    TMP3Object T;
    LoadATEItemTags(T, QString(), CurrentID3v2Cache(), QString());
    LoadID3v1Page(T);
    LoadID3v2Pages(T);
    // Both pairs are kept beside the panels because WriteNumbers puts them back when the user left
    // a number alone. They have to be set on this path as well as on the database path, or the
    // pair of the previous record would be written.
    RecordTrack_ = {T.GetCurrentTrack(), T.GetTotalTracks()};
    RecordCD_ = {T.GetCurrentCD(), T.GetTotalCDs()};
    return;
  }
  TVantorDataModule* Library = MainForm ? MainForm->GetVantorDataModule() : nullptr;
  TATERecord R;
  // With no library, or after a failed read, R keeps its default values and the filling goes on,
  // so the fields handled below do not go on showing the record loaded before.
  if (Library) {
    try {
      R = ReadATERecord(Library->Database(), FileList.GetID(CurrentIndex));
    } catch (const platform::DatabaseError& E) {
      platform::dialogs().MessageDlg(E.message(), platform::MsgType::Error, platform::MsgButton::OK);
    }
  }
  // A negative size counts as 0 for the megabytes, because the cast to an unsigned type would turn
  // -1 into an enormous number.
  lblFileSize->setText(
      QStringLiteral("Filesize: %1 (%2 bytes)").arg(BytesToMegabytesText(quint64(qMax<qint64>(0, R.FileSize))))
          .arg(R.FileSize));
  lblEncodingType->setText(QStringLiteral("Encoding type: %1").arg(R.VBR ? QStringLiteral("VBR") : QStringLiteral("CBR")));
  lblBitrate->setText(QStringLiteral("Bitrate: %1 kBps").arg(R.Bitrate));
  lblFrequency->setText(QStringLiteral("Frequency: %1 Hz").arg(R.Frequency));
  lblSongLength->setText(QStringLiteral("Songlength: %1").arg(SecondsToTimeString(R.SongLength, false)));

  // Plain texts go through this table. Genre, tempo, years, media type and numbers follow
  // separately because they need a conversion or a write flag. A new text column of the record
  // needs a pair here to show up on the pages.
  const std::pair<TKZRCombo*, QString> Texts[] = {
      {fldArtistSortName, R.ArtistSortOrder}, {fldLeadArtist, R.Artist},         {fldFeaturedArtist, R.FeaturedArtist},
      {fldRemixedBy, R.Remix},                {fldBandOrchestra, R.BandOrch},    {fldConductor, R.Conductor},
      {fldTitleSortName, R.TitleSortOrder},   {fldTitle, R.Title},               {fldSubtitle, R.Subtitle},
      {fldLyricist, R.Lyricist},              {fldComposer, R.Composer},         {fldSituation, R.Situation},
      {fldMood, R.Mood},                      {fldPreference, R.Preference},     {fldTempo, R.Tempo},
      {fldLanguage, R.Language},              {fldProduced, R.Produced},         {fldAlbumSortName, R.AlbumSortOrder},
      {fldAlbumTitle, R.Album},               {fldSetSubtitle, R.SetSubtitle},   {fldCopyright, R.Copyright},
      {fldPublisher, R.Publisher},            {fldOriginalLeadArtist, R.OrgArtist}, {fldOriginalAlbum, R.OrgTitle},
      {fldOriginalLyricist, R.OrgLyricist},   {fldEncodedBy, R.EncodedBy},       {fldEncoderSettings, R.SoftwareSettings},
      {fldDBEComment, R.Comment}};
  for (const auto& [Field, Text] : Texts) Field->LoadEditText(Text);
  fldGenre->LoadGenreText(R.Genre);
  {
    // Same care as in LoadRecordingPage: text and write flag are set with signals off, so the two
    // changes do not look like typing.
    const QSignalBlocker Quiet(fldBPM);
    fldBPM->LoadEditMaskText(bpmFieldText(R.BPM));
    fldBPM->LoadSaveField(!R.BPM.isEmpty());
  }
  // The database stores a missing year as 0, which is loaded as an unflagged value.
  const auto year = [](TKZRSpeedButtonSpin* Field, int Value) { Field->LoadValue(Value, Value != 0); };
  year(fldRecordingYear, R.RecYear);
  year(fldReleaseYear, R.RelYear);
  year(fldOriginalReleaseYear, R.OrgYear);
  if (!fldMediaType->Locked())
    fldMediaType->LoadItemIndex(indexOr0(fldMediaType, TMediaObject().CodeToName(R.Media)));
  // Two readings of the same column are kept. This pair is what WriteNumbers writes back for an
  // untouched panel, while Track below is what the panel displays.
  RecordTrack_ = StoredNumberPair(R.Track);
  // A disc is stored "nn/mm" whole ("02/00" would be no better than the panel's "02/02").
  RecordCD_ = ParseNumberPair(R.CD);
  const TNumberPair Track = ParseNumberPair(R.Track);
  // Either half is enough for a number to be present, so a record with a total but no current
  // number still reaches the panel as its own value.
  LoadTrackPanel(fldTrack, Track.First != 0 || Track.Second != 0, Track.First, Track.Second,
                 actAutoIncTrackNumber->isChecked() && !FirstFile);
  const TNumberPair CD = ParseNumberPair(R.CD);
  LoadTrackPanel(fldCD, CD.First != 0 || CD.Second != 0, CD.First, CD.Second, false);
  fldID31Year->LoadValue(0, false);
  fldID31Track->LoadValue(0, false);
  // The record's own rating, never the one the previous record left on the page.
  RatingKZRCombo->LoadItemIndex(qBound(0, R.Rating, 5));
}

// ---- Writers

void TAdvancedTagEditorForm::WriteID3v1Page(TMP3Object& T) {
  // The ID3 v1 fields are all written, without the FieldChanged tests of the ID3v2 pages. A caller
  // that wants to keep the old ID3 v1 tag must therefore not call this; AnyPageChanged can tell
  // whether one of its fields differs.
  T.SetID3v1Title(fldID31Title->EditText());
  T.SetID3v1Artist(fldID31Artist->EditText());
  T.SetID3v1Album(fldID31Album->EditText());
  T.SetID3v1Comment(fldID31Comment->EditText());
  T.SetID3v1Year(fldID31Year->Value());
  // The track is a single byte in an ID3 v1.1 tag. Zero means no track, which the second argument
  // states.
  T.SetID3v1TrackNumber(quint8(fldID31Track->Value()), fldID31Track->Value() != 0);
  T.SetID3v1GenreIndex(TGenreObject().IndexOfGenre(fldID31Genre->EditText()));
}

// The ID3v2 writers share this pattern: a setter runs only for a field that FieldChanged names,
// and otherwise T keeps the frame it already has. The biography is on this page too but is stored
// as a comment, so WriteUserPage writes it.
void TAdvancedTagEditorForm::WriteArtistPage(TMP3Object& T) {
  if (FieldChanged(fldLeadArtist)) T.SetArtist(fldLeadArtist->EditText());
  if (FieldChanged(fldArtistSortName)) T.SetArtistSortOrder(fldArtistSortName->EditText());
  if (FieldChanged(fldFeaturedArtist)) T.SetFeaturedArtist(fldFeaturedArtist->EditText());
  if (FieldChanged(fldBandOrchestra)) T.SetBand(fldBandOrchestra->EditText());
  if (FieldChanged(fldConductor)) T.SetConductor(fldConductor->EditText());
  if (FieldChanged(fldRemixedBy)) T.SetRemix(fldRemixedBy->EditText());
  if (FieldChanged(fldArtistWebPage)) T.SetArtistWebPage(fldArtistWebPage->EditText());
}

// Situation, rating and the database comment are loaded with this page but not written here: they
// live in comments and user texts, which WriteUserPage writes together with the lists.
void TAdvancedTagEditorForm::WriteSongPage(TMP3Object& T) {
  if (FieldChanged(fldTitleSortName)) T.SetTitleSortOrder(fldTitleSortName->EditText());
  if (FieldChanged(fldDescription)) T.SetContentGroup(fldDescription->EditText());
  if (FieldChanged(fldTitle)) T.SetTitle(fldTitle->EditText());
  if (FieldChanged(fldSubtitle)) T.SetSubtitle(fldSubtitle->EditText());
  if (FieldChanged(fldLyricist)) T.SetLyricist(fldLyricist->EditText());
  if (FieldChanged(fldComposer)) T.SetComposer(fldComposer->EditText());
  // The changed flag is passed on instead of guarding the call, so the list itself leaves the
  // tag's lyrics alone when the rows are as loaded.
  Lists->USLT->Write(T, FieldChanged(Lists->USLT));
}

void TAdvancedTagEditorForm::WriteRecordingPage(TMP3Object& T) {
  if (FieldChanged(fldGenre)) T.SetGenre(fldGenre->GetGenreText());
  if (FieldChanged(fldMood)) T.SetMood(fldMood->EditText());
  // A text that is no tempo yields nothing, and the frame stays as it was. An emptied field yields
  // zeros instead, which takes the frame out.
  if (FieldChanged(fldBPM))
    if (const std::optional<QString> Tempo = bpmSetterText(fldBPM->EditFullText())) T.SetBPM(*Tempo);
  if (FieldChanged(fldLanguage)) {
    const QString Code = TLANObject().NameToCode(fldLanguage->EditText());
    // The reverse of the load: a known name is stored as its code, and any other text as typed.
    // "English" is looked up, whereas a code the table could not name comes back as it was shown.
    T.SetLanguage(Code.isEmpty() ? fldLanguage->EditText() : Code);
  }
  if (FieldChanged(fldInitialKey)) T.SetInitialKey(fldInitialKey->EditText().trimmed());
  if (FieldChanged(fldStudio)) T.SetStudio(fldStudio->EditText());
  if (FieldChanged(fldProduced)) T.SetProducedNote(fldProduced->EditText());
  if (FieldChanged(fldProductionCreditsList)) {
    T.SetProductionCreditsList(creditsForFrame(fldProductionCreditsList->EditText()));
    // An ID3v2.3 involved-people list is the same credits in that version's form: the
    // credits the user wrote replace it.
    auto& Kept = T.ID3v2Tag->KeptFrames;
    Kept.erase(std::remove_if(Kept.begin(), Kept.end(),
                              [](const TID32KeptFrame& F) { return F.FrameID == QLatin1String("IPLS"); }),
               Kept.end());
  }
  if (FieldChanged(fldMusicianCreditsList))
    T.SetMusicianCreditsList(creditsForFrame(fldMusicianCreditsList->EditText()));
  // Year and date form one time stamp in the tag, so a change of either one writes both. Returning
  // early is possible because this is the last value of the page; a field added below would be
  // skipped whenever the date is unchanged.
  if (!FieldChanged(fldRecordingYear) && !FieldChanged(fldRecordingDate)) return;
  if (fldRecordingYear->IsEmpty()) {
    T.RemoveRecordingTime();
  } else {
    T.SetRecordingYear(fldRecordingYear->Value(), fldRecordingYear->SaveField());
    // Month and day count only when the year is written as well, since an ID3v2 time stamp starts
    // with the year and has no form for a date without one. dayOf passes "no day" for a month
    // alone, so "2004-05" does not grow into 1 May.
    T.SetRecordingDate(fldRecordingDate->Month(), dayOf(*fldRecordingDate),
                       fldRecordingYear->SaveField() && fldRecordingDate->SaveField());
  }
}

void TAdvancedTagEditorForm::WriteNumbers(TMP3Object& T, TKZRTrack* Panel, const TNumberPair& Stored, bool Track) {
  // The old frame goes first, so the early return below leaves the tag without a number, which is
  // what a switched-off write flag means.
  if (Track) T.RemoveTrack();
  else T.RemoveCD();
  // A library record is written whole from the pages; a number the user left alone goes back
  // as it was stored, not as the panel shows it (a lone "01" shows as 1/1).
  const bool Untouched = ModeRecords() && !DiffersFromLoad(Panel);
  // In records mode an untouched panel gives way to the stored pair: a stored 1 without a total
  // shows as 1/1 but goes back as 1 and 0. In the other modes, or after an edit, the panel's own
  // values are used.
  const TNumberPair Numbers =
      Untouched ? Stored : TNumberPair{Panel->SaveField() ? Panel->CurrentTrack() : 0, Panel->TotalTrack()};
  // A number whose write flag is off is no frame.
  if ((Untouched && Stored.First == 0 && Stored.Second == 0) || (!Untouched && !Panel->SaveField())) return;
  if (Track) {
    T.SetTrackNumber(Numbers.First);
    T.SetTrackCount(Numbers.Second);
  } else {
    T.SetCDNumber(Numbers.First);
    T.SetCDCount(Numbers.Second);
  }
}

void TAdvancedTagEditorForm::WriteAlbumPage(TMP3Object& T) {
  if (FieldChanged(fldAlbumSortName)) T.SetAlbumSortOrder(fldAlbumSortName->EditText());
  if (FieldChanged(fldAlbumTitle)) T.SetAlbum(fldAlbumTitle->EditText());
  if (FieldChanged(fldSetSubtitle)) T.SetSetSubtitle(fldSetSubtitle->EditText());
  if (FieldChanged(fldMediaType)) {
    // An empty choice removes the frame instead of storing an empty media type.
    if (fldMediaType->EditText().isEmpty()) T.RemoveMedia();
    else T.SetMediaType(fldMediaType->EditText());
  }
  // WriteNumbers removes the frame before anything else, so this test is what protects the number
  // of a file whose panel was not changed.
  if (FieldChanged(fldTrack)) WriteNumbers(T, fldTrack, RecordTrack_, true);
  if (FieldChanged(fldCD)) WriteNumbers(T, fldCD, RecordCD_, false);
  // Handled like the recording date: one change writes both parts, an empty year removes the whole
  // time stamp, and the date needs the year's flag besides its own.
  if (FieldChanged(fldReleaseYear) || FieldChanged(fldReleaseDate)) {
    if (fldReleaseYear->IsEmpty()) {
      T.RemoveReleaseTime();
    } else {
      T.SetReleaseYear(fldReleaseYear->Value(), fldReleaseYear->SaveField());
      T.SetReleaseDate(fldReleaseDate->Month(), dayOf(*fldReleaseDate),
                       fldReleaseYear->SaveField() && fldReleaseDate->SaveField());
    }
  }
  if (FieldChanged(fldCopyright)) T.SetCopyright(fldCopyright->EditText());
  if (FieldChanged(fldPublisher)) T.SetPublisher(fldPublisher->EditText());
  if (FieldChanged(fldPublisherWebPage)) T.SetPublisherWebPage(fldPublisherWebPage->EditText());
  // The old disc identifier is removed before the list writes, so an emptied list leaves none
  // behind. Without the test, an untouched file would have its data rebuilt from the rows.
  if (FieldChanged(Lists->MCDI)) {
    T.RemoveMCDI();
    Lists->MCDI->Write(T);
  }
}

void TAdvancedTagEditorForm::WriteOriginalPage(TMP3Object& T) {
  if (FieldChanged(fldOriginalLeadArtist)) T.SetOriginalArtist(fldOriginalLeadArtist->EditText());
  if (FieldChanged(fldOriginalAlbum)) T.SetOriginalAlbum(fldOriginalAlbum->EditText());
  if (FieldChanged(fldOriginalLyricist)) T.SetOriginalLyricist(fldOriginalLyricist->EditText());
  // As with the other time stamps, year and date are written together if either one changed, and
  // the date is passed as written only when the year's flag is on too.
  if (!FieldChanged(fldOriginalReleaseYear) && !FieldChanged(fldOriginalReleaseDate)) return;
  T.SetOriginalReleaseYear(fldOriginalReleaseYear->Value(), fldOriginalReleaseYear->SaveField());
  T.SetOriginalReleaseDate(fldOriginalReleaseDate->Month(), dayOf(*fldOriginalReleaseDate),
                           fldOriginalReleaseYear->SaveField() && fldOriginalReleaseDate->SaveField());
}

void TAdvancedTagEditorForm::WritePicturesPage(TMP3Object& T) {
  if (FieldChanged(Lists->Pictures)) Lists->Pictures->Write(T);
}

void TAdvancedTagEditorForm::WriteUserPage(TMP3Object& T) {
  // Each comment an own field shows is written when that field changed.
  TATEDerivedComments Derived;
  // Leaves the optional unset for an unchanged field, which keeps the tag's comment. A changed
  // field sets it even to an empty text, and that removes the comment: clearing the mood therefore
  // deletes it, while not touching it does not.
  const auto derived = [this](std::optional<QString>& Comment, const QObject* Field, const QString& Text) {
    if (FieldChanged(Field)) Comment = Text;
  };
  if (ModeRecords()) derived(Derived.DatabaseComment, fldDBEComment, fldDBEComment->EditText());
  derived(Derived.Mood, fldMood, fldMood->EditText());
  derived(Derived.Tempo, fldTempo, fldTempo->EditText());
  derived(Derived.Situation, fldSituation, fldSituation->EditText());
  derived(Derived.Preference, fldPreference, fldPreference->EditText());
  derived(Derived.Biography, memoMMJBBiography, memoMMJBBiography->toPlainText());
  // Rows and derived comments go in one call because they share the same frames. The list needs to
  // know both sets to decide which comments the rows may replace.
  Lists->COMM->WriteComments(T, Derived, FieldChanged(Lists->COMM));
  // The rating shares the user text frames with the rows but has its own changed flag, so a new
  // rating does not rewrite untouched rows, nor the other way round.
  Lists->TXXX->WriteUserTexts(T, RatingKZRCombo->ItemIndex(), FieldChanged(Lists->TXXX),
                              FieldChanged(RatingKZRCombo));
  Lists->WXXX->Write(T, FieldChanged(Lists->WXXX));
}

void TAdvancedTagEditorForm::WriteFilePage(TMP3Object& T) {
  if (FieldChanged(fldOriginalFilename)) T.SetOriginalFileName(fldOriginalFilename->EditText());
  if (FieldChanged(fldEncodedBy)) T.SetEncodedBy(fldEncodedBy->EditText());
  if (FieldChanged(fldEncoderSettings)) T.SetSoftwareSettings(fldEncoderSettings->EditText());
  // The write flag goes along with the date, so switching it off also counts as a change and
  // reaches the tag.
  if (FieldChanged(fldEncodedDate)) T.SetEncodingDate(fldEncodedDate->SaveField(), fldEncodedDate->EditText());
  if (FieldChanged(fldFileOwner)) T.SetFileOwner(fldFileOwner->EditText());
}

// ---- What the load showed

namespace {

// A field's or list's value as one text, to tell whether it changed since the load.
QString valueText(const QObject* Field) {
  // The write flag is part of the compared text: "+2004" and "-2004" differ, so pressing the
  // button alone marks the field as changed although the value is the same.
  const auto flag = [](bool On) { return On ? QStringLiteral("+") : QStringLiteral("-"); };
  // Control characters separate cells and rows, as they are not expected in typed text. The cells
  // "a", "bc" and "ab", "c" thus give different texts, where plain joining would make them equal.
  const auto rows = [](const auto* List) {
    QStringList Rows;
    for (int i = 0; i < List->RowCount(); ++i) Rows << List->Row(i).join(QChar(1));
    return Rows.join(QChar(2));
  };
  // The first cast that fits decides, so a class derived from another one tested here has to come
  // before it. The picture list is tested ahead of the general check list panel because its files
  // must be compared too, not just its rows.
  if (const auto* C = dynamic_cast<const TKZRCombo*>(Field)) return C->EditText();
  if (const auto* E = dynamic_cast<const TKZREdit*>(Field)) return E->EditText();
  if (const auto* E = dynamic_cast<const TKZRSpeedButtonEdit*>(Field)) return flag(E->SaveField()) + E->EditText();
  // An empty year gives no digits at all, so emptying the field is a change even if the control
  // still holds a number.
  if (const auto* S = dynamic_cast<const TKZRSpeedButtonSpin*>(Field))
    return flag(S->SaveField()) + (S->IsEmpty() ? QString() : QString::number(S->Value()));
  // dayOf keeps a month alone apart from the same month with a day, so adding or removing just the
  // day is noticed.
  if (const auto* M = dynamic_cast<const TKZRSpeedButtonMonthEdit*>(Field))
    return flag(M->SaveField()) + QStringLiteral("%1-%2").arg(M->Month()).arg(dayOf(*M));
  if (const auto* D = dynamic_cast<const TKZRSpeedButtonDateEdit*>(Field))
    return flag(D->SaveField()) + D->EditText().toString(Qt::ISODate);
  if (const auto* T = dynamic_cast<const TKZRTrack*>(Field))
    return flag(T->SaveField()) + QStringLiteral("%1/%2").arg(T->CurrentTrack()).arg(T->TotalTrack());
  if (const auto* G = dynamic_cast<const TKZRGenre*>(Field)) return G->GetGenreText();
  if (const auto* Memo = dynamic_cast<const QPlainTextEdit*>(Field)) return Memo->toPlainText();
  if (const auto* Pictures = dynamic_cast<const TATEPictureList*>(Field))
    return flag(Pictures->DeleteAll()) + rows(Pictures) + QChar(3) + Pictures->PictureFiles.join(QChar(1));
  if (const auto* List = dynamic_cast<const TATECheckListPanel*>(Field)) return flag(List->DeleteAll()) + rows(List);
  if (const auto* MCDI = dynamic_cast<const TATEMCDIList*>(Field)) return rows(MCDI);
  // A type without a branch above gives the same empty text before and after an edit, so its
  // changes would go unnoticed. A new kind of tracked field needs its own branch.
  return {};
}

}  // namespace

// AnyPageChanged sorts changes by this list: a field missing here would be counted as a change of
// the ID3v2 pages.
QList<const QObject*> TAdvancedTagEditorForm::ID3v1Fields() const {
  return {fldID31Title, fldID31Artist, fldID31Album, fldID31Year, fldID31Track, fldID31Genre, fldID31Comment};
}

// The set that change detection works on. A field that is in neither FieldPanels() nor the
// additions below is not remembered, not reported by ChangedFields, and so not written when only
// changed fields are.
QList<const QObject*> TAdvancedTagEditorForm::TrackedFields() const {
  QList<const QObject*> Fields;
  for (const TKZRFieldPanel* P : FieldPanels()) Fields << P;
  Fields << fldGenre << fldTrack << fldCD << fldDBEComment << memoMMJBBiography << Lists->USLT << Lists->COMM
         << Lists->TXXX << Lists->WXXX << Lists->Pictures << Lists->MCDI;
  return Fields;
}

void TAdvancedTagEditorForm::RememberLoadedValues() {
  // Takes the values off the controls, so it has to run after the loaders and before the user can
  // edit. Starting empty matters: a field skipped below has no entry, and DiffersFromLoad takes a
  // missing entry as a difference.
  LoadedValues_.clear();
  // What the load itself brought that is not the file's own (an automatic track number,
  // rows and a biography kept from the previous file) is not remembered, so it is written.
  const bool AutoNumber = actAutoIncTrackNumber->isChecked() && !FirstFile;
  for (const QObject* Field : TrackedFields()) {
    if (AutoNumber && (Field == fldTrack || Field == fldID31Track)) continue;
    // Checked rows came from the previous file and kept this file's own rows out, so the list as a
    // whole is left unremembered.
    if (const auto* List = dynamic_cast<const TATECheckListPanel*>(Field); List && List->HasCheckedRows()) continue;
    if ((Field == Lists->MCDI && Lists->MCDI->Keep()) ||
        (Field == memoMMJBBiography && KeepBiographyCheckBox->isChecked()))
      continue;
    LoadedValues_.insert(Field, valueText(Field));
  }
}

// Answers from the set of fields chosen for the current write, not from the controls. Without such
// a set every field counts as changed, and the page writers write everything.
bool TAdvancedTagEditorForm::FieldChanged(const QObject* Field) const {
  return !WrittenFields_ || WrittenFields_->contains(Field);
}

// Compares the live control with the remembered text. Locks are asked first, because a locked
// value can equal the loaded one and still has to be written. A field without a remembered value
// differs by definition.
bool TAdvancedTagEditorForm::DiffersFromLoad(const QObject* Field) const {
  // A locked field is meant for every file, whatever this one holds.
  if (const auto* P = dynamic_cast<const TKZRFieldPanel*>(Field); P && P->Locked()) return true;
  if (const auto* T = dynamic_cast<const TKZRTrack*>(Field); T && (T->Locked1() || T->Locked2())) return true;
  if (Field == fldGenre && fldGenre->Locked()) return true;
  const auto Loaded = LoadedValues_.constFind(Field);
  return Loaded == LoadedValues_.constEnd() || *Loaded != valueText(Field);
}

QSet<const QObject*> TAdvancedTagEditorForm::ChangedFields() const {
  QSet<const QObject*> Changed;
  for (const QObject* Field : TrackedFields())
    if (DiffersFromLoad(Field)) Changed.insert(Field);
  return Changed;
}

bool TAdvancedTagEditorForm::AnyPageChanged(const QSet<const QObject*>& Changed, bool ID3v1) const {
  const QList<const QObject*> V1 = ID3v1Fields();
  // One test serves both questions: with ID3v1 true it looks for a change among the ID3 v1 fields,
  // with false for one outside them. A changed title on the ID3v2 page alone gives false for the
  // first and true for the second.
  return std::any_of(Changed.begin(), Changed.end(), [&V1, ID3v1](const QObject* F) { return V1.contains(F) == ID3v1; });
}

// ---- State of the pages

bool TAdvancedTagEditorForm::AnyFieldChanged() const {
  // Quick marks are asked first, and the comparison of all the values comes last, since it builds
  // a text for each field.
  if (FileList.GetModified(CurrentIndex)) return true;
  for (const TKZRFieldPanel* P : FieldPanels())
    if (P->State()) return true;
  if (EditMode != 0 && fldDBEComment->State()) return true;
  if (fldGenre->State() || fldTrack->State() || fldCD->State()) return true;
  // A list row, picture or text that differs from the load, however it came there.
  const QList<const QObject*> Fields = TrackedFields();
  // Fields that RememberLoadedValues left out differ here too, so an automatic track number or
  // rows kept from the previous file make the item changed without any typing.
  return std::any_of(Fields.begin(), Fields.end(), [this](const QObject* F) { return DiffersFromLoad(F); });
}

bool TAdvancedTagEditorForm::AnyFieldLocked() const {
  for (const TKZRFieldPanel* P : FieldPanels())
    if (P->Locked()) return true;
  // The keep boxes of the biography and the disc identifier work like locks: they carry a value
  // over to the next file, so they count here.
  return fldGenre->Locked() || fldTrack->Locked1() || fldTrack->Locked2() || fldCD->Locked1() || fldCD->Locked2() ||
         KeepBiographyCheckBox->isChecked() || Lists->MCDI->Keep();
}

bool TAdvancedTagEditorForm::AnyListRowChecked() const { return Lists->HasCheckedRows(); }

void TAdvancedTagEditorForm::KeepCheckedListItems() { Lists->KeepCheckedListItems(); }

// Fills in the file's date as an edit, with the write flag and the state both on, so it will be
// saved. MarkModified false leaves the item's own mark to the caller.
void TAdvancedTagEditorForm::SetFileAge(bool MarkModified) {
  const QDateTime Age = GetFileDateTime(FileList.GetFileName(CurrentIndex));
  fldEncodedDate->SetEditText(Age.date());
  fldEncodedDate->SetSaveField(true);
  fldEncodedDate->SetState(true);
  if (MarkModified) SetCurrentModified(true);
}

// ---- Copy between the ID3 v1.1 and ID3v2 fields

namespace {

// The copies between the tags leave a locked target alone.
void copyText(TKZRCombo* To, const QString& Text) {
  // An empty source does not clear the target, so copying from a sparsely filled tag adds values
  // but takes none away.
  if (!To->Locked() && !Text.isEmpty()) To->SetEditText(Text);
}

void copyNumber(TKZRSpeedButtonSpin* To, bool Written, int Value) {
  // Written is the source's write flag. A filler year such as the one LoadDateFields shows is
  // thereby not copied as if it were real; a copied number gets its own flag switched on.
  if (!Written || To->Locked()) return;
  To->SetValue(Value);
  To->SetSaveField(true);
}

}  // namespace

void TAdvancedTagEditorForm::actCopyFromID32Execute() {
  copyText(fldID31Title, fldTitle->EditText());
  copyText(fldID31Artist, fldLeadArtist->EditText());
  copyText(fldID31Album, fldAlbumTitle->EditText());
  copyNumber(fldID31Year, fldRecordingYear->SaveField(), fldRecordingYear->Value());
  copyNumber(fldID31Track, fldTrack->SaveField(), fldTrack->CurrentTrack());
  const QString Genre = fldGenre->GetGenreText();
  if (!Genre.isEmpty() && !fldID31Genre->Locked()) {
    const QStringList Items = fldID31Genre->Items();
    // The ID3 v1 list is fixed, so the exact genre is tried first, then the broader category of
    // the genre field. If neither is in the list, the old choice stays.
    if (Items.contains(Genre)) fldID31Genre->SetItemIndex(int(Items.indexOf(Genre)));
    else if (Items.contains(fldGenre->Category())) fldID31Genre->SetItemIndex(int(Items.indexOf(fldGenre->Category())));
  }
  const QString Comment = Lists->FirstCommentText();
  if (!Comment.isEmpty() && !fldID31Comment->Locked()) fldID31Comment->SetEditText(Comment);
  SetCurrentModified(true);
}

void TAdvancedTagEditorForm::actCopyToID32Execute() {
  copyText(fldTitle, fldID31Title->EditText());
  copyText(fldLeadArtist, fldID31Artist->EditText());
  copyText(fldAlbumTitle, fldID31Album->EditText());
  copyNumber(fldRecordingYear, fldID31Year->SaveField(), fldID31Year->Value());
  // Only the first lock is asked because only the current number is copied; the total is not set
  // here, as an ID3 v1.1 track has none.
  if (fldID31Track->SaveField() && !fldTrack->Locked1()) {
    fldTrack->SetCurrentTrack(fldID31Track->Value());
    fldTrack->SetSaveField(true);
  }
  if (!fldID31Genre->EditText().isEmpty() && !fldGenre->Locked()) fldGenre->SetGenreText(fldID31Genre->EditText());
  // The fixed language and description identify the row, so repeating the copy replaces the text
  // of the earlier row instead of adding another.
  if (!fldID31Comment->EditText().isEmpty())
    Lists->COMM->AddOrReplaceRow(
        {QStringLiteral("English"), QStringLiteral("Auto converted from ID3 v1.1"), fldID31Comment->EditText()});
  SetCurrentModified(true);
}

// ---- Clearing pages

void TAdvancedTagEditorForm::ClearPage(int Page) {
  // The fields are emptied through their Load methods, but the remembered values are not renewed.
  // A cleared field thus differs from the load, AnyFieldChanged reports it, and the writers remove
  // or blank it in the tag.
  const auto clearTexts = [](std::initializer_list<TKZRCombo*> Fields) {
    for (TKZRCombo* F : Fields) F->LoadEditText(QString());
  };
  const QString One = QStringLiteral("1");
  // The numbers are positions of the tabs in PageControl, as both callers pass them. Moving or
  // inserting a tab means renumbering these cases.
  switch (Page) {
    case 0:
      clearTexts({fldID31Title, fldID31Artist, fldID31Album, fldID31Comment});
      fldID31Genre->LoadItemIndex(0);
      fldID31Year->LoadValue(2002, false);
      fldID31Track->LoadValue(0, false);
      break;
    case 1:
      clearTexts({fldLeadArtist, fldArtistSortName, fldFeaturedArtist, fldBandOrchestra, fldConductor, fldRemixedBy});
      fldArtistWebPage->LoadEditText(QString());
      fldArtistWebPage->LoadSaveField(false);
      SetBiography(QString());
      break;
    case 2:
      clearTexts({fldAlbumSortName, fldAlbumTitle, fldSetSubtitle, fldCopyright, fldPublisher});
      fldMediaType->LoadItemIndex(0);
      // Clearing reuses the branch for a file without a number: 1/1 as filler with the write flag
      // off, unless the panel is locked.
      LoadTrackPanel(fldTrack, false, 1, 1, false);
      LoadTrackPanel(fldCD, false, 1, 1, false);
      fldReleaseYear->LoadValue(2002, false);
      fldReleaseDate->LoadMonthDay(One, One, false);
      fldPublisherWebPage->LoadEditText(QString());
      Lists->MCDI->Clear();
      break;
    case 3:
      clearTexts({fldTitleSortName, fldDescription, fldTitle, fldSubtitle, fldLyricist, fldComposer, fldSituation});
      Lists->ClearSongPage();
      break;
    case 4: {
      // The braces give the blockers a scope, which a declaration inside a switch needs, and keep
      // the three fields silent until the page is cleared, so their change handlers do not run
      // halfway.
      const QSignalBlocker QuietBPM(fldBPM);
      const QSignalBlocker QuietProduction(fldProductionCreditsList);
      const QSignalBlocker QuietMusicians(fldMusicianCreditsList);
      fldGenre->LoadGenreText(QString());
      clearTexts({fldMood, fldPreference, fldTempo, fldLanguage, fldInitialKey, fldStudio, fldProduced});
      fldBPM->LoadEditMaskText(emptyBPM());
      fldBPM->LoadSaveField(false);
      for (TKZRSpeedButtonEdit* Credits : {fldProductionCreditsList, fldMusicianCreditsList}) {
        Credits->LoadEditText(QString());
        Credits->LoadSaveField(false);
      }
      fldRecordingYear->LoadValue(2002, false);
      break;
    }
    case 5:
      clearTexts({fldOriginalLeadArtist, fldOriginalAlbum, fldOriginalLyricist});
      fldOriginalReleaseYear->LoadValue(2002, false);
      fldOriginalReleaseDate->LoadMonthDay(One, One, false);
      break;
    case 6:
      Lists->ClearPicturesPage();
      break;
    case 7:
      Lists->ClearUserPage();
      break;
    case 8:
      clearTexts({fldEncodedBy, fldEncoderSettings});
      fldOriginalFilename->LoadEditText(QString());
      fldFileOwner->LoadEditText(QString());
      fldEncodedDate->LoadDate(QDateTime(QDate::currentDate(), QTime()));
      fldEncodedDate->LoadSaveField(false);
      break;
    default:
      break;
  }
}

void TAdvancedTagEditorForm::actDeleteCurrentExecute() { ClearPage(PageControl->currentIndex()); }

void TAdvancedTagEditorForm::actDeleteAllExecute() {
  for (int Page = 0; Page < PageControl->count(); ++Page) ClearPage(Page);
}

// ---- Capitalizer and value lists

void TAdvancedTagEditorForm::TextConvert(QWidget* Sender) {
  // Nothing is converted unless the option is on and a capitalizer exists; Sender is the field
  // that was typed in.
  if (actUseCapitalizer->isChecked() && Capitalizer) CapitalizeTypedField(Sender, *Capitalizer);
}

namespace {

using ValueReader = void (TStandardDatabaseDataModule::*)(QStringList&);
using ValueWriter = void (TStandardDatabaseDataModule::*)(const QString&);

// Ties the reader and the writer of one stored value list to the combo boxes that share it.
// Members are held as member pointers rather than as controls, so one table serves any instance of
// the form.
struct TValueList {
  using Member = TKZRCombo* TAdvancedTagEditorForm::*;
  ValueReader Read;
  ValueWriter Add;
  std::vector<Member> Combos;
};

// Builds both method names from one word: Album gives GetAlbumValues and AddAlbumValue. A new kind
// needs both methods in the data module under exactly that pattern, otherwise it does not compile.
#define ATE_VALUE_LIST(kind, ...)                                                           \
  TValueList {                                                                              \
    &TStandardDatabaseDataModule::Get##kind##Values, &TStandardDatabaseDataModule::Add##kind##Value, { __VA_ARGS__ } \
  }

const std::vector<TValueList>& valueLists() {
  using F = TAdvancedTagEditorForm;
  // Built once, on first use. The combos on one line share their suggestions, so an artist typed
  // on one page is offered on the others after the lists are next loaded.
  static const std::vector<TValueList> Lists{
      ATE_VALUE_LIST(Album, &F::fldID31Album, &F::fldAlbumTitle, &F::fldOriginalAlbum),
      ATE_VALUE_LIST(AlbumSortName, &F::fldAlbumSortName),
      ATE_VALUE_LIST(Artist, &F::fldID31Artist, &F::fldLeadArtist, &F::fldOriginalLeadArtist),
      ATE_VALUE_LIST(ArtistSortName, &F::fldArtistSortName),
      ATE_VALUE_LIST(Band, &F::fldBandOrchestra),
      ATE_VALUE_LIST(Comment, &F::fldID31Comment),
      ATE_VALUE_LIST(Composer, &F::fldComposer),
      ATE_VALUE_LIST(Conductor, &F::fldConductor),
      ATE_VALUE_LIST(Copyright, &F::fldCopyright),
      ATE_VALUE_LIST(Description, &F::fldDescription),
      ATE_VALUE_LIST(EncodedBy, &F::fldEncodedBy),
      ATE_VALUE_LIST(FeaturedArtist, &F::fldFeaturedArtist),
      ATE_VALUE_LIST(Lyricist, &F::fldLyricist, &F::fldOriginalLyricist),
      ATE_VALUE_LIST(Mood, &F::fldMood),
      ATE_VALUE_LIST(Preference, &F::fldPreference),
      ATE_VALUE_LIST(Produced, &F::fldProduced),
      ATE_VALUE_LIST(Publisher, &F::fldPublisher),
      ATE_VALUE_LIST(Remix, &F::fldRemixedBy),
      ATE_VALUE_LIST(SetSubtitle, &F::fldSetSubtitle),
      ATE_VALUE_LIST(Situation, &F::fldSituation),
      ATE_VALUE_LIST(SoftwareSettings, &F::fldEncoderSettings),
      ATE_VALUE_LIST(Studio, &F::fldStudio),
      ATE_VALUE_LIST(Tempo, &F::fldTempo),
      ATE_VALUE_LIST(Title, &F::fldID31Title, &F::fldTitle),
      ATE_VALUE_LIST(TitleSortName, &F::fldTitleSortName),
  };
  return Lists;
}
#undef ATE_VALUE_LIST

}  // namespace

void TAdvancedTagEditorForm::LoadValueLists() {
  TStandardDatabaseDataModule* Module = MainForm ? MainForm->GetStandardDataModule() : nullptr;
  // Without a data module the combos and the description items stay as they are.
  if (!Module) return;
  // The first database error ends the loop: lists read up to then are in place and the remaining
  // combos keep their items. The description items are refreshed either way.
  try {
    for (const TValueList& List : valueLists()) {
      QStringList Values;
      (Module->*List.Read)(Values);
      for (TValueList::Member Combo : List.Combos) (this->*Combo)->SetItems(Values);
    }
  } catch (const platform::DatabaseError&) {
  }
  // The lyrics dialog works with a copy of these items, so it has to be renewed after the combo is
  // filled. RecordValueHistories does the same after it has added texts.
  Lists->USLT->DescriptionItems = fldDescription->Items();
}

void TAdvancedTagEditorForm::RecordValueHistories() {
  TStandardDatabaseDataModule* Module = MainForm ? MainForm->GetStandardDataModule() : nullptr;
  // Saving to the database comes first and may be missing or fail partway. The second pass below
  // runs regardless, so the open window still offers the new texts.
  if (Module) {
    try {
      for (const TValueList& List : valueLists())
        for (TValueList::Member Combo : List.Combos) (Module->*List.Add)((this->*Combo)->EditText());
    } catch (const platform::DatabaseError&) {
    }
  }
  for (const TValueList& List : valueLists()) {
    for (TValueList::Member Slot : List.Combos) {
      TKZRCombo* Combo = this->*Slot;
      const QString Text = Combo->EditText();
      // Only the combo that holds the text learns it here; the others sharing the list get it when
      // LoadValueLists next reads the database. The comparison respects case, so "Live" and "live"
      // are two entries.
      if (Text.isEmpty() || Combo->Items().contains(Text)) continue;
      // The text stays what it is: only the list learns it.
      const QSignalBlocker Quiet(Combo->Combo());
      Combo->Combo()->addItem(Text);
    }
  }
  Lists->USLT->DescriptionItems = fldDescription->Items();
}

// ---- Field buttons

void TAdvancedTagEditorForm::fldArtistWebPageButtonClick() { openWebAddress(fldArtistWebPage->EditText()); }

void TAdvancedTagEditorForm::fldPublisherWebPageButtonClick() { openWebAddress(fldPublisherWebPage->EditText()); }

void TAdvancedTagEditorForm::fldOriginalFilenameButtonClick() {
  // Takes the name with its extension but without the folder.
  fldOriginalFilename->SetEditText(QFileInfo(FileList.GetFileName(CurrentIndex)).fileName());
}

void TAdvancedTagEditorForm::fldBPMButtonClick() {
  TBPMCounterToolBaseForm Counter(this);
  BPMCounterToolBaseForm = &Counter;
  // A count without a tempo (no digit but zeros) leaves the field as it is.
  const QString Tempo = RunFieldDialog(Counter) == QDialog::Accepted ? Counter.GetBPMText() : QString();
  // A result of "000.00" has no digit above zero and changes nothing, while "128.00" passes and is
  // shown as "128". A cancelled dialog gives an empty text, which fails the same test, so no
  // separate check is needed.
  if (std::any_of(Tempo.begin(), Tempo.end(), [](QChar C) { return C.isDigit() && C != u'0'; }))
    fldBPM->SetEditMaskText(bpmFieldText(Tempo));
}

// Serves both credits fields: Kind 0 edits producers, any other value musicians. The text is
// turned into one value per line for the grid and back to "; " afterwards; a cancelled dialog
// leaves the field untouched.
void TAdvancedTagEditorForm::EditCreditsField(TKZRSpeedButtonEdit* Field, int Kind) {
  TIPLMCLToolBaseForm Grid(this);
  IPLMCLToolBaseForm = &Grid;
  const QString Caption = Kind == 0 ? QStringLiteral("Add/Edit Producers") : QStringLiteral("Add/Edit Musicians");
  Grid.setWindowTitle(Caption);
  Grid.ToolNameLabel->setText(Caption);
  if (Kind == 0) Grid.LoadInvolvedPeople(creditsForGrid(Field->EditText()));
  else Grid.LoadMusicianCredits(creditsForGrid(Field->EditText()));
  if (RunFieldDialog(Grid) == QDialog::Accepted) Field->SetEditText(creditsFromGrid(Grid.GetCreditsText()));
}

void TAdvancedTagEditorForm::fldProductionCreditsListButtonClick() { EditCreditsField(fldProductionCreditsList, 0); }

void TAdvancedTagEditorForm::fldMusicianCreditsListButtonClick() { EditCreditsField(fldMusicianCreditsList, 1); }

void TAdvancedTagEditorForm::EditDateField(TKZRSpeedButtonSpin* Year, TKZRSpeedButtonMonthEdit* Date) {
  TSelectDateToolBaseForm Dialog(this);
  SelectDateToolBaseForm = &Dialog;
  // The dialog opens at the values the fields show, including filler ones; nothing is written back
  // unless it is accepted.
  Dialog.SetDate(Year->Value(), Date->Month(), Date->Day());
  if (RunFieldDialog(Dialog) != QDialog::Accepted) return;
  const QDate Chosen = Dialog.Date();
  Year->SetValue(Chosen.year());
  Date->SetMonth(Chosen.month());
  Date->SetDay(Chosen.day());
}

void TAdvancedTagEditorForm::fldRecordingDateEditButtonClick() { EditDateField(fldRecordingYear, fldRecordingDate); }
void TAdvancedTagEditorForm::fldReleaseDateEditButtonClick() { EditDateField(fldReleaseYear, fldReleaseDate); }
void TAdvancedTagEditorForm::fldOriginalReleaseDateEditButtonClick() {
  EditDateField(fldOriginalReleaseYear, fldOriginalReleaseDate);
}

// ---- Biography

QString TAdvancedTagEditorForm::Biography() const { return memoMMJBBiography->toPlainText(); }

// Used for texts that do not come from typing. Blocking the memo's signals keeps
// memoMMJBBiographyChange from running, and resetting the document's modified mark means that the
// next change signal with the mark set is a real edit.
void TAdvancedTagEditorForm::SetBiography(const QString& Text) {
  const QSignalBlocker Quiet(memoMMJBBiography);
  memoMMJBBiography->setPlainText(Text);
  memoMMJBBiography->document()->setModified(false);
}

void TAdvancedTagEditorForm::memoMMJBBiographyChange() {
  // Only the user's typing marks the item; a programmatic text never clears another
  // edit's mark.
  if (memoMMJBBiography->document()->isModified()) SetCurrentModified(true);
}

void TAdvancedTagEditorForm::KeepBiographyCheckBoxClick() {
  const bool Keep = KeepBiographyCheckBox->isChecked();
  memoMMJBBiography->setReadOnly(Keep);
  // Keeping and editing exclude each other: while the text is meant for the following files it can
  // be neither typed in nor focused, and the other colour shows it.
  memoMMJBBiography->setEnabled(!Keep);
  TKZRFieldPanel::SetEditorColor(memoMMJBBiography, Keep ? TKZRFieldPanel::clInfoBk() : TKZRFieldPanel::clWindow());
}

void TAdvancedTagEditorForm::actCDDBLookupExecute() {
  // The pointer is set just while Execute runs, so a second start during a running lookup does
  // nothing.
  if (CDDBLookup) return;
  TCDDBHandler Handler(TCDDBHandler::TVersion::TagEditor);
  // If the settings cannot be read, the lookup goes on with what the handler already has.
  try {
    TRegVantor Settings;
    Handler.ApplySettings(Settings);
  } catch (const platform::RegistryError&) {
  }
  Handler.TOCMode = 2;
  Handler.AddFile(CurrentFileName());
  quint8 Code = 0;
  {
    // The block ends the hourglass before any message appears, so the user does not answer a
    // dialog under a wait cursor.
    WaitCursor Hourglass;
    CDDBLookup = &Handler;
    // The mask drops the top bit and keeps the lower seven, which hold the code compared below:
    // 0x83 and 0x03 both give 3.
    Code = Handler.Execute(true) & 127;
    CDDBLookup = nullptr;
  }
  const auto inform = [](const QString& Text) {
    platform::dialogs().MessageDlg(Text, platform::MsgType::Information, platform::OK);
  };
  if (Code == TCDDBHandler::crNotReady) inform(TCDDBHandler::NotReadyText());
  // Past this point the first result can be read: the lookup has filled its list and the list is
  // not empty. One file was added, so its result is the first.
  if (Code != TCDDBHandler::crFilled || Handler.GetResultCount() == 0) return;
  using Col = TCDDBTrackItem::Column;
  const TCDDBTrackItem& Row = Handler.GetResult(0);
  // A file the server did not know fills nothing.
  if (Row[Col::Album] == TCDDBHandler::NoInformationText()) {
    inform(QStringLiteral("CDDB could not found any match for you.\r\rIf you are using the read information from\rMP3 "
                          "files mode, please be sure that the files\ris sorted in the same order as they are\ron the "
                          "original Audio CD."));
    return;
  }
  // The ID3 v1 counterparts are filled along with the ID3v2 fields only while saving that tag is
  // switched on. Each one's own lock is still respected through copyNumber and copyText.
  const bool ID3v1 = actSaveID31->isChecked();
  if (Row.TrackNumber != 0 && !fldTrack->Locked1()) {
    fldTrack->SetCurrentTrack(Row.TrackNumber);
    fldTrack->SetTotalTrack(Row.TrackCount);
    fldTrack->SetSaveField(true);
    if (ID3v1) copyNumber(fldID31Track, true, Row.TrackNumber);
  }
  // A disc number of 0 means the server sent none, and the panel then keeps its value; the track
  // above is treated the same way.
  if (Row.CDNumber != 0 && !fldCD->Locked1()) {
    fldCD->SetCurrentTrack(Row.CDNumber);
    fldCD->SetTotalTrack(Row.CDCount);
    fldCD->SetSaveField(true);
  }
  // copyText skips empty cells and locked fields, so an answer with gaps does not wipe what the
  // file already has.
  const auto fill = [&](TKZRCombo* Field, Col Cell, TKZRCombo* ID3v1Field = nullptr) {
    copyText(Field, Row[Cell]);
    if (ID3v1 && ID3v1Field) copyText(ID3v1Field, Row[Cell]);
  };
  fill(fldAlbumTitle, Col::Album, fldID31Album);
  fill(fldAlbumSortName, Col::AlbumSortOrder);
  fill(fldLeadArtist, Col::Artist, fldID31Artist);
  fill(fldArtistSortName, Col::ArtistSortOrder);
  fill(fldTitle, Col::Title, fldID31Title);
  fill(fldTitleSortName, Col::TitleSortOrder);
  fill(fldSubtitle, Col::Subtitle);
  fill(fldRemixedBy, Col::Remix);
  fill(fldCopyright, Col::Copyright);
  // A disc without a year leaves the file's year as it is.
  bool YearOk = false;
  const int Year = Row[Col::RelYear].toInt(&YearOk);
  if (!Row[Col::RelYear].isEmpty()) {
    copyNumber(fldReleaseYear, true, YearOk ? Year : 2002);
    if (ID3v1) copyNumber(fldID31Year, true, YearOk ? Year : 2002);
  }
  if (!Row[Col::Genre].isEmpty()) {
    if (!fldGenre->Locked()) fldGenre->SetGenreText(Row[Col::Genre]);
    const QStringList Items = fldID31Genre->Items();
    // The ID3 v1 genre is taken over only when its fixed list has the very same name. Unlike
    // actCopyFromID32Execute, no broader category is tried.
    if (ID3v1 && !fldID31Genre->Locked() && Items.contains(Row[Col::Genre]))
      fldID31Genre->SetItemIndex(int(Items.indexOf(Row[Col::Genre])));
  }
  // Comment and lyrics rows are identified by language and description, so the language must not
  // be blank: English stands in when the server names none.
  const QString Language = Row[Col::Language].isEmpty() ? QStringLiteral("English") : Row[Col::Language];
  if (!Row[Col::Comment].isEmpty()) {
    Lists->COMM->AddRow({Language, QStringLiteral("Information From CDDB"), Row[Col::Comment]});
    if (actSaveID31->isEnabled()) copyText(fldID31Comment, Row[Col::Comment]);
  }
  if (!Row[Col::Lyrics].isEmpty()) Lists->USLT->AddRow({Language, QStringLiteral("Information From CDDB"), Row[Col::Lyrics]});
  SetCurrentModified(true);
}
