/*
 * Checks a tap-tempo counter on its own and then through the dialog that drives it, using a clock
 * set by hand so that no test waits for real time. The counter or form gets a function that
 * returns the local variable `now`; a test changes that variable and then sends a beat, a tick,
 * Stop or Clear. The resulting text is followed through BPMText to the dialog's caller, and
 * through a masked edit field into an MP3 tag. Number texts follow the default locale, so the
 * tests set that first.
 */
#include <QAction>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QTimer>
#include <vector>

#include "controls/KZRSpeedButtonMaskEdit.h"
#include "explorer/BPMCounter.h"
#include "explorer/BPMCounterToolBaseFormUnit.h"
#include "field_dialog_fixture.h"
#include "support/qstring_print.h"
#include "tags/MP3Object.h"

namespace {

// Runs the locale's number texts as a test needs them and restores the default after.
struct LocaleScope {
  explicit LocaleScope(const QLocale& l) { QLocale::setDefault(l); }
  // The end of a scope sets the system locale, not the one in force before it, so scopes must
  // follow one another and not nest.
  ~LocaleScope() { QLocale::setDefault(QLocale::system()); }
};

// What happens to a count, in order, at clock readings in milliseconds since midnight:
// taps, the display timer's ticks (every 50 ms up to a time), Stop and Clear.
class Taps {
 public:
  Taps& tap(int at) { return add('t', at); }
  // The timer's ticks, on every multiple of 50 ms after the last event up to `to`.
  Taps& ticksTo(int to) {
    // Starts at the first multiple of 50 strictly after the last event: 500 after a tap at 460,
    // but 1050 after one at 1000. If `to` lies before that, nothing is added.
    for (int at = (last_ / 50 + 1) * 50; at <= to; at += 50) add('k', at);
    return *this;
  }
  // Ticks across midnight: on to the day's end, then from 0 on to `to` of the next day.
  Taps& ticksPastMidnightTo(int to) {
    // The last tick of the day is at 86399950. From there `last_` drops back to small readings, so
    // a later event is timed in the new day.
    ticksTo(kDay - 50);
    for (int at = 0; at <= to; at += 50) add('k', at);
    return *this;
  }
  // Stop and Clear reuse the time of the last event, so they do not move the clock.
  Taps& stop() { return add('s', last_); }
  Taps& clear() { return add('c', last_); }

  void runOn(TBPMCounter& counter, int& now) const {
    for (const auto& [kind, at] : events_) {
      // The clock must be set before the call, because the counter reads it through this variable.
      now = at;
      switch (kind) {
        case 't': counter.Beat(); break;
        case 'k': counter.Tick(); break;
        case 's': counter.Stop(); break;
        case 'c': counter.Clear(); break;
      }
    }
  }

  static constexpr int kDay = 24 * 60 * 60 * 1000;

