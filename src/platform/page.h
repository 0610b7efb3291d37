// What a web page that hosts the game does beside the window. The browser build has
// page_web.cpp (calls into the page's script, web/page-pre.js); every other build has
// page_desktop.cpp, where there is no page.
#pragma once

#include <cstdint>
#include <string>

namespace plat {
class Mixer;
}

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
// Plays the mixer through the page's audio, which the program's sleeps keep fed (true);
// false where there is no page, or the browser offers no audio (the game plays silent).
// The mixer's output format is set before this returns.
bool StartSound(Mixer& mixer);
// The page's picture slots: two pictures may wait for their animation frame while the
// program fills the third.
inline constexpr int32_t kPictureSlots = 3;
// Hands the page a finished picture of width x height, RGBA, in slot `slot` of `slots`
// (kPictureSlots of width * height * 4 bytes each, which stay for the run) and returns the
// slot the next picture goes into. Only a page calls it (InPage).
int32_t ShowPicture(const uint8_t* slots, int32_t slot, int32_t width, int32_t height);

}  // namespace plat::page
