// The lists of the advanced tag editor on real tagged files, driven by object name through a
// fake editor window: rows loaded, added, edited, removed and kept across files; pictures
// taken out of a tag and put back byte for byte; a stored tag exported and imported again;
// web links and look-ups. What is written is read back by python3-mutagen.
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDesktopServices>
#include <QJsonArray>
#include <QLabel>
#include <QLayout>
#include <QJsonObject>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QThreadPool>
#include <QTimer>
#include <QTreeWidget>
#include <QtEndian>
#include <functional>
#include <memory>

#include "core/GeneralDataModule.h"
#include "explorer/APICToolBaseFormUnit.h"
#include "explorer/ATEHost.h"
#include "explorer/ATELookups.h"
#include "explorer/ATEMCDIList.h"
#include "explorer/ATEPictureList.h"
#include "explorer/ATEPictureView.h"
#include "explorer/ATEStoredTag.h"
#include "explorer/ATETagLists.h"
#include "explorer/ATETextList.h"
#include "explorer/TXXXWXXXToolBaseFormUnit.h"
#include "explorer/USLTToolBaseFormUnit.h"
#include "online/GetBioThreadUnit.h"
#include "online/GetInternetCoverBaseFormUnit.h"
#include "online/GetLyricsToolBaseFormUnit.h"
#include "online/GetPicThreadUnit.h"
#include "support/event_wait.h"
#include "support/cd_image.h"
#include "support/fake_main_form.h"
#include "support/file_bytes.h"
#include "support/mutagen_peer.h"
#include "support/off_thread_gate.h"
#include "support/picture_bytes.h"
#include "support/qstring_print.h"
#include "support/scripted_dialogs.h"
#include "support/stub_http_server.h"
#include "tags/MP3Object.h"
#include "tags/language_object.h"
#include "sample_files.h"

namespace {

// Adjacent string literals join at compile time, so VANTOR_TEST_DATA has to be a literal itself.
// Tests that save go through Copy first, so the sample stays as it is for the tests that compare
// against its contents.
const QString kUtf8 = QStringLiteral(VANTOR_TEST_DATA "/tagged/v24_utf8.mp3");  // three pictures, a comment
// A 1x1 GIF: Qt reads GIF but does not write it.
const QByteArray kGif = QByteArray::fromHex(
    "47494638396101000100800000ff000000000021f90401000000002c00000000010001000002024401003b");

// The editor window as far as the list units see it: its page loaders and writers are the
// list units' own, as the real window's call them.
class FakeEditor : public QWidget, public IATEHost {
 public:
  // Members are built before the constructor body runs, so languages already exists when it is
  // handed to the lists. The widgets and actions the tests use are later found by object name
  // below this editor, which is why it is passed as the owner as well as the host.
  explicit FakeEditor(const QString& TempFolder) : temp(TempFolder) {
    Lists = new TATETagLists(*this, languages, this);
  }

  TLANObject languages;
  TATETagLists* Lists;
  QString temp, file, biography;
  QString leadArtist, album, title;
  // Counts calls of SetCurrentModified(true) and ignores calls with false, so a test can demand an
  // exact number of marks and notice both a missing and a doubled one.
  int modifiedMarks = 0;
  int rating = 0;

  // Loads a file onto the "pages", as the window's LoadFile does.
  std::unique_ptr<TMP3Object> Open(const QString& FileName) {
    // The caller owns the returned tag. The tests drop it at once, so the tag is gone before the
    // rows are looked at: whatever the lists show or write later must be held by the lists
    // themselves, pictures included. The file name is set before the pages load, so a list that
    // asks the host for the current file during Load gets the new one.
    auto loaded = std::make_unique<TMP3Object>();
    EXPECT_TRUE(loaded->LoadFromFile(FileName));
    file = FileName;
    LoadID3v2Pages(*loaded);
    return loaded;
  }
  // Next: the checked rows stay, then the next file is loaded.
  std::unique_ptr<TMP3Object> Next(const QString& FileName) {
    // Keeping has to come before loading: it settles which rows survive, and the Load calls that
    // follow then either leave a list alone, merge into it or refill it.
    Lists->KeepCheckedListItems();
    return Open(FileName);
  }
  // The empty second argument of WriteComments means that no comments derived from other fields of
  // the editor are added here, so the comments written are the rows alone. The rating goes along
  // with the user texts because it is stored as one of them, without ever being a row.
  void WriteLists(TMP3Object& Tag) {
    Lists->USLT->Write(Tag);
    Lists->MCDI->Write(Tag);
    Lists->Pictures->Write(Tag);
    Lists->COMM->WriteComments(Tag, {});
    Lists->TXXX->WriteUserTexts(Tag, rating);
    Lists->WXXX->Write(Tag);
  }

  void SetCurrentModified(bool Value) override { modifiedMarks += Value ? 1 : 0; }
  QString CurrentFileName() const override { return file; }
  QString TemporaryFolder() const override { return temp; }
  QString LeadArtist() const override { return leadArtist; }
  QString ID3v1Artist() const override { return {}; }
  QString AlbumTitle() const override { return album; }
  QString ID3v1Album() const override { return {}; }
  QString Title() const override { return title; }
  QString ID3v1Title() const override { return {}; }
  QString Biography() const override { return biography; }
  void SetBiography(const QString& Text) override { biography = Text; }
  // The exported tag is built new from the lists instead of from the loaded file, so a round trip
  // through a stored tag proves that the rows alone carry what is needed to restore them.
  std::unique_ptr<TMP3Object> MakeID3v2Tag() override {
    auto tag = std::make_unique<TMP3Object>(true);
    WriteLists(*tag);
    return tag;
  }
  // "Stored" is a marker: LoadID3v1Page copies the title into v1Title, so finding it there after
  // an import shows that the tag travelled through the file and back to the host's page.
  std::unique_ptr<TMP3Object> MakeID3v1Tag() override {
    auto tag = std::make_unique<TMP3Object>();
    tag->SetID3v1Title(QStringLiteral("Stored"));
    return tag;
  }
  // Serves Open directly, and as part of the host interface it also lets code that knows only
  // IATEHost refill the lists from a tag.
  void LoadID3v2Pages(TMP3Object& Tag) override {
    Lists->USLT->Load(Tag);
    Lists->MCDI->Load(Tag);
    Lists->Pictures->Load(Tag);
    Lists->COMM->Load(Tag);
    Lists->TXXX->Load(Tag);
    Lists->WXXX->Load(Tag);
  }
  void LoadID3v1Page(TMP3Object& Tag) override { v1Title = Tag.GetID3v1Title(); }
  QString v1Title;
};

// findChild searches the whole tree below Parent and matches both type and object name, so a
// widget deep inside a page is found from the editor. The check is an EXPECT because an ASSERT
// returns without a value, which a function with a result cannot do; the name is printed since the
// reported line is the same for all callers.
template <class T>
T* Find(QObject& Parent, const char* Name) {
  T* found = Parent.findChild<T*>(QLatin1String(Name));
  EXPECT_NE(found, nullptr) << Name;
  return found;
}

// Column 0 holds the check box, as Check shows, so reading starts at column 1. A lyrics row thus
// gives three strings, language, description and text, in the order in which they are displayed.
QList<QStringList> Rows(QTreeWidget* List) {
  QList<QStringList> rows;
  for (int i = 0; i < List->topLevelItemCount(); ++i) {
    QStringList row;
    for (int c = 1; c < List->columnCount(); ++c) row << List->topLevelItem(i)->text(c);
    rows << row;
  }
  return rows;
}

// Making a row current also selects it under the usual selection modes, which is what the edit,
// remove and extract actions work on.
void Select(QTreeWidget* List, int Row) { List->setCurrentItem(List->topLevelItem(Row)); }

void Check(QTreeWidget* List, int Row) { List->topLevelItem(Row)->setCheckState(0, Qt::Checked); }

// Runs Fill on the modal dialog of type Dialog that Trigger opens.
template <class Dialog>
void WithDialog(QAction* Trigger, std::function<void(Dialog&)> Fill) {
  bool seen = false;
  // The timer has to be armed before the trigger, because trigger() does not return until the
  // modal dialog is closed. The dialog's own event loop fires the timer, and Fill runs inside it.
  // Fill must therefore end with accept() or reject(), or the trigger would never come back.
  QTimer::singleShot(0, [&] {
    auto* dialog = qobject_cast<Dialog*>(QApplication::activeModalWidget());
    if (!dialog) return;
    seen = true;
    Fill(*dialog);
  });
  Trigger->trigger();
  EXPECT_TRUE(seen) << "no dialog of the expected kind was shown";
}

// The ID3v2 frames of a file as python3-mutagen reads them.
QJsonObject PeerFrames(const QString& FileName) {
  EXPECT_TRUE(peer::haveMutagen()) << "python3-mutagen is needed (scripts/setup.sh)";
  // Without a result from the script the answer is an empty object, in which each key looks
  // absent. The keys are mutagen's own, such as "COMM:Notiz:ger": frame, description and language,
  // so a change of language shows up as a different key.
  const auto doc = peer::runMutagen(peer::frameDumpScript, {FileName});
  return doc ? doc->object()["frames"].toObject() : QJsonObject();
}

QByteArray PeerHex(const QJsonObject& Frames, const QString& Key) {
  // Picture and table bytes travel through JSON as hex digits. A missing frame or field falls
  // through the conversions as an empty value and ends as an empty array, not as an error, so the
  // comparison with real bytes is what fails.
  return QByteArray::fromHex(Frames[Key].toObject()["data"].toString().toLatin1());
}

class ATETagLists : public ::testing::Test {
 protected:
  // The order of these members matters. The editor takes its path from dir and so must be built
  // after it, and as members are destroyed in reverse, the editor is gone before the folder is
  // removed. The scripted dialogs likewise are in place for the editor's whole life.
  QTemporaryDir dir;
  ScriptedDialogs dialogs;
  // This names a subfolder that nothing has created yet; the lists make it when they first take a
  // picture out of a tag, and one test checks the permissions it gets.
  FakeEditor editor{dir.filePath("tmp")};
  TATETagLists& lists = *editor.Lists;

