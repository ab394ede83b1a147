/*
 * Draws an endless wave from a phase counter that a timer moves on. The timer runs only between
 * the show and hide events, and the phase survives hiding, so the wave resumes where it stopped.
 */
#include "core/WavePanel.h"

#include <QPainter>
#include <QPainterPath>
#include <cmath>

namespace {
constexpr int kFrameMs = 40;
constexpr int kPhaseSteps = 64;
}  // namespace

TWavePanel::TWavePanel(QWidget* parent) : QWidget(parent) {
  setObjectName(QStringLiteral("WavePanel"));
  setMinimumHeight(24);
  timer_.setInterval(kFrameMs);
  connect(&timer_, &QTimer::timeout, this, &TWavePanel::Advance);
}

void TWavePanel::Advance() {
  // The phase runs from 0 to 63 and starts over, one round taking 64 x 40 ms, about 2.6 seconds.
  phase_ = (phase_ + 1) % kPhaseSteps;
  update();
}

void TWavePanel::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  timer_.start();
}

void TWavePanel::hideEvent(QHideEvent* event) {
  timer_.stop();
  QWidget::hideEvent(event);
}

void TWavePanel::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  p.fillRect(rect(), palette().window());
  const double mid = height() / 2.0;
  // The product of two sines stays within -1 and 1, so at height 24 the curve keeps between 4 and
  // 20.
  const double amplitude = height() / 3.0;
  const double shift = 2.0 * M_PI * phase_ / kPhaseSteps;
  QPainterPath wave;
  for (int x = 0; x <= width(); x += 2) {
    const double y = mid + amplitude * std::sin(x / 24.0 + shift) * std::sin(x / 97.0 + shift / 2.0);
    if (x == 0)
      wave.moveTo(x, y);
    else
      wave.lineTo(x, y);
  }
  p.setPen(QPen(palette().highlight().color(), 2));
  p.drawPath(wave);
}
