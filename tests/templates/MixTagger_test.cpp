/*
 * Drives the mix tag window as a user would, on a copy of a sound file in a temporary folder, and
 * checks what reaches the disk. A test prepares the file, opens the tool with Open, finds its
 * controls by object name, clicks through the pages and then looks at the sub-track list, the
 * labels or the file. Answers to message boxes and file dialogs are set before the click that
 * needs them, and the texts shown are recorded. Tags are written and dumped with Python's mutagen,
 * so the program's own tag code is not its own witness.
 */
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonObject>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QToolBar>
#include <memory>

#include "../core/settings_fixture.h"
#include "controls/KZRCombo.h"
#include "core/TextHelpers.h"
#include "platform/xdg_folders.h"
#include "support/fake_main_form.h"
#include "support/file_bytes.h"
#include "support/mutagen_peer.h"
#include "support/qstring_print.h"
#include "support/read_only.h"
#include "support/sound_fixture.h"
#include "tags/CapitalizerUnit.h"
#include "tags/MP3Object.h"
#include "templates/MixTagSave.h"
#include "templates/MixTaggerFrameUnit.h"
#include "templates/MixTaggerToolBaseFormUnit.h"
#include "mix_tag_xml.h"

namespace {

// The key under which the frame dump lists the user text frame that holds the mix tag.
const QString kMixKey = QStringLiteral("TXXX:#Vantor2 MixTag");

// Tags the file the way another program would, with an older mix tag and private frames
// of its own and of this program.
const char* const kOlderMixTagScript = R"(
import sys
from mutagen.id3 import ID3, TIT2, TPE1, APIC, PRIV, TXXX, COMM
t = ID3()
t.add(TIT2(encoding=0, text="Whole mix"))
t.add(TPE1(encoding=1, text="DJ \u0141ukasz"))
t.add(COMM(encoding=0, lang="eng", desc="", text="note"))
t.add(APIC(encoding=0, mime="image/png", type=3, desc="cover", data=b"\x89PNG\r\n\x1a\n" + b"x" * 300))
t.add(PRIV(owner="someone.example", data=b"\x01\x02\x03"))
t.add(PRIV(owner="Vantor12ID", data=b"old"))
t.add(TXXX(encoding=0, desc="Other", text="kept"))
t.add(TXXX(encoding=0, desc="#Vantor2 MixTag", text=[sys.argv[2]]))
t.save(sys.argv[1], v2_version=3)
print("{}")
)";

// Gives a test its own writable copy of the sound file and helpers to tag it, dump its frames and
// operate the window. Tests that need stored sub-tracks from the start replace the copy with
// another fixture before calling Open.
class MixTagger : public SettingsTree {
 protected:
  QTemporaryDir dir;
  QString mix;

  void SetUp() override {
    SettingsTree::SetUp();
    // Without mutagen the tests fail rather than being skipped; a fatal failure here also keeps
    // the test body from running.
    ASSERT_TRUE(peer::haveMutagen()) << "python3-mutagen is needed";
    mix = dir.filePath(QStringLiteral("live set.mp3"));
    ASSERT_TRUE(QFile::copy(SoundFixture("tone.mp3"), mix));
    // A copy takes over the permissions of its source, so a read-only fixture would otherwise give
    // a file that cannot be tagged.
    QFile::setPermissions(mix, QFile::ReadOwner | QFile::WriteOwner);
  }

  // The script builds its tag from an empty ID3 object, so a repeated call puts the same starting
  // frames back. It stores the text with encoding 0, which is Latin-1, so mixTag must keep to
  // those characters.
  void TagWithMix(const QString& mixTag) {
    ASSERT_TRUE(peer::runMutagen(QString::fromLatin1(kOlderMixTagScript), {mix, mixTag}));
  }

  // An empty object means the dump failed, so a test should first assert that an expected frame is
  // there before it loops over the result.
  QJsonObject Frames() {
    const auto doc = peer::runMutagen(QString::fromLatin1(peer::frameDumpScript), {mix});
    return doc ? doc->object()[QStringLiteral("frames")].toObject() : QJsonObject();
  }

