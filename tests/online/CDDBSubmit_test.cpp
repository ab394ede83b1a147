// Submitting a disc to a CDDB server: the entry and headers the protocol wants, checked on
// what the stub server on 127.0.0.1 received; the editor window driven by its controls'
// names; and the ways in from the CDDB wizard, with a CD image standing for the drive.
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QStackedWidget>
#include <QTableWidget>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <functional>

#include "CddbRig.h"
#include "DiscEditorScript.h"
#include "controls/KZRStringGrid.h"
#include "online/CDDBDiscEditorForm.h"
#include "online/CDDBHandlerUnit.h"
#include "online/CDDBWizardForm.h"
#include "online/CDDBWizardPages.h"
#include "platform/cd_toc.h"
#include "platform/cddb.h"
#include "support/cd_image.h"
#include "support/fake_main_form.h"
#include "support/file_bytes.h"
#include "support/qstring_print.h"
#include "support/scripted_dialogs.h"
#include "support/sound_fixture.h"

namespace {

// Two tracks of 200 and 124 seconds: offsets 150 15150, lead-out 24450 (326 s), disc id
// 06014402 (digit sums 2 + 4, 324 s played, 2 tracks).
const QList<int> kTrackSeconds{200, 124};
const QVector<int> kOffsets{150, 15150, 24450};
const QByteArray kDiscId = "06014402";

QString Cell(QTableWidget* Grid, int Row, int Column) { return Grid->item(Row, Column)->text(); }
void SetCell(QTableWidget* Grid, int Row, int Column, const QString& Text) { Grid->item(Row, Column)->setText(Text); }

struct SubmitRig : CddbRig {
  FakeMainForm Main;
  QTemporaryDir Dir;
  QString Image;

  SubmitRig() {
    Sandbox.SetPreference(QStringLiteral("CDDB Submit Address"), Server.SubmitUrl());
    Sandbox.SetPreference(QStringLiteral("CDDB Email"), QStringLiteral("listener@example.org"));
    Image = WriteSilentCdImage(Dir.path(), kTrackSeconds);
    EXPECT_FALSE(Image.isEmpty());
  }
  // A handler that looked up the image: Query is the server's answer to the query.
  std::unique_ptr<TCDDBHandler> LookedUp(const QByteArray& Query, quint8 Expected) {
    Server.Query = Query;
    auto Handler = std::make_unique<TCDDBHandler>(TCDDBHandler::TVersion::Wizard);
    TRegVantor Settings;
    Handler->ApplySettings(Settings);
    Handler->TOCMode = 0;
    Handler->CDDevice = Image;
    EXPECT_EQ(Handler->Execute(false), Expected);
    return Handler;
  }
  QStringList Copies(int Count) {
    QStringList Files;
    for (int i = 1; i <= Count; ++i) {
      const QString Path = Dir.filePath(QStringLiteral("%1.mp3").arg(i, 2, 10, QLatin1Char('0')));
      writeFile(Path, readFileBytes(SoundFixture("tone.mp3")));
      Files << Path;
    }
    return Files;
  }
  // The wizard on two copies of a sound file, started and on to its choice of where the
  // table of contents comes from: the audio CD, which is the image.
  void ChooseTheAudioCD(TCDDBW_BaseForm& Wizard) {
    Wizard.CDDevice = Image;
    for (const QString& f : Copies(2)) Wizard.AddFile(f, -1);
    Wizard.Start();
    Wizard.NextButton->click();
    Wizard.SelectTOCFrame->AudioCDRadioButton->setChecked(true);
  }
};

const QByteArray kKnownEntry = "# xmcd\n#\n# Revision: 3\n#\nDISCID=06014402\nDTITLE=Band / Album\nDYEAR=1999\n"
                               "DGENRE=Rock\nTTITLE0=Song 1\nTTITLE1=Song 2\nEXTD=\nEXTT0=\nEXTT1=\n";

}  // namespace

