#include "playlists/PlaylistManagerPlaylistFrameUnit.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QDragMoveEvent>
#include <QHeaderView>
#include <QImage>
#include <QListView>
#include <QMimeData>
#include <QPainter>
#include <QPushButton>
#include <QSignalSpy>
#include <QComboBox>
#include <QLineEdit>
#include <QTest>
#include <QTimer>
#include <QToolBar>
#include <QUrl>
#include <QDir>
#include <QFile>

#include "controls/KZRSpeedButton.h"
#include "core/ProgressFormUnitEx.h"
#include "core/RegVantor.h"
#include "platform/database.h"
#include "platform/registry.h"
#include "playlists/AddPlaylistToolBaseFormUnit.h"
#include "playlists/ExportMultiplePlaylistsToolFormUnit.h"
#include "playlists/ExportPLSToolBaseFormUnit.h"
#include "playlists/ImportPLSToolBaseFormUnit.h"
#include "playlists/PlaylistManagerCardDelegate.h"
#include "playlists/PlaylistManagerCardModel.h"
#include "tags/DateClass.h"
#include "support/qstring_print.h"
#include "support/screenshot.h"
#include "support/short_path.h"
#include "support/sound_fixture.h"
#include "support/when_shown.h"
#include "playlist_manager_fixture.h"
#include "support/event_wait.h"

namespace {

// The frame is given pointers to main and view, so its lifetime has to lie inside the base
// fixture's SetUp and TearDown.
class PlaylistManager : public PlaylistDatabase {
 protected:
  void SetUp() override {
    PlaylistDatabase::SetUp();
    frame = std::make_unique<TPlaylistManagerPlaylistFrame>(nullptr, &main, &view);
    frame->resize(320, 480);
  }
  void TearDown() override {
    // The reverse of SetUp: the frame goes first, while everything it points to still exists.
    frame.reset();
    PlaylistDatabase::TearDown();
  }

  // Inserts through the module and not through the frame, so the tests call RefreshList before
  // they look for the new card. The ID returned is the key for Focus, RowOf and CenterOf.
  qint32 Add(const QString& Name) { return module->InsertPlaylist(Name, QString(), QString()); }
  // The card names from top to bottom.
  QStringList Shown() const {
    QStringList names;
    for (int r = 0; r < frame->Model()->rowCount(); ++r) names << frame->Model()->Card(r)->Name;
    return names;
  }
  // A fatal assertion leaves just this function. The calling test is marked as failed but runs on
  // with whatever card was selected before.
  void Focus(qint32 ID) { ASSERT_TRUE(frame->SelectPlaylistID(ID)); }
  QPoint CenterOf(qint32 ID) const {
    // Item positions are computed lazily by the view. Forcing the layout makes visualRect valid at
    // once, even right after a refresh and before the next paint. The point is in viewport
    // coordinates, which is what SendDrag needs.
    frame->PlaylistList->doItemsLayout();
    return frame->PlaylistList->visualRect(frame->Model()->index(frame->Model()->RowOf(ID))).center();
  }
  // Contents hold one "path|seconds" line per entry, each ended by CR LF. Cutting the last field
  // from the right keeps a path that itself contains a bar: "/m/a|b.mp3|60" gives "/m/a|b.mp3". A
  // missing row yields an empty list too, so an empty result alone does not prove that the
  // playlist exists.
  QStringList StoredPaths(const QString& Name) {
    QStringList paths;
    for (const QString& line : StoredRow(Name)["contents"].toString().split("\r\n", Qt::SkipEmptyParts))
      paths << line.section('|', 0, -2);
    return paths;
  }
  // The content is plain text, so such a file counts as audio by its suffix: further down
  // notes.txt, written with the same bytes, is refused while song.MP3 is taken.
  QString Audio(const QString& Name) { return folder.write(Name, "not empty"); }