  QString Copy(const QString& From, const QString& Name) {
    const QString to = dir.filePath(Name);
    writeFile(to, readFileBytes(From));
    return to;
  }
  // The lists written into the file's own tag and the file saved.
  QJsonObject SaveAndRead(const QString& FileName) {
    // The file is loaded afresh instead of reusing the tag from Open, so frames the lists do not
    // own come from the file itself and the writers replace just their own kinds. Reading the
    // result with mutagen keeps a matching mistake in the program's own reader and writer from
    // hiding.
    TMP3Object file;
    EXPECT_TRUE(file.LoadWithAudioData(FileName));
    editor.WriteLists(file);
    EXPECT_TRUE(file.SaveFile(FileName, false, true, false));
    return PeerFrames(FileName);
  }
};

// ---- Loading

TEST_F(ATETagLists, AFileLoadsIntoEveryListAsItsFramesSay) {
  // The disc row can be worked out at 75 frames a second: the track starts at frame 150, after the
  // two-second lead-in, and ends at 12378, so it is 12228 frames or 163 seconds long, shown as
  // 02:43.
  editor.Open(kRich);
  const struct {
    const char* list;
    QList<QStringList> rows;
  } cases[] = {
      {"lvUSLT", {{"English", "Lyr", "La la la\r\nLa"}}},
      // An empty description shows as "No description"; the mood comment is a field's.
      {"lvCOMM", {{"English", "No description", "Plain comment"}, {"German", "Notiz", "Kommentar mit ß"}}},
      // The rating is the rating field's, never a row.
      {"lvTXXX", {{"MusicMatch_Mood", "Calm"}}},
      {"lvWXXX", {{"Home", "http://home.example/"}}},
      {"lvAPIC", {{"Front", "Cover (front)", "jpg"}}},
      {"MCDIListView", {{"01", "02:43", "12378"}}},
  };
  for (const auto& c : cases) EXPECT_EQ(Rows(Find<QTreeWidget>(editor, c.list)), c.rows) << c.list;
  EXPECT_TRUE(Find<QAction>(editor, "actClearMCDI")->isEnabled());
  // Loading leaves the new rows unchecked, so moving to another file keeps nothing unless the user
  // asks for it.
  EXPECT_FALSE(lists.HasCheckedRows());
}

// ---- Add, edit, remove, written as mutagen reads them

TEST_F(ATETagLists, RowsAddedEditedAndRemovedAreWhatTheFileReceives) {
  const QString song = Copy(kRich, "song.mp3");
  editor.Open(song);

  WithDialog<TUSLTToolBaseForm>(Find<QAction>(editor, "actAddUSLT"), [](TUSLTToolBaseForm& d) {
    EXPECT_EQ(d.ToolNameLabel->text(), "Add Unsynchronized Lyrics");
    d.SelectLanguage("French");
    d.SetDescription("Verse");
    d.SetText("Un deux");
    d.accept();
  });
  // The added lyrics go to the end, so row 0 is still the English "Lyr" row from the file.
  // Removing it must leave the French one, which the frame checks below confirm.
  Select(Find<QTreeWidget>(editor, "lvUSLT"), 0);
  Find<QAction>(editor, "actRemoveUSLT")->trigger();

  Select(Find<QTreeWidget>(editor, "lvCOMM"), 1);
  WithDialog<TUSLTToolBaseForm>(Find<QAction>(editor, "actEditCOMM"), [](TUSLTToolBaseForm& d) {
    EXPECT_EQ(d.ToolNameLabel->text(), "Edit User Defined Comment");
    EXPECT_EQ(d.DescriptionText(), "Notiz");
    EXPECT_EQ(d.LanguageText(), "German");
    // Language is part of a comment's identity in the tag, so this edit moves the frame from
    // "COMM:Notiz:ger" to "COMM:Notiz:eng". That is why the old key is checked for absence further
    // down: a writer that merely added the new one would leave both.
    d.SelectLanguage("");  // no language: English
    d.SetText("Changed");
    d.accept();
  });
  WithDialog<TTXXXWXXXToolBaseForm>(Find<QAction>(editor, "actAddTXXX"), [](TTXXXWXXXToolBaseForm& d) {
    EXPECT_EQ(d.ToolNameLabel->text(), "Add User Defined Text");
    d.edtDescription->setText("Key");
    d.edtContent->setText("Value");
    d.accept();
  });
  // A cancelled dialog changes nothing.
  WithDialog<TTXXXWXXXToolBaseForm>(Find<QAction>(editor, "actAddWXXX"), [](TTXXXWXXXToolBaseForm& d) {
    d.edtDescription->setText("Nope");
    d.reject();
  });
  Select(Find<QTreeWidget>(editor, "lvWXXX"), 0);
  WithDialog<TTXXXWXXXToolBaseForm>(Find<QAction>(editor, "actEditWXXX"), [](TTXXXWXXXToolBaseForm& d) {
    EXPECT_EQ(d.edtContent->text(), "http://home.example/");
    d.edtContent->setText("https://new.example/Page");
    d.accept();
  });
  // The five are the added lyrics, the removed lyrics, the edited comment, the added text and the
  // edited link. The rejected link dialog would make it six.
  EXPECT_EQ(editor.modifiedMarks, 5) << "every accepted edit marks the item, a cancelled one does not";

  // Set after the edits and passed on by WriteLists, this has to arrive as the "#Vantor2 Rating"
  // text with the value "4", next to the rows and without being one of them.
  editor.rating = 4;
  const QJsonObject frames = SaveAndRead(song);
  const struct {
    const char* key;
    const char* attr;
    QString value;
  } expected[] = {
      {"USLT:Verse:fra", "text", "Un deux"},
      {"COMM::eng", "text", "Plain comment"},
      {"COMM:Notiz:eng", "text", "Changed"},
      {"TXXX:MusicMatch_Mood", "text", "Calm"},
      {"TXXX:Key", "text", "Value"},
      {"TXXX:#Vantor2 Rating", "text", "4"},
      {"WXXX:Home", "url", "https://new.example/Page"},
  };
  for (const auto& e : expected) {
    const QJsonValue v = frames[e.key].toObject()[e.attr];
    // A frame that may hold several strings arrives as an array and one with a single string as a
    // plain value, so both shapes are reduced to the first string before comparing.
    EXPECT_EQ(v.isArray() ? v.toArray().first().toString() : v.toString(), e.value) << e.key;
  }
  EXPECT_FALSE(frames.contains("USLT:Lyr:eng")) << "the removed lyrics are gone";
  EXPECT_FALSE(frames.contains("COMM:Notiz:ger"));
  EXPECT_FALSE(frames.contains("WXXX:Nope"));
  EXPECT_TRUE(frames.contains("POPM:a@b.example")) << "frames the lists do not own stay";
}

// ---- Keeping checked rows across files

TEST_F(ATETagLists, CheckedRowsStayForTheNextFileAndKeepItsOwnOut) {
  editor.Open(kRich);
  Check(Find<QTreeWidget>(editor, "lvUSLT"), 0);
  Check(Find<QTreeWidget>(editor, "lvAPIC"), 0);
  // The file name is remembered before the move, so that the later check can tell a kept row that
  // still points to its own file from one that was extracted again under a new name.
  const QString keptPicture = lists.Pictures->PictureFiles[0];
  // The two checked lists behave differently. Lyrics with a checked row keep the next file's
  // lyrics out altogether, while pictures are merged: the next file brings Front, Back and Other,
  // its Front matches the kept row in description and type and is left out, and three rows remain
  // instead of four.
  editor.Next(kUtf8);

  const struct {
    const char* list;
    QList<QStringList> rows;
  } cases[] = {
      {"lvUSLT", {{"English", "Lyr", "La la la\r\nLa"}}},  // checked: stays
      {"lvCOMM", {{"French", "No description", "Commentaire"}}},  // unchecked: the next file's
      {"lvTXXX", {{"#Vantor2 MixTag", "mix"}}},
      {"lvWXXX", {}},
      // Merged: the kept "Front" cover, then the file's pictures of other description or type.
      {"lvAPIC", {{"Front", "Cover (front)", "jpg"}, {"Back", "Cover (back)", "jpg"}, {"Other", "Other", "jpg"}}},
      {"MCDIListView", {}},
  };
  for (const auto& c : cases) EXPECT_EQ(Rows(Find<QTreeWidget>(editor, c.list)), c.rows) << c.list;
  // This has to stop the test on a mismatch, because the next line indexes the list.
  ASSERT_EQ(lists.Pictures->PictureFiles.size(), 3);
  EXPECT_EQ(lists.Pictures->PictureFiles[0], keptPicture) << "a kept row keeps its file";
  // The kept row is still checked after the move, so it would be carried on to a further file too,
  // until the user unchecks it.
  EXPECT_TRUE(lists.USLT->IsChecked(0));
  EXPECT_TRUE(lists.HasCheckedRows());
}

TEST_F(ATETagLists, TheMusicCDIdentifierStaysOnlyWhenKept) {
  // The second file has no disc identifier of its own, so a row found after the move can only be
  // the kept one.
  for (bool keep : {false, true}) {
    editor.Open(kRich);
    Find<QCheckBox>(editor, "KeepMCDICheckBox")->setChecked(keep);
    editor.Next(kUtf8);
    EXPECT_EQ(lists.MCDI->RowCount(), keep ? 1 : 0) << keep;
    // Both the row and the box are put back, so one pass of the loop leaves nothing behind that
    // could decide the next.
    lists.MCDI->Clear();
    Find<QCheckBox>(editor, "KeepMCDICheckBox")->setChecked(false);
  }
}

// ---- Pictures

TEST_F(ATETagLists, PicturesGoOutOfTheTagAndBackByteForByte) {
  const QString song = Copy(kUtf8, "song.mp3");
  // Taken before the editor touches the file, this is the independent record against which both
  // the extracted files and the saved tag are compared.
  const QJsonObject before = PeerFrames(song);
  editor.Open(song);
  const QStringList keys{"APIC:Front", "APIC:Back", "APIC:Other"};
  ASSERT_EQ(lists.Pictures->PictureFiles.size(), 3);
  for (int i = 0; i < 3; ++i)
    EXPECT_EQ(readFileBytes(lists.Pictures->PictureFiles[i]), PeerHex(before, keys[i])) << i;
  EXPECT_FALSE(QFileInfo(editor.temp).permissions() & (QFile::ReadGroup | QFile::ReadOther))
      << "the temporary folder made for them is the user's alone";

  // Extract writes the same bytes where the user says, and never over an existing file.
  const QString extracted = dir.filePath("out.jpg");
  // Both save dialogs answer with the same name. The second extraction picks row 0, whose bytes
  // differ from those of row 1, so overwriting the file would show as a changed content.
  dialogs.saveNames = {extracted, extracted};
  Select(lists.Pictures->lvAPIC, 1);
  Find<QAction>(editor, "actSaveAPIC")->trigger();
  EXPECT_EQ(readFileBytes(extracted), PeerHex(before, "APIC:Back"));
  Select(lists.Pictures->lvAPIC, 0);
  Find<QAction>(editor, "actSaveAPIC")->trigger();
  EXPECT_EQ(readFileBytes(extracted), PeerHex(before, "APIC:Back")) << "an existing file is not overwritten";
  EXPECT_FALSE(dialogs.shown.isEmpty());

  // The pictures written here come from the extracted files, not from the tag they were loaded
  // from, so this closes the circle of tag, file and tag.
  const QJsonObject after = SaveAndRead(song);
  for (const QString& key : keys) EXPECT_EQ(PeerHex(after, key), PeerHex(before, key)) << key.toStdString();
  // In ID3v2 picture type 4 is the back cover. The type is not part of the "APIC:Back" key and
  // could be lost without the byte comparison noticing.
  EXPECT_EQ(after["APIC:Back"].toObject()["type"].toInt(), 4);
}

TEST_F(ATETagLists, PicturesOfEveryFormatAreAddedAsTheirFilesAre) {
  const QString song = Copy(kRich, "song.mp3");
  editor.Open(song);
  const struct {
    const char* format;
    const char* file;
    const char* mime;
    const char* description;
  } cases[] = {
      {"PNG", "a.png", "image/png", "Png"},
      {"GIF", "b.GIF", "image/gif", "Gif"},
      {"BMP", "c.bmp", "image/bmp", "Bmp"},
      {"JPG", "d.jpeg", "image/jpeg", ""},
  };
  // The sample brings one picture as row 0, so the four added here become rows 1 to 4. The names
  // also vary on purpose: "b.GIF" has a capital extension, and "d.jpeg" must be shown as "jpg".
  for (const auto& c : cases) {
    writeFile(dir.filePath(c.file), QByteArray(c.format) == "GIF" ? kGif : PictureBytes(c.format, QSize(40, 30)));
    WithDialog<TAPICToolBaseForm>(Find<QAction>(editor, "actAddAPIC"), [&](TAPICToolBaseForm& d) {
      EXPECT_EQ(d.ToolNameLabel->text(), "Add Attached Picture");
      EXPECT_EQ(d.PictureTypeText(), "Cover (front)");
      d.SelectPictureType("Leaflet page");
      d.edtDescription->setText(c.description);
      d.LoadPictureFile(dir.filePath(c.file));
      d.accept();
    });
  }
  // An empty description is filled in with the row's own index, here 4, which keeps descriptions
  // apart when several pictures have none.
  EXPECT_EQ(lists.Pictures->Row(4), (QStringList{"No Description 4", "Leaflet page", "jpg"}));
  // Selecting a row shows its picture.
  Select(lists.Pictures->lvAPIC, 1);
  // Row 1 is the PNG, the first picture added. Its 40 by 30 size sets it apart from the 1 by 1 GIF
  // in the next row.
  EXPECT_EQ(lists.Pictures->View->Picture().size(), QSize(40, 30));
  EXPECT_TRUE(Find<QAction>(editor, "actDeleteAPIC")->isEnabled());

  const QJsonObject frames = SaveAndRead(song);
  for (const auto& c : cases) {
    // The last case has an empty description, so its frame is looked up under the name that was
    // filled in. The first character is tested because an empty C string is still a non-null
    // pointer.
    const QString key = QStringLiteral("APIC:") + (*c.description ? c.description : "No Description 4");
    EXPECT_EQ(PeerHex(frames, key), readFileBytes(dir.filePath(c.file))) << c.file;
    EXPECT_EQ(frames[key].toObject()["mime"].toString(), c.mime) << c.file;
    // Type 5 is the leaflet page chosen in the dialog, not the front cover the dialog starts with.
    EXPECT_EQ(frames[key].toObject()["type"].toInt(), 5) << c.file;
  }
  EXPECT_TRUE(frames.contains("APIC:Front"));
}

TEST_F(ATETagLists, DeletingAPictureTakesItsFileAlongAndDeleteAllWritesNone) {
  const QString song = Copy(kUtf8, "song.mp3");
  editor.Open(song);
  const QString third = lists.Pictures->PictureFiles[2];
  // The middle of three rows is deleted because PictureFiles runs parallel to the rows: the third
  // file must move up to index 1 together with its row "Other". Deleting the last row would not
  // show a list that had slipped out of step.
  Select(lists.Pictures->lvAPIC, 1);
  Find<QAction>(editor, "actDeleteAPIC")->trigger();
  EXPECT_EQ(lists.Pictures->PictureFiles.size(), 2);
  EXPECT_EQ(lists.Pictures->PictureFiles[1], third);
  EXPECT_EQ(lists.Pictures->Row(1)[0], "Other");
  // The view shows the picture of the row now selected, if any, never another row's.
  const QList<QTreeWidgetItem*> selected = lists.Pictures->lvAPIC->selectedItems();
  const QImage shown = lists.Pictures->View->Picture();
  if (selected.isEmpty()) {
    EXPECT_TRUE(shown.isNull());
  } else {
    // The expected image is read from the file at the selected row's index, so this also fails if
    // rows and files no longer match. It holds whichever row the list selects after the deletion.
    EXPECT_EQ(shown, QImage(lists.Pictures->PictureFiles[lists.Pictures->lvAPIC->indexOfTopLevelItem(selected[0])]));
  }

  for (const char* box : {"DeleteAllAPICCheckBox", "DeleteAllUSLTCheckBox", "DeleteAllCOMMCheckBox",
                          "DeleteAllTXXXCheckBox", "DeleteAllWXXXCheckBox"})
    QTest::mouseClick(Find<QCheckBox>(editor, box), Qt::LeftButton);
  EXPECT_EQ(editor.modifiedMarks, 6) << "every delete-all box marks the item";
  const QJsonObject frames = SaveAndRead(song);
  // Two pictures are still in the list at this point, so their absence from the file is the work
  // of the box and not of an empty list.
  EXPECT_TRUE(frames.keys().filter("APIC").isEmpty()) << "delete-all writes no picture";
}

TEST_F(ATETagLists, EditingAPictureReplacesItsFileAndTheViewFitsIt) {
  editor.Open(kRich);
  editor.resize(500, 300);
  editor.show();
  lists.Pictures->raise();
  lists.Pictures->resize(400, 240);
  // Activating the layout sets the new geometry at once. Without it the panel could still have its
  // old size when the scroll range is worked out.
  lists.Pictures->layout()->activate();
  const QString wide = dir.filePath("wide.PNG");
  writeFile(wide, PictureBytes("PNG", QSize(400, 50)));
  Select(lists.Pictures->lvAPIC, 0);
  WithDialog<TAPICToolBaseForm>(Find<QAction>(editor, "actEditAPIC"), [&](TAPICToolBaseForm& d) {
    EXPECT_EQ(d.ToolNameLabel->text(), "Editing Attached Picture");
    EXPECT_EQ(d.DescriptionText(), "Front");
    EXPECT_EQ(d.PictureTypeText(), "Cover (front)");
    EXPECT_EQ(d.FileName(), lists.Pictures->PictureFiles[0]);
    d.edtDescription->clear();
    d.LoadPictureFile(wide);
    d.accept();
  });
  // The dialog's description was cleared, so row 0 gets the name with index 0, and the extension
  // of "wide.PNG" is shown in lower case. The entry in PictureFiles becomes the chosen file
  // itself, not a copy in the temporary folder.
  EXPECT_EQ(lists.Pictures->Row(0), (QStringList{"No Description 0", "Cover (front)", "png"}));
  EXPECT_EQ(lists.Pictures->PictureFiles, QStringList{wide});

  // The wide picture scrolls sideways in steps of 8 and is centred upright.
  TATEPictureView& view = *lists.Pictures->View;
  // These two checks secure what the rest relies on: the panel is higher than the picture and
  // narrower than it, so only the horizontal bar has anything to do.
  ASSERT_GT(view.pnlAPIC->height(), 50);
  ASSERT_LT(view.pnlAPIC->width(), 400);
  EXPECT_EQ(view.Picture().size(), QSize(400, 50));
  auto* bar = Find<QScrollBar>(editor, "HScrollb");
  // isHidden() asks for the widget's own state, where isVisible() would also depend on whether the
  // pages around it are being shown.
  EXPECT_FALSE(bar->isHidden());
  EXPECT_TRUE(Find<QScrollBar>(editor, "VScrollb")->isHidden());
  // The overhang is divided by 8 and rounded up, so the last step reaches the edge. With a panel
  // 380 wide, 20 pixels hang over and (20 + 7) / 8 gives 3 steps.
  EXPECT_EQ(bar->maximum(), (400 - view.pnlAPIC->width() + 7) / 8);
  // A scroll bar cuts a value off at its maximum, so the offset of 3 times 8, or 24 pixels, needs
  // a panel no wider than 383.
  bar->setValue(3);
  EXPECT_EQ(view.imgAPIC->x(), -24);
  // The image widget is as tall as the panel, so the 50-pixel picture is centred inside the widget
  // and the widget itself does not move down.
  EXPECT_EQ(view.imgAPIC->height(), view.pnlAPIC->height());

  lists.Pictures->lvAPIC->clearSelection();
  EXPECT_TRUE(view.imgAPIC->isHidden());
  EXPECT_FALSE(Find<QAction>(editor, "actSaveAPIC")->isEnabled());
}

TEST(ATEPictureFit, ScrollRangesAndDragLimits) {
  const struct {
    QSize panel, picture;
    int hMax, vMax, hLarge;
    bool hScroll, vScroll;
  } fits[] = {
      {{100, 100}, {50, 40}, 0, 0, 0, false, false},
      {{100, 100}, {101, 100}, 1, 0, 1, true, false},
      {{100, 100}, {740, 117}, 80, 3, 10, true, true},
  };
  // One pixel too many already needs a step, so 101 on 100 gives a range of 1 and a large step
  // that is still 1. In the last case 640 pixels over give 80 steps with a large step of 10, and
  // 17 pixels over give 3, rounded up from just above 2.
  for (const auto& f : fits) {
    const TATEPictureFit fit = TATEPictureFit::For(f.panel, f.picture);
    EXPECT_EQ(fit.HMax, f.hMax);
    EXPECT_EQ(fit.VMax, f.vMax);
    EXPECT_EQ(fit.HLarge, f.hLarge);
    EXPECT_EQ(fit.HScroll, f.hScroll);
    EXPECT_EQ(fit.VScroll, f.vScroll);
  }
  const struct {
    QPoint topLeft, down, up, result;
  } drags[] = {
      {{0, 0}, {10, 30}, {50, 50}, {-10, 0}},     // a quarter, the other way; no room upwards
      {{-20, 0}, {50, 50}, {47, 50}, {-20, 0}},   // under 4 pixels: no move
      {{-10, 0}, {0, 0}, {-100, 0}, {0, 0}},      // never past the top left
      {{-90, 0}, {0, 0}, {400, 0}, {-100, 0}},    // never past the far edge
  };
  // The panel is 100 square and the picture 200 by 100, so x may run from -100 to 0 and y stays 0.
  // The first drag moves by 40 and 20, a quarter of which is 10 and 5; x goes to -10, while -5 for
  // y is held at 0. The third would reach 15 and stops at 0, the fourth -190 and stops at -100.
  for (const auto& d : drags)
    EXPECT_EQ(TATEPictureFit::Dragged(d.topLeft, d.down, d.up, {100, 100}, {200, 100}), d.result);
}

// ---- Comments and user texts of the editor's own fields

TEST_F(ATETagLists, DerivedCommentsAndTheRatingFollowTheDeleteAllBoxes) {
  lists.COMM->AddRow({"English", "Row", "Text"});
  lists.TXXX->AddRow({"Key", "Value"});
  TATEDerivedComments derived;
  derived.DatabaseComment = "Db";
  derived.Mood = "Calm";
  derived.Biography = "Bio";
  const struct {
    bool deleteAll;
    int rating;
    QStringList comments, texts;
  } cases[] = {
      {false, 0, {"Row", "DBEComment", "MusicMatch_Mood", "MusicMatch_Bio"}, {"Key"}},
      {true, 3, {"MusicMatch_Mood", "MusicMatch_Bio"}, {"#Vantor2 Rating"}},
      {true, 0, {"MusicMatch_Mood", "MusicMatch_Bio"}, {}},
  };
  // The delete-all box takes the rows and the database comment with it, but not mood and
  // biography, which are still written. The rating is likewise independent of the box, and a
  // rating of 0 writes no text. A fresh tag for each case keeps earlier frames out of the counts.
  for (const auto& c : cases) {
    lists.COMM->DeleteAllCheckBox->setChecked(c.deleteAll);
    lists.TXXX->DeleteAllCheckBox->setChecked(c.deleteAll);
    TMP3Object tag;
    lists.COMM->WriteComments(tag, derived);
    lists.TXXX->WriteUserTexts(tag, c.rating);
    QStringList comments, texts;
    for (int i = 0; i < tag.GetCommentCount(); ++i) comments << tag.GetCommentDescription(i);
    for (int i = 0; i < tag.GetTXXXCount(); ++i) texts << tag.GetTXXXDescription(i);
    EXPECT_EQ(comments, c.comments) << c.deleteAll;
    EXPECT_EQ(texts, c.texts) << c.deleteAll << c.rating;
  }
}

TEST_F(ATETagLists, AConvertedCommentReplacesTheOneOfTheSameLanguageAndDescription) {
  const QStringList converted{"English", "Auto converted from ID3 v1.1", "First"};
  lists.COMM->AddOrReplaceRow(converted);
  lists.COMM->AddOrReplaceRow({"English", "Auto converted from ID3 v1.1", "Second"});
  // The description is the same and the language differs, so this one must be appended. The second
  // call matched in both and replaced the first row in place, which leaves two rows and "Second"
  // as the first text.
  lists.COMM->AddOrReplaceRow({"German", "Auto converted from ID3 v1.1", "Third"});
  EXPECT_EQ(Rows(lists.COMM->List), (QList<QStringList>{{"English", "Auto converted from ID3 v1.1", "Second"},
                                                        {"German", "Auto converted from ID3 v1.1", "Third"}}));
  EXPECT_EQ(lists.FirstCommentText(), "Second");
}

// ---- Music CD identifier

TEST_F(ATETagLists, NinetyNineTracksWriteNoIdentifierAndWarn) {
  for (int rows : {98, 99}) {
    lists.MCDI->Clear();
    // The last argument is the end of the track in frames. Two seconds are 150 frames and the
    // first track starts at 150, so the ends run 300, 450, 600 and so on without gaps.
    for (int i = 1; i <= rows; ++i) lists.MCDI->AddRow(i, 0, 2, 150 + 150 * i);
    TMP3Object tag;
    dialogs.shown.clear();
    lists.MCDI->Write(tag);
    // 98 tracks are the last count that gets a table; with 99 the tag stays without one and
    // exactly one message is shown.
    EXPECT_EQ(tag.GetMCDITrackCount() > 0, rows == 98) << rows;
    EXPECT_EQ(dialogs.shown.size(), rows == 98 ? 0 : 1) << rows;
  }
  // A disabled QAction ignores trigger(), and the rows were added directly instead of through
  // loading or reading a disc, so the action is enabled by hand first.
  Find<QAction>(editor, "actClearMCDI")->setEnabled(true);
  Find<QAction>(editor, "actClearMCDI")->trigger();
  EXPECT_EQ(lists.MCDI->RowCount(), 0);
  EXPECT_FALSE(Find<QAction>(editor, "actClearMCDI")->isEnabled());
}

TEST_F(ATETagLists, GetReadsTheDiscsTableOfContentsIntoTheTag) {
  QTemporaryDir cd;
  lists.MCDI->CDDevice = WriteAudioCdImage(cd.path(), 2, 3);
  // The image holds two tracks of 3 seconds, 225 frames each. Counting from frame 150, the first
  // ends at 375 and the second at 600.
  Find<QAction>(editor, "actGetMCDI")->trigger();
  // Each track with its length and its end: the next track's start, the last one's the lead-out.
  EXPECT_EQ(Rows(lists.MCDI->MCDIListView), (QList<QStringList>{{"01", "00:03", "375"}, {"02", "00:03", "600"}}));
  EXPECT_TRUE(Find<QAction>(editor, "actClearMCDI")->isEnabled());
  EXPECT_EQ(editor.modifiedMarks, 1);

  TMP3Object tag(true);
  lists.MCDI->Write(tag);
  const QString stored = dir.filePath("cd.TG2");
  ASSERT_TRUE(tag.SaveID32(stored));
  const QByteArray table = PeerHex(PeerFrames(stored), "MCDI");
  // The table has a 4-byte header and then 8 bytes for each of the two tracks and for the
  // lead-out, 28 bytes together. The address is the big-endian number in the second half of an
  // entry, hence the offset 4 + 8 * entry + 4.
  ASSERT_EQ(table.size(), 4 + 3 * 8);
  QList<int> addresses;
  for (int entry = 0; entry < 3; ++entry) addresses << qFromBigEndian<qint32>(table.constData() + 4 + 8 * entry + 4);
  // These are the displayed frames less the 150 of the lead-in: 375 becomes 225 and 600 becomes
  // 450. Mixing up the two ways of counting would shift each address by two seconds.
  EXPECT_EQ(addresses, (QList<int>{0, 225, 450})) << "disc addresses count from the end of the lead-in";

  // A failed read empties the list instead of leaving the previous disc's rows, which would
  // otherwise be written as if they belonged to the new one.
  lists.MCDI->CDDevice = cd.filePath("none.cue");
  Find<QAction>(editor, "actGetMCDI")->trigger();
  EXPECT_EQ(lists.MCDI->RowCount(), 0);
  EXPECT_FALSE(Find<QAction>(editor, "actClearMCDI")->isEnabled());
  ASSERT_FALSE(dialogs.shown.isEmpty());
  EXPECT_TRUE(dialogs.shown.last().startsWith("The CD-TOC could not be correctly read."));
}

// Gives a file an MCDI frame with python3-mutagen: the CD's own table, a 4-byte header and an
// 8-byte entry per track and for the lead-out (AA), each with its block address (argv[2:]).
const char* const McdiScript = R"(
import sys, struct
from mutagen.id3 import ID3, MCDI
lbas = [int(x) for x in sys.argv[2:]]
n = len(lbas) - 1
body = b"".join(struct.pack(">BBBBi", 0, 0x10, i + 1 if i < n else 0xAA, 0, a) for i, a in enumerate(lbas))
t = ID3(sys.argv[1])
t.delall("MCDI")
t.add(MCDI(data=struct.pack(">HBB", len(body) + 2, 1, n) + body))
t.save(sys.argv[1], v2_version=3)
print("{}")
)";

