// Items (pickup, effects, falling) and the drawing of items and explosions.
#include <algorithm>

#include "devices/devices.h"
#include "gfx/DR7Mdl.h"
#include "platform/platform.h"
#include "platform/rounding.h"
#include "shell/assets.h"
#include "stage/collisions.h"
#include "stage/stage_state.h"
#include "stage/stage_steps.h"

namespace {

// Side in pixels of an item's square, shared by the pickup box and the copied picture.
constexpr int32_t kItemSize = 14;

// What each item type does to the ship; types run 1..5.
void ApplyItem(int32_t type) {
  // The cap is applied after the addition: shotPower 30 becomes 31 and is cut back to 30, so an
  // item at the cap is used up without effect.
  switch (type) {
    case 1: stage.shotPower = std::min(vb::SatAdd(stage.shotPower, 1), 30); break;
    case 2: stage.attackLevel = std::min(vb::SatAdd(stage.attackLevel, 1), 10); break;
    case 3: stage.speedLevel = vb::SatAdd(stage.speedLevel, 1); break;   // no upper limit
    case 4: stage.speedLevel = vb::SatAdd(stage.speedLevel, -1); break;  // the frame's clamp keeps 2
    case 5: stage.shieldLevel = std::min(vb::SatAdd(stage.shieldLevel, 1), 5); break;
    default: break;
  }
}

// Counted afresh at each reading, so pickup and falling have no counter to keep in step.
plat::FieldRegistrar activeItemsField("activeItems", std::function<double()>([] {
                                        return static_cast<double>(
                                            std::count_if(stage.items.begin(), stage.items.end(),
                                                          [](const Item& it) { return it.type > 0; }));
                                      }),
                                      {0, kItemSlots});
plat::FieldRegistrar activeExplosionsField("activeExplosions", std::function<double()>([] {
                                             return static_cast<double>(std::count_if(stage.blastTimer.begin(),
                                                                                      stage.blastTimer.end(),
                                                                                      [](int32_t t) { return t > 0; }));
                                           }),
                                           {0, kBlastSlots});

}  // namespace

namespace StageSteps {

// Pickup is tested before the fall, so it uses the positions the items had at the end of the
// previous update, and a collected item no longer moves.
void UpdateItems() {
  StageRules::Box pickup = StageRules::ShipPickupBox();
  for (int32_t slot = 0; slot < kItemSlots; ++slot) {
    Item& item = stage.items[slot];
    if (item.type <= 0) continue;
    StageRules::Box box{static_cast<double>(item.x), static_cast<double>(item.y), kItemSize, kItemSize};
    if (!StageRules::Overlap(box, pickup)) continue;
    // The sound is chosen by slot, not by type, so two items taken in one frame use separate
    // entries.
    assets.SndItem[slot].Play(0);
    ApplyItem(item.type);
    // Type 0 marks the slot as free; it is set last because ApplyItem still needs the type.
    item.type = 0;
  }
  for (auto& item : stage.items) {
    if (item.type <= 0) continue;
    item.y = vb::SatAdd(item.y, 2);
    // An item at 478 moves to 480 and stays; the next step takes it to 482 and frees the slot.
    if (item.y > 480) item.type = 0;
  }
}

// Drawing also advances the timers, so a second call in a frame would run the blasts at double
// speed, and without a back surface they stand still.
void DrawExplosions() {
  const dx::SurfacePtr& back = devices.SurfBack;
  if (!back) return;
  for (int32_t i = 0; i < kBlastSlots; ++i) {
    int32_t t = stage.blastTimer[i];
    if (t <= 0) continue;
    // Timers run 30, 27, ... 3: frames 29, 26, ... 2 of the blast, ten in all.
    if (t <= static_cast<int32_t>(assets.SurfBlast.size())) {
      DR7Mdl::ClippingBltFast(back, stage.blastX[i], stage.blastY[i], assets.SurfBlast[t - 1],
                              DR7Mdl::MakeRect(0, 0, 29, 29), dx::DDBLTFAST_SRCCOLORKEY);
    }
    // The floor of 0 catches timers that are not multiples of 3: 2 would become -1.
    stage.blastTimer[i] = std::max(t - 3, 0);
  }
}

void DrawItems() {
  const dx::SurfacePtr& back = devices.SurfBack;
  if (!back) return;
  for (const auto& item : stage.items) {
    // Picture n - 1 belongs to type n, so this test also keeps the index inside SurfItem.
    if (item.type < 1 || item.type > static_cast<int32_t>(assets.SurfItem.size())) continue;
    // The plain copy: an item partly off the screen is not drawn.
    back->BltFast(item.x, item.y, assets.SurfItem[item.type - 1], DR7Mdl::MakeRect(0, 0, kItemSize, kItemSize),
                  dx::DDBLTFAST_SRCCOLORKEY);
  }
}

}  // namespace StageSteps
