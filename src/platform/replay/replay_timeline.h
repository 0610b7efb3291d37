// Where a playback's recorded ticks fall on the live clock. The first clock reading played
// back anchors the timeline; every later tick falls as far after it as it did in the
// recording. So a wait's own lateness (a page's timer fires a millisecond or so late) is not
// carried into the next wait, and the playback keeps the recording's pace instead of
// falling a little further behind at every frame. A stall of the recording itself (or a
// file's clock that jumps ahead) is not waited out.
#pragma once

#include <cstdint>

#include "platform/ticks.h"

namespace plat::replay {

struct PlaybackTimeline {
  // A clock reading further behind its place than this (a stalled or hidden page) moves the
  // timeline on to now: the playback goes on from there instead of rushing to catch up.
  static constexpr int32_t kMostBehindMs = 100;
  // A clock reading further ahead of now than this: the recording's machine stalled between
  // two readings, or the file says so. The timeline moves back, and the playback goes on.
  // Real readings come at most a frame or so apart (a long wait is a wait, which is not a
  // clock reading, and ends where it ended then).
  static constexpr int32_t kMostAheadMs = 1000;

  bool anchored = false;
  uint32_t live = 0, recorded = 0;  // the anchor: a recorded tick and the live one it fell on

  // The live tick the recorded clock reading falls on, now being the live clock.
  uint32_t ClockDue(uint32_t reading, uint32_t now) {
    if (!anchored) {
      anchored = true;
      live = now;
      recorded = reading;
      return now;
    }
    const uint32_t due = LiveOf(reading);
    const int32_t behind = TicksSince(now, due);
    if (behind >= -kMostAheadMs && behind <= kMostBehindMs) return due;
    live += static_cast<uint32_t>(behind);
    return now;
  }

  // The live tick of a recorded one: a wait until it ends there (already passed when the
  // playback runs late). Only once anchored.
  uint32_t LiveOf(uint32_t tick) const { return live + (tick - recorded); }
};

}  // namespace plat::replay
