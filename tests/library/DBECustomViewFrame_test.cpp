// The custom field tree and its field selection dialog on a small generated library.
#include <QAction>
#include <QButtonGroup>
#include <QComboBox>
#include <QCoreApplication>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QTreeView>

#include "dbe_fixture.h"
#include "library/DBECustomViewFrameUnit.h"
#include "library/SelectFieldsToolBaseFormUnit.h"

namespace {

// Show rebuilds the tree for a level text and Select then moves the current entry, so a test reads
// its result from the query returned, or from the explorer, which records the queries it was
// handed.
class CustomView : public ExplorerTree<TDBECustomViewFrame> {
 protected:
  void SetUp() override {
    SmallLibrary::SetUp();
    Open("VSTCustom");
  }

  // Selects an entry; the query the result list received.
  TItemQuery Select(const QStringList& path) {
    // Only a change of the current entry can bring a query. Selecting the entry that is already
    // current leaves the recorded queries as they are, and the result is then the one of the
    // earlier selection; with none recorded yet it is an empty query.
    tree->setCurrentIndex(Find(path));
    return explorer->queries.empty() ? TItemQuery() : explorer->queries.back();
  }
  void Show(const QString& levels) {
    // Clearing comes first so that a second Show in one test, such as Rating followed by
    // Length-Album, starts from an empty tree. Activate comes last, when the levels to show are
    // known.
    frame->ClearTree();
    frame->SetLevels(levels);
    frame->Activate();
  }
};

}  // namespace

// Both "-" and "/" part the levels, yet the slash in "Band/Orchestra" belongs to a field name, so
// the text cannot simply be cut at each slash. A part that is no known level is skipped without
// ending the parse: "Genre-Nonsense-Artist" still gives genre and artist. When nothing is left, as
// for "Nonsense" or an empty text, artist and album are the result.
TEST(CustomViewLevels, LevelTextsGiveColumnsAndUnknownPartsAreDropped) {
  const struct {
    QString text;
    QStringList columns;
  } rows[] = {
      {"Artist-Album", {"artist", "album"}},
      {"Artist/Album", {"artist", "album"}},  // the stored default
      {"Band/Orchestra-Title", {"band_orch", "title"}},
      {"Genre-Nonsense-Artist", {"genre", "artist"}},
      {"Rec.Date-Rating", {"rating"}},
      {"Nonsense", {"artist", "album"}},
      {"", {"artist", "album"}},
  };
  for (const auto& r : rows) EXPECT_EQ(TDBECustomViewFrame::ParseViewLevels(r.text), r.columns) << r.text.toStdString();
}

// The column decides how a text is read: "Good" is 3 under rating and plain text under artist. A
// text that its column does not know, such as the rating "Great", comes back unchanged as a
// string. Lengths are counted in seconds, so 00:03:30 is 3 * 60 + 30 = 210.
TEST(CustomViewLevels, DisplayedValuesGoBackToStoredOnes) {
  const struct {
    QString column, display;
    QVariant stored;
  } rows[] = {
      {"rating", "Good", qint64(3)},           {"rating", "Unrated", qint64(0)},
      {"tags", "Ogg Vorbis", qint64(9)},       {"vbr_cbr", "VBR", qint64(1)},
      {"songlength", "00:03:30", qint64(210)}, {"songlength", "01:00:00", qint64(3600)},
      {"artist", "Good", QString("Good")},     {"rating", "Great", QString("Great")},
  };
  for (const auto& r : rows) {
    const QVariant stored = TDBECustomViewFrame::DisplayToStoredValue(r.column, r.display);
    EXPECT_EQ(stored, r.stored) << r.column.toStdString() << " " << r.display.toStdString();
    // QVariant compares numbers of different types by value, so an int 3 would pass the check
    // above; the type has to be compared on its own.
    EXPECT_EQ(stored.typeId(), r.stored.typeId()) << "numbers are bound as numbers";
  }
  EXPECT_EQ(TDBECustomViewFrame::StoredToDisplayValue("songlength", 210), "00:03:30");
  EXPECT_EQ(TDBECustomViewFrame::StoredToDisplayValue("rating", 3), "Good");
  EXPECT_EQ(TDBECustomViewFrame::StoredToDisplayValue("artist", QString()), "[None]");
}

