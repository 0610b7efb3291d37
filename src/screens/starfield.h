// The drifting star field of the title and the options, in the stage's star table
// (stars left by a stage are still there; a stage scatters its own when it starts).
#pragma once

namespace Starfield {
// 31 stars anywhere on the screen, each into the lowest free slot (none free: nothing).
void Scatter();
// One pass: with probability 1/4, 1 to 5 new stars just above the top edge; then
// every star moves down by 1, retires below y 480 and is drawn where it is.
void Animate();
}  // namespace Starfield
