// The audio-CD drive as the user meets it in the real main window: a CD image typed into
// the preferences reaches the player, the CD tools and the status bar at once; the library's
// CD tracks play from the drive holding their disc; an image whose CD-TEXT is malformed is
// no disc wherever the program opens it.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <ostream>
#include <string>
#include <thread>
#include <vector>

#include <QAction>
#include <QJsonObject>
#include <QStackedWidget>
#include <QTableWidget>
#include <QComboBox>
#include <QCoreApplication>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalSpy>
#include <QTest>
#include <QToolButton>

#include "core/MainFormTexts.h"
#include "core/VantorDataModule.h"
#include "explorer/ATEMCDIList.h"
#include "explorer/ATETagLists.h"
#include "explorer/AdvancedTagEditorForm.h"
#include "library/AddAudioCDAdjustFrame.h"
#include "library/AddAudioCDBaseFormUnit.h"
#include "library/KZRDBEContainer.h"
#include "main_form_fixture.h"
#include "mainwindow/ActionDataModuleUnit.h"
#include "mainwindow/MainFormCommands.h"
#include "mainwindow/MainFormView.h"
#include "mainwindow/MediaChangeWatcher.h"
#include "mainwindow/PreferencesToolBaseFormUnit.h"
#include "explorer/AudioExplorerTreeFrame.h"
#include "online/CDDBWizardForm.h"
#include "online/CDDBWizardPages.h"
#include "online/CDDBDiscEditorForm.h"
#include "online/CddbStubServer.h"
#include "online/DiscEditorScript.h"
#include "oquin/OquinViewFrameUnit.h"
#include "platform/cd_toc.h"
#include "platform/cdio_disc.h"
#include "platform/xdg_folders.h"
#include "platform/sound.h"
#include "playback/FMODClassUnit.h"
#include "support/cd_image.h"
#include "support/file_bytes.h"
#include "support/mutagen_peer.h"
#include "support/peer_process.h"
#include "support/qstring_print.h"
#include "support/sound_fixture.h"

namespace {

using C = TCDDBTrackItem;

const QString kWrongDisc = QStringLiteral(
    "The correct Audio CD is not inserted\rinto the CD-Drive.\r\rVantor2 is using the CD's disc ID to check\rthat the "
    "correct CD is inserted when you will\rplay your CD tracks.\r\rPlease insert the correct CD, and try again.");

class AudioCDDrive : public MainWindow {
 protected:
  void SetUp() override {
    MainWindow::SetUp();
    // No drive chosen and none found: the start says so in the status bar.
    Stored()->SetCDAudioDrive(QString());
    for (const char* folder : {"album", "other"}) ASSERT_TRUE(QDir(sandbox.path()).mkpath(QLatin1String(folder)));
    album = WriteAudioCdImage(QDir(sandbox.path()).filePath(QStringLiteral("album")), 3, 2);
    other = WriteSilentCdImage(QDir(sandbox.path()).filePath(QStringLiteral("other")), {5, 6});
    ASSERT_FALSE(album.isEmpty());
    ASSERT_FALSE(other.isEmpty());
    ASSERT_NE(platform::discId(album), platform::discId(other));
    music = home + QStringLiteral("/music/");
    ASSERT_TRUE(QDir().mkpath(music));
    ASSERT_TRUE(QFile::copy(kMp3, music + QStringLiteral("one.mp3")));
    TRegVantor().SetCDDBServer(server.Url());
    server.Query = "202 No match for disc ID.\r\n";
  }

  // "General Settings...", the drive typed into "Audio-CD drive", OK.
  static void SetDriveInPreferences(TVantorMainForm& form, const QString& drive) {
    bool shown = false;
    form.Commands->RunModal = [&](QDialog& dialog) {
      auto* preferences = qobject_cast<TPreferencesToolBaseForm*>(&dialog);
      if (!preferences) return int(QDialog::Rejected);
      shown = true;
      preferences->AudioCDComboBoxEx->lineEdit()->selectAll();
      QTest::keyClick(preferences->AudioCDComboBoxEx->lineEdit(), Qt::Key_Delete);
      QTest::keyClicks(preferences->AudioCDComboBoxEx->lineEdit(), drive);
      preferences->OKButton->click();
      return preferences->result();
    };
    Named<QAction>(form, "actPreferences")->trigger();
    EXPECT_TRUE(shown);
  }

  // The folder explorer on the music folder with its one file selected.
  void SelectTheMusicFile(TVantorMainForm& form) { SelectTheFilesOf(form, music, 1); }

