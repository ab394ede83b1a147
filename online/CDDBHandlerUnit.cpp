/*
 * Turns a set of CD frame offsets into rows of track data by way of a CDDB server. Execute resets
 * the state of the previous run and, by TOCMode, gets offsets from a drive, from file lengths or
 * from each file's MCDI data. All three routes meet in FindDisc, which records the offsets,
 * queries the server and leaves the chosen entry in Disc. BuildRow then derives the rows from
 * Disc, either one per track or one per file. Disc and LastOffsets outlive the run, because
 * NewDisc and SubmitDisc work from them afterwards.
 */
#include "online/CDDBHandlerUnit.h"

#include <QFileInfo>

#include "online/LookupSettings.h"
#include "platform/cd_toc.h"
#include "platform/dialogs.h"
#include "tags/MP3Object.h"
#include "tags/LibraryHelpers.h"

namespace {

// An audio CD has 75 frames a second, so the first offset of 150 stands for the two seconds before
// track 1.
constexpr int kFramesPerSecond = 75;
constexpr int kFirstOffset = 150;

// Only a single character gets the zero: with Pad set "7" becomes "07", while "12" and an empty
// string stay as they are.
QString Padded(const QString& Number, bool Pad) {
  return Pad && Number.size() == 1 ? QLatin1Char('0') + Number : Number;
}

// A track title without a leading "NN-" style part of up to MaxLead characters, trimmed.
QString WithoutLeadingNumber(QString Title, int MaxLead) {
  // The dash counts up to and including index MaxLead. With 3, "01-Intro" becomes "Intro", while
  // "Stop-Go" keeps its dash, which stands at index 4.
  const qsizetype dash = Title.indexOf(QLatin1Char('-'));
  if (dash >= 0 && dash <= MaxLead) Title.remove(0, dash + 1);
  return Title.trimmed();
}

QString FileNameOnly(const QString& FileName) { return QFileInfo(FileName).fileName(); }

}  // namespace

QString TCDDBHandler::ColumnCaptions() {
  return QStringLiteral(
      "Track,CD,Album,Album Sort Order,Album Subtitle,Artist,Artist Sort Order,Feat. Artist,Title,Title Sort Order,"
      "Subtitle,Remix,Rel. Year,Genre,Tempo,Mood,Preference,Situation,Language,Comment,Copyright,Publisher,"
      "Produced Note,Composer,Lyrics,BPM");
}

// Widths pair with ColumnCaptions by position, 26 entries in each: the 50 in 13th place belongs to
// "Rel. Year". A column added or moved in one list needs the same change in the other.
QString TCDDBHandler::ColumnWidths() {
  return QStringLiteral("40,40,120,120,120,120,120,120,120,120,80,80,50,80,80,80,80,80,75,75,70,70,90,70,70,50");
}

// Inside the initialisers Version and Files mean the parameters, which hide the members of the
// same name. That is why the timeout can be chosen first, although the member Version is
// initialised after it.
TCDDBHandler::TCDDBHandler(TVersion Version, const QStringList& Files, QObject* Parent)
    : QObject(Parent),
      LookupTimeoutMs(Version == TVersion::Wizard ? WizardTimeoutMs : TagEditorTimeoutMs),
      Version(Version),
      Files(Files),
      Client(new platform::CddbClient(this)) {}

TCDDBHandler::~TCDDBHandler() = default;

// The proxy goes straight to the client, while the server address is only stored until Execute
// hands it over. Without a server Execute answers crNotReady; a missing submission address matters
// only to SubmitDisc.
void TCDDBHandler::ApplySettings(TRegVantor& Settings) {
  const TLookupSettings s = ReadLookupSettings(Settings);
  SetServer(s.CDDBServer);
  SubmitAddress = s.CDDBSubmitAddress;
  SetProxy(s.Proxy);
}

void TCDDBHandler::SetProxy(const platform::HttpProxy& Proxy) { Client->setProxy(Proxy); }

QString TCDDBHandler::NotReadyText() {
  return QStringLiteral(
      "No CDDB server is set.\r\nEnter the address of one as \"CDDB Server\" under Preferences to use the CDDB "
      "functions.");
}

void TCDDBHandler::Cancel() { Client->cancel(); }

