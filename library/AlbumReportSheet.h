#pragma once
// The album report as its page shows it, for its PDF: for every ticked album, in order, a
// thin silver rule across the table, then the album's cover at its own size beside three
// lines: "Album - Artist" in bold, the number of tracks and the album length, in the page's
// 8 point font. An album is never broken across pages.
// Laying it out reads each cover's size only; a cover is decoded when its row is painted,
// so a report of many large covers never holds them all at once.

#include <QByteArray>
#include <QFont>
#include <QList>
#include <QSizeF>
#include <vector>

#include "library/AlbumListReport.h"
#include "library/ReportPages.h"

class TAlbumReportSheet : public TReportPages {
 public:
  // The ticked albums of Items; Cover reads the stored cover of a picture id (none when
  // not given).
  TAlbumReportSheet(const QList<TAlbumReportItem>& Items, TAlbumPictureData Cover);

  // Reads the covers and measures the texts; false when Step stopped it.
  bool Layout(QPaintDevice* Device, const TReportStep& Step = {}) override;
  int RowCount() const override { return int(rows_.size()); }
  qreal Width() const override { return width_; }
  qreal HeaderHeight() const override { return 0; }
  int RowsFitting(int First, qreal Height) const override;
  void PaintHeader(QPainter&, const QPointF&) const override {}
  void PaintRows(QPainter& Painter, int First, int Count, const QPointF& At) const override;
  int RowsPerStep() const override { return kAlbumsPerStep; }

  // A row's texts, and its cover's size as laid out (empty without a cover that decodes).
  const TAlbumReportTexts& Texts(int Row) const { return rows_.at(std::size_t(Row)).Texts; }
  QSizeF CoverSize(int Row) const { return rows_.at(std::size_t(Row)).CoverSize; }

 private:
  struct TRow {
    qint64 PictureID = -1;
    TAlbumReportTexts Texts;
    QByteArray Cover;
    QSizeF CoverSize;
    qreal Top = 0, Height = 0;
  };

  TAlbumPictureData cover_;
  QFont font_, bold_;
  std::vector<TRow> rows_;
  qreal width_ = 0, coverColumn_ = 0, padding_ = 0, rule_ = 0, lineHeight_ = 0, ascent_ = 0;
};
