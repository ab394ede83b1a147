#pragma once
// What an ID3v2.3 tag carries in place of the frames only ID3v2.4 defines. A tag written as
// ID3v2.3 holds only frames that version knows, so the v2.4-only fields the program shows
// take a form v2.3 has:
// - the recording time goes into TYER, TDAT and TIME (the tag object does that itself);
// - the original release time into TORY (its year), and a user text for the whole date
//   when it holds more than a year;
// - the production and musician credits (TIPL, TMCL) into one involved-people list (IPLS);
// - the other text fields (mood, sort orders, set subtitle, ...) into a user text (TXXX)
//   whose description names the field.
// Reading an ID3v2.3 tag maps these forms back to the fields, so a field survives a save
// as ID3v2.3 and a reload. The tagging time and the binary v2.4-only frames (RVA2, EQU2,
// ASPI, SEEK, SIGN) have no v2.3 form and are left out of a v2.3 tag.

#include <QString>
#include <QStringView>

namespace id32 {

// The frames ID3v2.4 defines and ID3v2.3 does not.
bool IsV24OnlyFrame(QStringView FrameID);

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

}  // namespace id32