  std::unique_ptr<TPlaylistManagerPlaylistFrame> frame;
};

// The name comes from the file's base name and keeps its own spelling. "Rock" is taken, so
// Rock.m3u becomes "Rock(1)"; rock.pls then meets "Rock" and "Rock(1)" regardless of case and
// becomes "rock(2)".
TEST_F(PlaylistManager, ImportedNamesAreMadeUniqueWithoutRegardToCase) {
  Add("Rock");
  const QString song = Audio("music/song.mp3");
  folder.write("lists/Rock.m3u", (song + "\n").toUtf8());
  folder.write("lists/rock.pls", ("[playlist]\nFile1=" + song + "\nNumberOfEntries=1\n").toUtf8());
  frame->RefreshList();

  EXPECT_EQ(frame->ImportMultiplePlaylists(folder.path("lists"), false), 2);

  // No RefreshList stands between the import and this check: the import itself has to bring the
  // new cards into the model.
  EXPECT_EQ(Shown(), QStringList({"Autocreated Playlist", "Rock", "Rock(1)", "rock(2)"}));
  for (const char* name : {"Rock(1)", "rock(2)"}) {
    const QJsonObject row = StoredRow(name);
    EXPECT_EQ(row["comment"].toString(), "Imported Playlist") << name;
    EXPECT_EQ(StoredPaths(name), QStringList{song}) << name;
  }
  // A lower bound, so the test does not fix whether the menus are rebuilt once per import or once
  // per file.
  EXPECT_GE(main.rebuiltMenus, 1);
}

// Three rows exist at the start: the default playlist and the two added here. The counts 3, 3 and
// 2 in the table follow from that.
TEST_F(PlaylistManager, TheDefaultPlaylistCannotBeRemovedAnotherOnlyAfterYes) {
  const qint32 other = Add("B other");
  const qint32 last = Add("C last");
  frame->RefreshList();
  const qint32 defaultID = module->DefaultPlaylistID;

  // The cases run in order on the same database. The Yes case has to be last, because afterwards
  // the ID in other no longer belongs to a playlist.
  struct Case {
    qint32 id;
    platform::MsgButton answer;
    QString shown;
    int rowsLeft;
  } cases[] = {
      {defaultID, platform::MsgButton::None, "The active playlist can not be deleted.", 3},
      {other, platform::MsgButton::No, "This will delete the selected playlist.", 3},
      {other, platform::MsgButton::Yes, "This will delete the selected playlist.", 2},
  };
  for (const Case& c : cases) {
    // Cleared for each case, so the size check below counts the messages of this removal alone.
    dialogs.shown.clear();
    dialogs.answers = {c.answer};
    // Selected afresh for each case, because the command acts on the selected card.
    Focus(c.id);
    frame->actRemovePlaylist->trigger();
    // Fatal on purpose: the next line reads element 0, which must exist.
    ASSERT_EQ(dialogs.shown.size(), 1);
    EXPECT_TRUE(dialogs.shown[0].startsWith(c.shown)) << qPrintable(dialogs.shown[0]);
    EXPECT_EQ(StoredRows().size(), c.rowsLeft);
    EXPECT_EQ(frame->Model()->rowCount(), c.rowsLeft);
  }
  // The next card takes the focus and the view shows it.
  EXPECT_EQ(frame->GetSelectedPlaylistID(), last);
  EXPECT_TRUE(StoredRow("B other").isEmpty());
}

// The three playlists have different values under each key, so there is exactly one right order
// for each direction and no tie to settle.
TEST_F(PlaylistManager, HeaderClicksSortEachKeyBothWaysByItsValue) {
  // Texts would sort these wrongly: 100 hours before 20 hours, "31.12.2024" after
  // "01.01.2025".
  struct Playlist {
    const char* name;
    int items, seconds, created;
  } playlists[] = {{"beta", 1, 360000, 20250101}, {"Alpha", 3, 72000, 20241231}, {"gamma", 2, 60, 20230615}};
  // Deleted through the module, since the frame's own command refuses to remove the default
  // playlist. Left in place, its card would turn up in each expected order.
  module->DeletePlaylist(module->DefaultPlaylistID);
  for (const Playlist& p : playlists) {
    TPlaylistEx* playlist = module->FindPlaylist(Add(p.name));
    // The total is split evenly over the entries, without a remainder: Alpha gets three entries of
    // 72000 / 3 = 24000 seconds and still adds up to 20 hours. The paths need not exist for this.
    for (int i = 0; i < p.items; ++i) playlist->Add(QString("/m/%1.mp3").arg(i), p.seconds / p.items);
    // The date is a number written year, month, day, so comparing the integers compares the dates:
    // 20241231 is less than 20250101.
    playlist->CreateDate = p.created;
  }
  frame->RefreshList();

  struct Case {
    const char* key;
    QStringList ascending;
  } cases[] = {
      {"&Name", {"Alpha", "beta", "gamma"}},
      {"Length", {"gamma", "Alpha", "beta"}},
      {"Number of items", {"beta", "gamma", "Alpha"}},
      {"Creation date", {"gamma", "Alpha", "beta"}},
  };
  QStringList descending;
  for (const Case& c : cases) {
    frame->SortHandler(c.key);
    // Choosing a key may leave either direction. If it is ascending, one header click turns it
    // round, so each case starts from descending order and the click on section 1 has to bring
    // ascending.
    if (!frame->Model()->SortDescending()) frame->PlaylistListHeaderClick();
    descending = c.ascending;
    // Reversing gives the exact descending order because no two playlists are equal under the key.
    std::reverse(descending.begin(), descending.end());
    EXPECT_EQ(Shown(), descending) << c.key;
    // Emits the header's own signal, which takes the same path as a mouse click on that column.
    frame->PlaylistListHeader->sectionClicked(1);
    EXPECT_EQ(Shown(), c.ascending) << c.key;
    EXPECT_EQ(frame->PlaylistListHeader->sortIndicatorOrder(), Qt::AscendingOrder);
    // The picture column does not sort.
    frame->PlaylistListHeader->sectionClicked(0);
    EXPECT_EQ(Shown(), c.ascending) << c.key;
  }
}

// As text, "01.01.2025" and "01/01/2025" would come first in their lists. Expecting them last
// shows that the order follows the stored numbers and the locale changes just the wording.
TEST_F(PlaylistManager, CreationDatesAcrossYearsInTwoLocales) {
  module->DeletePlaylist(module->DefaultPlaylistID);
  const int dates[] = {20250101, 20241231, 20240229};
  for (int date : dates) module->FindPlaylist(Add(QString::number(date)))->CreateDate = date;
  struct Case {
    QLocale locale;
    QStringList texts;  // in ascending order of the dates
  } cases[] = {
      {QLocale(QLocale::German, QLocale::Germany), {"29.02.2024", "31.12.2024", "01.01.2025"}},
      {QLocale(QLocale::English, QLocale::UnitedStates), {"02/29/2024", "12/31/2024", "01/01/2025"}},
  };
  for (const Case& c : cases) {
    const TDateClass date(c.locale);
    // Set before RefreshList, so the cards compared below carry the texts of this locale.
    frame->Model()->SetDateText([&date](int value) { return date.DateIntToText(value); });
    frame->RefreshList();
    frame->SortHandler("Creation date");
    // The second pass may start with the direction the first one left, so ascending order is
    // established here and not assumed.
    if (frame->Model()->SortDescending()) frame->PlaylistListHeaderClick();
    QStringList texts;
    for (int r = 0; r < frame->Model()->rowCount(); ++r) texts << frame->Model()->Card(r)->CreatedText;
    EXPECT_EQ(texts, c.texts) << qPrintable(c.locale.name());
    EXPECT_EQ(TPlaylistManagerCardDelegate::CardLines(*frame->Model()->Card(0), false)[1],
              " (Created: " + c.texts[0] + ")");
  }
}

// A drag as the list's viewport receives it; true when it was accepted.
bool SendDrag(QWidget* Viewport, QEvent::Type Type, const QPoint& At, QMimeData* Data) {
  // A real drag enters a widget before it moves or drops there, and the view's drag state depends
  // on that order. The enter event is sent for both kinds.
  QDragEnterEvent enter(At, Qt::CopyAction, Data, Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(Viewport, &enter);
  if (Type == QEvent::Drop) {
    QDropEvent drop(At, Qt::CopyAction, Data, Qt::LeftButton, Qt::NoModifier, QEvent::Drop);
    // Marked as refused beforehand, so a true result can come just from a handler that accepted
    // the drop.
    drop.setAccepted(false);
    QApplication::sendEvent(Viewport, &drop);
    return drop.isAccepted();
  }
  QDragMoveEvent move(At, Qt::CopyAction, Data, Qt::LeftButton, Qt::NoModifier, Type);
  move.setAccepted(false);
  QApplication::sendEvent(Viewport, &move);
  return move.isAccepted();
}

// The selected card stands for the playlist whose entries are in the active list. Dropping these
// onto that same card is refused, while another card takes them.
TEST_F(PlaylistManager, ADropOntoTheShownPlaylistIsRefusedOntoAnotherAdded) {
  const qint32 shown = Add("Shown");
  const qint32 target = Add("Target");
  frame->RefreshList();
  frame->show();
  Focus(shown);
  FakeList list;
  list.files = {{"/music/one.mp3", "", 61}, {"/music/two.mp3", "", 62}};
  list.selected = 2;
  main.activeList = &list;
  QWidget* viewport = frame->PlaylistList->viewport();

  QMimeData ownList;
  // The format name alone marks the drag as coming from the program's own list. The data is empty,
  // and the entries stored below come from the selected files of main.activeList.
  ownList.setData(TPlaylistManagerPlaylistFrame::FileListMimeType(), QByteArray());
  EXPECT_FALSE(SendDrag(viewport, QEvent::DragMove, CenterOf(shown), &ownList));
  // The drop is tested apart from the move, since a handler that refuses just the move would still
  // let a directly delivered drop through.
  EXPECT_FALSE(SendDrag(viewport, QEvent::Drop, CenterOf(shown), &ownList));
  EXPECT_TRUE(SendDrag(viewport, QEvent::DragMove, CenterOf(target), &ownList));
  EXPECT_TRUE(SendDrag(viewport, QEvent::Drop, CenterOf(target), &ownList));
  EXPECT_EQ(StoredPaths("Target"), QStringList({"/music/one.mp3", "/music/two.mp3"}));
  EXPECT_EQ(StoredPaths("Shown"), QStringList());
  EXPECT_EQ(frame->Model()->Card(frame->Model()->RowOf(target))->TrackCount, 2);

  // From the desktop: audio files and playlists count (an ".m3u8" as other players write
  // it, with a byte-order mark, too); folders and other files do not, and are named.
  const QString song = Audio("desk/song.MP3");
  const QString listed = Audio("desk/listed.mp3");
  const QString playlist = folder.write("desk/list.m3u", (listed + "\n").toUtf8());
  const QString other = Audio("desk/Ærø – 東京.mp3");
  // The first three bytes are the UTF-8 byte-order mark. The "#" right after them matters to the
  // literal as well: a hex escape runs on over following hex digits, and "#" is none.
  const QString utf8 = folder.write("desk/other.M3U8", "\xEF\xBB\xBF#EXTM3U\n#EXTINF:1,Ærø\n" + other.toUtf8() + "\n");
  const QString text = Audio("desk/notes.txt");
  QMimeData desktop;
  // The folder holds the other files too, so scanning it would store them twice. The https address
  // has no local path and must not add an entry.
  desktop.setUrls({QUrl::fromLocalFile(folder.path("desk")), QUrl::fromLocalFile(song), QUrl::fromLocalFile(text),
                   QUrl::fromLocalFile(playlist), QUrl::fromLocalFile(utf8), QUrl("https://example.invalid/x.mp3")});
  EXPECT_FALSE(SendDrag(viewport, QEvent::DragMove, CenterOf(shown), &desktop));
  dialogs.shown.clear();
  EXPECT_TRUE(SendDrag(viewport, QEvent::Drop, CenterOf(target), &desktop));
  // Entries are appended after the two from the first drop, in the order of the URLs, with each
  // playlist file replaced by its songs. Joining them into one text makes a mismatch readable.
  EXPECT_STREQ(qPrintable(StoredPaths("Target").join("\n")),
               qPrintable(QStringList({"/music/one.mp3", "/music/two.mp3", song, listed, other}).join("\n")));
  ASSERT_EQ(dialogs.shown.size(), 1) << qPrintable(dialogs.shown.join("\n"));
  // The carriage return is needed: the path of notes.txt begins with the same folder, so the
  // folder name alone would match even if the folder itself were not listed.
  EXPECT_TRUE(dialogs.shown[0].contains(folder.path("desk") + "\r")) << qPrintable(dialogs.shown[0]);
  EXPECT_TRUE(dialogs.shown[0].endsWith(text)) << qPrintable(dialogs.shown[0]);
}

// Cancelling is checked between files. The click comes while the third length is read, so that
// file is still finished and the result is files 0, 1 and 2.
TEST_F(PlaylistManager, AddingFilesStopsAtCancelAndKeepsWhatWasAdded) {
  const qint32 id = Add("Target");
  frame->RefreshList();
  Focus(id);
  QStringList files;
  for (int i = 0; i < 5; ++i) files << Audio(QString("music/%1.mp3").arg(i));
  int read = 0;
  // The length reader is called once per added file, which makes it a place to act in the middle
  // of the run. The progress form is tested for null, as it exists just while the work is going
  // on.
  module->SongLengthReader = [&read](const QString&) {
    // The user presses Cancel while the third file is added.
    if (++read == 3 && ProgressFormEx) ProgressFormEx->CancelButton->click();
    return qint64(10);
  };
  const int loadsBefore = view.loaded;
  QSignalSpy appended(module.get(), &TStandardDatabaseDataModule::PlaylistEntriesAppended);

  frame->AddFilesToSelected(files);

  EXPECT_EQ(StoredPaths("Target"), files.mid(0, 3));
  // The progress display has to be taken down after a cancel as well as after a full run.
  EXPECT_FALSE(main.general.HasProgress());
  // The view takes the entries added at the end of its list, without reading it all again.
  ASSERT_EQ(appended.count(), 1);
  EXPECT_EQ(appended[0], (QVariantList{id, 0}));
  EXPECT_EQ(view.loaded, loadsBefore);
  // Three files at the 10 seconds returned by the reader above: 3 * 10 = 30.
  EXPECT_EQ(frame->Model()->Card(frame->Model()->RowOf(id))->LengthSeconds, 30);
}

// The masks set the outer order. "*.ogg" finds c.OGG in the folder and then a.ogg in sub, and
// "*.mp3" adds b.mp3 afterwards. One walk testing both masks at each file would mix them. Case is
// ignored, and d.wav fits neither mask.
TEST_F(PlaylistManager, AddingADirectoryGathersEachMaskInTurn) {
  const qint32 id = Add("Target");
  frame->RefreshList();
  Focus(id);
  const QString b = Audio("dir/b.mp3");
  const QString a = Audio("dir/sub/a.ogg");
  const QString c = Audio("dir/c.OGG");
  Audio("dir/d.wav");

  frame->AddDirectoryToSelected(folder.path("dir"), "*.ogg;*.mp3", true);

  EXPECT_EQ(StoredPaths("Target"), QStringList({c, a, b}));
}

// The action is disabled on the card that is the default already and enabled on another, so its
// state has to follow both the selection and the change of default.
TEST_F(PlaylistManager, SetAsDefaultStoresTheChoiceAndTheViewForgetsItsPlayingRow) {
  const qint32 id = Add("Next");
  frame->RefreshList();
  Focus(module->DefaultPlaylistID);
  EXPECT_FALSE(frame->actSetAsDefault->isEnabled());
  Focus(id);
  ASSERT_TRUE(frame->actSetAsDefault->isEnabled());

  // A double click on a card is a second way to the same command. Focus has made the card current,
  // so currentIndex names it.
  frame->PlaylistList->doubleClicked(frame->PlaylistList->currentIndex());

  EXPECT_EQ(module->DefaultPlaylistID, id);
  // The choice is held in the module and also written to the settings; both have to agree.
  EXPECT_EQ(module->RegVantor->GetPlaylistManagerLastPlaylistID(), id);
  EXPECT_FALSE(frame->actSetAsDefault->isEnabled());
  EXPECT_EQ(view.cleared, 1);
  // The second argument of CardLines marks the card as the default one, which adds the suffix to
  // the name line.
  EXPECT_EQ(TPlaylistManagerCardDelegate::CardLines(*frame->Model()->Card(frame->Model()->RowOf(id)), true)[0],
            "Next(default)");
}

// A card whose picture cannot be loaded gives a null image from the model, and the delegate then
// paints the grey square in its place.
TEST_F(PlaylistManager, CardsShowThePictureScaledOnceOrTheGreySquare) {
  const ShortPaths pictures(folder.root());
  ASSERT_TRUE(pictures.ok());
  const QString picture = pictures.path("cover.png");
  QImage wide(200, 100, QImage::Format_RGB32);
  wide.fill(Qt::red);
  ASSERT_TRUE(wide.save(picture));
  const qint32 withPicture = module->InsertPlaylist("Pictured", "", picture);
  // The file exists and has a picture's suffix but holds text, so it is the decoding that fails
  // and not the opening.
  folder.write("broken.jpg", "no picture");
  const qint32 broken = module->InsertPlaylist("Broken", "", pictures.path("broken.jpg"));
  frame->RefreshList();

  const TPlaylistManagerCardModel& model = *frame->Model();
  const QImage scaled = model.index(model.RowOf(withPicture)).data(Qt::DecorationRole).value<QImage>();
  // The picture is fitted into 64 pixels with its proportions kept: 200 by 100 shrinks by 0.32 to
  // 64 by 32.
  EXPECT_EQ(scaled.size(), QSize(64, 32));
  // Kept: the file is not read again for the next paint.
  ASSERT_TRUE(QFile::remove(picture));
  EXPECT_EQ(model.index(model.RowOf(withPicture)).data(Qt::DecorationRole).value<QImage>().size(), QSize(64, 32));
  EXPECT_TRUE(model.index(model.RowOf(broken)).data(Qt::DecorationRole).value<QImage>().isNull());

  // Painted: the picture's colour and, for the others, the placeholder square.
  frame->show();
  // Created after show(), so that the image takes the size the viewport has on screen.
  QImage shot(frame->PlaylistList->viewport()->size(), QImage::Format_RGB32);
  frame->PlaylistList->viewport()->render(&shot);
  const QRect pictured = frame->PlaylistList->visualRect(model.index(model.RowOf(withPicture)));
  const QRect plain = frame->PlaylistList->visualRect(model.index(model.RowOf(broken)));
  // This picture is just 32 pixels high, so it is sampled near the top, the square lower down. One
  // flat colour survives PNG and scaling unchanged, which allows an exact comparison.
  EXPECT_EQ(QColor(shot.pixel(pictured.left() + 36, pictured.top() + 10)), QColor(Qt::red));
  EXPECT_EQ(QColor(shot.pixel(plain.left() + 36, plain.top() + 30)), TPlaylistManagerCardDelegate::PlaceholderColor());
}

}  // namespace

namespace {

TEST_F(PlaylistManager, NewEditAndImportWriteTheirRowsAtOnce) {
  frame->RefreshList();
  // The handler has to be set first: trigger() opens the dialog and returns after it has closed,
  // so the form can be filled in just from inside that call.
  WhenShown<TAddPlaylistToolBaseForm>([](TAddPlaylistToolBaseForm& form) {
    EXPECT_EQ(form.windowTitle(), "Create New Play List");
    form.TitleComboBox->setEditText("Fresh");
    form.CommentEdit->setText("first");
    form.OKButton->click();
  });
  frame->actNewPlaylist->trigger();
  EXPECT_EQ(StoredRow("Fresh")["comment"].toString(), "first");
  // The ID stays the same through the rename below, so it finds the card again when the name no
  // longer would.
  const qint32 fresh = StoredRow("Fresh")["id"].toInt();
  EXPECT_EQ(frame->Model()->Card(frame->Model()->RowOf(fresh))->Name, "Fresh");

  Focus(fresh);
  WhenShown<TAddPlaylistToolBaseForm>([](TAddPlaylistToolBaseForm& form) {
    EXPECT_EQ(form.windowTitle(), "Edit Play List");
    EXPECT_EQ(form.TitleComboBox->currentText(), "Fresh");
    form.TitleComboBox->setEditText("Renamed");
    form.OKButton->click();
  });
  frame->actEditPlaylist->trigger();
  EXPECT_EQ(StoredRow("Renamed")["comment"].toString(), "first");
  EXPECT_EQ(frame->Model()->Card(frame->Model()->RowOf(fresh))->Name, "Renamed");

  const QString song = Audio("music/a.mp3");
  // The header line carries the picture's path. No title is entered in the dialog, so the playlist
  // takes its name from the file: Party.m3u becomes "Party".
  const QString list =
      folder.write("Party.m3u", ("#EXTM3U (VT2_PIC_FILENAME=\"/pics/p.jpg\")\n" + song + "\n").toUtf8());
  WhenShown<TImportPLSToolBaseForm>([list](TImportPLSToolBaseForm& form) {
    form.SetPlaylistFile(list);
    form.OKButton->click();
  });
  frame->actImportPlaylist->trigger();
  const QJsonObject party = StoredRow("Party");
  EXPECT_EQ(party["contents"].toString(), song + "|60\r\n");
  EXPECT_EQ(party["picture"].toString(), "/pics/p.jpg");
  // One rebuild each for New, Edit and Import.
  EXPECT_EQ(main.rebuiltMenus, 3);
}

// A picture's path is kept whole or refused whole. New and Edit refuse one longer than the
// table keeps (255 characters) with a word, the dialog staying open with the whole path; one
// of 255 characters is stored as it is, also when each of them lies outside the basic plane
// (two halves in the edit). An imported playlist file naming such a picture is read without
// it, saying so, and the playlist is saved as ever after.
TEST_F(PlaylistManager, APicturePathIsKeptWholeOrRefusedWithAWord) {
  frame->RefreshList();
  // One character for the user but two UTF-16 units in a QString, so size() and the character
  // count differ for it.
  const QString note = QString::fromUcs4(U"\U0001F3B5");
  // The slash and 255 letters make 256 characters, one more than the limit.
  const QString plainTooLong = "/" + QString(255, u'p');
  const QString astralTooLong = "/" + note.repeated(255);
  // 1 + 254 = 255 characters just fit, though size() gives 1 + 2 * 254 = 509. A limit measured
  // with size() would wrongly refuse this path.
  const QString astralFits = "/" + note.repeated(254);
  ASSERT_EQ(astralFits.size(), 509);
  // The path is queued as the answer of the file dialog before the button opens it. The edit must
  // then show all of it, with nothing cut off at the limit.
  const auto choose = [&](TAddPlaylistToolBaseForm& form, const QString& picture) {
    dialogs.openNames = {picture};
    QTest::mouseClick(form.KZRSpeedButton1, Qt::LeftButton);
    EXPECT_EQ(form.FilenameEdit->text(), picture) << "the chosen path, whole";
  };
  // Runs inside a dialog handler and leaves the form open, so several refusals can follow each
  // other on one form. The word in what differs between New ("created") and Edit ("saved").
  const auto refused = [&](TAddPlaylistToolBaseForm& form, const QString& picture, const char* what) {
    SCOPED_TRACE(picture.size());
    dialogs.shown.clear();
    choose(form, picture);
    form.OKButton->click();
    ASSERT_EQ(dialogs.shown.size(), 1);
    EXPECT_TRUE(dialogs.shown[0].startsWith(QStringLiteral("The playlist \"Pictured\" could not be %1.").arg(what)))
        << qPrintable(dialogs.shown[0]);
    // Both long paths must be reported with 256, although size() gives 256 for the plain one and
    // 511 for the other. The count is of characters, not of UTF-16 units.
    EXPECT_TRUE(dialogs.shown[0].contains("has 256 characters, and a playlist keeps a path of at most 255"))
        << qPrintable(dialogs.shown[0]);
    EXPECT_TRUE(form.isVisible()) << "the dialog stays open";
    EXPECT_EQ(form.FilenameEdit->text(), picture);
  };

  WhenShown<TAddPlaylistToolBaseForm>([&](TAddPlaylistToolBaseForm& form) {
    form.TitleComboBox->setEditText("Pictured");
    refused(form, plainTooLong, "created");
    refused(form, astralTooLong, "created");
    // Two refusals have passed by now, and neither may have left a row behind.
    EXPECT_TRUE(StoredRow("Pictured").isEmpty());
    choose(form, astralFits);
    dialogs.shown.clear();
    form.OKButton->click();
    EXPECT_TRUE(dialogs.shown.isEmpty());
  });
  frame->actNewPlaylist->trigger();
  const qint32 id = StoredRow("Pictured")["id"].toInt();
  // A missing row reads as ID 0, so this stops the test before it selects a playlist that was
  // never stored.
  ASSERT_GT(id, 0);
  EXPECT_EQ(StoredRow("Pictured")["picture"].toString(), astralFits);

  Focus(id);
  WhenShown<TAddPlaylistToolBaseForm>([&](TAddPlaylistToolBaseForm& form) {
    refused(form, plainTooLong, "saved");
    // A refused OK keeps the dialog open, so it has to be closed here for trigger() to return.
    form.CancelButton->click();
  });
  frame->actEditPlaylist->trigger();
  EXPECT_EQ(StoredRow("Pictured")["picture"].toString(), astralFits);
  // The refused path must not stay behind in memory either, where a later save could write it.
  EXPECT_EQ(module->FindPlaylist(id)->PictureFile, astralFits);

  // A playlist file names a picture the table cannot keep.
  const QString song = Audio("music/a.mp3");
  const QString list = folder.write(
      "Deep.m3u8", ("#EXTM3U (VT2_PIC_FILENAME=\"" + astralTooLong + "\")\n" + song + "\n").toUtf8());
  dialogs.shown.clear();
  WhenShown<TImportPLSToolBaseForm>([list](TImportPLSToolBaseForm& form) {
    form.SetPlaylistFile(list);
    form.OKButton->click();
  });
  frame->actImportPlaylist->trigger();
  ASSERT_EQ(dialogs.shown.size(), 1);
  EXPECT_TRUE(dialogs.shown[0].contains("is read without its picture")) << qPrintable(dialogs.shown[0]);
  EXPECT_TRUE(dialogs.shown[0].contains(astralTooLong));
  const QJsonObject deep = StoredRow("Deep");
  EXPECT_EQ(deep["contents"].toString(), song + "|60\r\n");
  EXPECT_EQ(deep["picture"].toString(), "");
  // Its later saves are not refused.
  dialogs.shown.clear();
  Focus(deep["id"].toInt());
  // Adding a file saves the whole playlist again. Had the long path been kept in memory, this save
  // would be the one to fail.
  frame->AddFilesToSelected({song});
  EXPECT_TRUE(dialogs.shown.isEmpty()) << qPrintable(dialogs.shown.value(0));
  // The song is in the playlist already; adding it again gives a second entry, as duplicates are
  // kept.
  EXPECT_EQ(StoredPaths("Deep"), (QStringList{song, song}));
}

// The manager with cards (a picture, the grey square, the default) and the four dialogs,
// laid out; their pictures are saved for a look.
TEST_F(PlaylistManager, CardsAndDialogsLaidOut) {
  QImage cover(120, 120, QImage::Format_RGB32);
  cover.fill(QColor(40, 90, 160));
  const ShortPaths pictures(folder.root());
  ASSERT_TRUE(pictures.ok());
  ASSERT_TRUE(cover.save(pictures.path("cover.png")));
  // Filled in memory before RefreshList, so that the card has one entry and a length over an hour
  // to lay out: 3725 seconds are 1:02:05.
  TPlaylistEx* pictured = module->FindPlaylist(module->InsertPlaylist("Road Trip", "Summer", pictures.path("cover.png")));
  pictured->Add("/music/a.mp3", 3725);
  module->InsertPlaylist("A name much too long to fit on the card of the playlist manager", "Long comment", "");
  frame->RefreshList();
  frame->show();
  // Waits until the window system has really shown the window, since a picture taken earlier could
  // be blank or not laid out.
  ASSERT_TRUE(QTest::qWaitForWindowExposed(frame.get(), kEventCeilingMs));
  for (QWidget* w : std::initializer_list<QWidget*>{frame->ToolBar1, static_cast<QWidget*>(frame->PlaylistListHeader), frame->PlaylistList})
    EXPECT_TRUE(w->isVisible()) << qPrintable(w->objectName());
  EXPECT_TRUE(SaveScreenshot(frame.get(), QStringLiteral("playlist_manager_cards")));

  // Owns the dialogs through their common base until the test ends, so all of them can go through
  // the same checks below.
  std::vector<std::pair<std::unique_ptr<TToolBaseForm>, const char*>> forms;
  forms.emplace_back(TToolBaseForm::CreateTool<TAddPlaylistToolBaseForm>(nullptr, module.get(), nullptr),
                     "playlist_add_dialog");
  forms.emplace_back(TToolBaseForm::CreateTool<TImportPLSToolBaseForm>(nullptr, module.get(), nullptr),
                     "playlist_import_dialog");
  auto exportForm = std::make_unique<TExportPLSToolBaseForm>();
  // This form gets its folder and file name from options, so it is built directly and filled
  // before it is shown.
  TExportPlaylistOptions options;
  options.Folder = folder.root();
  options.FileName = "Road Trip";
  exportForm->SetOptions(options);
  forms.emplace_back(std::move(exportForm), "playlist_export_dialog");
  forms.emplace_back(TToolBaseForm::CreateTool<TExportMultiplePlaylistsToolForm>(nullptr, module.get(), nullptr),
                     "playlist_export_multiple_dialog");
  for (auto& [form, file] : forms) {
    form->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(form.get(), kEventCeilingMs));
    // Searches nested children too, so each button's corner is mapped to the form's coordinates
    // first. In a form 300 wide, a button at 280 with a width of 75 would end at 355 and fail.
    for (QPushButton* button : form->findChildren<QPushButton*>())
      EXPECT_TRUE(form->rect().contains(QRect(button->mapTo(form.get(), QPoint(0, 0)), button->size())))
          << file << " " << qPrintable(button->objectName());
    EXPECT_TRUE(SaveScreenshot(form.get(), QLatin1String(file)));
  }
}

}  // namespace

