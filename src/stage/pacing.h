// The stage's frame pacing: windows of 2000 ms holding 60 frame slots, so a frame
// is released every 33 1/3 ms. A late frame is not skipped: the next ones are
// released at once until the schedule is met again, and a window that overruns
// simply starts anew (as does one whose start the clock has gone round past). The clock and the waits are parameters so
// that the arithmetic can be driven by a clock of a test's own.
#pragma once

#include <cmath>
#include <cstdint>

#include "platform/ticks.h"
#include "stage/stage_state.h"

namespace StagePacing {

constexpr int32_t kPeriodMs = 2000;
constexpr int32_t kFramesPerPeriod = 60;

// How far into the window the frame numbered frameInPeriod is released, in ms, in double precision.
inline double ReleaseOffset() { return static_cast<double>(stage.frameInPeriod) * kPeriodMs / kFramesPerPeriod; }

// The first whole tick at or after the release: the tick the wait sleeps until.
inline int32_t ReleaseTick() {
  return plat::TickAfter(stage.periodStartTick, static_cast<int32_t>(std::ceil(ReleaseOffset())));
}

// Step 3 of the pacing: one more frame of the window, of the script clock, and one invulnerable frame less.
inline void CountFrame() {
  stage.frameInPeriod += 1;
  stage.stageFrame += 1;
  if (stage.invulnTimer > 0) stage.invulnTimer -= 1;
}

// Pacing at the top of a frame. now() reads the tick count, pump() hands pending
// messages to the window system, waitUntil(tick) sleeps until the tick count reaches
// tick (and keeps the window responsive meanwhile).
template <class Now, class Pump, class WaitUntil>
void PaceFrameWith(Now now, Pump pump, WaitUntil waitUntil) {
  // Ticks are compared by the time between them, which holds across the clock's wrap.
  if (plat::TicksElapsed(now(), stage.periodStartTick, kPeriodMs + 1)) {
    stage.framesLastPeriod = stage.frameInPeriod - 1;
    stage.frameInPeriod = 1;
    stage.periodStartTick = now();
  }
  // Messages are handled once even when the frame is already due; then, as the
  // release tick is known, the wait sleeps until it instead of spinning.
  pump();
  while (plat::TicksSince(now(), stage.periodStartTick) < ReleaseOffset()) waitUntil(ReleaseTick());
  CountFrame();
}

// The pacing of the real loop: the DirectX tick count, DoEvents and the platform's wait.
void PaceFrame();

}  // namespace StagePacing
