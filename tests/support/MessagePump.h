#pragma once

namespace Corvi::test
{
// Runs the calls posted to the message thread for about `milliseconds`,
// returning early once nothing is pending. Call on the message thread.
void pumpMessages(int milliseconds = 50);
} // namespace Corvi::test
