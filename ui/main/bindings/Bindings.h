#pragma once

// The bindings units: each fills the hooks of one part of the main window
// with small function objects that reach the processor through the window.
// Message thread only.

class MainComponent;

namespace Corvi::bindings
{
void bindLeftPanel(MainComponent& window);
void bindKeyboardRow(MainComponent& window);
void bindMainPage(MainComponent& window);
} // namespace Corvi::bindings
