#pragma once
// The tempo of taps: the user taps along with the music and the count reports beats per
// minute over every interval since its first tap. The count reads the clock at each tap
// and at each tick of a display timer; the tempo is measured up to the last tick before a
// tap, so it has the timer's resolution. The clock gives milliseconds since midnight and
// is injectable, so the arithmetic is tested with tap times rather than real time.

#include <QString>
#include <functional>

class TBPMCounter {
 public:
  using TClock = std::function<int()>;
  // Milliseconds since midnight of the local time: ((h * 60 + m) * 60 + s) * 1000 + ms.
  static int MillisecondsSinceMidnight();

  explicit TBPMCounter(TClock Clock = MillisecondsSinceMidnight);

  // A tap: the first starts a count; each later one computes the tempo over the taps so
  // far. A tap with no time measured since the start changes nothing.
  void Beat();
  // Ends the count; the next tap starts a new one. The shown tempo stays.
  void Stop();
  // Forgets the taps and the shown tempo.
  void Clear();
  // The display timer's tick: the elapsed time is measured up to now.
  void Tick();

  bool Running() const { return running_; }
  int Beats() const { return beats_; }
  // The last tempo rounded to a whole number.
  int Tempo() const { return tempo_; }
  // The last tempo with two decimals and the locale's decimal separator; empty before one.
  const QString& TempoText() const { return tempoText_; }
  // The time from the first tap to the last tick, "mm:ss".
  QString ElapsedText() const;
  // The tempo text as the three-digit-and-two-decimals tempo field takes it: a one- or
  // two-digit whole part padded with zeros to three digits ("60.00" gives "060.00").
  static QString BPMText(const QString& TempoText);

 private:
  int Elapsed() const;

  TClock clock_;
  bool running_ = false;
  int beats_ = 0;
  int startTime_ = 0;
  int lastTick_ = 0;
  int tempo_ = 0;
  QString tempoText_;
};