TEST_F(CustomView, AnAlbumUnderAnArtistListsBothConditionsRows) {
  Show("Artist-Album");
  const QStringList artists = Texts({});
  EXPECT_EQ(artists.count("[None]"), 1);
  EXPECT_GE(explorer->headerUpdates, 1);
  const TItemQuery q = Select({"Y", "X"});
  EXPECT_EQ(q.Condition, "tblDetail.artist = ? AND tblDetail.album = ?");
  EXPECT_EQ(q.Values, (QVariantList{"Y", "X"}));
  EXPECT_EQ(explorer->ListedIDs(), PeerMatch("artist", "Y") & PeerMatch("album", "X"));
  EXPECT_EQ(explorer->ListedIDs().size(), 2) << "Y's album X in two volumes, not Z's";
  EXPECT_EQ(frame->LastQuery(), q);
  QAction* browseAlbum = frame->findChild<QAction*>("actBrowseAllFilesFromThisAlbum");
  EXPECT_TRUE(browseAlbum->isEnabled());
  EXPECT_FALSE(frame->findChild<QAction*>("actBrowseAllFilesFromThisArtist")->isEnabled());
  // Browsing from the entry keeps only the album: the artist condition is dropped, so the list
  // grows from Y's X to the tracks of any artist with an album X.
  browseAlbum->trigger();
  EXPECT_EQ(explorer->ListedIDs(), PeerMatch("album", "X"));
  // The empty artist lists the albums of the tracks without an artist, "[None]" among them.
  EXPECT_EQ(Texts(Find({"[None]"})), (QStringList{"[None]", "Loose"}));
  Select({"[None]", "[None]"});
  EXPECT_EQ(explorer->ListedIDs(), PeerMatch("artist", "") & PeerMatch("album", ""));
}

// The header is written while the list fills, right after a click: the entry it names is
// the one clicked, not the one before it.
TEST_F(CustomView, TheEntryNamedWhileTheListFillsIsTheOneClicked) {
  Show("Artist");
  QStringList named;
  // The name is taken inside the hook, while the query is being handed over. Read after the click
  // it would be right even if the selected value were updated too late.
  explorer->onQuery = [&] { named << frame->GetSelectedValue(); };
  for (const QString& artist : {QStringLiteral("Y"), QStringLiteral("Z")}) {
    const QModelIndex at = Find({artist});
    ASSERT_TRUE(at.isValid()) << artist.toStdString();
    QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, tree->visualRect(at).center());
  }
  EXPECT_EQ(named, (QStringList{"Y", "Z"}));
}

TEST_F(CustomView, RatingAndLengthEntriesBecomeNumbers) {
  Show("Rating");
  // The entries follow the stored numbers, not the alphabet: Unrated is 0 and comes first, Good is
  // 3 and comes fourth, while by name Awesome would lead.
  EXPECT_EQ(Texts({}), (QStringList{"Unrated", "Bad", "Poor", "Good", "Very Good", "Awesome"}));
  TItemQuery q = Select({"Good"});
  EXPECT_EQ(q.Values, QVariantList{qint64(3)});
  EXPECT_EQ(explorer->ListedIDs(), PeerMatch("rating", "3"));
  Show("Length-Album");
  EXPECT_TRUE(Texts({}).contains("00:03:30"));
  EXPECT_EQ(Texts(Find({"00:03:30"})), QStringList{"X"});
  q = Select({"00:03:30", "X"});
  EXPECT_EQ(q.Values, (QVariantList{qint64(210), "X"}));
  EXPECT_EQ(q.Values[0].typeId(), QMetaType::LongLong);
  EXPECT_EQ(explorer->ListedIDs(), PeerMatch("songlength", "210") & PeerMatch("album", "X"));
}

TEST_F(CustomView, HostileValuesListExactlyTheirRows) {
  Show("Artist-Album");
  for (const QString& text : HostileTexts()) {
    const QStringList artists = Texts({});
    // The tree may show a text in another letter case than the list of texts has, so the entry is
    // looked up without regard to case and then chosen by the spelling found. Exactly one hit also
    // means that two spellings did not become two entries.
    const QStringList found = artists.filter(text, Qt::CaseInsensitive);
    ASSERT_EQ(found.size(), 1) << text.toStdString();
    Select({found.first()});
    EXPECT_EQ(explorer->ListedIDs(), PeerMatch("artist", text)) << text.toStdString();
    EXPECT_EQ(Texts(Find({found.first()})).filter(text, Qt::CaseInsensitive).size(), 1);
    Select({found.first(), Texts(Find({found.first()})).filter(text, Qt::CaseInsensitive).first()});
    EXPECT_EQ(explorer->ListedIDs(), PeerMatch("artist", text) & PeerMatch("album", text)) << text.toStdString();
  }
}

