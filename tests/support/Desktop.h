#pragma once

// A display for the tests that need one (windows on the desktop, alerts,
// pop-up menus). When the process has no DISPLAY, a private virtual X server
// with a window manager is started for the rest of the process; it is
// stopped when the process exits, after the framework has let go of it.
//
// The framework finds its displays once, the first time anything in the
// process builds a component or asks for the desktop, and never again. A
// process that has done that without a display cannot be given one later:
// every dialog it then opens finds no screen to sit on and crashes inside the
// framework. ctest runs each test in a process of its own, so this only meets
// a run of several tests in one process where a test that uses the desktop
// follows one that built a window without it. ensureDesktop() refuses then,
// saying so, instead of handing such a process a display it cannot use.

namespace Corvi::test
{
// True when a display is there to use and the framework sees it.
bool ensureDesktop();
} // namespace Corvi::test