  static QString MixText(const QJsonObject& frames) {
    return frames[kMixKey].toObject()["text"].toArray().first().toString();
  }

  // Loads the file but does not show the window. The tool therefore starts on the welcome page,
  // and a test has to click NextButton to reach the first sub-track.
  std::unique_ptr<TMixTaggerToolBaseForm> Open() {
    auto tool = TToolBaseForm::CreateTool<TMixTaggerToolBaseForm>(nullptr, nullptr, nullptr);
    tool->LoadFile(mix);
    return tool;
  }

  // Type and object name must both match, at any depth below w; renaming a control in the form
  // means changing the name here as well.
  template <class T>
  static T* Find(QWidget& w, const char* name) {
    T* found = w.findChild<T*>(QLatin1String(name));
    EXPECT_NE(found, nullptr) << name;
    return found;
  }

  static QString Step(TMixTaggerToolBaseForm& tool) { return Find<QLabel>(tool, "StepLabel")->text(); }
  // The step label of `file`: its path, shortened at the left when long (the test's folder may
  // lie anywhere), and where the user is.
  static QString StepOf(const QString& file, const char* where) {
    // The limit of 75 has to agree with the one the window uses, or long temporary paths would
    // give a different text.
    return ShortenTextLeft(file, 75) + QStringLiteral(" (%1)").arg(QLatin1String(where));
  }
  static QString Length(TMixTaggerToolBaseForm& tool) {
    return Find<QLineEdit>(tool, "SongLengthMaskEdit")->text();
  }
  static QString TitleShown(TMixTaggerToolBaseForm& tool) { return Find<TKZRCombo>(tool, "fldTitle")->EditText(); }

  // Names what is left in the tag cache folder; saving, whether it works or fails, is expected to
  // leave nothing there.
  static QStringList CacheFiles() {
    return QDir(platform::defaultTagCacheFolder()).entryList(QDir::Files);
  }
};

TEST_F(MixTagger, SaveReplacesOnlyTheMixTagAndTheOwnPrivateFrame) {
  TagWithMix(kDeclaration + "\r\n<Tracks>\r\n<Track>\r\n<Title>Old</Title>\r\n</Track>\r\n</Tracks>");
  const QJsonObject before = Frames();
  // Guards the comparison further down, which would pass without checking anything if the dump had
  // come back empty.
  ASSERT_TRUE(before.contains(kMixKey));

  auto tool = Open();
  ASSERT_EQ(tool->GetTracks().size(), 1u);
  Find<QPushButton>(*tool, "NextButton")->click();
  EXPECT_EQ(TitleShown(*tool), "Old");
  Find<TKZRCombo>(*tool, "fldTitle")->SetEditText(QStringLiteral("First Song"));
  Find<QLineEdit>(*tool, "SongLengthMaskEdit")->setText(QStringLiteral("00:03:30"));
  // The new sub-track is added behind the current one without leaving the page; the Next click
  // afterwards stores the first page and moves on to it.
  tool->actAddTrack->trigger();
  Find<QPushButton>(*tool, "NextButton")->click();
  Find<TKZRCombo>(*tool, "fldLeadArtist")->SetEditText(QString::fromUtf8("Ann <B> \u00f6\u0142"));
  // Save takes over the page on screen first: the artist just typed is in the expected text
  // although no further page change stored it.
  Find<QPushButton>(*tool, "SaveButton")->click();
  ASSERT_EQ(tool->result(), QDialog::Accepted) << dialogs.shown.join("\n").toStdString();

  // 00:03:30 becomes 210 seconds. The second sub-track has no length element because its length is
  // 0, and the letter beyond Latin-1 is written as reference 322.
  const QString expected = kDeclaration +
                           "\r\n<Tracks>\r\n<Track>\r\n<Title>First&#32;Song</Title>\r\n<SongLength>210</SongLength>\r\n"
                           "</Track>\r\n<Track>\r\n<Artist>Ann&#32;&amp;lt;B&amp;gt;&#32;" + QString(QChar(0xF6)) +
                           "&#322;</Artist>\r\n</Track>\r\n</Tracks>";
  const QJsonObject after = Frames();
  EXPECT_EQ(MixText(after), expected);
  // Every other frame reads as before; only the program's own private frame changed.
  for (auto it = before.begin(); it != before.end(); ++it) {
    // Matching by the start of the key ignores whatever follows the owner there.
    if (it.key() == kMixKey || it.key().startsWith("PRIV:Vantor12ID")) continue;
    EXPECT_EQ(after[it.key()], it.value()) << it.key().toStdString();
  }
  QStringList own;
  for (auto it = after.begin(); it != after.end(); ++it)
    if (it.key().startsWith("PRIV:Vantor12ID")) own << it.value().toObject()["data"].toString();
  // Comparing the whole list also proves that the old private frame was replaced and not joined by
  // a second one.
  EXPECT_EQ(own, QStringList{QString::fromLatin1(QByteArray("Tagged With Vantor2").toHex())});
  EXPECT_TRUE(CacheFiles().isEmpty());
}

