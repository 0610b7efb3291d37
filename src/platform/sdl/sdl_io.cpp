// The SDL backend's keyboard and audio device.
#include "platform/sdl/sdl_io.h"

#include <SDL.h>

#include <cstdio>
#include <cstring>

#include "platform/input/input_keymap.h"
#include "platform/sound/mixer.h"

namespace plat {

namespace {
SDL_AudioDeviceID audioDevice = 0;

void FeedMixer(void* mixer, Uint8* stream, int len) { static_cast<Mixer*>(mixer)->Mix(stream, len); }
}  // namespace

void SdlReadKeyboard(uint8_t state[256]) {
  int numKeys = 0;
  const Uint8* keys = SDL_GetKeyboardState(&numKeys);
  if (!keys) {
    std::memset(state, 0, 256);
    return;
  }
  KeyboardStateFromSdl(keys, numKeys, state);
}

bool SdlStartAudio(Mixer& mixer) {
  if (audioDevice != 0) return true;
  // Audio starts on its own, so a machine without sound still gets its window.
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
    std::fprintf(stderr, "Varnel: no audio (%s); playing silent\n", SDL_GetError());
    return false;
  }
  SDL_AudioSpec want{};
  want.freq = 44100;
  want.format = AUDIO_S16SYS;
  want.channels = 2;
  want.samples = 1024;
  want.callback = FeedMixer;
  want.userdata = &mixer;
  SDL_AudioSpec have{};
  // The mixer works in signed 16 bits only; rate and channels follow the device.
  audioDevice =
      SDL_OpenAudioDevice(nullptr, 0, &want, &have, SDL_AUDIO_ALLOW_FREQUENCY_CHANGE | SDL_AUDIO_ALLOW_CHANNELS_CHANGE);
  if (audioDevice == 0) {
    std::fprintf(stderr, "Varnel: no audio device (%s); playing silent\n", SDL_GetError());
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    return false;
  }
  mixer.SetOutputFormat(have.freq, have.channels);
  SDL_PauseAudioDevice(audioDevice, 0);
  return true;
}

void SdlLockAudio() {
  if (audioDevice != 0) SDL_LockAudioDevice(audioDevice);
}

void SdlUnlockAudio() {
  if (audioDevice != 0) SDL_UnlockAudioDevice(audioDevice);
}

void SdlStopAudio() {
  if (audioDevice == 0) return;
  SDL_CloseAudioDevice(audioDevice);
  audioDevice = 0;
  SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

}  // namespace plat
