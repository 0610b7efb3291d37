// No page on the desktop: the window is the whole program.
#include "platform/page.h"

namespace plat::page {

bool InPage() { return false; }
void SettingsWritten() {}
void ReplayWritten() {}
bool ShowMessage(const std::string&, const std::string&) { return false; }
bool SleepUntil(int64_t) { return false; }
bool StartSound(Mixer&) { return false; }
int32_t ShowPicture(const uint8_t*, int32_t slot, int32_t, int32_t) { return slot; }

}  // namespace plat::page
