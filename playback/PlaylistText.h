#pragma once
// The line-based text shared by the playlist memo and the M3U and PLS files.
// Written text is UTF-8 with CR LF after every line, the last one included. Read text
// may come from other programs: a UTF-8 byte-order mark is skipped, and each line is read
// on its own: as UTF-8 when it is valid UTF-8, else as single-byte Latin-1 text, so no
// byte is lost and one stray byte does not garble the file's other lines.
// Lines end at CR, LF or CR LF.

#include <QByteArray>
#include <QString>
#include <QStringList>

namespace playlist_text {

QString decode(const QByteArray& bytes);
QStringList splitLines(const QString& text);
QByteArray encodeLines(const QStringList& lines);
// A line's text as the M3U and PLS readers take it: the blanks and control characters
// before it are skipped, as players skip them; control characters after it go too, but
// blanks there stay, since they may end a name ("Intro.mp3 " is not "Intro.mp3").
QString lineText(const QString& line);

}  // namespace playlist_text
