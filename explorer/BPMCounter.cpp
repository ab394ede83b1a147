#include "explorer/BPMCounter.h"

#include <QLocale>
#include <QTime>
#include <cmath>

#include "tags/LibraryHelpers.h"

namespace {
constexpr int kDayMs = 24 * 60 * 60 * 1000;
}  // namespace

int TBPMCounter::MillisecondsSinceMidnight() { return QTime::currentTime().msecsSinceStartOfDay(); }

TBPMCounter::TBPMCounter(TClock Clock) : clock_(std::move(Clock)) {}

int TBPMCounter::Elapsed() const {
  // A count that runs across midnight goes on counting rather than turning negative.
  return ((lastTick_ - startTime_) % kDayMs + kDayMs) % kDayMs;
}

void TBPMCounter::Beat() {
  if (!running_) {
    running_ = true;
    beats_ = 1;
    startTime_ = clock_();
    // No tick yet belongs to this count: a tap before the first one measures nothing,
    // rather than the time since a tick of an earlier count.
    lastTick_ = startTime_;
    return;
  }
  const int elapsed = Elapsed();
  if (elapsed == 0) return;
  const double tempo = 60000.0 * beats_ / elapsed;
  tempoText_ = FixedTwoDecimalsText(tempo);
  tempo_ = int(std::lround(tempo));
  ++beats_;
}

void TBPMCounter::Stop() { running_ = false; }

void TBPMCounter::Clear() {
  beats_ = 0;
  tempoText_.clear();
  startTime_ = lastTick_ = 0;
}

void TBPMCounter::Tick() { lastTick_ = clock_(); }

QString TBPMCounter::ElapsedText() const {
  const int elapsed = Elapsed();
  return QString::asprintf("%.2d:%.2d", elapsed / 60000, (elapsed / 1000) % 60);
}

QString TBPMCounter::BPMText(const QString& TempoText) {
  const QString separator = QLocale().decimalPoint();
  const qsizetype at = TempoText.indexOf(separator);
  QString whole = at < 0 ? TempoText : TempoText.left(at);
  const QString fraction = at < 0 ? QString() : TempoText.mid(at + separator.size());
  if (whole.size() == 1 || whole.size() == 2) whole = whole.rightJustified(3, u'0');
  return whole + separator + fraction;
}
