/*
 * Binds the pacing arithmetic of PaceFrameWith to the DirectX tick count, the message pump and the
 * platform's wait.
 */
#include "stage/pacing.h"

#include "devices/devices.h"
#include "platform/platform.h"

namespace StagePacing {

void PaceFrame() {
  dx::DirectX7& root = *devices.dxRoot;
  PaceFrameWith([&root] { return root.TickCount(); }, [] { plat::DoEvents(); },
                [](int32_t tick) { plat::WaitUntil(tick); });
}

}  // namespace StagePacing
