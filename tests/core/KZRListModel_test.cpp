/*
 * Checks the list model and the container around it by asking them for captions, cell texts,
 * colours, fonts, row order, selection and drag data. A typical test puts settings into the
 * registry, builds a TestList on one settings key, adds rows through lambdas that fill the node
 * data, and compares the answers. The settings have to be there before the list is built, since
 * its columns are read during construction. Some lists get a QTreeView, so that header, selection
 * and row geometry take part, while others get nullptr and are checked through the model alone.
 * Nodes are held by pointer across sorting and removal, and their Row is compared with the place
 * they ended up in.
 */
#include <QCoreApplication>
#include <QFontMetrics>
#include <QHeaderView>
#include <QMimeData>
#include <QUrl>
#include <QTest>
#include <QTreeView>
#include <gtest/gtest.h>
#include <limits>
#include <memory>
#include <unordered_set>
#include <utility>
#include <vector>

#include "core/RegVantor.h"
#include "core/KZRColumnLayout.h"
#include "list_fixture.h"
#include "support/event_wait.h"

namespace {

using platform::RegValue;

// Layouts written by hand go under this key; the tests that import the shipped settings use
// TKZRContainer::ExplorerViewKey() instead.
const QString kTestViewKey = TRegVantor::RootKey() + QStringLiteral("\\Test\\View\\Normal");

// Writes one subkey of the layout, such as Order or Width. The values are a vector of pairs, not a
// map, because the order in which they are listed decides which of two columns with the same
// position wins. A failed ASSERT_TRUE leaves only this helper, so the calling test runs on and
// fails at its own checks.
void setLayout(platform::Registry& reg, const QString& sub, const std::vector<std::pair<QString, RegValue>>& values) {
  ASSERT_TRUE(reg.createKey(kTestViewKey + "\\" + sub));
  ASSERT_TRUE(reg.replaceAllValues(kTestViewKey + "\\" + sub, values));
}

// The cast makes the number unsigned, so a negative argument would wrap: -1 would be stored as
// 4294967295.
RegValue dw(int v) { return RegValue::dword(quint32(v)); }

// Gives the captions in the model's own column order, which is not the header's visual order while
// a section has been dragged elsewhere.
QStringList captions(const TKZRListModel& m) {
  QStringList out;
  for (const TKZRColumn& c : m.Columns()) out << c.Caption;
  return out;
}

class ListModelTest : public ::testing::Test {
 protected:
  // GoogleTest builds a new fixture object for each test, so each one starts with its own sandbox.
  // As a member it also outlives the lists and views declared in the test body, which are
  // destroyed first.
  XdgSandbox sandbox;
};

// Places that stay empty are closed up: Artist 0, Title 1, Year? 4 and Track 5 become the model
// columns 0, 1, 2 and 3. The checks below therefore index by model column and not by the stored
// position, so Track is c[3] although its position is 5.
TEST_F(ListModelTest, ColumnsComeFromTheLayoutSettings) {
  platform::Registry reg;
  // Position 2 is held by nobody, position 1 twice ("Title" is listed first and wins);
  // "Genre" is not visible; "Year?" is no known column and shows empty cells.
  setLayout(reg, "Order", {{"Artist", dw(0)}, {"Title", dw(1)}, {"Album", dw(1)}, {"Genre", dw(3)},
                           {"Year?", dw(4)}, {"Track", dw(5)}});
  setLayout(reg, "Visible", {{"Artist", dw(1)}, {"Title", dw(1)}, {"Album", dw(1)}, {"Genre", dw(0)},
                             {"Year?", dw(1)}, {"Track", dw(1)}});
  setLayout(reg, "Align", {{"Track", dw(2)}});
  setLayout(reg, "Width", {{"Artist", dw(120)}, {"Title", dw(3)}, {"Track", RegValue::string("wide")}});

  TestList list(nullptr, nullptr, kTestViewKey, false, false);
  const TKZRListModel& m = *list.Model();
  EXPECT_EQ(captions(m), (QStringList{"Artist", "Title", "Year?", "Track"}));
  const auto& c = m.Columns();
  EXPECT_EQ(c[0].Width, 120);
  EXPECT_EQ(c[1].Width, TKZRColumnLayout::MinimumWidth);  // no column narrower than 10
  EXPECT_EQ(c[3].Width, 50);                              // not a number
  EXPECT_EQ(c[2].Width, 50);                              // missing
  EXPECT_EQ(c[3].Align, 2);

  // Column 2 is "Year?", which has no definition behind it; the row is needed to show that asking
  // for such a cell gives an empty text and does not fail.
  TKZRNode* n = list.Add([](TKZRNodeData& d) { d.Artist = "A"; d.Track = "07"; });
  EXPECT_EQ(m.CellText(*n, 2), "");
  // The stored alignment 2 reaches a view as right-aligned, with vertical centring added by the
  // model.
  EXPECT_EQ(m.data(m.index(0, 3), Qt::TextAlignmentRole).toInt(), int(Qt::AlignRight | Qt::AlignVCenter));
}

// Nothing is written under kTestViewKey, so the list has no columns at all, while a colour without
// a stored value falls back to its default one by one. The stored number keeps red in its lowest
// byte: 0x00102030 is red 0x30, green 0x20, blue 0x10. The half colour halves each channel, 0x30
// to 0x18, and the sort shade is 15/16 of it, 48 to 45, 32 to 30 and 16 to 15.
TEST_F(ListModelTest, MissingLayoutGivesNoColumnsAndMissingColoursTheShippedOnes) {
  platform::Registry reg;
  const QString colors = TRegVantor::RootKey() + QStringLiteral("\\MP3E\\View\\Normal\\Colors");
  ASSERT_TRUE(reg.createKey(colors));
  ASSERT_TRUE(reg.setValue(colors, "2", dw(0x00102030)));  // only one of eleven present
  TestList list(nullptr, nullptr, kTestViewKey, false, false);
  EXPECT_EQ(list.Model()->columnCount(), 0);
  EXPECT_EQ(list.Model()->Colors.Tag(2), QColor(0x30, 0x20, 0x10));
  EXPECT_EQ(list.Model()->Colors.Tag(0), TKZRTagColors::FromColorValue(TKZRTagColors::DefaultValue(0)));
  EXPECT_EQ(list.Model()->Colors.HalfTag(2), QColor(0x18, 0x10, 0x08));
  EXPECT_EQ(list.Model()->Colors.SortShade(2), QColor(45, 30, 15));
}

TEST_F(ListModelTest, SavedLayoutKeepsHiddenCaptionsAfterTheVisibleOnes) {
  // Has to run before the list is built, or the constructor would find no columns to load.
  importShippedSettings();
  QTreeView tree;
  TestList list(nullptr, &tree, TKZRContainer::ExplorerViewKey(), false, false);
  const QStringList before = captions(*list.Model());
  // The move below needs a section 2 to move to.
  ASSERT_GE(before.size(), 3);
  // Moving a section changes only its visual place, and the logical numbers stay.
  // setColumnWidth(1, ...) on the next line therefore still means the column that was second at
  // the start, before[1].
  tree.header()->moveSection(0, 2);  // the first column moves to the third place
  tree.setColumnWidth(1, 77);
  EXPECT_TRUE(list.ColumnsChanged());
  list.SaveColumns();
  EXPECT_FALSE(list.ColumnsChanged());
  // Loading rebuilds the model's columns in the saved visual order: A, B, C is now B, C, A. The
  // width is looked up by caption for that reason, as before[1] has gone from index 1 to index 0.
  list.LoadColumns();
  QStringList expected = before;
  expected.move(0, 2);
  EXPECT_EQ(captions(*list.Model()), expected);
  EXPECT_EQ(list.Model()->Columns()[std::size_t(expected.indexOf(before[1]))].Width, 77);
  // Hidden columns still have a place after the visible ones.
  platform::Registry reg;
  // With N visible columns at the positions 0 to N-1, a hidden one has to be stored at N or later.
  // A smaller number would collide with a visible column on the next load.
  const auto order = reg.value(TKZRContainer::ExplorerViewKey() + "\\Order", "Studio");
  ASSERT_TRUE(order.has_value());
  EXPECT_GE(int(order->toDWord()), before.size());
}

// One expected cell: fill changes a record that is already marked as available and read, and kind
// is the sort of list the row is shown in, since the same record can read differently in a
// playlist or the library.
struct CellCase {
  const char* caption;
  std::function<void(TKZRNodeData&)> fill;
  TKZRListKind kind;
  QString text;
};

TEST_F(ListModelTest, CellTexts) {
  // Sizes are in units of 1048576 bytes with two decimals: 5,000,000,000 / 1048576 gives 4768.37.
  // That value does not fit in 32 bits, so it also guards the width of FileSize. Zero years and
  // zero picture counts are expected as empty cells, not as "0".
  const std::vector<CellCase> cases = {
      {"Tags", [](TKZRNodeData& d) { d.TagKinds = 3; }, TKZRListKind::Plain, "21"},
      {"Tags", [](TKZRNodeData& d) { d.TagKinds = 7; }, TKZRListKind::Plain, "21L"},
      {"Tags", [](TKZRNodeData& d) { d.TagKinds = 9; }, TKZRListKind::Plain, "Ogg"},
      {"Tags", [](TKZRNodeData& d) { d.TagKinds = 0; }, TKZRListKind::Plain, "-"},
      {"Tags", [](TKZRNodeData& d) { d.ItemType = 3; }, TKZRListKind::Plain, "N/A"},
      {"Tags", [](TKZRNodeData& d) { d.RowKind = 1; d.HasMixTag = true; }, TKZRListKind::Library, "Mix"},
      {"Rating", [](TKZRNodeData& d) { d.Rating = 7; }, TKZRListKind::Plain, "Awesome"},
      {"Rating", [](TKZRNodeData& d) { d.Rating = 0; }, TKZRListKind::Plain, "-"},
      {"Channels", [](TKZRNodeData& d) { d.FileKind = 2; d.ChannelMode = 2; }, TKZRListKind::Plain, "Stereo"},
      {"Channels", [](TKZRNodeData& d) { d.FileKind = 1; d.ChannelMode = 4; }, TKZRListKind::Plain, "Mono"},
      {"Channels", [](TKZRNodeData& d) { d.FileKind = 0; d.ChannelMode = 1; }, TKZRListKind::Plain, "Joint Stereo"},
      {"Size", [](TKZRNodeData& d) { d.FileSize = 3 * 1048576; }, TKZRListKind::Plain, "3.00 MB"},
      {"Size", [](TKZRNodeData& d) { d.FileSize = 5'000'000'000; }, TKZRListKind::Plain, "4768.37 MB"},
      {"Rec. Year", [](TKZRNodeData& d) { d.RecordingYear = 0; }, TKZRListKind::Plain, ""},
      {"Org. Year", [](TKZRNodeData& d) { d.OriginalYear = 1969; }, TKZRListKind::Plain, "1969"},
      {"Number of Pics.", [](TKZRNodeData& d) { d.PictureCount = 0; }, TKZRListKind::Plain, ""},
      {"Number of Pics.", [](TKZRNodeData& d) { d.PictureCount = 2; }, TKZRListKind::Plain, "2"},
      {"Enc. Type", [](TKZRNodeData& d) { d.EncodingType = 1; }, TKZRListKind::Plain, "VBR"},
      {"Mixed CD", [](TKZRNodeData& d) { d.HasMixTag = true; }, TKZRListKind::Plain, "Yes"},
      {"Mixed CD", [](TKZRNodeData& d) { d.RowKind = 1; }, TKZRListKind::Library, "No"},
      {"Filename", [](TKZRNodeData& d) { d.FileName = "a.mp3"; d.ItemType = 10; }, TKZRListKind::Plain, "N/A"},
      {"Album Subtitle", [](TKZRNodeData& d) { d.SetSubtitle = "Disc B"; }, TKZRListKind::Plain, "Disc B"},
      // A playlist entry without data reads "N/A" in the kind-dependent columns only.
      {"Bitrate", [](TKZRNodeData& d) { d.Available = false; d.Band = "N/A"; d.Bitrate = 128; },
       TKZRListKind::Playlist, "N/A"},
      {"Bitrate", [](TKZRNodeData& d) { d.Band = "N/A"; d.Bitrate = 128; }, TKZRListKind::Playlist, "128"},
      {"Title", [](TKZRNodeData& d) { d.Available = false; d.Band = "N/A"; d.Title = "T"; },
       TKZRListKind::Playlist, "T"},
      {"No such column", [](TKZRNodeData& d) { d.Title = "T"; }, TKZRListKind::Plain, ""},
  };
  for (const CellCase& c : cases) {
    TKZRNodeData d;
    // Set before fill runs, so that a case can take Available back again, as the playlist cases
    // do.
    d.Available = d.TagsRead = true;
    c.fill(d);
    // A caption may have no definition, and the pointer is tested before use; the last case takes
    // that way and ends with an empty text.
    const TKZRColumnDef* def = FindColumnDef(c.caption);
    const QString text = def ? def->CellText(d, KZRRowContext(d, c.kind)) : QString();
    EXPECT_EQ(text, c.text) << c.caption;
  }
  // Adding or removing a column changes this count, which is a reminder to look at the cases above
  // as well.
  EXPECT_EQ(AllColumnCaptions().size(), 57);
}

// Goes through the sources of a row's look from the weakest to the strongest: tag kind, single
// fields taken from ID3v1, a missing file, a library mix row and the highlighted current row. The
// list is one object throughout, so a setting changed midway, such as the sort column, ListKind or
// the highlight, stays in force for the checks after it.
TEST_F(ListModelTest, RowColoursFollowTheTagKinds) {
  importShippedSettings();
  TestList list(nullptr, nullptr, TKZRContainer::ExplorerViewKey(), false, true);
  TKZRListModel& m = *list.Model();
  const int artist = m.ColumnOf("Artist"), title = m.ColumnOf("Title");
  ASSERT_GE(artist, 0);
  ASSERT_GE(title, 0);
  // From here on title stands for the sorted column, with its shaded background, and artist for an
  // ordinary one.
  m.SetSortColumn(title);
  for (int kind : {0, 1, 2, 3, 4, 5, 6, 7, 9}) {
    TKZRNode* n = list.Add([&](TKZRNodeData& d) { d.TagKinds = quint8(kind); });
    EXPECT_EQ(m.Background(*n, artist), m.Colors.Tag(kind)) << kind;
    EXPECT_EQ(m.Background(*n, title), m.Colors.SortShade(kind)) << kind;
    // An invalid colour means that the model sets no text colour of its own for the cell.
    EXPECT_FALSE(m.Foreground(*n, artist).isValid()) << kind;
  }
  // The artist came from ID3v1, the title from ID3v2.
  TKZRNode* v1 = list.Add([](TKZRNodeData& d) { d.TagKinds = 3; d.ArtistFromV1 = true; });
  EXPECT_EQ(m.Foreground(*v1, artist), m.Colors.Tag(TKZRTagColors::FromID3v1));
  // Asks again through the role a view uses, and pins the colour to its numbers, so that a wrong
  // table entry cannot pass by being compared with itself.
  EXPECT_EQ(m.data(m.IndexOf(v1, artist), Qt::ForegroundRole).value<QColor>(), QColor(0, 0, 0xa0));
  EXPECT_FALSE(m.Foreground(*v1, title).isValid());
  // A missing file: half-bright colours and italic.
  TKZRNode* gone = list.Add([](TKZRNodeData& d) { d.TagKinds = 2; d.Available = false; d.TitleFromV1 = true; });
  EXPECT_EQ(m.Foreground(*gone, artist), m.Colors.HalfTag(2));
  // Both rules apply at once: the ID3v1 colour replaces that of the tag kind, and the missing file
  // then halves it.
  EXPECT_EQ(m.Foreground(*gone, title), m.Colors.HalfTag(TKZRTagColors::FromID3v1));
  EXPECT_TRUE(m.data(m.IndexOf(gone), Qt::FontRole).value<QFont>().italic());
  m.SetCurrent(gone);  // the current item without the highlight keeps the list's font
  EXPECT_FALSE(m.Font(*gone).Italic);
  EXPECT_FALSE(m.Font(*gone).Bold);
  // A library mix row, and the highlighted current item.
  m.ListKind = TKZRListKind::Library;
  TKZRNode* mix = list.Add([](TKZRNodeData& d) { d.TagKinds = 2; d.RowKind = 1; d.HasMixTag = true; });
  EXPECT_EQ(m.Background(*mix, artist), m.Colors.Tag(TKZRTagColors::Mix));
  // The highlight is what makes the current row bold: the earlier current row, with the highlight
  // off, was not.
  list.SetHighlightCurrent(true);
  m.SetCurrent(mix);
  EXPECT_EQ(m.Background(*mix, artist), QColor(173, 173, 214));
  EXPECT_TRUE(m.Font(*mix).Bold);
  // Unread rows are underlined with the option on.
  list.SetStyleOptions(true, false);
  TKZRNode* unread = list.Add([](TKZRNodeData& d) { d.TagsRead = false; });
  EXPECT_TRUE(m.Font(*unread).Underline);
  EXPECT_FALSE(m.Font(*unread).Italic);
}

// The artist keys are b, "C, The", a and B for the titles 1, x, y and 2. Ignoring case gives y, 1,
// 2, x, while a comparison by character code would put "B" and so title 2 first. Descending must
// not be a plain reversal, which would give x, 2, 1, y: the two equal rows keep 1 before 2.
TEST_F(ListModelTest, SortIsStableInBothDirections) {
  importShippedSettings();
  TestList list(nullptr, nullptr, TKZRContainer::ExplorerViewKey(), false, false);
  // Two files by "b" (one of them written "B"), in the order 1, 2; sort orders win.
  list.Add([](TKZRNodeData& d) { d.Artist = d.ArtistSortOrder = "b"; d.Title = "1"; d.Bitrate = 128; });
  list.Add([](TKZRNodeData& d) { d.Artist = "The C"; d.ArtistSortOrder = "C, The"; d.Title = "x"; d.Bitrate = 64; });
  list.Add([](TKZRNodeData& d) { d.Artist = d.ArtistSortOrder = "a"; d.Title = "y"; d.Bitrate = 320; });
  list.Add([](TKZRNodeData& d) { d.Artist = d.ArtistSortOrder = "B"; d.Title = "2"; d.Bitrate = 128; });
  auto titles = [&] { return column(list, [](const TKZRNodeData& d) { return d.Title; }); };
  const int artist = list.Model()->ColumnOf("Artist");
  const int bitrate = list.Model()->ColumnOf("Bitrate");
  ASSERT_GE(artist, 0);
  ASSERT_GE(bitrate, 0);

  list.HeaderClick(artist);
  EXPECT_TRUE(list.SortAscending());
  EXPECT_EQ(titles(), (QStringList{"y", "1", "2", "x"}));
  list.HeaderClick(artist);  // same column: descending, ties keep their order
  EXPECT_FALSE(list.SortAscending());
  EXPECT_EQ(titles(), (QStringList{"x", "1", "2", "y"}));
  list.HeaderClick(bitrate);  // another column always starts ascending
  EXPECT_TRUE(list.SortAscending());
  // The bitrates 64, 128, 128, 320 happen to give the same order as the descending artist sort, so
  // SortAscending() above is what shows that the direction was reset.
  EXPECT_EQ(titles(), (QStringList{"x", "1", "2", "y"}));
  list.SortByColumn("Bitrate", "DESC");
  EXPECT_EQ(titles(), (QStringList{"y", "1", "2", "x"}));
  // An unknown caption leaves the rows as they were.
  list.SortByColumn("Nothing", "ASC");
  EXPECT_EQ(titles(), (QStringList{"y", "1", "2", "x"}));
}

// With the mask D/M/Y the texts start with the day, so "02/05/2020" sorts before "31/01/2001" and
// the later file comes first.
TEST_F(ListModelTest, FileDatesAreComparedAsTexts) {
  importShippedSettings();
  TestList list(nullptr, nullptr, TKZRContainer::ExplorerViewKey(), false, false);
  QString early, late;
  TKZRContainer::FileDateToText("D/M/Y", QDateTime(QDate(2001, 1, 31), QTime(1, 2, 3)), early);
  TKZRContainer::FileDateToText("D/M/Y", QDateTime(QDate(2020, 5, 2), QTime(4, 5, 6)), late);
  EXPECT_EQ(early, "31/01/2001 01:02:03");
  QString unchanged = "keep";
  // A null date leaves the target text alone, so a caller finds there whatever it held before.
  TKZRContainer::FileDateToText("D/M/Y", QDateTime(), unchanged);
  EXPECT_EQ(unchanged, "keep");
  // Replaces the imported columns, so the test does not depend on File Date being visible in them.
  list.Model()->SetColumns({{"File Date", 0, 50, FindColumnDef("File Date")}});
  list.Add([&](TKZRNodeData& d) { d.FileDateText = early; d.Title = "2001"; });
  list.Add([&](TKZRNodeData& d) { d.FileDateText = late; d.Title = "2020"; });
  list.SortByColumn("File Date", "ASC");
  EXPECT_EQ(column(list, [](const TKZRNodeData& d) { return d.Title; }), (QStringList{"2020", "2001"}));
}

// Lengths and file dates are written as printf's zero-filled fields write them, for
// every value a file can give, signs and long values included.
TEST(ContainerTexts, LengthsAndDatesAreZeroFilledAsPrintfWritesThem) {
  // Division truncates towards zero, so each part carries its own sign: -61 gives "-01:-01" and -1
  // gives "00:-01". Without hours the minutes run on past 59, so 3600 reads "60:00"; with hours it
  // reads "01:00:00". The extreme values guard against a narrower type or a negation that
  // overflows.
  for (const qint64 s : {qint64(0), qint64(5), qint64(59), qint64(61), qint64(3599), qint64(3600), qint64(86399),
                         qint64(360000), qint64(-1), qint64(-61), qint64(-3601), qint64(1) << 40,
                         std::numeric_limits<qint64>::max(), std::numeric_limits<qint64>::min()}) {
    SCOPED_TRACE(s);
    EXPECT_EQ(TKZRContainer::SecondsToText(s, false), QString::asprintf("%.2lld:%.2lld", s / 60, s % 60));
    EXPECT_EQ(TKZRContainer::SecondsToText(s, true),
              QString::asprintf("%.2lld:%.2lld:%.2lld", s / 3600, s / 60 % 60, s % 60));
  }
  // Letters of the mask are replaced and other characters copied. Years are filled to four digits
  // with the sign in front of them, 987 to "0987" and -44 to "-0044". The time always follows
  // after a space, even when the mask is empty.
  const struct {
    const char* mask;
    QDateTime date;
    const char* text;
  } dates[] = {
      {"D/M/Y", QDateTime(QDate(2020, 5, 2), QTime(4, 5, 6)), "02/05/2020 04:05:06"},
      {"Y-M-D", QDateTime(QDate(2001, 12, 31), QTime(23, 59, 59)), "2001-12-31 23:59:59"},
      {"MDY", QDateTime(QDate(987, 1, 1), QTime(0, 0, 0)), "01010987 00:00:00"},
      {"D.M.Y", QDateTime(QDate(-44, 3, 15), QTime(12, 0, 0)), "15.03.-0044 12:00:00"},
      {"", QDateTime(QDate(2020, 5, 2), QTime(4, 5, 6)), " 04:05:06"},
  };
  for (const auto& c : dates) {
    QString text;
    TKZRContainer::FileDateToText(c.mask, c.date, text);
    EXPECT_EQ(text, c.text) << c.mask;
  }
}

// Row z is added first and sorts behind a, so it moves from row 0 to row 1. Its node pointer, the
// selection and the view's current index all have to follow it there; any of them kept as a bare
// row number would now mean the other row.
TEST_F(ListModelTest, HandlesAndPersistentIndexesSurviveSorting) {
  importShippedSettings();
  QTreeView tree;
  TestList list(nullptr, &tree, TKZRContainer::ExplorerViewKey(), false, false);
  TKZRNode* z = list.Add([](TKZRNodeData& d) { d.Artist = d.ArtistSortOrder = "z"; });
  list.Add([](TKZRNodeData& d) { d.Artist = d.ArtistSortOrder = "a"; });
  list.Selection()->setCurrentIndex(list.Model()->IndexOf(z), QItemSelectionModel::ClearAndSelect |
                                                                   QItemSelectionModel::Rows);
  list.SortByColumn("Artist", "ASC");
  EXPECT_EQ(z->Row, 1);
  EXPECT_EQ(list.GetFirstSelected(), z);
  EXPECT_EQ(list.Selection()->currentIndex().row(), 1);
  list.SetCurrentToFocused();
  EXPECT_EQ(list.GetCurrentFileName(), z->Data.FullPath());
}

}  // namespace

namespace {

// Rows appended empty after the rows a list has, few (made by the calling thread) and many
// (made beside it by helper threads): each is a node of its own at its place, in one
// insertion, and its owner fills it once, when it is first asked for.
TEST_F(ListModelTest, RowsAppendedEmptyAreFilledWhenFirstAskedFor) {
  for (const int count : {3, 60000}) {
    TKZRListModel model;
    // Two ordinary rows come first, so the empty ones start at row 2: for a count of 3 they are
    // the rows 2 to 4. The vector is filled in a lambda because unique_ptr cannot be copied out of
    // an initializer list.
    model.Append([] {
      std::vector<std::unique_ptr<TKZRNode>> first(2);
      for (auto& n : first) n = std::make_unique<TKZRNode>();
      return first;
    }());
    std::vector<int> filled;
    model.NodeInit = [&filled](TKZRNode* Node) { filled.push_back(Node->Row); };
    std::vector<std::pair<int, int>> inserted;
    QObject::connect(&model, &QAbstractItemModel::rowsInserted, [&inserted](const QModelIndex&, int From, int To) {
      inserted.emplace_back(From, To);
    });
    model.AppendEmpty(count);
    ASSERT_EQ(model.Count(), count + 2) << count;
    EXPECT_EQ(inserted, (std::vector<std::pair<int, int>>{{2, count + 1}})) << count;
    std::unordered_set<const TKZRNode*> nodes;
    for (int row = 0; row < model.Count(); ++row) {
      // RawNode() hands out a node without having it filled, which Node() would do; with Node()
      // here, the check that nothing is filled yet would fail.
      const TKZRNode* node = model.RawNode(row);
      ASSERT_NE(node, nullptr) << count << ", row " << row;
      EXPECT_EQ(node->Row, row) << count;
      EXPECT_EQ(node->Initialized, row < 2) << count << ", row " << row;
      nodes.insert(node);
    }
    // A set holds each pointer once, so a node standing at two rows would make it smaller than the
    // row count.
    EXPECT_EQ(nodes.size(), std::size_t(count + 2)) << count;
    EXPECT_TRUE(filled.empty()) << count;
    // The last row is asked for twice and must be filled once. Row 0 counts as initialized from
    // the start, so it adds nothing, and the result is the single entry 4 for a count of 3.
    const int last = model.Count() - 1;
    model.Node(last);
    model.Node(last);
    model.Node(0);
    EXPECT_EQ(filled, std::vector<int>{last}) << count;
    EXPECT_TRUE(model.RawNode(last)->Initialized) << count;
  }
}

// The tree is held by a unique_ptr so that it can be destroyed while the list lives on. The calls
// after that would normally reach the view or its header and have to cope with Tree() being null.
// The selection survives too: the one row still counts as selected, though its artist "A" does not
// match the filter "B".
TEST_F(ListModelTest, TheListOutlivesItsView) {
  importShippedSettings();
  auto tree = std::make_unique<QTreeView>();
  TestList list(nullptr, tree.get(), TKZRContainer::ExplorerViewKey(), false, false);
  list.Add([](TKZRNodeData& d) { d.Artist = "A"; });
  tree.reset();
  EXPECT_EQ(list.Tree(), nullptr);
  list.SelectAll();
  list.ScrollToSelected();
  list.QuickFilter("Artist", "B");
  list.SaveColumns();
  EXPECT_EQ(list.GetSelectedCount(), 1);
}

}  // namespace

namespace {

TEST_F(ListModelTest, ClickingAHeaderSortsTheView) {
  importShippedSettings();
  QTreeView tree;
  tree.resize(900, 300);
  TestList list(nullptr, &tree, TKZRContainer::ExplorerViewKey(), false, false);
  list.Add([](TKZRNodeData& d) { d.Artist = d.ArtistSortOrder = "b"; });
  list.Add([](TKZRNodeData& d) { d.Artist = d.ArtistSortOrder = "a"; });
  tree.show();
  // Section positions and sizes are used below, and they are only settled once the window is
  // really shown.
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&tree, kEventCeilingMs));
  const int artist = list.Model()->ColumnOf("Artist");
  ASSERT_GE(artist, 0);
  QHeaderView* header = tree.header();
  // The middle of the section keeps the click away from its edges, where the header would take it
  // for the start of a resize.
  const QPoint at(header->sectionViewportPosition(artist) + header->sectionSize(artist) / 2, header->height() / 2);
  auto artists = [&] { return column(list, [](const TKZRNodeData& d) { return d.Artist; }); };
  QTest::mouseClick(header->viewport(), Qt::LeftButton, {}, at);
  EXPECT_EQ(artists(), (QStringList{"a", "b"}));
  EXPECT_EQ(header->sortIndicatorSection(), artist);
  EXPECT_EQ(header->sortIndicatorOrder(), Qt::AscendingOrder);
  // Reads through the model the view itself holds, so a view left on an older order would be
  // noticed.
  EXPECT_EQ(tree.model()->index(0, artist).data().toString(), "a");
  QTest::mouseClick(header->viewport(), Qt::LeftButton, {}, at);
  EXPECT_EQ(artists(), (QStringList{"b", "a"}));
  EXPECT_EQ(header->sortIndicatorOrder(), Qt::DescendingOrder);
}

}  // namespace

