#pragma once
// The mix tag: the XML text an audio file holding several songs in one stream carries in
// the user-text frame "#Vantor2 MixTag", one <Track> per sub-track in file order. The
// sub-tracks follow one another without gaps from the start of the file, so a sub-track's
// start is the sum of the lengths before it.
//
// Other readers of the text (the library's import, the player's cue points, the renderer)
// rely on the element names and value rules kept here.

#include <QChar>
#include <QString>
#include <vector>

// One sub-track. The integers use -1 for "not to be saved" (disc and year); the defaults
// are those of a new sub-track.
struct TMixTrack {
  QString Artist;
  QString FeaturedArtist;
  QString Remix;
  QString Title;
  QString Subtitle;
  int CurrentCD = 0;
  int TotalCD = 0;
  int ReleaseYear = -1;
  QString BPM;  // "ddd" + decimal separator + "dd", as the BPM field shows it
  QString Genre;
  QString Mood;
  QString Preference;
  QString Situation;
  QString Tempo;
  QString Lyricist;
  QString Composer;
  QString Studio;
  QString ProductionCredits;  // CR LF separated lines, function / name pairs
  QString MusicianCredits;    // CR LF separated lines, instrument / artist pairs
  QString Band;
  QString Conductor;
  int SongLength = 0;  // seconds

  bool operator==(const TMixTrack&) const = default;
};

// The BPM text of an empty BPM field: "000" + the separator + "00".
QString EmptyMixBPM(QChar DecimalSeparator);
// The decimal separator of the user's locale.
QChar LocaleDecimalSeparator();

// The whole text: the declaration, "<Tracks>", each sub-track's set fields, "</Tracks>",
// lines joined by CR LF. Text values are written by MixTagValueXML (tags/MixTagText.h), the
// one escape every mix-tag reader undoes, so no reader sees a wrong letter.
QString WriteMixTagText(const std::vector<TMixTrack>& Tracks, QChar DecimalSeparator);

// The sub-tracks of a stored text: every element child of the document element is one,
// whatever its name. False when the text is not a readable document, or when a song length
// is one no song has or the lengths add up past what a start can hold (nothing is read).
// An empty text is a tag without sub-tracks.
bool ReadMixTagText(const QString& Text, std::vector<TMixTrack>& Tracks);