  // The folder explorer on a folder of Count files, all of them selected.
  static void SelectTheFilesOf(TVantorMainForm& form, const QString& path, int count) {
    auto* folder = dynamic_cast<TMainFormFolderView*>(form.View(ViewIndex::FolderExplorer));
    ASSERT_NE(folder, nullptr);
    ASSERT_TRUE(folder->TreeFrame()->BrowseTo(path));
    TKZRContainer* list = form.GetActiveContainer();
    ASSERT_NE(list, nullptr);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !list->IsBusy() && list->GetCount() == count; }, 60000));
    list->SelectAll();
  }

  // The disc in the drive catalogued through "Add Audio-CD's To Database...": a volume of its
  // tracks, album "Album", in a library of audio CDs.
  void CatalogueTheDisc(TVantorMainForm& form) {
    const qint64 cds = form.GetVantorDataModule()->AddAudioCDLibrary(QStringLiteral("CDs"));
    bool saved = false;
    form.ActionDataModule->RunModal = [&](QDialog& tool) {
      auto* assistant = dynamic_cast<TAddAudioCDBaseForm*>(&tool);
      if (!assistant) return int(QDialog::Rejected);
      assistant->show();
      assistant->NextButton->click();
      TAddAudioCDAdjustFrame* page = assistant->AddAudioCDAdjustFrame1;
      page->SetLibrary(cds);
      page->VolumeNameEdit->setText(QStringLiteral("Disc"));
      for (int row = 0; row < page->KZRStringGrid->rowCount(); ++row) {
        page->SetCellText(row, C::Album, QStringLiteral("Album"));
        page->SetCellText(row, C::Title, QStringLiteral("Song %1").arg(row + 1));
      }
      assistant->NextButton->click();  // Finish
      saved = assistant->Done();
      return assistant->result();
    };
    form.ActionDataModule->actAddCDAssistant->trigger();
    ASSERT_TRUE(saved) << dialogs.shown.join(u'|').toStdString();
  }

  TFMODClass& Player(TVantorMainForm& form) { return *form.GetStandardDataModule()->Player; }

  static void Click(TVantorMainForm& form, const char* button) {
    Named<QToolButton>(form, button)->click();
    QCoreApplication::processEvents();
  }

  QString album, other, music;
  CddbServer server;
};

TEST_F(AudioCDDrive, TheImageTypedIntoThePreferencesIsUsedEverywhereAtOnce) {
  auto form = Open();
  EXPECT_TRUE(form->StatusPanels[2]->text().startsWith(QStringLiteral("No CD-Audio drive was found.")))
      << form->StatusPanels[2]->text().toStdString();

  SetDriveInPreferences(*form, album);

  EXPECT_EQ(form->StatusPanels[2]->text(), MainFormTexts::CDAudioDriveText(album));
  EXPECT_TRUE(form->StatusPanels[2]->text().startsWith(QStringLiteral("CD-Audio drive: ")));
  EXPECT_TRUE(form->StatusPanels[2]->text().endsWith(QStringLiteral("/album/disc.cue")));
  EXPECT_EQ(form->GetStandardDataModule()->CDAudioDrive, album);
  EXPECT_EQ(Player(*form).CDDevice, album);

  // The CDDB wizard's audio-CD mode looks the disc in the image up.
  SelectTheMusicFile(*form);
  form->ActionDataModule->RunModal = [&](QDialog& tool) {
    auto& wizard = dynamic_cast<TCDDBW_BaseForm&>(tool);
    if (wizard.Step == TCDDBW_BaseForm::stWelcome) wizard.NextButton->click();
    wizard.findChild<QRadioButton*>(QStringLiteral("AudioCDRadioButton"))->setChecked(true);
    wizard.NextButton->click();  // the query
    return int(QDialog::Rejected);
  };
  form->ActionDataModule->actCDDBWizard->trigger();
  const QString id = QString::number(platform::discId(album), 16).rightJustified(8, QLatin1Char('0'));
  ASSERT_EQ(server.Commands.size(), 1) << dialogs.shown.join(u'|').toStdString();
  EXPECT_TRUE(server.Commands[0].startsWith(QStringLiteral("cddb query %1 3 150 ").arg(id))) << server.Commands[0].toStdString();

  // The advanced tag editor's "Get" reads the image's three tracks.
  dialogs.shown.clear();
  int rows = -1;
  form->ActionDataModule->RunModal = [&](QDialog& tool) {
    auto& editor = dynamic_cast<TAdvancedTagEditorForm&>(tool);
    editor.Lists->MCDI->actGetMCDI->trigger();
    rows = editor.Lists->MCDI->RowCount();
    return int(QDialog::Rejected);
  };
  form->ActionDataModule->actATE->trigger();
  EXPECT_EQ(rows, 3);
  EXPECT_TRUE(dialogs.shown.isEmpty()) << dialogs.shown.join(u'|').toStdString();

  // A disc catalogued now keeps the image as its tracks' drive.
  CatalogueTheDisc(*form);
  EXPECT_EQ(form->GetVantorDataModule()->Database().scalar("SELECT DISTINCT path FROM tblDetail").toString(),
            album + u':');
}

