#pragma once
// The Soundex code of a text: its first letter, then the digit codes of the following
// letters, zero-filled (or cut) to Length characters. Accents are removed first and
// anything that is not a letter A-Z afterwards is skipped; equal codes next to each other,
// or separated only by H or W, count once; a vowel (or Y) separates them. A text without a
// letter has the empty code, which never resembles anything.

#include <QString>

QString Soundex(const QString& Text, int Length = 4);
