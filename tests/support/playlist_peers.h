#pragma once
// Other programs' readers and writers of playlist files, the checks of what the program
// writes and reads: python's configparser for PLS, and a player's playlist parser
// (totem-pl-parser through python3-gi), which setup.sh installs. A missing peer fails.

#include <QJsonArray>
#include <QString>
#include <QStringList>

namespace peer {

// Writes a PLS file as python's configparser writes one (keys in lower case; blanks around
// "=" unless Blanks is false), an entry per (number, name, title), in the order given, with
// the count; then reads it back as configparser does: [[path, title], ...] in the order of
// the entries' numbers, a relative name taken from the file's folder.
QJsonArray writePlsWithConfigParser(const QString& File, bool Blanks, const QStringList& NumberNameTitle);

// The entries of a playlist file as the player's parser gives them: [[path or null, title
// or null], ...]; each address made a path by GIO. Fails the test when the parser does not
// run or does not succeed.
QJsonArray readWithPlayer(const QString& File);

}  // namespace peer
