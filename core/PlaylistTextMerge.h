#pragma once
// What a stored playlist holds when a program that reads only its Contents and Titles texts
// wrote them over texts that lacked changes the rows hold (texts that waited behind the
// entries when this program was killed, or that a build before this one left behind them).
// That program's own changes are what its texts hold that differs from the texts it read:
// the entries it added, removed or put in another order. They are taken in; everything
// else stays as the rows have it: the entries added to the rows since, each after the entry
// it followed, the entries removed from them, and the order this program's user made.

class TPlaylistEx;

// Playlist holds the rows' entries in their order. Base is what Texts were written over
// (what the other program read). Afterwards Playlist holds the rows' entries in their
// order, less those the texts no longer hold that Base held; the entries Texts put in
// another order than Base's (the fewest that explain it) and the entries Texts hold that
// Base did not stand after the entry before them in Texts that stays (at the front when
// none), behind the entries the rows added after that entry. An entry the other program
// changed (its length or title) takes its change. Entries are told apart by file name: of
// a name listed more often, the later occurrences are the added ones.
//
// Without Base, what the other program changed cannot be told: Playlist holds the entries
// of Texts in their order, with each entry of the rows beyond the number of its name that
// Texts hold after the entry it followed in the rows.
void KeepWhatTheTextsNeverSaw(TPlaylistEx& Playlist, const TPlaylistEx& Texts, const TPlaylistEx* Base);