// A file whose identifier was taken from a disc of two 3-second tracks (block addresses 0,
// 225, lead-out 450), verified against CD images standing for the drive.
TEST_F(ATETagLists, VerifyComparesTheIdentifierWithTheDiscInTheDrive) {
  ASSERT_TRUE(peer::haveMutagen()) << "python3-mutagen is needed (scripts/setup.sh)";
  const QString file = Copy(kUtf8, "ripped.mp3");
  // Three addresses make two tracks and a lead-out, so the body is 24 bytes. The length field says
  // 26, as it counts the two track-number bytes after it but not itself. The script prints an
  // empty object because the result is read as JSON.
  ASSERT_TRUE(peer::runMutagen(McdiScript, {file, "0", "225", "450"}));
  QTemporaryDir same, longer, more;
  const struct {
    const char* what;
    QString device;
    QString message;
  } cases[] = {
      {"the same disc", WriteAudioCdImage(same.path(), 2, 3),
       "The music CD identifier matches the disc in %1."},
      {"tracks of other lengths", WriteAudioCdImage(longer.path(), 2, 4),
       "The music CD identifier does not match the disc in %1.\r\rTrack 1 ends at frame 375 in the identifier and at "
       "frame 450 on the disc."},
      {"another track count", WriteSilentCdImage(more.path(), {3, 3, 3}),
       "The music CD identifier does not match the disc in %1.\r\rThe identifier lists 2 tracks; the disc has 3."},
      {"no disc", same.filePath("none.cue"),
       "No audio CD could be read in %1.\r\rInsert the disc the music CD identifier was taken from and try again."},
  };
  editor.Open(file);
  ASSERT_EQ(Rows(lists.MCDI->MCDIListView), (QList<QStringList>{{"01", "00:03", "375"}, {"02", "00:03", "600"}}));
  QAction* verify = Find<QAction>(editor, "actCDDBVerify");
  // Longer tracks of 4 seconds end at 150 + 300 = 450 on the disc, against 375 in the identifier.
  // In the third case the first two tracks match and only the count differs, so the count has to
  // be compared as well as the ends.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // An empty device name means the image for this case was not made, which would otherwise look
    // like the "no disc" case.
    ASSERT_FALSE(c.device.isEmpty());
    lists.MCDI->CDDevice = c.device;
    dialogs.shown.clear();
    ASSERT_TRUE(verify->isEnabled());
    verify->trigger();
    // Comparing the whole list demands exactly one message, with the device filled in, for a match
    // as much as for a mismatch.
    EXPECT_EQ(dialogs.shown, QStringList{c.message.arg(c.device)});
  }
  EXPECT_EQ(editor.modifiedMarks, 0) << "verifying changes nothing";

  // Without an identifier there is nothing to verify.
  Find<QAction>(editor, "actClearMCDI")->trigger();
  EXPECT_FALSE(verify->isEnabled());
  editor.Open(Copy(kUtf8, "plain.mp3"));
  EXPECT_FALSE(verify->isEnabled());
}

