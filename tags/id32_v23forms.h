#pragma once
// What an ID3v2.3 tag carries in place of the frames only ID3v2.4 defines. A tag written as
// ID3v2.3 holds the v2.4-only fields the program shows in a form v2.3 has:
// - the recording time goes into TYER, TDAT and TIME, and a user text for the whole
//   timestamp when those cannot carry it (V23FormOfStamp);
// - the original release time into TORY (its year), and a user text for the whole date
//   when it holds more than a year;
// - the production and musician credits (TIPL, TMCL) into one involved-people list (IPLS);
// - the sort orders (TSOP, TSOA, TSOT) stay in their own frames, which ID3v2.3 readers
//   look for;
// - the other text fields (mood, set subtitle, ...) into a user text (TXXX) whose
//   description names the field.
// Reading an ID3v2.3 tag maps these forms back to the fields, so a field survives a save
// as ID3v2.3 and a reload. The tagging time and the binary v2.4-only frames (RVA2, EQU2,
// ASPI, SEEK, SIGN) have no v2.3 form and are left out of a v2.3 tag.
// These forms are for fields that must be converted (a v2.4 tag saved as v2.3, a field
// typed into a v2.3 file): a v2.4-only frame another program put into its ID3v2.3 tag is
// written back in that frame (the tag object keeps track of those).

#include <QString>
#include <QStringView>

namespace id32 {

// The frames ID3v2.4 defines and ID3v2.3 does not.
bool IsV24OnlyFrame(QStringView FrameID);

// The v2.4-only frames ID3v2.3 readers know all the same (the sort orders): an ID3v2.3 tag
// carries them in their own frames.
bool V23ReadersKnow(QStringView FrameID);

// The description of the user text that carries a v2.4-only text frame in ID3v2.3 ("MOOD"
// for TMOO); empty when the frame has no such form.
QString V23UserTextDescription(QStringView FrameID);
// The v2.4 frame a user text of an ID3v2.3 tag stands for (the description matched as
// written, case and all); empty for any other description.
QString V24FrameOfUserText(QStringView Description);

// ID3v2.3's year of the original release, and its involved-people list.
inline const QString OriginalYearID = QStringLiteral("TORY");
inline const QString InvolvedPeopleID = QStringLiteral("IPLS");
// The v2.4 frames those stand for.
inline const QString OriginalReleaseID = QStringLiteral("TDOR");
inline const QString ProductionCreditsID = QStringLiteral("TIPL");
inline const QString MusicianCreditsID = QStringLiteral("TMCL");

// The user text that carries a recording time whole where TYER, TDAT and TIME cannot.
inline const QString RecordingTimeDescription = QStringLiteral("RECORDINGTIME");

// One ID3v2.4 timestamp ("yyyy-MM-ddTHH:mm", or a part of it) as ID3v2.3's frames hold it.
struct V23DateForm {
  QString Year;      // TYER: the four-digit year; the whole text when it begins with none
  QString DayMonth;  // TDAT, "DDMM": only for a day the calendar has
  QString Time;      // TIME, "HHMM": only for a real hour and minute of such a day
  // The frames give the timestamp back as it is: a year alone, a real day, a real day with
  // its hour and minute (or a text without a year, which TYER holds as it stands). A month
  // without its day, seconds, or a day or time no calendar has are not carried whole.
  bool Whole = false;
};
V23DateForm V23FormOfStamp(QStringView Stamp);

}  // namespace id32
