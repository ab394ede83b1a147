// The CDDB look-up client against the stub server: the query of a table of contents, the
// outcomes of a look-up, the xmcd entry and the result rows.
#include <QFile>
#include <QHostInfo>
#include <QTemporaryDir>
#include <QTimer>
#include <QUrl>
#include <gtest/gtest.h>

#include "CddbRig.h"
#include "online/CDDBHandlerUnit.h"
#include "platform/cddb.h"
#include "support/cd_image.h"
#include "support/qstring_print.h"
#include "support/scripted_dialogs.h"
#include "support/stub_http_server.h"
#include "tags/MP3Object.h"

namespace {

// A CBR MPEG-1 layer III stream (128 kbit/s, 44.1 kHz) of silent frames a little over
// Seconds long, so that its whole seconds are Seconds. Padded frames keep the bytes per
// second exact, so a length taken from the size agrees with one counted in frames.
QString WriteMpegFile(const QString& Folder, const QString& Name, double Seconds) {
  // A frame holds 1152 samples, so 200 seconds give int(200.3 * 44100 / 1152) = 7667 frames, about
  // 200.28 seconds. The extra 0.3 keeps the cut to whole frames from dropping the length below
  // Seconds.
  const int frames = int((Seconds + 0.3) * 44100.0 / 1152.0);
  QFile f(Folder + u'/' + Name);
  // A file that cannot be opened gives an empty name.
  if (!f.open(QIODevice::WriteOnly)) return {};
  qint64 written = 0;
  for (int i = 1; i <= frames; ++i) {
    // A frame should take 417.96 bytes, so its size is the difference between the running total
    // due and what was written: 417 for the first, 418 for the second. The product needs 64 bits,
    // as it passes the 32-bit range at frame 117.
    const qint64 due = qint64(i) * 144 * 128000 / 44100;  // bytes due after frame i
    QByteArray frame(int(due - written), '\0');
    // The third byte must agree with the size, since a reader finds the next frame from it: 0x92
    // is 0x90 with the padding bit set, which announces the 418th byte.
    frame[0] = char(0xFF), frame[1] = char(0xFB), frame[2] = char(frame.size() == 418 ? 0x92 : 0x90);
    written += f.write(frame);
  }
  return f.fileName();
}

// Adds two files, of 200 and 125 seconds, and two disc entries to the base rig. An entry's key is
// its category and disc id. The rock id is the one the two file lengths lead to; the jazz entry is
// there to be picked from a list of matches.
struct HandlerRig : CddbRig {
  QTemporaryDir Dir;
  QStringList Files;