// ---- Stored tags

TEST_F(ATETagLists, AnExportedStoredTagImportedAgainRestoresTheLists) {
  editor.Open(kRich);
  // This object brings the import and export actions with it, so it must exist before Find looks
  // for them below the editor.
  TATEStoredTag stored(editor, lists, &editor);
  const QString tg2 = dir.filePath("song.TG2");
  dialogs.saveNames = {tg2};
  Find<QAction>(editor, "actExportD32Tag")->trigger();
  ASSERT_EQ(dialogs.saveRequests.size(), 1u);
  EXPECT_EQ(dialogs.saveRequests[0].defaultExt, "TG2");
  EXPECT_TRUE(PeerFrames(tg2).contains("USLT:Lyr:eng")) << "the stored tag is a tag others read";

  QList<QList<QStringList>> before;
  const char* names[] = {"lvUSLT", "lvCOMM", "lvTXXX", "lvWXXX", "lvAPIC", "MCDIListView"};
  // The rows are noted before everything is cleared. As the stored tag was written earlier, what
  // comes back after the import can only have come from that file.
  for (const char* name : names) before << Rows(Find<QTreeWidget>(editor, name));
  for (auto clear : {&TATETagLists::ClearSongPage, &TATETagLists::ClearUserPage, &TATETagLists::ClearPicturesPage})
    (lists.*clear)();
  lists.MCDI->Clear();

  dialogs.openNames = {tg2};
  // The steps before may have marked the item, so the count starts again here and the import has
  // to add exactly one, however many lists it refills.
  editor.modifiedMarks = 0;
  Find<QAction>(editor, "actImportID32")->trigger();
  EXPECT_EQ(dialogs.openFilters, QStringList{"ID3 v2 tag files|*.TG2"});
  for (int i = 0; i < 6; ++i) EXPECT_EQ(Rows(Find<QTreeWidget>(editor, names[i])), before[i]) << names[i];
  EXPECT_EQ(editor.modifiedMarks, 1);

  // The ID3v1 kind goes through the window's own page; a file that is no stored tag is refused.
  const QString tg1 = dir.filePath("song.TG1");
  dialogs.saveNames = {tg1};
  Find<QAction>(editor, "actExportD31Tag")->trigger();
  // An ID3v1 tag is a fixed block of 128 bytes, so the size alone shows that nothing else was
  // written around it.
  EXPECT_EQ(readFileBytes(tg1).size(), 128);
  // The two names answer two imports in turn: first the stored tag, then an MP3 file that must be
  // refused with one message and without touching the page.
  dialogs.openNames = {tg1, kRich};
  Find<QAction>(editor, "actImportID31")->trigger();
  EXPECT_EQ(editor.v1Title, "Stored");
  editor.v1Title.clear();
  dialogs.shown.clear();
  Find<QAction>(editor, "actImportID31")->trigger();
  EXPECT_EQ(editor.v1Title, "");
  EXPECT_EQ(dialogs.shown.size(), 1);
}

