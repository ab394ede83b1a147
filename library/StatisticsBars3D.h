#pragma once
// The statistics chart in 3-D: the bars of the current page on a 3-D bar graph, with the
// camera's elevation, rotation and zoom, an orthogonal projection and the bar depth.
// A 3-D graph needs OpenGL: where the platform has none (no display, the offscreen
// platform of the tests) the window offers no 3-D view at all.

#include <QList>
#include <QString>
#include <QStringList>
#include <QWidget>

class Q3DBars;
class QBar3DSeries;

class TStatisticsBars3D : public QWidget {
  Q_OBJECT
 public:
  // Whether this session can show a 3-D graph.
  static bool Available();

  explicit TStatisticsBars3D(QWidget* Parent);

  void SetBars(const QStringList& Labels, const QList<qint64>& Values);
  void SetElevation(int Degrees);
  void SetRotation(int Degrees);
  void SetZoom(int Percent);
  // The depth of a bar in percent of its width.
  void SetDepth(int Percent);
  void SetOrthogonal(bool On);

  Q3DBars* Graph() const { return graph_; }

 private:
  Q3DBars* graph_;
  QBar3DSeries* series_;
};
