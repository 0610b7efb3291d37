// No page on the desktop: the window is the whole program.
#include "platform/page.h"

namespace plat::page {

bool InPage() { return false; }
void SettingsWritten() {}
void ReplayWritten() {}
bool ShowMessage(const std::string&, const std::string&) { return false; }
bool SleepUntil(int64_t) { return false; }

}  // namespace plat::page
