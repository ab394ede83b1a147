#pragma once
// What a stored playlist holds when a program that reads only its Contents and Titles texts
// wrote them over texts that lacked entries the rows hold (a build that left the texts
// behind its entries, then a program that never saw those entries). That program's texts
// say what its user left in the playlist and in which order; the entries it never saw are
// none of its user's business and stay, each after the entry it followed in the rows.

class TPlaylistEx;

// Playlist holds the rows' entries in their order; afterwards it holds the entries of
// Texts in their order, each entry of the rows that Texts does not hold put after the
// entry it followed (at the front when it followed none). Entries are told apart by file
// name: a name the rows list more often than Texts keeps its later occurrences.
void KeepEntriesTheTextsNeverHeld(TPlaylistEx& Playlist, const TPlaylistEx& Texts);