TEST_F(AudioCDDrive, TheLibrarysCDTracksPlayFromTheDriveHoldingTheirDisc) {
  auto form = Open();
  SetDriveInPreferences(*form, album);
  CatalogueTheDisc(*form);
  TDBEViewBaseFrame* view = OpenDatabaseViewOnFirstAlbum(*form);
  ASSERT_NE(view, nullptr);
  TKZRDBEContainer& list = *view->Container();
  ASSERT_EQ(list.GetCount(), 3);
  for (int row = 0; row < 3; ++row) {
    EXPECT_EQ(list.Model()->Node(row)->Data.FileName, QStringLiteral("track%1.cda").arg(row + 1, 2, 10, QLatin1Char('0')));
    EXPECT_TRUE(list.Model()->Node(row)->Data.Available) << "the drive holds the disc";
  }
  SelectRow(list, 0);
  EXPECT_EQ(quint32(form->GetCurrentCDID()), platform::discId(album));

  const struct {
    const char* button;
    int track;
  } steps[] = {{"PlayDIBButton", 1}, {"NextDIBButton", 2}, {"PrevDIBButton", 1}, {"NextDIBButton", 2},
               {"NextDIBButton", 3}};
  for (const auto& s : steps) {
    SCOPED_TRACE(s.button);
    Click(*form, s.button);
    EXPECT_TRUE(Player(*form).IsAudioCD());
    EXPECT_TRUE(Player(*form).Playing);
    EXPECT_EQ(Player(*form).CDTrack, s.track);
    EXPECT_EQ(Player(*form).GetSound().kind(), platform::Sound::Kind::CDTrack);
    const QString track = album + QStringLiteral(":/track%1.cda").arg(s.track, 2, 10, QLatin1Char('0'));
    EXPECT_EQ(Player(*form).GetFileName(), track);
    EXPECT_EQ(form->StatusPanels[2]->text(), MainFormTexts::PlayerStatusPanelText(QStringLiteral("Playing"), track));
    EXPECT_EQ(Player(*form).TotalSeconds, 2) << "the track's length from the library";
  }
  EXPECT_TRUE(dialogs.shown.isEmpty()) << dialogs.shown.join(u'|').toStdString();

  // Another disc in the drive: the tracks are refused with the message, and nothing plays.
  Click(*form, "StopDIBButton");
  SetDriveInPreferences(*form, other);
  SelectRow(list, 0);
  for (const char* button : {"PlayDIBButton", "NextDIBButton", "PrevDIBButton"}) {
    SCOPED_TRACE(button);
    dialogs.shown.clear();
    Click(*form, button);
    EXPECT_EQ(dialogs.shown, QStringList{kWrongDisc});
    EXPECT_NE(Player(*form).GetSound().kind(), platform::Sound::Kind::CDTrack);
    EXPECT_FALSE(form->StatusPanels[2]->text().startsWith(QStringLiteral("Playing")));
  }
}