TEST_F(MixTagger, SavingAfterDeleteAllStoresAnEmptyTrackList) {
  TagWithMix(kDeclaration + "\r\n<Tracks>\r\n<Track>\r\n<Title>Old</Title>\r\n</Track>\r\n</Tracks>");
  auto tool = Open();
  Find<QPushButton>(*tool, "NextButton")->click();
  // The answer has to be in place before the trigger, because the question is asked while the
  // action runs.
  dialogs.answers = {platform::Yes};
  tool->actDeleteAll->trigger();
  EXPECT_EQ(dialogs.shown.last(), "Delete all tracks?");
  EXPECT_TRUE(Step(*tool).endsWith("(No tracks defined)"));
  EXPECT_FALSE(tool->actDeleteTrack->isEnabled());
  Find<QPushButton>(*tool, "SaveButton")->click();
  ASSERT_EQ(tool->result(), QDialog::Accepted);
  // The frame stays in the file with an empty list; it is not removed.
  EXPECT_EQ(MixText(Frames()),
            kDeclaration + "\r\n<Tracks>\r\n</Tracks>");
}

TEST_F(MixTagger, FailedSavesLeaveTheFileAndKeepTheWindowWithItsEdits) {
  struct Case {
    const char* name;
    const char* lock;  // "cache": the cache folder cannot be written; "file": the mix file
    QString message;
  };
  const Case cases[] = {
      {"the cache file cannot be written", "cache", QStringLiteral("MP3Object: SaveID32 Error")},
      // Cancelled at the question whether to try again: told once why the tag was not written,
      // with no "unexpected error" after it.
      {"the commit is cancelled", "file", QStringLiteral("Vantor2 was unable to write the tag for file")},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TagWithMix(kDeclaration + "\r\n<Tracks>\r\n<Track>\r\n<Title>Old</Title>\r\n</Track>\r\n</Tracks>");
    // Read after tagging and before the window opens, so it is the exact state a failed save has
    // to leave behind.
    const QByteArray original = readFileBytes(mix);
    auto tool = Open();
    Find<QPushButton>(*tool, "NextButton")->click();
    Find<TKZRCombo>(*tool, "fldTitle")->SetEditText(QStringLiteral("New"));
    // The folder has to exist before it can be made read-only.
    QDir().mkpath(platform::defaultTagCacheFolder());
    const QString locked = QLatin1String(c.lock) == "cache" ? platform::defaultTagCacheFolder() : mix;
    {
      // The lock covers just the Save click. The next case tags the same file again and needs it
      // writable.
      ReadOnlyForTest readOnly(locked);
      ASSERT_TRUE(readOnly.ok());
      // Drops earlier messages so that the checks below see what this save reported.
      dialogs.shown.clear();
      Find<QPushButton>(*tool, "SaveButton")->click();
    }
    EXPECT_NE(tool->result(), QDialog::Accepted);
    EXPECT_TRUE(tool->isVisible() || tool->result() == 0);
    ASSERT_FALSE(dialogs.shown.isEmpty());
    EXPECT_TRUE(dialogs.shown.last().startsWith(c.message)) << dialogs.shown.last().toStdString();
    EXPECT_FALSE(dialogs.shown.contains(MixTagCommitErrorText()));
    EXPECT_EQ(readFileBytes(mix), original);
    // Save had already moved the page into the list before writing failed, so both the list and
    // the field must show the new title.
    EXPECT_EQ(tool->GetTracks()[0].Title, "New") << "the edits stay";
    EXPECT_EQ(TitleShown(*tool), "New");
    EXPECT_TRUE(CacheFiles().isEmpty()) << CacheFiles().join(' ').toStdString();
  }
}

