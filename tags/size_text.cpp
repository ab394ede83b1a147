/*
 * Turns a byte count into megabytes of 1048576 bytes: 1572864 gives 1.5, shown with two decimals.
 */
#include "tags/size_text.h"

#include "tags/LibraryHelpers.h"

QString BytesToMegabytesText(quint64 Bytes) {
  return FixedTwoDecimalsText(double(Bytes) / 1048576.0) + QStringLiteral(" MB");
}