// A disc the CDDB server does not know, entered in the CDDB wizard and submitted: what the
// user typed tags the selected files (lame-made, tagged by mutagen) as a disc the server
// found would, and mutagen reads it back from them.
TEST_F(AudioCDDrive, TheCDDBWizardTagsTheFilesWithTheDiscTheUserEnteredAndSubmitted) {
  ASSERT_TRUE(peer::haveMutagen()) << "python3-mutagen is needed";
  auto form = Open();
  SetDriveInPreferences(*form, album);
  TRegVantor().SetCDDBSubmitAddress(server.SubmitUrl());
  TRegVantor().SetCDDBEmail(QStringLiteral("listener@example.org"));
  const QString rip = home + QStringLiteral("/rip/");
  const QStringList titles{QStringLiteral("Blue Hour"), QStringLiteral("Green Light"), QStringLiteral("Red Sky")};
  for (int i = 1; i <= 3; ++i)
    WriteTaggedSong(rip + QStringLiteral("%1.mp3").arg(i, 2, 10, QLatin1Char('0')), QStringLiteral("Old %1").arg(i));
  SelectTheFilesOf(*form, rip, 3);

  dialogs.answers = {platform::Yes, platform::OK};  // enter the disc; the server took it
  DiscEditorScript script;
  script.Check = [&](TCDDBDiscEditorForm& editor) {
    ASSERT_EQ(editor.TracksGrid->rowCount(), 3);
    editor.DiscArtistEdit->setText(QStringLiteral("Quartet"));
    editor.DiscTitleEdit->setText(QStringLiteral("Night"));
    for (int t = 0; t < 3; ++t) editor.TracksGrid->item(t, 2)->setText(titles[t]);
    editor.SubmitButton->click();
  };
  bool results = false;
  int written = -1;
  form->ActionDataModule->RunModal = [&](QDialog& tool) {
    auto& wizard = dynamic_cast<TCDDBW_BaseForm&>(tool);
    if (wizard.Step == TCDDBW_BaseForm::stWelcome) wizard.NextButton->click();
    wizard.findChild<QRadioButton*>(QStringLiteral("AudioCDRadioButton"))->setChecked(true);
    wizard.NextButton->click();  // the query, the offer and the editor
    results = wizard.Pages->currentWidget() == wizard.ResultsFrame;
    if (!results) return int(QDialog::Rejected);
    wizard.NextButton->click();  // Finish
    written = wizard.LastApply.Written;
    return wizard.result();
  };
  form->ActionDataModule->actCDDBWizard->trigger();
  EXPECT_TRUE(script.Shown);
  ASSERT_EQ(server.Submissions.size(), 1);
  EXPECT_EQ(dialogs.shown,
            (QStringList{TCDDBDiscEditorForm::UnmatchedQuestion(), TCDDBDiscEditorForm::SubmittedText()}));
  ASSERT_TRUE(results) << "the wizard went back instead of showing the entered disc";
  EXPECT_EQ(written, 3);

  // Each file got its own track of the entered disc (the files' order is the list's).
  QList<int> tracks;
  for (int i = 1; i <= 3; ++i) {
    const QString file = rip + QStringLiteral("%1.mp3").arg(i, 2, 10, QLatin1Char('0'));
    SCOPED_TRACE(file.toStdString());
    const auto dump = peer::runMutagen(peer::frameDumpScript, {file});
    ASSERT_TRUE(dump.has_value());
    const QJsonObject frames = dump->object().value(QStringLiteral("frames")).toObject();
    const auto text = [&frames](const char* key) {
      const QJsonValue value = frames.value(QLatin1String(key)).toObject().value(QStringLiteral("text"));
      return value.toVariant().toStringList().join(u'|');
    };
    const int track = text("TRCK").section(u'/', 0, 0).toInt();
    ASSERT_GE(track, 1);
    ASSERT_LE(track, 3);
    tracks << track;
    EXPECT_EQ(text("TRCK").section(u'/', 1).toInt(), 3);
    EXPECT_EQ(text("TIT2"), titles[track - 1]);
    EXPECT_EQ(text("TALB"), QStringLiteral("Night"));
    EXPECT_EQ(text("TPE1"), QStringLiteral("Quartet"));
  }
  std::sort(tracks.begin(), tracks.end());
  EXPECT_EQ(tracks, (QList<int>{1, 2, 3}));
}

// A CD track played after a file: the renderer view shows the track, with what the library
// knows of it, and no longer the page of the file played before; the next track follows.
TEST_F(AudioCDDrive, TheNowPlayingPageShowsTheCDTrackNotTheFilePlayedBefore) {
  auto form = Open();
  SetDriveInPreferences(*form, album);
  CatalogueTheDisc(*form);
  TOquinViewFrame* view = form->GetOquinViewFrame();
  ASSERT_NE(view, nullptr);
  const auto page = [view] { return view->OquinWebBrowser->toPlainText(); };

  WriteTaggedSong(music + QStringLiteral("one.mp3"), QStringLiteral("Earlier Song"));
  form->actCreateMP3ExplorerView->trigger();
  SelectTheMusicFile(*form);
  SelectRow(*form->GetActiveContainer(), 0);
  Click(*form, "PlayDIBButton");
  ASSERT_EQ(Player(*form).GetFileName(), music + QStringLiteral("one.mp3"));
  ASSERT_TRUE(page().contains(QStringLiteral("Earlier Song"))) << page().toStdString();

  TDBEViewBaseFrame* database = OpenDatabaseViewOnFirstAlbum(*form);
  ASSERT_NE(database, nullptr);
  SelectRow(*database->Container(), 0);
  const struct {
    const char* button;
    int track;
  } steps[] = {{"PlayDIBButton", 1}, {"NextDIBButton", 2}};
  for (const auto& s : steps) {
    SCOPED_TRACE(s.button);
    Click(*form, s.button);
    ASSERT_TRUE(Player(*form).IsAudioCD());
    ASSERT_EQ(Player(*form).CDTrack, s.track);
    const QString shown = page();
    EXPECT_FALSE(shown.contains(QStringLiteral("Earlier Song"))) << shown.toStdString();
    EXPECT_TRUE(shown.contains(QStringLiteral("Audio-CD track %1").arg(s.track))) << shown.toStdString();
    EXPECT_TRUE(shown.contains(QStringLiteral("Song %1").arg(s.track))) << shown.toStdString();
    EXPECT_TRUE(shown.contains(QStringLiteral("Album"))) << shown.toStdString();
    EXPECT_TRUE(shown.contains(album)) << "the drive it plays from: " << shown.toStdString();
  }
  EXPECT_TRUE(dialogs.shown.isEmpty()) << dialogs.shown.join(u'|').toStdString();
  Click(*form, "StopDIBButton");
}

