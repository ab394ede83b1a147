// The advanced tag editor over files other programs tagged: one field changed through the
// window's own control, saved with its own Save, and every other frame compared with what
// python3-mutagen saw before. Only the changed field and the program's own marks (its
// private identification frame, and in ID3v2.4 the tagging time) may differ; a tag that
// could not be read whole is refused and the file left as it was.
#include <QApplication>
#include <QImage>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <QTreeWidget>
#include <functional>
#include <gtest/gtest.h>

#include "controls/KZRCombo.h"
#include "controls/KZRTrack.h"
#include "core/RegVantor.h"
#include "explorer/APICToolBaseFormUnit.h"
#include "explorer/ATEPictureList.h"
#include "explorer/ATETagLists.h"
#include "explorer/ATETextList.h"
#include "explorer/AdvancedTagEditorForm.h"
#include "support/editor_roundtrip.h"
#include "support/event_wait.h"
#include "support/mutagen_peer.h"
#include "support/file_bytes.h"
#include "support/qstring_print.h"
#include "support/typed_keys.h"
#include "advanced_tag_editor_fixture.h"

namespace {

// The key of the program's identification frame in the peer's view.
const QString kOwnMark = QStringLiteral("PRIV:Vantor12ID:Tagged With Vantor2");

class AdvancedTagEditorRoundTrip : public AdvancedTagEditorFixture {
 protected:
  void open(const QString& file) { AdvancedTagEditorFixture::open({file}); }

  // The window's own Save.
  void save() { form->findChild<QPushButton*>(QStringLiteral("BackButton"))->click(); }

  // The file opened, one field's text typed, then Save.
  void editAndSave(const QString& file, const char* field, const char* value) {
    open(file);
    combo(field)->SetEditText(QLatin1String(value));
    save();
  }

  // After a list edit's save: the keys of `changed` differ from `before`, and every other
  // frame but the program's own marks is as it was.
  static void expectListEdit(const QJsonObject& before, const QString& file, const QStringList& changed,
                             const char* what) {
    const QJsonObject after = roundtrip::peerView(file);
    for (const QString& key : changed) EXPECT_NE(before.value(key), after.value(key)) << key.toStdString();
    roundtrip::expectKeptExcept(before, after, changed + QStringList{kOwnMark, "TDTG"}, QString::fromLatin1(what));
  }

