// What a web page that hosts the game does beside the window. The browser build has
// page_web.cpp (calls into the page's script, web/page-pre.js); every other build has
// page_desktop.cpp, where there is no page.
#pragma once

#include <cstdint>
#include <string>

namespace plat::page {

// True in a web page: the page owns full screen, messages and the end of the program.
bool InPage();
// The settings folder was written: the page stores it in the browser's storage.
void SettingsWritten();
// A replay was written into the replay folder: the page stores it and lists it.
void ReplayWritten();
// Shows a message in the page and returns at once (true); false where there is no page.
bool ShowMessage(const std::string& text, const std::string& caption);
// Sleeps until the monotonic clock reads monotonicNs, handing the page's only thread to the
// browser meanwhile (true); false where there is no page, and the caller sleeps itself.
bool SleepUntil(int64_t monotonicNs);

}  // namespace plat::page