// The catalogued disc's image damaged, and a 62-byte image with a malformed CD-TEXT chunk
// typed in as the drive: the library's availability check, the player's CD decoder, the
// add-audio-CD command, the CDDB wizard and the tag editor meet no disc, and the program goes on.
TEST_F(AudioCDDrive, AnImageWithMalformedCdTextIsNoDiscWhereverItIsOpened) {
  auto form = Open();
  SetDriveInPreferences(*form, album);
  CatalogueTheDisc(*form);
  writeFile(album, NrgImageWithMalformedCdText());
  const QString broken = QDir(sandbox.path()).filePath(QStringLiteral("broken.nrg"));
  writeFile(broken, NrgImageWithMalformedCdText());
  SetDriveInPreferences(*form, broken);
  EXPECT_EQ(form->StatusPanels[2]->text(), MainFormTexts::CDAudioDriveText(broken));

  TDBEViewBaseFrame* view = OpenDatabaseViewOnFirstAlbum(*form);
  ASSERT_NE(view, nullptr);
  TKZRDBEContainer& list = *view->Container();
  ASSERT_EQ(list.GetCount(), 3);
  for (int row = 0; row < 3; ++row) EXPECT_FALSE(list.Model()->Node(row)->Data.Available) << row;

  dialogs.shown.clear();
  SelectRow(list, 0);
  Click(*form, "PlayDIBButton");
  EXPECT_EQ(dialogs.shown, QStringList{broken + QStringLiteral(" is not a disc image.")});
  EXPECT_FALSE(Player(*form).IsAudioCD());

  dialogs.shown.clear();
  form->ActionDataModule->actAddCDAssistant->trigger();
  ASSERT_EQ(dialogs.shown.size(), 1);
  EXPECT_TRUE(dialogs.shown[0].startsWith(QStringLiteral("There is no Audio-CD inserted into drive ") + broken));

  form->actCreateMP3ExplorerView->trigger();
  SelectTheMusicFile(*form);
  dialogs.shown.clear();
  form->ActionDataModule->RunModal = [&](QDialog& tool) {
    if (auto* wizard = dynamic_cast<TCDDBW_BaseForm*>(&tool)) {
      if (wizard->Step == TCDDBW_BaseForm::stWelcome) wizard->NextButton->click();
      wizard->findChild<QRadioButton*>(QStringLiteral("AudioCDRadioButton"))->setChecked(true);
      wizard->NextButton->click();
    } else if (auto* editor = dynamic_cast<TAdvancedTagEditorForm*>(&tool)) {
      editor->Lists->MCDI->actGetMCDI->trigger();
    }
    return int(QDialog::Rejected);
  };
  form->ActionDataModule->actCDDBWizard->trigger();
  form->ActionDataModule->actATE->trigger();
  EXPECT_TRUE(server.Commands.isEmpty()) << "no disc to look up";
  // The wizard offers a retry (not taken) and gives up; the editor's CD reader says it cannot
  // open the drive, then that no table of contents was read.
  ASSERT_EQ(dialogs.shown.size(), 4) << dialogs.shown.join(u'|').toStdString();
  EXPECT_TRUE(dialogs.shown[0].contains(QStringLiteral("unable to read the CD-TOC")));
  EXPECT_EQ(dialogs.shown[1], QStringLiteral("No CD-Disc inserted. Operation aborted."));
  EXPECT_EQ(dialogs.shown[2], QStringLiteral("Error opening MCI"));
  EXPECT_TRUE(dialogs.shown[3].startsWith(QStringLiteral("The CD-TOC could not be correctly read.")));
}