TEST_F(MixTagger, AnUnreadableStoredTagIsReportedAndReplacedOnlyWhenConfirmed) {
  // The elements are left unclosed on purpose, so the reader refuses the text.
  TagWithMix(QStringLiteral("<Tracks><Track><Title>cut off"));
  auto tool = Open();
  ASSERT_EQ(dialogs.shown.size(), 1);
  EXPECT_EQ(dialogs.shown[0], TMixTaggerToolBaseForm::UnreadableMixTagText());
  EXPECT_TRUE(tool->GetTracks().empty());
  Find<QPushButton>(*tool, "NextButton")->click();
  tool->actAddTrack->trigger();

  // Answering No must leave the stored text alone and the window usable: the same window saves
  // again below, this time with Yes.
  dialogs.answers = {platform::No};
  Find<QPushButton>(*tool, "SaveButton")->click();
  EXPECT_EQ(dialogs.shown.last(), TMixTaggerToolBaseForm::ReplaceUnreadableMixTagText());
  EXPECT_NE(tool->result(), QDialog::Accepted);
  EXPECT_EQ(MixText(Frames()), "<Tracks><Track><Title>cut off");

  dialogs.answers = {platform::Yes};
  Find<QPushButton>(*tool, "SaveButton")->click();
  EXPECT_EQ(tool->result(), QDialog::Accepted);
  // The sub-track added above has no fields set, so it is written as an empty element pair.
  EXPECT_EQ(MixText(Frames()),
            kDeclaration + "\r\n<Tracks>\r\n<Track>\r\n</Track>\r\n</Tracks>");
}