// ---- Web links

class UrlRecorder : public QObject {
  Q_OBJECT
 public:
  QStringList opened;
 public slots:
  // QDesktopServices calls this slot by its name through the meta object, so it has to stay a slot
  // of a Q_OBJECT class with a QUrl parameter. As the class lives in a .cpp file, the generated
  // .moc is included at the end.
  void open(const QUrl& Url) { opened << Url.toString(); }
};

TEST_F(ATETagLists, OnlyWebAndMailLinksAreOpenedAsWritten) {
  UrlRecorder recorder;
  const QStringList schemes{"http", "https", "mailto", "file", "ftp", "javascript", "smb"};
  // The refused schemes get a handler as well: if one of those links were opened, it would be
  // recorded here and fail the test instead of starting a program.
  for (const QString& scheme : schemes) QDesktopServices::setUrlHandler(scheme, &recorder, "open");
  const struct {
    QString link;
    bool opened;
  } cases[] = {
      {"http://Host.example/CaseKept", true},
      {"HTTPS://host.example/a?b=C", true},
      {"mailto:Someone@example.org", true},
      {"file:///bin/sh", false},
      {"javascript:alert(1)", false},
      {"ftp://host.example/", false},
      {"smb://host/share", false},
      {"/usr/bin/env", false},
  };
  for (const auto& c : cases) {
    lists.WXXX->Clear();
    lists.WXXX->AddRow({"Link", c.link});
    Select(lists.WXXX->List, 0);
    recorder.opened.clear();
    Find<QAction>(editor, "actExecuteWebLink")->trigger();
    EXPECT_EQ(recorder.opened.size(), c.opened ? 1 : 0) << c.link.toStdString();
    if (c.opened && !recorder.opened.isEmpty()) {
      // Only the path is compared, because QUrl turns scheme and host into lower case by itself.
      // "/CaseKept" is the part whose case must come through unchanged.
      EXPECT_EQ(QUrl(recorder.opened[0]).path(), QUrl(c.link).path()) << "the link's own case";
    }
  }
  // URL handlers are registered for the whole process, while the recorder is a local object. They
  // must be gone before it is, or a later test would call into a destroyed receiver.
  for (const QString& scheme : schemes) QDesktopServices::unsetUrlHandler(scheme);
  EXPECT_EQ(editor.modifiedMarks, 0);
}