// The disc played from its first track to the end of its last: each track follows the one
// before, and after the last the player rests stopped. The status bar keeps what it is given
// then (the drive the preferences set): the ended disc does not end again at every tick.
// Next on the last track stops the disc there.
TEST_F(AudioCDDrive, TheDiscPlaysToItsEndAndThePlayerRestsThere) {
  auto form = Open();
  ASSERT_NE(soundOutput, nullptr);
  SetDriveInPreferences(*form, album);
  CatalogueTheDisc(*form);
  TDBEViewBaseFrame* view = OpenDatabaseViewOnFirstAlbum(*form);
  ASSERT_NE(view, nullptr);
  SelectRow(*view->Container(), 0);
  Click(*form, "PlayDIBButton");
  TFMODClass& player = Player(*form);
  ASSERT_TRUE(player.IsAudioCD());
  ASSERT_EQ(player.CDTrack, 1);
  for (int track = 1; track <= 3; ++track) {
    SCOPED_TRACE(track);
    PullFrames(*soundOutput, 44100 * 3);  // past the end of the two-second track
    if (track < 3)
      ASSERT_TRUE(QTest::qWaitFor([&] { return player.CDTrack == track + 1; }, 60000));
    else
      ASSERT_TRUE(QTest::qWaitFor([&] { return !player.Playing; }, 60000));
  }
  EXPECT_EQ(player.CDTrack, 3);
  EXPECT_EQ(form->PlayerStatusLabel->text(), QStringLiteral("Stopped"));
  EXPECT_FALSE(player.PositionTimerActive()) << "the ended disc is polled on";
  EXPECT_TRUE(dialogs.shown.isEmpty()) << dialogs.shown.join(u'|').toStdString();

  SetDriveInPreferences(*form, other);
  QCoreApplication::processEvents();
  EXPECT_EQ(form->StatusPanels[2]->text(), MainFormTexts::CDAudioDriveText(other));

  SetDriveInPreferences(*form, album);
  SelectRow(*view->Container(), 2);
  Click(*form, "PlayDIBButton");
  ASSERT_TRUE(player.Playing);
  ASSERT_EQ(player.CDTrack, 3);
  Click(*form, "NextDIBButton");
  EXPECT_FALSE(player.Playing);
  EXPECT_FALSE(player.PositionTimerActive());
  EXPECT_EQ(form->PlayerStatusLabel->text(), QStringLiteral("Stopped"));
  EXPECT_TRUE(dialogs.shown.isEmpty()) << dialogs.shown.join(u'|').toStdString();
}

// A disc image whose data file another program rewrites shorter in place while one of its
// tracks plays (as a copy over it does: the file emptied, then written again with less). The
// track plays what is left of it and ends where its samples end, as a file does at its end;
// after the disc's last track the player bar rests at "Stopped". A track that follows the cut
// is no longer on the disc: trying it says why, and the player stops there. Cases: the image
// cut inside the playing track, and before the playing track's start (also before a sample of
// it was played).
struct ImageCut {
  const char* name;
  int track;          // the track played, of four tracks of ten seconds each
  int playedSeconds;  // played before the cut
  int cutSeconds;     // where the rewritten data file ends, from the disc's start
  bool nextTried;     // a track after the playing one is tried, and refused with a message
};

void PrintTo(const ImageCut& c, std::ostream* os) {
  *os << c.name << ": track " << c.track << " cut at " << c.cutSeconds << " s of the disc after " << c.playedSeconds
      << " s of it";
}

class AudioCDImageCutWhilePlaying : public AudioCDDrive, public testing::WithParamInterface<ImageCut> {};