TEST_F(CustomView, FirstCharacterButtonsAndLibraryFilter) {
  Show("Artist");
  auto* buttons = frame->findChild<QButtonGroup*>();
  ASSERT_NE(buttons, nullptr);
  const struct {
    const char* name;
    QStringList shown;
  } rows[] = {
      {"FilterButtonA", {"a'); DROP TABLE tblDetail;--", "abba"}},
      {"FilterButtonY", {"Y"}},
      // An accented letter is under its letter, as in the album view.
      {"FilterButtonE", {QString::fromUtf8("é€")}},
      {"FilterButtonOther", {"[None]", "%_"}},
      // Sorted with its letter too, not after "Z".
      {"FilterButtonAll",
       {"[None]", "%_", "a'); DROP TABLE tblDetail;--", "abba", "Band", QString::fromUtf8("é€"), "O'Brien", "Y", "Z"}},
  };
  for (const auto& r : rows) {
    auto* button = frame->findChild<QAbstractButton*>(r.name);
    ASSERT_NE(button, nullptr) << r.name;
    button->click();
    QStringList shown = Texts({});
    for (QString& s : shown) s = s.toLower() == "abba" ? "abba" : s;
    EXPECT_EQ(shown, r.shown) << r.name;
  }
  auto* type = frame->findChild<QComboBox*>("TypeComboBox");
  // The loop ended with the "All" button, so only the library type narrows the tree now. Index 2
  // of the box reaches the query as CollectionType 1, and its condition and value come after those
  // of the entry.
  type->setCurrentIndex(2);
  EXPECT_EQ(Texts({}), QStringList{"Band"});
  Select({"Band"});
  EXPECT_EQ(explorer->queries.back().Condition, "tblDetail.artist = ? AND (tblCollections.CollectionType = ?)");
  EXPECT_EQ(explorer->queries.back().Values, (QVariantList{"Band", 1}));
  EXPECT_EQ(explorer->ListedIDs(), PeerMatch("artist", "Band", disc));
}

TEST_F(CustomView, CustomizingStoresTheChosenLevels) {
  Show("Artist-Album");
  // A failed ASSERT inside the lambda leaves only the lambda, so this flag is what tells the test
  // that the dialog was really there.
  bool checked = false;
  // The trigger() below does not return until the dialog is closed, so the steps on it are queued
  // beforehand. The timer fires once the dialog's event loop runs, and the click on OK at the end
  // lets trigger() return.
  QTimer::singleShot(0, [&] {
    TSelectFieldsToolBaseForm* dialog = TSelectFieldsToolBaseForm::Instance;
    ASSERT_NE(dialog, nullptr);
    QListWidget* available = dialog->AvailableListBox;
    EXPECT_TRUE(available->findItems("Rec.Date", Qt::MatchExactly).isEmpty());
    EXPECT_TRUE(available->findItems("Rel.Date", Qt::MatchExactly).isEmpty());
    EXPECT_FALSE(dialog->OKButton->isEnabled());
    for (const char* field : {"Album", "Artist"}) {
      available->setCurrentItem(available->findItems(field, Qt::MatchExactly).value(0));
      EXPECT_TRUE(dialog->AddButton->isEnabled());
      dialog->AddButton->click();
    }
    EXPECT_TRUE(dialog->OKButton->isEnabled());
    // Up and down swap; the selection stays on its row.
    dialog->SelectedListBox->setCurrentRow(1);
    dialog->MoveUpButton->click();
    EXPECT_EQ(dialog->SelectedFields(), (QStringList{"Artist", "Album"}));
    EXPECT_EQ(dialog->SelectedListBox->currentRow(), 1);
    // A click() does nothing on a disabled button, so the button is switched on to be sure that
    // the move itself is what gets tested.
    dialog->MoveDownButton->setEnabled(true);
    dialog->SelectedListBox->setCurrentRow(0);
    dialog->MoveDownButton->click();
    EXPECT_EQ(dialog->SelectedFields(), (QStringList{"Album", "Artist"}));
    checked = true;
    SaveShot(dialog, "select_fields");
    dialog->OKButton->click();
  });
  frame->findChild<QAction*>("actCustomizeDBView")->trigger();
  ASSERT_TRUE(checked);
  EXPECT_EQ(settings->GetDBECustomViewSettings(), "Album-Artist");
  EXPECT_EQ(frame->findChild<QAction*>("CustomMenuItem")->text(), "Album-Artist");
  EXPECT_EQ(frame->findChild<QMenu*>("DBECustomViewPopupMenu")->defaultAction()->objectName(), "CustomMenuItem");
  EXPECT_EQ(frame->LevelColumns(), (QStringList{"album", "artist"}));
  EXPECT_TRUE(Texts({}).contains("Gold"));
  tree->expand(Find({"Gold"}));
  SaveShot(frame.get(), "custom_view");
}

