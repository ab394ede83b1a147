// The program's idle-task owner: users add and remove only their own task, tasks take
// turns, a finished task leaves, and a tick yields to the event loop after its slice.
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QThread>
#include <gtest/gtest.h>

#include "core/IdleTasks.h"

namespace {

TEST(IdleTasks, UsersTakeTurnsAndRemoveOnlyTheirOwnTask) {
  TIdleTasks tasks;
  tasks.SliceMs = 1000;
  QString order;
  int a = 0, b = 0;
  tasks.Add(&a, [&] { order += 'a'; return ++a < 3; });
  tasks.Add(&b, [&] { order += 'b'; return ++b < 100; });
  tasks.Remove(&order);  // not a user: nothing changes
  tasks.Remove(&b);
  tasks.Add(&b, [&] { order += 'b'; return ++b < 2; });
  tasks.Tick();
  EXPECT_EQ(order, "ababa") << "in turn; each leaves when it says it is done";
  EXPECT_TRUE(tasks.IsEmpty());
}

TEST(IdleTasks, AStepMayRemoveItsOwnOrAnotherTask) {
  TIdleTasks tasks;
  int a = 0, b = 0, c = 0;
  tasks.Add(&a, [&] {
    ++a;
    tasks.Remove(&b);
    return true;
  });
  tasks.Add(&b, [&] { return ++b > 0; });
  tasks.Add(&c, [&] {
    ++c;
    tasks.Remove(&c);
    return true;
  });
  tasks.SliceMs = 0;
  tasks.Tick();
  tasks.Tick();
  EXPECT_EQ(b, 0);
  EXPECT_EQ(c, 1);
  EXPECT_TRUE(tasks.Has(&a));
  EXPECT_FALSE(tasks.Has(&b));
  EXPECT_FALSE(tasks.Has(&c));
}

TEST(IdleTasks, ATickYieldsAfterItsSliceAndTheTimerCarriesOn) {
  TIdleTasks tasks;
  tasks.SliceMs = 1;
  int steps = 0;
  // Each step outlasts the slice: one step per tick, never none.
  tasks.Add(&steps, [&] {
    QThread::usleep(2000);
    return ++steps < 5;
  });
  tasks.Tick();
  EXPECT_EQ(steps, 1) << "one tick stops after its slice";
  EXPECT_GE(tasks.LongestTickMs(), 2);
  QElapsedTimer clock;
  clock.start();
  while (tasks.Has(&steps) && clock.elapsed() < 30000) QCoreApplication::processEvents();
  EXPECT_EQ(steps, 5) << "the zero-interval timer runs the rest";
}

}  // namespace
