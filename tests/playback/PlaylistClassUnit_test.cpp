#include <QBuffer>
#include <memory>
#include <vector>
#include <gtest/gtest.h>

#include "playback/PlaylistClassUnit.h"
#include "playback/PlaylistText.h"
#include "support/qstring_print.h"

namespace {

TEST(ParsePlaylistLine, SplitsNameAndLength) {
  struct Case {
    const char* line;
    const char* name;
    qint32 length;
  } cases[] = {
      {"/music/a b/song.mp3|215", "/music/a b/song.mp3", 215},
      {"/music/song.mp3|", "/music/song.mp3", 0},
      {"/music/song.mp3|abc", "/music/song.mp3", 0},
      {"/music/song.mp3", "", 0},  // no bar: the whole line is the (non-numeric) length
      {"42", "", 42},
      {"", "", 0},
      {"/music/odd|name.mp3|12", "/music/odd|name.mp3", 12},  // a bar is legal in a file name here
      {"/music/song.mp3|-3", "/music/song.mp3", -3},
  };
  for (const Case& c : cases) {
    QString name = "junk";
    qint32 length = -99;
    ParsePlaylistLine(QString::fromUtf8(c.line), name, length);
    EXPECT_EQ(name, QString::fromUtf8(c.name)) << c.line;
    EXPECT_EQ(length, c.length) << c.line;
  }
}

TEST(PlaylistEx, ContentsRoundTrip) {
  TPlaylistEx list;
  list.Add("/music/Ærø/first.mp3", 215);
  list.Add("/music/100%2 | pipes.mp3", 7);
  QBuffer buffer;
  buffer.open(QIODevice::WriteOnly);
  buffer.write("x");  // written from the current position on
  ASSERT_TRUE(list.SaveToStream(buffer));
  EXPECT_EQ(buffer.data(), QByteArray("x") + QString("/music/Ærø/first.mp3|215\r\n/music/100%2 | pipes.mp3|7\r\n").toUtf8());

  TPlaylistEx back;
  back.LoadFromStrings(playlist_text::splitLines(playlist_text::decode(list.ContentsText())));
  ASSERT_EQ(back.GetCount(), 2);
  for (int i = 0; i < 2; ++i) {
    EXPECT_EQ(back.GetItem(i)->FileName, list.GetItem(i)->FileName);
    EXPECT_EQ(back.GetItem(i)->Length, list.GetItem(i)->Length);
    EXPECT_EQ(back.GetItem(i)->Index, i);
  }
  EXPECT_EQ(back.TotalLength, 222);

  TPlaylistEx empty;
  empty.LoadFromStrings({});
  EXPECT_EQ(empty.GetCount(), 0);
  EXPECT_EQ(empty.TotalLength, 0);
  EXPECT_TRUE(empty.ContentsText().isEmpty());
}

// The titles text runs beside the contents text, line for line, for the same items; it is
// empty when no item has a title.
TEST(PlaylistEx, TitlesTextRunsBesideTheContentsText) {
  TPlaylistEx list;
  list.Add("/m/a.mp3", 1, "Alpha");
  list.Add("/m/skipped.mp3", 2, "Left Out");
  list.Add("/m/b.mp3", 3);
  list.Add("/m/c.mp3", 4, "Line\rBreak\nInside");
  const auto kept = [](const TPlaylistItemEx& item) { return item.FileName != "/m/skipped.mp3"; };
  EXPECT_EQ(list.ContentsText(kept), QByteArray("/m/a.mp3|1\r\n/m/b.mp3|3\r\n/m/c.mp3|4\r\n"));
  EXPECT_EQ(list.TitlesText(kept), QByteArray("Alpha\r\n\r\nLine Break Inside\r\n"));

  TPlaylistEx back;
  back.LoadFromStrings(playlist_text::splitLines(playlist_text::decode(list.ContentsText(kept))));
  back.LoadTitles(playlist_text::splitLines(playlist_text::decode(list.TitlesText(kept))));
  ASSERT_EQ(back.GetCount(), 3);
  EXPECT_EQ(back.GetItem(0)->Title, "Alpha");
  EXPECT_EQ(back.GetItem(1)->Title, "");
  EXPECT_EQ(back.GetItem(2)->Title, "Line Break Inside");
  back.LoadTitles({"1", "2", "3", "4 beyond the items"});
  EXPECT_EQ(back.GetItem(2)->Title, "3");

  TPlaylistEx untitled;
  untitled.Add("/m/a.mp3", 1);
  EXPECT_TRUE(untitled.TitlesText().isEmpty());
}

// The texts are UTF-8 of every plane; a title's unpaired surrogate (which a tag may carry)
// becomes U+FFFD, also at the title's end, and takes nothing of the next line with it.
TEST(PlaylistEx, TextsAreUtf8AndAnUnpairedSurrogateBecomesAReplacement) {
  const QString high(QChar(char16_t(0xD83D))), low(QChar(char16_t(0xDE00)));
  TPlaylistEx list;
  list.Add("/m/Ærø 日本 " + high + low + ".mp3", 1, "ends " + high);
  list.Add("/m/b.mp3", 2, low + "starts");
  list.Add("/m/c.mp3", 3, high + low);
  const QByteArray replacement("\xEF\xBF\xBD");
  EXPECT_EQ(list.ContentsText(), QByteArray("/m/\xC3\x86r\xC3\xB8 \xE6\x97\xA5\xE6\x9C\xAC \xF0\x9F\x98\x80.mp3|1\r\n"
                                            "/m/b.mp3|2\r\n/m/c.mp3|3\r\n"));
  EXPECT_EQ(list.TitlesText(), "ends " + replacement + "\r\n" + replacement + "starts\r\n\xF0\x9F\x98\x80\r\n");
}

TEST(PlaylistEx, RemoveIfTakesEveryItemItAcceptsInOnePass) {
  TPlaylistEx list;
  for (const char* name : {"/m/a.mp3", "/m/b.mp3", "/m/a.mp3", "/m/c.mp3"}) list.Add(name, 1);
  EXPECT_EQ(list.RemoveIf([](const TPlaylistItemEx& item) { return item.FileName == "/m/a.mp3"; }), 2);
  ASSERT_EQ(list.GetCount(), 2);
  EXPECT_EQ(list.GetItem(0)->FileName, "/m/b.mp3");
  EXPECT_EQ(list.GetItem(0)->Index, 1) << "indexes wait for the next renumbering";
  EXPECT_EQ(list.Renumber(3), 1);
}

TEST(PlaylistEx, DeleteAndRenumberKeepTheLinkToThePlayingItem) {
  TPlaylistEx list;
  for (int i = 0; i < 5; ++i) list.Add(QString("/m/%1.mp3").arg(i), i);
  list.DeleteByIndex(1);
  list.DeleteByIndex(2);
  list.DeleteByIndex(17);  // no such index: nothing happens
  ASSERT_EQ(list.GetCount(), 3);
  EXPECT_EQ(list.GetItem(1)->Index, 3) << "indexes stay until renumbered";
  EXPECT_EQ(list.Renumber(3), 1);
  for (int i = 0; i < 3; ++i) EXPECT_EQ(list.GetItem(i)->Index, i);
  EXPECT_EQ(list.GetItem(1)->FileName, "/m/3.mp3");
  EXPECT_EQ(list.Renumber(99), -1);
  EXPECT_EQ(list.FindByIndex(2)->FileName, "/m/4.mp3");
  EXPECT_EQ(list.FindByIndex(3), nullptr);
  EXPECT_EQ(list.GetItem(3), nullptr);
  EXPECT_EQ(list.GetItem(-1), nullptr);

  TPlaylistEx none;
  EXPECT_EQ(none.Renumber(0), -1);
}

TEST(PlaylistEx, AddingItems) {
  TPlaylistEx list;
  QStringList asked;
  list.AddFromFile("/m/a.mp3", [&asked](const QString& f) { asked << f; return qint64(181); });
  TPlaylistItemEx* fresh = list.AddNew();
  EXPECT_EQ(fresh->Index, 1);
  EXPECT_TRUE(fresh->FileName.isEmpty());
  TPlaylistItemEx copy{"/m/b.mp3", 9, 60, "B"};
  list.SetItem(1, copy);
  EXPECT_EQ(asked, QStringList{"/m/a.mp3"});
  EXPECT_EQ(list.GetItem(0)->Length, 181);
  EXPECT_EQ(list.GetItem(1)->Index, 9);
  EXPECT_EQ(list.GetItem(1)->Title, "B") << "a reorder carries the imported title";
  EXPECT_EQ(list.GetTotalLength(), 241);
  EXPECT_EQ(list.TotalLength, 241);
}

// A new order moves the items themselves, each with its stored row and numbered anew: a few
// items moved are noted one by one for the store, most of them moved at once; an order that
// does not name each place of the stretch once changes nothing.
TEST(PlaylistEx, ReorderMovesTheItemsWithTheirRows) {
  const auto make = [](int Count) {
    auto list = std::make_unique<TPlaylistEx>();
    for (int i = 0; i < Count; ++i) list->AddStored(QStringLiteral("/m/%1.mp3").arg(i), i, QString())->EntryID = 100 + i;
    return list;
  };
  const struct {
    const char* what;
    int count, from;
    std::vector<int> sources;
    bool done;
    std::vector<int> expected;  // the old places of the items, in the new order
    bool reordered;             // noted as a whole new order
    size_t touched;
  } cases[] = {
      {"two neighbours swapped", 6, 2, {3, 2}, true, {0, 1, 3, 2, 4, 5}, false, 2},
      {"a stretch turned round", 6, 1, {4, 3, 2, 1}, true, {0, 4, 3, 2, 1, 5}, true, 0},
      {"the whole list turned round", 4, 0, {3, 2, 1, 0}, true, {3, 2, 1, 0}, true, 0},
      {"nothing moved", 4, 0, {0, 1, 2, 3}, true, {0, 1, 2, 3}, false, 0},
      {"a place named twice", 4, 0, {0, 0, 2, 3}, false, {0, 1, 2, 3}, false, 0},
      {"a place outside the stretch", 4, 1, {0, 2, 3}, false, {0, 1, 2, 3}, false, 0},
      {"past the end", 4, 3, {3, 4}, false, {0, 1, 2, 3}, false, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    auto list = make(c.count);
    std::vector<TPlaylistItemEx*> before;
    for (int i = 0; i < c.count; ++i) before.push_back(list->GetItem(i));
    EXPECT_EQ(list->Reorder(c.from, c.sources), c.done);
    for (int i = 0; i < c.count; ++i) {
      const TPlaylistItemEx* item = list->GetItem(i);
      EXPECT_EQ(item, before[size_t(c.expected[size_t(i)])]) << "place " << i;
      EXPECT_EQ(item->EntryID, 100 + c.expected[size_t(i)]) << "place " << i;
      EXPECT_EQ(item->Index, i);
    }
    EXPECT_EQ(list->Reordered(), c.reordered);
    EXPECT_EQ(list->Touched().size(), c.touched);
    EXPECT_TRUE(list->Released().empty()) << "no item gives up its row";
    EXPECT_EQ(list->UpdateTotalLength(), c.count * (c.count - 1) / 2);
    list->ChangesTaken();
    EXPECT_FALSE(list->Reordered());
    EXPECT_EQ(list->UpdateTotalLength(), c.count * (c.count - 1) / 2);
  }
}

// Names come in clean from every side: added with ".." steps, or stored that way by an
// earlier import (the entry then names the same file as the explorer's list does).
TEST(PlaylistEx, NamesAreKeptWithoutDotSteps) {
  TPlaylistEx list;
  list.Add("/home/u/Playlists/../Music/a.mp3", 10, "Ghost - Missing");
  list.AddFromFile("/home/u/Playlists/./b.mp3", [](const QString&) { return qint64(5); });
  list.LoadFromStrings({"/home/u/Playlists/../Music/c.mp3|100", "/home/u/Music/d.mp3|7"});
  QStringList names;
  for (int i = 0; i < list.GetCount(); ++i) names << list.GetItem(i)->FileName;
  EXPECT_EQ(names, (QStringList{"/home/u/Music/a.mp3", "/home/u/Playlists/b.mp3", "/home/u/Music/c.mp3",
                                "/home/u/Music/d.mp3"}));
  EXPECT_EQ(list.GetItem(0)->Title, "Ghost - Missing");
  EXPECT_EQ(list.ContentsText(), "/home/u/Music/a.mp3|10\r\n/home/u/Playlists/b.mp3|5\r\n/home/u/Music/c.mp3|100\r\n"
                                 "/home/u/Music/d.mp3|7\r\n")
      << "the stored text holds name and length only";
}

TEST(PlaylistText, SplitsAtEveryLineEnd) {
  EXPECT_EQ(playlist_text::splitLines("a\r\nb\rc\nd"), QStringList({"a", "b", "c", "d"}));
  EXPECT_EQ(playlist_text::splitLines("a\r\n\r\nb\r\n"), QStringList({"a", "", "b"}));
  EXPECT_EQ(playlist_text::decode("\xEF\xBB\xBF" "caf\xC3\xA9"), QString("café"));
  EXPECT_EQ(playlist_text::decode("caf\xE9"), QString("café")) << "single-byte text from other programs";
  // Only the file's first bytes are its byte-order mark; at a line's start it is text.
  EXPECT_EQ(playlist_text::decode("\xEF\xBB\xBF" "a\n\xEF\xBB\xBF" "b\n"), QString("a\n\uFEFFb\n"));
}

}  // namespace