// The reference stays valid while further rows are added, since the vector holds pointers and
// growing it does not move the items. ClearResults ends its life.
TCDDBTrackItem& TCDDBHandler::AddResult() {
  Results.push_back(std::make_unique<TCDDBTrackItem>());
  return *Results.back();
}

void TCDDBHandler::AddNoInformationRow() { AddResult()[TCDDBTrackItem::Album] = NoInformationText(); }

// A missing server is answered before anything is cleared, so the rows and the disc of an earlier
// run survive crNotReady. Past that check the old state is dropped, so a run that fails cannot
// show the previous disc.
quint8 TCDDBHandler::Execute(bool Warn) {
  if (Server.isEmpty()) return crNotReady;
  ClearResults();
  TOC.clear();
  LastOffsets.clear();
  Disc = {};
  Client->setServer(Server);
  Client->setTimeoutMs(LookupTimeoutMs);
  switch (TOCMode) {
    case 0: {
      QVector<int> offsets;
      // Starts as the code for "no match" and is passed on as such; ReadTOCFromCD overwrites it
      // with crNoCD only when the user gives up.
      quint8 pending = crNoMatchCD;
      if (!ReadTOCFromCD(offsets, pending)) return pending;
      return LookupTOC(offsets, pending, Warn);
    }
    case 1:
      return LookupTOC(TOCFromFileLengths(), crNoMatchFiles, Warn);
    default:
      return LookupFiles();
  }
}

bool TCDDBHandler::ReadTOCFromCD(QVector<int>& Offsets, quint8& Pending) {
  // Each Retry opens the device again, so a disc inserted meanwhile is found. Any answer but Retry
  // ends the loop.
  for (;;) {
    Offsets = platform::tocOffsets(*platform::openCdToc(CDDevice));
    if (!Offsets.isEmpty()) return true;
    const platform::MsgButton answer = platform::dialogs().MessageDlg(
        QStringLiteral("Vantor\u00B2 was unable to read the CD-TOC.\r\n\r\nPlease check that a CD is inserted into\r\n"
                       "your CD-Drive.\r\nIf you would like to try again, press Retry\r\notherwise press Cancel."),
        platform::MsgType::Confirmation, platform::Retry | platform::Cancel);
    if (answer != platform::Retry) {
      Pending = crNoCD;
      return false;
    }
  }
}

// Gives one offset more than there are files, the last serving as the lead-out. Files of 200 and
// 125 seconds give 150, then 150 + 199 * 75 = 15075, then 15075 + 124 * 75 = 24375.
QVector<int> TCDDBHandler::TOCFromFileLengths() const {
  QVector<int> offsets{kFirstOffset};
  int offset = kFirstOffset;
  for (const QString& file : Files) {
    TMP3Object song;
    song.QuickLoadFromFile(file, false, false, false, true);
    const int seconds = song.GetSongLengthMinutes().toInt() * 60 + song.GetSongLengthSeconds().toInt();
    // A file under a second long adds nothing rather than stepping back.
    offset += qMax(0, seconds - 1) * kFramesPerSecond;
    offsets.append(offset);
  }
  return offsets;
}

quint8 TCDDBHandler::FindDisc(const QVector<int>& Offsets, quint8 NoMatch, QString& Error) {
  TOC.clear();
  // Kept before the server is asked, so that NewDisc and SubmitDisc have the offsets even when no
  // disc matches.
  LastOffsets = Offsets;
  for (int offset : Offsets) TOC += QString::number(offset) + QLatin1Char(' ');
  TOC = TOC.trimmed();
  // Without a lead-out (no files) there is no disc to ask about.
  if (Offsets.size() < 2) return NoMatch;
  const auto found = Client->query(Offsets);
  using Outcome = platform::CddbClient::Outcome;
  switch (found.Kind) {
    case Outcome::None:
      return NoMatch;
    case Outcome::Error:
      Error = found.Error;
      return crError;
    case Outcome::Cancelled:
      return crCancelled;
    case Outcome::Exact:
    case Outcome::Several:
      break;
  }
  // An exact match takes the first entry; only several matches let the user move the index.
  int chosen = 0;
  if (found.Kind == Outcome::Several) {
    QStringList items;
    for (const auto& m : found.Matches) items.append(QStringLiteral("%1 (%2)").arg(m.Title, m.Category));
    if (!platform::dialogs().ChooseItem(QStringLiteral("CDDB"), QStringLiteral("Several discs match. Choose one:"),
                                        items, chosen))
      return crCancelled;
  }
  // A failed read and a cancelled one both return false; the flag tells them apart, so that a
  // cancel is not reported as an error.
  bool cancelled = false;
  if (!Client->read(found.Matches.at(chosen), Disc, Error, &cancelled)) return cancelled ? crCancelled : crError;
  return crFilled;
}

