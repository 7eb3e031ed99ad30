#pragma once

// A display for the tests that need one (windows on the desktop, alerts,
// pop-up menus). When the process has no DISPLAY, a private virtual X server
// with a window manager is started for the rest of the process; it is
// stopped when the process exits, after the framework has let go of it.

namespace Corvi::test
{
// True when a display is there to use.
bool ensureDesktop();
} // namespace Corvi::test
