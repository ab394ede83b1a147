#pragma once
// What the user hears of files that were copied or moved -- into a folder the user chose, or
// into the program's recycle folder on another file system -- but whose new files could not be
// given all that the files carried (platform/copied_attributes.h): one paragraph of the
// command's one message, each file's losses led by its new path.

#include <QString>
#include <QStringList>

enum class TPutKind { Copied, Moved, Recycled };

// Each note of what the new file Target lacks, led by its path ("Target: note").
QStringList NotKeptOf(const QString& Target, const QStringList& Notes);

// The paragraph naming the notes (the first ten, then how many more); empty when there are none.
QString NotKeptParagraph(TPutKind Kind, const QStringList& NotKept);
