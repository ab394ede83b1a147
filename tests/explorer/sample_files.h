#pragma once
// The sample MPEG files of tests/data that the explorer's tests copy and edit.
#include <QString>

// MPEG-1 layer III audio without any tag.
inline const QString kStream = QStringLiteral(VANTOR_TEST_DATA "/streams/cbr_mpeg1_l3.mp3");
// An ID3v2.3 tag with one of every list frame, and an ID3v1 tag.
inline const QString kRich = QStringLiteral(VANTOR_TEST_DATA "/tagged/v23_rich.mp3");
// A Lyrics3 tag and an ID3v1 tag.
inline const QString kLyrics = QStringLiteral(VANTOR_TEST_DATA "/tagged/lame_info_lyrics3.mp3");
