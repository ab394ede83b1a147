#pragma once
// The library row the advanced tag editor shows when it edits records without their files:
// the values of one tblDetail row, read with the id as a bound value.

#include <QString>

namespace platform {
class Connection;
}

struct TATERecord {
  QString Path, FileName, Artist, Title, Subtitle, Album, Remix, BPM, Genre, Track, CD;
  QString Tempo, Mood, Preference, Situation, FeaturedArtist, ArtistSortOrder, TitleSortOrder, AlbumSortOrder;
  QString Comment, Composer, Copyright, EncodedBy, Media, Produced, Publisher, SoftwareSettings, Lyricist;
  QString SetSubtitle, Language, OrgArtist, OrgTitle, OrgLyricist, BandOrch, Conductor;
  int RecYear = 0, RelYear = 0, OrgYear = 0, SongLength = 0, Bitrate = 0, Frequency = 0, Rating = 0;
  qint64 FileSize = 0;
  bool VBR = false;
};

// The row with that id; an empty record when there is none. Database errors reach the caller.
TATERecord ReadATERecord(platform::Connection& Database, qint64 ID);