TEST_F(MixTagger, PagesStepLabelTimeMarkerAndDeleting) {
  ASSERT_TRUE(QFile::remove(mix));
  ASSERT_TRUE(QFile::copy(SoundFixture("mix.mp3"), mix));
  auto tool = Open();
  ASSERT_EQ(tool->GetTracks().size(), 3u);
  EXPECT_EQ(Step(*tool), "");
  EXPECT_FALSE(Find<QPushButton>(*tool, "BackButton")->isEnabled());
  Find<QPushButton>(*tool, "NextButton")->click();
  EXPECT_EQ(Step(*tool), StepOf(mix, "Track 1/3"));
  EXPECT_EQ(Length(*tool), "00:03:20");

  // Stands in for the player with a position in seconds. It is replaced during the test to place
  // the marker behind, before and inside the sub-track shown.
  tool->PlayerPosition = [] { return 500; };
  Find<QPushButton>(*tool, "NextButton")->click();
  Find<QPushButton>(*tool, "NextButton")->click();
  EXPECT_EQ(Step(*tool), StepOf(mix, "Track 3/3"));
  EXPECT_FALSE(Find<QPushButton>(*tool, "NextButton")->isEnabled());
  tool->actSetTimeMarker->trigger();
  // 500 less the 200 and 185 seconds of the first two sub-tracks is 115, which is 00:01:55.
  EXPECT_EQ(Length(*tool), "00:01:55") << "the position minus the first two lengths";
  tool->PlayerPosition = [] { return 100; };
  tool->actSetTimeMarker->trigger();
  // 100 - 385 is below zero and is held at 0.
  EXPECT_EQ(Length(*tool), "00:00:00") << "a position before the sub-track gives no negative length";
  Find<QPushButton>(*tool, "BackButton")->click();
  Find<QPushButton>(*tool, "BackButton")->click();
  tool->actSetTimeMarker->trigger();
  EXPECT_EQ(Length(*tool), "00:01:40") << "on the first sub-track the position itself";
  Find<QPushButton>(*tool, "BackButton")->click();
  EXPECT_EQ(Step(*tool), "") << "back on the first sub-track returns to the welcome page";
  // The window has not been shown, so isVisible would be false in any case; isVisibleTo asks
  // whether the bar would appear along with the window.
  EXPECT_FALSE(Find<QToolBar>(*tool, "ControlsToolBar")->isVisibleTo(tool.get()));
  // The marker had set the page to 100 seconds, but the list still holds 200. The third sub-track
  // does have its 0, because going back from it to the second stored the page.
  EXPECT_EQ(tool->GetTracks()[0].SongLength, 200) << "the welcome page is reached without storing";
  EXPECT_EQ(tool->GetTracks()[2].SongLength, 0);

  Find<QPushButton>(*tool, "NextButton")->click();
  for (int i = 0; i < 3; ++i) tool->actDeleteTrack->trigger();
  EXPECT_EQ(Step(*tool), StepOf(mix, "No tracks defined"));
  EXPECT_FALSE(Find<TKZRCombo>(*tool, "fldTitle")->cEnabled());

  // Leaving the sub-track page asks first; No keeps the window.
  int finished = 0;
  // Counting the signal is needed because result() is 0 both before closing and after a rejected
  // dialog, so it could not tell the two apart.
  QObject::connect(tool.get(), &QDialog::finished, [&finished] { ++finished; });
  dialogs.answers = {platform::No};
  Find<QPushButton>(*tool, "CancelButton")->click();
  EXPECT_EQ(dialogs.shown.last(), TMixTaggerToolBaseForm::ExitWizardText());
  EXPECT_EQ(finished, 0);
  dialogs.answers = {platform::Yes};
  Find<QPushButton>(*tool, "CancelButton")->click();
  EXPECT_EQ(finished, 1);
}

TEST_F(MixTagger, CueImportReplacesTheSubTracksOrChangesNothing) {
  ASSERT_TRUE(QFile::remove(mix));
  ASSERT_TRUE(QFile::copy(SoundFixture("mix.mp3"), mix));
  TMP3Object file;
  ASSERT_TRUE(file.QuickLoadFromFile(mix, false, false, false, true));
  const int length = int(file.GetSongLength());
  // The second sheet starts a sub-track at 1 second, so a shorter file could not give the expected
  // length - 1.
  ASSERT_GE(length, 1);
  // Writes a sheet into the test's folder and returns its path. The local QFile closes when the
  // lambda returns, so the text is on disk before the tool opens it.
  auto write = [this](const char* name, const QByteArray& text) {
    QFile f(dir.filePath(QLatin1String(name)));
    EXPECT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(text);
    return f.fileName();
  };
  auto tool = Open();
  Find<QPushButton>(*tool, "NextButton")->click();

  // A sheet without any INDEX line has no start times, so the import reports that and keeps the
  // three sub-tracks.
  dialogs.openNames = {write("none.cue", "FILE \"live set.mp3\" MP3\nTRACK 01 AUDIO\nTITLE \"x\"\n")};
  tool->actImportCUE->trigger();
  EXPECT_EQ(dialogs.openFilters.last(), "Cue files (*.cue)|*.cue");
  EXPECT_EQ(dialogs.shown.last(), TMixTaggerToolBaseForm::NoCueStartTimesText());
  EXPECT_EQ(tool->GetTracks().size(), 3u) << "nothing changed";

  dialogs.openNames = {write("set.cue", "TITLE \"Album\"\nFILE \"live set.mp3\" MP3\n"
                                        "TRACK 01 AUDIO\nTITLE \"One\"\nPERFORMER \"A\"\nINDEX 01 00:00:00\n"
                                        "TRACK 02 AUDIO\nTITLE \"Two\"\nINDEX 01 00:01:00\n")};
  tool->actImportCUE->trigger();
  ASSERT_EQ(tool->GetTracks().size(), 2u);
  EXPECT_EQ(tool->GetTracks()[0].SongLength, 1);
  EXPECT_EQ(tool->GetTracks()[1].SongLength, length - 1) << "the last one reaches the end of the file";
  EXPECT_EQ(tool->GetTracks()[0].Artist, "A");
  EXPECT_EQ(tool->GetTracks()[1].Title, "Two");
  // After an import the window goes to the first of the new sub-tracks and shows its values.
  EXPECT_EQ(Step(*tool), StepOf(mix, "Track 1/2"));
  EXPECT_EQ(TitleShown(*tool), "One");
}