  HandlerRig() {
    Files << WriteMpegFile(Dir.path(), QStringLiteral("01 - First.mp3"), 200)
          << WriteMpegFile(Dir.path(), QStringLiteral("02 - Second.mp3"), 125);
    Server.Entries[QStringLiteral("rock 05014302")] = Xmcd("Band / Album", {"First", "Second"});
    Server.Entries[QStringLiteral("jazz 0a014302")] = Xmcd("Other / Record", {"One", "Two"});
  }
  // The fields are set after ApplySettings(), so the test's values stand whatever the settings
  // hold. Mode 0 reads the CD, 1 builds one table from the lengths of the files, and 2 looks up
  // each file by the table it carries. The device names a cue sheet that the rig does not create,
  // so reading the CD fails until a test puts an image there.
  std::unique_ptr<TCDDBHandler> Handler(quint8 Mode, const QStringList& files) {
    auto h = std::make_unique<TCDDBHandler>(TCDDBHandler::TVersion::Wizard, files);
    h->ApplySettings(Sandbox.Settings);
    h->TOCMode = Mode;
    h->PadNumbers = true;
    h->CDDevice = Dir.path() + QStringLiteral("/none.cue");
    return h;
  }
};

// At 75 sectors a second, the first track starts at 150 and the second at 150 + 200 * 75 = 15075;
// the last number is 325 * 75 = 24375, and the query gives it as 325 seconds. The disc id follows
// from these: the digits of the start seconds 2 and 201 add up to 05, 325 - 2 = 323 is 0143 in
// hex, and 02 is the number of tracks.
TEST(CDDBHandler, FileLengthsGiveTheQueryOfTheirTableOfContents) {
  HandlerRig rig;
  rig.Server.Query = "202 No match found\r\n";
  auto h = rig.Handler(1, rig.Files);
  EXPECT_EQ(h->Execute(true), TCDDBHandler::crNoMatchFiles);
  EXPECT_EQ(h->TOCText(), QStringLiteral("150 15075 24375"));
  ASSERT_EQ(rig.Server.Commands.size(), 1);
  EXPECT_EQ(rig.Server.Commands[0], QStringLiteral("cddb query 05014302 2 150 15075 325"));
  const QByteArray target = rig.Server.Http.requests.at(0).target;
  EXPECT_EQ(QueryValue(target, QStringLiteral("proto")), QStringLiteral("6"));
  const QString hello = QueryValue(target, QStringLiteral("hello"));
  // The protocol's hello has four words: user, host, client and version. A space inside one of
  // them would shift the others.
  EXPECT_EQ(hello.split(u' ').size(), 4) << hello.toStdString();
  // The hello names neither this user nor this machine.
  for (const QString& own : {QString::fromLocal8Bit(qgetenv("USER")), QHostInfo::localHostName()})
    if (!own.isEmpty() && own != QLatin1String("localhost")) {
      // An unset user name is empty and "localhost" identifies no machine, so both are passed
      // over. Whole words are compared, so a short name that happens to be part of another word
      // does not count.
      EXPECT_FALSE(hello.split(u' ').contains(own, Qt::CaseInsensitive)) << hello.toStdString();
    }

  // No files: the table is the first offset alone, with no lead-out to ask about.
  auto none = rig.Handler(1, {});
  // The result is the same as for an unknown disc, but it is reached without a request: the
  // command count below stays at the one from the first handler.
  EXPECT_EQ(none->Execute(true), TCDDBHandler::crNoMatchFiles);
  EXPECT_EQ(none->TOCText(), QStringLiteral("150"));
  EXPECT_EQ(rig.Server.Commands.size(), 1) << "nothing is asked without a lead-out";
}

TEST(CDDBHandler, OutcomesOfALookUp) {
  // A list of matches runs over several lines and ends with a line holding a single dot.
  const QByteArray several = "211 Found inexact matches, list follows (until terminating `.')\r\n"
                             "rock 05014302 Band / Album\r\njazz 0a014302 Other / Record\r\n.\r\n";
  // Code 0 is success, 3 and 4 tell a CD without a match from files without one, 5 is an error,
  // and 6 means that the user picked nothing. Among these, just the errors show a message. A
  // choice of -1 closes the selection without picking.
  const struct {
    const char* name;
    quint8 mode;       // 0: the CD image, 1: the files' lengths
    QByteArray query;  // the server's answer to the query; "403" and "stall" answer at the HTTP level
    std::deque<int> choices;
    quint8 code;
    QString album;     // of the first row
    QString message;   // the start of the one message shown, if any
  } cases[] = {
      {"exact", 1, "200 rock 05014302 Band / Album\r\n", {}, 0, "Album", {}},
      {"several, the second picked", 1, several, {1}, 0, "Record", {}},
      {"several, none picked", 1, several, {-1}, 6, {}, {}},
      {"several exact", 1, "210 Found exact matches, list follows\r\nrock 05014302 Band / Album\r\n.\r\n", {0}, 0,
       "Album", {}},
      {"no match from files", 1, "202 No match found\r\n", {}, 4, {}, {}},
      {"no match from a CD", 0, "202 No match found\r\n", {}, 3, {}, {}},
      {"a server error", 1, "403 Database entry is corrupt\r\n", {}, 5, {},
       "(CDDB) An error occurred\r\rThe CDDB server answered: 403"},
      {"garbage", 1, "<html>Welcome</html>", {}, 5, {}, "(CDDB) An error occurred\r\rThe CDDB server's reply is malformed"},
      {"a list without entries", 1, "211 list follows\r\n.\r\n", {}, 5, {}, "(CDDB) An error occurred\r\r"},
      {"HTTP 403", 1, "403", {}, 5, {}, "(CDDB) An error occurred\r\r403 Forbidden"},
      {"a stall", 1, "stall", {}, 5, {}, "(CDDB) An error occurred\r\r"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // A new rig for each case, so that commands, messages and requests for a choice are counted
    // from zero.
    HandlerRig rig;
    QTemporaryDir cd;
    rig.Server.Query = c.query;
    if (c.query == "403" || c.query == "stall") {
      // Replacing the handler bypasses the scripted CDDB replies, so these two cases fail in the
      // HTTP exchange itself.
      rig.Server.Http.handler = [&](const StubHttpServer::Request&) {
        StubHttpServer::Response r;
        if (c.query == "stall") r.stall = true;
        else r.status = 403, r.reason = "Forbidden";
        return r;
      };
    }
    rig.Dialogs.choices = c.choices;
    auto h = rig.Handler(c.mode, rig.Files);
    // Bounds the stalled case, which ends by this timeout alone.
    h->LookupTimeoutMs = 1000;
    if (c.mode == 0) {
      // Two 3-second tracks would not be this disc; the server answers by its script anyway.
      h->CDDevice = WriteAudioCdImage(cd.path(), 2, 3);
    }
    EXPECT_EQ(h->Execute(true), c.code);
    if (!c.album.isEmpty()) {
      // Fatal, because the rows are read next.
      ASSERT_EQ(h->GetResultCount(), 2);
      EXPECT_EQ(h->GetResult(0)[TCDDBTrackItem::Album], c.album);
      // Padding gives two digits even on a disc of two tracks.
      EXPECT_EQ(h->GetResult(1)[TCDDBTrackItem::Track], QStringLiteral("02/02"));
    } else {
      EXPECT_EQ(h->GetResultCount(), 0);
    }
    if (c.message.isEmpty()) {
      EXPECT_TRUE(rig.Dialogs.shown.isEmpty()) << rig.Dialogs.shown.join(u'|').toStdString();
    } else {
      ASSERT_EQ(rig.Dialogs.shown.size(), 1);
      EXPECT_TRUE(rig.Dialogs.shown[0].startsWith(c.message)) << rig.Dialogs.shown[0].toStdString();
    }
    // A list leads to a question even if it has a single entry, as the "several exact" case shows.
    // The line offered is the disc's title followed by its category.
    if (!c.choices.empty()) {
      ASSERT_EQ(rig.Dialogs.chooseRequests.size(), 1u);
      EXPECT_EQ(rig.Dialogs.chooseRequests[0].items.value(0), QStringLiteral("Band / Album (rock)"));
    }
  }
}

// Two tracks of 3 seconds start at 150 and 150 + 225 = 375, and the disc ends at 600, which is 8
// seconds. The id is built from 2 + 5 = 07, 8 - 2 = 0006 and the two tracks.
TEST(CDDBHandler, TheCDsTableOfContentsIsAsked) {
  HandlerRig rig;
  QTemporaryDir cd;
  rig.Server.Query = "202 No match found\r\n";
  auto h = rig.Handler(0, {});
  h->CDDevice = WriteAudioCdImage(cd.path(), 2, 3);
  EXPECT_EQ(h->Execute(true), TCDDBHandler::crNoMatchCD);
  EXPECT_EQ(rig.Server.Commands, QStringList{QStringLiteral("cddb query 07000602 2 150 375 8")});
}

TEST(CDDBHandler, TheProxyOfThePreferencesCarriesTheLookUp) {
  HandlerRig rig;
  rig.Server.Query = "202 No match found\r\n";
  // Names under .invalid do not resolve, so the look-up can succeed only if the proxy, here the
  // stub server, is given the host name to deal with. A proxy receives the full address in the
  // request line, which the last check looks for.
  rig.Sandbox.SetPreference(QStringLiteral("CDDB Server"), QStringLiteral("http://cddb.invalid/~cddb/cddb.cgi"));
  rig.Sandbox.Settings.SetUseProxy(true);
  rig.Sandbox.Settings.SetProxyAddress(QStringLiteral("127.0.0.1"));
  rig.Sandbox.Settings.SetProxyPort(rig.Server.Http.port());
  auto h = rig.Handler(1, rig.Files);
  EXPECT_EQ(h->Execute(true), TCDDBHandler::crNoMatchFiles);
  ASSERT_EQ(rig.Server.Http.requests.size(), 1);
  EXPECT_TRUE(rig.Server.Http.requests[0].target.startsWith("http://cddb.invalid/~cddb/cddb.cgi?cmd=cddb+query+"));
}

TEST(CDDBHandler, UnreadableCDAsksToRetryAndCancelEnds) {
  HandlerRig rig;
  // One answer for each expected question: Retry makes the handler read the CD again, and Cancel
  // ends it with crNoCD before the server is asked.
  rig.Dialogs.answers = {platform::Retry, platform::Cancel};
  auto h = rig.Handler(0, {});
  EXPECT_EQ(h->Execute(true), TCDDBHandler::crNoCD);
  EXPECT_EQ(rig.Dialogs.shown.size(), 2) << "asked again after Retry";
  EXPECT_TRUE(rig.Server.Commands.isEmpty());
}

TEST(CDDBHandler, WithoutAServerNothingIsAsked) {
  HandlerRig rig;
  // An empty server address stops the look-up before any request, though the files would give a
  // valid table.
  rig.Sandbox.SetPreference(QStringLiteral("CDDB Server"), QString());
  auto h = rig.Handler(1, rig.Files);
  EXPECT_EQ(h->Execute(true), TCDDBHandler::crNotReady);
  EXPECT_TRUE(rig.Server.Commands.isEmpty());
  EXPECT_TRUE(TCDDBHandler::NotReadyText().contains(QStringLiteral("No CDDB server is set")));
}

TEST(CDDBHandler, CancelEndsTheRunningRequest) {
  HandlerRig rig;
  rig.Server.Http.handler = [](const StubHttpServer::Request&) {
    StubHttpServer::Response r;
    // The server does not answer, so the request is still open when the timer fires and Cancel()
    // has something to end.
    r.stall = true;
    return r;
  };
  auto h = rig.Handler(1, rig.Files);
  bool busy = false;
  // Execute(true) does not return before the look-up is over but serves events meanwhile, which is
  // what lets this timer run. The busy state is noted here because it is gone by the time
  // Execute() returns.
  QTimer::singleShot(100, h.get(), [&] {
    busy = h->IsBusy();
    h->Cancel();
  });
  EXPECT_EQ(h->Execute(true), TCDDBHandler::crCancelled);
  EXPECT_TRUE(busy);
  EXPECT_FALSE(h->IsBusy());
  EXPECT_TRUE(rig.Dialogs.shown.isEmpty()) << "a cancel is no error";
}

TEST(CDDBHandler, MoreTracksThanFilesWarnsAndKeepsEveryTrack) {
  HandlerRig rig;
  rig.Server.Query = "200 rock 05014302 Band / Album\r\n";
  // Replaces the rig's entry of two tracks by one of three for the same disc id.
  rig.Server.Entries[QStringLiteral("rock 05014302")] = Xmcd("Band / Album", {"A", "B", "C"});
  auto h = rig.Handler(1, rig.Files);
  EXPECT_EQ(h->Execute(true), 0);
  // The warning speaks of truncation, but the handler itself still holds the three rows.
  EXPECT_EQ(h->GetResultCount(), 3);
  ASSERT_EQ(rig.Dialogs.shown.size(), 1);
  EXPECT_EQ(rig.Dialogs.shown[0],
            QStringLiteral("This album contains 3 songs.\r\nYou have selected 2 files.\r\n\r\nThe result list will be truncated"));
  EXPECT_EQ(h->GetDiscCaption(), QStringLiteral("Band - Album"));
}

TEST(CDDBHandler, EachFileIsLookedUpByItsOwnTableOfContents) {
  HandlerRig rig;
  rig.Server.Query = "200 rock 05014302 Band / Album\r\n";
  // One file carries the disc's table and its track number, the other has no table.
  WriteDiscTable(rig.Files[1], 2);
  auto h = rig.Handler(2, rig.Files);
  QList<int> progress;
  h->OnFileProgress = [&](int i) { progress << i; };
  EXPECT_EQ(h->Execute(true), 0);
  // Progress is reported for the file without a table as well.
  EXPECT_EQ(progress, (QList<int>{0, 1}));
  ASSERT_EQ(h->GetResultCount(), 2) << "row i belongs to file i";
  // A file without a result still gets a row, with the notice in the album column, because leaving
  // it out would shift the rows of the files after it.
  EXPECT_EQ(h->GetResult(0)[TCDDBTrackItem::Album], TCDDBHandler::NoInformationText());
  EXPECT_EQ(h->GetResult(1)[TCDDBTrackItem::Title], QStringLiteral("Second"));
  EXPECT_EQ(h->GetResult(1).TrackNumber, 2);
  EXPECT_EQ(h->GetResult(1).TrackCount, 2);
  // The table stored in the file leads to the same query as the lengths of the two files do.
  // value(0) gives an empty string if nothing was asked, so the check fails without a crash.
  EXPECT_EQ(rig.Server.Commands.value(0), QStringLiteral("cddb query 05014302 2 150 15075 325"));
}

// The ways to find the track are tried in turn: a track title within the file name, a number typed
// by the user, the title in the tag, and last a choice from the disc's titles. Titles are compared
// without regard to case or outer spaces. A typed word counts as track 1, while 7 on a disc of two
// tracks leads to the choice.
TEST(CDDBHandler, AFileWithoutTrackNumberIsMatchedToATrack) {
  const struct {
    const char* name;
    const char* file;
    QString title;  // of the file's tag
    std::deque<QString> inputs;
    std::deque<int> choices;
    QString expected;  // the row's title
  } cases[] = {
      {"by its name", "x second take.mp3", {}, {}, {}, "Second"},
      {"by the number typed", "unknown.mp3", {}, {"2"}, {}, "Second"},
      {"track 1 for a typed word", "unknown.mp3", {}, {"two"}, {}, "First"},
      {"a cancelled box goes on to the tag's title", "unknown.mp3", " second ", {}, {}, "Second"},
      {"a number beyond the disc asks for the track", "unknown.mp3", {}, {"7"}, {1}, "Second"},
      {"no choice: no information", "unknown.mp3", {}, {}, {-1}, "No Information Found"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    HandlerRig rig;
    rig.Server.Query = "200 rock 05014302 Band / Album\r\n";
    const QString file = WriteMpegFile(rig.Dir.path(), QString::fromLatin1(c.file), 3);
    // The 0 leaves the track number unset, which is what starts the search for a match.
    WriteDiscTable(file, 0, c.title);
    rig.Dialogs.inputs = c.inputs;
    rig.Dialogs.choices = c.choices;
    auto h = rig.Handler(2, {file});
    EXPECT_EQ(h->Execute(true), 0);
    ASSERT_EQ(h->GetResultCount(), 1);
    const TCDDBTrackItem& row = h->GetResult(0);
    // The notice stands in the album column, whereas a match is recognised by its title, so the
    // column to check depends on the case.
    EXPECT_EQ(row[c.expected == TCDDBHandler::NoInformationText() ? TCDDBTrackItem::Album : TCDDBTrackItem::Title], c.expected);
    if (!c.choices.empty()) {
      ASSERT_EQ(rig.Dialogs.chooseRequests.size(), 1u);
      EXPECT_EQ(rig.Dialogs.chooseRequests[0].caption, QStringLiteral("Select Track"));
      EXPECT_EQ(rig.Dialogs.chooseRequests[0].items, (QStringList{QStringLiteral("First"), QStringLiteral("Second")}));
    }
  }
}

TEST(CddbXmcd, EntriesAreDecoded) {
  const QString text = platform::decodeCddbText(
      "# xmcd\r\nDISCID=0a0b0c0d,11223344\r\nDTITLE=The Band / A Very Long \r\nDTITLE=Title\r\nDYEAR=2001\r\n"
      "TTITLE0=Caf\xE9\r\nTTITLE1=Two\\tTabs\\\\and\\nline\r\nEXTD=Notes \\n here\r\nEXTT1=Track note\r\n");
  // The byte E9 followed by a line end is not valid UTF-8, so the text is read as Latin-1.
  const auto d = platform::parseXmcd(text, QStringLiteral("misc"));
  // Of several disc ids the first is kept.
  EXPECT_EQ(d.DiscId, QStringLiteral("0a0b0c0d"));
  // The DTITLE lines are joined before the split at " / ", and the space that ends the first line
  // has to survive, or "Long" and "Title" would run together.
  EXPECT_EQ(d.Artist, QStringLiteral("The Band"));
  EXPECT_EQ(d.Title, QStringLiteral("A Very Long Title")) << "repeated lines are joined";
  EXPECT_EQ(d.Year, QStringLiteral("2001"));
  EXPECT_EQ(d.Genre, QStringLiteral("misc")) << "without DGENRE the category";
  EXPECT_EQ(d.TrackTitles, (QStringList{QStringLiteral("Caf\u00E9"), QStringLiteral("Two\tTabs\\and\nline")}))
      << "Latin-1 when not UTF-8";
  EXPECT_EQ(d.Extended, QStringLiteral("Notes \n here"));
  // The entry has no EXTT0 line; an empty note takes its place so that notes and tracks share
  // their index.
  EXPECT_EQ(d.TrackExtended, (QStringList{QString(), QStringLiteral("Track note")}));
  EXPECT_FALSE(d.VariousArtists);

  const auto va = platform::parseXmcd(platform::decodeCddbText("DTITLE=Various / Hits \xC3\xA9t\xC3\xA9\nDGENRE=Pop\n"
                                                               "TTITLE0=Ann / Song\nTTITLE1=Bob / Tune (Mix)\n"),
                                      QStringLiteral("rock"));
  EXPECT_EQ(va.Title, QStringLiteral("Hits \u00E9t\u00E9"));
  EXPECT_EQ(va.Genre, QStringLiteral("Pop"));
  // Each track title here holds " / ", which marks a disc of various artists and splits the titles
  // into artist and song.
  EXPECT_TRUE(va.VariousArtists);
  EXPECT_EQ(va.TrackArtists, (QStringList{QStringLiteral("Ann"), QStringLiteral("Bob")}));
  EXPECT_EQ(va.TrackTitles, (QStringList{QStringLiteral("Song"), QStringLiteral("Tune (Mix)")}));

  const auto one = platform::parseXmcd(QStringLiteral("DTITLE=Self Titled\nTTITLE0=A / B\nTTITLE1=C\n"));
  // Without a separator in DTITLE the one text serves as both artist and title.
  EXPECT_EQ(one.Artist, QStringLiteral("Self Titled"));
  EXPECT_EQ(one.Title, QStringLiteral("Self Titled"));
  EXPECT_FALSE(one.VariousArtists) << "only when every title holds the separator";
}

TEST(CDDBRows, RowRules) {
  // Makes a disc with titles T1, T2 and so on, then replaces the fifth, so tracks must be at least
  // 5.
  auto disc = [](const QString& artist, int tracks, const QString& title) {
    platform::CddbDisc d;
    d.Artist = artist;
    d.Title = QStringLiteral("Album");
    d.Year = QStringLiteral("1999");
    d.Genre = QStringLiteral("Rock");
    d.Extended = QStringLiteral("line\nnext");
    for (int i = 0; i < tracks; ++i) d.TrackTitles << QStringLiteral("T%1").arg(i + 1);
    d.TrackTitles[4] = title;
    return d;
  };
  // The last three columns are filled only when sort is set. A track title is split into artist
  // and title only when the disc has no artist of its own, which is why "Intro - Act 1" stays
  // whole under "Band".
  const struct {
    const char* name;
    platform::CddbDisc d;
    bool pad, sort;
    QString track, artist, title, remix, artistSort, titleSort, albumSort;
  } cases[] = {
      {"nine, padded", disc("Band", 9, "T5"), true, false, "05/09", "Band", "T5", "", "", "", ""},
      {"twelve, padded", disc("Band", 12, "T5"), true, false, "05/12", "Band", "T5", "", "", "", ""},
      {"nine, plain", disc("Band", 9, "T5"), false, false, "5/9", "Band", "T5", "", "", "", ""},
      {"artist and remix from the title", disc("", 9, "Blue / Song (Club Mix)"), true, true, "05/09", "Blue", "Song",
       "Club Mix", "Blue", "Song", "Album"},
      {"artist from a dash", disc("", 9, "Intro - Act 1"), false, true, "5/9", "Intro", "Act 1", "", "Intro",
       "Act 1", "Album"},
      {"a title's dash stays with an artist", disc("Band", 9, "Intro - Act 1"), false, false, "5/9", "Band",
       "Intro - Act 1", "", "", "", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Track numbers count from 1, so 5 is the title the helper replaced at index 4.
    const TCDDBTrackItem row = TCDDBHandler::BuildRow(c.d, 5, c.pad, c.sort);
    EXPECT_EQ(row[TCDDBTrackItem::Track], c.track);
    EXPECT_EQ(row[TCDDBTrackItem::Artist], c.artist);
    EXPECT_EQ(row[TCDDBTrackItem::Title], c.title);
    EXPECT_EQ(row[TCDDBTrackItem::Remix], c.remix);
    EXPECT_EQ(row[TCDDBTrackItem::ArtistSortOrder], c.artistSort);
    EXPECT_EQ(row[TCDDBTrackItem::TitleSortOrder], c.titleSort);
    EXPECT_EQ(row[TCDDBTrackItem::AlbumSortOrder], c.albumSort);
    EXPECT_EQ(row[TCDDBTrackItem::Album], QStringLiteral("Album"));
    EXPECT_EQ(row[TCDDBTrackItem::RelYear], QStringLiteral("1999"));
    EXPECT_EQ(row[TCDDBTrackItem::Genre], QStringLiteral("Rock"));
    // The line breaks of the xmcd text become CR LF in the row.
    EXPECT_EQ(row[TCDDBTrackItem::Comment], QStringLiteral("line\r\nnext"));
    EXPECT_EQ(row[TCDDBTrackItem::CD], QString()) << "xmcd has no disc number";
    EXPECT_EQ(row.Texts.size(), 26u);
  }

  // A various-artists disc takes each track's artist and leaves the disc's year and genre.
  platform::CddbDisc va = disc("Various", 9, "T5");
  va.VariousArtists = true;
  va.TrackArtists = QStringList(9, QStringLiteral("Solo"));
  const TCDDBTrackItem row = TCDDBHandler::BuildRow(va, 5, true, false);
  EXPECT_EQ(row[TCDDBTrackItem::Artist], QStringLiteral("Solo"));
  EXPECT_EQ(row[TCDDBTrackItem::RelYear], QString());
  EXPECT_EQ(row[TCDDBTrackItem::Genre], QString());
}

// Captions and widths are texts split at commas and matched to the columns by position. A new
// column needs an entry in both, and a caption must not contain a comma. The last check finds a
// caption by its column index, which would reveal lists of the right length but in a shifted
// order.
TEST(CDDBRows, CaptionsAndWidthsMatchTheColumns) {
  EXPECT_EQ(TCDDBHandler::ColumnCaptions().split(u',').size(), TCDDBTrackItem::ColumnCount);
  EXPECT_EQ(TCDDBHandler::ColumnWidths().split(u',').size(), TCDDBTrackItem::ColumnCount);
  EXPECT_EQ(TCDDBHandler::ColumnCaptions().split(u',').at(TCDDBTrackItem::ProducedNote), QStringLiteral("Produced Note"));
}

}  // namespace
