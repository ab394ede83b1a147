#pragma once
// Keeps the splash on screen for a moment: returns once the clock's seconds value has
// changed twice (between one and two seconds), or earlier when `stop` turns true. Events
// are processed meanwhile, so the splash stays painted and requests are answered.

#include <functional>

void WaitForClockSecondsToChangeTwice(const std::function<bool()>& stop = {});
