// What a playlist holds when a program that reads only its texts wrote them over texts that
// lacked changes its rows hold: that program's own changes (what its texts hold that differs
// from the texts it read) are taken in, and everything else stays as the rows have it, the
// order made in the rows among it.
#include <gtest/gtest.h>

#include <QStringList>

#include "core/PlaylistTextMerge.h"
#include "playback/PlaylistClassUnit.h"
#include "support/qstring_print.h"

namespace {

TPlaylistEx Made(const QStringList& Names) {
  TPlaylistEx playlist;
  for (const QString& name : Names) playlist.Add(QStringLiteral("/m/") + name, 1);
  return playlist;
}

QStringList Names(const TPlaylistEx& Playlist) {
  QStringList names;
  for (int i = 0; i < Playlist.GetCount(); ++i) names << Playlist.GetItem(i)->FileName.mid(3);
  return names;
}

TEST(PlaylistTextMerge, TheOtherProgramsChangesAreTakenInAndTheRowsOrderStays) {
  const QStringList base{"a", "b", "c", "d", "e", "f"};
  const struct {
    const char* what;
    QStringList rows, texts, merged;
  } cases[] = {
      {"nothing changed by the other program", {"b", "a", "c", "x", "e", "f"}, base, {"b", "a", "c", "x", "e", "f"}},
      {"an entry removed by it", {"a", "c", "b", "d", "e", "f"}, {"a", "b", "c", "e", "f"}, {"a", "c", "b", "e", "f"}},
      {"an entry put at the front by it", {"a", "b", "d", "c", "e", "f"}, {"e", "a", "b", "c", "d", "f"},
       {"e", "a", "b", "d", "c", "f"}},
      {"an entry added by it, after the one the rows added there", {"a", "b", "c", "d", "e", "f", "x"},
       {"a", "b", "c", "d", "e", "f", "y"}, {"a", "b", "c", "d", "e", "f", "x", "y"}},
      {"an entry both moved: the other program's place", {"b", "c", "a", "d", "e", "f"},
       {"b", "c", "d", "e", "a", "f"}, {"b", "c", "d", "e", "a", "f"}},
      {"an entry the rows removed and the other program moved stays removed", {"a", "b", "c", "e", "f"},
       {"d", "a", "b", "c", "e", "f"}, {"a", "b", "c", "e", "f"}},
      {"the whole list reversed by it", {"a", "b", "c", "d", "e", "f", "x"}, {"f", "e", "d", "c", "b", "a"},
       {"f", "e", "d", "c", "b", "a", "x"}},
      {"a name listed twice, its second added by the rows", {"a", "b", "a", "c", "d", "e", "f"},
       {"a", "b", "c", "d", "e", "f", "z"}, {"a", "b", "a", "c", "d", "e", "f", "z"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    TPlaylistEx playlist = Made(c.rows);
    const TPlaylistEx texts = Made(c.texts), read = Made(base);
    KeepWhatTheTextsNeverSaw(playlist, texts, &read);
    EXPECT_EQ(Names(playlist), c.merged);
  }
}

// A length or title the other program changed is taken; one the rows changed stays.
TEST(PlaylistTextMerge, AnEntryChangedBySideKeepsThatChange) {
  const TPlaylistEx read = Made({"a", "b"});
  TPlaylistEx playlist = Made({"a", "b"}), texts = Made({"a", "b"});
  playlist.GetItem(1)->Title = QStringLiteral("Rows");
  texts.GetItem(0)->Length = 7;
  KeepWhatTheTextsNeverSaw(playlist, texts, &read);
  ASSERT_EQ(playlist.GetCount(), 2);
  EXPECT_EQ(playlist.GetItem(0)->Length, 7);
  EXPECT_EQ(playlist.GetItem(1)->Title, QStringLiteral("Rows"));
}

}  // namespace