TEST(CDDBSubmit, TheEntryAndHeadersAreWhatTheProtocolWants) {
  SubmitRig rig;
  ASSERT_EQ(platform::tocOffsets(*platform::openCdToc(rig.Image)), kOffsets);
  platform::CddbDisc disc;
  disc.Category = QStringLiteral("rock");
  disc.Artist = QStringLiteral("Band");
  disc.Title = QStringLiteral("Ålbum");
  disc.Year = QStringLiteral("2001");
  disc.Genre = QStringLiteral("Garage Rock");
  disc.Extended = QStringLiteral("Recorded live\nin one take");
  disc.TrackTitles = {QStringLiteral("First"), QStringLiteral("Back\\slash")};
  disc.TrackExtended = {QString(), QStringLiteral("tab\there")};
  platform::CddbClient client;
  QString error;
  ASSERT_TRUE(client.submit(disc, kOffsets, {rig.Server.SubmitUrl(), QStringLiteral("me@example.org")}, error))
      << error.toStdString();
  ASSERT_EQ(rig.Server.Submissions.size(), 1);
  const StubHttpServer::Request& r = rig.Server.Submissions[0];
  EXPECT_EQ(r.method, "POST");
  EXPECT_EQ(r.target, "/~cddb/submit.cgi");
  EXPECT_EQ(r.headers.value("category"), "rock");
  EXPECT_EQ(r.headers.value("discid"), kDiscId);
  EXPECT_EQ(r.headers.value("user-email"), "me@example.org");
  EXPECT_EQ(r.headers.value("submit-mode"), "submit");
  EXPECT_EQ(r.headers.value("charset"), "UTF-8");
  EXPECT_EQ(r.body, QByteArray("# xmcd\n#\n# Track frame offsets:\n#\t150\n#\t15150\n#\n# Disc length: 326 seconds\n"
                               "#\n# Revision: 0\n# Submitted via: Vantor2 2\n#\nDISCID=06014402\n"
                               "DTITLE=Band / \xC3\x85lbum\nDYEAR=2001\nDGENRE=Garage Rock\nTTITLE0=First\n"
                               "TTITLE1=Back\\\\slash\nEXTD=Recorded live\\nin one take\nEXTT0=\nEXTT1=tab\\there\n"
                               "PLAYORDER=\n"));
  // What was sent reads back as what was entered.
  const platform::CddbDisc back = platform::parseXmcd(QString::fromUtf8(r.body), QStringLiteral("rock"));
  EXPECT_EQ(back.Title, disc.Title);
  EXPECT_EQ(back.Extended, disc.Extended);
  EXPECT_EQ(back.TrackTitles, disc.TrackTitles);
  EXPECT_EQ(back.TrackExtended, disc.TrackExtended);
  EXPECT_EQ(back.Revision, 0);
}

TEST(CDDBSubmit, LongValuesContinueOnLinesOfTheSameKeyAndVariousArtistsKeepTheirArtists) {
  platform::CddbDisc disc;
  disc.Category = QStringLiteral("misc");
  disc.Title = QStringLiteral("Sampler");
  disc.Artist = QStringLiteral("Various");
  disc.VariousArtists = true;
  disc.TrackArtists = {QStringLiteral("One"), QStringLiteral("Two")};
  disc.TrackTitles = {QStringLiteral("A"), QStringLiteral("B")};
  // 300 characters, with a two-byte character and an escape at the 256-byte line limit.
  disc.Extended = QString(248, u'x') + QStringLiteral("é\\") + QString(50, u'y');
  disc.Revision = 7;
  const QByteArray entry = platform::xmcdEntry(disc, kOffsets, QStringLiteral("Vantor2 2"));
  int extdLines = 0;
  for (const QByteArray& line : entry.split('\n')) {
    EXPECT_LE(line.size(), 255) << line.constData();
    if (line.startsWith("EXTD=")) ++extdLines;
  }
  EXPECT_EQ(extdLines, 2);
  EXPECT_TRUE(entry.contains("# Revision: 8\n"));
  EXPECT_TRUE(entry.contains("TTITLE0=One / A\nTTITLE1=Two / B\n"));
  const platform::CddbDisc back = platform::parseXmcd(QString::fromUtf8(entry));
  EXPECT_EQ(back.Extended, disc.Extended);
  EXPECT_EQ(back.TrackArtists, disc.TrackArtists);
  EXPECT_EQ(back.TrackTitles, disc.TrackTitles);
}