  TKZRCombo* combo(const char* name) {
    auto* c = form->findChild<TKZRCombo*>(QString::fromLatin1(name));
    EXPECT_NE(c, nullptr) << name;
    return c;
  }
};

TEST_F(AdvancedTagEditorRoundTrip, OneChangedFieldLeavesEveryOtherFrameAsItWasRead) {
  const struct Case {
    const QString& fixture;
    bool writeID3v24;      // the version the program writes
    const char* field;     // the field changed, and its new text
    const char* value;
    QStringList changed;   // what the peer may see changed besides the program's mark
    const char* key;       // the frame the change shows in, and its text
    const char* text;
  } cases[] = {
      // ID3v2.3: TYER and TDAT, an involved-people list, two comments and two lyrics that
      // differ in their language alone, a comment language of blanks, a link without
      // description, a track and disc without total, a CD identifier that does not parse;
      // no tagging time comes in.
      {roundtrip::v23Many, false, "fldTitle", "New Title", {"TIT2"}, "TIT2", "New Title"},
      // ID3v2.3 holding frames of ID3v2.4 as other taggers write them there: each stays as
      // it was; the tagging time the tag held is the program's own now.
      {roundtrip::v23V24Frames, false, "fldTitle", "New Title", {"TIT2", "TDTG"}, "TIT2", "New Title"},
      // ID3v2.4: two artists in one frame, a mood without the other program's mood
      // comment, a recording time to the minute; the tagging time is the program's own.
      {roundtrip::v24Many, true, "fldTitle", "New Title", {"TIT2", "TDTG"}, "TIT2", "New Title"},
      // The mood field writes the mood and the comment it is shown from.
      {roundtrip::v24Many, true, "fldMood", "Happy", {"TMOO", "COMM:MusicMatch_Mood:ENG", "TDTG"}, "TMOO", "Happy"},
      {roundtrip::v24Many, true, "fldAlbumTitle", "Other Album", {"TALB", "TDTG"}, "TALB", "Other Album"},
  };
  for (const Case& c : cases) {
    const QString context = QStringLiteral("%1, %2 changed").arg(c.fixture, QLatin1String(c.field));
    SCOPED_TRACE(context.toStdString());
    const QString file = roundtrip::copyFixture(c.fixture, dir.path());
    const QJsonObject before = roundtrip::peerView(file);
    ASSERT_FALSE(before.isEmpty());
    main.writeID3v24 = c.writeID3v24;
    dialogs.shown.clear();
    editAndSave(file, c.field, c.value);
    ASSERT_EQ(form->result(), QDialog::Accepted);
    EXPECT_TRUE(dialogs.shown.isEmpty()) << dialogs.shown.join('\n').toStdString();

    const QJsonObject after = roundtrip::peerView(file);
    EXPECT_EQ(roundtrip::firstText(after, QLatin1String(c.key)), QLatin1String(c.text));
    EXPECT_TRUE(after.contains(kOwnMark));
    EXPECT_EQ(after.contains("TDTG"), c.writeID3v24 || before.contains("TDTG"))
        << "the tagging time is an ID3v2.4 frame, in an ID3v2.3 tag only where the tag held it";
    roundtrip::expectKeptExcept(before, after, c.changed + QStringList{kOwnMark}, context);
  }
  // The editor edits MPEG files only: an Ogg Vorbis file is not taken into its list.
  open(roundtrip::copyFixture(roundtrip::v23Many, dir.path()));
  EXPECT_FALSE(form->AddFile(roundtrip::copyFixture(roundtrip::vorbisMany, dir.path()), -1));
}

// A field typed into and then typed back to what it showed, or typed into and taken back with
// the window's Undo, is no change: Save leaves a file other programs tagged byte for byte,
// whichever page the field is on and whichever ID3v2 version the program writes.
TEST_F(AdvancedTagEditorRoundTrip, AFieldTypedBackOrUndoneLeavesTheFileByteForByte) {
  const struct Case {
    const QString& fixture;
    bool writeID3v24;
    const char* field;
  } cases[] = {
      {roundtrip::v23Many, false, "fldTitle"},      {roundtrip::v23Many, false, "fldAlbumTitle"},
      {roundtrip::v23Many, false, "fldLeadArtist"}, {roundtrip::v24Many, true, "fldTitle"},
      {roundtrip::v24Many, true, "fldLeadArtist"},  {roundtrip::v24Many, true, "fldMood"},
      {roundtrip::v24Many, true, "fldID31Title"},   {roundtrip::v24Many, false, "fldAlbumTitle"},
  };
  for (const Case& c : cases) {
    for (const bool undo : {false, true}) {
      const QString context = QStringLiteral("%1 written as v2.%2, %3 %4")
                                  .arg(c.fixture)
                                  .arg(c.writeID3v24 ? 4 : 3)
                                  .arg(QLatin1String(c.field), undo ? "undone" : "typed back");
      SCOPED_TRACE(context.toStdString());
      const QString file = roundtrip::copyFixture(c.fixture, dir.path());
      const QByteArray before = readFileBytes(file);
      main.writeID3v24 = c.writeID3v24;
      dialogs.shown.clear();
      open(file);
      form->show();
      QApplication::setActiveWindow(form.get());
      ASSERT_TRUE(QTest::qWaitForWindowActive(form.get(), kEventCeilingMs));
      TKZRCombo* field = combo(c.field);
      ASSERT_NE(field, nullptr);
      auto* pages = form->findChild<QTabWidget*>(QStringLiteral("PageControl"));
      for (int i = 0; i < pages->count(); ++i)
        if (pages->widget(i)->isAncestorOf(field)) pages->setCurrentIndex(i);
      QCoreApplication::processEvents();
      QLineEdit* edit = field->Combo()->lineEdit();
      const QString shown = field->EditText();
      const auto typeOver = [edit](const QString& text) {
        QTest::mouseClick(edit, Qt::LeftButton);
        edit->selectAll();
        QTest::keyClick(edit, Qt::Key_Backspace);
        TypeKeys(edit, text);
        QTest::keyClick(edit, Qt::Key_Tab);
        QCoreApplication::processEvents();
      };
      typeOver(QStringLiteral("Typed Over"));
      ASSERT_EQ(field->EditText(), QStringLiteral("Typed Over"));
      if (undo) {
        form->findChild<QToolButton*>(QStringLiteral("ToolButton20"))->click();
      } else {
        typeOver(shown);
      }
      EXPECT_EQ(field->EditText(), shown);
      save();
      ASSERT_EQ(form->result(), QDialog::Accepted);
      EXPECT_TRUE(dialogs.shown.isEmpty()) << dialogs.shown.join('\n').toStdString();
      EXPECT_TRUE(readFileBytes(file) == before) << "the file was written";
      form.reset();
    }
  }
}

// Saved as ID3v2.3 with the "True ID3v23" option off (its default), a tag carries only
// frames that version defines, each v2.4-only field in its v2.3 form; the mood shows again
// when the editor opens the file once more.
TEST_F(AdvancedTagEditorRoundTrip, AnID3v23TagCarriesOnlyID3v23FramesAndTheMoodComesBack) {
  const struct {
    const QString& fixture;
    const char* field;  // the field changed, and its new text
    const char* value;
    const char* mood;   // the mood shown afterwards
  } cases[] = {{roundtrip::v24Many, "fldTitle", "New Title", "Calm"}, {roundtrip::v23Many, "fldMood", "Happy", "Happy"}};
  TRegVantor().SetTrueID3v23(false);
  main.writeID3v24 = false;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.fixture.toStdString());
    const QString file = roundtrip::copyFixture(c.fixture, dir.path());
    const QJsonObject before = roundtrip::peerView(file);
    dialogs.shown.clear();
    editAndSave(file, c.field, c.value);
    ASSERT_EQ(form->result(), QDialog::Accepted);
    EXPECT_TRUE(dialogs.shown.isEmpty()) << dialogs.shown.join('\n').toStdString();

