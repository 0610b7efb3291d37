// The headless backend has no window to read SDL's events, yet a pad's readings queue
// them: its waits drop them, or a long run would fill SDL's queue (and the game fuzzer
// would see memory grow with every game).
#include <gtest/gtest.h>

#include <SDL.h>

#include "platform/headless/headless.h"
#include "platform/input/input_devices.h"

namespace {

TEST(HeadlessEvents, APadsReadingsLeaveNoEventQueuedAfterAWait) {
  plat::HeadlessBackend& backend = plat::UseHeadlessBackend();
  backend.Reset();
  ASSERT_TRUE(plat::InitSdlJoysticks()) << SDL_GetError();
  const int index = SDL_JoystickAttachVirtual(SDL_JOYSTICK_TYPE_GAMECONTROLLER, 2, 8, 0);
  ASSERT_GE(index, 0) << SDL_GetError();
  SDL_Joystick* pad = SDL_JoystickOpen(index);
  ASSERT_NE(pad, nullptr) << SDL_GetError();
  int queuedBeforeWaits = 0;
  for (int i = 0; i < 300; ++i) {
    SDL_JoystickSetVirtualAxis(pad, 0, static_cast<Sint16>(i % 2 == 0 ? 20000 : -20000));
    SDL_JoystickSetVirtualButton(pad, i % 8, static_cast<Uint8>(i % 2));
    SDL_JoystickUpdate();
    queuedBeforeWaits = SDL_PeepEvents(nullptr, 0, SDL_PEEKEVENT, SDL_FIRSTEVENT, SDL_LASTEVENT);
    backend.Wait();
  }
  EXPECT_GT(queuedBeforeWaits, 0) << "the readings queue events (else this test shows nothing)";
  EXPECT_EQ(SDL_PeepEvents(nullptr, 0, SDL_PEEKEVENT, SDL_FIRSTEVENT, SDL_LASTEVENT), 0);
  SDL_JoystickClose(pad);
  SDL_JoystickDetachVirtual(index);
  backend.Reset();
}

}  // namespace