// ---- Look-ups

const QByteArray kArtistPage =
    "<html><IMG src=/music/lyric.nsf/SingerPicUnid/7/$file/pic+1.JPE width=120>\n<TD>Artist(Band):<FONT color=red><B>Blue Lake</B></FONT> <FONT>Born</FONT> <FONT>1990</FONT> "
    "Biography<BR>Line one<BR>\n<FONT size=1>footer</FONT></td></html>";

class ATELookups : public ATETagLists {
 protected:
  StubHttpServer site;
  const QByteArray jpeg = PictureBytes("JPG");
  TATELookups* lookups = nullptr;

  void SetUp() override {
    // The search page links to the artist page, which in turn names the picture, so a biography
    // takes two requests. The biography the tests expect from it is "Line one": heading before it
    // and footer after it are cut off.
    site.page("/search.php", "<b>Search Result:</b><br>\n<a href=" + site.base().toLatin1() +
                                 "/artist/blue?SingerUnid=7>Blue Lake</a><br>");
    site.page("/artist/blue", kArtistPage);
    site.page("/music/lyric.nsf/SingerPicUnid/7/$file/pic+1.JPE", jpeg, "image/jpeg");
    lookups = new TATELookups(editor, lists, &editor);
    // Both job factories are replaced before the first look-up, so the jobs ask the local stub
    // server and no test depends on a public site.
    lookups->MakePicJob = [this](int Mode, const QString& Target, const QString& Album, const QString& Artist,
                                 QObject* Owner) {
      return new TGetPicThread(Mode, site.base(), site.base(), {}, Target, Album, Artist, Owner);
    };
    lookups->MakeBioJob = [this](const QString& Artist, QObject* Owner) {
      return new TGetBioThread(Artist, site.base(), {}, Owner);
    };
    editor.file = "a.mp3";
    editor.leadArtist = "Blue Lake";
  }
  bool WaitForEnd() {
    // The spy is made after the look-up was triggered, so this suits look-ups that end from the
    // event loop. An end that came inside the trigger itself would have been missed, and the wait
    // would return false after its time limit.
    QSignalSpy ended(lookups, &TATELookups::LookupEnded);
    return ended.wait(kEventCeilingMs);
  }
};