// Pending is the code to return when the server knows no disc, which differs between CD and files.
// Only an error is shown here; the other failures are left to the caller.
quint8 TCDDBHandler::LookupTOC(const QVector<int>& Offsets, quint8 Pending, bool Warn) {
  QString error;
  const quint8 found = FindDisc(Offsets, Pending, error);
  if (found == crError)
    platform::dialogs().MessageDlg(QStringLiteral("(CDDB) An error occurred\r\r") + error,
                                   platform::MsgType::Information, platform::OK);
  if (found != crFilled) return found;
  FillDiscResults(Warn);
  return crFilled;
}

// Adds exactly one row per file, a "no information" row included, so that row i belongs to file i.
// A cancel ends the whole run and leaves the rows of the earlier files in place.
quint8 TCDDBHandler::LookupFiles() {
  for (int i = 0; i < Files.size(); ++i) {
    if (OnFileProgress) OnFileProgress(i);
    TMP3Object song;
    song.LoadFromFile(Files[i], false, true, false, false);
    if (!song.HasMCDI() || song.GetMCDITrackCount() < 2) {
      AddNoInformationRow();
      continue;
    }
    // The first entry holds its block address; the others are frame offsets already.
    QVector<int> offsets{song.GetMCDITrackOffset(0).toInt() + kFirstOffset};
    for (int e = 1; e < song.GetMCDITrackCount(); ++e) offsets.append(song.GetMCDITrackOffset(e).toInt());
    QString error;
    const quint8 found = FindDisc(offsets, crNoMatchFiles, error);
    if (found == crCancelled) return crCancelled;
    if (found == crError)
      platform::dialogs().MessageDlg(QStringLiteral("CDDB Wizard: ") + error, platform::MsgType::Information,
                                     platform::OK);
    if (found != crFilled) {
      AddNoInformationRow();
      continue;
    }
    // Track 0 means the tag has none and makes LookupFileTrack search for it.
    LookupFileTrack(i, song.HasTrack() ? song.GetCurrentTrack() : 0);
  }
  return crFilled;
}

platform::CddbDisc TCDDBHandler::NewDisc() const {
  platform::CddbDisc disc;
  disc.Category = QStringLiteral("misc");
  // The id is written as eight hex digits, zeros in front: 0x1234abc becomes "01234abc".
  disc.DiscId = QString::number(platform::discId(LastOffsets), 16).rightJustified(8, QLatin1Char('0'));
  // The last offset is the lead-out and not a track, so three offsets give two tracks.
  const int tracks = int(qMax<qsizetype>(0, LastOffsets.size() - 1));
  for (int t = 0; t < tracks; ++t) {
    disc.TrackTitles.append(QString());
    disc.TrackExtended.append(QString());
  }
  return disc;
}

// Disc changes only after the server has accepted the entry; each failure leaves the current disc
// as it was.
bool TCDDBHandler::SubmitDisc(const platform::CddbDisc& Edited, const QString& Email, QString& Error) {
  if (SubmitAddress.trimmed().isEmpty()) {
    Error = QStringLiteral(
        "No CDDB submission address is set.\r\nEnter the address of one as \"CDDB Submit Address\" under Preferences "
        "to submit discs.");
    return false;
  }
  if (!CanSubmit()) {
    Error = QStringLiteral("Only a disc read from the audio CD can be submitted.");
    return false;
  }
  platform::CddbSubmission submission;
  submission.Address = SubmitAddress;
  submission.Email = Email;
  Client->setTimeoutMs(LookupTimeoutMs);
  bool cancelled = false;
  if (!Client->submit(Edited, LastOffsets, submission, Error, &cancelled)) return false;
  // The entry the server now holds, at the revision it was sent as: a correction of it is
  // the next one.
  Disc = Edited;
  // A revision of -1 becomes 0, and 3 becomes 4.
  Disc.Revision = qMax(0, Edited.Revision + 1);
  return true;
}