namespace {

// A few runs of rows are removed run by run, many scattered ones as one layout change:
// either way the rest keep their order, the view its survivors' selection, and a removed
// current item is current no more.
TEST_F(ListModelTest, RemovingRowsKeepsTheRestTheirSelectionAndTheView) {
  importShippedSettings();
  for (const int every : {40, 2}) {  // 2 runs of rows, then 40 scattered rows
    QTreeView tree;
    TestList list(nullptr, &tree, TKZRContainer::ExplorerViewKey(), false, false);
    tree.show();
    std::vector<TKZRNode*> nodes, removed, kept;
    for (int i = 0; i < 80; ++i)
      nodes.push_back(list.Add([i](TKZRNodeData& d) { d.FileName = QString::number(i); }));
    QItemSelection selection;
    // With 40 the rows 1, 2, 41 and 42 go, and 76 stay; with 2 all odd rows go, and 40 stay. Every
    // third row is selected, 27 in all, of which 26 survive the first round, as 42 is removed, and
    // 14 the second, the multiples of 6. File names keep the original number, so a row can be
    // recognised after its place has changed.
    for (int i = 0; i < 80; ++i) {
      (i % every == 1 || (every == 40 && i % every == 2) ? removed : kept).push_back(nodes[std::size_t(i)]);
      if (i % 3 == 0) selection.select(list.Model()->index(i, 0), list.Model()->index(i, 0));
    }
    list.Selection()->select(selection, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    // The current row is chosen among those removed, so that Current() has something to lose.
    // After the removal only the pointers in kept are read.
    list.Model()->SetCurrent(removed.front());
    list.Model()->Remove(removed);
    QStringList expected, selected;
    for (const TKZRNode* n : kept) expected << n->Data.FileName;
    for (const TKZRNode* n : list.SelectedNodes()) selected << n->Data.FileName;
    ASSERT_EQ(list.GetCount(), int(kept.size())) << every;
    for (int r = 0; r < list.GetCount(); ++r) EXPECT_EQ(list.Model()->Node(r)->Row, r) << every;
    EXPECT_EQ(column(list, [](const TKZRNodeData& d) { return d.FileName; }), expected) << every;
    for (const QString& name : selected) EXPECT_EQ(name.toInt() % 3, 0) << every;
    // The count is needed beside the check above, which would also pass if part of the selection
    // had been lost.
    EXPECT_EQ(selected.size(), int(std::count_if(kept.begin(), kept.end(), [](const TKZRNode* n) {
                return n->Data.FileName.toInt() % 3 == 0;
              }))) << every;
    EXPECT_EQ(list.Current(), nullptr) << every;
    EXPECT_EQ(tree.model()->rowCount(), int(kept.size())) << every;
  }
}

// A drag of rows carries each row's file once, in row order, as a file address; rows
// without a file carry none. Only the explorer's plain list offers a move.
TEST_F(ListModelTest, ADragOfRowsCarriesTheirFilesOnce) {
  importShippedSettings();
  TestList list(nullptr, nullptr, TKZRContainer::ExplorerViewKey(), false, false);
  for (const char* file : {"/music/b b.mp3", "/music/a.mp3", "", "/music/#c.ogg"})
    list.Add([file](TKZRNodeData& d) {
      // For the empty string lastIndexOf() gives -1, so the cut is at 0 and both parts stay empty:
      // that is the row without a file.
      const QString path = QString::fromUtf8(file);
      d.Path = path.left(path.lastIndexOf('/') + 1);
      d.FileName = path.mid(path.lastIndexOf('/') + 1);
    });
  const TKZRListModel& m = *list.Model();
  // With a single column the cells would hold each row only once, and repeated files could not
  // show up.
  ASSERT_GE(m.columnCount(), 2);
  // Every cell of rows 3, 0 and 2, as a view hands them over, the last row first.
  QModelIndexList cells;
  for (const int row : {3, 0, 2})
    for (int column = 0; column < m.columnCount(); ++column) cells << m.index(row, column);
  // mimeData() gives a new object that belongs to the caller. Rows 3, 0 and 2 go in and the files
  // of 0 and 3 come out, as row 2 has none and row 1 was not dragged.
  const std::unique_ptr<QMimeData> data(m.mimeData(cells));
  ASSERT_NE(data, nullptr);
  EXPECT_EQ(data->urls(), (QList<QUrl>{QUrl::fromLocalFile("/music/b b.mp3"), QUrl::fromLocalFile("/music/#c.ogg")}));
  // A bare # would begin the fragment of an address and cut the file name short, so the way back
  // to a local path is checked too.
  EXPECT_EQ(data->urls()[1].toLocalFile(), "/music/#c.ogg");
  EXPECT_TRUE(m.mimeTypes().contains("text/uri-list"));
  EXPECT_EQ(m.supportedDragActions(), Qt::CopyAction | Qt::MoveAction);
  list.Model()->ListKind = TKZRListKind::Playlist;
  EXPECT_EQ(m.supportedDragActions(), Qt::CopyAction) << "a playlist's files are not moved by a drag";
}

}  // namespace

// Rows are as high as the accents of capitals need, whatever the first row holds: uniform
// rows take the first row's height for all.
TEST_F(ListModelTest, RowsLeaveRoomForTheAccentsOfCapitals) {
  importShippedSettings();
  QTreeView tree;
  TestList list(nullptr, &tree, TKZRContainer::ExplorerViewKey(), false, false);
  list.Add([](TKZRNodeData& d) { d.FileName = "a.mp3"; });
  list.Add([](TKZRNodeData& d) { d.FileName = QStringLiteral("Ärger Über Élan.mp3"); });
  tree.resize(600, 300);
  tree.show();
  // Lets the shown view do its pending layout, which visualRect() below depends on.
  QCoreApplication::processEvents();
  const QFontMetrics metrics(tree.font());
  // Measured from the view's own font instead of fixed pixels, so the check holds for whatever
  // font the platform supplies.
  const int accented = metrics.boundingRect(QStringLiteral("ÄÜÉÅ")).height();
  for (int row = 0; row < 2; ++row) {
    const QRect cell = tree.visualRect(list.Model()->index(row, 0));
    EXPECT_GT(cell.height(), metrics.height()) << "row " << row << " is no taller than the bare font";
    EXPECT_GE(cell.height(), accented + 2) << "row " << row;
  }
}

// The view's own context menu stays when a container takes its tree.
TEST_F(ListModelTest, TheContainerKeepsTheMenuPolicyTheViewSet) {
  importShippedSettings();
  QTreeView tree;
  // Set before the list is built, because taking over the tree in the constructor is the moment at
  // which it could be overwritten.
  tree.setContextMenuPolicy(Qt::CustomContextMenu);
  TestList list(nullptr, &tree, TKZRContainer::ExplorerViewKey(), false, false);
  EXPECT_EQ(tree.contextMenuPolicy(), Qt::CustomContextMenu);
}
