// The root object: it hands out the three service objects and the millisecond clock.
#include "platform/backend.h"
#include "platform/dx_factories.h"
#include "platform/replay/replay.h"

namespace plat {
namespace {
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
}  // namespace plat

std::shared_ptr<dx::DirectX7> dx::CreateDirectX7() { return std::make_shared<plat::Root>(); }
