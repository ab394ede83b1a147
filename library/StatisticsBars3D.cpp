/*
 * Embeds a Q3DBars graph with a single yellow series in a widget. SetBars replaces the data as a
 * whole, and the other setters hand their value straight to the camera, the bar thickness or the
 * projection, so they can be called in any order. Available tells beforehand whether a graph can
 * be created here.
 */
#include "library/StatisticsBars3D.h"

#include <QGuiApplication>
#include <QOffscreenSurface>
#include <QOpenGLContext>
#include <QVBoxLayout>
#include <QtDataVisualization/Q3DBars>
#include <QtDataVisualization/Q3DCamera>
#include <QtDataVisualization/QBar3DSeries>
#include <QtDataVisualization/QBarDataProxy>
#include <QtDataVisualization/QCategory3DAxis>
#include <QtDataVisualization/QValue3DAxis>

bool TStatisticsBars3D::Available() {
  // The test runs at the first call and its answer is kept for the rest of the run. It reads the
  // platform name, so the application object must exist by then.
  static const bool Usable = [] {
    const QString Platform = QGuiApplication::platformName();
    if (Platform == QLatin1String("offscreen") || Platform == QLatin1String("minimal")) return false;
    QOpenGLContext Context;
    if (!Context.create()) return false;
    QOffscreenSurface Surface;
    // A context can only be made current on a surface of a compatible format.
    Surface.setFormat(Context.format());
    Surface.create();
    return Surface.isValid() && Context.makeCurrent(&Surface);
  }();
  return Usable;
}

TStatisticsBars3D::TStatisticsBars3D(QWidget* Parent) : QWidget(Parent) {
  setObjectName(QStringLiteral("Bars3D"));
  graph_ = new Q3DBars();
  series_ = new QBar3DSeries();
  series_->setBaseColor(Qt::yellow);
  series_->setItemLabelFormat(QStringLiteral("@colLabel: @valueLabel"));
  graph_->addSeries(series_);
  graph_->valueAxis()->setLabelFormat(QStringLiteral("%d"));
  graph_->setShadowQuality(QAbstract3DGraph::ShadowQualityNone);
  auto* Layout = new QVBoxLayout(this);
  Layout->setContentsMargins(0, 0, 0, 0);
  // The graph is a window, not a widget; the container embeds it in the layout and takes ownership
  // of it.
  QWidget* Container = QWidget::createWindowContainer(graph_, this);
  Container->setObjectName(QStringLiteral("Bars3DContainer"));
  Layout->addWidget(Container);
}

void TStatisticsBars3D::SetBars(const QStringList& Labels, const QList<qint64>& Values) {
  // All bars form one row, each value a column with its label. resetArray takes ownership of the
  // array and its row, so neither is deleted here.
  auto* Row = new QBarDataRow;
  for (const qint64 Value : Values) Row->append(QBarDataItem(float(Value)));
  auto* Array = new QBarDataArray;
  Array->append(Row);
  series_->dataProxy()->resetArray(Array, {QString()}, Labels);
}

void TStatisticsBars3D::SetElevation(int Degrees) { graph_->scene()->activeCamera()->setYRotation(float(Degrees)); }

void TStatisticsBars3D::SetRotation(int Degrees) { graph_->scene()->activeCamera()->setXRotation(float(Degrees)); }

void TStatisticsBars3D::SetZoom(int Percent) { graph_->scene()->activeCamera()->setZoomLevel(float(Percent)); }

// At 50 percent the thickness is 100 / 50 = 2, a bar twice as wide as deep. The lower limit of 1
// prevents a division by zero.
void TStatisticsBars3D::SetDepth(int Percent) {
  // The graph's thickness is width over depth.
  graph_->setBarThickness(100.0f / float(qMax(1, Percent)));
}

void TStatisticsBars3D::SetOrthogonal(bool On) { graph_->setOrthoProjection(On); }
