// The SDL backend's keyboard and audio device, kept apart from its window code.
#pragma once

#include <cstdint>

namespace plat {
class Mixer;
// Fills the 256-byte state by DirectInput scan code from SDL's keyboard state as of the last pump.
void SdlReadKeyboard(uint8_t state[256]);
// Opens the audio device (SDL's audio initialised on its own) feeding the mixer; false without one.
bool SdlStartAudio(Mixer& mixer);
void SdlLockAudio();
void SdlUnlockAudio();
// Closes the audio device and SDL's audio again (tests; the game keeps it until it ends).
void SdlStopAudio();
}  // namespace plat