TEST_F(MixTagger, HideStartSkipsTheWelcomePageAndIsKeptWhenTheToolCloses) {
  // Set before Open, since the tool takes the check box state from this setting.
  ASSERT_TRUE(reg.setValue(Key("Tag Editors\\MTE"), "Hide Start", platform::RegValue::dword(1)));
  {
    auto tool = Open();
    EXPECT_TRUE(Find<QCheckBox>(*tool, "HideStartDialogCheckBox")->isChecked());
    // Loading alone does not leave the welcome page; the skip takes place when the window is
    // shown.
    EXPECT_EQ(Step(*tool), "");
    tool->show();
    EXPECT_EQ(Step(*tool), StepOf(mix, "No tracks defined"));
    EXPECT_TRUE(Find<QToolBar>(*tool, "ControlsToolBar")->isVisible());
    Find<QCheckBox>(*tool, "HideStartDialogCheckBox")->setChecked(false);
  }
  // Read after the block has destroyed the tool, which is when the cleared check box must have
  // reached the setting.
  EXPECT_FALSE(TRegVantor().GetMTEHideStart());
  auto tool = Open();
  tool->show();
  EXPECT_EQ(Step(*tool), "") << "the welcome page again";
}

// A main window that hands the tool a real capitalizer. The test calls the same object for its
// expected texts, so they follow whatever rules it applies.
class CapitalizingMainForm : public FakeMainForm {
 public:
  TCapitalizerObject capitalizer;
  TCapitalizerObject* GetCapitalizer() override { return &capitalizer; }
};

TEST_F(MixTagger, CueTextsAreCapitalizedOnlyWhileTheOptionIsOn) {
  QFile sheet(dir.filePath("set.cue"));
  ASSERT_TRUE(sheet.open(QIODevice::WriteOnly));
  sheet.write("FILE \"live set.mp3\" MP3\nTRACK 01 AUDIO\nTITLE \"one more time\"\nPERFORMER \"the band\"\n"
              "INDEX 01 00:00:00\n");
  sheet.close();
  // Declared outside the loop because the tools keep using it; it has to outlive them.
  CapitalizingMainForm main;
  for (const bool on : {true, false}) {
    SCOPED_TRACE(on);
    auto tool = Open();
    tool->SetMainForm(&main);
    // The action is first set to the opposite state, because trigger() flips it: it ends at the
    // wanted value and its handler runs, which setChecked alone would not do through the triggered
    // signal.
    tool->actUseCapitalizer->setChecked(!on);
    tool->actUseCapitalizer->trigger();
    ASSERT_EQ(tool->actUseCapitalizer->isChecked(), on);
    dialogs.openNames = {sheet.fileName()};
    tool->actImportCUE->trigger();
    ASSERT_EQ(tool->GetTracks().size(), 1u);
    const QString title = main.capitalizer.Capitalize("one more time", true);
    // If capitalizing left this title as it was, the rounds with the option on and off could not
    // be told apart.
    ASSERT_NE(title, "one more time");
    EXPECT_EQ(tool->GetTracks()[0].Title, on ? title : "one more time");
    EXPECT_EQ(tool->GetTracks()[0].Artist, on ? main.capitalizer.Capitalize("the band", true) : "the band");
  }
  // The last round switched the option off, so false is what the setting must hold.
  EXPECT_FALSE(TRegVantor().GetMTEUseCapitalizer()) << "the option is kept in its setting";
}

}  // namespace