// Every failure is one clear message in the editor, which stays open with what was typed.
TEST(CDDBSubmit, AFailureIsSaidAndTheEditorStaysOpen) {
  const struct {
    const char* name;
    QString address;  // empty: the rig's stub
    QString email;
    int status;
    QByteArray answer;
    QString message;
    int sent;
  } cases[] = {
      {"refused", {}, "me@example.org", 200, "501 Invalid header information.\r\n",
       "The CDDB server refused the disc: 501 Invalid header information.", 1},
      {"server error", {}, "me@example.org", 500, "oops",
       "The disc could not be sent to the CDDB server: 500 Internal Server Error", 1},
      {"no address set", "-", "me@example.org", 200, {},
       "No CDDB submission address is set.\r\nEnter the address of one as \"CDDB Submit Address\" under Preferences "
       "to submit discs.",
       0},
      {"no e-mail", {}, "", 200, {},
       "\"\" is not an e-mail address. The CDDB server sends its answer to the submission there.", 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    SubmitRig rig;
    if (c.address == QLatin1String("-")) rig.Sandbox.SetPreference(QStringLiteral("CDDB Submit Address"), {});
    const int status = c.status;
    const QByteArray answer = c.answer;
    rig.Server.Http.handler = [&, status, answer](const StubHttpServer::Request& r) {
      StubHttpServer::Response out;
      if (r.path != "/~cddb/submit.cgi") {
        out.body = "202 No match for disc ID 06014402.\r\n";
        return out;
      }
      rig.Server.Submissions << r;
      out.status = status;
      out.reason = status == 200 ? "OK" : "Internal Server Error";
      out.body = answer;
      return out;
    };
    TCDDBHandler handler(TCDDBHandler::TVersion::Wizard);
    TRegVantor settings;
    handler.ApplySettings(settings);
    handler.CDDevice = rig.Image;
    ASSERT_EQ(handler.Execute(false), TCDDBHandler::crNoMatchCD);
    TCDDBDiscEditorForm editor(handler, handler.NewDisc());
    editor.DiscArtistEdit->setText(QStringLiteral("Band"));
    editor.DiscTitleEdit->setText(QStringLiteral("Album"));
    editor.EmailEdit->setText(c.email);
    editor.show();
    editor.SubmitButton->click();
    EXPECT_EQ(rig.Dialogs.shown, QStringList{c.message});
    EXPECT_EQ(rig.Server.Submissions.size(), c.sent);
    EXPECT_TRUE(editor.isVisible());
    EXPECT_EQ(editor.DiscTitleEdit->text(), QStringLiteral("Album"));
    EXPECT_EQ(TRegVantor().GetCDDBEmail(), QStringLiteral("listener@example.org"));
  }
}

// A disc the server does not know: the wizard offers to enter it, the editor lays out the
// image's tracks, Submit sends what was typed, and the wizard shows it for the files as it
// shows a disc the server found.
TEST(CDDBSubmit, TheWizardOffersAnUnknownDiscForSubmission) {
  SubmitRig rig;
  rig.Server.Query = "202 No match for disc ID 06014402.\r\n";
  TCDDBW_BaseForm wizard(nullptr, 1, &rig.Main);
  rig.ChooseTheAudioCD(wizard);
  rig.Dialogs.answers = {platform::Yes, platform::OK};
  DiscEditorScript script;
  script.Check = [&](TCDDBDiscEditorForm& e) {
    EXPECT_EQ(e.windowTitle(), QStringLiteral("Edit CDDB Content"));
    EXPECT_TRUE(e.CategoryComboBox->isEnabled());
    EXPECT_EQ(e.EmailEdit->text(), QStringLiteral("listener@example.org"));
    ASSERT_EQ(e.TracksGrid->rowCount(), 2);
    EXPECT_EQ(Cell(e.TracksGrid, 1, 0), QStringLiteral("2"));
    e.CategoryComboBox->setCurrentIndex(e.CategoryComboBox->findText(QStringLiteral("jazz")));
    e.DiscArtistEdit->setText(QStringLiteral("Quartet"));
    e.DiscTitleEdit->setText(QStringLiteral("Night"));
    e.YearEdit->setText(QStringLiteral("1961"));
    SetCell(e.TracksGrid, 0, 2, QStringLiteral("Blue"));
    SetCell(e.TracksGrid, 1, 2, QStringLiteral("Green"));
    e.EmailEdit->setText(QStringLiteral("other@example.org"));
    e.SubmitButton->click();
    EXPECT_FALSE(e.isVisible());
    EXPECT_EQ(e.result(), QDialog::Accepted);
  };
  wizard.NextButton->click();
  EXPECT_TRUE(script.Shown);
  EXPECT_EQ(rig.Dialogs.shown,
            (QStringList{TCDDBDiscEditorForm::UnmatchedQuestion(), TCDDBDiscEditorForm::SubmittedText()}));
  ASSERT_EQ(rig.Server.Submissions.size(), 1);
  const StubHttpServer::Request& r = rig.Server.Submissions[0];
  EXPECT_EQ(r.headers.value("category"), "jazz");
  EXPECT_EQ(r.headers.value("discid"), kDiscId);
  EXPECT_EQ(r.headers.value("user-email"), "other@example.org");
  EXPECT_TRUE(r.body.contains("# Revision: 0\n# Submitted via: Vantor2 2\n#\nDISCID=06014402\nDTITLE=Quartet / Night\n"
                              "DYEAR=1961\nDGENRE=\nTTITLE0=Blue\nTTITLE1=Green\n"))
      << r.body.constData();
  // The address the server answered to is kept for the next time.
  EXPECT_EQ(TRegVantor().GetCDDBEmail(), QStringLiteral("other@example.org"));
  ASSERT_EQ(wizard.Pages->currentWidget(), wizard.ResultsFrame);
  QTableWidget* grid = wizard.ResultsFrame->KZRStringGrid;
  ASSERT_EQ(grid->rowCount(), 2);
  for (int row = 0; row < 2; ++row) {
    SCOPED_TRACE(row);
    EXPECT_EQ(Cell(grid, row, TCDDBTrackItem::Title), row == 0 ? QStringLiteral("Blue") : QStringLiteral("Green"));
    EXPECT_EQ(Cell(grid, row, TCDDBTrackItem::Album), QStringLiteral("Night"));
    EXPECT_EQ(Cell(grid, row, TCDDBTrackItem::Artist), QStringLiteral("Quartet"));
    EXPECT_EQ(Cell(grid, row, TCDDBTrackItem::RelYear), QStringLiteral("1961"));
  }
  EXPECT_EQ(wizard.NextButton->text(), QStringLiteral("&Finish"));

  // The entry is the server's now: correcting it sends its next revision.
  rig.Dialogs.shown.clear();
  rig.Dialogs.answers = {platform::OK};
  DiscEditorScript correction;
  correction.Check = [&](TCDDBDiscEditorForm& e) {
    EXPECT_EQ(e.DiscTitleEdit->text(), QStringLiteral("Night"));
    EXPECT_FALSE(e.CategoryComboBox->isEnabled()) << "it is filed under its category";
    e.SubmitButton->click();
  };
  wizard.ResultsFrame->EditContentButton->click();
  ASSERT_TRUE(correction.Shown);
  ASSERT_EQ(rig.Server.Submissions.size(), 2);
  EXPECT_TRUE(rig.Server.Submissions[1].body.contains("# Revision: 1\n")) << rig.Server.Submissions[1].body.constData();
}

// The offer declined, or the editor closed without submitting: nothing is sent and the
// wizard goes back to its choice of how the disc is read; declined, it says that nothing
// was found.
TEST(CDDBSubmit, DecliningTheOfferOrClosingTheEditorSendsNothingAndGoesBack) {
  for (const bool takeOffer : {false, true}) {
    SCOPED_TRACE(takeOffer ? "editor closed" : "offer declined");
    SubmitRig rig;
    rig.Server.Query = "202 No match for disc ID 06014402.\r\n";
    TCDDBW_BaseForm wizard(nullptr, 1, &rig.Main);
    rig.ChooseTheAudioCD(wizard);
    rig.Dialogs.answers = {takeOffer ? platform::Yes : platform::No};
    DiscEditorScript script;
    script.Check = [](TCDDBDiscEditorForm& e) { e.DiscTitleEdit->setText(QStringLiteral("Typed")); };
    wizard.NextButton->click();
    EXPECT_EQ(script.Shown, takeOffer);
    ASSERT_EQ(rig.Dialogs.shown.size(), takeOffer ? 1 : 2);
    EXPECT_EQ(rig.Dialogs.shown[0], TCDDBDiscEditorForm::UnmatchedQuestion());
    if (!takeOffer) {
      EXPECT_TRUE(rig.Dialogs.shown[1].startsWith(QStringLiteral("CDDB could not find any match")))
          << rig.Dialogs.shown[1].toStdString();
    }
    EXPECT_TRUE(rig.Server.Submissions.isEmpty());
    EXPECT_EQ(wizard.Pages->currentWidget(), wizard.SelectTOCFrame);
  }
}

// A disc the server knows: "Edit CDDB Content" opens its entry under its category, and the
// correction goes out as the next revision. An entry without a "# Revision:" line is at
// revision 0, so its correction is revision 1.
TEST(CDDBSubmit, EditCDDBContentCorrectsAKnownDiscAsItsNextRevision) {
  const struct {
    const char* name;
    QByteArray revisionLine;
    QByteArray sent;
  } cases[] = {
      {"revision 3", "# Revision: 3\n", "# Revision: 4\n"},
      {"revision 0", "# Revision: 0\n", "# Revision: 1\n"},
      {"no revision line", "", "# Revision: 1\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    SubmitRig rig;
    const QByteArray fields = kKnownEntry.mid(kKnownEntry.indexOf("#\nDISCID"));
    rig.Server.Entries[QStringLiteral("rock 06014402")] = "# xmcd\n#\n" + c.revisionLine + fields;
    rig.Server.Query = "200 rock 06014402 Band / Album\r\n";
    TCDDBW_BaseForm wizard(nullptr, 1, &rig.Main);
    rig.ChooseTheAudioCD(wizard);
    wizard.NextButton->click();
    ASSERT_EQ(wizard.Pages->currentWidget(), wizard.ResultsFrame);
    QPushButton* edit = wizard.ResultsFrame->EditContentButton;
    ASSERT_TRUE(edit->isEnabled());
    rig.Dialogs.answers = {platform::OK};
    DiscEditorScript script;
    script.Check = [&](TCDDBDiscEditorForm& e) {
      EXPECT_EQ(e.CategoryComboBox->currentText(), QStringLiteral("rock"));
      EXPECT_FALSE(e.CategoryComboBox->isEnabled()) << "a known entry stays under its category";
      EXPECT_EQ(e.DiscArtistEdit->text(), QStringLiteral("Band"));
      EXPECT_EQ(e.DiscTitleEdit->text(), QStringLiteral("Album"));
      EXPECT_EQ(e.YearEdit->text(), QStringLiteral("1999"));
      EXPECT_EQ(Cell(e.TracksGrid, 1, 2), QStringLiteral("Song 2"));
      EXPECT_TRUE(e.TracksGrid->isColumnHidden(1));
      SetCell(e.TracksGrid, 1, 2, QStringLiteral("Song Two"));
      e.SubmitButton->click();
    };
    edit->click();
    EXPECT_TRUE(script.Shown);
    ASSERT_EQ(rig.Server.Submissions.size(), 1);
    const QByteArray& body = rig.Server.Submissions[0].body;
    EXPECT_TRUE(body.contains(c.sent)) << body.constData();
    EXPECT_TRUE(body.contains("DTITLE=Band / Album\nDYEAR=1999\nDGENRE=Rock\nTTITLE0=Song 1\nTTITLE1=Song Two\n"))
        << body.constData();
    EXPECT_EQ(rig.Dialogs.shown, QStringList{TCDDBDiscEditorForm::SubmittedText()});
  }
}

// A control character in the e-mail setting or in a typed value, or a value longer than a
// server takes, is refused with a message that names the value; nothing is sent and the
// editor stays open with what was typed. Line breaks and tabs of extended data are no
// such characters: the entry escapes them.
TEST(CDDBSubmit, ControlCharactersAndOverlongValuesAreRefusedNamingTheValue) {
  const QString control = QStringLiteral(", which a CDDB submission cannot carry. Remove it and submit again.");
  const struct {
    const char* name;
    QString email;  // the setting; empty: the rig's
    std::function<void(TCDDBDiscEditorForm&)> type;
    QString message;  // empty: sent
  } cases[] = {
      // The settings store ends a text at a NUL (as the registry does): typed, it gets here.
      {"NUL in the typed e-mail", {},
       [](TCDDBDiscEditorForm& e) { e.EmailEdit->setText(QStringLiteral("me%1@example.org").arg(QChar(0))); },
       "The e-mail address holds a control character (0x00)" + control},
      {"0x01 in the e-mail setting", QStringLiteral("me\x01@example.org"), {},
       "The e-mail address holds a control character (0x01)" + control},
      {"0x1F in the e-mail setting", QStringLiteral("me@exa\x1Fmple.org"), {},
       "The e-mail address holds a control character (0x1F)" + control},
      {"DEL in the e-mail setting", QStringLiteral("me@example.org\x7F"), {},
       "The e-mail address holds a control character (0x7F)" + control},
      {"an e-mail setting of a megabyte", QString(1 << 20, u'm') + QStringLiteral("@example.org"), {},
       // The editor's line takes the first 32767 characters of it.
       QStringLiteral("The e-mail address is 32767 characters long; a CDDB server takes at most 254. Shorten it and "
                      "submit again.")},
      {"NUL in the disc title", {},
       [](TCDDBDiscEditorForm& e) { e.DiscTitleEdit->setText(QStringLiteral("Al%1bum").arg(QChar(0))); },
       "The disc's Title holds a control character (0x00)" + control},
      {"0x01 in the artist", {}, [](TCDDBDiscEditorForm& e) { e.DiscArtistEdit->setText(QStringLiteral("Ba\x01nd")); },
       "The disc's Artist holds a control character (0x01)" + control},
      {"ESC in a track title", {},
       [](TCDDBDiscEditorForm& e) { SetCell(e.TracksGrid, 1, 2, QStringLiteral("\x1B[31mRed")); },
       "The Title of track 2 holds a control character (0x1B)" + control},
      {"a tab in a track title", {},
       [](TCDDBDiscEditorForm& e) { SetCell(e.TracksGrid, 0, 2, QStringLiteral("A\tB")); },
       "The Title of track 1 holds a control character (0x09)" + control},
      // C1 controls (U+0080..U+009F) are control characters too: text mis-decoded on its way in.
      {"CSI in the e-mail setting", QStringLiteral("me\u009B@example.org"), {},
       "The e-mail address holds a control character (0x9B)" + control},
      {"NEL inside a track title", {},
       [](TCDDBDiscEditorForm& e) { SetCell(e.TracksGrid, 0, 2, QStringLiteral("A\u0085B")); },
       "The Title of track 1 holds a control character (0x85)" + control},
      {"0x80 in the disc title", {},
       [](TCDDBDiscEditorForm& e) { e.DiscTitleEdit->setText(QStringLiteral("Al\u0080bum")); },
       "The disc's Title holds a control character (0x80)" + control},
      {"0x01 in extended data", {},
       [](TCDDBDiscEditorForm& e) { SetCell(e.TracksGrid, 0, 3, QStringLiteral("note\x01")); },
       "The Extended Data of track 1 holds a control character (0x01)" + control},
      {"a title too long", {}, [](TCDDBDiscEditorForm& e) { e.DiscTitleEdit->setText(QString(257, u't')); },
       QStringLiteral("The disc's Title is 257 characters long; a CDDB server takes at most 256. Shorten it and submit "
                      "again.")},
      {"extended data too long", {}, [](TCDDBDiscEditorForm& e) { e.ExtendedEdit->setText(QString(4097, u'x')); },
       QStringLiteral("The disc's Extended Data is 4097 characters long; a CDDB server takes at most 4096. Shorten it "
                      "and submit again.")},
      {"line breaks and tabs in extended data", {},
       [](TCDDBDiscEditorForm& e) { SetCell(e.TracksGrid, 0, 3, QStringLiteral("line\none\ttab")); }, {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    SubmitRig rig;
    if (!c.email.isEmpty()) rig.Sandbox.SetPreference(QStringLiteral("CDDB Email"), c.email);
    rig.Server.Entries[QStringLiteral("rock 06014402")] = kKnownEntry;
    rig.Server.Query = "200 rock 06014402 Band / Album\r\n";
    TCDDBW_BaseForm wizard(nullptr, 1, &rig.Main);
    rig.ChooseTheAudioCD(wizard);
    wizard.NextButton->click();
    ASSERT_EQ(wizard.Pages->currentWidget(), wizard.ResultsFrame);
    rig.Dialogs.answers = {platform::OK};
    bool stayedOpen = false;
    DiscEditorScript script;
    script.Check = [&](TCDDBDiscEditorForm& e) {
      if (c.type) c.type(e);
      e.SubmitButton->click();
      stayedOpen = e.isVisible();
    };
    wizard.ResultsFrame->EditContentButton->click();
    ASSERT_TRUE(script.Shown);
    if (c.message.isEmpty()) {
      EXPECT_EQ(rig.Dialogs.shown, QStringList{TCDDBDiscEditorForm::SubmittedText()});
      ASSERT_EQ(rig.Server.Submissions.size(), 1);
      EXPECT_TRUE(rig.Server.Submissions[0].body.contains("EXTT0=line\\none\\ttab\n"))
          << rig.Server.Submissions[0].body.constData();
      continue;
    }
    EXPECT_EQ(rig.Dialogs.shown, QStringList{c.message});
    EXPECT_TRUE(rig.Server.Submissions.isEmpty()) << "nothing is sent";
    EXPECT_TRUE(stayedOpen);
  }
}

// A disc made up from the files' lengths is no real disc: it cannot be submitted.
TEST(CDDBSubmit, EditCDDBContentIsOffOutsideTheAudioCDMode) {
  SubmitRig rig;
  rig.Server.Entries[QStringLiteral("rock 05014302")] = Xmcd("Band / Album", {"Song 1", "Song 2"});
  rig.Server.Query = "200 rock 05014302 Band / Album\r\n";
  TCDDBW_BaseForm wizard(nullptr, 1, &rig.Main);
  for (const QString& f : rig.Copies(2)) wizard.AddFile(f, -1);
  wizard.Start();
  wizard.NextButton->click();
  wizard.SelectTOCFrame->MP3RadioButton->setChecked(true);
  wizard.NextButton->click();
  ASSERT_EQ(wizard.Pages->currentWidget(), wizard.ResultsFrame);
  EXPECT_FALSE(wizard.ResultsFrame->EditContentButton->isEnabled());
}