void TCDDBHandler::NoteDisc() {
  DiscArtist = Disc.Artist;
  DiscTitle = Disc.Title;
}

void TCDDBHandler::FillDiscResults(bool Warn) {
  const int n = int(Disc.TrackTitles.size());
  // Without files (an audio CD added to the library) there is nothing to truncate.
  if (Warn && !Files.isEmpty() && Files.size() != n)
    platform::dialogs().MessageDlg(
        QStringLiteral("This album contains %1.\r\nYou have selected %2.\r\n\r\nThe result list will be "
                       "truncated")
            .arg(CountText(n, QStringLiteral("song")), CountText(Files.size(), QStringLiteral("file"))),
        platform::MsgType::Information, platform::OK);
  NoteDisc();
  for (int t = 1; t <= n; ++t) AddResult() = BuildRow(Disc, t, PadNumbers, AutoSortOrder);
}

// Compares in upper case and returns the 1-based number of the first title found within the file
// name, or 0.
int TCDDBHandler::TrackFromFileName(const QString& FileName) const {
  const QString name = FileNameOnly(FileName).toUpper();
  for (int i = 0; i < Disc.TrackTitles.size(); ++i) {
    const QString title = WithoutLeadingNumber(Disc.TrackTitles[i].toUpper(), 3);
    // An empty title must be skipped, because every name contains the empty string.
    if (!title.isEmpty() && name.contains(title)) return i + 1;
  }
  return 0;
}

// A track number in the tag is returned unchecked; LookupFileTrack tests it against the disc.
int TCDDBHandler::TrackFromTags(int FileIndex) const {
  const QString file = Files.value(FileIndex);
  TMP3Object song;
  song.LoadFromFile(file, true, true, false, false);
  if (song.HasTrack()) return song.GetCurrentTrack();
  const QString tagTitle = song.GetTitle().trimmed().toLower();
  const QString name = FileNameOnly(file).toLower();
  for (int i = 0; i < Disc.TrackTitles.size(); ++i) {
    const QString title = Disc.TrackTitles[i].trimmed().toLower();
    // A tag title has to equal the disc's title. Only without one is the file name searched, as in
    // TrackFromFileName.
    if (!tagTitle.isEmpty() ? title == tagTitle
                            : !WithoutLeadingNumber(title, 3).isEmpty() && name.contains(WithoutLeadingNumber(title, 3)))
      return i + 1;
  }
  return 0;
}

// Each source is tried only if the one before gave no number: the argument, then for the wizard
// the file name and a question, then the tags. A number outside 1 to count, such as 14 on a disc
// of 12, leads to the list. If that is cancelled too, the file gets a "no information" row.
void TCDDBHandler::LookupFileTrack(int FileIndex, int TrackNumber) {
  NoteDisc();
  const int count = int(Disc.TrackTitles.size());
  const QString file = Files.value(FileIndex);
  if (Version == TVersion::Wizard && TrackNumber == 0) {
    TrackNumber = TrackFromFileName(file);
    if (TrackNumber == 0) {
      QString answer;
      // A cancelled box counts as 0 and falls through to the tags; an answer that is not a
      // number means track 1.
      if (platform::dialogs().InputQuery(QStringLiteral("Please enter the correct track number for the track"),
                                         QStringLiteral("Track Number (1-%1)").arg(count), answer)) {
        bool ok = false;
        TrackNumber = answer.trimmed().toInt(&ok);
        if (!ok) TrackNumber = 1;
      }
    }
  }
  if (TrackNumber == 0) TrackNumber = TrackFromTags(FileIndex);
  if (TrackNumber <= 0 || TrackNumber > count) {
    int chosen = 0;
    if (count > 0 &&
        platform::dialogs().ChooseItem(
            QStringLiteral("Select Track"),
            QStringLiteral("Select the correct track from the list below\r\nDisc: %1\r\nFilename: %2").arg(Disc.Title, file),
            Disc.TrackTitles, chosen))
      TrackNumber = chosen + 1;
  }
  if (TrackNumber < 1 || TrackNumber > count) {
    AddNoInformationRow();
    return;
  }
  TCDDBTrackItem& row = AddResult();
  row = BuildRow(Disc, TrackNumber, PadNumbers, AutoSortOrder);
  row.TrackNumber = quint8(TrackNumber);
  row.TrackCount = quint8(count);
}