    const QJsonObject after = roundtrip::peerView(file);
    EXPECT_EQ(after.value("(version)").toInt(), 3);
    EXPECT_EQ(roundtrip::framesNotInID3v23(after), QStringList());
    EXPECT_EQ(roundtrip::firstText(after, "TXXX:MOOD"), QLatin1String(c.mood));
    QStringList changed{"TXXX:MOOD", kOwnMark};
    if (c.fixture == roundtrip::v24Many) {
      EXPECT_EQ(roundtrip::firstText(after, "TIT2"), "New Title");
      changed << "TIT2" << roundtrip::expectV24ManyInID3v23Form(after);
    } else {
      changed << "COMM:MusicMatch_Mood:ENG";  // the mood field writes the mood comment too
    }
    roundtrip::expectKeptExcept(before, after, changed, QStringLiteral("advanced tag editor, ID3v2.3"));

    open(file);
    EXPECT_EQ(combo("fldMood")->EditText(), QLatin1String(c.mood));
  }
}

// With "True ID3v23" on, the fields ID3v2.4 alone defines are left out of the tag; an
// ID3v2.3 file's own involved-people list and date frames are no such fields and stay.
TEST_F(AdvancedTagEditorRoundTrip, TrueID3v23KeepsWhatTheID3v23FileHadInItsOwnFrames) {
  TRegVantor().SetTrueID3v23(true);
  main.writeID3v24 = false;
  const QString file = roundtrip::copyFixture(roundtrip::v23Many, dir.path());
  const QJsonObject before = roundtrip::peerView(file);
  ASSERT_TRUE(before.contains("IPLS"));
  editAndSave(file, "fldTitle", "New Title");
  ASSERT_EQ(form->result(), QDialog::Accepted);
  const QJsonObject after = roundtrip::peerView(file);
  EXPECT_EQ(roundtrip::firstText(after, "TIT2"), "New Title");
  roundtrip::expectKeptExcept(before, after, {"TIT2", kOwnMark}, QStringLiteral("True ID3v23"));
}

