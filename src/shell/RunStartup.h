// The one-time start-up: settings, display, devices, every picture and sound,
// behind a progress log printed into the window; then the logo screen.
#pragma once

// Steps 1 to 23 in order; ends by running the logo screen, so it does not return
// in normal operation. Steps 2 to 5 have no trap: their errors reach the caller.
void RunStartup();
