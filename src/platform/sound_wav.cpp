/*
 * Loads a WAV through SDL and returns it as signed 16-bit samples at the mixer's rate and channel
 * count. The file's own rate, block size and length are taken before conversion, because they
 * describe the source bytes. Conversion then runs in place in a work buffer, and the result is cut
 * to whole output frames.
 */
#include "platform/sound_wav.h"

#include <SDL.h>

#include <cstring>
#include <memory>

#include "platform/dx.h"
#include "platform/dx_errors.h"

namespace plat {

namespace {
struct WavFree {
  void operator()(Uint8* p) const { SDL_FreeWAV(p); }
};
}  // namespace

LoadedWave LoadWaveFile(const std::string& path, const MixFormat& format) {
  SDL_AudioSpec spec{};
  Uint8* raw = nullptr;
  Uint32 rawLen = 0;
  if (!SDL_LoadWAV(path.c_str(), &spec, &raw, &rawLen)) {
    throw dx::DxError(DSERR_FILENOTFOUND, "cannot read wave file " + path + ": " + SDL_GetError());
  }
  // From here each throw also frees SDL's buffer.
  std::unique_ptr<Uint8, WavFree> owned(raw);

  LoadedWave w;
  w.sourceFreq = spec.freq;
  w.sourceBlockAlign = static_cast<int32_t>(SDL_AUDIO_BITSIZE(spec.format) / 8 * spec.channels);
  // A zero block size would make the modulus below divide by zero.
  if (w.sourceBlockAlign <= 0) throw dx::DxError(DSERR_BADFORMAT, "bad wave format in " + path);
  // A torn last frame is dropped, as the converter needs whole frames.
  rawLen -= rawLen % static_cast<Uint32>(w.sourceBlockAlign);
  w.sourceBytes = static_cast<int32_t>(rawLen);

  // SDL_AudioCVT and not SDL_AudioStream: in SDL 2.26 the stream keeps back the
  // resampler's last few frames, which cuts the tail off a short sound.
  SDL_AudioCVT cvt;
  if (SDL_BuildAudioCVT(&cvt, spec.format, spec.channels, spec.freq, AUDIO_S16SYS, static_cast<Uint8>(format.channels),
                        format.freq) < 0) {
    throw dx::DxError(DSERR_BADFORMAT, "cannot convert wave file " + path + ": " + SDL_GetError());
  }
  // SDL converts in place, so the buffer needs room for the largest intermediate stage, len times
  // len_mult.
  std::vector<Uint8> work(static_cast<size_t>(rawLen) * static_cast<size_t>(cvt.len_mult > 0 ? cvt.len_mult : 1) + 16);
  std::memcpy(work.data(), raw, rawLen);
  cvt.buf = work.data();
  cvt.len = static_cast<int>(rawLen);
  if (cvt.needed && SDL_ConvertAudio(&cvt) < 0) {
    throw dx::DxError(DSERR_BADFORMAT, "cannot convert wave file " + path + ": " + SDL_GetError());
  }
  const int outBytes = cvt.needed ? cvt.len_cvt : cvt.len;
  const int frameBytes = static_cast<int>(sizeof(int16_t)) * format.channels;
  // Rounds down: 4410 bytes of stereo give 1102 frames, and the last 2 bytes are left out.
  w.frames = outBytes / frameBytes;
  w.samples.resize(static_cast<size_t>(w.frames) * static_cast<size_t>(format.channels));
  std::memcpy(w.samples.data(), work.data(), w.samples.size() * sizeof(int16_t));
  return w;
}

}  // namespace plat