 private:
  Taps& add(char kind, int at) {
    events_.push_back({kind, at});
    last_ = at;
    return *this;
  }
  std::vector<std::pair<char, int>> events_;
  int last_ = 0;
};

// The tempo is (beats - 1) * 60000 / (last tick before the tap - first tap). One interval of 450
// ms gives 133.33; three intervals over 60000 ms give 3.00. A tap with no tick since the count
// began is not added, so the beats stay at 1. Across midnight the tap at 86399000 and the tick at
// 1000 must come out 2000 ms apart, hence 30.00. Clear empties the text, while the rounded tempo
// still reads 60.
TEST(BPMCounter, TheTempoCountsEveryIntervalUpToTheLastTickBeforeATap) {
  LocaleScope c(QLocale::c());
  const struct {
    const char* name;
    Taps taps;
    const char* tempo;
    int beats, rounded;
    const char* elapsed;
  } cases[] = {
      {"one tap", Taps().tap(1000), "", 1, 0, "00:00"},
      {"two taps a second apart", Taps().tap(0).ticksTo(1000).tap(1010), "60.00", 2, 60, "00:01"},
      {"the tick before the tap counts, not the tap",
       Taps().tap(0).ticksTo(450).tap(480).ticksTo(1000).tap(1020), "120.00", 3, 120, "00:01"},
      {"a fraction", Taps().tap(0).ticksTo(450).tap(460), "133.33", 2, 133, "00:00"},
      {"a tap before the first tick measures nothing", Taps().tap(0).tap(20), "", 1, 0, "00:00"},
      {"a long pause lowers the average",
       Taps().tap(0).ticksTo(500).tap(510).ticksTo(1000).tap(1010).ticksTo(60000).tap(60020), "3.00", 4, 3, "01:00"},
      {"stop keeps the tempo; the next tap starts a count",
       Taps().tap(0).ticksTo(1000).tap(1010).stop().tap(5000), "60.00", 1, 60, "00:00"},
      // The new count has no tick yet: it must not measure from a tick of the old count.
      {"a new count ignores the old count's ticks",
       Taps().tap(0).ticksTo(1000).tap(1010).stop().tap(5000).tap(5020), "60.00", 1, 60, "00:00"},
      {"clear forgets the taps and the tempo", Taps().tap(0).ticksTo(1000).tap(1010).stop().clear(), "", 0, 60,
       "00:00"},
      {"a count across midnight",
       Taps().tap(Taps::kDay - 1000).ticksPastMidnightTo(1000).tap(1010), "30.00", 2, 30, "00:02"},
  };
  for (const auto& c : cases) {
    int now = 0;
    TBPMCounter counter([&now] { return now; });
    c.taps.runOn(counter, now);
    EXPECT_EQ(counter.TempoText(), c.tempo) << c.name;
    EXPECT_EQ(counter.Beats(), c.beats) << c.name;
    EXPECT_EQ(counter.Tempo(), c.rounded) << c.name;
    EXPECT_EQ(counter.ElapsedText(), c.elapsed) << c.name;
  }
}

// Zeros pad the whole part to three digits, which matches the three places before the separator in
// the editor's mask: 5.25 becomes 005.25. An empty tempo leaves the separator alone.
TEST(BPMCounter, TheFieldTextHasThreeWholeDigitsAndTheLocalesSeparator) {
  const struct {
    QLocale locale;
    const char* shown;
    const char* field;
  } cases[] = {
      {QLocale::c(), "60.00", "060.00"},        {QLocale::c(), "120.50", "120.50"},
      {QLocale::c(), "5.25", "005.25"},         {QLocale::c(), "", "."},
      {QLocale(QLocale::German), "60,00", "060,00"}, {QLocale(QLocale::German), "", ","},
  };
  for (const auto& c : cases) {
    LocaleScope scope(c.locale);
    EXPECT_EQ(TBPMCounter::BPMText(c.shown), c.field) << c.shown;
  }
}

TEST(BPMCounter, ATempoInTheLocalesNotationReachesTheTagsTempoField) {
  for (const QLocale& locale : {QLocale::c(), QLocale(QLocale::German)}) {
    LocaleScope scope(locale);
    const QString sep = QLocale().decimalPoint();
    int now = 0;
    TBPMCounter counter([&now] { return now; });
    Taps().tap(0).ticksTo(1000).tap(1010).runOn(counter, now);
    EXPECT_EQ(counter.TempoText(), "60" + sep + "00");

    // The editor's tempo field takes the text through its mask; the tag gets the tempo.
    TKZRSpeedButtonMaskEdit field;
    field.SetEditMask("999,99;1;0");
    field.SetEditMaskText(TBPMCounter::BPMText(counter.TempoText()));
    // The comma belongs to the mask, so the field reads the same in both locales. The tag gives
    // the tempo back with the locale's own separator: 060.00 for C, 060,00 for German.
    EXPECT_EQ(field.EditFullText(), "060,00") << sep.toStdString();
    TMP3Object tag;
    tag.SetBPM(field.EditFullText());
    EXPECT_EQ(tag.GetBPM(), "060" + sep + "00") << sep.toStdString();
  }
}

TEST(BPMCounterToolBaseForm, TheButtonsFollowTheCountAndOKHandsBackTheTempo) {
  LocaleScope scope(QLocale::c());
  int now = 0;
  TBPMCounterToolBaseForm form;
  form.SetClock([&now] { return now; });
  form.show();
  EXPECT_EQ(form.windowTitle(), "Beats Per Minute Counter");
  EXPECT_FALSE(form.actStop->isEnabled());
  EXPECT_TRUE(form.actClear->isEnabled());
  EXPECT_FALSE(form.Timer->isActive());
  EXPECT_EQ(form.Timer->interval(), 50);
  EXPECT_EQ(form.timeLabel->text(), "00:00");
  EXPECT_EQ(form.beatsLabel->text(), "0");

  now = 1000;
  form.actBeat->trigger();
  EXPECT_TRUE(form.Timer->isActive());
  EXPECT_TRUE(form.actStop->isEnabled());
  EXPECT_FALSE(form.actClear->isEnabled());
  EXPECT_EQ(form.bpmEdit->text(), "");
  // The handler is called directly instead of waiting for the timer. The loop leaves `now` at
  // 2550, so the tap's time is set again below; first tap 1000 and last tick 2500 give 1500 ms, or
  // 40.00.
  for (now = 1050; now <= 2500; now += 50) form.TimerTimer();
  now = 2510;
  form.actBeat->trigger();
  EXPECT_EQ(form.bpmEdit->text(), "40.00");
  now = 2550;
  form.TimerTimer();
  // 2550 - 1000 is 1550 ms, and the label cuts it down to whole seconds.
  EXPECT_EQ(form.timeLabel->text(), "00:01");
  EXPECT_EQ(form.beatsLabel->text(), "2");

  form.actStop->trigger();
  EXPECT_FALSE(form.Timer->isActive());
  EXPECT_FALSE(form.actStop->isEnabled());
  EXPECT_TRUE(form.actClear->isEnabled());
  EXPECT_EQ(form.GetBPMText(), "040.00");
  ASSERT_EQ(CloseWith(form, "OKButton"), QDialog::Accepted);
  // The caller reads the tempo after the dialog has closed, so closing must not reset the count;
  // only the next show does.
  EXPECT_EQ(form.GetBPMText(), "040.00");

  // Shown again, it starts afresh.
  form.show();
  EXPECT_EQ(form.bpmEdit->text(), "");
  EXPECT_EQ(form.GetBPMText(), ".");
  form.actClear->trigger();
  EXPECT_EQ(CloseWith(form, "CancelButton"), QDialog::Rejected);
}

TEST(BPMCounterToolBaseForm, ClearEmptiesTheDisplay) {
  LocaleScope scope(QLocale::c());
  int now = 0;
  TBPMCounterToolBaseForm form;
  form.SetClock([&now] { return now; });
  form.show();
  form.actBeat->trigger();
  for (now = 50; now <= 3000; now += 50) form.TimerTimer();
  now = 3020;
  form.actBeat->trigger();
  // Clear is disabled while a count runs, so Stop has to come first. One interval of 3000 ms makes
  // the 20.00 below.
  form.actStop->trigger();
  EXPECT_EQ(form.bpmEdit->text(), "20.00");
  EXPECT_EQ(form.timeLabel->text(), "00:03");
  form.actClear->trigger();
  EXPECT_EQ(form.bpmEdit->text(), "");
  EXPECT_EQ(form.timeLabel->text(), "00:00");
  EXPECT_EQ(form.beatsLabel->text(), "0");
  EXPECT_EQ(form.Counter().Beats(), 0);
}

}  // namespace
