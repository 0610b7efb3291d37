// The root object: it hands out the three service objects and the millisecond clock.
#include "platform/backend.h"
#include "platform/dx_factories.h"
#include "platform/input/input_devices.h"
#include "platform/replay/replay.h"

namespace plat {
namespace {
// The game's readings go through the replay's journal.
class ReplayReadings final : public InputJournal {
 public:
  void Keys(uint8_t state[256]) override { replay::Keys(state); }
  int32_t PadPoll(int32_t liveError) override { return replay::PadPoll(liveError); }
  int32_t PadState(dx::JoyState& state, int32_t liveError) override { return replay::PadState(state, liveError); }
  bool Playing() override { return replay::Playing(); }
  bool ReplayPad() override { return replay::ReplayPad(); }
};

class Root final : public dx::DirectX7 {
 public:
  std::shared_ptr<dx::DirectDraw> DirectDrawCreate(const std::string&) override { return CreateDirectDrawObject(); }
  std::shared_ptr<dx::DirectSound> DirectSoundCreate(const std::string&) override { return CreateDirectSoundObject(); }
  std::shared_ptr<dx::DirectInput> DirectInputCreate() override { return CreateDirectInputObject(); }
  int32_t TickCount() override {
    B().CountPoll();
    return static_cast<int32_t>(replay::Clock(B().Ticks()));
  }
};
}  // namespace

std::shared_ptr<dx::DirectInput> CreateDirectInputObject() {
  static ReplayReadings readings;  // no state, and no destructor to run at exit
  return MakeDirectInput(&readings);
}
}  // namespace plat

std::shared_ptr<dx::DirectX7> dx::CreateDirectX7() { return std::make_shared<plat::Root>(); }