// The steps build on each other: artist and title are separated first, then the remix is cut from
// the title, and the sort orders copy what is left. With no disc artist, "Ann / Blue (Club Mix)"
// gives artist "Ann", title "Blue" and remix "Club Mix".
TCDDBTrackItem TCDDBHandler::BuildRow(const platform::CddbDisc& D, int Track, bool PadNumbers, bool AutoSortOrder) {
  TCDDBTrackItem row;
  const int n = int(D.TrackTitles.size());
  row[TCDDBTrackItem::Track] = Padded(QString::number(Track), PadNumbers);
  // Track 3 of 12 reads "3/12", or "03/12" when padded.
  if (n != 0) row[TCDDBTrackItem::Track] += QLatin1Char('/') + Padded(QString::number(n), PadNumbers);
  // xmcd carries no disc number, disc count, copyright, language, sort names, lyrics or
  // tempo: those cells stay empty.
  const int i = Track - 1;
  if (D.VariousArtists) {
    row[TCDDBTrackItem::Artist] = D.TrackArtists.value(i);
    row[TCDDBTrackItem::Comment] = D.TrackExtended.value(i);
  } else {
    row[TCDDBTrackItem::Artist] = D.Artist;
    row[TCDDBTrackItem::RelYear] = D.Year;
    row[TCDDBTrackItem::Comment] = D.Extended;
    row[TCDDBTrackItem::Genre] = D.Genre;
  }
  row[TCDDBTrackItem::Album] = D.Title;
  row[TCDDBTrackItem::Title] = D.TrackTitles.value(i);

  // These are references into the row, so the edits below change its cells directly.
  QString& artist = row[TCDDBTrackItem::Artist];
  QString& title = row[TCDDBTrackItem::Title];
  // A title is split only while the artist is empty; a slash takes precedence over " - ".
  if (artist.isEmpty() && title.contains(QLatin1Char('/'))) {
    const qsizetype at = title.indexOf(QLatin1Char('/'));
    artist = title.left(at).trimmed();
    title = title.mid(at + 1).trimmed();
  } else if (artist.isEmpty() && title.contains(QStringLiteral(" - "))) {
    const qsizetype at = title.indexOf(QStringLiteral(" - "));
    artist = title.left(at).trimmed();
    title = title.mid(at + 2).trimmed();
  }
  if (title.contains(QLatin1Char('(')) && title.contains(QLatin1Char(')'))) {
    const qsizetype at = title.indexOf(QLatin1Char('('));
    row[TCDDBTrackItem::Remix] = title.mid(at + 1).remove(QLatin1Char(')'));
    title = title.left(at).trimmed();
  }
  if (AutoSortOrder) {
    if (row[TCDDBTrackItem::ArtistSortOrder].isEmpty()) row[TCDDBTrackItem::ArtistSortOrder] = artist;
    if (row[TCDDBTrackItem::TitleSortOrder].isEmpty()) row[TCDDBTrackItem::TitleSortOrder] = title;
    if (row[TCDDBTrackItem::AlbumSortOrder].isEmpty()) row[TCDDBTrackItem::AlbumSortOrder] = row[TCDDBTrackItem::Album];
  }
  // Line ends of comments as the tag frames keep them: carriage return and line feed.
  QString& comment = row[TCDDBTrackItem::Comment];
  // Everything is reduced to a bare line feed first. Replacing line feeds directly would turn an
  // existing "\r\n" into "\r\r\n".
  comment.replace(QStringLiteral("\r\n"), QStringLiteral("\n")).replace(QLatin1Char('\r'), QLatin1Char('\n'));
  comment.replace(QLatin1Char('\n'), QStringLiteral("\r\n"));
  return row;
}
