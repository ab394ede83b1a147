#pragma once
// What a stored playlist holds when a program that reads only its Contents and Titles texts
// wrote them over texts that lacked changes the rows hold (texts that waited behind the
// entries when this program was killed, or that a build before this one left behind them).
// That program's texts say what its user left in the playlist and in which order; what it
// never saw is none of its user's business: the entries added to the rows since stay, each
// after the entry it followed, and the entries removed from them since stay removed.

class TPlaylistEx;

// Playlist holds the rows' entries in their order; afterwards it holds the entries of
// Texts in their order, less those the rows no longer hold that Base held, with each entry
// of the rows that Base did not hold put after the entry it followed in the rows (at the
// front when it followed none). Base is what Texts were written over; without it, every
// entry of the rows that Texts do not hold stays. Entries are told apart by file name: of a
// name listed more often, the later occurrences are the added ones.
void KeepWhatTheTextsNeverSaw(TPlaylistEx& Playlist, const TPlaylistEx& Texts, const TPlaylistEx* Base);
