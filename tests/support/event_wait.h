#pragma once

// How long a test waits for an event it needs before it calls the wait a failure. It is far
// above what any plausible machine takes, however busy: a test states no speed (the benchmarks
// do), it only must not hang for ever. Waits that show something does NOT happen stay short.
inline constexpr int kEventCeilingMs = 60000;
