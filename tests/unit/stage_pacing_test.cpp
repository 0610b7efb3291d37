// The pacing arithmetic, driven by a clock of the test's own: frames released
// every 2000/60 ms, late frames released at once, overrun windows started anew.
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "stage/pacing.h"
#include "stage/stage_state.h"

namespace {

// A clock that a wait moves on to the tick waited for, and the frame's work after
// each release. A wait for a tick already reached (one short of the release, say)
// would spin on the real clock: here it counts as idle and moves 1 ms.
struct SimClock {
  int32_t now = 0;
  int32_t idleWaits = 0;          // waits that found their tick already reached
  std::vector<int32_t> releases;  // the tick at which each frame was released

  void Frame(int32_t workMs) {
    StagePacing::PaceFrameWith([this] { return now; }, [] {},
                               [this](int32_t tick) {
                                 if (now >= tick) {
                                   ++idleWaits;
                                   ++now;
                                 }
                                 now = std::max(now, tick);
                               });
    releases.push_back(now);
    now += workMs;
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

TEST(StagePacing, EachFrameCountsTheClocksAndTheInvulnerability) {
  StartStage(0);
  stage.invulnTimer = 2;
  SimClock clock;
  for (int f = 0; f < 3; ++f) clock.Frame(0);
  EXPECT_EQ(stage.invulnTimer, 0);
  EXPECT_EQ(stage.stageFrame, 3);
}

}  // namespace