namespace {

TEST_F(PlaylistManager, AFailedRowWriteIsReportedAndThePlaylistKeptInMemory) {
  const qint32 id = Add("Target");
  frame->RefreshList();
  Focus(id);
  // The trigger makes SQLite abort each update of the table with the given text. The row was
  // inserted before, so the playlist exists and just its saving fails.
  module->Database().execute(
      "CREATE TRIGGER refuse BEFORE UPDATE ON tblPlaylists BEGIN SELECT RAISE(ABORT, 'disk full'); END");
  const QString song = Audio("music/a.mp3");

  frame->AddFilesToSelected({song});

  ASSERT_EQ(dialogs.shown.size(), 1);
  EXPECT_TRUE(dialogs.shown[0].startsWith("The playlist \"Target\" could not be saved.")) << qPrintable(dialogs.shown[0]);
  EXPECT_TRUE(dialogs.shown[0].contains("disk full"));
  // The stored row stays empty, while memory and the card hold the one entry: a failed save does
  // not throw away what the user added.
  EXPECT_EQ(StoredPaths("Target"), QStringList());
  EXPECT_EQ(module->FindPlaylist(id)->GetCount(), 1);
  EXPECT_EQ(frame->Model()->Card(frame->Model()->RowOf(id))->TrackCount, 1);
}

}  // namespace