TEST_P(AudioCDImageCutWhilePlaying, TheTrackEndsWhereItsSamplesEnd) {
  const ImageCut cut = GetParam();
  constexpr int kSeconds = 10, kRate = 44100, kFrameBytes = 4;
  ASSERT_TRUE(QDir(sandbox.path()).mkpath(QStringLiteral("long")));
  const QString image = WriteAudioCdImage(QDir(sandbox.path()).filePath(QStringLiteral("long")), 4, kSeconds);
  ASSERT_FALSE(image.isEmpty());
  const QString bin = QFileInfo(image).dir().filePath(QStringLiteral("disc.bin"));
  const QByteArray disc = readFileBytes(bin);
  ASSERT_EQ(disc.size(), qint64(4) * kSeconds * kRate * kFrameBytes);

  auto form = Open();
  ASSERT_NE(soundOutput, nullptr);
  SetDriveInPreferences(*form, image);
  CatalogueTheDisc(*form);
  // The other views shown first, as a user finds them before the library's disc.
  Named<QAction>(*form, "actCreatePlaylistExplorerView")->trigger();
  Named<QAction>(*form, "actCreateMP3ExplorerView")->trigger();
  TDBEViewBaseFrame* view = OpenDatabaseViewOnFirstAlbum(*form);
  ASSERT_NE(view, nullptr);
  ASSERT_EQ(view->Container()->GetCount(), 4);
  SelectRow(*view->Container(), cut.track - 1);
  Click(*form, "PlayDIBButton");
  TFMODClass& player = Player(*form);
  ASSERT_TRUE(player.IsAudioCD());
  ASSERT_EQ(player.CDTrack, cut.track);
  ASSERT_EQ(form->PlayerStatusLabel->text(), QStringLiteral("Playing"));

  // Some seconds played, then the data file rewritten shorter by another program.
  std::vector<qint16> played = PullFrames(*soundOutput, cut.playedSeconds * kRate);
  const PeerResult rewrite = runPython(R"(
import sys
path, size = sys.argv[1], int(sys.argv[2])
with open(path, 'rb') as f:
    kept = f.read(size)
with open(path, 'wb') as f:
    f.write(kept)
)", {bin, QString::number(qint64(cut.cutSeconds) * kRate * kFrameBytes)});
  ASSERT_TRUE(rewrite.ran && rewrite.exitCode == 0) << rewrite.err.toStdString();
  ASSERT_EQ(QFileInfo(bin).size(), qint64(cut.cutSeconds) * kRate * kFrameBytes);

  // The output goes on asking for samples, as a device does, until the bar says the player
  // stopped.
  const bool stopped = QTest::qWaitFor(
      [&] {
        const std::vector<qint16> more = PullFrames(*soundOutput, kRate / 10);
        played.insert(played.end(), more.begin(), more.end());
        return form->PlayerStatusLabel->text() == QStringLiteral("Stopped");
      },
      60000);
  ASSERT_TRUE(stopped) << "the bar stays at " << form->PlayerStatusLabel->text().toStdString() << ", "
                       << player.GetElapsedTimeText().toStdString() << " of " << player.GetTotalTimeText().toStdString();
  EXPECT_FALSE(player.Playing);
  EXPECT_FALSE(player.PositionTimerActive()) << "the ended track is polled on";

  // What was played is the track as the disc held it, up to where the rewritten file ends
  // (the CD library may still hand out a little it read before the cut), then silence.
  const qint64 trackStart = qint64(cut.track - 1) * kSeconds * kRate;
  const qint64 cutFrame = qint64(cut.cutSeconds) * kRate;
  qint64 heard = qint64(played.size()) / 2;
  while (heard > 0 && played[size_t(heard - 1) * 2] == 0 && played[size_t(heard - 1) * 2 + 1] == 0) --heard;
  ASSERT_LE(trackStart + heard, qint64(disc.size()) / kFrameBytes);
  EXPECT_EQ(QByteArray(reinterpret_cast<const char*>(played.data()), heard * kFrameBytes),
            disc.mid(trackStart * kFrameBytes, heard * kFrameBytes))
      << "the track's own samples";
  if (cutFrame > trackStart + cut.playedSeconds * kRate)
    EXPECT_NEAR(double(heard), double(cutFrame - trackStart), 1.0) << "played to the cut";
  else
    EXPECT_LE(heard, (cut.playedSeconds + 1) * kRate) << "ended soon after the cut";

  if (cut.nextTried) {
    ASSERT_EQ(dialogs.shown.size(), 1) << dialogs.shown.join(u'|').toStdString();
    EXPECT_EQ(dialogs.shown[0], kWrongDisc) << "the disc in the drive is another now";
  } else {
    EXPECT_TRUE(dialogs.shown.isEmpty()) << dialogs.shown.join(u'|').toStdString();
    EXPECT_EQ(player.CDTrack, cut.track);
  }

  // Stop still answers, and the bar stays stopped.
  Click(*form, "StopDIBButton");
  EXPECT_EQ(form->PlayerStatusLabel->text(), QStringLiteral("Stopped"));
}

INSTANTIATE_TEST_SUITE_P(Cuts, AudioCDImageCutWhilePlaying,
                         testing::Values(ImageCut{"InsideTheLastTrack", 4, 3, 36, false},
                                         ImageCut{"BeforeTheLastTracksStart", 4, 3, 25, false},
                                         ImageCut{"BeforeTheLastTrackPlayedASample", 4, 0, 25, false},
                                         ImageCut{"InsideATrackBeforeTheLast", 3, 3, 26, true}),
                         [](const testing::TestParamInfo<ImageCut>& info) { return std::string(info.param.name); });

// The drive emptied in the preferences on a machine without one: no drive is stored, the
// player no longer reads the image, and the status bar says again that there is no drive.
TEST_F(AudioCDDrive, EmptyingTheDriveSaysThereIsNone) {
  auto form = Open();
  SetDriveInPreferences(*form, album);
  ASSERT_EQ(form->StatusPanels[2]->text(), MainFormTexts::CDAudioDriveText(album));

  SetDriveInPreferences(*form, QString());
  EXPECT_TRUE(Stored()->GetCDAudioDrive().isEmpty());
  EXPECT_NE(Player(*form).CDDevice, album);
  EXPECT_NE(form->GetStandardDataModule()->CDAudioDrive, album);
  EXPECT_TRUE(form->StatusPanels[2]->text().startsWith(QStringLiteral("No CD-Audio drive was found.")))
      << form->StatusPanels[2]->text().toStdString();

  // Opened again, the preferences show the drive as it is stored: none.
  QString shown = QStringLiteral("(not opened)");
  form->Commands->RunModal = [&](QDialog& dialog) {
    if (auto* preferences = qobject_cast<TPreferencesToolBaseForm*>(&dialog))
      shown = preferences->AudioCDComboBoxEx->currentText();
    return int(QDialog::Rejected);
  };
  Named<QAction>(*form, "actPreferences")->trigger();
  EXPECT_EQ(shown, QString());
}

