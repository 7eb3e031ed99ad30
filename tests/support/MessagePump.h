#pragma once

namespace Corvi::test
{
// Runs the calls posted to the message thread for about `milliseconds`,
// returning early once nothing is pending. Call on the message thread.
void pumpMessages(int milliseconds = 50);

// Runs the message loop for `milliseconds` as a host's own loop does,
// asleep until something is posted, so that the process's CPU time over the
// span is what the windows and timers cost (pumpMessages wakes every
// millisecond to look). Call on the message thread.
void runMessageLoop(int milliseconds);
} // namespace Corvi::test
