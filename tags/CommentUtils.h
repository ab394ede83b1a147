#pragma once
// Turns raw Vorbis comments ("NAME=value", UTF-8) into name/value records.

#include <QByteArray>
#include <QList>
#include <QString>

struct TStrComment {
  QString Name;     // empty when the comment has no valid name
  QString Value;
  QString Comment;  // Name + "=" + Value, or Value alone without a name
};

using TStrComments = QList<TStrComment>;

// A name is the part before the first "=" when every byte of it lies in 32..60 or 62..125;
// otherwise, or without "=", the whole comment is the value. Texts are decoded as UTF-8.
TStrComments GetComments(const QList<QByteArray>& comments);
TStrComment SplitComment(const QByteArray& comment);
