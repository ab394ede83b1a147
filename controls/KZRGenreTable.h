#pragma once
// The two-level genre table of the genre editors: eighteen broad categories, each with a
// fixed list of sub-genres (in the order they are added; the editors show them sorted).

#include <QStringList>

// The sub-genres of the category whose name is exactly `genre` (case-sensitive; "R&B"
// shares the list of "Blues", "Rap" the list of "Hip-Hop"). The first category that matches
// wins; an empty list when `genre` is no category.
QStringList KZRSubGenres(const QString& genre);
