#pragma once
// The zlib data of a compressed ID3v2 frame, unpacked. Other taggers compress long texts
// and pictures; the frame's data is then a zlib stream, and the bytes the frame's flags add
// in front of it say how long the unpacked data is (ID3v2.3 always, ID3v2.4 when it sets its
// data-length indicator, as it should with compression).
//
// A few bytes of zlib data can claim gigabytes, and a tag can hold any number of such
// frames. So the compressed frames of one tag unpack within budgets of what the file can
// plausibly hold, never more than MaxUnpackedTagSize in all: the frames the lists show
// (texts, comments, user texts) within TextUnpackBudget, every other frame (pictures,
// lyrics, objects) within the file's own size. A frame that would go past its budget, and
// every compressed frame after it that draws on the same budget, is not unpacked.

#include <QByteArray>
#include <QByteArrayView>

class EID32;

namespace id32 {

// The most the compressed frames of one tag unpack to in all: far more than the texts and
// pictures of any tag, far less than a stream of a few bytes can claim.
constexpr qint64 MaxUnpackedTagSize = 64 * 1024 * 1024;
// What the frames a list shows unpack to in all: far more than the titles, names and
// comments of any tag. (A list reads them file after file: a compressed text whose packed
// data, with that of the compressed texts before it, is more than this cannot unpack within
// it, and is not even read there.)
constexpr qint64 TextUnpackBudget = 128 * 1024;
// What the other frames of a small file may unpack to even so: a short clip with a
// compressed cover, a file of tags alone.
constexpr qint64 MinDataUnpackBudget = 256 * 1024;

// The budget of the other frames of a tag in a file of FileSize bytes: the file's size (a
// picture or an object, packed or not, is part of the file; zlib packs pictures little), at
// least MinDataUnpackBudget, and with the texts' budget never more than MaxUnpackedTagSize.
qint64 DataUnpackBudgetFor(qint64 FileSize);

// The data the zlib stream Packed unpacks to. Budget is what the frames of its kind may
// still unpack to; the bytes unpacked are taken from it. What the stream yields is counted
// first, in steps that keep none of it, then unpacked into memory of that size: memory
// follows what the stream really holds (never a size some field claims), and the count
// stops at the budget: a stream that goes on past it raises EID32 and spends the budget
// whole (WentPastBudget), so that the frames after it are not unpacked either and the work
// a tag costs stays within its budgets; with a Budget below 0 nothing is unpacked at all.
// Also raises EID32 for a stream zlib cannot read or that ends early (what it yielded up
// to there is taken from the budget as well).
//
// A frame's stated unpacked size plays no part: other readers unpack the stream whatever
// the frame says, and show its text also when the size is stated too small or too large.
QByteArray UnpackFrameData(QByteArrayView Packed, qint64& Budget);

// Spends Budget whole (it becomes -1, which tells that a frame went past it) and gives the
// error that says so.
EID32 WentPastBudget(qint64& Budget);

}  // namespace id32
