#pragma once
// The text of one value of a mix tag (the XML an audio file holding several songs carries),
// in one place for its writer and every reader (the mix-tag editor, the library's import,
// the player's cue points and the renderer).
//
// A stored value keeps the escape mix tags have always had: an angle bracket is stored as
// "&lt;" / "&gt;" inside the XML text (so the file holds "&amp;lt;"). An ampersand is
// stored as itself, unless it would read as one of those escapes ("&lt;", "&gt;", "&amp;"
// typed by the user): then it is stored as "&amp;", so a typed "&lt;" reads back as typed.
// A carriage return is written as a character reference, so it comes back as itself rather
// than as the line feed an XML reader makes of a raw CR.

#include <QString>
#include <limits>
#include <optional>

// The element content for a value (ISO-8859-1 text: characters above 255 are references,
// characters XML has no form for are dropped).
QString MixTagValueXML(const QString& Value);
// The value of an element's text as an XML reader hands it over.
QString MixTagValue(const QString& ElementText);

// The seconds of a "SongLength" text: 0 for a text that is no number, nothing for a number
// past what an int holds. A reader refuses a tag that has such a length, or whose lengths
// add up past MaxMixSeconds (either way), so no start overflows.
std::optional<int> MixTagSeconds(const QString& ElementText);
inline constexpr qint64 MaxMixSeconds = std::numeric_limits<int>::max();