TEST(SelectFieldsDialog, AddRemoveAndOK) {
  TSelectFieldsToolBaseForm dialog;
  dialog.AvailableListBox->addItems({"Album", "Artist"});
  EXPECT_FALSE(dialog.AddButton->isEnabled());
  EXPECT_FALSE(dialog.OKButton->isEnabled());
  // Adding follows the current row: nothing can be added until a field is picked. OK needs at
  // least one selected field, so it goes off again when the last one is removed. A removed field
  // returns to the available ones, which makes two again.
  dialog.AvailableListBox->setCurrentRow(1);
  dialog.AddButton->click();
  EXPECT_TRUE(dialog.OKButton->isEnabled());
  EXPECT_TRUE(dialog.RemoveAllButton->isEnabled());
  dialog.SelectedListBox->setCurrentRow(0);
  EXPECT_TRUE(dialog.RemoveButton->isEnabled());
  dialog.RemoveButton->click();
  EXPECT_FALSE(dialog.OKButton->isEnabled());
  EXPECT_FALSE(dialog.RemoveButton->isEnabled());
  EXPECT_EQ(dialog.AvailableListBox->count(), 2);
}

TEST(SelectFieldsDialog, AddAllAndRemoveAllMoveEveryFieldInOrder) {
  TSelectFieldsToolBaseForm dialog;
  dialog.AvailableListBox->addItems({"Artist", "Album", "Genre"});
  dialog.AvailableListBox->setCurrentRow(1);
  dialog.AddButton->click();  // "Album" first
  dialog.AddAllButton->click();
  EXPECT_EQ(dialog.SelectedFields(), (QStringList{"Album", "Artist", "Genre"}));
  EXPECT_EQ(dialog.AvailableListBox->count(), 0);
  EXPECT_FALSE(dialog.AddAllButton->isEnabled());
  EXPECT_FALSE(dialog.AddButton->isEnabled());
  EXPECT_TRUE(dialog.RemoveAllButton->isEnabled());
  EXPECT_TRUE(dialog.OKButton->isEnabled());

  dialog.RemoveAllButton->click();
  EXPECT_TRUE(dialog.SelectedFields().isEmpty());
  QStringList available;
  for (int i = 0; i < dialog.AvailableListBox->count(); ++i) available << dialog.AvailableListBox->item(i)->text();
  // The fields come back in the order they were selected, not in the one the dialog began with,
  // which was Artist, Album, Genre.
  EXPECT_EQ(available, (QStringList{"Album", "Artist", "Genre"}));
  EXPECT_FALSE(dialog.RemoveAllButton->isEnabled());
  EXPECT_FALSE(dialog.RemoveButton->isEnabled());
  EXPECT_TRUE(dialog.AddAllButton->isEnabled());
  EXPECT_FALSE(dialog.OKButton->isEnabled());
}

TEST_F(CustomView, ARefreshKeepsTheChosenEntry) {
  Show("Artist-Album");
  Select({"Y", "X"});
  ASSERT_FALSE(explorer->ListedIDs().isEmpty());
  // The refresh restores the path Y, X as the current entry but leaves the list empty until
  // Activate runs the entry's query again.
  frame->RefreshKeepingSelection();
  EXPECT_TRUE(explorer->ListedIDs().isEmpty());
  EXPECT_EQ(frame->GetSelectedValue(), "X");
  EXPECT_EQ(tree->currentIndex().parent().data().toString(), "Y");
  // Showing the view again lists the entry's tracks again.
  frame->Activate();
  EXPECT_EQ(explorer->ListedIDs(), PeerMatch("artist", "Y") & PeerMatch("album", "X"));
}