TEST_F(AdvancedTagEditorRoundTrip, AnEditedListKeepsTheFramesOfTheRowsItLeftAlone) {
  const struct Case {
    const char* what;
    std::function<void(TATETagLists&)> edit;
    QStringList changed;  // besides the program's marks
  } cases[] = {
      {"a comment added", [](TATETagLists& l) { l.COMM->AddRow({"English", "Added", "New comment"}); },
       {"COMM:Added:eng"}},
      {"a comment removed",
       [](TATETagLists& l) {
         for (int i = 0; i < l.COMM->RowCount(); ++i)
           if (l.COMM->Row(i).value(0) == "German") {
             l.COMM->List->setCurrentItem(l.COMM->List->topLevelItem(i));
             l.COMM->RemoveExecute();
           }
       },
       {"COMM::deu"}},
      {"lyrics added", [](TATETagLists& l) { l.USLT->AddRow({"English", "More", "words"}); }, {"USLT:More:eng"}},
      {"a link added", [](TATETagLists& l) { l.WXXX->AddRow({"Home", "http://example.org/home"}); },
       {"WXXX:Home"}},
      {"a user text added", [](TATETagLists& l) { l.TXXX->AddRow({"Key", "Value"}); }, {"TXXX:Key"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const QString file = roundtrip::copyFixture(roundtrip::v24Many, dir.path());
    const QJsonObject before = roundtrip::peerView(file);
    open(file);
    c.edit(*form->Lists);
    save();
    ASSERT_EQ(form->result(), QDialog::Accepted);
    expectListEdit(before, file, c.changed, c.what);
  }
}

// A second picture, written by mutagen beside the fixture's own: another type, a UTF-16
// description, a format the editor's picture dialog does not offer (WebP).
const char* const kSecondPicture = R"py(
import sys
from mutagen.id3 import ID3, APIC
t = ID3(sys.argv[1])
t.add(APIC(encoding=1, mime="image/webp", type=4, desc="Back \u00fc", data=b"RIFF\x24\0\0\0WEBPVP8 " + bytes(range(24))))
t.save(sys.argv[1], v2_version=4)
print("{}")
)py";

// Changing or adding one picture rewrites the picture list; every other picture goes back
// as it was stored (description, type, MIME type, bytes).
TEST_F(AdvancedTagEditorRoundTrip, AnEditedPictureListKeepsThePicturesItLeftAlone) {
  QImage image(4, 4, QImage::Format_RGB32);
  image.fill(Qt::red);
  const QString png = dir.filePath("added.png");
  ASSERT_TRUE(image.save(png));
  const struct Case {
    const char* what;
    std::function<void(TATEPictureList&)> edit;
    QStringList changed;  // besides the program's marks
  } cases[] = {
      {"a picture added",
       [&](TATEPictureList& l) { l.AddPicture("Added", l.PictureTypes.value(3), png); }, {"APIC:Added"}},
      {"a picture's description changed",
       [](TATEPictureList& l) {
         for (int i = 0; i < l.RowCount(); ++i)
           if (!l.Row(i).value(0).startsWith("Back")) l.lvAPIC->setCurrentItem(l.lvAPIC->topLevelItem(i));
         QTimer::singleShot(0, [] {
           auto* dialog = qobject_cast<TAPICToolBaseForm*>(QApplication::activeModalWidget());
           ASSERT_NE(dialog, nullptr);
           dialog->edtDescription->setText("Cover");
           dialog->btnOK->click();
         });
         l.actEditAPIC->trigger();
       },
       {"APIC:", "APIC:Cover"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const QString file = roundtrip::copyFixture(roundtrip::v24Many, dir.path());
    ASSERT_TRUE(peer::runMutagen(kSecondPicture, {file}));
    const QJsonObject before = roundtrip::peerView(file);
    ASSERT_TRUE(before.contains(QString::fromUtf8("APIC:Back \u00fc")));
    open(file);
    ASSERT_EQ(form->Lists->Pictures->RowCount(), 2);
    c.edit(*form->Lists->Pictures);
    save();
    ASSERT_EQ(form->result(), QDialog::Accepted);
    expectListEdit(before, file, c.changed, c.what);
  }
}

TEST_F(AdvancedTagEditorRoundTrip, ATagThatCouldNotBeReadWholeIsNotWrittenOver) {
  for (const QString& fixture : {roundtrip::v23BadId, roundtrip::v23Overrun}) {
    SCOPED_TRACE(fixture.toStdString());
    const QString file = roundtrip::copyFixture(fixture, dir.path());
    const QByteArray bytes = readFileBytes(file);
    main.writeID3v24 = false;
    dialogs.shown.clear();
    open(file);
    ASSERT_EQ(dialogs.shown.size(), 1) << "no warning when the file is shown";
    EXPECT_TRUE(dialogs.shown[0].startsWith(QStringLiteral("The ID3v2 tag of %1 could not be read whole.").arg(file)))
        << dialogs.shown[0].toStdString();
    combo("fldTitle")->SetEditText(QStringLiteral("New Title"));
    save();
    ASSERT_EQ(dialogs.shown.size(), 2) << "the save was not refused";
    EXPECT_TRUE(dialogs.shown[1].startsWith(
        QStringLiteral("The ID3v2 tag of %1 could not be read whole, so it is not written back").arg(file)))
        << dialogs.shown[1].toStdString();
    EXPECT_EQ(readFileBytes(file), bytes) << "the file was changed";
  }
}

TEST_F(AdvancedTagEditorRoundTrip, ANumberWithoutTotalIsShownAndKeptWithoutOne) {
  const QString file = roundtrip::copyFixture(roundtrip::v24Many, dir.path());
  open(file);
  auto* track = form->findChild<TKZRTrack*>(QStringLiteral("fldTrack"));
  auto* disc = form->findChild<TKZRTrack*>(QStringLiteral("fldCD"));
  ASSERT_TRUE(track && disc);
  EXPECT_EQ(track->CurrentTrack(), 5);
  EXPECT_EQ(track->TotalTrack(), 0) << "the total was raised when the file's number was loaded";
  EXPECT_EQ(disc->CurrentTrack(), 2);
  EXPECT_EQ(disc->TotalTrack(), 0);
  EXPECT_TRUE(track->SaveField());
  EXPECT_FALSE(track->State());
  // A disc number the user changes is written with what the panel shows.
  disc->SetCurrentTrack(3);
  save();
  ASSERT_EQ(form->result(), QDialog::Accepted);
  const QJsonObject after = roundtrip::peerView(file);
  EXPECT_EQ(roundtrip::firstText(after, "TRCK"), "5");
  EXPECT_EQ(roundtrip::firstText(after, "TPOS"), "3/3");
}

TEST_F(AdvancedTagEditorRoundTrip, CommentsAndLyricsThatDifferInTheirLanguageAreBothListed) {
  const QString file = roundtrip::copyFixture(roundtrip::v24Many, dir.path());
  open(file);
  const auto rows = [](const TATETextList* list) {
    QStringList texts;
    for (int i = 0; i < list->RowCount(); ++i) texts << list->Row(i).join(u'|');
    return texts;
  };
  EXPECT_TRUE(rows(form->Lists->COMM).contains("English|No description|English comment"));
  EXPECT_TRUE(rows(form->Lists->COMM).contains("German|No description|Deutscher Kommentar"))
      << rows(form->Lists->COMM).join('\n').toStdString();
  EXPECT_EQ(form->Lists->USLT->RowCount(), 2);

  // A row added and then undone is neither shown nor written.
  form->Lists->COMM->AddRow({"English", "Added", "Gone again"});
  form->actUndo->trigger();
  EXPECT_FALSE(rows(form->Lists->COMM).join('\n').contains("Added"));
  combo("fldTitle")->SetEditText(QStringLiteral("New Title"));
  save();
  ASSERT_EQ(form->result(), QDialog::Accepted);
  const QJsonObject after = roundtrip::peerView(file);
  EXPECT_FALSE(after.contains("COMM:Added:eng"));
  EXPECT_TRUE(after.contains("COMM::deu"));
  EXPECT_TRUE(after.contains("COMM::eng"));
}

}  // namespace
