// Interim: no keys, no audio device. Replaced by the keyboard table and the audio device code.
#include "platform/sdl/sdl_io.h"

#include <cstring>

namespace plat {
void SdlReadKeyboard(uint8_t state[256]) { std::memset(state, 0, 256); }
bool SdlStartAudio(Mixer&) { return false; }
void SdlLockAudio() {}
void SdlUnlockAudio() {}
}  // namespace plat