TEST_F(ATELookups, ABiographyIsTakenOnlyForTheFileItWasAskedFor) {
  const struct {
    const char* name;
    std::function<void(FakeEditor&, TATELookups&)> meanwhile;
    QString biography;
    int requests;
  } cases[] = {
      {"same file", [](FakeEditor&, TATELookups&) {}, "Line one", 2},
      // The window announced the move: the job ends at once, nothing more is asked.
      {"moved on", [](FakeEditor& e, TATELookups& l) { e.file = "b.mp3", l.CurrentFileChanged(); }, "", 0},
      // Another file is on the pages when the answer comes: the answer is dropped.
      {"moved unannounced", [](FakeEditor& e, TATELookups&) { e.file = "b.mp3"; }, "", 2},
  };
  for (const auto& c : cases) {
    editor.file = "a.mp3";
    editor.biography = "old";
    editor.modifiedMarks = 0;
    site.requests.clear();
    QSignalSpy started(lookups, &TATELookups::LookupStarted);
    QSignalSpy ended(lookups, &TATELookups::LookupEnded);
    Find<QAction>(editor, "actGetMMJBBio")->trigger();
    ASSERT_EQ(started.size(), 1) << c.name;
    EXPECT_TRUE(lookups->Busy()) << c.name;
    // This runs straight after the trigger, before the event loop has turned. That is why the
    // announced move ends with no request at all, while the unannounced one still makes its two,
    // search and artist page.
    c.meanwhile(editor, *lookups);
    // An announced move ends the job inside the call above, so the signal is already recorded.
    // wait() looks for a further signal and would then time out.
    if (ended.isEmpty()) {
      ASSERT_TRUE(ended.wait(kEventCeilingMs)) << c.name;
    }
    // The extra time lets a second end signal or a late request show up, so the exact counts below
    // mean something.
    QTest::qWait(100);
    EXPECT_FALSE(lookups->Busy()) << c.name;
    EXPECT_EQ(ended.size(), 1) << c.name;
    EXPECT_EQ(editor.biography, c.biography.isEmpty() ? QString("old") : c.biography) << c.name;
    EXPECT_EQ(editor.modifiedMarks, c.biography.isEmpty() ? 0 : 1) << c.name;
    EXPECT_EQ(site.requests.size(), c.requests) << c.name;
  }
  EXPECT_TRUE(dialogs.shown.isEmpty()) << "a dropped answer says nothing";
}

