// The keyboard state by DirectInput scan code, built from SDL's scancodes.
#pragma once

#include <cstdint>

namespace plat {

// The DirectInput scan code of an SDL scancode, or 0 for a key that has none.
uint8_t ScanCodeFromSdl(int sdlScancode);

// Fills the 256-byte state (0x80 = down) from SDL's keyboard array of numKeys entries.
void KeyboardStateFromSdl(const uint8_t* sdlKeys, int numKeys, uint8_t state[256]);

}  // namespace plat
