// The pacing arithmetic, driven by a clock of the test's own: frames released
// every 2000/60 ms, late frames released at once, overrun windows started anew.
#include <gtest/gtest.h>

#include <algorithm>
#include <limits>
#include <stdexcept>
#include <vector>

#include "platform/ticks.h"
#include "stage/pacing.h"
#include "stage/stage_state.h"

namespace {

// A clock that a wait moves on to the tick waited for, and the frame's work after
// each release; it counts as the game's does, wrapping from 2147483647 to -2147483648.
// A wait for a tick already reached (one short of the release, say) would spin on the
// real clock: here it counts as idle and moves 1 ms.
struct SimClock {
  int32_t now = 0;
  int32_t idleWaits = 0;          // waits that found their tick already reached
  std::vector<int32_t> releases;  // the tick at which each frame was released

  void Frame(int32_t workMs) {
    StagePacing::PaceFrameWith([this] { return now; }, [] {},
                               [this](int32_t tick) {
                                 if (plat::TickReached(now, tick)) {
                                   // A pacing that waits for a tick long reached spins: stop it.
                                   if (++idleWaits > 1000) throw std::runtime_error("the pacing's wait spins");
                                   now = plat::TickAfter(now, 1);
                                 }
                                 if (!plat::TickReached(now, tick)) now = tick;
                               });
    releases.push_back(now);
    now = plat::TickAfter(now, workMs);
  }
};

void StartStage(int32_t tick) {
  stage.periodStartTick = tick;
  stage.framesLastPeriod = 60;
  stage.frameInPeriod = 1;
  stage.stageFrame = 0;
  stage.invulnTimer = 0;
}

TEST(StagePacing, FramesLastPeriodWhenFramesRunLate) {
  struct Case {
    int32_t workMs, framesLastPeriod;
  };
  // Work that fits the 33 1/3 ms budget keeps 60; slower work gives 2000 / work. With
  // no time spent at all, the window is found over only after its 61st frame is out.
  const Case cases[] = {{0, 61}, {20, 60}, {33, 60}, {50, 40}, {100, 20}, {250, 8}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.workMs << " ms a frame");
    StartStage(0);
    SimClock clock;
    while (clock.now < 4500) clock.Frame(c.workMs);
    EXPECT_EQ(stage.framesLastPeriod, c.framesLastPeriod);
    EXPECT_EQ(clock.idleWaits, 0);
  }
}

TEST(StagePacing, ReleasesOnScheduleAndCatchesUpAfterALateFrame) {
  StartStage(1000);
  SimClock clock;
  clock.now = 1000;
  for (int f = 0; f < 9; ++f) clock.Frame(0);
  clock.Frame(200);  // the tenth frame's work runs long
  for (int f = 0; f < 8; ++f) clock.Frame(0);
  // 1000 + k * 33 1/3, rounded up to the tick; frames 11 to 16 were due by 1534 and go at once.
  const std::vector<int32_t> want{1034, 1067, 1100, 1134, 1167, 1200, 1234, 1267, 1300,
                                  1334, 1534, 1534, 1534, 1534, 1534, 1534, 1567, 1600};
  EXPECT_EQ(clock.releases, want);
  EXPECT_EQ(clock.idleWaits, 0);  // every wait was for the first tick at or after its release
  EXPECT_EQ(stage.stageFrame, 18);
  EXPECT_EQ(stage.frameInPeriod, 19);
}

TEST(StagePacing, AWindowThatOverrunsStartsAnewFromNow) {
  StartStage(0);
  SimClock clock;
  for (int f = 0; f < 5; ++f) clock.Frame(0);
  clock.Frame(3000);  // a stall far past the window
  clock.Frame(0);
  EXPECT_EQ(stage.framesLastPeriod, 6);
  EXPECT_EQ(stage.periodStartTick, 3200);
  EXPECT_EQ(clock.releases.back(), 3234);  // the new window's first slot, not a burst of old ones
}

// Started anywhere, across the clock's wraps too, the pacing releases every frame as long
// after the stage's start as it does from tick 0, and counts the same frames a window.
TEST(StagePacing, TheClocksWrapChangesNoRelease) {
  constexpr int32_t kMax = std::numeric_limits<int32_t>::max();
  struct Run {
    std::vector<int32_t> sinceStart;  // each release, in ms after the stage's start
    std::vector<int32_t> framesLastPeriod;
    int32_t idleWaits = 0;
  };
  auto play = [](int32_t start) {
    StartStage(start);
    SimClock clock;
    clock.now = start;
    Run run;
    // Frames on time, slow ones, one that overruns its window, then on time again.
    const int32_t work[] = {10, 10, 10, 50, 50, 2500, 0, 0, 33, 20};
    for (int32_t i = 0; i < 400; ++i) {
      clock.Frame(work[i % 40 / 4]);
      run.sinceStart.push_back(plat::TicksSince(clock.releases.back(), start));
      run.framesLastPeriod.push_back(stage.framesLastPeriod);
    }
    run.idleWaits = clock.idleWaits;
    return run;
  };
  const Run fromZero = play(0);
  EXPECT_EQ(fromZero.idleWaits, 0);
  for (int32_t start : {kMax - 1000, kMax - 16, kMax, -3000, -1}) {
    SCOPED_TRACE(testing::Message() << "started at tick " << start);
    const Run run = play(start);
    EXPECT_EQ(run.sinceStart, fromZero.sinceStart);
    EXPECT_EQ(run.framesLastPeriod, fromZero.framesLastPeriod);
    EXPECT_EQ(run.idleWaits, 0) << "a wait found its tick reached: on the real clock, a spin";
  }
}

// A window whose start the clock has gone round past (a pause of 24.8 days or more) is
// over, as one that overran: the next frame starts a window anew instead of waiting.
TEST(StagePacing, AWindowTheClockWentRoundPastStartsAnew) {
  StartStage(1000);
  SimClock clock;
  clock.now = plat::TickAfter(1000, std::numeric_limits<int32_t>::min() + 5);
  clock.Frame(0);
  EXPECT_EQ(stage.periodStartTick, plat::TickAfter(1000, std::numeric_limits<int32_t>::min() + 5));
  EXPECT_EQ(clock.releases.back(), plat::TickAfter(stage.periodStartTick, 34));
  EXPECT_EQ(clock.idleWaits, 0);
}

TEST(StagePacing, EachFrameCountsTheClocksAndTheInvulnerability) {
  StartStage(0);
  stage.invulnTimer = 2;
  SimClock clock;
  for (int f = 0; f < 3; ++f) clock.Frame(0);
  EXPECT_EQ(stage.invulnTimer, 0);
  EXPECT_EQ(stage.stageFrame, 3);
}

}  // namespace