namespace {

// A stand-in external player that writes its playlist (naming Song) when asked.
void InstallPlayer(const QString& Folder, const QString& Song) {
  QDir().mkpath(Folder);
  QFile f(Folder + "/fakeamp");
  ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  f.write(("#!/bin/sh\n[ \"$1\" = --write-playlist ] && printf '%s\\n' '" + Song + "' > \"$(dirname \"$0\")/winamp.m3u\"\n")
              .toUtf8());
  f.close();
  // Without the owner's execute permission the script could not be started as a program.
  f.setPermissions(f.permissions() | QFileDevice::ExeOwner);
  platform::Registry machine(platform::RegRoot::LocalMachine);
  const QString key = "SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\App Paths\\Winamp.exe";
  ASSERT_TRUE(machine.createKey(key));
  ASSERT_TRUE(machine.setValue(key, QString(), platform::RegValue::string(Folder + "/fakeamp")));
}

TEST_F(PlaylistManager, TheExternalPlayersPlaylistBecomesAStoredPlaylist) {
  frame->RefreshList();
  EXPECT_FALSE(frame->actEnqueueFromWinamp->isEnabled()) << "no player configured";
  const QString song = Audio("music/playing.mp3");
  InstallPlayer(sandbox.path() + "/player", song);
  // The refresh also looks again for a configured player; the action was disabled before and has
  // to be enabled after this call.
  frame->RefreshList();
  ASSERT_TRUE(frame->actEnqueueFromWinamp->isEnabled());

  frame->actEnqueueFromWinamp->trigger();

  EXPECT_EQ(StoredRow("Imported from External Player")["contents"].toString(), song + "|60\r\n");
  EXPECT_EQ(Shown().last(), "Imported from External Player");
}


// A user's playlists kept beside the music ("Playlists/mix.m3u" naming "../Music/x.mp3"):
// every way into a stored playlist stores the file's clean path, the one the explorer and
// the library know, read back from the database file by python's sqlite3.
TEST_F(PlaylistManager, EntriesThatGoUpAFolderAreStoredAsTheFilesCleanPath) {
  const QString song = Audio("Music/x.mp3");
  // Never written to disk, so a path must be cleaned by its text alone. Resolving it through the
  // file system would give nothing for a file that is not there.
  const QString ghost = folder.path("Music/Ghost.mp3");  // missing: kept, shown unavailable
  const QStringList both{song, ghost};
  // Relative entries count from the folder of the list: from Playlists, "./../Music//Ghost.mp3"
  // goes up one level and becomes Music/Ghost.mp3, with the double slash reduced to one.
  folder.write("Playlists/mix.m3u", "#EXTM3U\n#EXTINF:100,X\n../Music/x.mp3\n#EXTINF:100,Ghost - Missing\n"
                                    "./../Music//Ghost.mp3\n");
  folder.write("Playlists/mix.pls", "[playlist]\nFile1=../Music/x.mp3\nFile2=../Playlists/../Music/Ghost.mp3\n"
                                    "NumberOfEntries=2\n");
  // One entry is relative and the other absolute with a ".." inside, so both forms behind the
  // "file:" prefix are covered.
  folder.write("Playlists/mix.bpl", ("<?xml version=\"1.0\"?>\n<WinampXML><playlist num_entries=\"2\">\n"
                                     "<entry Playstring=\"file:../Music/x.mp3\"/>\n<entry Playstring=\"file:" +
                                     folder.path("Playlists/../Music/Ghost.mp3") + "\"/>\n</playlist></WinampXML>\n")
                                        .toUtf8());
  frame->RefreshList();

  // Import Playlist..., one file of each format.
  for (const char* type : {"m3u", "pls", "bpl"}) {
    const QString list = folder.path(QStringLiteral("Playlists/mix.") + type);
    WhenShown<TImportPLSToolBaseForm>([list, type](TImportPLSToolBaseForm& form) {
      form.SetPlaylistFile(list);
      form.TitleComboBox->setEditText(QStringLiteral("Imported ") + type);
      form.OKButton->click();
    });
    frame->actImportPlaylist->trigger();
    EXPECT_EQ(StoredPaths(QStringLiteral("Imported ") + type), both) << type;
  }

  // Import Multiple Playlists... of the folder.
  EXPECT_EQ(frame->ImportMultiplePlaylists(folder.path("Playlists"), false), 3);
  // All three files share the base name "mix", hence the numbers. Their contents agree, so it does
  // not matter which format gets which name.
  for (const char* name : {"mix", "mix(1)", "mix(2)"}) EXPECT_EQ(StoredPaths(name), both) << name;

  // Add Files...: a playlist file and a song named through the playlist folder.
  const qint32 added = Add("Added");
  frame->RefreshList();
  Focus(added);
  // The list is unfolded in place to song and ghost, then the single file follows, reduced to the
  // same clean path as the first entry.
  frame->AddFilesToSelected({folder.path("Playlists/mix.m3u"), folder.path("Playlists/../Music/x.mp3")});
  EXPECT_EQ(StoredPaths("Added"), (QStringList{song, ghost, song}));

  // Files dropped from the desktop onto a card.
  const qint32 dropped = Add("Dropped");
  frame->RefreshList();
  frame->show();
  QMimeData desktop;
  desktop.setUrls({QUrl::fromLocalFile(folder.path("Playlists/../Music/x.mp3")),
                   QUrl::fromLocalFile(folder.path("Playlists/mix.pls"))});
  EXPECT_TRUE(SendDrag(frame->PlaylistList->viewport(), QEvent::Drop, CenterOf(dropped), &desktop));
  EXPECT_EQ(StoredPaths("Dropped"), (QStringList{song, song, ghost}));

  // The external player's playlist, which names its songs relative to its own folder.
  const QString played = sandbox.path() + "/Music/played.mp3";
  QDir().mkpath(sandbox.path() + "/Music");
  // Opening for writing creates the file, empty; the temporary closes it at the end of the
  // statement.
  QFile(played).open(QIODevice::WriteOnly);
  // Read from the player's folder, this leads up to the sandbox and down into Music, which is the
  // path in played.
  InstallPlayer(sandbox.path() + "/player", "../Music/played.mp3");
  frame->RefreshList();
  frame->actEnqueueFromWinamp->trigger();
  EXPECT_EQ(StoredPaths("Imported from External Player"), QStringList{played});
}

// What the program exports comes back whole through Import, Ogg Vorbis entries included,
// and so do the M3U and PLS files other programs write by hand. An entry whose file is
// missing is kept with the length the file gives (the view shows it as unavailable); it
// and an entry of a kind the program does not play are named in one message.
TEST_F(PlaylistManager, ImportReadsBackEveryPlayableEntryAndSaysWhatIsMissing) {
  // Real audio files, made by lame, twolame and oggenc.
  const auto copy = [this](const char* fixture, const QString& name) {
    const QString path = folder.path(name);
    QDir().mkpath(QFileInfo(path).absolutePath());
    EXPECT_TRUE(QFile::copy(SoundFixture(fixture), path)) << qPrintable(name);
    return path;
  };
  const QStringList songs{copy("tone.mp3", "music/Björk/01 Jóga.mp3"), copy("tone.ogg", "music/Björk/02 Hunter.ogg"),
                          copy("tone.mp2", "music/Sigur Rós/03 Hoppípolla.mp2"),
                          copy("tone.ogg", "music/Sigur Rós/04 Glósóli.ogg"), copy("tone.mp3", "music/05 Five.mp3")};
  // Sets the handler and then triggers, so when it returns the dialog is closed and the playlist
  // can be checked.
  const auto import = [this](const QString& list, const QString& title) {
    WhenShown<TImportPLSToolBaseForm>([list, title](TImportPLSToolBaseForm& form) {
      form.SetPlaylistFile(list);
      form.TitleComboBox->setEditText(title);
      form.OKButton->click();
    });
    frame->actImportPlaylist->trigger();
  };
  frame->RefreshList();

  // The program's own export, in both text formats, through the manager's export command.
  const qint32 id = Add("Mix");
  for (const QString& song : songs) module->FindPlaylist(id)->Add(song, 100);
  frame->RefreshList();
  for (const char* type : {"M3U", "PLS"}) {
    SCOPED_TRACE(type);
    // Repeated for each format, because the export works on the selected card and the import at
    // the end of the previous round may have moved the selection.
    Focus(id);
    WhenShown<TExportPLSToolBaseForm>([this, type](TExportPLSToolBaseForm& form) {
      form.TypeComboBox->setCurrentText(type);
      form.ExtendedCheckBox->setChecked(true);
      form.SetFolder(folder.path("lists"));
      form.FilenameEdit->setText("Mix");
      form.btnOK->click();
    });
    // The handler above runs later, inside trigger(), so the folder exists before the export
    // writes into it.
    QDir().mkpath(folder.path("lists"));
    frame->actExportSelectedPlaylist->trigger();
    const QString exported = folder.path(QStringLiteral("lists/Mix.") + type);
    ASSERT_TRUE(QFile::exists(exported));
    dialogs.shown.clear();
    import(exported, QStringLiteral("Back ") + type);
    EXPECT_EQ(StoredPaths(QStringLiteral("Back ") + type), songs);
    // Every file is present and playable here, so there must be no message at all.
    EXPECT_TRUE(dialogs.shown.isEmpty()) << qPrintable(dialogs.shown.join("\n"));
  }

  // Hand-written by other programs: relative paths, LF line ends, titles and lengths.
  const QString missing = folder.path("music/Björk/03 Gone.ogg");
  // The paths count from the music folder, where the list is written. The third file is missing,
  // and the fourth is of a kind that is not played.
  const QByteArray m3u = "#EXTM3U\n#EXTINF:305,Björk - Jóga\nBjörk/01 Jóga.mp3\n#EXTINF:200,Björk - Hunter\n"
                         "Björk/02 Hunter.ogg\n#EXTINF:215,Björk - Gone\nBjörk/03 Gone.ogg\n#EXTINF:30,Liner notes\n"
                         "Björk/notes.flac\n";
  // The same four entries as in the M3U text, so one expected result serves both formats. Here the
  // entry count stands before the entries, while mix.pls above has it at the end.
  const QByteArray pls = "[playlist]\nNumberOfEntries=4\nFile1=Björk/01 Jóga.mp3\nTitle1=Björk - Jóga\nLength1=305\n"
                         "File2=Björk/02 Hunter.ogg\nTitle2=Björk - Hunter\nLength2=200\nFile3=Björk/03 Gone.ogg\n"
                         "Title3=Björk - Gone\nLength3=215\nFile4=Björk/notes.flac\nTitle4=Liner notes\nLength4=30\n"
                         "Version=2\n";
  for (const auto& [name, text] : {std::pair{"music/other.m3u", m3u}, std::pair{"music/other.pls", pls}}) {
    SCOPED_TRACE(name);
    dialogs.shown.clear();
    const QString title = QStringLiteral("Other ") + QFileInfo(name).suffix();
    import(folder.write(name, text), title);
    // Files that exist get the length read for them, 60, and not the 305 or 200 the list claims.
    // The missing one cannot be read and keeps the list's 215. The fourth entry leaves no line.
    EXPECT_EQ(StoredRow(title)["contents"].toString(),
              songs[0] + "|60\r\n" + songs[1] + "|60\r\n" + missing + "|215\r\n");
    ASSERT_EQ(dialogs.shown.size(), 1);
    EXPECT_TRUE(dialogs.shown[0].contains(missing + " (Björk - Gone)")) << qPrintable(dialogs.shown[0]);
    EXPECT_TRUE(dialogs.shown[0].contains("Björk/notes.flac")) << qPrintable(dialogs.shown[0]);
    // Hunter exists and was imported, so naming it would wrongly report a good entry as lost.
    EXPECT_FALSE(dialogs.shown[0].contains("Hunter")) << qPrintable(dialogs.shown[0]);
  }
}

}  // namespace
