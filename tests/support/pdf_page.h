#pragma once
// The first page of a PDF file as poppler's pdftoppm renders it (an independent reader of
// what the program printed). A missing pdftoppm fails the calling test.

#include <QDir>
#include <QImage>
#include <QString>
#include <gtest/gtest.h>

#include "support/peer_process.h"

// Renders page 1 of `pdf` at `dpi` into `folder` and loads it; a null image (after a
// failed expectation) when that did not work.
inline QImage RenderFirstPdfPage(const QString& pdf, const QString& folder, int dpi) {
  const PeerResult render = runProgram(QStringLiteral("/usr/bin/pdftoppm"),
                                       {QStringLiteral("-png"), QStringLiteral("-r"), QString::number(dpi),
                                        QStringLiteral("-f"), QStringLiteral("1"), QStringLiteral("-l"),
                                        QStringLiteral("1"), pdf, QDir(folder).filePath(QStringLiteral("page"))});
  EXPECT_TRUE(render.ran && render.exitCode == 0) << "pdftoppm (poppler-utils) is needed: " << render.err.toStdString();
  const QStringList pages = QDir(folder).entryList({QStringLiteral("page*.png")});
  EXPECT_EQ(pages.size(), 1);
  return pages.size() == 1 ? QImage(QDir(folder).filePath(pages[0])) : QImage();
}