// Puts `bytes` into the file at `path` itself, as "cat > path" or a download over an existing
// name does.
bool WriteInPlace(const QString& path, const QByteArray& bytes) {
  QFile f(path);
  return f.open(QIODevice::WriteOnly | QIODevice::Truncate) && f.write(bytes) == bytes.size() && f.flush();
}

// The drive the start found is an NRG image, which the media watcher polls. Another program
// writes a damaged image into it (in place, as "cat >" does) right after its check, and then
// over and over while the watcher polls: every poll reads the disc as it was checked or finds
// none, and the program goes on (the CD library used to parse the written bytes and end the
// program in a double free). The polls leave no descriptor and no folder behind.
TEST_F(AudioCDDrive, AnImageDriveWrittenInPlaceWhileTheWatcherPollsItIsReadOnlyAsChecked) {
  const QString drive = QDir(sandbox.path()).filePath(QStringLiteral("drive.nrg"));
  const QByteArray good = NrgImageWithCdText(), damaged = NrgImageWithMalformedCdText();
  writeFile(drive, good);
  foundDrives = {drive};
  auto form = Open();
  EXPECT_EQ(form->GetStandardDataModule()->CDAudioDrive, drive);
  ASSERT_NE(form->MediaChangeWatcher, nullptr);
  TMediaChangeWatcher& watcher = *form->MediaChangeWatcher;
  ASSERT_EQ(watcher.GetDrives(), QStringList{drive});
  watcher.Stop();  // polled here, by the watcher's own poll
  QSignalSpy inserted(&watcher, &TMediaChangeWatcher::MediaInserted), removed(&watcher, &TMediaChangeWatcher::MediaRemoved);
  watcher.Poll();
  EXPECT_EQ(inserted.size() + removed.size(), 0) << "the disc was there at the start";

  bool written = false;
  platform::cdio_detail::setDiscImageCheckedHook([&](const QString& path) {
    if (path == drive && !written) written = WriteInPlace(drive, damaged);
  });
  watcher.Poll();
  platform::cdio_detail::setDiscImageCheckedHook({});
  EXPECT_TRUE(written);
  EXPECT_EQ(removed.size(), 0) << "the disc checked was read";
  watcher.Poll();  // the damaged image is no disc
  EXPECT_EQ(removed.size(), 1);
  ASSERT_TRUE(WriteInPlace(drive, good));
  watcher.Poll();
  EXPECT_EQ(inserted.size(), 1);

  const QStringList descriptors =
      QDir(QStringLiteral("/proc/self/fd")).entryList(QDir::AllEntries | QDir::System | QDir::NoDotAndDotDot);
  std::atomic<bool> stop{false};
  std::atomic<int> writes{0};
  std::thread writer([&] {
    while (!stop.load()) {
      if (!WriteInPlace(drive, writes.load() % 2 ? good : damaged)) break;
      ++writes;
    }
  });
  for (int poll = 0; poll < 300; ++poll) watcher.Poll();
  stop = true;
  writer.join();
  EXPECT_GT(writes.load(), 10) << "the image was written while it was polled";
  const qsizetype changes = inserted.size() + removed.size();
  EXPECT_LE(removed.size() - inserted.size(), 1) << "insertions and removals alternate";
  EXPECT_GE(removed.size() - inserted.size(), 0);
  EXPECT_GT(changes, 2) << "the polls saw the disc come and go";
  EXPECT_EQ(QDir(QStringLiteral("/proc/self/fd")).entryList(QDir::AllEntries | QDir::System | QDir::NoDotAndDotDot),
            descriptors);
  EXPECT_TRUE(QDir(platform::defaultTemporaryFolder()).entryList({QStringLiteral("cdimage-*")}, QDir::Dirs).isEmpty());

  // The disc in the drive again, the add-audio-CD command reads its one track.
  ASSERT_TRUE(WriteInPlace(drive, good));
  int rows = -1;
  form->ActionDataModule->RunModal = [&](QDialog& tool) {
    if (auto* assistant = dynamic_cast<TAddAudioCDBaseForm*>(&tool))
      rows = assistant->AddAudioCDAdjustFrame1->KZRStringGrid->rowCount();
    return int(QDialog::Rejected);
  };
  form->ActionDataModule->actAddCDAssistant->trigger();
  EXPECT_EQ(rows, 1) << dialogs.shown.join(u'|').toStdString();
}

}  // namespace
