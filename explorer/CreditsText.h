#pragma once
// The text of a credits list (production credits, musician credits) as the editors show
// it: one value per line, lines separated by CR LF, alternating role and person. Line 2k
// is a function or instrument, line 2k + 1 the name or artist of that pair.

#include <QString>
#include <QStringList>

namespace credits_text {

// The lines of Text: split at every CR LF, the part after the last one trimmed of blanks
// and control characters, and an empty line added to an odd count, so every role has a
// person. An empty text is one empty pair.
QStringList Split(const QString& Text);
// Each value followed by CR LF, then the blanks and control characters at the end removed,
// so the empty pairs at the end (and the last line's break) go. Leading empty values stay:
// dropping them would make every person after them a role.
QString Join(const QStringList& Values);
// The label of a row: "Function"/"Name" for the production credits (Kind 0),
// "Instrument"/"Artist" for the musician credits (Kind 1).
QString Label(int Kind, int Row);

}  // namespace credits_text
