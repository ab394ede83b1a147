#pragma once
// The text under a bar of the statistics chart: a group's label read as a value of its
// column ("128" of "bitrate" is "128 kBps", "1" of "vbr_cbr" is "VBR"). "[None]", and a
// label that is not a number of a numeric column, are shown as they are.

#include <QString>

QString StatisticsBarLabel(const QString& Column, const QString& Label);
