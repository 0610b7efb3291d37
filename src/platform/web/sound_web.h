// The page's sound, fed by the program's sleeps (page_web.cpp).
#pragma once

namespace plat::page {

// Mixes what the page's audio needs to play on until a little past untilMs (the page's
// clock, performance.now()); nothing before the sound starts, or while the page's audio is
// suspended (muted, or waiting for a gesture), when the mixer stands still, as a device's would.
void FeedSound(double untilMs);

}  // namespace plat::page