// The artist page is read off the window's thread, and a window that moves to another file,
// or goes away, while it is read hears nothing of it: the read ends on its own copy of the
// page, and nothing reaches the pages or says a word.
TEST_F(ATELookups, ABiographyPageStillBeingReadWhenTheWindowMovesOnOrGoesIsDropped) {
  // The pass that deletes the look-ups has to be the second, since the other still needs the
  // object.
  for (const bool goes : {false, true}) {
    SCOPED_TRACE(goes ? "the window goes" : "the window moves to another file");
    editor.file = "a.mp3";
    editor.biography = "old";
    // The gate must stand before the trigger, so that the first page read already stops at it. The
    // search page is let through and the artist page is held, which fixes the moment at which the
    // window moves or goes.
    OffThreadGate gate;
    Find<QAction>(editor, "actGetMMJBBio")->trigger();
    ASSERT_TRUE(gate.WaitHeld(1));  // the search page
    gate.ReleaseOne();
    ASSERT_TRUE(gate.WaitHeld(2));  // the artist page, being read now
    EXPECT_FALSE(gate.OnWindowThread());
    EXPECT_TRUE(AnswersEvents());
    EXPECT_TRUE(lookups->Busy());
    if (goes) {
      delete lookups;  // as the window's going away frees its look-ups
      lookups = nullptr;
    } else {
      editor.file = "b.mp3";
      lookups->CurrentFileChanged();
      EXPECT_FALSE(lookups->Busy());
    }
    gate.Release();
    // The absence of an answer proves something only once the read has really finished. Waiting
    // for the pool covers the thread, and the qWait after it delivers whatever the thread may have
    // queued for the window.
    ASSERT_TRUE(QThreadPool::globalInstance()->waitForDone(60000));
    QTest::qWait(200);
    EXPECT_EQ(editor.biography, "old");
    EXPECT_EQ(editor.modifiedMarks, 0);
  }
  EXPECT_TRUE(dialogs.shown.isEmpty());
}

// The main window's progress window says the Internet is being asked while the job runs.
class MainWithProgress : public FakeMainForm {
 public:
  TGeneralDataModule general;
  TGeneralDataModule* GetGeneralDataModule() override { return &general; }
};

TEST_F(ATELookups, TheProgressWindowShowsWhileTheLookupRuns) {
  // Declared before the look-ups that use it, so it is destroyed after them.
  MainWithProgress main;
  TATELookups withWindow(editor, lists, &editor, &main);
  withWindow.MakeBioJob = lookups->MakeBioJob;
  QStringList statuses;
  QObject::connect(&withWindow, &TATELookups::LookupStatus, [&](const QString& Text) { statuses << Text; });
  QSignalSpy ended(&withWindow, &TATELookups::LookupEnded);
  // The action is taken from the object and not through Find, because the fixture's own look-ups
  // hang below the same editor with an action of the same name.
  withWindow.actGetMMJBBio->trigger();
  // Checked before the event loop turns, so the progress window has to appear with the trigger and
  // not with the first answer.
  EXPECT_TRUE(main.general.HasProgress());
  ASSERT_TRUE(ended.wait(kEventCeilingMs));
  EXPECT_FALSE(main.general.HasProgress());
  EXPECT_FALSE(statuses.isEmpty());
  EXPECT_EQ(editor.biography, "Line one");
}

TEST_F(ATELookups, CoversAreAskedForTheAlbumOnThePages) {
  editor.album = "Nightfall";
  int mode = -1, passes = 0;
  QString album, artist;
  lookups->MakePicJob = [&](int Mode, const QString& Target, const QString& Album, const QString& Artist,
                            QObject* Owner) {
    mode = Mode, album = Album, artist = Artist;
    auto* job = new TGetPicThread(Mode, site.base(), site.base(), {}, Target, Album, Artist, Owner);
    // The pass count is copied at the moment the job reports its end, since the job is not to be
    // relied on once the look-up is over.
    QObject::connect(job, &TAbstractHttpThread::OnTerminate, [&passes, job] { passes = job->PassCount; });
    return job;
  };
  // The stub serves no cover page for this album, so the search gives up after five passes with a
  // message that needs an OK.
  dialogs.answers = {platform::OK};
  Find<QAction>(editor, "actGetAlbumAPIC")->trigger();
  ASSERT_TRUE(WaitForEnd());
  EXPECT_EQ(mode, 1);
  EXPECT_EQ(album, "Nightfall");
  EXPECT_EQ(artist, "Blue Lake");
  EXPECT_EQ(passes, 5);

  // The cover search starts from the pages and its picture becomes a back cover row.
  const QString cover = dir.filePath("back.png");
  writeFile(cover, PictureBytes("PNG"));
  WithDialog<TGetInternetCoverBaseForm>(Find<QAction>(editor, "actGetAlbumBack"), [&](TGetInternetCoverBaseForm& d) {
    EXPECT_EQ(d.ArtistEdit->text(), "Blue Lake");
    EXPECT_EQ(d.AlbumEdit->text(), "Nightfall");
    EXPECT_EQ(d.CoverSide, 1);
    // The dialog is rejected and the row appears all the same: the picture file it leaves behind
    // decides, not the way it was closed.
    d.PictureFile = cover;
    d.reject();
  });
  ASSERT_EQ(lists.Pictures->RowCount(), 1);
  EXPECT_EQ(lists.Pictures->Row(0), (QStringList{"Nightfall", "Cover (back)", "png"}));
  EXPECT_EQ(lists.Pictures->PictureFiles, QStringList{cover});
}

TEST_F(ATELookups, NoArtistAsksForOneAndCDDBWaitsForALaterVersion) {
  editor.leadArtist.clear();
  // An empty answer stops the look-up before any job is made, so the object is not busy and the
  // server hears nothing.
  dialogs.inputs = {""};  // cancelled
  Find<QAction>(editor, "actGetMMJBBio")->trigger();
  EXPECT_FALSE(lookups->Busy());
  EXPECT_TRUE(site.requests.isEmpty());

  site.page("/artist/blue", "<html>nothing</html>");
  dialogs.inputs = {"Typed Artist"};
  dialogs.answers = {platform::OK};
  Find<QAction>(editor, "actGetMMJBBio")->trigger();
  ASSERT_TRUE(WaitForEnd());
  ASSERT_FALSE(site.requests.isEmpty());
  // The typed name takes the place of the missing lead artist in the search, with its space sent
  // as a plus sign.
  EXPECT_TRUE(site.requests[0].target.contains("Typed+Artist"));
  EXPECT_TRUE(dialogs.shown.contains("No biography found."));

  QAction* cddb = Find<QAction>(editor, "actCDDBLookup");
  EXPECT_FALSE(cddb->isEnabled());
  EXPECT_EQ(cddb->toolTip(), "Not available in this version yet");
}

TEST_F(ATELookups, AnArtistPictureAndFoundLyricsBecomeRows) {
  Find<QAction>(editor, "actGetArtistAPIC")->trigger();
  ASSERT_TRUE(WaitForEnd());
  ASSERT_EQ(lists.Pictures->RowCount(), 1);
  EXPECT_EQ(lists.Pictures->Row(0), (QStringList{"Blue Lake", "Artist/performer", "jpg"}));
  EXPECT_EQ(readFileBytes(lists.Pictures->PictureFiles[0]), jpeg);
  EXPECT_TRUE(lists.Pictures->PictureFiles[0].startsWith(editor.temp)) << "downloaded into the temporary folder";

  // Nothing found: said so, no row.
  site.page("/artist/blue", "<html>no picture</html>");
  dialogs.answers = {platform::OK};
  Find<QAction>(editor, "actGetArtistAPIC")->trigger();
  ASSERT_TRUE(WaitForEnd());
  EXPECT_EQ(lists.Pictures->RowCount(), 1);
  EXPECT_TRUE(dialogs.shown.contains("No image was found."));

  editor.title = "Song";
  WithDialog<TGetLyricsToolBaseForm>(Find<QAction>(editor, "actGetLyrics"), [](TGetLyricsToolBaseForm& d) {
    EXPECT_EQ(d.SearchEdit->text(), "Song");
    d.SetLyrics(nullptr, "Words", "link");
    d.accept();
  });
  EXPECT_EQ(Rows(lists.USLT->List), (QList<QStringList>{{"English", "Received Lyrics", "Words"}}));
  // One mark is for the artist picture and one for the lyrics; the look-up that found nothing in
  // between adds none.
  EXPECT_EQ(editor.modifiedMarks, 2);
}

}  // namespace

#include "ATETagLists_test.moc"
